// The Basic Operation dialog as a person runs it, in one text form per test
// binary, on the real library, driver and chip model on the manual clock.
// The library's exports are wrapped (tests/call_log.h) so that each call the
// dialog makes is logged with its arguments.
#include <gtest/gtest.h>

#include <random>

#include "platform/hw/mcx31x.h"
#include "platform/ui/test_driver.h"
#include "utilities/motion/basic_operation_checks.h"
#include "utilities/motion/basic_operation_dlg.h"
#include "utilities/motion/basic_operation_resource.h"
#include "utilities/motion/movra_app.h"
#include "utilities/motion/tests/call_log.h"
#include "utilities/motion/tests/dialog_app.h"
#include "utilities/motion/tests/movra_rig.h"
#include "utilities/motion/tests/unlisted_card_items.h"
#include "utilities/motion/working_dialogs.h"

namespace movratest {
namespace {

namespace ui = tavro::ui;

#ifdef UNICODE
// One binary covers one text form. kBuild names the library to load, the platform line of the rig
// and the requests the recorder watches, so the three always belong together.
constexpr MovraBuild kBuild = kSelvo;
#else
constexpr MovraBuild kBuild = kXp;
#endif

// ---- the fixture ----

// X of slot 1 has a limit + switch 30000 pulses from home; slot 2 is plain.
hw::Rig test_rig() {
    // The platform line is taken from kBuild.kind, so that the modelled machine fits the library
    // that the fixture loads.
    std::string text = std::string("platform = \"") + std::string(hw::to_string(kBuild.kind)) + "\"\n";
    text += "[slot.1]\nmodule = \"tavrof\"\n[slot.1.x]\nlimit_positive = 30000\n";
    text += "[slot.2]\nmodule = \"tavrof\"\n";
    return hw::parse_rig(text, "<basic operation rig>");
}

// Each test gets a fresh machine, library, store and driver. A test usually changes the store
// first, then calls open(), then works the dialog through the driver and compares the screen, the
// dialog's own record, the store and the call log.
class BasicOperation : public testing::Test {
protected:
    // The order matters: the cards are scanned and opened before the exports are wrapped, and the
    // store is built after that, so its calls and the dialog's pass through the log.
    BasicOperation() : controller(test_rig()), recorder(record_card_requests(kBuild.requests)) {
        library = load_motion_api(kBuild.library, api);
        // A constructor cannot use the ASSERT macros, which return from the function, so a missing
        // library is thrown. The destructor does not run after a throw here, and FreeLibrary is
        // not called on a null handle.
        if (library == nullptr) throw std::runtime_error("the motion library does not load");
        WORD count = 0;
        EXPECT_EQ(api.tavro_scan(&count, nullptr), 0);
        EXPECT_EQ(api.tavro_open_all(), 0);
        cards = count;
        spy_on(api);
        store.emplace(api, cards);
        // The log is not a member, so what an earlier test or the building of the store left in it
        // is dropped here. Tests clear it again before the step they look at.
        call_log().clear();
    }
    // Open dialogs are closed while the exports are still loaded, because a tick or a closing
    // dialog may call them. The members are destroyed only after this body.
    ~BasicOperation() override {
        driver_end();
        FreeLibrary(library);
    }
    // Each Escape is expected to close a dialog. The loop has no other end, so a dialog that
    // stayed open on Escape would keep it running.
    void driver_end() {
        while (!driver.dialogs().empty()) driver.escape();
    }

    // Opens the dialog on card `slot`, axis `axis` and runs it until idle.
    // With `twice`, a message box between the two runs lets the clock go on
    // while the dialog is closed.
    void open(int slot = 1, int axis = 1, bool twice = false) {
        // The arguments are captured by value: open() returns once the program is idle, while this
        // function still sits in DoModal and may have its second run ahead of it.
        app.run = [this, slot, axis, twice] {
            for (int run = 0; run < (twice ? 2 : 1); ++run) {
                if (run == 1) AfxMessageBox(_T("between"), MB_OK);
                // emplace destroys the dialog of the run before and builds a new one, so the
                // second run knows only what the store and the library tell it. m_pMainWnd points
                // into this optional and is cleared before the object is replaced.
                dialog.emplace(*store, slot, axis);
                app.m_pMainWnd = &*dialog;
                dialog->DoModal();
                app.m_pMainWnd = nullptr;
            }
        };
        driver.start(app);
    }
    // A whole text at once, as a paste over the selected text puts it.
    void set_text(const char* edit, const std::string& text) {
        // The old text is selected first, so the paste replaces it in one change. Emptying the
        // edit beforehand would be a change of its own, and the check would put a value back
        // before the paste arrived.
        driver.click(edit);
        driver.key(VK_HOME);
        driver.key(VK_END, true);
        driver.paste(edit, text);
    }
    // Runs the dialog's ticks until the move it watches has ended.
    void until_move_ends(int limitTicks = 600) {
        // The limit counts ticks of 100 ms, so 600 gives the move 60 seconds of the manual clock.
        // The loop stops at the tick that clears `moving`. A failed ASSERT leaves only this
        // helper, and the calling test goes on.
        for (int i = 0; i < limitTicks && dialog->motion.moving == 1; ++i) driver.advance(hw::milliseconds(100));
        ASSERT_EQ(dialog->motion.moving, 0) << "the move did not end";
    }
    // This is the store's record, not dialog->motion. The two may differ while the dialog is open:
    // edits reach the store when the axis is changed or the dialog is closed.
    MotionParams stored(int slot = 1, int axis = 1) {
        MotionParams m;
        store->GetMotionParams(slot, axis, m);
        return m;
    }
    // The cast is to a reference, so a rig with another chip model throws std::bad_cast instead of
    // handing out a null pointer.
    hw::Mcx31x& chip(int slot) {
        return dynamic_cast<hw::Mcx31x&>(controller->machine().tavrof(slot)->chip());
    }
    std::string pane(int i) { return driver.status_panes().at(static_cast<std::size_t>(i)); }

