// Resource and control numbers of Vorpan. The two builds share them except
// for the icons of a lit lamp and of a card and the status-pane strings.
#pragma once

#include "platform/ui/values.h"

inline constexpr UINT IDD_REMOTE_IO = 102;
inline constexpr int IDI_APP_ICON = 128;

inline constexpr int IDC_CARD_TREE = 1001;
inline constexpr int IDC_DO_OUTPUT = 1008;
inline constexpr int IDC_DO_BIT0 = 1011;       // to 1026: output bit n
inline constexpr int IDC_DI_LAMP_ON0 = 1027;   // to 1042: input bit n lit
inline constexpr int IDC_DI_LAMP_OFF0 = 1043;  // to 1058: input bit n unlit
inline constexpr int IDC_DO_GROUP = 1059;
inline constexpr int IDC_DI_GROUP = 1060;
inline constexpr int IDC_DI_BIT_LABEL0 = 1061;  // to 1076: "0" to "15" above the lamps
inline constexpr int IDC_DI_FRAME = 1077;
inline constexpr int IDC_DO_FRAME = 1078;

inline constexpr int kBits = 16;

#ifdef UNICODE
inline constexpr int IDI_LAMP_ON = 129;
inline constexpr int IDI_LAMP_OFF = 130;
inline constexpr int IDI_CARD = 131;
// The status panes, in indicator order: strings of one blank.
inline constexpr UINT IDS_PANE_FIRST = 102;
inline constexpr UINT IDS_PANE_SECOND = 104;
inline constexpr UINT IDS_PANE_THIRD = 103;
#else
inline constexpr int IDI_LAMP_ON = 133;
inline constexpr int IDI_LAMP_OFF = 134;
inline constexpr int IDI_CARD = 132;
inline constexpr UINT IDS_PANE_FIRST = 103;
inline constexpr UINT IDS_PANE_SECOND = 105;
inline constexpr UINT IDS_PANE_THIRD = 104;
#endif
