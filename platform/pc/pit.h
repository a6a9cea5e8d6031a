// The 8254 timer at 1,193,182 Hz: channel 0 raises IRQ 0, channel 2 drives the speaker through
// port 0x61. A count written as 0 means 65,536.
//
//   0x40-0x42  channel data      0x43  control: cc aa mmm b (channel, access, mode, BCD)
//   0x61       bit 0 gate 2, bit 1 speaker data, bit 4 refresh toggle, bit 5 OUT2 (read)
#pragma once

#include "platform/pc/machine.h"

#include <array>
#include <cstdint>

namespace pc {

constexpr std::int64_t pit_input_hz = 1'193'182;

class Pit : public Device {
  public:
    explicit Pit(Machine& m);
    ~Pit() override;

    std::uint32_t divisor(int channel) const { return channels_[channel].divisor; }
    bool speaker_gate() const { return port_b_ & 1; }
    bool speaker_data() const { return port_b_ & 2; }
    std::uint64_t irq0_count() const { return irq0_count_; }

  private:
    struct Channel {
        std::uint32_t divisor = 65536;
        int access = 3;
        int mode = 3;
        bool write_high_next = false;
        bool read_high_next = false;
        std::uint16_t pending_low = 0;
        bool latched = false;
        std::uint16_t latch = 0;
        Nanos start = 0;
    };

    std::uint32_t read(Port port);
    void write(Port port, std::uint8_t value);
    void load(int index, std::uint32_t count);
    std::uint16_t current_count(int index) const;
    void schedule_irq0();

    Machine& machine_;
    std::array<Channel, 3> channels_{};
    std::uint8_t port_b_ = 0;
    bool refresh_toggle_ = false;
    std::uint64_t period_index_ = 0;
    std::uint64_t irq0_count_ = 0;
    EventId irq0_event_ = 0;
    PortClaim timer_ports_;
    PortClaim port_b_claim_;
};

} // namespace pc