    // Members are destroyed in reverse order. The controller comes first because the driver is
    // built on it and the machine has to be there for all that follows.
    platform::TestController controller;
    // In front of the card devices: a request can be made to fail.
    std::shared_ptr<libtest::Recorder> recorder;
    // The store is built on this same table, so a test may also call the library through it
    // directly.
    MotionApi api;
    HMODULE library = nullptr;
    int cards = 0;
    // The program's objects outlive the driver, which ends the program first.
    std::optional<ParamStore> store;
    // Built inside app.run and rebuilt for a second opening, hence optional. Tests read its record
    // and lastError directly, which is valid only after open().
    std::optional<CBasicOperationDlg> dialog;
    CDialogApp app;
    ui::TestDriver driver{controller};
};

// Known parameters inside the axis's ranges, with D, L and K all different
// so that every row of the move table shows which one it passed.
MotionParams known_params(const MotionParams& limits) {
    // Starting from the stored record keeps its range fields, so the result carries the limits
    // that its values were chosen by.
    MotionParams m = limits;
    // The wanted value is used if the range allows it, else the nearer bound: 20000 with a Vmax of
    // 8000 becomes 8000. std::clamp needs low <= high, so this is not for a record with swapped
    // limits.
    const auto inside = [](std::uint32_t low, std::uint32_t high, std::uint32_t want) {
        return static_cast<std::int32_t>(std::clamp(want, low, high));
    };
    m.startVelocity = inside(m.Vmin, m.Vmax, 1000);
    m.driveVelocity = inside(m.Vmin, m.Vmax, 20000);
    // A point 1/n of the way up the range. For 100 to 700, n = 2 gives 400 and n = 3 gives 300.
    // The sum is unsigned, and a K above the signed range is stored as a negative number with the
    // same 32 bits.
    const auto part = [](std::uint32_t low, std::uint32_t high, std::uint32_t n) {
        return static_cast<std::int32_t>(low + (high - low) / n);
    };
    m.acceleration = part(m.Amin, m.Amax, 2);
    m.deceleration = part(m.Amin, m.Amax, 3);
    m.jerk = part(m.Kmin, m.Kmax, 2);
    m.decelerationRate = part(m.Kmin, m.Kmax, 3);
    // 3000 pulses is a tenth of the way to the limit switch of slot 1, so a fixed move from home
    // ends well before it. The offset of 7 is unlike the other values and is easy to spot among
    // the arguments.
    m.outputPulse = 3000;
    m.offsetPulse = 7;
    return m;
}

TEST_F(BasicOperation, EveryRowOfTheMoveTableCallsItsExportAndEndsWhereItShould) {
    const MotionParams m = known_params(stored(2, 1));
    // With equal values a symmetric row, which passes A or K twice, would look the same as an
    // asymmetric one, and the table would prove nothing. A very narrow range could make them
    // equal.
    ASSERT_NE(m.deceleration, m.acceleration);
    ASSERT_NE(m.decelerationRate, m.jerk);
    store->SetMotionParams(2, 1, m);
    open(2, 1);
    // K goes through uint32 because the record holds it in a signed field. A K of 3000000000 is
    // stored as -1294967296, and widening that directly would give a negative argument that the
    // log does not show.
    const long long SV = m.startVelocity, V = m.driveVelocity, A = m.acceleration, D = m.deceleration,
                    K = static_cast<std::uint32_t>(m.jerk), P = m.outputPulse, AO = m.offsetPulse;
    // A null symmetry means that the button is not clicked. Position 0 marks a continuous move,
    // which needs the Stop button to end.
    struct Row {
        const char* mode;
        const char* profile;
        const char* symmetry;
        const char* button;
        const char* call;
        std::vector<long long> args;
        long long position;  // after Clear, 0 for a continuous move
        const char* end;
    };
    // In a fixed move the direction is the sign of the pulse count; in a continuous move it is the
    // last argument, 1 for forward and 0 for reverse. Symmetric rows repeat A or K where D or L
    // would stand. Continuous moves pass SV, V and A under both profiles tried here.
    const Row rows[] = {
        {"IDC_PTP", "IDC_CONST_VEL", nullptr, "IDC_FORWARD", "tavro_const_move", {2, 1, V, P}, P,
         "DRIVE_FINISH_OUTPUT_FIXED_PULSE"},
        {"IDC_PTP", "IDC_T_PROFILE", "IDC_ASYM", "IDC_REVERSE", "tavro_t_move", {2, 1, SV, V, A, D, -P, AO}, -P,
         "DRIVE_FINISH_OUTPUT_FIXED_PULSE"},
        {"IDC_PTP", "IDC_T_PROFILE", "IDC_SYM", "IDC_FORWARD", "tavro_t_move", {2, 1, SV, V, A, A, P, AO}, P,
         "DRIVE_FINISH_OUTPUT_FIXED_PULSE"},
        {"IDC_PTP", "IDC_S_CURVE", "IDC_SYM", "IDC_REVERSE", "tavro_s_move", {2, 1, SV, V, K, K, -P, AO}, -P,
         "DRIVE_FINISH_OUTPUT_FIXED_PULSE"},
        {"IDC_CONTI", "IDC_CONST_VEL", nullptr, "IDC_FORWARD", "tavro_velocity_move", {2, 1, SV, V, A, 1}, 0,
         "DRIVE_FINISH_WITH_STOP_COMMAND"},
        {"IDC_CONTI", "IDC_S_CURVE", nullptr, "IDC_REVERSE", "tavro_velocity_move", {2, 1, SV, V, A, 0}, 0,
         "DRIVE_FINISH_WITH_STOP_COMMAND"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.call) + " by " + row.button);
        driver.click(row.mode);
        driver.click(row.profile);
        if (row.symmetry) driver.click(row.symmetry);
        // The position goes back to 0 before each start, so the expected end is P or -P itself and
        // not a sum over the rows before.
        driver.click("IDC_CLEAR");
        driver.advance(hw::milliseconds(100));
        // Cleared after the tick, so that the log begins with the calls of the start button.
        call_log().clear();
        driver.click(row.button);
        const auto moves = calls_named(row.call);
        // Must hold before moves[0] is read. It also catches a click that starts the move twice.
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves[0].args, row.args);
        EXPECT_FALSE(driver.enabled("IDC_FORWARD")) << "no second start while moving";
        if (row.position == 0) {
            // Three ticks of running before the stop, so the move is under way when the command
            // comes. at(0) throws if no stop was logged, where an index would read past the end.
            driver.advance(hw::milliseconds(300));
            driver.click("IDC_STOP");
            EXPECT_EQ(calls_named("tavro_stop_move").at(0).args, (std::vector<long long>{2, 1, 0x26}));
        }
        until_move_ends();
        EXPECT_EQ(pane(2), row.end);
        EXPECT_TRUE(driver.enabled("IDC_FORWARD"));
        driver.advance(hw::milliseconds(100));
        if (row.position != 0) {
            EXPECT_EQ(driver.text("IDC_LOGIC_POS"), std::to_string(row.position));
        }
        // Where a continuous move comes to rest is not known beforehand, so the readout is
        // compared with the chip's own counter. The chip model counts axes from 0, the dialog and
        // the library from 1: axis 1 here is index 0 there.
        EXPECT_EQ(driver.text("IDC_LOGIC_POS"), std::to_string(chip(2).logical_position(0)));
    }
}

