// The sample dialog run as a person would, through the test driver.
#include "platform/ui/tests/sample_fixture.h"

namespace tavro::ui::testing {
namespace {

TEST_F(SampleTest, OpensWithItsTemplateAndEndsWithEscape) {
    // An ASSERT, not an EXPECT, because the lines after it index element 0, which would be out of
    // range had no dialog opened.
    ASSERT_EQ(ui.dialogs().size(), 1u);
    EXPECT_EQ(ui.dialogs()[0].name, "IDD_SAMPLE");
    EXPECT_EQ(ui.dialogs()[0].caption, "Sample dialog");
    EXPECT_EQ(ui.text("IDC_COUNT"), "0");
    EXPECT_EQ(ui.focus_name(), "IDC_COUNT");  // the first tab stop
    EXPECT_FALSE(ui.enabled("IDC_NAME"));
    EXPECT_EQ(ui.icon("IDC_LAMP_OFF"), "IDI_LAMP_DARK");
    EXPECT_FALSE(ui.visible("IDC_LAMP_ON"));
    EXPECT_EQ(ui.tree_items("IDC_TREE"), (std::vector<std::string>{"Card 1", "  X axis", "  Y axis"}));
    EXPECT_EQ(ui.status_panes(), (std::vector<std::string>{"Ready", " "}));
    // The comparison is exact, so the two leading spaces of "  SA8" count.
    EXPECT_EQ(ui.entries("IDC_MODE"), (std::vector<std::string>{"  SA8", "1/1 AB phase", "Pulse/Dir"}));
    ui.escape();
    EXPECT_TRUE(ui.finished());
    // The program's exit result (0) and the value its dialog returned (IDCANCEL, 2) are separate
    // and are checked separately.
    EXPECT_EQ(ui.result(), 0);
    EXPECT_EQ(app.main_result, IDCANCEL);
    ASSERT_EQ(ui.end_codes().size(), 1u);
    EXPECT_EQ(ui.end_codes()[0].code, IDCANCEL);
}

TEST_F(SampleTest, EnterGivesOkAndTheCloseBoxCancel) {
    ui.enter();  // the focus is on an edit: the default button's id (none is IDOK here: Start is the default)
    EXPECT_FALSE(ui.finished());
    // The changed text shows that Enter pressed Start; the dialog stays open because that button
    // does not end it.
    EXPECT_EQ(ui.text("IDC_START"), "Stop");
    ui.close();
    EXPECT_TRUE(ui.finished());
    EXPECT_EQ(app.main_result, IDCANCEL);
}

TEST_F(SampleTest, TypingIntoTheCountLightsTheLamp) {
    ui.type_into("IDC_COUNT", "12");
    EXPECT_EQ(ui.text("IDC_COUNT"), "12");
    EXPECT_EQ(ui.text("IDC_READBACK"), "count 12");
    EXPECT_TRUE(ui.visible("IDC_LAMP_ON"));
    EXPECT_FALSE(ui.visible("IDC_LAMP_OFF"));
    // No control is named here: the key goes to the edit that type_into left with the focus.
    ui.type("x");  // refused by the digits-only edit, with a beep
    EXPECT_EQ(ui.text("IDC_COUNT"), "12");
    EXPECT_EQ(ui.beeps(), 1);
}

TEST_F(SampleTest, AMessageBoxIsAModalLevelAnsweredByTheTest) {
    // The click returns while the box is still open, so the test can inspect it before answering.
    ui.click("IDC_ASK");
    ASSERT_EQ(ui.dialogs().size(), 2u);
    EXPECT_EQ(ui.dialogs()[1].kind, LevelKind::MessageBox);
    ASSERT_EQ(ui.message_boxes().size(), 1u);
    EXPECT_EQ(ui.message_boxes()[0].text, "Apply the settings?");
    EXPECT_EQ(ui.message_boxes()[0].caption, "Sample");
    EXPECT_EQ(ui.message_boxes()[0].type, MB_OKCANCEL);
    ui.answer_message_box(IDCANCEL);
    EXPECT_EQ(ui.dialogs().size(), 1u);
    // The record stays in the list after its level has closed, now with the answer filled in.
    EXPECT_EQ(ui.message_boxes()[0].answer, IDCANCEL);
}

TEST_F(SampleTest, AStepOnADisabledOrHiddenControlFails) {
    // The refused steps must come before IDC_ENABLE is clicked, since that click enables IDC_NAME.
    EXPECT_THROW(ui.click("IDC_NAME"), StepError);
    EXPECT_THROW(ui.click("IDC_LAMP_ON"), StepError);
    EXPECT_THROW(ui.click("IDC_NO_SUCH"), StepError);
    ui.click("IDC_ENABLE");
    EXPECT_EQ(ui.checked("IDC_ENABLE"), BST_CHECKED);
    EXPECT_TRUE(ui.enabled("IDC_NAME"));
    ui.type_into("IDC_NAME", "axis");
    EXPECT_EQ(ui.text("IDC_NAME"), "axis");
}

}  // namespace
}  // namespace tavro::ui::testing
