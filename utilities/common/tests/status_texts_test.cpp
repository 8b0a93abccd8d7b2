// The texts of the three status panes for a failing call and an ended drive.
#include <gtest/gtest.h>

#include "utilities/common/status_texts.h"

namespace {

struct ErrorCase {
    int code;
    const char* label;
    const char* pane0;
    const char* pane2;
};

constexpr ErrorCase kErrorCases[] = {
    {-141, "tavro_t_move()", "Error Code: -141", "ERROR_T_MOVE_START"},
    {-380, "tavro_servo_on()", "Error Code: -380", "ERROR_UNSUPPORTED_FUNCTION"},
    {-261, "tavro_set_mpg()", "Error Code: -261", "ERROR_INVALID_MPG_SPEED"},
    {-270, "tavro_get_out1_status()", "Error Code: -270", ""},
    {-372, "tavro_reset()", "Error Code: -372", ""},
    {-381, "tavro_reset()", "Error Code: -381", ""},
    {5, "tavro_get_speed()", "Error Code: 5", ""},
    {-32768, "tavro_get_acc()", "Error Code: -32768", ""},
};

TEST(StatusTexts, AFailingCallShowsItsCodeLabelAndName) {
    for (const auto& c : kErrorCases) {
        const auto t = error_status_texts(c.code, c.label);
        EXPECT_EQ(t.code, c.pane0);
        EXPECT_EQ(t.label, c.label);
        EXPECT_EQ(t.name, c.pane2) << c.code;
    }
    EXPECT_EQ(error_status_texts(-261, "tavro_set_mpg()", basic_operation_result_name).name,
              "ERROR_INVALID_MPG_SPEED (Speed >= 2*(MaxFrq.*PulseRatio)");
    EXPECT_EQ(error_status_texts(-141, "tavro_t_move()", basic_operation_result_name).name, "ERROR_T_MOVE_START");
}

TEST(StatusTexts, AnEndedDriveNamesItsFirstListedBit) {
    struct Case {
        std::uint16_t status;
        const char* name;  // null: the panes stay as they are
    };
    for (const Case c : {Case{0x3000, "DRIVE_FINISH_WITH_LIMIT_POSITIVE"},
                         Case{0x1001, "DRIVE_FINISH_WITH_SW_LIMIT_POSITIVE"},
                         Case{0x0080, "DRIVE_FINISH_OUTPUT_FIXED_PULSE"}, Case{0x8000, "DRIVE_FINISH_WITH_EMG"},
                         Case{0x0100, nullptr}, Case{0x0000, nullptr}}) {
        const auto t = drive_finish_texts(c.status);
        if (c.name == nullptr) {
            EXPECT_FALSE(t.has_value()) << c.status;
            continue;
        }
        ASSERT_TRUE(t.has_value()) << c.status;
        EXPECT_EQ(t->code, "Error Code: 0");
        EXPECT_EQ(t->label, "tavro_motion_done()");
        EXPECT_EQ(t->name, c.name);
    }
}

}  // namespace
