// The Basic Operation dialog: jogs one axis of one card by hand and watches
// it. It works on a copy of the axis's motion parameters, fetched from the
// main window's store and handed back at every axis change and at closing,
// and polls the axis every 100 ms.
#pragma once

#include <cstdint>

#include "platform/ui/afx.h"
#include "utilities/common/status_display.h"
#include "utilities/motion/card_tree.h"
#include "utilities/motion/param_store.h"
#include "utilities/motion/shaded_button.h"

class CBasicOperationDlg : public CDialog {
public:
    // `store` is the main window's; `slot` and `axis` the active card id and
    // axis code (255 and 0 when none has been chosen yet).
    CBasicOperationDlg(ParamStore& store, int slot, int axis, CWnd* parent = nullptr);

    int cardCount = 0;
    int m_ActiveAxis;
    int m_ActiveSlotNo;
    SHORT lastError = 0;
    int timerId = -1;
    MotionParams motion;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDestroy();
    afx_msg void OnSelchangedTree(NMHDR* header, LRESULT* result);
    afx_msg void OnForward();
    afx_msg void OnReverse();
    afx_msg void OnStop();
    afx_msg void OnReset();
    afx_msg void OnClear();
    afx_msg void OnChangeV();
    afx_msg void OnChangeP();
    afx_msg void OnPointToPoint();
    afx_msg void OnContiOutput();
    afx_msg void OnMpgMode();
    afx_msg void OnProfile(UINT id);
    afx_msg void OnSymmetry(UINT id);
    afx_msg void OnChangeEdit(UINT id);
    DECLARE_MESSAGE_MAP()

private:
    bool Chosen() const { return m_ActiveSlotNo != 255 && m_ActiveAxis != 0; }
    BYTE Card() const { return static_cast<BYTE>(m_ActiveSlotNo & 0xFF); }
    WORD Axis() const { return static_cast<WORD>(m_ActiveAxis); }
    // Keeps the result and shows it when it is not 0; true on success.
    bool Succeeded(ResultCode result, const char* label);

    void FillCardTree();
    void RefreshMotionControls();
    void WriteMotionEdits();
    void ReadMotionEdits();
    void ShowServoLamp();
    void ShowLamp(int unlit, int lit, bool on);
    void UpdateEnabling();
    void FindMoving();
    void StartMove(int direction);
    void LeaveMpg(int mode);
    void RunEditCheck(int id);

    ParamStore& store_;
    const MotionApi& api_;
    StatusDisplay status_;
    CTreeCtrl tree_;
    CardTree cards_{tree_, CardTree::Shape::CardsAndAxes};
    CShadedButton buttons_[9];
    int rewriting_ = 0;  // the edit whose check is writing it back, 0 none
};

// The main window's entry: runs the dialog modally on the program's store and
// hands the card and axis chosen in it back.
INT_PTR RunBasicOperationDialog(int& slot, int& axis);
