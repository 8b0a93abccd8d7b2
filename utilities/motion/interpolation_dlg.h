// The Interpolation Move dialog: a two-axis line or arc on one card, with its
// parameters kept per card in the main window's store, a 200 ms poll of the
// chosen axes' positions and speeds, and their servo lamps.
#pragma once

#include <cstdint>

#include "platform/ui/afx.h"
#include "tavro_api.h"
#include "utilities/common/status_display.h"
#include "utilities/motion/card_params.h"
#include "utilities/motion/card_tree.h"
#include "utilities/motion/shaded_button.h"

class CMovraDlg;
struct MotionApi;

class CInterpolationDlg : public CDialog {
public:
    explicit CInterpolationDlg(int activeSlotNo, CWnd* parent = nullptr);

    int m_ActiveSlotNo;   // card shown, 255 none yet
    int m_ActiveAxis = 0; // follows interp.mainAxis

    const InterpParams& params() const { return interp; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDestroy();
    afx_msg void OnMainAxisChange();
    afx_msg void OnSecondAxisChange();
    afx_msg void OnSelchangedTree(NMHDR* header, LRESULT* result);
    afx_msg void OnLinear2D();
    afx_msg void OnCircular();
    afx_msg void OnProfile(UINT id);
    afx_msg void OnArcDirection(UINT id);
    afx_msg void OnSymmetry(UINT id);
    afx_msg void OnClear();
    afx_msg void OnReset();
    afx_msg void OnStop();
    afx_msg void OnInterpolationMove();
    afx_msg void OnEditChange(UINT id);
    afx_msg void OnUpdateControl(CCmdUI* ui);
    afx_msg void OnUpdateLamp(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()

private:
    // A card to ask: one is chosen and the library is at hand (it comes with
    // the main window).
    bool cardChosen() const { return api_ != nullptr && m_ActiveSlotNo >= 0 && m_ActiveSlotNo < 8; }
    BYTE slot() const { return static_cast<BYTE>(m_ActiveSlotNo & 0xFF); }
    // Stores the result; shows it when it is not 0. True for 0.
    bool Check(ResultCode result, const char* label);
    bool ReadRanges();
    bool ReadServoStates();
    void ReadDone(bool startMoving);
    void FillCardTree();
    void FillAxisCombos();
    void SelectSecondAxisItem();
    void RefreshInterpControls();
    void WriteInterpEdits();
    void ReadInterpEdits();
    void EvaluateRules() { UpdateDialogControls(this, FALSE); }
    bool Rule(int id) const;
    void ShowLamps();
    void ShowLamp(int column, int axis);

    const MotionApi* api_ = nullptr;
    CMovraDlg* store_ = nullptr;
    int cardCount = 0;
    CStatic lamps_[9];
    CShadedButton stopButton_, resetButton_, clearButton_, returnButton_, moveButton_, configButton_, profileButton_;
    CTreeCtrl tree_;
    CardTree cards_{tree_, CardTree::Shape::Cards};
    BYTE servoStates[2] = {};
    int timerId = -1;
    ResultCode lastError = 0;
    StatusDisplay status_;
    InterpParams interp;
    std::uint32_t axisRanges[6] = {};  // Kmax, Kmin, Amin, Amax, Vmin, Vmax
    bool rangesRead_ = false;          // axisRanges hold the main axis's limits
    int checking_ = 0;                 // an edit check is writing its edit back
};

// The main window's entry into the dialog.
INT_PTR RunInterpolationDialog(int& slot);