TEST_F(BasicOperation, TheSCurveAsymRowPassesLAndAContinuousMoveStopsAtTheLimitSwitch) {
    MotionParams m = known_params(stored(1, 1));
    // The choice is put in the store instead of being clicked, so this also shows that the dialog
    // opens with the stored profile and symmetry: the first Forward already calls tavro_s_move
    // with K and L.
    m.speedProfile = 2;
    m.accDecMode = 1;
    store->SetMotionParams(1, 1, m);
    open(1, 1);
    driver.click("IDC_FORWARD");
    ASSERT_EQ(calls_named("tavro_s_move").size(), 1u);
    EXPECT_EQ(calls_named("tavro_s_move")[0].args,
              (std::vector<long long>{1, 1, m.startVelocity, m.driveVelocity, static_cast<std::uint32_t>(m.jerk),
                                      static_cast<std::uint32_t>(m.decelerationRate),
                                      m.outputPulse, m.offsetPulse}));
    // The start buttons are disabled during a move, so the continuous move can begin only once
    // this one has ended.
    until_move_ends();

    driver.click("IDC_CONTI");
    driver.click("IDC_FORWARD");
    // The first move ended at 3000, which leaves 27000 pulses to the switch at 30000. Nobody
    // clicks Stop, so the switch alone ends this move; the longer limit leaves time for a slow
    // axis.
    until_move_ends(1200);
    EXPECT_EQ(pane(2), "DRIVE_FINISH_WITH_LIMIT_POSITIVE");
    driver.advance(hw::milliseconds(100));
    EXPECT_TRUE(driver.visible("IDC_LMTP_ON"));
    EXPECT_FALSE(driver.visible("IDC_LMTP_OFF"));
}

TEST_F(BasicOperation, PollsFourCallsIdleAndSevenWhileMoving) {
    open(2, 1);
    call_log().clear();
    driver.advance(hw::milliseconds(100));
    std::vector<std::string> names;
    for (const Call& c : call_log()) names.push_back(c.name);
    // The whole list is compared, so an extra call or another order fails as well. The reads
    // follow one another within a single tick.
    EXPECT_EQ(names, (std::vector<std::string>{"tavro_get_enccounter", "tavro_get_cmdcounter", "tavro_get_mdi_status",
                                               "tavro_get_error_status"}));
    driver.click("IDC_CONTI");
    driver.click("IDC_FORWARD");
    // The clicks log calls of their own, so the log is cleared again. What follows is one tick of
    // a moving axis: three more reads, placed before the four of an idle one.
    call_log().clear();
    driver.advance(hw::milliseconds(100));
    names.clear();
    for (const Call& c : call_log()) names.push_back(c.name);
    EXPECT_EQ(names, (std::vector<std::string>{"tavro_get_speed", "tavro_get_acc", "tavro_motion_done",
                                               "tavro_get_enccounter", "tavro_get_cmdcounter", "tavro_get_mdi_status",
                                               "tavro_get_error_status"}));
    EXPECT_NE(driver.text("IDC_CUR_SPEED"), "");
    EXPECT_TRUE(driver.enabled("IDC_CHANGE_V"));
    EXPECT_FALSE(driver.enabled("IDC_CHANGE_P")) << "a continuous move has no pulse count";
}

TEST_F(BasicOperation, LampsFollowTheMachine) {
    AxisConfig config;
    store->GetAxisConfig(2, 1, config);
    // The alarm and in-position inputs are enabled before the dialog opens, because two of the
    // cases below drive them.
    config.almEnable = 1;
    config.inpEnable = 1;
    store->SetAxisConfig(2, 1, config);
    open(2, 1);
    hw::Mcx31x& c = chip(2);
    struct Case {
        const char* lit;
        const char* unlit;
        // A std::function, since each setter captures the chip by reference.
        std::function<void(bool)> set;
    };
    const Case cases[] = {
        {"IDC_LMTP_ON", "IDC_LMTP_OFF", [&](bool on) { c.force_input(0, hw::MachineInput::LimitPositive, on); }},
        {"IDC_LMTM_ON", "IDC_LMTM_OFF", [&](bool on) { c.force_input(0, hw::MachineInput::LimitNegative, on); }},
        {"IDC_ORG_ON", "IDC_ORG_OFF", [&](bool on) { c.force_input(0, hw::MachineInput::Home, on); }},
        {"IDC_NORG_ON", "IDC_NORG_OFF", [&](bool on) { c.force_input(0, hw::MachineInput::NearHome, on); }},
        {"IDC_ALM_ON", "IDC_ALM_OFF", [&](bool on) { c.set_alarm(0, on); }},
        {"IDC_EMG_ON", "IDC_EMG_OFF", [&](bool on) { c.set_emergency(0, on); }},
        {"IDC_INP_ON", "IDC_INP_OFF", [&](bool on) { c.set_in_position(0, on); }},
    };
    // Each case switches its input on and off again, so the next one starts from unlit lamps. Both
    // controls of a pair are checked, as a lamp is two controls of which one is shown.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.lit);
        k.set(true);
        driver.advance(hw::milliseconds(100));
        EXPECT_TRUE(driver.visible(k.lit));
        EXPECT_FALSE(driver.visible(k.unlit));
        k.set(false);
        driver.advance(hw::milliseconds(100));
        EXPECT_FALSE(driver.visible(k.lit));
        EXPECT_TRUE(driver.visible(k.unlit));
    }
}

