#include "platform/hw/ring_log.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavro::hw {
namespace {

std::vector<int> contents(const RingLog<int>& ring) {
    std::vector<int> out;
    ring.for_each([&out](int v) { out.push_back(v); });
    return out;
}

TEST(RingLog, KeepsTheNewestInOrderAcrossSeveralWraps) {
    RingLog<int> ring(3);
    for (int v = 1; v <= 2; ++v) ring.push(v);
    EXPECT_EQ(contents(ring), (std::vector<int>{1, 2}));
    EXPECT_EQ(ring.dropped(), 0u);
    for (int v = 3; v <= 8; ++v) ring.push(v);
    EXPECT_EQ(contents(ring), (std::vector<int>{6, 7, 8}));
    EXPECT_EQ(ring.size(), 3u);
    EXPECT_EQ(ring.dropped(), 5u);

    ring.clear();
    EXPECT_TRUE(contents(ring).empty());
    EXPECT_EQ(ring.dropped(), 0u);
    ring.next() = 9;
    EXPECT_EQ(contents(ring), (std::vector<int>{9}));
}

}  // namespace
}  // namespace tavro::hw
