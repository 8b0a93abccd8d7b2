// The guard around a caller's memory: bad locations are reported, never
// raised; bytes before a fault stay written; faults outside a guard still
// end the process.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/win32/guarded_copy.h"

namespace {

// Three pages: writable, read-only, and one that cannot be touched at all
// (kept mapped, so that no other mapping can take its place during a test).
class Pages : public ::testing::Test {
protected:
    void SetUp() override {
        page_ = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        base_ = static_cast<char*>(::mmap(nullptr, 3 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        ASSERT_NE(base_, MAP_FAILED);
        ASSERT_EQ(::mprotect(base_ + page_, page_, PROT_READ), 0);
        ASSERT_EQ(::mprotect(base_ + 2 * page_, page_, PROT_NONE), 0);
    }
    void TearDown() override { ::munmap(base_, 3 * page_); }
    char* writable() { return base_; }
    char* read_only() { return base_ + page_; }
    char* inaccessible() { return base_ + 2 * page_; }

    std::size_t page_ = 0;
    char* base_ = nullptr;
};

TEST_F(Pages, WritesReportBadDestinations) {
    const char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(tavro_guarded_write(writable(), bytes, 8), 1);
    EXPECT_EQ(std::memcmp(writable(), bytes, 8), 0);
    EXPECT_EQ(tavro_guarded_write(nullptr, bytes, 4), 0);
    EXPECT_EQ(tavro_guarded_write(read_only(), bytes, 4), 0);
    EXPECT_EQ(read_only()[0], 0);
    EXPECT_EQ(tavro_guarded_write(inaccessible(), bytes, 4), 0);
    EXPECT_EQ(tavro_guarded_write(nullptr, bytes, 0), 1) << "nothing to copy";
    // Across the end of the writable page: what lies before the fault stays.
    char* straddling = read_only() - 3;
    std::memset(straddling, 0, 3);
    EXPECT_EQ(tavro_guarded_write(straddling, bytes, 8), 0);
    EXPECT_EQ(straddling[0], 1);
    EXPECT_EQ(straddling[2], 3);
}

TEST_F(Pages, ReadsReportBadSources) {
    char out[8] = {};
    EXPECT_EQ(tavro_guarded_read(out, read_only(), 8), 1);
    EXPECT_EQ(tavro_guarded_read(out, inaccessible(), 4), 0);
    EXPECT_EQ(tavro_guarded_read(out, nullptr, 4), 0);
}

TEST_F(Pages, EveryFaultIsCaughtOnEveryThread) {
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            const int value = 7;
            for (int i = 0; i < 500; ++i) refused += tavro_guarded_write(read_only(), &value, sizeof value) == 0;
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(refused.load(), 2000);
}

TEST_F(Pages, FaultOutsideAGuardStillEndsTheProcess) {
    const int value = 1;
    ASSERT_EQ(tavro_guarded_write(read_only(), &value, sizeof value), 0);  // the handler is in place
    EXPECT_DEATH(*reinterpret_cast<volatile int*>(inaccessible()) = 1, "");
}

}  // namespace