TEST_F(BasicOperation, MpgIsAcceptedAtTheLeastSpeedAndRefusedBelowItWithTheDialogsOwnName) {
    open(2, 1);
    set_text("IDC_MPG_RATIO", "20");
    // The least speed is derived from the ratio and the highest frequency, and the edit has to
    // renew it: a frequency of 500 with ratio 20 gives 2 * 20 * 500 = 20000.
    ASSERT_EQ(dialog->motion.mpgSpeed, 2 * 20 * dialog->motion.mpgMaxFrequency);
    const int least = dialog->motion.mpgSpeed;
    // One below the least speed, the nearest value that must be refused. The refusal fills the
    // three panes, puts the radio button back on PTP and leaves driveMode at 0.
    set_text("IDC_EDIT_V", std::to_string(least - 1));
    driver.click("IDC_MPG");
    EXPECT_EQ(driver.status_panes(), (std::vector<std::string>{"Error Code: -261", "tavro_set_mpg()",
                                                               "ERROR_INVALID_MPG_SPEED (Speed >= 2*(MaxFrq.*PulseRatio)"}));
    EXPECT_EQ(driver.checked("IDC_PTP"), BST_CHECKED);
    EXPECT_EQ(driver.checked("IDC_MPG"), BST_UNCHECKED);
    EXPECT_EQ(dialog->motion.driveMode, 0);

    set_text("IDC_EDIT_V", std::to_string(least));
    call_log().clear();
    driver.click("IDC_MPG");
    // The last three arguments are ratio, speed and highest frequency, in that order. The speed is
    // the one in the V edit, here exactly the least one allowed.
    EXPECT_EQ(calls_named("tavro_set_mpg").at(0).args,
              (std::vector<long long>{2, 1, 24, 20, least, dialog->motion.mpgMaxFrequency}));
    // Success blanks the panes, so the text of the refusal above does not stay on the screen. A
    // blank pane holds one space, not an empty text.
    EXPECT_EQ(driver.status_panes(), (std::vector<std::string>{" ", " ", " "}));
    EXPECT_EQ(dialog->motion.driveMode, 2);
    // MPG mode locks the settings that its speed was checked against, along with the start buttons
    // and profiles. V stays open to change and has its own lower bound, tested next.
    for (const char* off : {"IDC_FORWARD", "IDC_REVERSE", "IDC_CONST_VEL", "IDC_T_PROFILE", "IDC_S_CURVE", "IDC_EDIT_SV",
                            "IDC_EDIT_A", "IDC_EDIT_P", "IDC_EDIT_AO", "IDC_MPG_MAX_FREQ", "IDC_MPG_RATIO"})
        EXPECT_FALSE(driver.enabled(off)) << off;
    EXPECT_TRUE(driver.enabled("IDC_EDIT_V"));

    // Below the least speed in MPG mode the V edit puts it back.
    const int beeps = driver.beeps();
    // The beep counter runs on for the whole test, so it is compared with a reading taken just
    // before.
    driver.type_into("IDC_EDIT_V", "5");
    EXPECT_EQ(driver.text("IDC_EDIT_V"), std::to_string(least));
    EXPECT_GT(driver.beeps(), beeps);

    // Leaving MPG mode: the V edit shows the drive speed again.
    driver.click("IDC_PTP");
    // Leaving the mode is also a call of tavro_set_mpg, with zeros after slot and axis. back()
    // takes the latest one, since the call that entered the mode is still in the log.
    EXPECT_EQ(calls_named("tavro_set_mpg").back().args, (std::vector<long long>{2, 1, 0, 0, 0, 0}));
    EXPECT_EQ(dialog->motion.driveMode, 0);
    EXPECT_EQ(driver.text("IDC_EDIT_V"), std::to_string(dialog->motion.driveVelocity));
}

TEST_F(BasicOperation, ResetInMpgModeLeavesItWithFreshLimitsAndNoEndReason) {
    open(2, 1);
    // MPG mode is refused below the least speed, so V is set to it first. Otherwise the click
    // would change nothing and the reset would be tested in PTP mode.
    set_text("IDC_EDIT_V", std::to_string(dialog->motion.mpgSpeed));
    driver.click("IDC_MPG");
    ASSERT_EQ(dialog->motion.driveMode, 2);
    dialog->motion.moving = 1;  // as a stored record of an ended move leaves it
    dialog->motion.Vmax = 1;    // a stale limit
    call_log().clear();
    driver.click("IDC_RESET");
    EXPECT_EQ(calls_named("tavro_reset").size(), 1u);
    // The reset reads the ranges again, which is how the Vmax of 1 planted above gives way to the
    // real one.
    EXPECT_EQ(calls_named("tavro_get_range_settings").size(), 1u);
    EXPECT_EQ(dialog->motion.driveMode, 0);
    EXPECT_EQ(dialog->motion.moving, 0);
    EXPECT_EQ(dialog->motion.Vmax, stored(2, 1).Vmax);
    EXPECT_EQ(driver.checked("IDC_PTP"), BST_CHECKED);
    EXPECT_TRUE(driver.enabled("IDC_FORWARD"));
    // Three ticks go by because an end reason would come from a tick: tavro_motion_done is polled
    // while `moving` is 1, and a flag left standing would make the dialog report an end.
    driver.advance(hw::milliseconds(300));
    EXPECT_EQ(driver.status_panes(), (std::vector<std::string>{" ", " ", " "})) << "no end reason for the reset";
}

TEST_F(BasicOperation, OnTheFlySpeedIsRefusedWhileAcceleratingAndAcceptedAtSpeed) {
    MotionParams m = known_params(stored(2, 1));
    // The lowest acceleration makes the ramp as long as it can be, so the axis is still
    // accelerating after the first 100 ms. At 20000 pulses a second, 2000000 pulses take 100
    // seconds, which leaves time for the second attempt at full speed.
    m.acceleration = static_cast<std::int32_t>(m.Amin);
    m.outputPulse = 2000000;
    store->SetMotionParams(2, 1, m);
    open(2, 1);
    driver.click("IDC_FORWARD");
    driver.advance(hw::milliseconds(100));
    ASSERT_TRUE(driver.enabled("IDC_CHANGE_V"));
    driver.click("IDC_CHANGE_V");
    // The button is enabled during the ramp, so the refusal comes from the call and not from the
    // dialog's controls.
    EXPECT_NE(dialog->lastError, 0) << "refused during acceleration";
    EXPECT_EQ(pane(1), "tavro_t_change_v()");
    // Waits on the speed readout for at most 600 ticks. The loop may also end by its limit, which
    // the ASSERT after it catches.
    for (int i = 0; i < 600 && driver.text("IDC_CUR_SPEED") != std::to_string(m.driveVelocity); ++i)
        driver.advance(hw::milliseconds(100));
    ASSERT_EQ(driver.text("IDC_CUR_SPEED"), std::to_string(m.driveVelocity));
    // 5000 above the drive speed, or Vmax if that is less, since a higher number would be changed
    // by the edit's check.
    const int faster = std::min<int>(m.driveVelocity + 5000, static_cast<int>(m.Vmax));
    set_text("IDC_EDIT_V", std::to_string(faster));
    driver.click("IDC_CHANGE_V");
    EXPECT_EQ(dialog->lastError, 0);
    EXPECT_EQ(calls_named("tavro_t_change_v").back().args, (std::vector<long long>{2, 1, faster, 0, 0}));
    // Most of the long move is still ahead, so it is stopped instead of waited for.
    driver.click("IDC_STOP");
    until_move_ends();
}

