// The motion library's exported functions and its result codes. Every export
// returns a ResultCode: 0 for success, a negative code for each way it fails.
#pragma once

#include <cstdint>

#include "platform/win32/windows.h"

// Declares the C interface of the motion library and expands one table into the result constants
// its callers compare against. TAVRO_RESULT_CODES hands each row to a macro passed as X, so
// another list built from it keeps the same names and values. The exports sit between a visibility
// push and pop inside extern "C", which gives them unmangled, default-visibility symbols. A call's
// return value carries only its result; data comes back through pointer parameters. Cards are
// addressed by slot number rather than by a handle, and axis arguments are 16-bit words.
typedef std::int16_t ResultCode;

// Every result code: name, value, and whether the utilities' name table
// carries a row for it (1) or the name is the library's constant only (0).
#define TAVRO_RESULT_CODES(X)                                   \
  X(SUCCESS_NO_ERROR, 0, 1)                                     \
  X(ERROR_ROUTINE_FAIL_BASE, -100, 1)                           \
  X(ERROR_GET_CARD_ID, -101, 1)                                 \
  X(ERROR_DEVICE_OPEN, -102, 1)                                 \
  X(ERROR_DEVICE_CLOSE, -103, 1)                                \
  X(ERROR_CARD_RESET, -104, 1)                                  \
  X(ERROR_RANGE_CHANGE, -105, 1)                                \
  X(ERROR_PULSE_MODE_SET, -106, 1)                              \
  X(ERROR_ENCODER_MODE_SET, -107, 1)                            \
  X(ERROR_LIMIT_SENSOR_SET, -108, 1)                            \
  X(ERROR_INP_SIGNAL_SET, -109, 1)                              \
  X(ERROR_ALARM_SIGNAL_SET, -110, 1)                            \
  X(ERROR_SERVO_ON_SET, -111, 1)                                \
  X(ERROR_IN3_SET, -112, 1)                                     \
  X(ERROR_IN3_GET, -113, 0)                                     \
  X(ERROR_FILTER_SET, -114, 1)                                  \
  X(ERROR_SW_LIMIT_SET, -115, 1)                                \
  X(ERROR_HOME_CFG_SET, -116, 1)                                \
  X(ERROR_HOME_LIMIT_SET, -117, 1)                              \
  X(ERROR_START_HOME, -118, 1)                                  \
  X(ERROR_DI_STATUS_GET, -119, 1)                               \
  X(ERROR_ERROR_STATUS_GET, -120, 1)                            \
  X(ERROR_CMD_COUNTER_SET, -121, 1)                             \
  X(ERROR_CMD_COUNTER_GET, -122, 1)                             \
  X(ERROR_POS_COUNTER_SET, -123, 1)                             \
  X(ERROR_POS_COUNTER_GET, -124, 1)                             \
  X(ERROR_MOTION_DONE_GET, -125, 1)                             \
  X(ERROR_SPEED_GET, -126, 1)                                   \
  X(ERROR_ACCELERATION_GET, -127, 1)                            \
  X(ERROR_LATCH_GET, -128, 1)                                   \
  X(ERROR_MOTION_STOP_SET, -129, 1)                             \
  X(ERROR_MOTION_STOP_ALL_SET, -130, 0)                         \
  X(ERROR_DRIVE_START, -131, 1)                                 \
  X(ERROR_DRIVE_HOLD, -132, 1)                                  \
  X(ERROR_VRING_SET, -133, 1)                                   \
  X(ERROR_MPG_SET, -134, 1)                                     \
  X(ERROR_CMPTRIG_SET, -135, 1)                                 \
  X(ERROR_SYNCH_SET, -136, 1)                                   \
  X(ERROR_INT_FACTOR_SET, -137, 1)                              \
  X(ERROR_INT_STATUS_GET, -138, 1)                              \
  X(ERROR_CONTI_MOVE_START, -139, 1)                            \
  X(ERROR_CONST_MOVE_START, -140, 1)                            \
  X(ERROR_T_MOVE_START, -141, 1)                                \
  X(ERROR_S_MOVE_START, -142, 1)                                \
  X(ERROR_T_LINE2_START, -143, 1)                               \
  X(ERROR_T_LINE3_START, -144, 1)                               \
  X(ERROR_S_LINE2_START, -145, 1)                               \
  X(ERROR_S_LINE3_START, -146, 1)                               \
  X(ERROR_T_ARC2_START, -147, 1)                                \
  X(ERROR_CONTI_INTERP_SET, -148, 1)                            \
  X(ERROR_CONTI_INTERP_CLEAR, -149, 1)                          \
  X(ERROR_CONTI_INTERP_NEXT_READY, -150, 1)                     \
  X(ERROR_CONTI_INTERP_LINE2_MOVE, -151, 1)                     \
  X(ERROR_CONTI_INTERP_LINE3_MOVE, -152, 1)                     \
  X(ERROR_CONTI_INTERP_ARC2_MOVE, -153, 1)                      \
  X(ERROR_T_DRIVING_SPEED_CHANGE, -154, 1)                      \
  X(ERROR_T_AVOID_TRIANGLE_SET, -155, 1)                        \
  X(ERROR_OUTPUT_PULSE_CHANGE, -156, 1)                         \
  X(ERROR_OUT1_GET, -157, 1)                                    \
  X(ERROR_VORBUS_DI_MODULE_GET, -158, 1)                        \
  X(ERROR_VORBUS_FREQUENCY_SET, -159, 1)                        \
  X(ERROR_VORBUS_INPUT, -160, 1)                                \
  X(ERROR_VORBUS_OUTPUT, -161, 1)                               \
  X(ERROR_NEAR_HOME_SEARCH, -163, 0)                            \
  X(ERROR_HOME_SEARCH, -164, 0)                                 \
  X(ERROR_Z_PHASE_SEARCH, -165, 0)                              \
  X(ERROR_INVALID_PARAMETER_BASE, -200, 1)                      \
  X(ERROR_INVALID_CARD_ID, -201, 1)                             \
  X(ERROR_INVALID_SCANNED_INDEX, -202, 1)                       \
  X(ERROR_CARD_ID_DUPLICATED, -203, 1)                          \
  X(ERROR_INVALID_RANGE, -204, 1)                               \
  X(ERROR_INVALID_PULSE_MODE, -205, 1)                          \
  X(ERROR_INVALID_PULSE_LEVEL, -206, 1)                         \
  X(ERROR_INVALID_PULSE_DIRECTION, -207, 1)                     \
  X(ERROR_INVALID_ENCODER_MODE, -208, 1)                        \
  X(ERROR_INVALID_LIMIT_LOGIC, -209, 1)                         \
  X(ERROR_INVALID_STOP_MODE, -210, 1)                           \
  X(ERROR_INVALID_INP_ENABLE, -211, 1)                          \
  X(ERROR_INVALID_INP_LOGIC_LEVEL, -212, 1)                     \
  X(ERROR_INVALID_ALARM_ENABLE, -213, 1)                        \
  X(ERROR_INVALID_ALARM_LOGIC_LEVEL, -214, 1)                   \
  X(ERROR_INVALID_SERVO_SETTING, -215, 1)                       \
  X(ERROR_INVALID_IN3_ENABLE, -216, 1)                          \
  X(ERROR_INVALID_IN3_LOGIC_LEVEL, -217, 1)                     \
  X(ERROR_INVALID_FILTER_ENABLE, -218, 1)                       \
  X(ERROR_INVALID_FILTER_CONFIGURATION, -219, 1)                \
  X(ERROR_INVALID_FILTER_DELAY_TIME, -220, 1)                   \
  X(ERROR_INVALID_SOFTWARE_LIMIT_ENABLE, -221, 1)               \
  X(ERROR_INVALID_SOFTWARE_LIMIT_COMPARATOR_SOURCE, -222, 1)    \
  X(ERROR_INVALID_MOVE_DIRECTION, -223, 1)                      \
  X(ERROR_INVALID_HOME_LOGIC_LEVEL, -224, 1)                    \
  X(ERROR_INVALID_NEAR_HOME_LOGIC_LEVEL, -225, 1)               \
  X(ERROR_INVALID_INDEX_LOGIC_LEVEL, -226, 1)                   \
  X(ERROR_INVALID_AUTO_HOME_STEP, -227, 1)                      \
  X(ERROR_INVALID_BLOCK_OPEARTION_MODE, -228, 1)                \
  X(ERROR_INVALID_AVOID_TRIANGLE_CONFIG, -229, 1)               \
  X(ERROR_INVALID_MPG_EXP_CONFIG, -230, 1)                      \
  X(ERROR_INVALID_NHOME_SEARCH_SPEED, -231, 1)                  \
  X(ERROR_INVALID_HOME_SEARCH_SPEED, -232, 1)                   \
  X(ERROR_INVALID_ACCELERATION, -233, 1)                        \
  X(ERROR_INVALID_DECELERATION, -234, 1)                        \
  X(ERROR_INVALID_JERK, -235, 1)                                \
  X(ERROR_INVALID_DECELERATION_RATE, -236, 1)                   \
  X(ERROR_INVALID_RING_COUNTER, -237, 1)                        \
  X(ERROR_INVALID_AXIS, -239, 1)                                \
  X(ERROR_INVALID_CONST_PITCH, -240, 1)                         \
  X(ERROR_INVALID_OFFSET_BUFFER, -241, 1)                       \
  X(ERROR_INVALID_OFFSET_LEN, -242, 1)                          \
  X(ERROR_INVALID_OFFSET_DATA, -243, 1)                         \
  X(ERROR_INVALID_START_SPEED, -244, 1)                         \
  X(ERROR_INVALID_DRIVING_SPEED, -245, 1)                       \
  X(ERROR_INVALID_MANUAL_DECELERATION_POINT, -246, 1)           \
  X(ERROR_START_SPEED_EXCEED_DRIVING_SPEED, -247, 1)            \
  X(ERROR_MULTI_AXES_ASSIGNED, -248, 1)                         \
  X(ERROR_NO_VALID_AXIS_ASSIGNED, -249, 1)                      \
  X(ERROR_INVALID_INTERPOLATION_SLAVE_AXES, -250, 1)            \
  X(ERROR_INTERPOLATION_SLAVE_AXES_DUPLICATED, -251, 1)         \
  X(ERROR_INVALID_SYNCHRONOUS_AXES, -252, 1)                    \
  X(ERROR_INVALID_INTERPOLATION_ARC_DIRECTION, -253, 1)         \
  X(ERROR_INVALID_CONTINUE_INTERPOLATION_MOTION, -254, 1)       \
  X(ERROR_INVALID_VORBUS_PERIODIC_ENABLE, -255, 1)              \
  X(ERROR_INVALID_VORBUS_PERIODIC_FACTOR, -256, 1)              \
  X(ERROR_INVALID_VORBUS_SA_GROUP_ADDRESS, -257, 1)             \
  X(ERROR_INVALID_VORBUS_RA_GROUP_ADDRESS, -258, 1)             \
  X(ERROR_INVALID_VORBUS_DATA_COUNT, -259, 0)                   \
  X(ERROR_INVALID_MPG_SPEED, -261, 1)                           \
  X(ERROR_INVALID_INT_FACTOR, -270, 0)                          \
  X(ERROR_INVALID_HOME_MODE, -272, 0)                           \
  X(ERROR_OCCURS_IN_AXIS_X, -301, 1)                            \
  X(ERROR_OCCURS_IN_AXIS_Y, -302, 1)                            \
  X(ERROR_OCCURS_IN_AXIS_XY, -303, 1)                           \
  X(ERROR_OCCURS_IN_AXIS_Z, -304, 1)                            \
  X(ERROR_OCCURS_IN_AXIS_XZ, -305, 1)                           \
  X(ERROR_OCCURS_IN_AXIS_YZ, -306, 1)                           \
  X(ERROR_OCCURS_IN_AXIS_XYZ, -307, 1)                          \
  X(ERROR_OCCURS_IN_AXIS_U, -308, 1)                            \
  X(ERROR_OCCURS_IN_AXIS_XU, -309, 1)                           \
  X(ERROR_OCCURS_IN_AXIS_YU, -310, 1)                           \
  X(ERROR_OCCURS_IN_AXIS_XYU, -311, 1)                          \
  X(ERROR_OCCURS_IN_AXIS_ZU, -312, 1)                           \
  X(ERROR_OCCURS_IN_AXIS_XZU, -313, 1)                          \
  X(ERROR_OCCURS_IN_AXIS_YZU, -314, 1)                          \
  X(ERROR_OCCURS_IN_AXIS_XYZU, -315, 1)                         \
  X(ERROR_NO_CARD_FOUND, -316, 1)                               \
  X(ERROR_MEMORY_MAP, -317, 1)                                  \
  X(ERROR_MEMORY_UNMAP, -318, 1)                                \
  X(ERROR_ACCESS_VIOLATION_DATA_COPY, -319, 1)                  \
  X(ERROR_VARIABLE_PITCH_SET, -320, 1)                          \
  X(ERROR_INT_EVENT_ATTACH, -321, 1)                            \
  X(ERROR_INT_EVENT_DETTACH, -322, 1)                           \
  X(ERROR_INT_EVENT_CREATE, -323, 1)                            \
  X(ERROR_CONFIG_IS_NEEDED, -324, 1)                            \
  X(ERROR_MOTION_NOT_COMPLETE, -325, 1)                         \
  X(ERROR_CONFLICT_WITH_SOFTLIMIT, -326, 1)                     \
  X(ERROR_CONFLICT_WITH_CMPTRIG, -327, 1)                       \
  X(ERROR_CONFLICT_WITH_VRING, -328, 1)                         \
  X(ERROR_CONFLICT_WITH_SYNCH_ACTION, -329, 1)                  \
  X(ERROR_ARC_DECELERATION_POINT_CALCULATE, -330, 1)            \
  X(ERROR_REASSIGN_SYNCH_MODE_COMMAND, -331, 1)                 \
  X(ERROR_OVERLAP_EVENT_CREATE, -332, 1)                        \
  X(ERROR_INTERPOLATION_NOT_COMPLETE, -333, 1)                  \
  X(ERROR_CONTI_INTERP_INTERRUPTED, -334, 1)                    \
  X(ERROR_CONTI_INTERP_INCORRECT_CONFIG, -335, 1)               \
  X(ERROR_CONTI_INTERP_NEXT_NOT_READY, -336, 1)                 \
  X(ERROR_SPEED_CHANGE_FAIL_IN_ACC_DEC, -337, 1)                \
  X(ERROR_INVALID_OPERATION_IN_S_CURVE, -338, 1)                \
  X(ERROR_NOT_CONSTANT_SPEED_IN_T_MOVE, -339, 1)                \
  X(ERROR_MOTION_IS_COMPLETED, -340, 1)                         \
  X(ERROR_CONFLICT_WITH_INTERPOLATION_MOVE, -341, 1)            \
  X(ERROR_HELD_AXES_MISMATCH, -342, 0)                          \
  X(ERROR_CONFLICT_WITH_MPG_MODE, -344, 0)                      \
  X(ERROR_AXES_ALREADY_HELD, -345, 0)                           \
  X(ERROR_AXES_MOVE_CHECK, -360, 1)                             \
  X(ERROR_IOCTL_FAILED, -361, 1)                                \
  X(ERROR_SCANNED_INDEX_NOT_FOUND, -362, 0)                     \
  X(ERROR_CONFIG_FILE_ACCESS, -370, 0)                          \
  X(ERROR_CONFIG_CARD_MISSING, -371, 0)                         \
  X(ERROR_CONFIG_CARD_NOT_OPEN, -372, 0)                        \
  X(ERROR_REGISTRY_KEY_OPEN, -375, 0)                           \
  X(ERROR_REGISTRY_VALUE_READ, -376, 0)                         \
  X(ERROR_UNSUPPORTED_FUNCTION, -380, 1)

