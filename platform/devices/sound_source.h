// The Sound Source on a printer port: an 8-bit mono DAC behind a 16-byte FIFO that plays 7,000
// samples a second. Writing a control value without bit 3 after one with it (the off command, then
// 4) latches the data port's byte into the FIFO.
//
//   P     data (the sample)    P + 1  status: bit 6 set while the FIFO is full    P + 2  control
#pragma once

#include "platform/pc/machine.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace devices {

class SoundSource : public pc::Device {
  public:
    explicit SoundSource(pc::Machine& m);
    ~SoundSource() override;

    static constexpr int rate_hz = 7'000;
    static constexpr std::size_t fifo_size = 16;

    int port() const { return port_; }
    // Every byte latched into the FIFO since power-on.
    std::uint64_t latched() const { return latched_; }
    std::size_t queued();

  private:
    std::uint32_t read(pc::Port port);
    void write(pc::Port port, std::uint8_t value);
    void drain();
    void tick();

    pc::Machine& machine_;
    int port_;
    pc::PortClaim claim_;
    std::uint8_t data_ = 0x80;
    std::uint8_t control_ = 0;
    std::deque<std::uint8_t> fifo_;
    std::uint8_t dac_ = 0x80;
    std::uint64_t latched_ = 0;
    pc::Nanos next_sample_ = 0; // when the DAC takes its next byte
    std::vector<std::int16_t> out_;
    bool ticking_ = false;
    pc::Nanos idle_since_ = 0;
    pc::EventId tick_event_ = 0;
    int stream_ = -1;
};

} // namespace devices
