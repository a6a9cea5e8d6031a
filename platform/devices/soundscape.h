// The SoundScape: its gate array at base + 4 (register number) and base + 5 (data), and its codec
// at base + 8 (gate-array types 1 and 2) or its own port (type 0): index at +0 (bit 6 mode change),
// data at +1, status at +2 (bit 0 interrupt; any write clears it). Codec registers used: 6 and 7
// output levels, 8 data format (clock in bits 0-3: 3 = 11,025, 7 = 22,050, 11 = 44,100 Hz; bit 4
// stereo, bit 6 16-bit), 9 interface (bit 0 playback), 10 pin control (bit 1 interrupt enable),
// 14/15 the sample count per interrupt less one, high and low.
//
// Writing 0xF5 to base + 4 reads back the gate array's type in the top nibble (0, 1, or 8 for type
// 2) over the register number.
#pragma once

#include "platform/pc/machine.h"

#include <array>
#include <cstdint>
#include <vector>

namespace devices {

class SoundScape : public pc::Device {
  public:
    explicit SoundScape(pc::Machine& m);
    ~SoundScape() override;

    int base() const { return base_; }
    int codec_port() const { return codec_; }
    std::uint8_t gate_array(int reg) const { return ga_[reg & 0xFF]; }
    std::uint8_t codec(int reg) const { return ad_[reg & 0x1F]; }
    int frame_rate_hz() const;
    bool playing() const { return playing_; }

  private:
    std::uint32_t read(pc::Port port);
    void write(pc::Port port, std::uint8_t value);
    void codec_write(int index, std::uint8_t value);
    void update_playback();
    void end_of_block();
    int frame_bytes() const;
    void play(const std::vector<std::uint8_t>& bytes);

    pc::Machine& machine_;
    int base_;
    int codec_;
    int chip_;
    int irq_;
    int dma_;
    std::vector<pc::PortClaim> claims_;
    int ga_index_ = 0;
    std::array<std::uint8_t, 256> ga_{};
    int ad_index_ = 0;
    std::array<std::uint8_t, 32> ad_{};
    std::uint8_t status_ = 0;
    bool playing_ = false;
    pc::EventId block_event_ = 0;
    int stream_ = -1;
    int stream_rate_ = 0;
};

} // namespace devices
