// The virtual Sound Blaster family: the DSP (reset, data, status, the commands of each version), the
// mixer chip of the stereo models, 8- and 16-bit DMA, an IRQ at the end of each block, and output
// into the machine's audio at the programmed rate. The DMA moves frame by frame as the DSP plays: a
// program reading the channel's count sees the position of the sample playing.
//
//   base+4 mixer index   base+5 mixer data    base+6 DSP reset      base+A DSP read data
//   base+C DSP write (read: bit 7 busy)       base+E read: bit 7 data ready, acknowledges 8-bit IRQ
//   base+F read: acknowledges the 16-bit IRQ (DSP 4.xx)
#pragma once

#include "platform/devices/machine_cards.h"
#include "platform/pc/machine.h"

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

namespace devices {

class SoundBlaster : public pc::Device {
  public:
    explicit SoundBlaster(pc::Machine& m);
    ~SoundBlaster() override;

    const CardDescription& card() const { return card_; }
    // Every byte written to the DSP since power-on, commands and their arguments.
    const std::vector<std::uint8_t>& dsp_log() const { return log_; }
    int frame_rate_hz() const { return rate_hz_; }
    bool playing() const { return active_; }
    std::uint8_t mixer(int reg) const { return mixer_[reg & 0xFF]; }

  private:
    struct Transfer {
        bool sixteen = false;
        bool stereo = false;
        bool is_signed = false;
        bool auto_init = false;
        bool input = false;
        std::uint32_t length = 0; // bytes per block
    };

    std::uint32_t read(pc::Port port);
    void write(pc::Port port, std::uint8_t value);
    void reset();
    void dsp_byte(std::uint8_t value);
    void run_command();
    int argument_count(std::uint8_t command) const;
    void start(Transfer t);
    void stop();
    void schedule_block();
    void end_of_block();
    void move_played();
    void move_block_bytes(std::uint32_t upto);
    int dma_channel() const { return transfer_.sixteen ? card_.dma16 : card_.dma8; }
    void play(const std::vector<std::uint8_t>& bytes);
    void open_output(int rate_hz);
    int channel_gain(bool right) const;
    bool stereo_by_mixer() const;

    pc::Machine& machine_;
    CardDescription card_;
    pc::PortClaim ports_;
    std::deque<std::uint8_t> output_;
    std::vector<std::uint8_t> log_;
    std::uint8_t command_ = 0;
    std::vector<std::uint8_t> args_;
    bool in_command_ = false;
    bool reset_high_ = false;
    bool speaker_ = false;
    int time_constant_ = 0;
    int rate_hz_ = 0; // frames per second of the current transfer
    int dsp4_rate_hz_ = 11025;
    std::uint32_t block_size_ = 0x800;
    std::array<std::uint8_t, 256> mixer_{};
    int mixer_index_ = 0;
    Transfer transfer_;
    bool active_ = false;
    bool paused_ = false;
    std::uint8_t irq_status_ = 0; // bit 0 8-bit, bit 1 16-bit
    pc::EventId block_event_ = 0;
    pc::Nanos block_start_ = 0;
    std::uint32_t block_moved_ = 0; // bytes of the current block moved by DMA so far
    int stream_ = -1;
    int stream_rate_ = 0;
};

} // namespace devices
