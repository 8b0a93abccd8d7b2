// The program as a person runs it, built in one text form per test binary
// (8-bit: Brano XP embedded, UTF-16: Selvo): start-up with and without cards,
// the main window and how it closes, the start-up load, the hand-over between
// the working dialogs, the buttons' faces and hover, and the status panes.
#include <gtest/gtest.h>

#include "platform/ui/test_driver.h"
#include "tavro_result_names.h"
#include "utilities/common/status_display.h"
#include "utilities/motion/config_bin.h"
#include "utilities/motion/config_ini.h"
#include "utilities/motion/movra_app.h"
#include "utilities/motion/movra_dlg.h"
#include "utilities/motion/movra_resource.h"
#include "utilities/motion/movra_texts.h"
#include "utilities/motion/tests/movra_rig.h"
#include "utilities/motion/working_dialogs.h"

namespace movratest {
namespace {

namespace ui = tavro::ui;

#ifdef UNICODE
// The kind, the motion library and the request numbering used by every test here come from kBuild.
// The branches that pick the binary or the ini configuration file test the same macro, so they
// have to change together with it.
constexpr MovraBuild kBuild = kSelvo;
constexpr const char* kCaption = "TavroF Movra Utility";
#else
constexpr MovraBuild kBuild = kXp;
constexpr const char* kCaption = "tavro_Movra";
#endif

constexpr const char* kMainWindow = "IDD_TAVRO_MOVRA_DIALOG";
constexpr const char* kButtons[] = {"IDC_CONFIGURATION", "IDC_BASIC_OPERATION", "IDC_INTERPOLATION"};

// Opens a card's device as another program would hold it.
HANDLE hold_card(int slot) { return utiltest::hold_card(kBuild.kind, slot); }

// The working dialogs as scripted stand-ins: each records how it was
// opened and ends with the code the test gives it.
struct ScriptedDialogs {
    // The slot and axis are the values the dialog was handed, logged before the call changes them.
    struct Call {
        const char* dialog;
        int slot, axis;
        hw::Nanos at;
    };
    // The scripted dialogs are plain functions with no object behind them, so their log and script
    // are static and outlive a test. script_dialogs() resets them before each use.
    static inline std::vector<Call> calls;
    static inline std::vector<INT_PTR> ends;
    static inline hw::ManualClock* clock = nullptr;
    // Logs the incoming slot first and then sets it to 2, so the first call shows what the main
    // window starts with and later calls show what was carried over. Once the script is used up a
    // dialog ends with IDCANCEL, which stops the hand-over.
    static INT_PTR end(const char* dialog, int& slot, int axis) {
        calls.push_back({dialog, slot, axis, clock->now()});
        slot = 2;
        if (ends.empty()) return IDCANCEL;
        const INT_PTR code = ends.front();
        ends.erase(ends.begin());
        return code;
    }
    static INT_PTR config(int& slot, int& axis) {
        const INT_PTR code = end("config", slot, axis);
        // Set after end() has logged the axis, so the log keeps the incoming value. basic() leaves
        // its axis alone, so a 2 seen there was put in by this dialog.
        axis = 2;
        return code;
    }
    static INT_PTR basic(int& slot, int& axis) { return end("basic", slot, axis); }
    static INT_PTR interp(int& slot) { return end("interp", slot, 0); }
};

class MovraProgram : public testing::Test {
protected:
    // The recorder is in place before a test starts the program, so the requests of the start-up
    // load are logged too.
    explicit MovraProgram(hw::Rig rig = hw::default_rig(kBuild.kind))
        : controller(std::move(rig)), recorder(record_card_requests(kBuild.requests)), driver(controller) {
        working_dialogs() = WorkingDialogs{};  // the main window on its own unless a test scripts the dialogs
    }
    // The dialog table outlives the fixture. Emptying it here keeps a later test from calling
    // dialogs whose clock pointer refers to a destroyed driver.
    ~MovraProgram() override { working_dialogs() = WorkingDialogs{}; }

    // The tests call this before driver.start(), because the buttons of dialogs missing from the
    // table come up disabled. The clock pointer is valid for as long as the fixture's driver
    // exists.
    void script_dialogs(std::vector<INT_PTR> ends) {
        ScriptedDialogs::calls.clear();
        ScriptedDialogs::ends = std::move(ends);
        ScriptedDialogs::clock = &driver.clock();
        working_dialogs() = {&ScriptedDialogs::config, &ScriptedDialogs::basic, &ScriptedDialogs::interp};
    }

