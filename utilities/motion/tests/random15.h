// A 15-bit generator (0..32767) of the same kind as the controllers'
// runtime generator, from a fixed start: each face drawn with a fresh one is
// the face a fresh start of the utility draws.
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

