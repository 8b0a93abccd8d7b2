// The file stores the settings as the utility's dialog lists them; these
// tables turn them into the configuration words of the setters.
#include "config_loader.h"

namespace tavro::config {
namespace {

struct PulseWords {
    std::uint16_t mode, pulseLogic, dirLogic;
};
constexpr PulseWords kPulseModes[] = {
    {0x00, 0x80, 0x100},  // 0 CW/CCW, active low
    {0x00, 0x00, 0x100},  // 1 CW/CCW, active high
    {0x40, 0x00, 0x000},  // 2 pulse high, direction + low
    {0x40, 0x80, 0x000},  // 3 pulse low, direction + low
    {0x40, 0x00, 0x100},  // 4 pulse high, direction + high
    {0x40, 0x80, 0x100},  // 5 pulse low, direction + high
};
constexpr std::uint16_t kEncoderModes[] = {0x000, 0x400, 0x800, 0x200};
constexpr std::uint16_t kLimitLogic[] = {0x00, 0x18};

// The loader's hardware-limit stop mode (decelerating stop).
constexpr std::uint16_t kLimitStopMode = 4;
constexpr std::uint16_t kMaxDelayIndex = 8;

constexpr std::uint16_t flag(std::uint8_t field, std::uint16_t word) { return field == 1 ? word : 0; }
constexpr std::uint16_t nonzero(std::uint8_t field, std::uint16_t word) { return field != 0 ? word : 0; }

template <typename T, std::size_t N>
constexpr bool in_table(const T (&)[N], unsigned index) {
    return index < N;
}

}  // namespace

AxisPlan plan_axis(const AxisConfigEntry& e) {
    AxisPlan plan;
    auto add = [&plan](SetterCall call) { plan.calls[plan.count++] = call; };

    if (in_table(kPulseModes, e.pulseMode)) {
        const PulseWords& p = kPulseModes[e.pulseMode];
        add({Setter::PulseMode, {p.mode, p.pulseLogic, p.dirLogic, 0}});
    }
    if (in_table(kEncoderModes, e.encMode)) add({Setter::EncoderMode, {kEncoderModes[e.encMode], 0, 0, 0}});
    if (in_table(kLimitLogic, e.lmtLevel)) add({Setter::Limit, {kLimitLogic[e.lmtLevel], kLimitStopMode, 0, 0}});
    // Home mode 0: loading a file clears the axis's search flags.
    add({Setter::HomeCfg, {flag(e.homeLevel, 4), flag(e.nrHomeLevel, 1), flag(e.indexLevel, 16), 0}});
    if (e.slimitEnable == 1)
        add({Setter::SoftLimit, {3, nonzero(e.slimitSrc, 0x20), 0, 0}, e.slimitPlus, e.slimitMinus});
    else
        add({Setter::SoftLimit, {0, 0, 0, 0}});
    add({Setter::Inp, {flag(e.inpEnable, 0x8000), nonzero(e.inpLevel, 0x4000), 0, 0}});
    add({Setter::Alarm, {flag(e.almEnable, 0x2000), nonzero(e.almLevel, 0x1000), 0, 0}});
    if (e.filterMode == 0 || e.delayTime == 0)
        add({Setter::Filter, {0, 0, 0, 0}});
    else if (e.delayTime <= kMaxDelayIndex)
        add({Setter::Filter, {1, static_cast<std::uint16_t>((e.filterMode & 0xFF) << 8),
                              static_cast<std::uint16_t>((e.delayTime - 1) << 13), 0}});
    return plan;
}

}  // namespace tavro::config
