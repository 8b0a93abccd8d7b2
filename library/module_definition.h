// The library's module definition: each export's ordinal in the XP build and
// in both CE builds. Applications bind the exports by these numbers.
#pragma once

#include <cstddef>
#include <string_view>

// The name has to stay a string literal, because build_table hands on name.data() without its
// length. kCeBuild decides which of the two ordinals reaches the loader's table.
struct ExportOrdinal {
    std::string_view name;
    unsigned short xp;
    unsigned short ce;
};

// The two columns part after tavro_set_home_cfg: the XP numbers leave gaps (21 is the first) and
// end at 70, while the CE numbers run from 1 to 62 without one. So tavro_stop_move is 40 in one
// build and 37 in the other. Changing a number breaks applications that bind by it, and 0 cannot
// be used, since it ends the loader's table.
inline constexpr ExportOrdinal kExportOrdinals[] = {
    {"tavro_scan", 1, 1},
    {"tavro_get_cardinfo", 2, 2},
    {"tavro_open", 3, 3},
    {"tavro_close", 4, 4},
    {"tavro_open_all", 5, 5},
    {"tavro_close_all", 6, 6},
    {"tavro_reset", 7, 7},
    {"tavro_reset_all", 8, 8},
    {"tavro_set_range", 9, 9},
    {"tavro_get_range_settings", 10, 10},
    {"tavro_set_pls_cfg", 11, 11},
    {"tavro_set_enc_cfg", 12, 12},
    {"tavro_set_limit", 13, 13},
    {"tavro_set_inp", 14, 14},
    {"tavro_set_alarm", 15, 15},
    {"tavro_servo_on", 16, 16},
    {"tavro_load_config", 17, 17},
    {"tavro_set_filter", 18, 18},
    {"tavro_set_softlimit", 19, 19},
    {"tavro_set_home_cfg", 20, 20},
    {"tavro_velocity_move", 22, 21},
    {"tavro_const_move", 23, 22},
    {"tavro_const_moveall", 24, 23},
    {"tavro_t_set_avtri", 25, 24},
    {"tavro_t_change_v", 26, 25},
    {"tavro_t_move", 27, 26},
    {"tavro_t_moveall", 28, 27},
    {"tavro_s_move", 29, 28},
    {"tavro_s_moveall", 30, 29},
    {"tavro_t_line2_move", 31, 30},
    {"tavro_s_line2_move", 33, 31},
    {"tavro_t_arc2_move", 35, 32},
    {"tavro_set_cmdcounter", 36, 33},
    {"tavro_set_enccounter", 37, 34},
    {"tavro_get_cmdcounter", 38, 35},
    {"tavro_get_enccounter", 39, 36},
    {"tavro_stop_move", 40, 37},
    {"tavro_stop_move_all", 41, 38},
    {"tavro_drv_start", 42, 39},
    {"tavro_drv_hold", 43, 40},
    {"tavro_set_vring", 44, 41},
    {"tavro_set_mpg", 45, 42},
    {"tavro_set_int_factor", 49, 43},
    {"tavro_motion_done", 50, 44},
    {"tavro_get_speed", 51, 45},
    {"tavro_get_acc", 52, 46},
    {"tavro_get_mdi_status", 54, 47},
    {"tavro_get_int_status", 55, 48},
    {"tavro_get_error_status", 56, 49},
    {"tavro_change_p", 57, 50},
    {"tavro_get_Vorbus_DI", 58, 51},
    {"tavro_set_Vorbus_DO", 59, 52},
    {"tavro_get_in3", 60, 53},
    {"tavro_get_out1_status", 61, 54},
    {"tavro_conti_interp_begin", 62, 55},
    {"tavro_conti_interp_next_ready", 63, 56},
    {"tavro_conti_line2_move", 64, 57},
    {"tavro_conti_arc2_move", 66, 58},
    {"tavro_conti_interp_end", 67, 59},
    {"tavro_near_home_search", 68, 60},
    {"tavro_home_search", 69, 61},
    {"tavro_z_phase_search", 70, 62},
};

// build_table sizes its array from this, plus one entry for the terminator.
inline constexpr std::size_t kExportCount = std::size(kExportOrdinals);
// Adding or removing a row means changing this number too, so a row lost by accident stops the
// build.
static_assert(kExportCount == 62);

// No two exports share a name or an ordinal within one build.
inline constexpr bool kOrdinalsDistinct = [] {
    // Each pair is compared once, as j starts behind i. The lambda runs at compile time and costs
    // nothing in the library.
    for (std::size_t i = 0; i < kExportCount; ++i)
        for (std::size_t j = i + 1; j < kExportCount; ++j) {
            const auto& a = kExportOrdinals[i];
            const auto& b = kExportOrdinals[j];
            // The columns are checked separately, since a number may stand for different exports
            // in the two builds: 22 is tavro_velocity_move in XP and tavro_const_move in CE.
            if (a.name == b.name || a.xp == b.xp || a.ce == b.ce) return false;
        }
    return true;
}();
// A duplicate would leave the loader two entries for one number, so it ends the build here.
static_assert(kOrdinalsDistinct);
