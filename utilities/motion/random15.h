// The pseudo-random source of the button faces: 15-bit values (0..32767)
// from a fixed start, never seeded, so that every start of the utility draws
// the same faces.
#pragma once

#include <cstdint>

class Random15 {
public:
    int next() {
        state_ = state_ * 1103515245u + 12345u;
        return static_cast<int>((state_ / 65536u) % 32768u);
    }

private:
    std::uint32_t state_ = 1;
};

// The one source of the process, shared by every button as the runtime's
// generator would be.
Random15& face_random();
