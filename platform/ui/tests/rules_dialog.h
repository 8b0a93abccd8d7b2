#pragma once
// A dialog for the message-rule tests: one control of each kind, handlers
// that log what they see, and its template registered for the tests.
#include <string>
#include <vector>

#include "platform/ui/afx.h"

namespace tavro::ui::testing {

inline constexpr UINT IDD_RULES = 500;
inline constexpr int IDC_A = 501, IDC_B = 502, IDC_COMBO = 503, IDC_CHECK = 504, IDC_R1 = 505, IDC_R2 = 506,
                     IDC_R3 = 507, IDC_PUSH = 508, IDC_TREE = 509, IDC_LAST = 510, IDC_HIDDEN = 511;

class CRulesDlg : public CDialog {
public:
    CRulesDlg() : CDialog(IDD_RULES) {}
    std::vector<std::string> log;
    CTreeCtrl tree;
    HTREEITEM root = nullptr, child = nullptr, grandchild = nullptr;
    bool echo_a_into_b = false;
    // Whether the control the template hides was visible when OnInitDialog ran.
    bool hidden_visible_at_init = true;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnChangeA();
    afx_msg void OnChangeB();
    afx_msg void OnSelchangeCombo();
    afx_msg void OnCheck();
    afx_msg void OnRadio(UINT id);
    afx_msg void OnPush();
    afx_msg void OnSelchangedTree(NMHDR* header, LRESULT* result);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};

}  // namespace tavro::ui::testing
