// What each export makes of its request's outcome: the export's own code when
// the device call fails, and for a driver refusal either the mapped code or
// success, as the export reads the status word or not.
#include <functional>

#include "rig_library.h"

namespace libtest {
namespace {

// Opens the cards before each test, so the exports under test get a slot whose device calls can be
// made to fail. The table below does the rest: one test body walks it, and the rows share a single
// fixture instance, hence the same card and recorder.
class ExportOutcomes : public RigLibrary {
protected:
    void SetUp() override {
        RigLibrary::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, and control still
        // comes back here. Without this check the cards would be opened on a rig that was not
        // fully set up, and the first error would be buried under later ones.
        if (!HasFatalFailure()) open_cards();
    }
};

// One export call and the two results expected of it. The arguments inside the call must be ones
// the export accepts, because an argument error would return before the altered request is sent
// and neither expectation would be tested.
struct OutcomeCase {
    const char* what;
    // Takes the Api as a parameter instead of capturing it, so the same static table serves each
    // build the suite is run for.
    std::function<ResultCode(const Api&, BYTE)> call;
    // An export may send several requests in one call, so the row has to say which one is hit.
    // That is why t_line2_move has two rows: failing KORVX_REQ_AXES_MOVE_CHECK gives -360, failing
    // KORVX_REQ_T_LINE2_START gives -143.
    int request;                // the request whose outcome is altered
    // Goes with the request more than with the export: stop_move and motion_done both expect -125
    // when KORVX_REQ_MOTION_DONE_GET fails, and t_moveall and t_line2_move both expect -360 from
    // the move check.
    ResultCode device_failure;  // when that request's device call fails
    // Cannot be guessed from the kind of export: get_Vorbus_DI reports a refusal while
    // set_Vorbus_DO returns success for one, so a new row needs this checked in the export itself.
    bool status_read;           // a refusal gives the mapped code, else 0
};

// Targets for the exports that write through a pointer. They have static storage so that the
// lambdas can use them without a capture, and a non-null target keeps the pointer check from
// deciding the result. Their contents are not examined here.
LONG g_long = 0;
WORD g_word = 0;
BYTE g_byte = 0;
// Per-axis arguments of the t_moveall row, two entries each for the two axes selected by its mask
// 3. kA is passed twice, so both acceleration arguments read the same array.
const DWORD kSv[2] = {500, 500}, kV[2] = {10000, 10000}, kA[2] = {62500, 62500};
const LONG kP[2] = {100, 100};

// Each row is called twice, once per kind of failure. To add an export, pick arguments that get as
// far as the chosen request, then set the code and the flag from what the export does. As an
// example, set_range must return -105 when its device call fails and ERROR_MOTION_NOT_COMPLETE
// when refused, while set_pls_cfg must return -106 and then SUCCESS_NO_ERROR. Rows run in order on
// one card, so whatever a call leaves behind is there for the rows after it.
const OutcomeCase kOutcomes[] = {
    {"set_range", [](const Api& a, BYTE s) { return a.tavro_set_range(s, 1, 32000); }, KORVX_REQ_RANGE_CHANGE, -105,
     true},
    {"set_pls_cfg", [](const Api& a, BYTE s) { return a.tavro_set_pls_cfg(s, 1, 0x40, 0, 0); },
     KORVX_REQ_PULSE_MODE_SET, -106, false},
    {"set_enc_cfg", [](const Api& a, BYTE s) { return a.tavro_set_enc_cfg(s, 1, 0x400, 0); },
     KORVX_REQ_ENCODER_MODE_SET, -107, false},
    {"set_limit", [](const Api& a, BYTE s) { return a.tavro_set_limit(s, 2, 0x18, 4); }, KORVX_REQ_LIMIT_SENSOR_SET,
     -108, false},
    {"set_inp", [](const Api& a, BYTE s) { return a.tavro_set_inp(s, 1, 0x8000, 0); }, KORVX_REQ_INP_SET, -109, false},
    {"set_alarm", [](const Api& a, BYTE s) { return a.tavro_set_alarm(s, 1, 0x2000, 0); }, KORVX_REQ_ALARM_SET, -110,
     false},
    {"servo_on", [](const Api& a, BYTE s) { return a.tavro_servo_on(s, 1, 1, 1); }, KORVX_REQ_OUT1_SET, -111, false},
    {"set_filter", [](const Api& a, BYTE s) { return a.tavro_set_filter(s, 1, 1, 0x0100, 0x2000); },
     KORVX_REQ_FILTER_SET, -114, false},
    {"set_softlimit", [](const Api& a, BYTE s) { return a.tavro_set_softlimit(s, 1, 3, 0, 100, -100); },
     KORVX_REQ_SW_LIMIT_SET, -115, true},
    {"set_home_cfg", [](const Api& a, BYTE s) { return a.tavro_set_home_cfg(s, 1, 4, 0, 0, 0x04); },
     KORVX_REQ_HOME_CFG_SET, -116, false},
    {"set_int_factor", [](const Api& a, BYTE s) { return a.tavro_set_int_factor(s, 1, 0x0200); },
     KORVX_REQ_INT_FACTOR_SET, -137, true},
    {"velocity_move", [](const Api& a, BYTE s) { return a.tavro_velocity_move(s, 1, 500, 1000, 62500, 1); },
     KORVX_REQ_CONTI_MOVE_START, -139, true},
    {"const_move", [](const Api& a, BYTE s) { return a.tavro_const_move(s, 1, 1000, 10); },
     KORVX_REQ_CONST_MOVE_START, -140, true},
    {"t_move", [](const Api& a, BYTE s) { return a.tavro_t_move(s, 1, 500, 1000, 62500, 62500, 10, 0); },
     KORVX_REQ_T_MOVE_START, -141, true},
    {"s_move", [](const Api& a, BYTE s) { return a.tavro_s_move(s, 1, 500, 1000, 1000000, 0, 10, 0); },
     KORVX_REQ_S_MOVE_START, -142, true},
    {"t_moveall check", [](const Api& a, BYTE s) { return a.tavro_t_moveall(s, 3, kSv, kV, kA, kA, kP, nullptr); },
     KORVX_REQ_AXES_MOVE_CHECK, -360, true},
    {"near_home_search", [](const Api& a, BYTE s) { return a.tavro_near_home_search(s, 1, 500, 62500, 62500, 1000); },
     KORVX_REQ_NEAR_HOME_SEARCH, -163, true},
    {"home_search", [](const Api& a, BYTE s) { return a.tavro_home_search(s, 1, 1000); }, KORVX_REQ_HOME_SEARCH, -164,
     true},
    {"z_phase_search", [](const Api& a, BYTE s) { return a.tavro_z_phase_search(s, 1, 1000); },
     KORVX_REQ_Z_PHASE_SEARCH, -165, true},
    {"t_line2_move check",
     [](const Api& a, BYTE s) { return a.tavro_t_line2_move(s, 1, 2, 500, 1000, 62500, 62500, 10, 10, 0, 0); },
     KORVX_REQ_AXES_MOVE_CHECK, -360, true},
    {"t_line2_move", [](const Api& a, BYTE s) { return a.tavro_t_line2_move(s, 1, 2, 500, 1000, 62500, 62500, 10, 10, 0, 0); },
     KORVX_REQ_T_LINE2_START, -143, true},
    {"s_line2_move", [](const Api& a, BYTE s) { return a.tavro_s_line2_move(s, 1, 2, 500, 1000, 1000000, 0, 10, 10, 0, 0); },
     KORVX_REQ_S_LINE2_START, -145, true},
    {"t_arc2_move", [](const Api& a, BYTE s) { return a.tavro_t_arc2_move(s, 1, 2, 1000, 1000, 0, 0x33, 100, 0, 0, 0, 0, 0); },
     KORVX_REQ_T_ARC2_START, -147, true},
    {"conti_interp_begin", [](const Api& a, BYTE s) { return a.tavro_conti_interp_begin(s, 1, 2, 0, 1000); },
     KORVX_REQ_CONTI_INTERP_SET, -148, true},
    {"conti_interp_next_ready", [](const Api& a, BYTE s) { return a.tavro_conti_interp_next_ready(s, &g_byte); },
     KORVX_REQ_CONTI_INTERP_NEXT_READY, -150, true},
    {"conti_line2_move", [](const Api& a, BYTE s) { return a.tavro_conti_line2_move(s, 10, 10, 0); },
     KORVX_REQ_CONTI_INTERP_LINE2_MOVE, -151, true},
    {"conti_arc2_move", [](const Api& a, BYTE s) { return a.tavro_conti_arc2_move(s, 0x32, 100, 0, 0, 0, 0); },
     KORVX_REQ_CONTI_INTERP_ARC2_MOVE, -153, true},
    {"conti_interp_end", [](const Api& a, BYTE s) { return a.tavro_conti_interp_end(s); },
     KORVX_REQ_CONTI_INTERP_CLEAR, -149, true},
    {"stop_move done query", [](const Api& a, BYTE s) { return a.tavro_stop_move(s, 1, 0x26); },
     KORVX_REQ_MOTION_DONE_GET, -125, false},
    {"stop_move_all", [](const Api& a, BYTE s) { return a.tavro_stop_move_all(s, 3, 0x27); },
     KORVX_REQ_MOTION_STOP_ALL_SET, -130, false},
    {"drv_start", [](const Api& a, BYTE s) { return a.tavro_drv_start(s, 3); }, KORVX_REQ_DRIVE_START, -131, true},
    {"drv_hold", [](const Api& a, BYTE s) { return a.tavro_drv_hold(s, 3); }, KORVX_REQ_DRIVE_HOLD, -132, true},
    {"set_vring", [](const Api& a, BYTE s) { return a.tavro_set_vring(s, 1, 16, 1000); }, KORVX_REQ_VRING_SET, -133,
     true},
    {"set_mpg", [](const Api& a, BYTE s) { return a.tavro_set_mpg(s, 1, 16, 1, 2000, 1000); }, KORVX_REQ_MPG_SET, -134,
     false},
    {"t_set_avtri", [](const Api& a, BYTE s) { return a.tavro_t_set_avtri(s, 1, 8); },
     KORVX_REQ_T_AVOID_TRIANGLE_SET, -155, false},
    {"t_change_v", [](const Api& a, BYTE s) { return a.tavro_t_change_v(s, 1, 1000, 0, 0); },
     KORVX_REQ_T_DRIVING_SPEED_CHANGE, -154, true},
    {"change_p", [](const Api& a, BYTE s) { return a.tavro_change_p(s, 1, 50); }, KORVX_REQ_OUTPUT_PULSE_CHANGE, -156,
     true},
    {"set_cmdcounter", [](const Api& a, BYTE s) { return a.tavro_set_cmdcounter(s, 1, 5); },
     KORVX_REQ_CMD_COUNTER_SET, -121, false},
    {"get_cmdcounter", [](const Api& a, BYTE s) { return a.tavro_get_cmdcounter(s, 1, &g_long); },
     KORVX_REQ_CMD_COUNTER_GET, -122, false},
    {"set_enccounter", [](const Api& a, BYTE s) { return a.tavro_set_enccounter(s, 1, 5); },
     KORVX_REQ_POS_COUNTER_SET, -123, false},
    {"get_enccounter", [](const Api& a, BYTE s) { return a.tavro_get_enccounter(s, 1, &g_long); },
     KORVX_REQ_POS_COUNTER_GET, -124, false},
    {"motion_done", [](const Api& a, BYTE s) { return a.tavro_motion_done(s, 1, &g_byte, &g_word); },
     KORVX_REQ_MOTION_DONE_GET, -125, false},
    {"get_speed", [](const Api& a, BYTE s) { return a.tavro_get_speed(s, 1, &g_long); }, KORVX_REQ_SPEED_GET, -126,
     false},
    {"get_acc", [](const Api& a, BYTE s) { return a.tavro_get_acc(s, 1, &g_long); }, KORVX_REQ_ACCELERATION_GET, -127,
     false},
    {"get_mdi_status", [](const Api& a, BYTE s) { return a.tavro_get_mdi_status(s, 1, &g_word); },
     KORVX_REQ_MDI_STATUS_GET, -119, false},
    {"get_in3", [](const Api& a, BYTE s) { return a.tavro_get_in3(s, 1, &g_byte); }, KORVX_REQ_IN3_GET, -113, false},
    {"get_out1_status", [](const Api& a, BYTE s) { return a.tavro_get_out1_status(s, 1, &g_byte); },
     KORVX_REQ_OUT1_GET, -157, false},
    {"get_int_status", [](const Api& a, BYTE s) { return a.tavro_get_int_status(s, 1, &g_word); },
     KORVX_REQ_INT_STATUS_GET, -138, false},
    {"get_error_status", [](const Api& a, BYTE s) { return a.tavro_get_error_status(s, 1, &g_word); },
     KORVX_REQ_ERROR_STATUS_GET, -120, false},
    {"get_Vorbus_DI", [](const Api& a, BYTE s) { return a.tavro_get_Vorbus_DI(s, 8, &g_word, 1); },
     KORVX_REQ_VORBUS_INPUT, -160, true},
    {"set_Vorbus_DO", [](const Api& a, BYTE s) { return a.tavro_set_Vorbus_DO(s, 0, 0x55); },
     KORVX_REQ_VORBUS_OUTPUT, -161, false},
};

// Uses EXPECT rather than ASSERT, so a wrong row is reported under its name and the remaining rows
// still run.
TEST_P(ExportOutcomes, DeviceFailureAndRefusalPerExport) {
    for (const auto& c : kOutcomes) {
        // Arms the failure by request number, so other requests the export sends on the way, such
        // as a check before a start, go through as usual.
        recorder().fail_call(c.request);
        EXPECT_EQ(c.call(api, slot), c.device_failure) << c.what << ": device call fails";
        // Here the device call itself succeeds and only the driver's answer is a refusal. The
        // order matters: the failure armed above has to be used up by the first call, or the
        // second would return the device code again.
        recorder().refuse(c.request, 1, DRV_ERROR_MOTION_NOT_COMPLETE);
        // The driver's DRV_ERROR_MOTION_NOT_COMPLETE must come back as the library's
        // ERROR_MOTION_NOT_COMPLETE, which shows that the status was translated. With the flag
        // false the same refusal has to look like success to the caller.
        EXPECT_EQ(c.call(api, slot), c.status_read ? ERROR_MOTION_NOT_COMPLETE : SUCCESS_NO_ERROR)
            << c.what << ": driver refuses";
        // An export that never sent its request leaves nothing armed for the next one.
        recorder().fail_call(-2);
        // Failure and refusal are armed separately, so each is reset with -2, which no row uses as
        // its request. A refusal left over from the "t_line2_move check" row would otherwise stop
        // the next row at the check, before its start request is reached.
        recorder().refuse(-2, 1, 0);
    }
}

// A caller's axis 0x80 is the skip marker: it passes the axis check and the
// request names no axis, which the driver answers without acting. Only where
// the axis indexes its own range record (converters, range exports, scaled
// read-backs) is it refused with -249 before anything is sent.
struct SkipCase {
    const char* what;
    std::function<ResultCode(const Api&, BYTE)> call;
    bool indexed;
};

const SkipCase kSkipCases[] = {
    {"set_pls_cfg", [](const Api& a, BYTE s) { return a.tavro_set_pls_cfg(s, 0x80, 0x40, 0, 0); }, false},
    {"set_limit", [](const Api& a, BYTE s) { return a.tavro_set_limit(s, 0x80, 0x18, 4); }, false},
    {"set_softlimit", [](const Api& a, BYTE s) { return a.tavro_set_softlimit(s, 0x80, 3, 0, 100, -100); }, false},
    {"set_cmdcounter", [](const Api& a, BYTE s) { return a.tavro_set_cmdcounter(s, 0x80, 1234); }, false},
    {"get_error_status", [](const Api& a, BYTE s) { return a.tavro_get_error_status(s, 0x80, &g_word); }, false},
    {"change_p", [](const Api& a, BYTE s) { return a.tavro_change_p(s, 0x80, 10); }, false},
    {"set_mpg off", [](const Api& a, BYTE s) { return a.tavro_set_mpg(s, 0x80, 0, 1, 1000, 10); }, false},
    {"set_range", [](const Api& a, BYTE s) { return a.tavro_set_range(s, 0x80, 32000); }, true},
    {"get_range_settings",
     [](const Api& a, BYTE s) {
         LONG settings[6];
         return a.tavro_get_range_settings(s, 0x80, settings);
     },
     true},
    {"velocity_move", [](const Api& a, BYTE s) { return a.tavro_velocity_move(s, 0x80, 500, 1000, 62500, 1); }, true},
    {"const_move", [](const Api& a, BYTE s) { return a.tavro_const_move(s, 0x80, 1000, 10); }, true},
    {"t_move", [](const Api& a, BYTE s) { return a.tavro_t_move(s, 0x80, 500, 1000, 62500, 62500, 10, 0); }, true},
    {"home_search", [](const Api& a, BYTE s) { return a.tavro_home_search(s, 0x80, 1000); }, true},
    {"t_change_v", [](const Api& a, BYTE s) { return a.tavro_t_change_v(s, 0x80, 1000, 0, 0); }, true},
    {"set_mpg on", [](const Api& a, BYTE s) { return a.tavro_set_mpg(s, 0x80, 16, 1, 1000, 10); }, true},
    {"get_speed", [](const Api& a, BYTE s) { return a.tavro_get_speed(s, 0x80, &g_long); }, true},
    {"get_acc", [](const Api& a, BYTE s) { return a.tavro_get_acc(s, 0x80, &g_long); }, true},
};

TEST_P(ExportOutcomes, SkipMarkerAsAxisPassesUnlessTheAxisIsIndexed) {
    for (const auto& c : kSkipCases) {
        recorder().clear();
        if (c.indexed) {
            EXPECT_EQ(c.call(api, slot), ERROR_NO_VALID_AXIS_ASSIGNED) << c.what;
            EXPECT_TRUE(sent().empty()) << c.what;
            continue;
        }
        EXPECT_EQ(c.call(api, slot), SUCCESS_NO_ERROR) << c.what;
        ASSERT_EQ(sent().size(), 1u) << c.what;
        EXPECT_EQ(sent()[0].in.w[1], 0x80u) << c.what;
    }
    // Nothing reached either axis.
    EXPECT_EQ(chip().logical_position(hw::kAxisX), 0);
    EXPECT_EQ(chip().logical_position(hw::kAxisY), 0);
    LONG settings[6];
    ASSERT_EQ(api.tavro_get_range_settings(slot, AXIS_X, settings), 0);
    EXPECT_EQ(settings[5], 8000 * 500) << "X keeps the reset range's Vmax";
}

// Runs the whole table once for each entry of kBuilds, so the builds are held to identical codes.
INSTANTIATE_TEST_SUITE_P(Builds, ExportOutcomes, testing::ValuesIn(kBuilds), build_name);

}  // namespace
}  // namespace libtest
