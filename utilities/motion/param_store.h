// The utility's parameter store: one CardParams per card id 0..7, filled at
// start-up for the cards the library reports, shared by the dialogs through
// the main window. It is the one place that programs an axis's hardware
// configuration into the module.
#pragma once

#include <array>
#include <optional>

#include "utilities/motion/card_params.h"
#include "utilities/motion/motion_api.h"

inline constexpr int kStoreCards = 8;
inline constexpr WORD kAxisCodes[2] = {1, 2};

class ParamStore {
public:
    // Reads each reported card's servo states and speed-range limits and
    // sets its records to their defaults. Cards after one whose slot the
    // library cannot name stay unset.
    ParamStore(const MotionApi& api, int cardCount);

    void GetCardCount(int& count) const { count = cardCount_; }
    int cardCount() const { return cardCount_; }
    const MotionApi& api() const { return api_; }

    // Every accessor names a card id below 8 and an axis code of 1 or 2;
    // anything else touches no record and returns false.
    bool GetAxisConfig(int slot, int axis, AxisConfig& config) const;
    bool SetAxisConfig(int slot, int axis, const AxisConfig& config);
    bool GetMotionParams(int slot, int axis, MotionParams& params) const;
    bool SetMotionParams(int slot, int axis, const MotionParams& params);
    bool GetInterpParams(int slot, InterpParams& params) const;
    bool SetInterpParams(int slot, const InterpParams& params);
    bool ApplyAxisConfig(int slot, int axis);
    bool InitAxisConfigs(int slot);

    // The card id of scanned card `index`, or nothing when the library does
    // not name one the store can hold.
    std::optional<int> card_slot(int index) const;
    // The stored record itself, for the configuration files.
    AxisConfig* axis_config(int slot, int axisIndex);

private:
    CardParams* card(int slot);
    const CardParams* card(int slot) const;

    const MotionApi& api_;
    int cardCount_;
    std::array<CardParams, kStoreCards> cardParams_{};
};

// The record index of an axis code, or nothing for a code other than 1 and 2.
std::optional<int> axis_index(int axis);
