// Dispatch of one request by its request number.
#include <array>

#include "handlers.h"

namespace tavro::core {
// Looks up the handler of a request by number and runs it. kRoutes is the list to edit; at compile
// time make_handler_table spreads it into kHandlers, an array indexed by request number, so a
// lookup is one bounds check, one null check and one call. dispatch_code only translates a
// platform code and then joins the same path. The boolean result says whether a handler ran, while
// the handler's own verdict travels in the low half of the reply's first word.
inline namespace TAVRO_CORE_BUILD_NS {
namespace {

struct Route {
    KorvxRequest number;
    Handler handler;
};

// Row order is free, since each row is placed by its number.
constexpr Route kRoutes[] = {
    {KORVX_REQ_CARD_TYPE_GET, handle_card_type_get},
    {KORVX_REQ_RANGES_GET, handle_ranges_get},
    {KORVX_REQ_RANGE_CHANGE, handle_range_change},
    {KORVX_REQ_MCX31x_RESET, handle_mcx31x_reset},
    {KORVX_REQ_PULSE_MODE_SET, handle_pulse_mode_set},
    {KORVX_REQ_ENCODER_MODE_SET, handle_encoder_mode_set},
    {KORVX_REQ_LIMIT_SENSOR_SET, handle_limit_sensor_set},
    {KORVX_REQ_INP_SET, handle_inp_set},
    {KORVX_REQ_ALARM_SET, handle_alarm_set},
    {KORVX_REQ_OUT1_GET, handle_out1_get},
    {KORVX_REQ_OUT1_SET, handle_out1_set},
    {KORVX_REQ_IN3_GET, handle_in3_get},
    {KORVX_REQ_FILTER_SET, handle_filter_set},
    {KORVX_REQ_SW_LIMIT_SET, handle_sw_limit_set},
    {KORVX_REQ_HOME_CFG_SET, handle_home_cfg_set},
    {KORVX_REQ_MDI_STATUS_GET, handle_mdi_status_get},
    {KORVX_REQ_ERROR_STATUS_GET, handle_error_status_get},
    {KORVX_REQ_CMD_COUNTER_SET, handle_cmd_counter_set},
    {KORVX_REQ_CMD_COUNTER_GET, handle_cmd_counter_get},
    {KORVX_REQ_POS_COUNTER_SET, handle_pos_counter_set},
    {KORVX_REQ_POS_COUNTER_GET, handle_pos_counter_get},
    {KORVX_REQ_MOTION_DONE_GET, handle_motion_done_get},
    {KORVX_REQ_SPEED_GET, handle_speed_get},
    {KORVX_REQ_ACCELERATION_GET, handle_acceleration_get},
    {KORVX_REQ_MOTION_STOP_SET, handle_motion_stop_set},
    {KORVX_REQ_MOTION_STOP_ALL_SET, handle_motion_stop_all_set},
    {KORVX_REQ_DRIVE_START, handle_drive_start},
    {KORVX_REQ_DRIVE_HOLD, handle_drive_hold},
    {KORVX_REQ_VRING_SET, handle_vring_set},
    {KORVX_REQ_MPG_SET, handle_mpg_set},
    {KORVX_REQ_INT_FACTOR_SET, handle_int_factor_set},
    {KORVX_REQ_INT_STATUS_GET, handle_int_status_get},
    {KORVX_REQ_CONTI_MOVE_START, handle_conti_move_start},
    {KORVX_REQ_CONST_MOVE_START, handle_const_move_start},
    {KORVX_REQ_T_MOVE_START, handle_t_move_start},
    {KORVX_REQ_S_MOVE_START, handle_s_move_start},
    {KORVX_REQ_T_LINE2_START, handle_t_line2_start},
    {KORVX_REQ_S_LINE2_START, handle_s_line2_start},
    {KORVX_REQ_T_ARC2_START, handle_t_arc2_start},
    {KORVX_REQ_CONTI_INTERP_SET, handle_conti_interp_set},
    {KORVX_REQ_CONTI_INTERP_CLEAR, handle_conti_interp_clear},
    {KORVX_REQ_CONTI_INTERP_NEXT_READY, handle_conti_interp_next_ready},
    {KORVX_REQ_CONTI_INTERP_LINE2_MOVE, handle_conti_interp_line2_move},
    {KORVX_REQ_CONTI_INTERP_ARC2_MOVE, handle_conti_interp_arc2_move},
    {KORVX_REQ_T_DRIVING_SPEED_CHANGE, handle_t_driving_speed_change},
    {KORVX_REQ_T_AVOID_TRIANGLE_SET, handle_t_avoid_triangle_set},
    {KORVX_REQ_OUTPUT_PULSE_CHANGE, handle_output_pulse_change},
    {KORVX_REQ_AXES_MOVE_CHECK, handle_axes_move_check},
    {KORVX_REQ_VORBUS_OUTPUT, handle_vorbus_output},
    {KORVX_REQ_VORBUS_INPUT, handle_vorbus_input},
    {KORVX_REQ_NEAR_HOME_SEARCH, handle_near_home_search},
    {KORVX_REQ_HOME_SEARCH, handle_home_search},
    {KORVX_REQ_Z_PHASE_SEARCH, handle_z_phase_search},
};
// A new request needs a row here as well as its number: the build stops when the count of rows and
// the count of requests differ. Only the counts are compared, not which numbers appear.
static_assert(std::size(kRoutes) == KORVX_REQUEST_COUNT);

constexpr std::array<Handler, KORVX_REQUEST_NUMBER_LIMIT> make_handler_table() {
    std::array<Handler, KORVX_REQUEST_NUMBER_LIMIT> table{};
    // Numbers without a row keep the null pointer from the value initialization. A row with a
    // number at or above the limit would not compile, as this runs in constant evaluation.
    for (const Route& r : kRoutes) table[r.number] = r.handler;
    return table;
}
constexpr auto kHandlers = make_handler_table();

void write_status(MotionRequest& out, std::uint16_t status) {
    // Bytes 2 and 3 stay as the caller left them: 0x12340007 with status 5 becomes 0x12340005.
    out.w[0] = (out.w[0] & 0xFFFF0000u) | status;
}

}  // namespace

bool dispatch_request(DeviceContext& ctx, std::uint32_t number, const MotionRequest& in, MotionRequest& out) {
    // The handlers read the request words after writing reply words; with one
    // buffer for both directions they must read a copy.
    const MotionRequest request = in;
    write_status(out, DRV_SUCCESS);
    // The range test must come first, because the second operand indexes the table. A number
    // turned away here already has DRV_SUCCESS in its reply, so only the return value tells the
    // caller that nothing ran.
    if (number >= kHandlers.size() || kHandlers[number] == nullptr) return false;
    const std::uint16_t status = kHandlers[number](ctx, request, out);
    if (status != DRV_SUCCESS) write_status(out, status);
    return true;
}

bool dispatch_code(DeviceContext& ctx, KorvxPlatform platform, std::uint32_t code, const MotionRequest& in,
                   MotionRequest& out) {
    const int number = korvx_request_number(platform, code);
    // Tested before the cast, which would turn -1 into 4294967295. The reply gets the same status
    // as for an unrouted number.
    if (number < 0) {
        write_status(out, DRV_SUCCESS);
        return false;
    }
    return dispatch_request(ctx, static_cast<std::uint32_t>(number), in, out);
}

const char* request_name(std::uint32_t number) {
    const KorvxRequestInfo* info = korvx_request_info(number);
    return info ? info->name.data() : nullptr;
}

}  // namespace TAVRO_CORE_BUILD_NS
}  // namespace tavro::core
