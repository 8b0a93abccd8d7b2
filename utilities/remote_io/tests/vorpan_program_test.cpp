// Vorpan as a person runs it, built in one text form per test binary (8-bit:
// Brano XP embedded, UTF-16: Selvo), on the build's default rig: the rig's
// Vorbus input words and the card's output words are the other end.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/boot/test_controller.h"
#include "platform/hw/modules.h"
#include "platform/ui/test_driver.h"
#include "utilities/common/startup_texts.h"
#include "utilities/common/tests/card_devices.h"
#include "utilities/remote_io/remote_io_app.h"

namespace {

namespace hw = tavro::hw;
namespace platform = tavro::platform;
namespace ui = tavro::ui;

#ifdef UNICODE
constexpr hw::PlatformKind kKind = hw::PlatformKind::Selvo;
constexpr KorvxPlatform kRequests = KorvxPlatform::Ce;
constexpr const char* kCaption = "TavroF Vorpan";
#else
constexpr hw::PlatformKind kKind = hw::PlatformKind::BranoXpe;
constexpr KorvxPlatform kRequests = KorvxPlatform::Xp;
constexpr const char* kCaption = "Vorpan";
#endif

constexpr int kBits = 16;
const std::vector<std::string> kFirstCard = {"TAVRO SlotNo:1"};
const std::vector<std::string> kSecondCard = {"TAVRO SlotNo:2"};
const std::vector<std::string> kBlankPanes = {" ", " ", " "};

std::string lamp(const char* kind, int n) { return std::string("IDC_DI_LAMP_") + kind + std::to_string(n); }
std::string box(int n) { return "IDC_DO_BIT" + std::to_string(n); }

HANDLE hold_card(int slot) { return utiltest::hold_card(kKind, slot); }

class Vorpan : public testing::Test {
protected:
    explicit Vorpan(hw::Rig rig = hw::default_rig(kKind))
        : controller(std::move(rig)), recorder(utiltest::record_card_requests(kRequests)), driver(controller) {}

    hw::TavroFModule& card(int slot) { return *controller->machine().tavrof(slot); }

    // The word the lamps show; each bit's lit and unlit lamp must disagree.
    unsigned lamps() {
        unsigned word = 0;
        for (int n = 0; n < kBits; ++n) {
            const bool lit = driver.visible(lamp("ON", n));
            EXPECT_NE(lit, driver.visible(lamp("OFF", n))) << "bit " << n << " shows both or neither lamp";
            if (lit) word |= 1u << n;
        }
        return word;
    }
    unsigned ticked() {
        unsigned word = 0;
        for (int n = 0; n < kBits; ++n)
            if (driver.checked(box(n)) == BST_CHECKED) word |= 1u << n;
        return word;
    }
    std::vector<int> requests_since(std::size_t from) {
        const auto all = recorder->numbers();
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
    }
    void tick() { driver.advance(hw::milliseconds(100)); }

