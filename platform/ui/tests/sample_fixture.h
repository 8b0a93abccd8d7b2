#pragma once
// The sample program under the test driver, on a fresh controller.
#include <gtest/gtest.h>

#include "platform/boot/test_controller.h"
#include "platform/ui/sample/sample_dialog.h"
#include "platform/ui/test_driver.h"

namespace tavro::ui::testing {

class SampleTest : public ::testing::Test {
protected:
    void SetUp() override { ui.start(app); }

    // The program's objects outlive the driver, which ends the program.
    platform::TestController controller;
    CSampleApp app;
    TestDriver ui{controller};
};

inline constexpr hw::Nanos kTick = hw::milliseconds(100);

}  // namespace tavro::ui::testing
