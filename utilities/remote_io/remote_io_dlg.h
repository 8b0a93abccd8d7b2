// Vorpan's one dialog: the cards in a tree, one Vorbus input group of the
// selected card on 16 lamps polled every 100 ms, one output group written
// from 16 check boxes on "DO Output"; the groups and the pending output word
// are kept per card while the program runs.
#pragma once

#include "platform/ui/afx.h"
#include "utilities/common/status_display.h"
#include "utilities/common/card_item.h"
#include "utilities/remote_io/remote_io_api.h"
#include "utilities/remote_io/vorpan_resource.h"

class CRemoteIoDlg : public CDialog {
public:
    // Scans for the cards and opens them; says so in a message box when there
    // is none or they cannot all be opened.
    CRemoteIoDlg(const RemoteIoApi& api, CWnd* parent = nullptr);
    ~CRemoteIoDlg() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    afx_msg void OnSelchangeDoGroup();
    afx_msg void OnSelchangeDiGroup();
    afx_msg void OnSelchangedCardTree(NMHDR* header, LRESULT* result);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDestroy();
    afx_msg void OnDoOutput();
    afx_msg void OnCheckDoBit(UINT id);
    afx_msg void OnUpdateDoOutput(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()

private:
    struct SlotState {
        WORD doValue = 0;
        int diGroup = -1;
        int doGroup = -1;
    };
    static constexpr int kNoCard = 255;

    void FillCardTree();
    void RefreshControls();
    void ShowErrorStatus(std::string_view label);
    // The slot of the selected tree item, when it names a card that was listed.
    std::optional<int> SelectedSlot() const;
    // Reads the chosen input group once; true when the read succeeded.
    bool PollInputs();
    void ShowInputs(WORD word);
    // The lamps at the start and after a change of card or input group: the
    // group's word read at once, all unlit when there is none to read.
    void ShowChosenInputs();

    const RemoteIoApi& api_;
    CStatic lampOn_[kBits], lampOff_[kBits];
    CComboBox diGroupCombo_, doGroupCombo_;
    CTreeCtrl cardTree_;
    int checks_[kBits] = {};
    HICON m_hIcon;
    int cardSlot = kNoCard;
    int diGroup = -1;
    int doGroup = -1;
    WORD doValue = 0;
    SHORT lastError = 0;
    CImageList cardImages_;
    int timerId = -1;
    StatusDisplay status_;
    int cardCount = 0;
    SlotState slotState[utility::kCardSlots];
    bool listed_[utility::kCardSlots] = {};  // slots that have an item in the tree
};
