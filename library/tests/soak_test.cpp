// A dialog that polls a card for an hour, compressed: every 100 ms of the
// manual clock one tavro_motion_done, through the driver, the port bus and
// the chip model. The resident memory after the hour is that after the first
// minute: nothing on the request path keeps a record that grows without end.
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "rig_library.h"

namespace libtest {
namespace {

constexpr std::int64_t kPollMs = 100;
constexpr int kPollsPerMinute = 60'000 / kPollMs;
constexpr int kPollsPerHour = 60 * kPollsPerMinute;
// An access log that kept every access would grow by nearly 1 MiB over the
// hour (six port accesses per poll); so would the chip's command log, or the
// kernel driver's debug log as heap strings.
constexpr long kAllowedGrowthKiB = 128;

long resident_kib() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

class Soak : public RigLibrary {
protected:
    void SetUp() override {
        RigLibrary::SetUp();
        if (!HasFatalFailure()) open_cards();
    }
    void poll(int times) {
        for (int i = 0; i < times; ++i) {
            advance_ms(kPollMs);
            BYTE done = 0;
            WORD end = 0;
            ASSERT_EQ(api.tavro_motion_done(slot, AXIS_X, &done, &end), 0);
            ASSERT_EQ(done, 1);
            // The fixture's own record of the requests is the test's, not the system's.
            recorder().clear();
        }
    }
};

TEST_P(Soak, AnHourOfPollingKeepsTheResidentMemoryFlat) {
    poll(kPollsPerMinute);
    const long before = resident_kib();
    poll(kPollsPerHour);
    const long after = resident_kib();
    std::printf("%s: one hour of a %lld ms poll: resident %ld KiB after the first minute, %ld KiB after the hour "
                "(%+ld KiB)\n",
                GetParam().name, static_cast<long long>(kPollMs), before, after, after - before);
    EXPECT_LT(after - before, kAllowedGrowthKiB);
    EXPECT_GT(machine().log(slot)->dropped(), 0u) << "the hour's traffic overran the access log's ring";
}

INSTANTIATE_TEST_SUITE_P(Builds, Soak, testing::ValuesIn(kBuilds), build_name);

}  // namespace
}  // namespace libtest