TEST_F(BasicOperation, OnTheFlyPulseCountChangesWhereTheMoveEnds) {
    MotionParams m = known_params(stored(2, 1));
    m.outputPulse = 200000;
    store->SetMotionParams(2, 1, m);
    open(2, 1);
    driver.click("IDC_FORWARD");
    // At no more than 20000 pulses a second the axis covers at most 2000 in this time, so the new
    // end at 9000 still lies ahead of it.
    driver.advance(hw::milliseconds(100));
    set_text("IDC_EDIT_P", "9000");
    driver.click("IDC_CHANGE_P");
    EXPECT_EQ(dialog->lastError, 0);
    until_move_ends();
    EXPECT_EQ(pane(2), "DRIVE_FINISH_OUTPUT_FIXED_PULSE");
    driver.advance(hw::milliseconds(100));
    // The new count replaces the old one and is measured from the start of the move: the axis ends
    // at 9000, not 9000 past the point where the button was clicked.
    EXPECT_EQ(driver.text("IDC_LOGIC_POS"), "9000");
}

// Each keystroke runs the check, so a sequence shows what a person sees; a
// paste brings a whole number in one change.
TEST_F(BasicOperation, EditChecksAsKeystrokeSequences) {
    open(2, 1);
    driver.click("IDC_S_CURVE");
    // A copy taken before the first edit. The rows share one dialog and each starts from what the
    // row before left, while the expected values refer to this copy.
    const MotionParams lim = dialog->motion;
    const auto n = [](auto v) { return std::to_string(v); };
    // K is unsigned and may lie above the signed range: its field keeps the 32 bits.
    const std::int32_t kmax = static_cast<std::int32_t>(lim.Kmax);
    enum Step { Type, Keys, Paste, Clear, Home };  // Type replaces the text, Keys types at the caret
    struct Case {
        const char* edit;
        std::vector<std::pair<Step, std::string>> steps;
        std::string shown;
        int beeps;
        // Names the field of the record that the edit feeds, so a row checks the number kept as
        // well as the text shown.
        std::int32_t MotionParams::*field;
        std::int64_t value;
    };
    // Row order counts: a lone "-" and a frequency of 9 expect the value from the opening, so they
    // stand before the rows that change it. 1ull widens the sum to 64 bits; without it a Kmax of
    // 4294967295 plus 1 would wrap to 0. A "-" put before a number is taken back in P, which has
    // no sign, but accepted in AO, where 5 becomes -5.
    const Case cases[] = {
        {"IDC_EDIT_SV", {{Clear, ""}}, n(lim.Vmin), 1, &MotionParams::startVelocity, lim.Vmin},
        {"IDC_EDIT_SV", {{Paste, n(lim.Vmax + 1)}}, n(lim.Vmax), 1, &MotionParams::startVelocity, lim.Vmax},
        {"IDC_EDIT_SV", {{Paste, "99999999999999"}}, n(lim.Vmax), 1, &MotionParams::startVelocity, lim.Vmax},
        {"IDC_EDIT_SV", {{Paste, n(lim.Vmax)}}, n(lim.Vmax), 0, &MotionParams::startVelocity, lim.Vmax},
        {"IDC_EDIT_K", {{Paste, n(lim.Kmax + 1ull)}}, n(lim.Kmax), 1, &MotionParams::jerk, kmax},
        {"IDC_EDIT_K", {{Paste, "x"}}, n(lim.Kmax), 1, &MotionParams::jerk, kmax},
        {"IDC_EDIT_P", {{Type, "0"}}, "1", 1, &MotionParams::outputPulse, 1},
        {"IDC_EDIT_P", {{Paste, "2147483647"}}, "2147483647", 0, &MotionParams::outputPulse, 2147483647},
        {"IDC_EDIT_P", {{Paste, "2147483648"}}, "2147483647", 1, &MotionParams::outputPulse, 2147483647},
        {"IDC_EDIT_P", {{Paste, "99999999999"}}, "2147483647", 1, &MotionParams::outputPulse, 2147483647},
        {"IDC_EDIT_P", {{Paste, "12"}, {Home, ""}, {Keys, "-"}}, "12", 1, &MotionParams::outputPulse, 12},
        {"IDC_EDIT_AO", {{Type, "-"}}, n(lim.offsetPulse), 1, &MotionParams::offsetPulse, lim.offsetPulse},
        {"IDC_EDIT_AO", {{Type, "5"}, {Home, ""}, {Keys, "-"}}, "-5", 0, &MotionParams::offsetPulse, -5},
        {"IDC_EDIT_AO", {{Paste, "40000"}}, "32767", 1, &MotionParams::offsetPulse, 32767},
        {"IDC_EDIT_AO", {{Paste, "-40000"}}, "-32768", 1, &MotionParams::offsetPulse, -32768},
        {"IDC_MPG_MAX_FREQ", {{Type, "9"}}, n(lim.mpgMaxFrequency), 1, &MotionParams::mpgMaxFrequency,
         lim.mpgMaxFrequency},
        {"IDC_MPG_MAX_FREQ", {{Paste, "5000"}}, "5000", 0, &MotionParams::mpgMaxFrequency, 5000},
        {"IDC_MPG_RATIO", {{Paste, "10001"}}, n(lim.mpgPulseRatio), 1, &MotionParams::mpgPulseRatio,
         lim.mpgPulseRatio},
    };
    for (const Case& k : cases) {
        // The parentheses make the first sum a std::string; two plain character pointers cannot be
        // added.
        SCOPED_TRACE(k.edit + (" <- " + k.steps.back().second));
        const int before = driver.beeps();
        for (const auto& [step, text] : k.steps) {
            if (step == Type) driver.type_into(k.edit, text);
            if (step == Paste) set_text(k.edit, text);
            if (step == Keys) driver.type(text);
            if (step == Home) driver.key(VK_HOME);
            if (step == Clear) set_text(k.edit, "");
        }
        EXPECT_EQ(driver.text(k.edit), k.shown);
        EXPECT_EQ(driver.beeps() - before, k.beeps);
        EXPECT_EQ(dialog->motion.*k.field, k.value);
    }
    // The rows left the frequency at 5000 and the ratio as it was, and the derived speed has to
    // follow: a ratio of 1 gives 10000.
    EXPECT_EQ(dialog->motion.mpgSpeed, 2 * 5000 * dialog->motion.mpgPulseRatio);
}

