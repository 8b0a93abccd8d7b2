#pragma once
// Where the driver library that a driver key or a service names lies.
#include <string>

namespace tavro::ce {

// The file of the library `dll_name` names ("TAVRO.DLL", "tavrof", a path
// with backslashes), in lower case: "<base>_<suffix>.so" when a suffix is given and that
// build exists, else "<base>.so", in the platform's library directories.
// Empty when none exists.
std::string find_driver_library(const std::string& dll_name, const std::string& suffix);

}  // namespace tavro::ce
