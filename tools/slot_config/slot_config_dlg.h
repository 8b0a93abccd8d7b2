// Cadrel's one dialog: a tree with one item per slot and a picture of its
// module and driver state, an "Add Reg" and a "Delete Reg" box beside each
// slot's item, and "Update Registries", which writes or deletes the ticked
// slots' driver keys and shows the registry as it is then.
#pragma once

#include "platform/ui/afx.h"
#include "tools/slot_config/slot_config_resource.h"
#include "tools/slot_config/slot_model.h"

class CSlotConfigDlg : public CDialog {
public:
    explicit CSlotConfigDlg(CWnd* parent = nullptr);
    ~CSlotConfigDlg() override;

    // What each row asks for at the next "Update Registries", by slot:
    // nothing, add the driver key or delete it. Row 0 is never applied.
    enum Action : BYTE { kNothing = 0, kAdd = 1, kDelete = 2 };
    BYTE PendingAction[kRows] = {};

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    afx_msg void OnRegBox(UINT id);
    afx_msg void OnUpdateRegistries();
    afx_msg void OnExit();
    DECLARE_MESSAGE_MAP()

private:
    void OnAddReg(int row);
    void OnDeleteReg(int row);
    void SetPending(int box, int row, Action ticked);
    void FillSlotTree();

    CImageList slotImages_;
    SlotModel slotRecords;
    HICON m_hIcon;
    CTreeCtrl slotTree_;
    int flushRegistry = 0;
    WORD rowCount = 0;
};
