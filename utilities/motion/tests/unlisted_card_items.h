// Card item texts that name no card of a tree listing cards 1 and 2 (a card
// id is the whole text after the prefix, one digit), and the renaming of the
// second card's item to one of them, as a test makes the tree show it. A
// reading of only the character after "SlotNo:" would take some of them as
// card 1 and the others as card 2.
#pragma once

#include "platform/ui/test_driver.h"

namespace movratest {

inline constexpr const char* kUnlistedCardItems[] = {"TAVRO SlotNo:9", "TAVRO SlotNo:12", "TAVRO SlotNo:21",
                                                     "TAVRO SlotNo:2x", "TAVRO SlotNo:", "TAVRO SlotNo:01",
                                                     "tavro slotno:2"};

inline void rename_second_card(tavro::ui::TestDriver& driver, const char* tree, const char* text) {
    const HWND control = driver.hwnd(tree);
    driver.call([&] {
        auto* t = static_cast<CTreeCtrl*>(CWnd::FromHandle(control));
        t->SetItemText(t->GetNextSiblingItem(t->GetRootItem()), CString::FromUtf8(text));
    });
}

}  // namespace movratest