    platform::TestController controller;
    std::shared_ptr<libtest::Recorder> recorder;
    CRemoteIoApp app;
    ui::TestDriver driver;
};

TEST_F(Vorpan, OpensOnTheCardsOfTheRigWithTheFirstSelectedAndNothingChosen) {
    driver.start(app);
    EXPECT_TRUE(driver.message_boxes().empty());
    ASSERT_EQ(driver.dialogs().size(), 1u);
    EXPECT_EQ(driver.dialogs()[0].name, "IDD_REMOTE_IO");
    EXPECT_EQ(driver.dialogs()[0].caption, kCaption);
    EXPECT_EQ(driver.tree_items("IDC_CARD_TREE"), (std::vector<std::string>{"TAVRO SlotNo:1", "TAVRO SlotNo:2"}));
    EXPECT_EQ(driver.tree_selection("IDC_CARD_TREE"), kFirstCard);
    EXPECT_EQ(driver.entries("IDC_DI_GROUP"),
              (std::vector<std::string>{"  SA8", "  SA9", "SA10", "SA11", "SA12", "SA13", "SA14", "SA15", "None"}));
    EXPECT_EQ(driver.entries("IDC_DO_GROUP"),
              (std::vector<std::string>{"RA0", "RA1", "RA2", "RA3", "RA4", "RA5", "RA6", "RA7", "None"}));
    EXPECT_EQ(driver.cur_sel("IDC_DI_GROUP"), 8);
    EXPECT_EQ(driver.cur_sel("IDC_DO_GROUP"), 8);
    EXPECT_EQ(lamps(), 0u);
    EXPECT_EQ(ticked(), 0u);
    EXPECT_FALSE(driver.enabled("IDC_DO_OUTPUT"));
    EXPECT_EQ(driver.status_panes(), kBlankPanes);
    EXPECT_EQ(driver.icon(lamp("ON", 0)), "IDI_LAMP_ON");
    EXPECT_EQ(driver.icon(lamp("OFF", 0)), "IDI_LAMP_OFF");

    // With no input group chosen the timer asks the card nothing.
    const std::size_t before = recorder->numbers().size();
    driver.advance(hw::milliseconds(500));
    EXPECT_EQ(requests_since(before), std::vector<int>{});
}

TEST_F(Vorpan, AGroupsInputWordReachesTheLampsThroughReadsOfThatGroupOnly) {
    driver.start(app);
    card(1).set_vorbus_input(10, 0x8421);
    card(1).set_vorbus_input(11, 0xFFFF);
    driver.choose("IDC_DI_GROUP", "SA10");
    EXPECT_EQ(lamps(), 0x8421u) << "the chosen group is shown from the choice on";

    // A word the rig sets during the run shows at the next tick, read as the
    // two bytes of that group and nothing else.
    card(1).set_vorbus_input(10, 0x3C05);
    const std::size_t before = recorder->numbers().size();
    controller->machine().log(1)->clear();
    controller->machine().log(2)->clear();
    tick();
    EXPECT_EQ(lamps(), 0x3C05u);
    EXPECT_EQ(requests_since(before), std::vector<int>{KORVX_REQ_VORBUS_INPUT});
    std::multiset<std::uint16_t> offsets;
    for (const hw::Access& a : controller->machine().log(1)->entries()) {
        EXPECT_EQ(a.dir, hw::Direction::In) << "offset " << a.offset;
        offsets.insert(a.offset);
    }
    EXPECT_EQ(offsets, (std::multiset<std::uint16_t>{16 + 2 * 10, 17 + 2 * 10}));
    EXPECT_TRUE(controller->machine().log(2)->entries().empty());

    for (const unsigned word : {0x0000u, 0xFFFFu, 0x0001u, 0x8000u}) {
        card(1).set_vorbus_input(10, static_cast<std::uint16_t>(word));
        tick();
        EXPECT_EQ(lamps(), word);
    }
}

TEST_F(Vorpan, TheKeyboardAloneChoosesAnInputGroup) {
    card(1).set_vorbus_input(15, 0xF0F3);
    driver.start(app);
    driver.tab();
    EXPECT_EQ(driver.focus_name(), "IDC_DI_GROUP");
    driver.key(VK_UP);  // from "None" to the last group
    EXPECT_EQ(driver.text("IDC_DI_GROUP"), "SA15");
    EXPECT_EQ(lamps(), 0xF0F3u);
}

TEST_F(Vorpan, DoOutputPutsTheTickedWordOnTheChosenGroupAndNothingBefore) {
    driver.start(app);
    EXPECT_FALSE(driver.enabled("IDC_DO_OUTPUT"));
    driver.choose("IDC_DO_GROUP", "RA3");
    EXPECT_TRUE(driver.enabled("IDC_DO_OUTPUT"));
    const std::size_t before = recorder->numbers().size();
    for (int n : {0, 5, 15}) driver.click(box(n));
    driver.click(box(5));  // and off again
    driver.advance(hw::milliseconds(300));
    EXPECT_EQ(requests_since(before), std::vector<int>{}) << "ticking a box sends nothing";
    for (int g = 0; g < 8; ++g) EXPECT_EQ(card(1).vorbus_output(g), 0u) << "RA" << g;

    driver.click("IDC_DO_OUTPUT");
    EXPECT_EQ(requests_since(before), std::vector<int>{KORVX_REQ_VORBUS_OUTPUT});
    for (int g = 0; g < 8; ++g) EXPECT_EQ(card(1).vorbus_output(g), g == 3 ? 0x8001u : 0u) << "RA" << g;
    for (int g = 0; g < 8; ++g) EXPECT_EQ(card(2).vorbus_output(g), 0u) << "RA" << g << " of the other card";
    EXPECT_EQ(driver.status_panes(), kBlankPanes) << "success changes nothing on the screen";

    // Choosing None disables the button again.
    driver.choose("IDC_DO_GROUP", "None");
    EXPECT_FALSE(driver.enabled("IDC_DO_OUTPUT"));
}

TEST_F(Vorpan, EachCardKeepsItsGroupsAndPendingWordAcrossCardChanges) {
    driver.start(app);
    card(2).set_vorbus_input(10, 0x00F0);
    driver.click_item("IDC_CARD_TREE", kSecondCard);
    driver.choose("IDC_DI_GROUP", "SA10");
    driver.choose("IDC_DO_GROUP", "RA3");
    driver.click(box(0));
    driver.click(box(15));

    driver.click_item("IDC_CARD_TREE", kFirstCard);
    EXPECT_EQ(driver.cur_sel("IDC_DI_GROUP"), 8);
    EXPECT_EQ(driver.cur_sel("IDC_DO_GROUP"), 8);
    EXPECT_EQ(ticked(), 0u);
    EXPECT_FALSE(driver.enabled("IDC_DO_OUTPUT"));
    driver.choose("IDC_DO_GROUP", "RA1");
    driver.click(box(7));

    driver.click_item("IDC_CARD_TREE", kSecondCard);
    EXPECT_EQ(driver.text("IDC_DI_GROUP"), "SA10");
    EXPECT_EQ(driver.cur_sel("IDC_DO_GROUP"), 3);
    EXPECT_EQ(ticked(), 0x8001u);
    EXPECT_EQ(lamps(), 0x00F0u);
    driver.click("IDC_DO_OUTPUT");
    EXPECT_EQ(card(2).vorbus_output(3), 0x8001u);
    EXPECT_EQ(card(1).vorbus_output(1), 0u);

    driver.click_item("IDC_CARD_TREE", kFirstCard);
    EXPECT_EQ(driver.cur_sel("IDC_DI_GROUP"), 8);
    EXPECT_EQ(driver.cur_sel("IDC_DO_GROUP"), 1);
    EXPECT_EQ(ticked(), 0x0080u);
    driver.click("IDC_DO_OUTPUT");
    EXPECT_EQ(card(1).vorbus_output(1), 0x0080u);
    EXPECT_EQ(card(2).vorbus_output(1), 0u);
}

TEST_F(Vorpan, ACardChangeBlanksTheStatusPanesAndReselectingTheCardKeepsThem) {
    recorder->fail_call(KORVX_REQ_VORBUS_OUTPUT);
    driver.start(app);
    driver.choose("IDC_DO_GROUP", "RA0");
    driver.click("IDC_DO_OUTPUT");
    ASSERT_EQ(driver.status_panes()[1], "tavro_set_Vorbus_DO()");
    const auto failed = driver.status_panes();
    EXPECT_EQ(failed[0], "Error Code: " + std::to_string(ERROR_VORBUS_OUTPUT));
    EXPECT_EQ(failed[2], "ERROR_VORBUS_OUTPUT");

    driver.click_item("IDC_CARD_TREE", kFirstCard);
    EXPECT_EQ(driver.status_panes(), failed);
    driver.click_item("IDC_CARD_TREE", kSecondCard);
    EXPECT_EQ(driver.status_panes(), kBlankPanes);
}

TEST_F(Vorpan, AFailingReadShowsOnEveryTickAndLeavesTheLampsAsTheyWere) {
    driver.start(app);
    card(1).set_vorbus_input(8, 0x0F0F);
    driver.choose("IDC_DI_GROUP", 0);
    ASSERT_EQ(lamps(), 0x0F0Fu);
    card(1).set_vorbus_input(8, 0xAAAA);
    for (int i = 0; i < 2; ++i) {
        recorder->fail_call(KORVX_REQ_VORBUS_INPUT);
        tick();
        EXPECT_EQ(driver.status_panes(),
                  (std::vector<std::string>{"Error Code: " + std::to_string(ERROR_VORBUS_INPUT), "tavro_get_Vorbus_DI()",
                                            "ERROR_VORBUS_INPUT"}));
        EXPECT_EQ(lamps(), 0x0F0Fu);
    }
    tick();
    EXPECT_EQ(lamps(), 0xAAAAu);
    EXPECT_EQ(driver.status_panes()[1], "tavro_get_Vorbus_DI()") << "a successful poll does not clear the bar";
}

TEST_F(Vorpan, ClosingTheDialogStopsThePollAndClosesEveryCard) {
    driver.start(app);
    driver.choose("IDC_DI_GROUP", "SA15");
    driver.escape();
    EXPECT_TRUE(driver.finished());
    for (int slot : {1, 2}) {
        const HANDLE held = hold_card(slot);
        EXPECT_NE(held, INVALID_HANDLE_VALUE) << "card " << slot << " is still open";
        CloseHandle(held);
    }
}

// The mended lamps: the chosen card's chosen input group from the change on,
// all unlit with none; the output group plays no part.
TEST_F(Vorpan, TheLampsShowTheChosenCardsInputGroupFromTheCardChangeOn) {
    driver.start(app);
    card(1).set_vorbus_input(8, 0x1111);
    card(2).set_vorbus_input(9, 0x2222);
    driver.choose("IDC_DI_GROUP", "  SA8");  // card 1: an input group, output group None
    EXPECT_EQ(lamps(), 0x1111u);

    driver.click_item("IDC_CARD_TREE", kSecondCard);
    EXPECT_EQ(lamps(), 0u) << "the second card has no input group yet";
    driver.choose("IDC_DI_GROUP", "  SA9");
    driver.choose("IDC_DO_GROUP", "RA4");
    EXPECT_EQ(lamps(), 0x2222u);

    driver.click_item("IDC_CARD_TREE", kFirstCard);
    EXPECT_EQ(lamps(), 0x1111u) << "an output group of None hides no lamp";
    driver.click_item("IDC_CARD_TREE", kSecondCard);
    EXPECT_EQ(lamps(), 0x2222u) << "not the first card's inputs until the next tick";

    driver.choose("IDC_DI_GROUP", "None");
    EXPECT_EQ(lamps(), 0u) << "no input group: all unlit, whatever the output group";
    const std::size_t before = recorder->numbers().size();
    driver.advance(hw::milliseconds(300));
    EXPECT_EQ(requests_since(before), std::vector<int>{});
    EXPECT_EQ(lamps(), 0u);
}

// A tree item whose text names no listed card chooses no card: nothing is
// read, written or saved under its number, and the last card keeps its state.
TEST_F(Vorpan, AnItemThatNamesNoListedCardSelectsNoCard) {
    driver.start(app);
    card(1).set_vorbus_input(12, 0x0101);
    driver.choose("IDC_DI_GROUP", "SA12");
    driver.choose("IDC_DO_GROUP", "RA2");
    driver.click(box(3));
    for (const char* text : {"TAVRO SlotNo:9", "TAVRO SlotNo:5", "TAVRO SlotNo:12"}) {
        SCOPED_TRACE(text);
        driver.call([&] {
            auto& tree = dynamic_cast<CTreeCtrl&>(*CWnd::FromHandlePermanent(driver.hwnd("IDC_CARD_TREE")));
            tree.InsertItem(tavro::ui::TextArg::utf8(text), 0, 0);
        });
        const std::size_t before = recorder->numbers().size();
        driver.click_item("IDC_CARD_TREE", {text});
        EXPECT_FALSE(driver.enabled("IDC_DO_OUTPUT"));
        EXPECT_EQ(lamps(), 0u);
        driver.advance(hw::milliseconds(300));
        EXPECT_EQ(requests_since(before), std::vector<int>{});

        driver.click_item("IDC_CARD_TREE", kFirstCard);
        EXPECT_EQ(driver.text("IDC_DI_GROUP"), "SA12");
        EXPECT_EQ(driver.cur_sel("IDC_DO_GROUP"), 2);
        EXPECT_EQ(ticked(), 0x0008u);
        EXPECT_EQ(lamps(), 0x0101u);
    }
}

class VorpanWithoutCards : public Vorpan {
protected:
    VorpanWithoutCards() : Vorpan(utiltest::rig_with_cards(kKind, {})) {}
};

TEST_F(VorpanWithoutCards, SaysSoAndOpensAnEmptyDialogThatAsksNothing) {
    driver.start(app);
    ASSERT_EQ(driver.message_boxes().size(), 1u);
    EXPECT_EQ(driver.message_boxes()[0].text, std::string(kNoCardText));
    EXPECT_EQ(driver.message_boxes()[0].caption, "Vorpan");
    EXPECT_EQ(driver.message_boxes()[0].type, static_cast<UINT>(MB_OK));
    driver.answer_message_box(IDOK);
    ASSERT_FALSE(driver.finished());
    EXPECT_EQ(driver.dialogs().back().name, "IDD_REMOTE_IO");
    EXPECT_TRUE(driver.tree_items("IDC_CARD_TREE").empty());
    EXPECT_TRUE(driver.tree_selection("IDC_CARD_TREE").empty());
    EXPECT_FALSE(driver.enabled("IDC_DO_OUTPUT"));
    driver.choose("IDC_DI_GROUP", "SA11");
    driver.choose("IDC_DO_GROUP", "RA5");
    EXPECT_FALSE(driver.enabled("IDC_DO_OUTPUT"));
    driver.advance(hw::milliseconds(500));
    EXPECT_EQ(lamps(), 0u);
    EXPECT_EQ(driver.status_panes(), kBlankPanes);
    driver.close();
    EXPECT_TRUE(driver.finished());
}

TEST_F(Vorpan, ACardHeldByAnotherProgramIsListedAndItsReadsFailInTheStatusBar) {
    const HANDLE held = hold_card(2);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    driver.start(app);
    ASSERT_EQ(driver.message_boxes().size(), 1u);
    EXPECT_EQ(driver.message_boxes()[0].text, std::string(kOpenAllFailedText));
    driver.answer_message_box(IDOK);
    ASSERT_FALSE(driver.finished());
    EXPECT_EQ(driver.tree_items("IDC_CARD_TREE"), (std::vector<std::string>{"TAVRO SlotNo:1", "TAVRO SlotNo:2"}));

    driver.click_item("IDC_CARD_TREE", kSecondCard);
    driver.choose("IDC_DI_GROUP", "SA13");
    const std::vector<std::string> refused = {"Error Code: -201", "tavro_get_Vorbus_DI()", "ERROR_INVALID_CARD_ID"};
    EXPECT_EQ(driver.status_panes(), refused);
    driver.click_item("IDC_CARD_TREE", kFirstCard);
    driver.click_item("IDC_CARD_TREE", kSecondCard);
    EXPECT_EQ(driver.status_panes(), refused) << "the first read of the card again";
    tick();
    EXPECT_EQ(driver.status_panes(), refused);
    EXPECT_EQ(lamps(), 0u);
    CloseHandle(held);
}

}  // namespace
