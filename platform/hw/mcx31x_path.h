#pragma once
// Where a drive puts the two axes after k steps: one axis in one direction,
// a two-axis line, or a circular arc walked octant by octant. Within each run
// of a path both coordinates change monotonically, which is what crossing
// detection relies on.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tavro::hw::mcx31x {

struct Point {
    std::int64_t x = 0, y = 0;
    std::int64_t operator[](unsigned axis) const { return axis == 0 ? x : y; }
};

// Octant of a point relative to the circle's centre, 0 to 7 counter-clockwise
// from +X; a point with |x| = |y| goes to the even octant of its quadrant when
// `even_on_tie`, else to the odd one.
unsigned octant_of(std::int64_t x, std::int64_t y, bool even_on_tie);

class Path {
public:
    // One axis (0 X, 1 Y) moving by `direction` (+1 or -1) per step.
    static Path single(unsigned axis, int direction, std::int64_t total);
    static Path line(std::int64_t dx, std::int64_t dy);
    // Centre and end relative to the start point; ex = ey = 0 is a full circle.
    static Path arc(std::int64_t cx, std::int64_t cy, std::int64_t ex, std::int64_t ey, bool counter_clockwise);

    std::int64_t total() const { return total_; }
    Point at(std::int64_t k) const;
    // Step indices at which the runs end, ascending, the last one total().
    std::span<const std::int64_t> run_ends() const { return {run_ends_.data(), run_count_}; }
    double length() const { return length_; }  // Euclidean length of the whole path
    bool is_single() const { return kind_ == Kind::Single; }
    unsigned single_axis() const { return single_axis_; }
    int single_direction() const { return direction_; }

private:
    enum class Kind { Single, Line, Arc };
    struct Run {
        unsigned octant;
        std::int64_t k_begin;  // the run's points are the steps after k_begin
        std::int64_t m_begin;  // major |coordinate| at k_begin
        int m_step;            // +1 or -1 per step
        std::int64_t length;
    };
    // An arc has a run per octant it passes: at most the start octant, the
    // seven after it and the start octant again (a full circle). Held in
    // place, so that starting a drive allocates nothing.
    static constexpr std::size_t kMaxRuns = 9;
    Point arc_point(unsigned octant, std::int64_t major) const;
    void add_run_end(std::int64_t k) { run_ends_[run_count_++] = k; }

    Kind kind_ = Kind::Single;
    std::int64_t total_ = 0;
    unsigned single_axis_ = 0;
    int direction_ = 1;
    std::int64_t dx_ = 0, dy_ = 0;
    std::int64_t cx_ = 0, cy_ = 0;
    __int128 r2_ = 0;  // centres come as 32-bit values, so r^2 needs more than 64 bits
    std::array<Run, kMaxRuns> runs_{};
    std::array<std::int64_t, kMaxRuns> run_ends_{};
    std::size_t run_count_ = 0;
    double length_ = 0;
};

}  // namespace tavro::hw::mcx31x
