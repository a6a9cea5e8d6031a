/*
 * Emulates the DSP, the mixer and the playback of the installed card. Command bytes collect in
 * dsp_byte() until the arguments are complete; run_command() then changes settings, queues replies
 * for the data port or calls start(). A transfer runs as timed blocks: schedule_block() sets the
 * clock event, move_played() can move part of a block early when the DMA pacer asks, and
 * end_of_block() moves the rest, raises the interrupt and, for auto-init, schedules the next. The
 * DSP version decides which commands, mixer registers and rate rules apply.
 */
#include "platform/devices/sound_blaster.h"

#include "platform/pc/audio_out.h"
#include "platform/pc/dma.h"

#include <algorithm>

namespace devices {

namespace {

constexpr int mixer_voice = 0x04, mixer_master_pro = 0x22, mixer_stereo = 0x0E, mixer_master_left = 0x30,
              mixer_master_right = 0x31, mixer_voice_left = 0x32, mixer_voice_right = 0x33,
              mixer_irq_status = 0x82;

bool has_mixer(const CardDescription& c) {
    return c.dsp_version >= 0x300;
}
bool dsp4(const CardDescription& c) {
    return c.dsp_version >= 0x400;
}

} // namespace

// Requires a Sound Blaster among the installed cards: its description is taken with no default to
// fall back on.
SoundBlaster::SoundBlaster(pc::Machine& m) : machine_(m), card_(*installed_card(CardKind::sound_blaster)) {
    pc::PortHandlers handlers;
    handlers.read = [this](pc::Port port, pc::Width) { return read(port); };
    handlers.write = [this](pc::Port port, std::uint32_t value, pc::Width) {
        write(port, static_cast<std::uint8_t>(value));
    };
    ports_ = pc::PortClaim(m.ports(), static_cast<pc::Port>(card_.port), 16, std::move(handlers));
    // Full scale at power-on, so that a program that never sets the mixer is heard as it mixed.
    mixer_[mixer_voice] = 0xFF;
    mixer_[mixer_master_pro] = 0xFF;
    // The DSP 4 levels sit in the top five bits, so F8 is level 31, the highest.
    mixer_[mixer_master_left] = mixer_[mixer_master_right] = 0xF8;
    mixer_[mixer_voice_left] = mixer_[mixer_voice_right] = 0xF8;
}

SoundBlaster::~SoundBlaster() {
    machine_.clock().cancel(block_event_);
    // The pacers call back into this object, so they are removed from both channels before it
    // goes.
    if (auto* dma = machine_.find_device<pc::Dma>()) {
        dma->set_pacer(card_.dma8, {});
        dma->set_pacer(card_.dma16, {});
    }
    if (stream_ >= 0)
        if (auto* out = machine_.find_device<pc::AudioOut>()) out->close_stream(stream_);
}

std::uint32_t SoundBlaster::read(pc::Port port) {
    switch (port - card_.port) {
    case 0x5:
        if (!has_mixer(card_)) return 0xFF;
        // Register 82 shows the pending interrupts, not a stored value: bit 0 for 8-bit, bit 1 for
        // 16-bit. Writes to it are dropped.
        if (mixer_index_ == mixer_irq_status) return irq_status_;
        return mixer_[mixer_index_];
    case 0xA:
        if (output_.empty()) return 0xFF;
        {
            std::uint8_t value = output_.front();
            output_.pop_front();
            return value;
        }
    case 0xC:
        return 0x7F; // never busy
    case 0xE:
        // Reading this status also acknowledges the 8-bit interrupt; the 16-bit one is
        // acknowledged at base + F, on DSP 4 only.
        irq_status_ &= ~1;
        return output_.empty() ? 0x7F : 0xFF;
    case 0xF:
        if (dsp4(card_)) irq_status_ &= ~2;
        return 0xFF;
    default:
        return 0xFF;
    }
}

void SoundBlaster::write(pc::Port port, std::uint8_t value) {
    switch (port - card_.port) {
    case 0x4:
        mixer_index_ = value;
        break;
    case 0x5:
        if (has_mixer(card_) && mixer_index_ != mixer_irq_status) mixer_[mixer_index_] = value;
        break;
    case 0x6:
        // A reset takes a 1 and then a 0; a 0 with no 1 before it does nothing.
        if (value & 1)
            reset_high_ = true;
        else if (reset_high_) {
            reset_high_ = false;
            reset();
        }
        break;
    case 0xC:
        log_.push_back(value);
        dsp_byte(value);
        break;
    default:
        break;
    }
}

void SoundBlaster::reset() {
    stop();
    // AA is the reply programs wait for after a reset, and it replaces any replies still queued.
    // The mixer, time constant and block size keep their values.
    output_.assign(1, 0xAA);
    in_command_ = false;
    args_.clear();
    speaker_ = false;
}

// Bytes that follow each command, by DSP version; a command the version lacks takes none and is ignored.
int SoundBlaster::argument_count(std::uint8_t command) const {
    int v = card_.dsp_version;
    switch (command) {
    case 0x10:
    case 0x40:
    case 0xE0:
        return 1;
    case 0x14:
    case 0x24:
        return 2;
    case 0x48:
        return v >= 0x200 ? 2 : 0;
    case 0x41:
    case 0x42:
        return v >= 0x400 ? 2 : 0;
    default:
        return v >= 0x400 && command >= 0xB0 && command <= 0xCF ? 3 : 0;
    }
}

void SoundBlaster::dsp_byte(std::uint8_t value) {
    if (!in_command_) {
        command_ = value;
        args_.clear();
        in_command_ = true;
    } else {
        args_.push_back(value);
    }
    // A command without arguments runs at once, as its count of zero is already met.
    if (static_cast<int>(args_.size()) >= argument_count(command_)) {
        in_command_ = false;
        run_command();
    }
}

void SoundBlaster::run_command() {
    int v = card_.dsp_version;
    auto word = [this](int i) { return static_cast<std::uint32_t>(args_[i] | args_[i + 1] << 8); };
    std::uint8_t c = command_;
    if (c == 0x40) {
        time_constant_ = args_[0];
    } else if ((c == 0x41 || c == 0x42) && v >= 0x400) {
        // The rate comes high byte first, unlike the counts: AC 44 is 44100.
        dsp4_rate_hz_ = args_[0] << 8 | args_[1];
    } else if (c == 0x48 && v >= 0x200) {
        // Counts are sent as the length minus one: FF 07 means 2048 bytes.
        block_size_ = word(0) + 1;
    } else if (c == 0x14 || c == 0x24) {
        // The values are, in order: 16-bit, stereo, signed, auto-init, input, length in bytes.
        start({false, stereo_by_mixer(), false, false, c == 0x24, word(0) + 1});
    } else if ((c == 0x1C || c == 0x2C) && v >= 0x200) {
        start({false, stereo_by_mixer(), false, true, c == 0x2C, block_size_});
    } else if ((c == 0x90 || c == 0x98) && v >= 0x201 && v < 0x400) {
        start({false, stereo_by_mixer(), false, true, c == 0x98, block_size_});
    } else if (v >= 0x400 && (c & 0xF0) >= 0xB0 && (c & 0xF0) <= 0xC0) {
        bool sixteen = (c & 0xF0) == 0xB0;
        std::uint32_t count = word(1) + 1;
        // The mode byte has stereo in bit 5 and signed in bit 4. The count is in samples, so
        // 16-bit lengths double: FF 03 is 1024 samples or 2048 bytes.
        start({sixteen, (args_[0] & 0x20) != 0, (args_[0] & 0x10) != 0, (c & 0x04) != 0, (c & 0x08) != 0,
               sixteen ? count * 2 : count});
    } else if (c == 0xD0 || c == 0xD5) {
        paused_ = true;
    } else if (c == 0xD4 || c == 0xD6) {
        paused_ = false;
    } else if (c == 0xDA || c == 0xD9) {
        // The current block still runs to its end and raises its interrupt; end_of_block() then
        // schedules no other.
        transfer_.auto_init = false;
    } else if (c == 0xD1) {
        speaker_ = true;
    } else if (c == 0xD3) {
        speaker_ = false;
    } else if (c == 0xD8) {
        output_.push_back(speaker_ ? 0xFF : 0x00);
    } else if (c == 0xE1) {
        output_.push_back(static_cast<std::uint8_t>(v >> 8));
        output_.push_back(static_cast<std::uint8_t>(v & 0xFF));
    } else if (c == 0xE0) {
        // Returns the argument inverted, 55 as AA, by which a program can detect the DSP.
        output_.push_back(static_cast<std::uint8_t>(~args_[0]));
    } else if (c == 0xF2) {
        irq_status_ |= 1;
        machine_.pic().raise_irq(card_.irq);
        machine_.wake();
    }
}

bool SoundBlaster::stereo_by_mixer() const {
    // Applies to DSP 3.xx alone: older cards have no mixer, and DSP 4 takes stereo from the mode
    // byte.
    return has_mixer(card_) && !dsp4(card_) && (mixer_[mixer_stereo] & 2);
}

void SoundBlaster::start(Transfer t) {
    // Without this the old transfer's event could end a block of the new one early.
    machine_.clock().cancel(block_event_);
    transfer_ = t;
    active_ = t.length > 0;
    paused_ = false;
    if (dsp4(card_)) {
        rate_hz_ = dsp4_rate_hz_;
    } else {
        // The time constant sets bytes a second, not frames: 165 gives 1000000 / 91 = 10989, and
        // stereo halves that to 5494 frames.
        int byte_rate = 1'000'000 / (256 - time_constant_);
        rate_hz_ = t.stereo ? byte_rate / 2 : byte_rate;
    }
    rate_hz_ = std::clamp(rate_hz_, 1000, 192000);
    if (!t.input) open_output(rate_hz_);
    if (active_) schedule_block();
}

void SoundBlaster::stop() {
    machine_.clock().cancel(block_event_);
    active_ = false;
}

void SoundBlaster::schedule_block() {
    std::uint32_t frame_bytes = (transfer_.sixteen ? 2 : 1) * (transfer_.stereo ? 2 : 1);
    // At least one frame, so that a length below one frame still takes time; an auto-init transfer
    // would otherwise repeat without the clock advancing.
    std::int64_t frames = std::max<std::uint32_t>(transfer_.length / frame_bytes, 1);
    block_start_ = machine_.clock().now();
    block_moved_ = 0;
    // The pacer lets move_played() bring the DMA position up to date within a block. It captures
    // its channel because it stays set when a later transfer uses the other one; the comparison
    // then ignores its calls.
    if (auto* dma = machine_.find_device<pc::Dma>(); dma && !transfer_.input)
        dma->set_pacer(dma_channel(), [this, channel = dma_channel()] {
            if (channel == dma_channel()) move_played();
        });
    block_event_ =
        machine_.clock().after(frames * pc::nanos_per_second / rate_hz_, [this] { end_of_block(); });
}

// Moves (and plays) the frames of the current block that have played by now.
void SoundBlaster::move_played() {
    if (!active_ || transfer_.input) return;
    std::uint32_t frame_bytes = (transfer_.sixteen ? 2 : 1) * (transfer_.stereo ? 2 : 1);
    // Rounds down to whole frames: 10 ms at 11025 Hz is 110 frames. The limit below keeps the
    // result within the block.
    std::int64_t frames = (machine_.clock().now() - block_start_) * rate_hz_ / pc::nanos_per_second;
    std::uint32_t played = static_cast<std::uint32_t>(
        std::min<std::int64_t>(frames * frame_bytes, transfer_.length / frame_bytes * frame_bytes));
    move_block_bytes(played);
}

void SoundBlaster::move_block_bytes(std::uint32_t upto) {
    // The position counts from the block's start, so the end of the block fetches only what the
    // pacer has not moved yet.
    if (upto <= block_moved_) return;
    std::vector<std::uint8_t> bytes(upto - block_moved_);
    // Advanced before the transfer, so a nested call for the same position would find nothing left
    // to move.
    block_moved_ = upto;
    if (auto* dma = machine_.find_device<pc::Dma>()) bytes.resize(dma->transfer(dma_channel(), bytes));
    if (!paused_) play(bytes);
}

void SoundBlaster::end_of_block() {
    if (!transfer_.input) move_block_bytes(transfer_.length); // recording delivers nothing yet
    // Set before the interrupt is raised, so a handler reading mixer register 82 finds its cause.
    irq_status_ |= transfer_.sixteen ? 2 : 1;
    machine_.pic().raise_irq(card_.irq);
    machine_.wake();
    if (transfer_.auto_init)
        schedule_block();
    else
        active_ = false;
}

// Gain in 1/256 of the voice and master levels of the card's mixer.
int SoundBlaster::channel_gain(bool right) const {
    if (!has_mixer(card_)) return 256;
    if (dsp4(card_)) {
        int voice = mixer_[right ? mixer_voice_right : mixer_voice_left] >> 3;
        int master = mixer_[right ? mixer_master_right : mixer_master_left] >> 3;
        // Both levels at 31 give 256, which is unity; voice 16 with master 31 gives 132.
        return 256 * voice * master / (31 * 31);
    }
    // One register holds both sides, left in the high four bits and right in the low. Voice FF
    // with master 88 gives 256 * 15 * 8 / 225 = 136 on each side.
    int voice = right ? mixer_[mixer_voice] & 0x0F : mixer_[mixer_voice] >> 4;
    int master = right ? mixer_[mixer_master_pro] & 0x0F : mixer_[mixer_master_pro] >> 4;
    return 256 * voice * master / (15 * 15);
}

void SoundBlaster::play(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::int16_t> samples;
    if (transfer_.sixteen) {
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            samples.push_back(static_cast<std::int16_t>(bytes[i] | bytes[i + 1] << 8));
    } else {
        for (std::uint8_t b : bytes)
            samples.push_back(static_cast<std::int16_t>(
                transfer_.is_signed ? static_cast<std::int8_t>(b) * 256 : (b - 128) * 256));
    }
    // The stereo models before DSP 4.00 play the first sample of a frame on the right.
    bool right_first = transfer_.stereo && !dsp4(card_);
    // The speaker switch counts only before DSP 4. As reset() turns it off, such a card stays
    // silent until command D1.
    bool muted = !dsp4(card_) && !speaker_;
    int left_gain = muted ? 0 : channel_gain(false);
    int right_gain = muted ? 0 : channel_gain(true);
    std::vector<std::int16_t> frames;
    std::size_t step = transfer_.stereo ? 2 : 1;
    for (std::size_t i = 0; i + step <= samples.size(); i += step) {
        int first = samples[i];
        int second = transfer_.stereo ? samples[i + 1] : first;
        int left = right_first ? second : first;
        int right = right_first ? first : second;
        frames.push_back(static_cast<std::int16_t>(left * left_gain / 256));
        frames.push_back(static_cast<std::int16_t>(right * right_gain / 256));
    }
    if (stream_ >= 0) machine_.device<pc::AudioOut>().push(stream_, frames);
}

void SoundBlaster::open_output(int rate_hz) {
    // A stream has one fixed rate: the same rate keeps it open from transfer to transfer, and a
    // new rate closes it and opens another.
    if (stream_ >= 0 && stream_rate_ == rate_hz) return;
    auto& out = machine_.device<pc::AudioOut>();
    if (stream_ >= 0) out.close_stream(stream_);
    stream_ = out.open_stream(rate_hz);
    stream_rate_ = rate_hz;
}

} // namespace devices
