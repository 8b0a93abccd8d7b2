#include "transaction_check.h"

#include <string>

namespace zev_test {
namespace {

using tavro::hw::Access;
using tavro::hw::Direction;

constexpr std::uint16_t kChipFirst = 48;
constexpr std::uint8_t kNop = 0x0F;

// A chip register access of 16 bits: high byte at 49 + 2r, then low at 48 + 2r.
struct Word {
    Direction dir;
    unsigned reg;
    std::uint8_t low;
};

bool is_chip(const Access& a) { return a.offset >= kChipFirst && a.offset < kChipFirst + 16; }

// The next two accesses as one register access, or nullopt when they are not.
std::optional<Word> word_at(const std::vector<Access>& log, std::size_t i) {
    if (i + 1 >= log.size()) return std::nullopt;
    const Access& hi = log[i];
    const Access& lo = log[i + 1];
    if ((hi.offset - kChipFirst) % 2 != 1 || lo.offset + 1 != hi.offset || hi.dir != lo.dir) return std::nullopt;
    return Word{hi.dir, static_cast<unsigned>(lo.offset - kChipFirst) / 2, lo.value};
}

bool is(const std::optional<Word>& w, Direction dir, unsigned reg) { return w && w->dir == dir && w->reg == reg; }

// The commands that take their data from WR6, or from WR7 and WR6.
bool takes_16_bits(std::uint8_t code) { return (code >= 0x01 && code <= 0x05) || code == 0x0D; }
bool takes_32_bits(std::uint8_t code) { return code == 0x00 || (code >= 0x06 && code <= 0x0C); }

// Length in accesses of the transaction starting at i, or 0 when none starts there.
std::size_t transaction_at(const std::vector<Access>& log, std::size_t i) {
    const auto first = word_at(log, i);
    if (!first) return 0;
    const auto second = word_at(log, i + 2);
    const auto third = word_at(log, i + 4);
    if (is(first, Direction::Out, 7))  // 32-bit data command
        return is(second, Direction::Out, 6) && is(third, Direction::Out, 0) && takes_32_bits(third->low) ? 6 : 0;
    if (is(first, Direction::Out, 6))  // 16-bit data command
        return is(second, Direction::Out, 0) && takes_16_bits(second->low) ? 4 : 0;
    if (is(first, Direction::Out, 0)) {
        const std::uint8_t code = first->low;
        if (code == kNop) {  // axis selection, then WR1-3 written or RR1-3 read
            return second && second->reg >= 1 && second->reg <= 3 ? 4 : 0;
        }
        if (code == 0x10 || code == 0x11)  // 32-bit read command
            return is(second, Direction::In, 6) && is(third, Direction::In, 7) ? 6 : 0;
        if (code == 0x12 || code == 0x13)  // 16-bit read command
            return is(second, Direction::In, 6) ? 4 : 0;
        return 2;  // a command without data
    }
    if (first->dir == Direction::Out) return first->reg == 4 || first->reg == 5 ? 2 : 0;
    return first->reg == 0 || first->reg == 4 || first->reg == 5 ? 2 : 0;
}

}  // namespace

std::optional<std::size_t> first_split(const std::vector<Access>& all) {
    std::vector<Access> log;
    for (const auto& a : all)
        if (is_chip(a)) log.push_back(a);
    for (std::size_t i = 0; i < log.size();) {
        const std::size_t n = transaction_at(log, i);
        if (n == 0) return i;
        i += n;
    }
    return std::nullopt;
}

}  // namespace zev_test
