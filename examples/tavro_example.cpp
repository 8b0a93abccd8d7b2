// A first program on the TavroF: find the cards, set up both axes of the
// first one, run a T-curve move, an S-curve move and a full circle, and watch
// the axes while they move. Any failing call ends the program with its code.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "motion_library.h"
#include "tavro_drive_end.h"
#include "tavro_result_names.h"

namespace {

MotionLibrary lib;

constexpr WORD kAxisX = 1;
constexpr WORD kAxisY = 2;
constexpr WORD kBothAxes = kAxisX | kAxisY;
constexpr WORD kAxes[] = {kAxisX, kAxisY};
constexpr WORD kDeceleratingStop = 0x26;
constexpr WORD kCounterClockwise = 0x33;
constexpr char kAxisLetter[] = {'X', 'Y'};

constexpr DWORD kPollMs = 100;
constexpr DWORD kPlainLineEveryMs = 500;  // when the output is not a terminal
constexpr DWORD kMoveTimeoutMs = 30000;

void check(const char* call, ResultCode code) {
    if (code == SUCCESS_NO_ERROR) return;
    const std::string_view name = result_code_name(code);  // empty for a code the table does not name
    std::fprintf(stderr, "%s() failed: error %d%s%.*s\n", call, code, name.empty() ? "" : " ",
                 static_cast<int>(name.size()), name.data());
    lib.tavro_close_all();
    std::exit(1);
}

struct AxisSample {
    LONG command = 0;
    LONG encoder = 0;
    LONG speed = 0;
    BYTE done = 0;
    WORD end = 0;
};

AxisSample sample(BYTE slot, WORD axis) {
    AxisSample s;
    check("tavro_get_cmdcounter", lib.tavro_get_cmdcounter(slot, axis, &s.command));
    check("tavro_get_enccounter", lib.tavro_get_enccounter(slot, axis, &s.encoder));
    check("tavro_get_speed", lib.tavro_get_speed(slot, axis, &s.speed));
    check("tavro_motion_done", lib.tavro_motion_done(slot, axis, &s.done, &s.end));
    return s;
}

void print_axis(unsigned i, const AxisSample& s, bool in_place) {
    std::printf("%s  %c  command %9d  encoder %9d  speed %8d PPS  %s\n", in_place ? "\x1b[K" : "",
                kAxisLetter[i], s.command, s.encoder, s.speed, s.done ? "stopped" : "driving");
}

// Polls both axes until every axis of `axes` has stopped, with one live line
// per axis: rewritten in place on a terminal, else printed now and then.
void watch(BYTE slot, WORD axes) {
    const bool tty = isatty(STDOUT_FILENO) != 0;
    AxisSample samples[2];
    bool shown = false;
    DWORD since_shown = 0;
    for (DWORD elapsed = 0;; elapsed += kPollMs, since_shown += kPollMs) {
        bool moving = false;
        for (unsigned i = 0; i < 2; ++i) {
            samples[i] = sample(slot, kAxes[i]);
            if ((axes & kAxes[i]) && !samples[i].done) moving = true;
        }
        if (tty || !shown || since_shown >= kPlainLineEveryMs || !moving) {
            if (tty && shown) std::printf("\x1b[2F");  // back to the first of the two lines
            for (unsigned i = 0; i < 2; ++i) print_axis(i, samples[i], tty);
            std::fflush(stdout);
            shown = true;
            since_shown = 0;
        }
        if (!moving) break;
        if (elapsed == kMoveTimeoutMs) {
            std::printf("  the move takes too long: stopping it\n");
            check("tavro_stop_move_all", lib.tavro_stop_move_all(slot, axes, kDeceleratingStop));
        }
        Sleep(kPollMs);
    }
    for (unsigned i = 0; i < 2; ++i) {
        if (!(axes & kAxes[i])) continue;
        const std::string_view name = drive_end_name(samples[i].end);
        std::printf("  %c  end status 0x%04X %.*s\n", kAxisLetter[i], samples[i].end,
                    static_cast<int>(name.size()), name.data());
    }
}

void configure_axis(BYTE slot, WORD axis) {
    check("tavro_set_pls_cfg", lib.tavro_set_pls_cfg(slot, axis, 0x40, 0, 0));  // pulse and direction
    check("tavro_set_enc_cfg", lib.tavro_set_enc_cfg(slot, axis, 0, 0));        // A/B phase 1/1
    check("tavro_set_limit", lib.tavro_set_limit(slot, axis, 0, 0));            // active low, sudden stop
    check("tavro_set_home_cfg", lib.tavro_set_home_cfg(slot, axis, 0, 0, 0, 0));
    check("tavro_set_inp", lib.tavro_set_inp(slot, axis, 0, 0));
    check("tavro_set_alarm", lib.tavro_set_alarm(slot, axis, 0, 0));
    check("tavro_servo_on", lib.tavro_servo_on(slot, axis, 1, 1));
    check("tavro_set_cmdcounter", lib.tavro_set_cmdcounter(slot, axis, 0));
    check("tavro_set_enccounter", lib.tavro_set_enccounter(slot, axis, 0));
}

}  // namespace

int main() {
    if (!load_motion_library(lib)) return 1;
    WORD count = 0;
    check("tavro_scan", lib.tavro_scan(&count, nullptr));
    if (count == 0) {
        std::printf("No TavroF is available on your system, please check the system\n");
        return 1;
    }
    check("tavro_open_all", lib.tavro_open_all());

    BYTE slot = 0;
    for (WORD i = 0; i < count; ++i) {
        BYTE card = 0;
        WORD id = 0;
        check("tavro_get_cardinfo", lib.tavro_get_cardinfo(i, &card, &id));
        std::printf("TAVRO SlotNo:%d (module id 0x%02X)\n", card, id);
        if (i == 0) slot = card;
    }
    std::printf("Using the card in slot %d\n", slot);
    for (WORD axis : kAxes) configure_axis(slot, axis);

    // Speeds at the reset range (16,000: 500 PPS to 4,000,000 PPS,
    // accelerations in steps of 62,500 PPS/Sec): each move takes 2 to 3 s.
    std::printf("T-curve move: X +40000, Y -20000 pulses at up to 20000 PPS\n");
    DWORD sv[2] = {1000, 1000}, v[2] = {20000, 20000}, a[2] = {125000, 125000}, d[2] = {125000, 125000};
    LONG p[2] = {40000, -20000};
    check("tavro_t_moveall", lib.tavro_t_moveall(slot, kBothAxes, sv, v, a, d, p, nullptr));
    watch(slot, kBothAxes);

    std::printf("S-curve move: both axes back to 0\n");
    DWORD k[2] = {1000000, 1000000};
    LONG back[2] = {-40000, 20000};
    check("tavro_s_moveall", lib.tavro_s_moveall(slot, kBothAxes, sv, v, k, k, back, nullptr));
    watch(slot, kBothAxes);

    std::printf("Circular interpolation: a full circle of radius 10000 pulses, counter-clockwise\n");
    // Centre 10000 pulses along X from the start, end point at the start.
    check("tavro_t_arc2_move",
          lib.tavro_t_arc2_move(slot, kAxisX, kAxisY, 1000, 20000, 125000, kCounterClockwise, 10000, 0, 0, 0, 0, 0));
    watch(slot, kBothAxes);

    check("tavro_close_all", lib.tavro_close_all());
    std::printf("Done\n");
    return 0;
}
