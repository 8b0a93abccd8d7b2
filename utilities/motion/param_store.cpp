/*
 * Keeps the parameters of each card by slot number and sends axis configurations to the hardware.
 * The constructor fills the store from the cards it finds; later the getters copy values out and
 * the setters copy them in. Only SetAxisConfig leads on to the hardware, through ApplyAxisConfig,
 * which translates stored choices into the library's argument words. The applied flag links the
 * two: 0 means the stored values still have to be sent.
 */
#include "utilities/motion/param_store.h"

namespace {

// The setter arguments of each stored mode; a mode beyond the table sends nothing.
struct PulseArgs {
    WORD mode, pulseLogic, dirLogic;
};
// The stored pulseMode is the row number, so the order of the rows must not change. Mode 3 sends
// 0x40, 0x80 and 0.
constexpr PulseArgs kPulseModes[] = {
    {0, 0x80, 0x100}, {0, 0, 0x100}, {0x40, 0, 0}, {0x40, 0x80, 0}, {0x40, 0, 0x100}, {0x40, 0x80, 0x100},
};
constexpr WORD kEncoderModes[] = {0, 0x400, 0x800, 0x200};
constexpr WORD kLimitLogic[] = {0, 0x18};
constexpr WORD kLimitStopMode = 0;
constexpr WORD kHomeLogicHigh = 4, kNearHomeLogicHigh = 1, kIndexLogicHigh = 16;
constexpr WORD kSoftLimitsOn = 3, kSoftLimitFromEncoder = 0x20;
constexpr WORD kInpOn = 0x8000, kInpHigh = 0x4000;
constexpr WORD kAlarmOn = 0x2000, kAlarmHigh = 0x1000;
constexpr WORD kFilterOn = 1, kFilterDelayStep = 0x2000, kFilterDelays = 8;

template <class Table>
constexpr bool in_table(const Table& table, std::int32_t index) {
    // The sign is tested first, since a negative index would turn into a huge value in the cast.
    return index >= 0 && static_cast<std::size_t>(index) < std::size(table);
}

}  // namespace

// Translates an axis code of the library into the array index 0 or 1; any other code gives no
// value.
std::optional<int> axis_index(int axis) {
    if (axis == kAxisCodes[0]) return 0;
    if (axis == kAxisCodes[1]) return 1;
    return std::nullopt;
}

ParamStore::ParamStore(const MotionApi& api, int cardCount) : api_(api), cardCount_(cardCount) {
    for (int i = 0; i < cardCount_; ++i) {
        const auto slot = card_slot(i);
        // The first card without a usable slot ends the loop, so the cards after it keep their
        // initial contents.
        if (!slot) break;
        InitAxisConfigs(*slot);
        CardParams& c = cardParams_[*slot];
        for (int k = 0; k < 2; ++k) {
            c.motionParams[k] = MotionParams{};
            // Zeroed first, so an entry the call does not write is stored as 0.
            LONG limits[6] = {};
            api_.tavro_get_range_settings(static_cast<BYTE>(*slot), kAxisCodes[k], limits);
            MotionParams& m = c.motionParams[k];
            // The order is uneven: for K the maximum comes first, for A and V the minimum.
            m.Kmax = static_cast<std::uint32_t>(limits[0]);
            m.Kmin = static_cast<std::uint32_t>(limits[1]);
            m.Amin = static_cast<std::uint32_t>(limits[2]);
            m.Amax = static_cast<std::uint32_t>(limits[3]);
            m.Vmin = static_cast<std::uint32_t>(limits[4]);
            m.Vmax = static_cast<std::uint32_t>(limits[5]);
        }
        c.interpParams = InterpParams{};
    }
}

std::optional<int> ParamStore::card_slot(int index) const {
    // The upper bound protects the cast to WORD, where 0x10000 would become card 0.
    if (index < 0 || index > 0xFFFF) return std::nullopt;
    BYTE slot = 0;
    if (api_.tavro_get_cardinfo(static_cast<WORD>(index), &slot, nullptr) != 0) return std::nullopt;
    if (slot >= kStoreCards) return std::nullopt;
    return slot;
}

CardParams* ParamStore::card(int slot) {
    return slot >= 0 && slot < kStoreCards ? &cardParams_[slot] : nullptr;
}
const CardParams* ParamStore::card(int slot) const {
    return slot >= 0 && slot < kStoreCards ? &cardParams_[slot] : nullptr;
}

// Takes the index 0 or 1, not an axis code, and returns a pointer into the store. Writing through
// it bypasses SetAxisConfig, so applied is not cleared and nothing is sent.
AxisConfig* ParamStore::axis_config(int slot, int axisIndex) {
    CardParams* c = card(slot);
    if (c == nullptr || axisIndex < 0 || axisIndex > 1) return nullptr;
    return &c->axisConfig[axisIndex];
}

bool ParamStore::GetAxisConfig(int slot, int axis, AxisConfig& config) const {
    const CardParams* c = card(slot);
    const auto k = axis_index(axis);
    if (c == nullptr || !k) return false;
    config = c->axisConfig[*k];
    return true;
}