// The third column is dropped here, so a row marked 0 still gets a constant: X(ERROR_IN3_GET,
// -113, 0) becomes ERROR_IN3_GET = -113. A new row must not reuse the name of a macro from the
// Windows header, because the preprocessor would replace it before the constant is declared.
#define TAVRO_RESULT_CONSTANT(name, value, named) inline constexpr ResultCode name = value;
// The constants land in the global namespace, where a repeated name stops the build but a repeated
// value does not. Values must fit 16 signed bits: -40000 would convert to 25536 and look like no
// failure at all. The numbering has gaps, such as -162, -238 and -260, so code that maps a number
// to a name needs an answer for numbers without a row.
TAVRO_RESULT_CODES(TAVRO_RESULT_CONSTANT)
#undef TAVRO_RESULT_CONSTANT

// The library exports these and nothing else.
#pragma GCC visibility push(default)
extern "C" {

// Discovery and device access.
ResultCode tavro_scan(WORD* count, BYTE* presentMap);
// The first argument is an index, not a slot; the slot comes back through the pointer and is what
// the per-card calls take. moduleId points to 16 bits although the MODULE_ID_ constants are bytes,
// so the receiving variable must be a WORD.
ResultCode tavro_get_cardinfo(WORD index, BYTE* slot, WORD* moduleId);
// The slot is a BYTE, so a wider integer is cut to its low 8 bits on the way in: 256 arrives as 0.
// Range-check a computed slot before the call.
ResultCode tavro_open(BYTE slot);
// Opening hands out no handle, so the slot number is all that links this call to its tavro_open.
ResultCode tavro_close(BYTE slot);
// A single result stands for all the cards, and it carries no slot number. Use the per-slot call
// when the caller must know which card failed.
ResultCode tavro_open_all(void);
ResultCode tavro_close_all(void);
// There is no axis argument, so a reset cannot be requested for one axis alone.
ResultCode tavro_reset(BYTE slot);
ResultCode tavro_reset_all(void);

// Speed ranges. settings: Kmax, Kmin, Amin, Amax, Vmin, Vmax.
ResultCode tavro_set_range(BYTE slot, WORD axis, DWORD range);
// The [6] is only documentation: the parameter is a plain pointer, and the compiler accepts a
// shorter array. Provide room for six LONGs, 24 bytes. The maximum comes first only for the K
// pair: settings[0] is Kmax, but settings[2] is Amin.
ResultCode tavro_get_range_settings(BYTE slot, WORD axis, LONG settings[6]);

// Axis configuration.
ResultCode tavro_set_pls_cfg(BYTE slot, WORD axis, WORD mode, WORD pulseLogic, WORD dirLogic);
// The last argument has no default, so callers must pass it even though it is named unused.
ResultCode tavro_set_enc_cfg(BYTE slot, WORD axis, WORD mode, WORD unused);
// AxisConfigEntry stores the limit level but has no field for stopMode, so a configuration file
// cannot carry that choice.
ResultCode tavro_set_limit(BYTE slot, WORD axis, WORD logic, WORD stopMode);
// Enable comes before level and both are WORDs, so a swap compiles unnoticed: (1, 0) would arrive
// as (0, 1). The alarm call has the same order.
ResultCode tavro_set_inp(BYTE slot, WORD axis, WORD enable, WORD level);
ResultCode tavro_set_alarm(BYTE slot, WORD axis, WORD enable, WORD level);
// The last two arguments are bytes here, unlike the WORD switches of the neighbouring calls. The
// configuration record has no servo field, so loading a file cannot supply this setting.
ResultCode tavro_servo_on(BYTE slot, WORD axis, BYTE on, BYTE value);
// No slot is passed because the file has a record for each of slots 0 to 7, found by position:
// slot 3 starts at byte 180 of 480. The path is a wide string. Range, stop mode, home mode and
// interrupt factor have no field in the record and need their own calls.
ResultCode tavro_load_config(LPCWSTR path);
// In the configuration file the input groups are bits 0 to 4 and the delay is an index from 0 to
// 8, not a time. A group value of 0x05 selects groups 0 and 2.
ResultCode tavro_set_filter(BYTE slot, WORD axis, WORD enable, WORD inputs, WORD delay);
// The plus limit comes before the minus limit, and both are signed, so swapping them compiles. In
// the file, source 0 compares the logical position and 1 the encoder position. The drive end
// status has a separate bit for each side, END_SW_LIMIT_POSITIVE and END_SW_LIMIT_NEGATIVE.
ResultCode tavro_set_softlimit(BYTE slot, WORD axis, WORD enable, WORD source, LONG plusLimit, LONG minusLimit);
// Three levels of the same type stand in a row: home, near home, index. The configuration file
// holds these levels but not homeMode. The driver has a separate "not configured" refusal for each
// kind of search: 0x8001 for home, 0x8025 for near home and 0x8026 for Z phase.
ResultCode tavro_set_home_cfg(BYTE slot, WORD axis, WORD homeLogic, WORD nearHomeLogic, WORD indexLogic,
                              WORD homeMode);
ResultCode tavro_set_int_factor(BYTE slot, WORD axis, WORD factor);

// Single-axis and several-axis moves, searches.
ResultCode tavro_velocity_move(BYTE slot, WORD axis, DWORD sv, DWORD v, DWORD a, BYTE direction);
// Unlike tavro_velocity_move, this takes no direction byte; p is signed, so a negative value
// reaches the library intact.
ResultCode tavro_const_move(BYTE slot, WORD axis, DWORD v, LONG p);
// The pointers carry no lengths, so the compiler cannot check them against the mask. Only bits 0
// and 1 of a mask name axes, so AXIS_XY, 3, is the widest useful one.
ResultCode tavro_const_moveall(BYTE slot, WORD mask, const DWORD* v, const LONG* p);
// Four DWORDs in a row make a wrong order invisible to the compiler, and a negative number passed
// for one becomes huge: -1 arrives as 4294967295. ao is 16 bits signed, so 40000 would arrive as
// -25536.
ResultCode tavro_t_move(BYTE slot, WORD axis, DWORD sv, DWORD v, DWORD a, DWORD d, LONG p, SHORT ao);
ResultCode tavro_t_moveall(BYTE slot, WORD mask, const DWORD* sv, const DWORD* v, const DWORD* a, const DWORD* d,
                           const LONG* p, const SHORT* ao);
// The parameter types match tavro_t_move exactly, so replacing one call with the other compiles;
// the fifth argument is then read as k instead of a, and the sixth is the one named unused.
ResultCode tavro_s_move(BYTE slot, WORD axis, DWORD sv, DWORD v, DWORD k, DWORD unused, LONG p, SHORT ao);
ResultCode tavro_s_moveall(BYTE slot, WORD mask, const DWORD* sv, const DWORD* v, const DWORD* k, const DWORD* unused,
                           const LONG* p, const SHORT* ao);
// The order here is sv, a, d, v, not the sv, v, a, d of tavro_t_move. Arguments of 100, 1000,
// 5000, 6000 written in that other order would arrive as a = 1000, d = 5000 and v = 6000.
ResultCode tavro_near_home_search(BYTE slot, WORD axis, DWORD sv, DWORD a, DWORD d, DWORD v);
ResultCode tavro_home_search(BYTE slot, WORD axis, DWORD v);
// The result codes named for the three searches, -163 to -165, are marked 0 in the table, so the
// utilities' name table has no row for them.
ResultCode tavro_z_phase_search(BYTE slot, WORD axis, DWORD v);

// Two-axis interpolation and continuous interpolation.
ResultCode tavro_t_line2_move(BYTE slot, WORD axis1, WORD axis2, DWORD sv, DWORD v, DWORD a, DWORD d, LONG dx, LONG dy,
                              SHORT ao, WORD blockFlag);
// The two axes are separate arguments, not one mask as in the moveall calls. The layout equals
// that of tavro_t_line2_move, with k and unused in the places of a and d.
ResultCode tavro_s_line2_move(BYTE slot, WORD axis1, WORD axis2, DWORD sv, DWORD v, DWORD k, DWORD unused, LONG dx,
                              LONG dy, SHORT ao, WORD blockFlag);
// There is one DWORD fewer than in the line moves, as an arc takes no d. The driver's arc starts
// use the command words ARC_CW, 0x32, and ARC_CCW, 0x33, which are not the DIR_ byte values.
ResultCode tavro_t_arc2_move(BYTE slot, WORD axis1, WORD axis2, DWORD sv, DWORD v, DWORD a, WORD direction, LONG cx,
                             LONG cy, LONG ex, LONG ey, SHORT ao, WORD blockFlag);
// Axes and v are given once, here; the segment calls that follow pass only the slot, the geometry
// and a flag, so they depend on this call coming first.
ResultCode tavro_conti_interp_begin(BYTE slot, WORD axis1, WORD axis2, DWORD unused, DWORD v);
// Two answers come back: the return value tells whether the query worked, and *ready tells whether
// the next segment can be sent. Test both, since the driver has a refusal of its own, 0x8012, for
// a next segment that is not ready.
ResultCode tavro_conti_interp_next_ready(BYTE slot, BYTE* ready);
ResultCode tavro_conti_line2_move(BYTE slot, LONG dx, LONG dy, WORD continueFlag);
// The coordinates keep the order of tavro_t_arc2_move, cx, cy, ex, ey, but follow the direction
// directly.
ResultCode tavro_conti_arc2_move(BYTE slot, WORD direction, LONG cx, LONG cy, LONG ex, LONG ey, WORD continueFlag);
ResultCode tavro_conti_interp_end(BYTE slot);

// Stops, holds, drive-time changes.
ResultCode tavro_stop_move(BYTE slot, WORD axis, WORD command);
// The driver's stop requests take STOP_DECELERATING, 0x26, or STOP_SUDDEN, 0x27, as the command
// word. The mask comes before it and is also a WORD, so the two can be swapped without a compiler
// error.
ResultCode tavro_stop_move_all(BYTE slot, WORD mask, WORD command);
ResultCode tavro_drv_start(BYTE slot, WORD mask);
// Pairs with tavro_drv_start, which takes the same kind of mask. The driver has refusals for axes
// already held, 0x8021, and for a held-axes mismatch, 0x801C, so keep the mask used here for the
// matching start.
ResultCode tavro_drv_hold(BYTE slot, WORD mask);
// ring is unsigned, while the counter calls exchange signed LONGs. The driver can refuse a request
// for a conflict with this mode, status 0x8005.
ResultCode tavro_set_vring(BYTE slot, WORD axis, WORD enable, DWORD ring);
ResultCode tavro_set_mpg(BYTE slot, WORD axis, WORD mode, WORD pulseRatio, DWORD speed, DWORD maxFrequency);
ResultCode tavro_t_set_avtri(BYTE slot, WORD axis, WORD enable);
// There is no leading sv as in tavro_t_move, so v comes first. Be ready for a refusal that depends
// on timing: the driver has separate statuses for a speed that is not constant, for acceleration
// or deceleration in progress and for a motion already complete.
ResultCode tavro_t_change_v(BYTE slot, WORD axis, DWORD v, DWORD a, DWORD d);
ResultCode tavro_change_p(BYTE slot, WORD axis, LONG p);

// Counters, status read-back, Vorbus words.
ResultCode tavro_set_cmdcounter(BYTE slot, WORD axis, LONG position);
// The position is returned through the pointer because it may be negative, and a negative return
// value already means failure.
ResultCode tavro_get_cmdcounter(BYTE slot, WORD axis, LONG* position);
ResultCode tavro_set_enccounter(BYTE slot, WORD axis, LONG position);
ResultCode tavro_get_enccounter(BYTE slot, WORD axis, LONG* position);
// The end status is a set of bits, so test it with & rather than ==: 0x5000 is END_LIMIT_POSITIVE
// and END_ALARM together. The return value reports only on the query itself.
ResultCode tavro_motion_done(BYTE slot, WORD axis, BYTE* done, WORD* endStatus);
// The value read back is a signed LONG, although the moves take v as an unsigned DWORD; mind the
// sign when comparing them.
ResultCode tavro_get_speed(BYTE slot, WORD axis, LONG* speed);
ResultCode tavro_get_acc(BYTE slot, WORD axis, LONG* acceleration);
ResultCode tavro_get_mdi_status(BYTE slot, WORD axis, WORD* status);
ResultCode tavro_get_in3(BYTE slot, WORD axis, BYTE* in3);
ResultCode tavro_get_out1_status(BYTE slot, WORD axis, BYTE* on);
ResultCode tavro_get_int_status(BYTE slot, WORD axis, WORD* status);
// This status is separate from the return value: SUCCESS_NO_ERROR means it was read, not that it
// is zero.
ResultCode tavro_get_error_status(BYTE slot, WORD axis, WORD* status);
// count follows the pointer and goes with an array of WORDs, so pass the number of elements: for
// WORD data[4] that is 4, while sizeof(data) would give 8.
ResultCode tavro_get_Vorbus_DI(BYTE slot, WORD group, WORD* data, WORD count);
// The data word is passed by value and there is no count, so each call carries one word for one
// group.
ResultCode tavro_set_Vorbus_DO(BYTE slot, WORD group, WORD data);

}  // extern "C"
#pragma GCC visibility pop
