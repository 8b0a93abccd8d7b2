// Home searches: a continuous drive that the chip stops on one armed input.
// Each search consumes its flag pair of the axis's search flags.
#include "handlers.h"
#include "prechecks.h"
#include "registers.h"

namespace tavro::core {
namespace {

enum class SearchKind : std::uint8_t { NearHome, Home, Index };

struct SearchRule {
    unsigned pairShift;         // position of the flag pair in searchFlags
    std::uint16_t enable;       // WR1 stop enable of the input
    std::uint16_t notConfigured;
};
constexpr SearchRule kSearchRules[] = {
    {0, 0x0002, DRV_ERROR_NEAR_HOME_SEARCH_NOT_CONFIGURED},
    {2, 0x0008, DRV_ERROR_HOME_SEARCH_NOT_CONFIGURED},
    {4, 0x0020, DRV_ERROR_Z_PHASE_SEARCH_NOT_CONFIGURED},
};

// What a flag pair makes the search do: the drive command, and the direction
// byte of the error pre-check. A pair that drives nowhere (0, refused later,
// or 2, set up without a drive) counts only alarm and emergency stop.
struct PairAction {
    std::uint16_t command;
    std::uint8_t direction;
};
constexpr PairAction kPairActions[4] = {
    {CMD_NOP, DIR_NONE},
    {CMD_CONTINUOUS_PLUS, DIR_POSITIVE},
    {CMD_NOP, DIR_NONE},
    {CMD_CONTINUOUS_MINUS, DIR_NEGATIVE},
};

unsigned flag_pair(const AxisState& axis, const SearchRule& rule) {
    return (axis.searchFlags >> rule.pairShift) & 3;
}

// Pre-checks, the flag pair test and the search set-up common to all three
// kinds; the caller writes the speeds, WR3 and finally the drive command.
std::uint16_t begin_search(DeviceContext& ctx, MotionRequest& out, SearchKind kind, std::uint16_t axis,
                           unsigned& pair) {
    const SearchRule& rule = kSearchRules[static_cast<unsigned>(kind)];
    AxisState& state = ctx.axis[axis_index(axis)];
    pair = flag_pair(state, rule);
    const std::uint8_t direction = kPairActions[pair].direction;
    const std::uint16_t failing = check_axes_errors(ctx, axis, {direction, direction, direction, direction});
    if (const auto s = finish_prechecks(ctx, out, failing, axis, DIR_POSITIVE); s != DRV_SUCCESS) return s;
    if (pair == 0) return rule.notConfigured;

    update_mode_field(ctx, axis_index(axis), ModeField::SearchEnables, rule.enable);
    state.searchFlags = static_cast<std::uint16_t>(state.searchFlags & ~(3u << rule.pairShift));
    clear_stop_flags(ctx, axis);
    return DRV_SUCCESS;
}

// The home and index searches share their record's layout.
static_assert(korvx::home_search::Axis.index == korvx::z_phase_search::Axis.index &&
              korvx::home_search::DriveSpeed.index == korvx::z_phase_search::DriveSpeed.index);

std::uint16_t constant_speed_search(DeviceContext& ctx, const MotionRequest& in, MotionRequest& out,
                                    SearchKind kind) {
    using namespace korvx::home_search;
    const std::uint16_t axis = lowest_axis(get(in, Axis));
    if (axis == 0) return DRV_SUCCESS;
    unsigned pair = 0;
    if (const auto s = begin_search(ctx, out, kind, axis, pair); s != DRV_SUCCESS) return s;
    write_data16(ctx, axis, CMD_START_SPEED, get(in, DriveSpeed));
    write_data16(ctx, axis, CMD_DRIVE_SPEED, get(in, DriveSpeed));
    update_mode_field(ctx, axis_index(axis), ModeField::Profile, 0);
    issue_command(ctx, axis, kPairActions[pair].command);
    return DRV_SUCCESS;
}

}  // namespace

std::uint16_t handle_near_home_search(DeviceContext& ctx, const MotionRequest& in, MotionRequest& out) {
    using namespace korvx::near_home_search;
    const std::uint16_t axis = lowest_axis(get(in, Axis));
    if (axis == 0) return DRV_SUCCESS;
    unsigned pair = 0;
    if (const auto s = begin_search(ctx, out, SearchKind::NearHome, axis, pair); s != DRV_SUCCESS) return s;

    const std::uint16_t acceleration = get(in, Acceleration);
    const std::uint16_t deceleration = get(in, Deceleration);
    const bool separate = acceleration != deceleration;
    write_data16(ctx, axis, CMD_ACCELERATION, acceleration);
    write_data16(ctx, axis, CMD_START_SPEED, get(in, StartSpeed));
    write_data16(ctx, axis, CMD_DRIVE_SPEED, get(in, DriveSpeed));
    update_mode_field(ctx, axis_index(axis), ModeField::Profile,
                      separate ? kSeparateDeceleration : 0);
    if (separate) write_data16(ctx, axis, CMD_DECELERATION, deceleration);
    issue_command(ctx, axis, kPairActions[pair].command);
    return DRV_SUCCESS;
}

std::uint16_t handle_home_search(DeviceContext& ctx, const MotionRequest& in, MotionRequest& out) {
    return constant_speed_search(ctx, in, out, SearchKind::Home);
}

std::uint16_t handle_z_phase_search(DeviceContext& ctx, const MotionRequest& in, MotionRequest& out) {
    return constant_speed_search(ctx, in, out, SearchKind::Index);
}

}  // namespace tavro::core
