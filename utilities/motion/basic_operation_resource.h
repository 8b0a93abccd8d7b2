// Resource and control numbers of the Basic Operation dialog. The template
// and the pictures are numbered per build; the controls are named the same
// in both.
#pragma once

#include "platform/ui/values.h"
// The servo lamp, the tree images and the Return arrow are the Axis
// Configuration dialog's (IDI_SERVO_OFF, IDI_SERVO_ON, IDI_TREE_CARD,
// IDI_TREE_AXIS, IDI_RETURN in axiscfg).
#include "utilities/motion/axis_config_resource.h"

#ifdef UNICODE
inline constexpr UINT IDD_BASIC_OPERATION = 134;
inline constexpr int kBasicIconBase = 240;
#else
inline constexpr UINT IDD_BASIC_OPERATION = 158;
inline constexpr int kBasicIconBase = 200;
#endif

inline constexpr int IDI_LAMP_DARK = kBasicIconBase + 0;
inline constexpr int IDI_LAMP_GREEN = kBasicIconBase + 1;
inline constexpr int IDI_LAMP_RED = kBasicIconBase + 2;
inline constexpr int IDI_LAMP_AMBER = kBasicIconBase + 3;
inline constexpr int IDI_FORWARD = kBasicIconBase + 4;
inline constexpr int IDI_REVERSE = kBasicIconBase + 5;
inline constexpr int IDI_STOP = kBasicIconBase + 6;
inline constexpr int IDI_RESET = kBasicIconBase + 7;
inline constexpr int IDI_CLEAR = kBasicIconBase + 8;
inline constexpr int IDI_TO_CONFIG = kBasicIconBase + 9;

inline constexpr int IDC_BASIC_TREE = 1024;
inline constexpr int IDC_EDIT_SV = 1055, IDC_EDIT_V = 1057, IDC_EDIT_A = 1058, IDC_EDIT_D = 1006;
inline constexpr int IDC_EDIT_K = 1008, IDC_EDIT_L = 1001, IDC_EDIT_P = 1016, IDC_EDIT_AO = 1011;
inline constexpr int IDC_CHANGE_V = 1018, IDC_CHANGE_P = 1023;
inline constexpr int IDC_DRIVE_MODE = 1166, IDC_PTP = 1160, IDC_CONTI = 1161, IDC_MPG = 1162;
inline constexpr int IDC_SPEED_PROFILE = 1163, IDC_CONST_VEL = 1118, IDC_T_PROFILE = 1119, IDC_S_CURVE = 1120;
inline constexpr int IDC_ACC_DEC_SYM = 1167, IDC_SYM = 1069, IDC_ASYM = 1070;
inline constexpr int IDC_MPG_MAX_FREQ = 1043, IDC_MPG_RATIO = 1045;
inline constexpr int IDC_SERVO_ON = 1040, IDC_SERVO_OFF = 1039;
inline constexpr int IDC_LOGIC_POS = 1048, IDC_ENC_POS = 1059, IDC_CUR_SPEED = 1066, IDC_CUR_ACC = 1067;
inline constexpr int IDC_CLEAR = 1034, IDC_FORWARD = 1004, IDC_REVERSE = 1003, IDC_STOP = 1028, IDC_RESET = 1031;
// Lamp pairs: unlit / lit.
inline constexpr int IDC_LMTM_OFF = 1132, IDC_LMTM_ON = 1131;
inline constexpr int IDC_SLMTM_OFF = 1137, IDC_SLMTM_ON = 1136;
inline constexpr int IDC_ORG_OFF = 1139, IDC_ORG_ON = 1138;
inline constexpr int IDC_NORG_OFF = 1141, IDC_NORG_ON = 1140;
inline constexpr int IDC_SLMTP_OFF = 1143, IDC_SLMTP_ON = 1142;
inline constexpr int IDC_LMTP_OFF = 1145, IDC_LMTP_ON = 1144;
inline constexpr int IDC_DRV_OFF = 1147, IDC_DRV_ON = 1146;
inline constexpr int IDC_INP_OFF = 1149, IDC_INP_ON = 1148;
inline constexpr int IDC_ALM_OFF = 1151, IDC_ALM_ON = 1150;
inline constexpr int IDC_EMG_OFF = 1153, IDC_EMG_ON = 1152;
