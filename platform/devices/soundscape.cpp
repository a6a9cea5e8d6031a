/*
 * Port handlers keep the gate array's and codec's registers, and playback runs as a chain of timed
 * DMA blocks. codec_write() reports format and interface changes to update_playback(), which
 * schedules end_of_block() for when the block would have finished playing. That handler fetches
 * the block by DMA, plays it, raises the interrupt if enabled and calls update_playback() again,
 * so blocks follow one another until the playback bit is cleared.
 */
#include "platform/devices/soundscape.h"

#include "platform/devices/machine_cards.h"
#include "platform/pc/audio_out.h"
#include "platform/pc/dma.h"

#include <algorithm>

namespace devices {

namespace {

constexpr int ad_left = 6, ad_right = 7, ad_format = 8, ad_interface = 9, ad_pins = 10, ad_count_high = 14,
              ad_count_low = 15;

// The codec's clock selections (format bits 0-3): crystal 1 at even values, crystal 2 at odd ones.
constexpr int clock_rates[16] = {8000, 5512,  16000, 11025, 27429, 18900, 32000, 22050,
                                 0,    37800, 0,     44100, 48000, 33075, 9600,  6615};

} // namespace

SoundScape::SoundScape(pc::Machine& m) : machine_(m) {
    CardDescription c = installed_card(CardKind::soundscape).value_or(CardDescription{});
    base_ = c.port;
    chip_ = c.chip;
    codec_ = chip_ == 0 ? c.wave_port : base_ + 8;
    irq_ = c.irq;
    dma_ = c.dma8;
    // Both port ranges share read() and write(), which tell them apart by port number.
    auto claim = [this](int first, int count) {
        pc::PortHandlers h;
        h.read = [this](pc::Port port, pc::Width) { return read(port); };
        h.write = [this](pc::Port port, std::uint32_t value, pc::Width) {
            write(port, static_cast<std::uint8_t>(value));
        };
        claims_.emplace_back(machine_.ports(), static_cast<pc::Port>(first), count, std::move(h));
    };
    claim(base_ + 4, 2);
    claim(codec_, 4);
    ad_[ad_left] = ad_[ad_right] = 0x80; // muted at power-on
}

SoundScape::~SoundScape() {
    machine_.clock().cancel(block_event_);
    if (stream_ >= 0)
        if (auto* out = machine_.find_device<pc::AudioOut>()) out->close_stream(stream_);
}

std::uint32_t SoundScape::read(pc::Port port) {
    if (port == base_ + 4) {
        // The type fills the top nibble whatever index was written: after 0xF5, type 2 reads back
        // as 0x85 and type 1 as 0x15.
        int type = chip_ == 0 ? 0x00 : chip_ == 1 ? 0x10 : 0x80;
        return static_cast<std::uint32_t>(type | (ga_index_ & 0x0F));
    }
    if (port == base_ + 5) return ga_[ga_index_];
    switch (port - codec_) {
    case 0:
        return static_cast<std::uint32_t>(ad_index_);
    case 1:
        // The mask drops the mode change bit: index 0x48 reaches register 8, yet the index port
        // still reads back 0x48.
        return ad_[ad_index_ & 0x1F];
    case 2:
        return status_;
    default:
        return 0xFF;
    }
}

void SoundScape::write(pc::Port port, std::uint8_t value) {
    if (port == base_ + 4) {
        ga_index_ = value;
        return;
    }
    if (port == base_ + 5) {
        ga_[ga_index_] = value;
        return;
    }
    switch (port - codec_) {
    case 0:
        ad_index_ = value;
        break;
    case 1:
        codec_write(ad_index_ & 0x1F, value);
        break;
    case 2:
        status_ = 0;
        break;
    default:
        break;
    }
}

void SoundScape::codec_write(int index, std::uint8_t value) {
    // The value is stored first because update_playback() works from the registers. A write to the
    // count registers is only stored and does not reschedule the running block.
    ad_[index] = value;
    if (index == ad_interface || index == ad_format) update_playback();
}

int SoundScape::frame_rate_hz() const {
    // Clock selections 8 and 10 give 0, which update_playback() takes as playback off, so the
    // divisions by this rate never see zero there.
    return clock_rates[ad_[ad_format] & 0x0F];
}

int SoundScape::frame_bytes() const {
    return ((ad_[ad_format] & 0x40) ? 2 : 1) * ((ad_[ad_format] & 0x10) ? 2 : 1);
}

void SoundScape::update_playback() {
    bool on = (ad_[ad_interface] & 1) && frame_rate_hz() > 0;
    // Rewriting a register while playback stays on leaves the running block's timing alone; a new
    // rate counts from the next block scheduled.
    if (on == playing_) return;
    playing_ = on;
    machine_.clock().cancel(block_event_);
    if (!on) return;
    // The registers hold the frame count less one: 0x03 and 0xFF mean 1,024 frames, about 46.4 ms
    // at 22,050 Hz. Multiplying before dividing keeps the precision.
    pc::Nanos frames = (ad_[ad_count_high] << 8 | ad_[ad_count_low]) + 1;
    block_event_ =
        machine_.clock().after(frames * pc::nanos_per_second / frame_rate_hz(), [this] { end_of_block(); });
}

void SoundScape::end_of_block() {
    std::size_t frames = static_cast<std::size_t>((ad_[ad_count_high] << 8 | ad_[ad_count_low]) + 1);
    std::vector<std::uint8_t> bytes(frames * static_cast<std::size_t>(frame_bytes()));
    // The buffer is cut to the size the transfer returns, so a short transfer plays a short block.
    if (auto* dma = machine_.find_device<pc::Dma>()) bytes.resize(dma->transfer(dma_, bytes));
    play(bytes);
    status_ |= 1;
    // The status bit is set even with interrupts disabled, so a program can poll it; only the IRQ
    // depends on the pin register.
    if (ad_[ad_pins] & 2) {
        machine_.pic().raise_irq(irq_);
        machine_.wake();
    }
    // Clearing playing_ makes update_playback() see a change and schedule the next block; left
    // set, it would return early and playback would stall.
    playing_ = false;
    update_playback();
}

// Output levels: bit 7 mutes, bits 0-5 attenuate in 1.5 dB steps (taken here as 1/64 each).
void SoundScape::play(const std::vector<std::uint8_t>& bytes) {
    int rate = frame_rate_hz();
    auto& out = machine_.device<pc::AudioOut>();
    // A stream has one fixed rate, so a change of clock closes it and opens another.
    if (stream_ < 0 || stream_rate_ != rate) {
        if (stream_ >= 0) out.close_stream(stream_);
        stream_ = out.open_stream(rate);
        stream_rate_ = rate;
    }
    bool sixteen = ad_[ad_format] & 0x40;
    bool stereo = ad_[ad_format] & 0x10;
    std::vector<std::int16_t> samples;
    // 16-bit samples are signed, low byte first, and an odd last byte is dropped; 8-bit samples
    // are unsigned around 128.
    if (sixteen)
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            samples.push_back(static_cast<std::int16_t>(bytes[i] | bytes[i + 1] << 8));
    else
        for (std::uint8_t b : bytes)
            samples.push_back(static_cast<std::int16_t>((b - 128) * 256));
    // Gain runs from 64 (register 0, full level) down to 1 (0x3F), and is 0 when muted.
    auto gain = [this](int reg) { return (ad_[reg] & 0x80) ? 0 : 64 - (ad_[reg] & 0x3F); };
    int left_gain = gain(ad_left), right_gain = gain(ad_right);
    std::vector<std::int16_t> frames;
    std::size_t step = stereo ? 2 : 1;
    // In mono the step is 1, so both sides take the same sample; in stereo the right side takes
    // the second of each pair, and an incomplete pair is dropped.
    for (std::size_t i = 0; i + step <= samples.size(); i += step) {
        frames.push_back(static_cast<std::int16_t>(samples[i] * left_gain / 64));
        frames.push_back(static_cast<std::int16_t>(samples[i + step - 1] * right_gain / 64));
    }
    out.push(stream_, frames);
}

} // namespace devices
