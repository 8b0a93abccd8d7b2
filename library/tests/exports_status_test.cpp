/*
 * Checks the counter, speed, status, Vorbus and flag exports of each library build against a
 * simulated card. A call made through `api` passes the recorder on its way to the driver, so a
 * test can compare the value handed back with the request that travelled and with the state of the
 * machine model. Motion advances only when a test moves the manual clock. Expected request lists
 * count from the end of `open_cards`, which empties the record.
 */
#include <limits>

#include "rig_library.h"

namespace libtest {
namespace {

class StatusExports : public RigLibrary {
protected:
    void SetUp() override {
        RigLibrary::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only. Without this test
        // `open_cards` would go on to call through `api` pointers that may still be null.
        if (!HasFatalFailure()) open_cards();
    }
    // Replies of `number` carry `w1` instead of the driver's value.
    void answer_w1(int number, std::uint32_t w1) {
        // There is one hook, so a second call replaces the first and the earlier request number
        // gets the driver's own value again. The captures are copies because the hook outlives
        // this call.
        recorder().set_reply_hook([number, w1](int n, MotionRequest& reply) {
            if (n == number) reply.w[1] = w1;
        });
    }
};

TEST_P(StatusExports, CountersRoundTrip) {
    ASSERT_EQ(api.tavro_set_enccounter(slot, AXIS_Y, -5), 0);
    // The whole 32-bit word is compared, so the sign must be extended past the low half: -5
    // travels as 0xFFFFFFFB.
    EXPECT_EQ(word_of(last(), korvx::pos_counter_set::Position), 0xFFFFFFFBu);
    ASSERT_EQ(api.tavro_set_cmdcounter(slot, AXIS_X, -123456), 0);
    LONG lp = 0, ep = 0;
    ASSERT_EQ(api.tavro_get_cmdcounter(slot, AXIS_X, &lp), 0);
    ASSERT_EQ(api.tavro_get_enccounter(slot, AXIS_Y, &ep), 0);
    EXPECT_EQ(lp, -123456);
    EXPECT_EQ(ep, -5);
    EXPECT_EQ(chip().logical_position(hw::kAxisX), -123456);
}

TEST_P(StatusExports, SpeedAndAccelerationWhileMoving) {
    ASSERT_EQ(api.tavro_t_move(slot, AXIS_X, 1000, 20000, 125000, 125000, 100000, 0), 0);
    // At 125000 per second the ramp from 1000 to 20000 lasts 152 ms. After 50 ms the speed is near
    // 7250, and the later 1000 ms step lands well past the ramp.
    advance_ms(50);
    LONG speed = 0, acc = 0;
    ASSERT_EQ(api.tavro_get_speed(slot, AXIS_X, &speed), 0);
    ASSERT_EQ(api.tavro_get_acc(slot, AXIS_X, &acc), 0);
    EXPECT_GT(speed, 1000);
    EXPECT_LT(speed, 20000);
    EXPECT_EQ(speed % 500, 0);  // a register value times M = 500
    EXPECT_EQ(acc, 125000);
    advance_ms(1000);
    ASSERT_EQ(api.tavro_get_speed(slot, AXIS_X, &speed), 0);
    EXPECT_EQ(speed, 20000);
    BYTE done = 1;
    WORD end = 1;
    ASSERT_EQ(api.tavro_motion_done(slot, AXIS_X, &done, &end), 0);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(end, 0);
}

TEST_P(StatusExports, ReadBackConversionAtTheEndsOfTheRange) {
    answer_w1(KORVX_REQ_SPEED_GET, 3);
    LONG value = 0;
    ASSERT_EQ(api.tavro_get_speed(slot, AXIS_X, &value), 0);
    EXPECT_EQ(value, 1500);
    // Acceleration scales by a further 125: 2 x 500 x 125 = 125000.
    answer_w1(KORVX_REQ_ACCELERATION_GET, 2);
    ASSERT_EQ(api.tavro_get_acc(slot, AXIS_X, &value), 0);
    EXPECT_EQ(value, 125000);
    // 65535 x 500 x 125 is past the 32-bit range: held at its end.
    answer_w1(KORVX_REQ_ACCELERATION_GET, 0xFFFF);
    ASSERT_EQ(api.tavro_get_acc(slot, AXIS_X, &value), 0);
    EXPECT_EQ(value, std::numeric_limits<LONG>::max());
    // This range brings the multiplier down to 1, so the largest register value reads back
    // unscaled as 65535.
    ASSERT_EQ(api.tavro_set_range(slot, AXIS_Y, 8000000), 0);
    answer_w1(KORVX_REQ_SPEED_GET, 0xFFFF);
    ASSERT_EQ(api.tavro_get_speed(slot, AXIS_Y, &value), 0);
    EXPECT_EQ(value, 65535);
}

TEST_P(StatusExports, OutPointerGuard) {
    BYTE done = 0;
    EXPECT_EQ(api.tavro_motion_done(slot, AXIS_X, &done, nullptr), -319);
    EXPECT_EQ(done, 1);  // written before the end status
    EXPECT_EQ(api.tavro_get_cmdcounter(slot, AXIS_X, nullptr), -319);
    // Both calls reached the driver: a null pointer is reported only once the reply is to be
    // stored.
    EXPECT_EQ(numbers(), (std::vector<int>{KORVX_REQ_MOTION_DONE_GET, KORVX_REQ_CMD_COUNTER_GET}));
    WORD status = 0;
    EXPECT_EQ(api.tavro_get_error_status(8, AXIS_X, &status), -201);
    EXPECT_EQ(api.tavro_get_mdi_status(slot, 3, &status), -248);
    // A bad slot or selector is refused before any request is sent, so the count stays at 2.
    EXPECT_EQ(numbers().size(), 2u);
}

TEST_P(StatusExports, VorbusWords) {
    machine().tavrof(slot)->set_vorbus_input(8, 0x1234);
    machine().tavrof(slot)->set_vorbus_input(15, 0xBEEF);
    WORD data = 0;
    ASSERT_EQ(api.tavro_get_Vorbus_DI(slot, 8, &data, 1), 0);
    EXPECT_EQ(data, 0x1234);
    ASSERT_EQ(api.tavro_get_Vorbus_DI(slot, 15, &data, 1), 0);
    EXPECT_EQ(data, 0xBEEF);
    ASSERT_EQ(api.tavro_set_Vorbus_DO(slot, 0, 255), 0);
    EXPECT_EQ(word_of(last(), korvx::vorbus_output::Group), 0u);
    EXPECT_EQ(word_of(last(), korvx::vorbus_output::Data), 255u);
    ASSERT_EQ(api.tavro_set_Vorbus_DO(slot, 7, 0xA5A5), 0);
    EXPECT_EQ(machine().tavrof(slot)->vorbus_output(0), 255);
    EXPECT_EQ(machine().tavrof(slot)->vorbus_output(7), 0xA5A5);

    recorder().clear();
    // Group 7 is no input group either, so -259 shows that the last argument is checked first.
    EXPECT_EQ(api.tavro_get_Vorbus_DI(slot, 7, &data, 2), -259);
    EXPECT_EQ(api.tavro_get_Vorbus_DI(slot, 7, &data, 1), -257);
    EXPECT_EQ(api.tavro_get_Vorbus_DI(slot, 16, &data, 1), -257);
    EXPECT_EQ(api.tavro_set_Vorbus_DO(slot, 8, 1), -258);
    EXPECT_EQ(api.tavro_get_Vorbus_DI(slot, 8, nullptr, 1), -319);
    // Only the null-pointer call had valid arguments, so it alone sent a request.
    EXPECT_EQ(numbers(), std::vector<int>{KORVX_REQ_VORBUS_INPUT});
}

TEST_P(StatusExports, InputAndOutputFlags) {
    // Starts at a value that is neither 0 nor 1, so the check for 0 proves that the call wrote it.
    BYTE flag = 9;
    ASSERT_EQ(api.tavro_get_out1_status(slot, AXIS_Y, &flag), 0);
    EXPECT_EQ(flag, 0);
    ASSERT_EQ(api.tavro_servo_on(slot, AXIS_Y, 1, 1), 0);
    ASSERT_EQ(api.tavro_get_out1_status(slot, AXIS_Y, &flag), 0);
    EXPECT_EQ(flag, 1);
    ASSERT_EQ(api.tavro_get_in3(slot, AXIS_X, &flag), 0);
    EXPECT_EQ(flag, 1);  // a released IN3 rests high
    chip().force_input(hw::kAxisX, hw::MachineInput::In3, true);
    ASSERT_EQ(api.tavro_get_in3(slot, AXIS_X, &flag), 0);
    EXPECT_EQ(flag, 0);
    ASSERT_EQ(api.tavro_get_in3(slot, AXIS_Y, &flag), 0);
    EXPECT_EQ(flag, 1);
    WORD status = 0;
    chip().force_input(hw::kAxisX, hw::MachineInput::LimitPositive, true);
    ASSERT_EQ(api.tavro_get_error_status(slot, AXIS_X, &status), 0);
    EXPECT_NE(status, 0);
}

INSTANTIATE_TEST_SUITE_P(Builds, StatusExports, testing::ValuesIn(kBuilds), build_name);

}  // namespace
}  // namespace libtest