TEST_F(BasicOperation, ChecksEndWhateverTheLimits) {
    MotionParams m = stored(2, 1);
    std::swap(m.Vmin, m.Vmax);  // contradictory: no value passes
    std::swap(m.Kmin, m.Kmax);
    store->SetMotionParams(2, 1, m);
    open(2, 1);
    // With 1 and 100 swapped, 5 is below the minimum of 100 and above the maximum of 1. A check
    // that ran again on its own correction could swing between the bounds without end. Either
    // bound is accepted; what counts is that the call returns.
    driver.type_into("IDC_EDIT_SV", "5");
    EXPECT_TRUE(driver.text("IDC_EDIT_SV") == std::to_string(m.Vmin) ||
                driver.text("IDC_EDIT_SV") == std::to_string(m.Vmax));
}

TEST_F(BasicOperation, ReopeningWhileTheAxisMovesWatchesTheMoveToItsEnd) {
    open(2, 1, true);
    driver.click("IDC_CONTI");
    driver.click("IDC_FORWARD");
    // Closing the dialog does not stop the axis. The message box between the two runs is now up,
    // and answering it opens the second dialog.
    driver.escape();
    driver.answer_message_box(IDOK);
    ASSERT_EQ(driver.dialogs().back().name, "IDD_BASIC_OPERATION");
    // This is the record of the new dialog, so the running move was found at opening and not
    // remembered by the object that started it.
    EXPECT_EQ(dialog->motion.moving, 1);
    EXPECT_EQ(driver.checked("IDC_CONTI"), BST_CHECKED);
    EXPECT_TRUE(driver.enabled("IDC_CHANGE_V"));
    EXPECT_FALSE(driver.enabled("IDC_FORWARD"));
    driver.advance(hw::milliseconds(100));
    EXPECT_NE(driver.text("IDC_CUR_SPEED"), "");
    driver.click("IDC_STOP");
    until_move_ends();
    EXPECT_EQ(pane(2), "DRIVE_FINISH_WITH_STOP_COMMAND");
}

// A stored `moving` of 1 whose move ended while the dialog was closed is
// cleared at the next opening: the axis is free to start at once.
TEST_F(BasicOperation, AMoveThatEndedWhileClosedLeavesNoStaleMovingFlag) {
    open(2, 1, true);
    driver.type_into("IDC_EDIT_AO", "3");  // a changed record, so that the store takes `moving` too
    driver.click("IDC_FORWARD");
    driver.escape();
    // The test depends on this: without a 1 in the store there would be no stale flag for the next
    // opening to clear.
    ASSERT_EQ(stored(2, 1).moving, 1);
    // Sixty seconds with only the message box up. The move ends, but no dialog is there whose tick
    // could notice it.
    driver.advance(hw::seconds(60));
    driver.answer_message_box(IDOK);
    EXPECT_EQ(dialog->motion.moving, 0);
    EXPECT_TRUE(driver.enabled("IDC_FORWARD"));
    driver.advance(hw::milliseconds(100));
    // A move that nobody watched to its end gets no end reason, not even at the first tick after
    // the opening.
    EXPECT_EQ(driver.status_panes(), (std::vector<std::string>{" ", " ", " "}));
}

TEST_F(BasicOperation, AxisChangeStoresTheAxisLeftAndShowsTheOther) {
    open(2, 1);
    set_text("IDC_EDIT_P", "4321");
    driver.click_item("IDC_BASIC_TREE", {"TAVRO SlotNo:2", "AXIS-Y"});
    // Read from the store while the dialog is still open: the axis change itself has written the
    // record, before the other axis took its place.
    EXPECT_EQ(stored(2, 1).outputPulse, 4321);
    EXPECT_EQ(driver.text("IDC_EDIT_P"), std::to_string(stored(2, 2).outputPulse));
    driver.click_item("IDC_BASIC_TREE", {"TAVRO SlotNo:2", "AXIS-X"});
    EXPECT_EQ(driver.text("IDC_EDIT_P"), "4321");
    EXPECT_EQ(dialog->m_ActiveAxis, 1);
}

// A tick's read that fails at the driver, and the readout it feeds.
struct FailedReadout {
    // `request` is the driver request that is made to fail, `call` the text then expected in the
    // middle pane, and `readout` the edit that must keep its text.
    int request;
    const char* call;
    const char* readout;
};
constexpr FailedReadout kFailedReadouts[] = {
    {KORVX_REQ_SPEED_GET, "tavro_get_speed()", "IDC_CUR_SPEED"},
    {KORVX_REQ_ACCELERATION_GET, "tavro_get_acc()", "IDC_CUR_ACC"},
    {KORVX_REQ_POS_COUNTER_GET, "tavro_get_enccounter()", "IDC_ENC_POS"},
    {KORVX_REQ_CMD_COUNTER_GET, "tavro_get_cmdcounter()", "IDC_LOGIC_POS"},
};

TEST_F(BasicOperation, AReadoutKeepsItsTextWhenItsReadFails) {
    open(2, 1);
    // Speed and acceleration are read only while the axis moves. A continuous move on slot 2,
    // which has no switch in the rig, keeps all four reads in each tick.
    driver.click("IDC_CONTI");
    driver.click("IDC_FORWARD");
    driver.advance(hw::milliseconds(100));
    const auto put_text = [&](const char* control, const char* text) {
        const HWND edit = driver.hwnd(control);
        // Run through driver.call because CWnd::FromHandle looks in the handle map of the calling
        // thread.
        driver.call([&] { CWnd::FromHandle(edit)->SetWindowText(CString::FromUtf8(text)); });
    };
    for (const FailedReadout& row : kFailedReadouts) {
        SCOPED_TRACE(row.call);
        // Every readout is given a text that no read shows; the tick's
        // successful reads replace theirs.
        for (const FailedReadout& r : kFailedReadouts) put_text(r.readout, "before");
        // The failure lasts for one request: the tick after this one reads the same value
        // successfully again.
        recorder->fail_call(row.request);
        driver.advance(hw::milliseconds(100));
        // The move must still be on, or the speed and acceleration would not be read at all. It
        // also shows that a failed read is not taken for the end of the move.
        ASSERT_EQ(dialog->motion.moving, 1);
        EXPECT_EQ(pane(1), row.call);
        for (const FailedReadout& r : kFailedReadouts) {
            // Both loops walk the same array by reference, so equal addresses mean the same row.
            if (&r == &row) {
                EXPECT_EQ(driver.text(r.readout), "before") << r.readout << " was written";
            } else {
                EXPECT_NE(driver.text(r.readout), "before") << r.readout << " was not read";
            }
        }
        driver.advance(hw::milliseconds(100));
        EXPECT_NE(driver.text(row.readout), "before") << "the next tick reads it again";
    }
}

