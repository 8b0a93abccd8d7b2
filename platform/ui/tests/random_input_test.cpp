// A seeded run of random input over the sample dialog: clicks, keys, typing,
// choices, tree clicks, ticks and the nested dialogs they open. Nothing may
// crash or hang, and every modal level must end.
#include <random>

#include "platform/ui/core/state.h"
#include "platform/ui/tests/sample_fixture.h"

namespace tavro::ui::testing {
namespace {

// The controls a person can reach in the innermost dialog now.
std::vector<std::string> reachable(TestDriver& ui) {
    std::vector<std::string> out;
    auto levels = ui.dialogs();
    if (levels.empty()) return out;
    Window* dialog = window(levels.back().hwnd);
    for (Window* c : dialog->children) {
        if (!c->name.empty() && IsWindowVisible(c->handle()) && c->enabled() && c->kind != Kind::Static) out.push_back(c->name);
    }
    return out;
}

TEST(RandomInputTest, EveryModalLevelEndsAndNothingBreaks) {
    constexpr UINT kKeys[] = {VK_TAB, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_SPACE, VK_BACK, VK_DELETE, VK_HOME, VK_END, VK_RETURN};
    for (unsigned seed : {1u, 2u, 3u}) {
        platform::TestController controller;
        CSampleApp app;
        TestDriver ui(controller);
        ui.start(app);
        std::mt19937 random(seed);
        std::size_t deepest = 0;
        for (int step = 0; step < 400 && !ui.finished(); ++step) {
            auto levels = ui.dialogs();
            ASSERT_FALSE(levels.empty());
            deepest = std::max(deepest, levels.size());
            auto controls = reachable(ui);
            EXPECT_FALSE(ui.finished());
            switch (random() % 7) {
            case 0:
                if (!controls.empty()) ui.click(controls[random() % controls.size()]);
                break;
            case 1:
                ui.key(kKeys[random() % std::size(kKeys)], random() % 4 == 0);
                break;
            case 2:
                if (Desktop::get().focus != nullptr && takes_input(*Desktop::get().focus)) {
                    ui.type(std::string(1, "0123456789ax-"[random() % 13]));
                }
                break;
            case 3:
                ui.advance(hw::milliseconds(static_cast<int>(random() % 250)));
                break;
            case 4:
                if (levels.back().name == "IDD_SAMPLE") ui.choose("IDC_MODE", static_cast<int>(random() % 3));
                break;
            case 5:
                if (levels.back().name == "IDD_SAMPLE") ui.click_item("IDC_TREE", {"Card 1"});
                break;
            default:
                // Nested levels are left by Escape; the main dialog stays.
                if (levels.size() > 1) ui.escape();
                break;
            }
        }
        // Close whatever is open, innermost first, as a person would.
        for (int i = 0; i < 20 && !ui.finished(); ++i) ui.close();
        EXPECT_TRUE(ui.finished()) << "seed " << seed;
        EXPECT_TRUE(ui.dialogs().empty());
        EXPECT_GE(deepest, 2u) << "the run reached no nested dialog, seed " << seed;
        EXPECT_LE(deepest, 4u);
    }
}

}  // namespace
}  // namespace tavro::ui::testing
