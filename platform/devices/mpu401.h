// An MPU-401 at ports 0x330 (data) and 0x331 (status and command). Reset (FFh) and UART mode (3Fh)
// are acknowledged with FEh; in UART mode every data byte goes to the General MIDI synthesizer.
//   status bit 6: output busy (never: the synthesizer takes bytes at once)
//   status bit 7: input empty
// Its "none" twin (QX_MIDI_SYNTH=none, or record_only()) keeps the bytes instead of playing them.
#pragma once

#include "platform/devices/gm_synth.h"
#include "platform/pc/machine.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace devices {

class Mpu401 : public pc::Device {
  public:
    explicit Mpu401(pc::Machine& m);

    static constexpr int default_port = 0x330;

    void record_only() { recording_ = true; }
    // Bytes written to the data port in UART mode, and commands written to the command port.
    const std::vector<std::uint8_t>& recorded() const { return recorded_; }
    const std::vector<std::uint8_t>& commands() const { return commands_; }
    void clear_recorded() { recorded_.clear(); }
    bool uart() const { return uart_; }

    // Faults for tests: the next `count` resets go unanswered; the UART command is never answered.
    void ignore_resets(int count) { ignored_resets_ = count; }
    void ignore_uart(bool ignore) { ignore_uart_ = ignore; }

  private:
    std::uint32_t read(pc::Port port);
    void write(pc::Port port, std::uint8_t value);
    void command(std::uint8_t value);

    GmSynth synth_;
    pc::PortClaim claim_;
    bool recording_ = false;
    bool uart_ = false;
    std::deque<std::uint8_t> input_;
    std::vector<std::uint8_t> recorded_;
    std::vector<std::uint8_t> commands_;
    int ignored_resets_ = 0;
    bool ignore_uart_ = false;
};

} // namespace devices
