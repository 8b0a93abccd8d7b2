#include "chip_window.h"

namespace tavro::hw {
namespace {

// Plain register file: what is written reads back. Stands in until the chip
// model is in.
class RegisterStub final : public ChipWindow {
public:
    std::uint8_t read(unsigned offset) override { return regs_[offset & 15]; }
    void write(unsigned offset, std::uint8_t value) override { regs_[offset & 15] = value; }

private:
    std::array<std::uint8_t, 16> regs_{};
};

}  // namespace

std::unique_ptr<ChipWindow> make_chip(const Clock&, const std::array<AxisMachine, 2>&) {
    return std::make_unique<RegisterStub>();
}

}  // namespace tavro::hw
