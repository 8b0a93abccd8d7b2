#pragma once
// The controller's port-access service and the check that the SDK runs on
// the controller's own processor.
namespace vam {

// Whether the registry names the controller's processor.
bool on_controller_processor();

}  // namespace vam
