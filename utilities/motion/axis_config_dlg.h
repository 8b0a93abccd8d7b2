// The Axis Configuration dialog: sets up the hardware side of one axis of
// one card. The controls change a working copy of the axis's record, which
// goes back to the main window's store (and from there into the module) at
// every axis change, at Save Config and at closing; the servo button alone
// acts on the module at once.
#pragma once

#include "platform/ui/afx.h"
#include "utilities/common/status_display.h"
#include "utilities/motion/card_tree.h"
#include "utilities/motion/param_store.h"
#include "utilities/motion/shaded_button.h"

class CAxisConfigDlg : public CDialog {
public:
    // `store` is the main window's; `slot` and `axis` the active card id and
    // axis code (255 and 0 when none has been chosen yet).
    CAxisConfigDlg(ParamStore& store, int slot, int axis, CWnd* parent = nullptr);

    int m_ActiveAxis;
    int m_ActiveSlotNo;
    int cardCount = 0;
    SHORT lastError = 0;
    AxisConfig config;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnDestroy();
    afx_msg void OnSelchangedTree(NMHDR* header, LRESULT* result);
    afx_msg void OnServo();
    afx_msg void OnLoadConfig();
    afx_msg void OnSaveConfig();
    afx_msg void OnToInterpolation();
    afx_msg void OnCheckBox(UINT id);
    afx_msg void OnComboChange(UINT id);
    afx_msg void OnChangeSlimitPlus();
    afx_msg void OnChangeSlimitMinus();
    DECLARE_MESSAGE_MAP()

private:
    bool Chosen() const { return m_ActiveSlotNo != 255 && m_ActiveAxis != 0; }
    BYTE Card() const { return static_cast<BYTE>(m_ActiveSlotNo & 0xFF); }
    WORD Axis() const { return static_cast<WORD>(m_ActiveAxis); }
    // Keeps the result and shows it when it is not 0; true on success.
    bool Succeeded(ResultCode result, const char* label);

    void FillCardTree();
    // Takes the shown axis's record and servo state from the store and shows them.
    void FetchShownAxis();
    void RefreshConfigControls();
    void ShowServo();
    void UpdateEnabling();
    void WriteEdit(int id, std::int32_t value);

    ParamStore& store_;
    const MotionApi& api_;
    StatusDisplay status_;
    CTreeCtrl tree_;
    CardTree cards_{tree_, CardTree::Shape::CardsAndAxes};
    CShadedButton buttons_[6];
};

// The main window's entry: runs the dialog modally on the program's store and
// hands the card and axis chosen in it back.
INT_PTR RunAxisConfigDialog(int& slot, int& axis);
