// Resource and control numbers of the Axis Configuration dialog. The Selvo
// template numbers its controls on its own; both builds name them the same.
// The pictures are numbered clear of the other dialogs' per build.
#pragma once

#include "platform/ui/values.h"

namespace axiscfg {

#ifdef UNICODE
inline constexpr UINT IDD_AXIS_CONFIG = 131;
inline constexpr int kIconBase = 340;
inline constexpr int IDC_AXIS_TREE = 1001, IDC_PULSE_MODE = 1002, IDC_ENC_MODE = 1003, IDC_LMT_LEVEL = 1004,
                     IDC_HOME_LEVEL = 1005, IDC_NRHOME_LEVEL = 1006, IDC_INDEX_LEVEL = 1007,
                     IDC_SLIMIT_ENABLE = 1008, IDC_SLIMIT_SRC = 1009, IDC_SLIMIT_PLUS = 1010,
                     IDC_SLIMIT_MINUS = 1011, IDC_SERVO = 1012, IDC_INP_ENABLE = 1013, IDC_INP_LEVEL = 1014,
                     IDC_ALM_ENABLE = 1015, IDC_ALM_LEVEL = 1016, IDC_FILTER_EMG = 1017, IDC_FILTER_INDEX = 1018,
                     IDC_FILTER_INP = 1019, IDC_FILTER_EXP = 1020, IDC_FILTER_IN3 = 1021, IDC_DELAY_TIME = 1022,
                     IDC_INT_GE_COMPM = 1023, IDC_INT_LT_COMPM = 1024, IDC_INT_LT_COMPP = 1025,
                     IDC_INT_GE_COMPP = 1026, IDC_INT_CONST_END = 1027, IDC_INT_CONST_START = 1028,
                     IDC_INT_DRIVE_END = 1029, IDC_LOAD_CONFIG = 1030, IDC_SAVE_CONFIG = 1031;
#else
inline constexpr UINT IDD_AXIS_CONFIG = 156;
inline constexpr int kIconBase = 300;
inline constexpr int IDC_AXIS_TREE = 1021, IDC_PULSE_MODE = 1156, IDC_ENC_MODE = 1157, IDC_LMT_LEVEL = 1030,
                     IDC_HOME_LEVEL = 1054, IDC_NRHOME_LEVEL = 1061, IDC_INDEX_LEVEL = 1065,
                     IDC_SLIMIT_ENABLE = 1010, IDC_SLIMIT_SRC = 1012, IDC_SLIMIT_PLUS = 1073,
                     IDC_SLIMIT_MINUS = 1074, IDC_SERVO = 1022, IDC_INP_ENABLE = 1019, IDC_INP_LEVEL = 1076,
                     IDC_ALM_ENABLE = 1017, IDC_ALM_LEVEL = 1075, IDC_FILTER_EMG = 1111, IDC_FILTER_INDEX = 1068,
                     IDC_FILTER_INP = 1112, IDC_FILTER_EXP = 1113, IDC_FILTER_IN3 = 1114, IDC_DELAY_TIME = 1036,
                     IDC_INT_GE_COMPM = 1020, IDC_INT_LT_COMPM = 1025, IDC_INT_LT_COMPP = 1033,
                     IDC_INT_GE_COMPP = 1063, IDC_INT_CONST_END = 1038, IDC_INT_CONST_START = 1042,
                     IDC_INT_DRIVE_END = 1050, IDC_LOAD_CONFIG = 1154, IDC_SAVE_CONFIG = 1155;
#endif
// Group boxes and labels need no number of their own.
inline constexpr int IDC_TO_INTERP = 6;

inline constexpr int IDI_SERVO_OFF = kIconBase + 0;
inline constexpr int IDI_SERVO_ON = kIconBase + 1;
inline constexpr int IDI_TREE_CARD = kIconBase + 2;
inline constexpr int IDI_TREE_AXIS = kIconBase + 3;
inline constexpr int IDI_TO_BASIC = kIconBase + 4;
inline constexpr int IDI_TO_INTERP = kIconBase + 5;
inline constexpr int IDI_RETURN = kIconBase + 6;
inline constexpr int IDI_LOAD_CONFIG = kIconBase + 7;
inline constexpr int IDI_SAVE_CONFIG = kIconBase + 8;

}  // namespace axiscfg
