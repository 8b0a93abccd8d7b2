// The parameter records of one card as the utility keeps them between its
// dialogs: the hardware configuration and the motion parameters of each axis,
// and the card's interpolation parameters, with their defaults and the rules
// by which two records count as equal.
#pragma once

#include <cstdint>

struct AxisConfig {
    std::int32_t pulseMode = 0;    // 0..5
    std::int32_t encMode = 3;      // 0..2 A/B phase 1/1, 1/2, 1/4; 3 CW/CCW
    std::int32_t lmtLevel = 0;
    std::int32_t homeLevel = 0;
    std::int32_t nrHomeLevel = 0;
    std::int32_t indexLevel = 0;
    std::int32_t slimitEnable = 0;
    std::int32_t slimitSrc = 0;    // 0 logical position, 1 encoder position
    std::int32_t slimitPlus = 1000000;
    std::int32_t slimitMinus = -1000000;
    std::int32_t almEnable = 0;
    std::int32_t almLevel = 0;
    std::int32_t inpEnable = 0;
    std::int32_t inpLevel = 0;
    std::int32_t in3Enable = 0;    // kept and filed, never programmed
    std::int32_t in3Level = 0;
    std::int32_t servoOn = 0;
    std::int32_t filterInputs[5] = {};  // EMG/LMT/ORG/SD, INDEX, INP/ALM, EXP+/-, IN3
    std::uint16_t delayTime = 0;        // 0 none, 1..8
    std::uint16_t filterMode = 0;       // bits 0..4: filterInputs
    // Pulse up, >= COMP-, < COMP-, < COMP+, >= COMP+, end of constant speed,
    // start of constant speed, drive finished, home termination.
    std::int32_t intFactorFlags[9] = {};
    std::uint16_t intFactor = 0;  // bits 0..8: intFactorFlags
    std::int32_t applied = 0;     // 1 once programmed into the module

    bool operator==(const AxisConfig&) const = default;
};

struct MotionParams {
    std::int32_t startVelocity = 10000;
    std::int32_t driveVelocity = 50000;
    std::int32_t acceleration = 80000;
    std::int32_t deceleration = 80000;
    std::int32_t jerk = 500000;
    std::int32_t decelerationRate = 500000;
    std::int32_t outputPulse = 1000000;
    std::int32_t homeModeIndex = 0;
    std::int32_t homeSpeed = 8000;
    std::int32_t speedProfile = 1;  // 0 constant, 1 trapezoidal, 2 S-curve
    std::int32_t accDecMode = 0;    // 0 symmetric, 1 asymmetric
    std::int32_t driveMode = 0;     // 0 point-to-point, 1 continuous, 2 MPG
    std::int32_t offsetPulse = 0;
    std::int32_t moving = 0;
    // The limits of the axis's speed range, as the library reports them.
    std::uint32_t Kmax = 0, Kmin = 0, Amin = 0, Amax = 0, Vmin = 0, Vmax = 0;
    std::int32_t mpgSpeed = 1000;  // 2 x mpgMaxFrequency x mpgPulseRatio
    std::int32_t mpgMaxFrequency = 500;
    std::int32_t mpgPulseRatio = 1;

    bool operator==(const MotionParams&) const = default;
};

struct InterpParams {
    std::int32_t interpMode = 0;  // 0 two-axis linear, 2 circular
    std::int32_t speedProfile = 1;
    std::int32_t arcDirection = 0;  // 0 CW, 1 CCW
    std::int32_t accDecMode = 0;
    std::int32_t finishPoints[3] = {70000, 70000, 70000};
    std::int32_t centerPoints[2] = {35000, 35000};
    std::int32_t mainAxis = 0;
    std::int32_t secondAxis = 0;
    std::int32_t thirdAxis = 0;
    std::int32_t startVelocity = 5000;
    std::int32_t driveVelocity = 50000;
    std::int32_t acceleration = 80000;
    std::int32_t deceleration = 80000;
    std::int32_t jerk = 500000;
    std::int32_t decelerationRate = 500000;
    std::int32_t offsetPulse = 0;
    std::int32_t moving = 0;

    bool operator==(const InterpParams&) const = default;
};

struct CardParams {
    AxisConfig axisConfig[2];
    MotionParams motionParams[2];
    InterpParams interpParams;
};

// 1 when equal on the compared fields. The packed words (filterMode,
// intFactor) follow their flags, and `applied` is state, not a setting.
int SameAxisConfig(const AxisConfig& a, const AxisConfig& b);
// Ignores `moving` and the range limits, which are the module's, not the user's.
int SameMotionParams(const MotionParams& a, const MotionParams& b);
int SameInterpParams(const InterpParams& a, const InterpParams& b);
