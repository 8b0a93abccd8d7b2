#pragma once
// Resource numbers of the sample dialog program. The UTF-16 build numbers its
// controls differently, as the CE builds of the real programs do: code and
// tests name controls, never numbers.
#include "platform/ui/values.h"

inline constexpr UINT IDD_SAMPLE = 100;
inline constexpr UINT IDD_WORKING = 101;
inline constexpr int IDI_LAMP_GREEN = 130;
inline constexpr int IDI_LAMP_DARK = 131;
inline constexpr int IDI_CARD = 132;
inline constexpr int IDI_AXIS = 133;
inline constexpr UINT IDS_PANE_BLANK = 200;

#ifdef UNICODE
inline constexpr int IDC_BASE = 2000;
#else
inline constexpr int IDC_BASE = 1000;
#endif
inline constexpr int IDC_COUNT = IDC_BASE + 1;
inline constexpr int IDC_NAME = IDC_BASE + 2;
inline constexpr int IDC_READBACK = IDC_BASE + 3;
inline constexpr int IDC_MODE = IDC_BASE + 4;
inline constexpr int IDC_ENABLE = IDC_BASE + 5;
inline constexpr int IDC_RADIO_A = IDC_BASE + 6;
inline constexpr int IDC_RADIO_B = IDC_BASE + 7;
inline constexpr int IDC_RADIO_C = IDC_BASE + 8;
inline constexpr int IDC_LAMP_ON = IDC_BASE + 9;
inline constexpr int IDC_LAMP_OFF = IDC_BASE + 10;
inline constexpr int IDC_TREE = IDC_BASE + 11;
inline constexpr int IDC_START = IDC_BASE + 12;
inline constexpr int IDC_ASK = IDC_BASE + 13;
inline constexpr int IDC_OPEN = IDC_BASE + 14;
inline constexpr int IDC_WORK = IDC_BASE + 15;
inline constexpr int IDC_DRAWN = IDC_BASE + 16;
inline constexpr int IDC_TICKS = IDC_BASE + 17;
inline constexpr int IDC_GROUP = IDC_BASE + 18;
inline constexpr int IDC_WORK_TEXT = IDC_BASE + 19;
inline constexpr int IDC_WORK_ASK = IDC_BASE + 20;
inline constexpr int IDC_PICTURE = IDC_BASE + 21;
// 20 read-outs the timer refreshes (the benchmark's load).
inline constexpr int IDC_READOUT0 = IDC_BASE + 40;
inline constexpr int READOUT_COUNT = 20;