// A status word whose read fails at the driver, and a lamp the machine
// would light from it.
struct FailedLampRead {
    int request;
    const char* call;
    const char* lit;
    const char* unlit;
    // A plain function pointer, so the lambdas in the table capture nothing and are handed the
    // library and the chip.
    void (*set)(MotionApi&, hw::Mcx31x&, bool);
};
// The `call` texts are the dialog's own names for its reads. The pane says tavro_get_di_status()
// where the log shows the export as tavro_get_mdi_status.
const FailedLampRead kFailedLampReads[] = {
    {KORVX_REQ_MDI_STATUS_GET, "tavro_get_di_status()", "IDC_LMTP_ON", "IDC_LMTP_OFF",
     [](MotionApi&, hw::Mcx31x& chip, bool on) {
         chip.force_input(hw::kAxisX, hw::MachineInput::LimitPositive, on ? std::optional<bool>(true) : std::nullopt);
     }},
    // X stands at 0, at or above a software limit + of -100 when it is on.
    {KORVX_REQ_ERROR_STATUS_GET, "tavro_get_error_status()", "IDC_SLMTP_ON", "IDC_SLMTP_OFF",
     [](MotionApi& api, hw::Mcx31x&, bool on) {
         // An ASSERT inside a lambda leaves only the lambda, so after a failure the test goes on
         // to its own checks.
         ASSERT_EQ(api.tavro_set_softlimit(2, 1, on ? 3 : 0, 0, -100, -200), 0);
     }},
};

TEST_F(BasicOperation, AStatusWordThatCannotBeReadLeavesItsLampsAsTheyWere) {
    open(2, 1);
    // One good tick first, so the lamps show the machine before a read is made to fail.
    driver.advance(hw::milliseconds(100));
    for (const FailedLampRead& row : kFailedLampReads) {
        SCOPED_TRACE(row.call);
        // Both directions are needed. Switching on shows that a failed read does not light the
        // lamp, switching off that it does not put it out; a lamp that fell back to a fixed state
        // would pass only one of them.
        for (const bool on : {true, false}) {
            driver.call([&] { row.set(api, chip(2), on); });
            recorder->fail_call(row.request);
            driver.advance(hw::milliseconds(100));
            EXPECT_EQ(pane(1), row.call);
            // !on is the state from before the change, which the failed tick has to leave
            // standing. The tick after it reads the word and shows the new one.
            EXPECT_EQ(driver.visible(row.lit), !on) << "the lamp changed on a failed read";
            EXPECT_EQ(driver.visible(row.unlit), on);
            driver.advance(hw::milliseconds(100));
            EXPECT_EQ(driver.visible(row.lit), on) << "the next tick shows the machine";
            EXPECT_EQ(driver.visible(row.unlit), !on);
        }
    }
}

TEST_F(BasicOperation, AnItemNamingNoListedCardIsNotTakenAsASelection) {
    open(1, 1);
    // Not yet in the store, so it marks the record on the screen: loading any other record would
    // replace it in the edit.
    set_text("IDC_EDIT_P", "4321");
    for (const char* text : kUnlistedCardItems) {
        SCOPED_TRACE(text);
        // The shown axis selected again, so that the click below moves the selection.
        driver.click_item("IDC_BASIC_TREE", {"TAVRO SlotNo:1", "AXIS-X"});
        rename_second_card(driver, "IDC_BASIC_TREE", text);
        call_log().clear();
        // The child of the renamed card is clicked. Its axis is a valid one, so only the card's
        // text can make the dialog turn the selection down.
        driver.click_item("IDC_BASIC_TREE", {text, "AXIS-Y"});
        EXPECT_EQ(dialog->m_ActiveSlotNo, 1);
        EXPECT_EQ(dialog->m_ActiveAxis, 1);
        EXPECT_EQ(driver.text("IDC_EDIT_P"), "4321") << "the shown record stays";
        driver.advance(hw::milliseconds(100));
        // An empty log would let the loop below pass without checking anything.
        ASSERT_FALSE(call_log().empty()) << "the tick polls the chosen axis";
        for (const Call& c : call_log()) {
            EXPECT_EQ(c.args.at(0), 1) << c.name << " on another card";
            EXPECT_EQ(c.args.at(1), 1) << c.name << " on another axis";
        }
    }
    driver.escape();
    // Closing writes the edit to axis 1 of slot 1, so the refused clicks did not change where the
    // record goes either.
    EXPECT_EQ(stored(1, 1).outputPulse, 4321);
}

TEST_F(BasicOperation, WithoutACardNothingIsCalled) {
    // The store is told of no cards while the library still has them open. A call would therefore
    // get through and be logged, so the empty log shows that the dialog itself held back.
    store.emplace(api, 0);
    open(255, 0);
    EXPECT_TRUE(driver.tree_items("IDC_BASIC_TREE").empty());
    call_log().clear();
    driver.advance(hw::milliseconds(300));
    driver.click("IDC_RESET");
    driver.click("IDC_CLEAR");
    driver.click("IDC_STOP");
    EXPECT_TRUE(call_log().empty());
}