// Sends when the values changed or when the stored ones have not been sent yet; repeating a
// configuration already applied causes no calls.
bool ParamStore::SetAxisConfig(int slot, int axis, const AxisConfig& config) {
    CardParams* c = card(slot);
    const auto k = axis_index(axis);
    if (c == nullptr || !k) return false;
    AxisConfig& stored = c->axisConfig[*k];
    if (!SameAxisConfig(stored, config)) {
        stored = config;
        // Cleared after the copy, because the copy brings along the caller's own flag.
        stored.applied = 0;
    }
    if (stored.applied == 0) ApplyAxisConfig(slot, axis);
    return true;
}

bool ParamStore::GetMotionParams(int slot, int axis, MotionParams& params) const {
    const CardParams* c = card(slot);
    const auto k = axis_index(axis);
    if (c == nullptr || !k) return false;
    params = c->motionParams[*k];
    return true;
}

// Only stores the values; nothing goes to the hardware here.
bool ParamStore::SetMotionParams(int slot, int axis, const MotionParams& params) {
    CardParams* c = card(slot);
    const auto k = axis_index(axis);
    if (c == nullptr || !k) return false;
    if (!SameMotionParams(c->motionParams[*k], params)) c->motionParams[*k] = params;
    return true;
}

bool ParamStore::GetInterpParams(int slot, InterpParams& params) const {
    const CardParams* c = card(slot);
    if (c == nullptr) return false;
    params = c->interpParams;
    return true;
}

bool ParamStore::SetInterpParams(int slot, const InterpParams& params) {
    CardParams* c = card(slot);
    if (c == nullptr) return false;
    if (!SameInterpParams(c->interpParams, params)) c->interpParams = params;
    return true;
}

bool ParamStore::InitAxisConfigs(int slot) {
    CardParams* c = card(slot);
    if (c == nullptr) return false;
    for (int k = 0; k < 2; ++k) {
        c->axisConfig[k] = AxisConfig{};
        BYTE state = 0;
        api_.tavro_get_out1_status(static_cast<BYTE>(slot), kAxisCodes[k], &state);
        // The servo state comes from the card, not from the defaults; only a state of exactly 1
        // counts as on.
        c->axisConfig[k].servoOn = state == 1 ? 1 : 0;
    }
    return true;
}

// The results are not examined: the main window has nowhere to show them,
// and the working dialogs report the calls they make themselves.
bool ParamStore::ApplyAxisConfig(int slot, int axis) {
    CardParams* c = card(slot);
    const auto k = axis_index(axis);
    if (c == nullptr || !k) return false;
    AxisConfig& a = c->axisConfig[*k];
    const BYTE s = static_cast<BYTE>(slot);
    const WORD x = static_cast<WORD>(axis);

    if (in_table(kPulseModes, a.pulseMode)) {
        const PulseArgs& p = kPulseModes[a.pulseMode];
        api_.tavro_set_pls_cfg(s, x, p.mode, p.pulseLogic, p.dirLogic);
    }
    if (in_table(kEncoderModes, a.encMode)) api_.tavro_set_enc_cfg(s, x, kEncoderModes[a.encMode], 0);
    if (in_table(kLimitLogic, a.lmtLevel)) api_.tavro_set_limit(s, x, kLimitLogic[a.lmtLevel], kLimitStopMode);
    api_.tavro_set_home_cfg(s, x, a.homeLevel == 1 ? kHomeLogicHigh : 0, a.nrHomeLevel == 1 ? kNearHomeLogicHigh : 0,
                            a.indexLevel == 1 ? kIndexLogicHigh : 0, 0);
    // When the limits are off, zeros are sent in place of the stored positions, which stay in the
    // store.
    if (a.slimitEnable == 1) {
        api_.tavro_set_softlimit(s, x, kSoftLimitsOn, a.slimitSrc != 0 ? kSoftLimitFromEncoder : 0, a.slimitPlus,
                                 a.slimitMinus);
    } else {
        api_.tavro_set_softlimit(s, x, 0, 0, 0, 0);
    }
    api_.tavro_set_inp(s, x, a.inpEnable == 1 ? kInpOn : 0, a.inpLevel != 0 ? kInpHigh : 0);
    api_.tavro_set_alarm(s, x, a.almEnable == 1 ? kAlarmOn : 0, a.almLevel != 0 ? kAlarmHigh : 0);
    // Either value being 0 switches the filter off.
    if (a.delayTime == 0 || a.filterMode == 0) {
        api_.tavro_set_filter(s, x, 0, 0, 0);
    } else if (a.delayTime <= kFilterDelays) {
        // The mode goes into the high byte and the delay into the top three bits: mode 3 gives
        // 0x0300, delay 8 gives 7 * 0x2000 = 0xE000. A delay of 9 would give 0x10000, which no
        // longer fits a WORD, so larger delays send nothing.
        api_.tavro_set_filter(s, x, kFilterOn, static_cast<WORD>((a.filterMode & 0xFF) << 8),
                              static_cast<WORD>((a.delayTime - 1) * kFilterDelayStep));
    }
    // The home-termination flag (bit 8) has no place in the factor word.
    api_.tavro_set_int_factor(s, x, static_cast<WORD>((a.intFactor & 0xFF) << 8));
    a.applied = 1;
    return true;
}