    // FromHandlePermanent finds the objects the program attached itself and makes no temporary
    // wrapper, so this is the program's own button with its images and hover state. It needs a
    // started program, and the cast throws if the control has another class.
    CShadedButton& button(const char* name) {
        return dynamic_cast<CShadedButton&>(*CWnd::FromHandlePermanent(driver.hwnd(name)));
    }

    // The order of these members matters: the driver is built from the controller, and as the last
    // member it is destroyed first, while the controller and the app still exist.
    platform::TestController controller;
    std::shared_ptr<libtest::Recorder> recorder;
    CMovraApp app;
    ui::TestDriver driver;
};

class MovraWithoutCards : public MovraProgram {
protected:
    MovraWithoutCards() : MovraProgram(rig_with_cards(kBuild.kind, {})) {}
};

TEST_F(MovraWithoutCards, SaysSoOnceAndEndsWithoutOpening) {
    driver.start(app);
    ASSERT_EQ(driver.message_boxes().size(), 1u);
    EXPECT_EQ(driver.message_boxes()[0].text, std::string(kNoCardText));
    EXPECT_EQ(driver.message_boxes()[0].type, MB_OK);
    // driver.start() has returned with the box still showing, so the checks above see it
    // unanswered. The count is taken again after the answer to catch a second box.
    driver.answer_message_box(IDOK);
    EXPECT_TRUE(driver.finished());
    EXPECT_EQ(driver.message_boxes().size(), 1u);
    for (const auto& end : driver.end_codes()) EXPECT_NE(end.name, kMainWindow) << "no main window was run";
}

TEST_F(MovraProgram, ACardHeldByAnotherProgramEndsTheStartWithoutAMainWindow) {
    // One held card of the two is enough: opening the cards fails as a whole, and the program does
    // not go on with the card that is free.
    const HANDLE held = hold_card(2);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    driver.start(app);
    ASSERT_EQ(driver.message_boxes().size(), 1u);
    EXPECT_EQ(driver.message_boxes()[0].text, std::string(kOpenAllFailedText));
    driver.answer_message_box(IDOK);
    EXPECT_TRUE(driver.finished());
    for (const auto& end : driver.end_codes()) EXPECT_NE(end.name, kMainWindow);
    CloseHandle(held);
}

TEST_F(MovraProgram, TheMainWindowOpensOnEveryCardAndClosingItClosesThemAll) {
    struct Ending {
        const char* how;
        void (ui::TestDriver::*step)();
        INT_PTR code;
    };
    const Ending endings[] = {{"escape", &ui::TestDriver::escape, IDCANCEL},
                              {"close box", &ui::TestDriver::close, IDCANCEL},
                              {"enter", &ui::TestDriver::enter, IDOK}};
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.how);
        // Each round has its own app and driver but shares the controller, so the second and third
        // starts also depend on the round before having released both cards.
        CMovraApp run;
        ui::TestDriver d(controller);
        d.start(run);
        ASSERT_FALSE(d.dialogs().empty());
        EXPECT_EQ(d.dialogs().back().name, kMainWindow);
        EXPECT_EQ(d.dialogs().back().caption, kCaption);
        EXPECT_EQ(run.cardCount, 2);
        // A refused open is the proof here: the device cannot be opened a second time while the
        // program has it.
        for (int slot : {1, 2}) EXPECT_EQ(hold_card(slot), INVALID_HANDLE_VALUE) << "card " << slot << " is open";
        (d.*ending.step)();
        EXPECT_TRUE(d.finished());
        ASSERT_FALSE(d.end_codes().empty());
        EXPECT_EQ(d.end_codes().back().code, ending.code);
        for (int slot : {1, 2}) {
            const HANDLE h = hold_card(slot);
            EXPECT_NE(h, INVALID_HANDLE_VALUE) << "card " << slot << " is closed again";
            // The probe's own handle must go, or the next round's start would find the card held
            // by another program.
            CloseHandle(h);
        }
    }
}

