// The two argument checks every export runs before it sends a request.
#include <algorithm>
#include <array>
#include <span>

#include "command.h"

namespace tavro::lib {

namespace {

// AXIS_SKIP passes untested; any other mask must be exactly bit 0 or bit 1. Mask 2 passes, 4 gives
// ERROR_NO_VALID_AXIS_ASSIGNED and 3 gives ERROR_MULTI_AXES_ASSIGNED.
ResultCode check_mask(std::uint32_t mask) {
    if (mask == AXIS_SKIP) return SUCCESS_NO_ERROR;
    const int axis = axis_index(mask);
    if (axis < 0) return ERROR_NO_VALID_AXIS_ASSIGNED;
    // axis_index reports the lowest axis bit and ignores the others, so the mask is rebuilt from
    // the index and compared whole. Mask 5 yields index 0, and 5 differs from 1, so a stray higher
    // bit next to an axis bit also counts as several axes.
    return mask == (1u << axis) ? SUCCESS_NO_ERROR : ERROR_MULTI_AXES_ASSIGNED;
}

// One rule of a request: word `word` (0 to 3) must be one of `allowed`,
// or (for a bit rule) carry no bit outside `allowedBits`, examined only when
// word `when` equals `whenValue` (when < 0: always).
struct WordRule {
    int word;
    // The three bit kinds keep their mask in element 0. Eight places just fit the longest list,
    // the filter delays; a ninth value would stop the build, because kRules is evaluated at
    // compile time.
    std::array<WORD, 8> allowed;
    std::size_t allowedCount;
    int when;
    WORD whenValue;
    ResultCode refusal;
    enum class Kind { OneOf, BitsWithin, ZeroOrHasBit, ZeroOrNoneOf } kind = Kind::OneOf;
};

constexpr WordRule one_of(int word, std::initializer_list<WORD> values, ResultCode refusal, int when = -1,
                          WORD whenValue = 0) {
    WordRule r{word, {}, values.size(), when, whenValue, refusal};
    std::copy(values.begin(), values.end(), r.allowed.begin());
    return r;
}
constexpr WordRule with_kind(WordRule r, WordRule::Kind kind) {
    r.kind = kind;
    return r;
}
// No bit outside `bits` (examined when the condition holds).
constexpr WordRule bits_within(int word, WORD bits, ResultCode refusal, int when, WORD whenValue) {
    // With bits 0x1F00, the value 0x0300 passes and 0x2100 is refused, since 0x2000 remains after
    // masking. Zero passes whatever the mask is.
    return with_kind(one_of(word, {bits}, refusal, when, whenValue), WordRule::Kind::BitsWithin);
}
// 0, or a value that carries `bit`.
constexpr WordRule zero_or_has(int word, WORD bit, ResultCode refusal) {
    // Other bits next to the required one are not limited here, so the home mode needs a second
    // rule on the same word: 0x03 fails this one, while 0x104 passes it and is then refused by the
    // 0x00FF limit.
    return with_kind(one_of(word, {bit}, refusal), WordRule::Kind::ZeroOrHasBit);
}
// 0, or a value without any of `bits`.
constexpr WordRule zero_or_none_of(int word, WORD bits, ResultCode refusal) {
    // With bits 0x01FF, the value 0x0200 passes and 0x0201 is refused.
    return with_kind(one_of(word, {bits}, refusal), WordRule::Kind::ZeroOrNoneOf);
}

bool passes(const WordRule& rule, WORD value) {
    const WORD first = rule.allowed[0];
    switch (rule.kind) {
        case WordRule::Kind::OneOf:
            // The search stops at allowedCount because the unused places of the array hold 0,
            // which would otherwise count as an allowed value.
            return std::find(rule.allowed.begin(), rule.allowed.begin() + rule.allowedCount, value) !=
                   rule.allowed.begin() + rule.allowedCount;
        case WordRule::Kind::BitsWithin: return (value & ~first) == 0;
        case WordRule::Kind::ZeroOrHasBit: return value == 0 || (value & first) != 0;
        case WordRule::Kind::ZeroOrNoneOf: return value == 0 || (value & first) == 0;
    }
    return false;
}

struct RequestRules {
    KorvxRequest request;
    std::array<WordRule, 5> rules;
    std::size_t count;
};

template <class... R>
constexpr RequestRules rules_of(KorvxRequest request, R... rules) {
    // The count comes from the pack, so a request may carry fewer than five rules and the check
    // never reads the blank ones behind them.
    return RequestRules{request, {rules...}, sizeof...(R)};
}

// Serves as the mask of a BitsWithin rule: on CE only a block flag of 0 passes, on XP 0 or 1.
constexpr WORD kBlockFlagMax = kCeBuild ? 0 : 1;

// In order within a request: the first refusal wins.
constexpr RequestRules kRules[] = {
    rules_of(KORVX_REQ_PULSE_MODE_SET, one_of(0, {0, 0x40}, ERROR_INVALID_PULSE_MODE),
             one_of(1, {0, 0x80}, ERROR_INVALID_PULSE_LEVEL),
             one_of(2, {0, 0x100}, ERROR_INVALID_PULSE_DIRECTION, 0, 0x40)),
    rules_of(KORVX_REQ_ENCODER_MODE_SET, one_of(0, {0, 0x200, 0x400, 0x800}, ERROR_INVALID_ENCODER_MODE)),
    rules_of(KORVX_REQ_LIMIT_SENSOR_SET, one_of(0, {0, 0x18}, ERROR_INVALID_LIMIT_LOGIC),
             one_of(1, {0, 4}, ERROR_INVALID_STOP_MODE)),
    rules_of(KORVX_REQ_INP_SET, one_of(0, {0, 0x8000}, ERROR_INVALID_INP_ENABLE),
             one_of(1, {0, 0x4000}, ERROR_INVALID_INP_LOGIC_LEVEL, 0, 0x8000)),
    rules_of(KORVX_REQ_ALARM_SET, one_of(0, {0, 0x2000}, ERROR_INVALID_ALARM_ENABLE),
             one_of(1, {0, 0x1000}, ERROR_INVALID_ALARM_LOGIC_LEVEL, 0, 0x2000)),
    rules_of(KORVX_REQ_FILTER_SET, one_of(0, {0, 1}, ERROR_INVALID_FILTER_ENABLE),
             bits_within(1, 0x1F00, ERROR_INVALID_FILTER_CONFIGURATION, 0, 1),
             one_of(2, {0, 0x2000, 0x4000, 0x6000, 0x8000, 0xA000, 0xC000, 0xE000}, ERROR_INVALID_FILTER_DELAY_TIME, 0,
                    1)),
    rules_of(KORVX_REQ_SW_LIMIT_SET, one_of(0, {0, 3}, ERROR_INVALID_SOFTWARE_LIMIT_ENABLE),
             one_of(1, {0, 0x20}, ERROR_INVALID_SOFTWARE_LIMIT_COMPARATOR_SOURCE, 0, 3)),
    rules_of(KORVX_REQ_HOME_CFG_SET, one_of(0, {0, 4}, ERROR_INVALID_HOME_LOGIC_LEVEL),
             one_of(1, {0, 1}, ERROR_INVALID_NEAR_HOME_LOGIC_LEVEL), one_of(2, {0, 16}, ERROR_INVALID_INDEX_LOGIC_LEVEL),
             zero_or_has(3, 0x04, ERROR_INVALID_HOME_MODE), bits_within(3, 0x00FF, ERROR_INVALID_AUTO_HOME_STEP, -1, 0)),
    rules_of(KORVX_REQ_VRING_SET, one_of(0, {0, 16}, ERROR_INVALID_FILTER_ENABLE)),
    rules_of(KORVX_REQ_INT_FACTOR_SET, zero_or_none_of(0, 0x01FF, ERROR_INVALID_INT_FACTOR)),
    rules_of(KORVX_REQ_T_LINE2_START, bits_within(0, kBlockFlagMax, ERROR_INVALID_BLOCK_OPEARTION_MODE, -1, 0)),
    rules_of(KORVX_REQ_S_LINE2_START, bits_within(0, kBlockFlagMax, ERROR_INVALID_BLOCK_OPEARTION_MODE, -1, 0)),
    rules_of(KORVX_REQ_T_ARC2_START, bits_within(0, kBlockFlagMax, ERROR_INVALID_BLOCK_OPEARTION_MODE, -1, 0)),
};

// The table as this build keys it.
struct KeyedRules {
    std::uint32_t key;
    const RequestRules* rules;
};

constexpr auto kKeyedRules = [] {
    std::array<KeyedRules, std::size(kRules)> keyed{};
    // Each entry points into kRules instead of copying it, so the rules exist once and only the
    // key depends on the build.
    for (std::size_t i = 0; i < keyed.size(); ++i) keyed[i] = {request_key(kRules[i].request), &kRules[i]};
    return keyed;
}();

}  // namespace

ResultCode check_slot_axis(unsigned slot, std::uint32_t firstMask, std::uint32_t secondMask) {
    const CardTableEntry* entry = card_entry(slot);
    // The null test has to come first, because card_is_open takes a reference to the entry. A bad
    // slot is reported before a bad mask.
    if (entry == nullptr || !card_is_open(*entry)) return ERROR_INVALID_CARD_ID;
    if (const ResultCode rc = check_mask(firstMask)) return rc;
    return check_mask(secondMask);
}

ResultCode check_slot_indexed_axis(unsigned slot, std::uint32_t axis) {
    if (const ResultCode rc = check_slot_axis(slot, axis, AXIS_SKIP)) return rc;
    // check_slot_axis accepts AXIS_SKIP, so it is caught here, after the card check: a slot
    // without an open card still answers ERROR_INVALID_CARD_ID.
    return axis == AXIS_SKIP ? ERROR_NO_VALID_AXIS_ASSIGNED : SUCCESS_NO_ERROR;
}

ResultCode check_request_params_key(std::uint32_t key, WORD p1, WORD p2, WORD p3, WORD p4) {
    const auto found = std::find_if(kKeyedRules.begin(), kKeyedRules.end(), [key](const auto& k) { return k.key == key; });
    if (found == kKeyedRules.end()) return SUCCESS_NO_ERROR;
    const WORD words[4] = {p1, p2, p3, p4};
    for (const WordRule& rule : std::span(found->rules->rules.data(), found->rules->count)) {
        // A rule whose condition fails is skipped, so its word goes unexamined. For a pulse mode
        // of 0, a direction word of 7 passes, because that rule applies only when word 0 is 0x40;
        // the setter must then keep the word out of its request.
        if (rule.when >= 0 && words[rule.when] != rule.whenValue) continue;
        if (!passes(rule, words[rule.word])) return rule.refusal;
    }
    return SUCCESS_NO_ERROR;
}

}  // namespace tavro::lib
