// The motion library as the utility binds it: the library of the build's
// platform, each export imported by its ordinal in that build.
#pragma once

#include "utilities/common/motion_import.h"

#define MOVRA_MOTION_CALLS(X)                                                                                   \
    X(tavro_scan) X(tavro_get_cardinfo) X(tavro_open_all) X(tavro_close_all) X(tavro_reset)                    \
    X(tavro_get_range_settings) X(tavro_set_pls_cfg) X(tavro_set_enc_cfg) X(tavro_set_limit) X(tavro_set_inp)  \
    X(tavro_set_alarm) X(tavro_servo_on) X(tavro_set_filter) X(tavro_set_softlimit) X(tavro_set_home_cfg)      \
    X(tavro_set_int_factor) X(tavro_velocity_move) X(tavro_const_move) X(tavro_t_move) X(tavro_s_move)         \
    X(tavro_t_line2_move) X(tavro_s_line2_move) X(tavro_t_arc2_move) X(tavro_stop_move) X(tavro_set_mpg)       \
    X(tavro_t_change_v) X(tavro_change_p) X(tavro_set_cmdcounter) X(tavro_get_cmdcounter)                      \
    X(tavro_set_enccounter) X(tavro_get_enccounter) X(tavro_motion_done) X(tavro_get_speed) X(tavro_get_acc)   \
    X(tavro_get_mdi_status) X(tavro_get_out1_status) X(tavro_get_error_status)

struct MotionApi {
    MOVRA_MOTION_CALLS(TAVRO_IMPORT_FIELD)
};

// Loads the library of `build` ("tavrof_DLL" or "tavro_dll") and resolves
// every call by ordinal. Returns the loaded module, or null (nothing left
// loaded) when the library or an ordinal is missing.
HMODULE load_motion_api(MotionLibraryBuild build, MotionApi& api);
