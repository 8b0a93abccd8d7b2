#pragma once
// A log of the newest `capacity` records in storage taken once, at
// construction: recording never allocates, so a program that runs for hours
// neither slows down nor grows. What the ring overwrote is counted. Not
// synchronised: the owner holds its own lock.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavro::hw {

template <typename T>
class RingLog {
public:
    // The slots are value-initialised here, so their pages are resident from
    // the start and the log's memory does not grow as it fills.
    explicit RingLog(std::size_t capacity) : slots_(capacity > 0 ? capacity : 1) {}

    // The slot of the next record, taken over (the oldest record falls off
    // when the ring is full). The caller fills it in.
    T& next() {
        T& slot = slots_[end_];
        end_ = wrap(end_ + 1);
        if (size_ < slots_.size()) {
            ++size_;
        } else {
            first_ = wrap(first_ + 1);
            ++dropped_;
        }
        return slot;
    }
    void push(const T& record) { next() = record; }

    // The records oldest first.
    template <typename F>
    void for_each(F&& visit) const {
        for (std::size_t i = 0, at = first_; i < size_; ++i, at = wrap(at + 1)) visit(slots_[at]);
    }

    std::size_t size() const { return size_; }
    std::size_t capacity() const { return slots_.size(); }
    // Records that fell off the front since the last clear.
    std::uint64_t dropped() const { return dropped_; }
    void clear() {
        first_ = 0;
        end_ = 0;
        size_ = 0;
        dropped_ = 0;
    }

private:
    // Indices step by one, so a compare wraps them: no division per record.
    std::size_t wrap(std::size_t i) const { return i == slots_.size() ? 0 : i; }

    std::vector<T> slots_;
    std::size_t first_ = 0;  // the oldest record
    std::size_t end_ = 0;    // where the next one goes
    std::size_t size_ = 0;
    std::uint64_t dropped_ = 0;
};

}  // namespace tavro::hw