// A configuration file written by the store of an earlier run.
void save_configuration(const AxisConfig& slot2x) {
    // Loads its own copy of the function table, opens the cards, and closes them again before
    // returning, so that the program started afterwards can open them.
    MotionApi api;
    const HMODULE library = load_motion_api(kBuild.library, api);
    ASSERT_NE(library, nullptr);
    WORD count = 0;
    api.tavro_scan(&count, nullptr);
    api.tavro_open_all();
    {
        // The inner block ends the store before the cards are closed and the library is freed,
        // since the store was built on functions of that library.
        ParamStore store(api, count);
        store.SetAxisConfig(2, 1, slot2x);
        const FileNotice ignore = [](std::string_view) {};
#ifdef UNICODE
        SaveConfigBin(store, kDefaultConfigBinPath, ignore);
#else
        SaveConfigIni(store, default_ini_path()->c_str(), ignore);
#endif
    }
    api.tavro_close_all();
    FreeLibrary(library);
}

TEST_F(MovraProgram, ASavedConfigurationLoadsAndProgramsEveryAxisAtStart) {
    AxisConfig config;
    config.pulseMode = 2, config.lmtLevel = 1, config.filterMode = 3, config.delayTime = 4;
    save_configuration(config);
    // Saving went through SetAxisConfig, which programs the axis it changes. Those requests are
    // dropped here so that the counts below belong to the start alone.
    recorder->clear();

    driver.start(app);
    EXPECT_TRUE(driver.message_boxes().empty());
    const auto sent = recorder->numbers();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), KORVX_REQ_PULSE_MODE_SET), 4) << "every axis of both cards";
    // The pulse mode is the first and the interrupt factor the last of the nine settings of an
    // apply, so 4 of both (2 cards with 2 axes) shows that every axis got its sequence from start
    // to end.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), KORVX_REQ_INT_FACTOR_SET), 4);
    AxisConfig loaded;
    ASSERT_NE(movra_main_window(), nullptr);
    movra_main_window()->GetAxisConfig(2, 1, loaded);
    EXPECT_EQ(loaded.pulseMode, 2);
    // filterMode 3 is binary 00011, so the load has unpacked it into separate inputs, with number
    // 1 among those switched on.
    EXPECT_EQ(loaded.filterInputs[1], 1);
    EXPECT_EQ(loaded.applied, 1);
    driver.escape();
}

TEST_F(MovraProgram, AFileWithoutACardIsRefusedAtStartAndTheWindowStillOpens) {
    save_configuration(AxisConfig{});
    // The file as a controller without the card in slot 2 saved it.
#ifdef UNICODE
    const HANDLE file = CreateFileW(kDefaultConfigBinPath, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The records lie in slot order, 60 bytes each, so slot 2 begins at byte 120. Its first byte
    // marks the card as present, and 0 there means no card.
    SetFilePointer(file, 2 * 60, nullptr, FILE_BEGIN);
    const BYTE absent = 0;
    DWORD written = 0;
    WriteFile(file, &absent, 1, &written, nullptr);
    CloseHandle(file);
#else
    // A null key name makes this call delete the whole section, not a single entry.
    ASSERT_TRUE(WritePrivateProfileStringA("CardNo:2", nullptr, nullptr, default_ini_path()->c_str()));
#endif
    recorder->clear();
    driver.start(app);
    ASSERT_EQ(driver.message_boxes().size(), 1u);
    EXPECT_EQ(driver.message_boxes()[0].text, std::string(kNotCompatibleText));
    driver.answer_message_box(IDOK);
    ASSERT_FALSE(driver.dialogs().empty());
    EXPECT_EQ(driver.dialogs().back().name, kMainWindow);
    const auto sent = recorder->numbers();
    // Card 1's record is still good, yet it is not programmed either: the file is refused as a
    // whole.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), KORVX_REQ_PULSE_MODE_SET), 0) << "nothing is programmed";
    driver.escape();
}

TEST_F(MovraProgram, AButtonWhoseDialogIsNotPartOfTheProgramIsDisabled) {
    driver.start(app);
    for (const char* name : kButtons) EXPECT_FALSE(driver.enabled(name)) << name;
    driver.escape();
}

TEST_F(MovraProgram, AWorkingDialogHandsOverWithinOneTimerPeriodOnTheSameCard) {
    // The end codes drive the chain: the click opens config, then interp follows at 200 ms, config
    // at 400, basic at 600 and config at 800, where IDCANCEL stops it. Advancing 1000 ms leaves
    // room for one more tick, which must open nothing.
    script_dialogs({kToInterpolation, kToConfiguration, kToBasicOperation, kToConfiguration, IDCANCEL});
    driver.start(app);
    for (const char* name : kButtons) EXPECT_TRUE(driver.enabled(name)) << name;
    const hw::Nanos start = driver.clock().now();
    driver.click("IDC_CONFIGURATION");
    ASSERT_EQ(ScriptedDialogs::calls.size(), 1u);
    EXPECT_EQ(ScriptedDialogs::calls[0].slot, 255) << "no card chosen yet";
    driver.advance(hw::milliseconds(1000));

    const std::vector<std::string> order = {"config", "interp", "config", "basic", "config"};
    ASSERT_EQ(ScriptedDialogs::calls.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ScriptedDialogs::calls[i].dialog, order[i]);
        if (i == 0) continue;
        EXPECT_EQ(ScriptedDialogs::calls[i].slot, 2) << "the card chosen in the dialog before";
        EXPECT_EQ(ScriptedDialogs::calls[i].at - start, hw::milliseconds(200 * static_cast<int>(i)))
            << "the next timer tick opens it";
    }
    EXPECT_EQ(ScriptedDialogs::calls[3].axis, 2) << "the axis travels between configuration and basic operation";
    driver.escape();
}

