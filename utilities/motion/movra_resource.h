// Resource and control numbers of the utility. The two builds share them
// except where a build gives its own (the navigation icons, the picture, the
// status-pane strings).
#pragma once

#include "platform/ui/values.h"

inline constexpr UINT IDD_TAVRO_MOVRA_DIALOG = 102;
inline constexpr int IDR_MAINFRAME = 128;

inline constexpr int IDC_CONFIGURATION = 1000;
inline constexpr int IDC_BASIC_OPERATION = 1001;
inline constexpr int IDC_INTERPOLATION = 1002;
inline constexpr int IDC_PICTURE = 1003;

#ifdef UNICODE
inline constexpr int IDI_CONFIGURATION = 150;
inline constexpr int IDI_BASIC_OPERATION = 156;
inline constexpr int IDI_INTERPOLATION = 160;
inline constexpr int IDB_MOVRA_PICTURE = 165;
// The working dialogs' status panes, in indicator order: strings of one blank.
inline constexpr UINT IDS_PANE_FIRST = 102;
inline constexpr UINT IDS_PANE_SECOND = 104;
inline constexpr UINT IDS_PANE_THIRD = 103;
#else
inline constexpr int IDI_CONFIGURATION = 132;
inline constexpr int IDI_BASIC_OPERATION = 146;
inline constexpr int IDI_INTERPOLATION = 130;
inline constexpr int IDB_MOVRA_PICTURE = 155;
inline constexpr UINT IDS_PANE_FIRST = 103;
inline constexpr UINT IDS_PANE_SECOND = 105;
inline constexpr UINT IDS_PANE_THIRD = 104;
#endif
