// The motion library as this program uses it: loaded at run time, its calls
// looked up by name.
#pragma once

#include "tavro_api.h"

#define EXAMPLE_MOTION_CALLS(X)                                                                          \
    X(tavro_scan) X(tavro_open_all) X(tavro_get_cardinfo) X(tavro_close_all) X(tavro_set_pls_cfg)       \
    X(tavro_set_enc_cfg) X(tavro_set_limit) X(tavro_set_home_cfg) X(tavro_set_inp) X(tavro_set_alarm)   \
    X(tavro_servo_on) X(tavro_set_cmdcounter) X(tavro_set_enccounter) X(tavro_get_cmdcounter)           \
    X(tavro_get_enccounter) X(tavro_get_speed) X(tavro_motion_done) X(tavro_stop_move_all)              \
    X(tavro_t_moveall) X(tavro_s_moveall) X(tavro_t_arc2_move)

struct MotionLibrary {
#define EXAMPLE_MOTION_FIELD(name) decltype(&::name) name = nullptr;
    EXAMPLE_MOTION_CALLS(EXAMPLE_MOTION_FIELD)
#undef EXAMPLE_MOTION_FIELD
};

// The library file of the controller this program runs on.
const char* motion_library_name();

// Loads the library and resolves every call; false, with the reason printed,
// when it cannot.
bool load_motion_library(MotionLibrary& library);