TEST_F(MovraProgram, ButtonFacesAreTheSameAtEveryStart) {
    std::vector<std::vector<std::uint8_t>> first;
    for (int run = 0; run < 2; ++run) {
        // The runtime's generator is shared by the process. Without this the second round would go
        // on in the first round's sequence and draw other noise.
        crt_srand(1);  // as a fresh process starts
        CMovraApp program;
        ui::TestDriver d(controller);
        d.start(program);
        std::vector<std::vector<std::uint8_t>> faces;
        for (const char* name : kButtons) {
            // button() looks in the fixture's driver, which is not started here, so the lookup is
            // repeated on this round's driver.
            auto& b = dynamic_cast<CShadedButton&>(*CWnd::FromHandlePermanent(d.hwnd(name)));
            CRect window;
            b.GetWindowRect(&window);
            EXPECT_EQ(b.normal_image().GetWidth(), window.Width());
            EXPECT_EQ(b.normal_image().GetHeight(), window.Height());
            EXPECT_NE(b.normal_image().block(), b.hover_image().block());
            faces.push_back(b.normal_image().block());
        }
        EXPECT_NE(faces[0], faces[1]) << "each button draws its own noise";
        if (run == 0) {
            first = faces;
        } else {
            EXPECT_EQ(faces, first);
        }
        d.escape();
    }
}

TEST_F(MovraProgram, OnlyTheFlatBuildHoversAndDisablingMovesOnlyAFocusItHolds) {
    // No button is clicked, so the empty script is never read. The call is there to fill the
    // dialog table, which leaves the buttons enabled.
    script_dialogs({});
    driver.start(app);
    driver.mouse_move("IDC_BASIC_OPERATION", POINT{10, 10});
    EXPECT_EQ(button("IDC_BASIC_OPERATION").hovering(), kBuild.library == MotionLibraryBuild::Xp);
    driver.mouse_move("IDC_INTERPOLATION", POINT{10, 10});
    EXPECT_FALSE(button("IDC_BASIC_OPERATION").hovering());

    driver.focus("IDC_CONFIGURATION");
    // With this button out of the tab order as well, basic operation is the one enabled button
    // left to take the focus below.
    button("IDC_INTERPOLATION").EnableWindow(FALSE);
    driver.settle();
    EXPECT_EQ(driver.focus_name(), "IDC_CONFIGURATION") << "a button without the focus leaves it where it is";
    button("IDC_CONFIGURATION").EnableWindow(FALSE);
    driver.settle();
    EXPECT_EQ(driver.focus_name(), "IDC_BASIC_OPERATION") << "the focused button hands it to the next tab stop";
    driver.escape();
}

}  // namespace
}  // namespace movratest