TEST_F(BasicOperation, TheMainWindowOpensItAndTakesTheSelectionBack) {
    // The main window reaches the dialog through this table, so the entry is set before the
    // program starts.
    working_dialogs().basicOperation = &RunBasicOperationDialog;
    api.tavro_close_all();  // the program opens the cards itself
    // Local to the test and destroyed before the fixture's driver, so the program has to be ended
    // within this body.
    CMovraApp movra;
    driver.start(movra);
    // A message box at the start means that the program met a problem; its text becomes the
    // failure message.
    for (const auto& box : driver.message_boxes()) ADD_FAILURE() << box.text;
    driver.click("IDC_BASIC_OPERATION");
    ASSERT_EQ(driver.dialogs().back().name, "IDD_BASIC_OPERATION");
    EXPECT_EQ(driver.tree_selection("IDC_BASIC_TREE"), (std::vector<std::string>{"TAVRO SlotNo:1", "AXIS-X"}));
    driver.click_item("IDC_BASIC_TREE", {"TAVRO SlotNo:2", "AXIS-Y"});
    driver.click("IDCANCEL");
    EXPECT_EQ(driver.dialogs().back().name, "IDD_TAVRO_MOVRA_DIALOG");
    driver.click("IDC_BASIC_OPERATION");
    // The selection survived the closing: the second opening starts at the axis chosen in the
    // first and not at slot 1 again.
    EXPECT_EQ(driver.tree_selection("IDC_BASIC_TREE"), (std::vector<std::string>{"TAVRO SlotNo:2", "AXIS-Y"}));
    // One Escape for the dialog and one for the main window, which ends the program while `movra`
    // still exists.
    driver.escape();
    driver.escape();
}

struct EditCheckCase {
    const char* edit;
    EditRule rule;
};
// What an edit shows passes its own check.
constexpr EditCheckCase kChecked[] = {
    {"IDC_EDIT_SV", EditRule::StartSpeed}, {"IDC_EDIT_A", EditRule::Acceleration}, {"IDC_EDIT_D", EditRule::Deceleration},
    {"IDC_EDIT_K", EditRule::Jerk},        {"IDC_EDIT_P", EditRule::Pulse},        {"IDC_EDIT_AO", EditRule::Offset},
    {"IDC_MPG_MAX_FREQ", EditRule::MpgFrequency}, {"IDC_MPG_RATIO", EditRule::MpgRatio}};

// A seeded run of clicks, keystrokes and ticks: no crash, every stored value
// within its range, exactly one lamp of each pair shown after each tick.
TEST_F(BasicOperation, SeededRandomInput) {
    open(2, 1);
    const char* buttons[] = {"IDC_FORWARD", "IDC_REVERSE", "IDC_STOP", "IDC_CLEAR", "IDC_CHANGE_V", "IDC_CHANGE_P",
                             "IDC_PTP", "IDC_CONTI", "IDC_MPG", "IDC_CONST_VEL", "IDC_T_PROFILE", "IDC_S_CURVE",
                             "IDC_SYM", "IDC_ASYM", "IDC_RESET"};
    const char* edits[] = {"IDC_EDIT_SV", "IDC_EDIT_V", "IDC_EDIT_A", "IDC_EDIT_D", "IDC_EDIT_K",
                           "IDC_EDIT_P", "IDC_EDIT_AO", "IDC_MPG_MAX_FREQ", "IDC_MPG_RATIO"};
    const std::pair<const char*, const char*> lamps[] = {
        {"IDC_LMTM_OFF", "IDC_LMTM_ON"}, {"IDC_SLMTM_OFF", "IDC_SLMTM_ON"}, {"IDC_ORG_OFF", "IDC_ORG_ON"},
        {"IDC_NORG_OFF", "IDC_NORG_ON"}, {"IDC_SLMTP_OFF", "IDC_SLMTP_ON"}, {"IDC_LMTP_OFF", "IDC_LMTP_ON"},
        {"IDC_DRV_OFF", "IDC_DRV_ON"},   {"IDC_INP_OFF", "IDC_INP_ON"},     {"IDC_ALM_OFF", "IDC_ALM_ON"},
        {"IDC_EMG_OFF", "IDC_EMG_ON"},   {"IDC_SERVO_OFF", "IDC_SERVO_ON"}};
    // A fixed seed repeats the same run after a failure. The numbers are used with % and without a
    // library distribution, because the standard fixes the output of mt19937 but not that of the
    // distributions.
    std::mt19937 random(20261219);
    // Mostly digits, so that many texts are numbers, with a minus, a space and a letter to upset
    // them.
    const std::string keys = "0123456789-9 x";
    for (int step = 0; step < 400; ++step) {
        const int what = static_cast<int>(random() % 3);
        if (what == 0) {
            const char* b = buttons[random() % std::size(buttons)];
            if (driver.enabled(b)) driver.click(b);
        } else if (what == 1) {
            const char* e = edits[random() % std::size(edits)];
            // Nothing was changed in this step, so the checks below are skipped too.
            if (!driver.enabled(e)) continue;
            std::string text;
            // 0 to 11 characters: the empty text is included, and so are numbers beyond 32 bits
            // such as 99999999999.
            for (unsigned n = random() % 12; n > 0; --n) text += keys[random() % keys.size()];
            driver.type_into(e, text);
        } else {
            driver.advance(hw::milliseconds(100));
            // Looked at only after a tick, as the tick is what sets the lamps. Unequal visibility
            // means that one of the two is shown, neither both nor none.
            for (const auto& [off, on] : lamps) EXPECT_NE(driver.visible(off), driver.visible(on)) << off;
        }
        const MotionParams& m = dialog->motion;
        for (const EditCheckCase& e : kChecked) {
            // A disabled edit takes no input in the present mode and is not held to its check.
            if (!driver.enabled(e.edit)) continue;
            EXPECT_FALSE(check_edit(e.rule, driver.text(e.edit), m).rewrite) << e.edit;
        }
        // ASSERT instead of EXPECT: the later steps build on this record, so the run stops at the
        // first value out of range.
        ASSERT_GE(m.outputPulse, 1);
        ASSERT_GE(m.offsetPulse, -32768);
        ASSERT_LE(m.offsetPulse, 32767);
        ASSERT_GE(m.mpgMaxFrequency, 10);
        ASSERT_LE(m.mpgMaxFrequency, 5000);
        ASSERT_GE(m.mpgPulseRatio, 1);
        ASSERT_LE(m.mpgPulseRatio, 10000);
        ASSERT_GE(static_cast<std::uint32_t>(m.startVelocity), m.Vmin);
        ASSERT_LE(static_cast<std::uint32_t>(m.startVelocity), m.Vmax);
        ASSERT_GE(static_cast<std::uint32_t>(m.acceleration), m.Amin);
        ASSERT_LE(static_cast<std::uint32_t>(m.acceleration), m.Amax);
        // Compared as unsigned, like its limits: a K above 2147483647 is negative in the signed
        // field and would otherwise seem to lie below Kmin.
        ASSERT_GE(static_cast<std::uint32_t>(m.jerk), m.Kmin);
        ASSERT_LE(static_cast<std::uint32_t>(m.jerk), m.Kmax);
    }
}

}  // namespace
}  // namespace movratest
