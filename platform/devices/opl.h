// The OPL2/OPL3 FM chip: address and data ports at 0x388/0x389 (and 0x38A/0x38B for an OPL3's second
// register array), the same four at a Sound Blaster's base + 0..3 and base + 8/9 for the card's own
// chip. The sound comes from an emulator; the status register and the two timers are kept here, in
// virtual time:
//
//   register 2  timer 1 start value (80 us a step)      register 3  timer 2 start value (320 us a step)
//   register 4  bit 7 clears the flags; else bits 6/5 mask timers 1/2, bits 0/1 start them
//   status      bit 7 any flag, bit 6 timer 1, bit 5 timer 2; an OPL2 also reads bits 1-2 as set
#pragma once

#include "platform/devices/clocked_output.h"
#include "platform/pc/machine.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace devices {

class Opl : public pc::Device {
  public:
    explicit Opl(pc::Machine& m);
    ~Opl() override;

    bool opl3() const { return opl3_; }
    // The last value written to a register (set 0 or 1).
    std::uint8_t reg(int set, int index) const { return regs_[set & 1][index & 0xFF]; }
    std::uint8_t status();

    static constexpr int rate_hz = 49'716;

  private:
    struct Timer {
        bool running = false;
        pc::Nanos start = 0;
        pc::Nanos step = 0;
        int value = 0;
    };

    std::uint32_t read(pc::Port port);
    void write(pc::Port port, std::uint8_t value);
    void write_register(int set, int index, std::uint8_t value);
    void timer_control(std::uint8_t value);
    bool overflowed(const Timer& t, pc::Nanos now) const;
    bool keyed() const;
    bool generate(std::vector<std::int16_t>& frames);

    pc::Machine& machine_;
    bool opl3_ = false;
    struct Chip;
    std::unique_ptr<Chip> chip_;
    std::array<std::array<std::uint8_t, 256>, 2> regs_{};
    std::array<int, 2> address_{};
    std::array<Timer, 2> timers_{};
    std::uint8_t flags_ = 0;    // bits 6 and 5 latched by an overflow
    pc::Nanos flags_since_ = 0; // overflows before this do not count
    std::vector<pc::PortClaim> claims_;
    ClockedOutput output_; // last: it stops before the chip goes
};

} // namespace devices
