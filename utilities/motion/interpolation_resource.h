// Numbers of the Interpolation Move dialog: its template, controls and icons.
// The controls keep one numbering in both builds; the template differs. The
// names live in their own namespace, as the other dialogs give some of the
// same names (the lamps, the tree card) numbers of their own.
#pragma once

#include "platform/ui/values.h"

namespace interp_ids {

#ifdef UNICODE
inline constexpr UINT IDD_INTERPOLATION_MOVE = 148;
#else
inline constexpr UINT IDD_INTERPOLATION_MOVE = 160;
#endif

inline constexpr int IDC_INTERP_TREE = 1026;
inline constexpr int IDC_LINEAR_2D = 1115, IDC_LINEAR_3D = 1116, IDC_CIRCULAR = 1117;
inline constexpr int IDC_CONST = 1118, IDC_T_CURVE = 1119, IDC_S_CURVE = 1120;
inline constexpr int IDC_MAIN_AXIS = 1029, IDC_SECOND_AXIS = 1159, IDC_THIRD_AXIS = 1158;
inline constexpr int IDC_CW = 1121, IDC_CCW = 1122;
inline constexpr int IDC_SYM = 1069, IDC_ASYM = 1070;
inline constexpr int IDC_SV = 1055, IDC_V = 1057, IDC_A = 1058, IDC_D = 1060, IDC_K = 1008, IDC_L = 1001;
inline constexpr int IDC_AO = 1011;
inline constexpr int IDC_FP1 = 1127, IDC_FP2 = 1128, IDC_FP3 = 1014, IDC_CP1 = 1129, IDC_CP2 = 1130;
inline constexpr int IDC_SPEED1 = 1133, IDC_SPEED2 = 1134, IDC_SPEED3 = 1135;
inline constexpr int IDC_LOGIC1 = 1123, IDC_LOGIC2 = 1124, IDC_LOGIC3 = 1005;
inline constexpr int IDC_ENCODER1 = 1125, IDC_ENCODER2 = 1126, IDC_ENCODER3 = 1007;
inline constexpr int IDC_LAMP1_NONE = 1047, IDC_LAMP1_OFF = 1049, IDC_LAMP1_ON = 1041;
inline constexpr int IDC_LAMP2_NONE = 1052, IDC_LAMP2_OFF = 1051, IDC_LAMP2_ON = 1044;
inline constexpr int IDC_LAMP3_NONE = 1062, IDC_LAMP3_OFF = 1053, IDC_LAMP3_ON = 1046;
inline constexpr int IDC_INTERP_CLEAR = 1037, IDC_INTERP_RESET = 1035, IDC_INTERP_STOP = 1032;
inline constexpr int IDC_INTERP_MOVE = 1071, IDC_2D_PROFILE = 1072;

// Clear of the other dialogs' icon numbers.
inline constexpr int kInterpIconBase = 460;
inline constexpr int IDI_TREE_CARD = kInterpIconBase;
inline constexpr int IDI_SERVO_NONE = kInterpIconBase + 1, IDI_SERVO_OFF = kInterpIconBase + 2,
                     IDI_SERVO_ON = kInterpIconBase + 3;
inline constexpr int IDI_BTN_RETURN = kInterpIconBase + 4, IDI_BTN_PLAY = kInterpIconBase + 5,
                     IDI_BTN_STOP = kInterpIconBase + 6, IDI_BTN_RESET = kInterpIconBase + 7,
                     IDI_BTN_CLEAR = kInterpIconBase + 8, IDI_BTN_CONFIG = kInterpIconBase + 9;

}  // namespace interp_ids
