// The Pro AudioSpectrum: its registers (at the card's register numbers XOR the translate code of its
// base address), its DMA playback timed by the sample-rate timer and the buffer counter, and its
// resident driver, reached through interrupt 2Fh and real-mode far calls into its function table.
//
// Registers: 0B89 interrupt status (bit 3: buffer counter), 0B8A audio filter (bit 5 output on,
// bit 6 rate timer gate, bit 7 counter gate), 0B8B interrupt control (bit 3 counter interrupt; bits
// 5-7 read-only, the board revision), 0F8A cross-channel (bit 4 playback, bit 5 mono, bit 6 PCM on,
// bit 7 DMA on), 138B local timer control (0x36: 1388 takes the rate divisor next, 0x74: 1389 the
// buffer count, low byte then high), 8389 system configuration 2 (bit 2 16-bit samples).
//
// Resident driver (in DOS memory it reserves), interrupt 2Fh: AX=BC00 BX=3F3F answers AX=BC00 and BX^CX^DX =
// 4D56; BC02 / BC03 answer AX=4D56 with the state / function table at DX:BX; BC04 answers AX=4D56, BX = DMA
// channel, CX = IRQ. The tables sit at segment driver_segment:
//   state table (offset 0): 0 audio filter, 1 interrupt control, 2 cross-channel, 3 local timer
//     control, 4-5 rate divisor, 6-7 buffer count: the mirrors of the write-only registers.
//   function table (offset 0x20): eight far pointers (offset, segment). Entry 0 sets a mixer channel
//     to BX percent (CX the channel); entry 4 reads a channel (CX) into BL. The others do nothing.
#pragma once

#include "platform/dos/regs.h"
#include "platform/pc/machine.h"

#include <array>
#include <cstdint>
#include <vector>

namespace devices {

class ProAudioSpectrum : public pc::Device {
  public:
    explicit ProAudioSpectrum(pc::Machine& m);
    ~ProAudioSpectrum() override;

    static constexpr std::uint16_t driver_segment = 0x9F80;
    static constexpr std::uint16_t state_offset = 0x00, function_offset = 0x20, entry_offset = 0x100;
    static constexpr std::uint16_t driver_paragraphs = (entry_offset + 8 * 4 + 15) / 16;

    // A real-mode far call to CS:IP with the given registers; false when CS:IP is not one of the
    // driver's entry points. The DPMI host's function 0x0301 hands such calls here.
    static bool far_call(std::uint16_t cs, std::uint16_t ip, dos::Registers& regs);

    int translate_code() const { return code_; }
    int irq() const { return irq_; }
    int dma() const { return dma_; }
    std::uint8_t reg(int number) const;
    std::uint32_t rate_divisor() const { return divisor_; }
    std::uint32_t buffer_count() const { return count_; }
    int mixer_level(int channel) const { return mixer_[channel & 15]; }
    bool playing() const { return playing_; }

  private:
    std::uint32_t read(int number);
    void write(int number, std::uint8_t value);
    void update_playback();
    void end_of_block();
    void play(const std::vector<std::uint8_t>& bytes);
    int block_bytes() const;
    int sample_bytes() const;
    void install_driver();

    pc::Machine& machine_;
    int code_;
    int irq_;
    int dma_;
    bool sixteen_capable_;
    std::vector<pc::PortClaim> claims_;
    std::uint8_t status_ = 0, filter_ = 0, control_ = 0, cross_ = 0, timer_control_ = 0, config2_ = 0;
    std::uint32_t divisor_ = 0, count_ = 0;
    bool divisor_high_ = false, count_high_ = false;
    std::array<int, 16> mixer_{};
    bool playing_ = false;
    pc::EventId block_event_ = 0;
    int stream_ = -1;
    int stream_rate_ = 0;
};

} // namespace devices
