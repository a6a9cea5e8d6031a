/*
 * Feeds MIDI messages to FluidSynth and hands its samples to a clocked output. Raw bytes are
 * assembled into messages, and the direct calls build the same messages, so both take one path:
 * start the synthesizer if needed, render up to now, apply the change, wake the output. If the
 * start fails, messages are dropped.
 */
#include "platform/devices/gm_synth.h"

#include <fluidsynth.h>

#include <cstdlib>
#include <vector>

namespace devices {

namespace {

constexpr pc::Nanos quiet_limit = 2'000'000'000;
constexpr const char* default_font = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr double default_gain = 0.2; // the synthesizer's own level

void quiet_log(int, const char*, void*) {}

} // namespace

// The high four bits choose the kind, whatever the channel: 0xC3 takes one byte. Zero stands for
// system statuses and for values that are no status.
int midi_data_length(std::uint8_t status) {
    switch (status >> 4) {
    case 0xC:
    case 0xD:
        return 1;
    case 0x8:
    case 0x9:
    case 0xA:
    case 0xB:
    case 0xE:
        return 2;
    default:
        return 0;
    }
}

struct GmSynth::Fluid {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
};

// generate() uses fluid_ without a test: the output only calls it after a wake, and message()
// wakes it only once start() has succeeded.
GmSynth::GmSynth(pc::Machine& m)
    : machine_(m),
      output_(m, rate_hz, quiet_limit, 0, [this](std::vector<std::int16_t>& f) { return generate(f); }) {}

GmSynth::~GmSynth() {
    if (fluid_) {
        // The synthesizer goes before the settings it was made from.
        delete_fluid_synth(fluid_->synth);
        delete_fluid_settings(fluid_->settings);
        delete fluid_;
    }
}

bool GmSynth::start() {
    if (fluid_) return true;
    // A failure is remembered, so a font that can't be loaded isn't tried again on each message.
    if (failed_) return false;
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, quiet_log, nullptr);
    auto* f = new Fluid;
    f->settings = new_fluid_settings();
    fluid_settings_setnum(f->settings, "synth.sample-rate", rate_hz);
    fluid_settings_setint(f->settings, "synth.cpu-cores", 1);
    // This turns off the library's own locking, so calls into the synthesizer must not overlap
    // from several threads.
    fluid_settings_setint(f->settings, "synth.threadsafe-api", 0);
    // 0.2 times 20 sets a gain of 4.0.
    fluid_settings_setnum(f->settings, "synth.gain", default_gain * music_output_gain);
    f->synth = new_fluid_synth(f->settings);
    const char* font = std::getenv("QX_SOUNDFONT");
    // An unset or empty variable selects the default font. On failure whatever was made is
    // released here, as fluid_ is not yet set and the destructor would not see it.
    if (!f->synth || fluid_synth_sfload(f->synth, font && *font ? font : default_font, 1) == FLUID_FAILED) {
        if (f->synth) delete_fluid_synth(f->synth);
        delete_fluid_settings(f->settings);
        delete f;
        failed_ = true;
        return false;
    }
    fluid_ = f;
    return true;
}

// The frames due, from the synthesizer; it sounds while a voice plays.
bool GmSynth::generate(std::vector<std::int16_t>& frames) {
    int count = static_cast<int>(frames.size() / 2);
    // Both channels go to one buffer, left from index 0 and right from index 1, in steps of 2,
    // which interleaves them.
    fluid_synth_write_s16(fluid_->synth, count, frames.data(), 0, 2, frames.data(), 1, 2);
    return fluid_synth_get_active_voice_count(fluid_->synth) > 0;
}

void GmSynth::message(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    if (!start()) return;
    // Frames up to now must be made before the change, or the message would be heard too early,
    // from the last render on.
    output_.render();
    int channel = status & 0x0F;
    fluid_synth_t* s = fluid_->synth;
    switch (status >> 4) {
    case 0x8:
        fluid_synth_noteoff(s, channel, data1);
        break;
    case 0x9:
        // In MIDI a note-on with velocity 0 is a note-off.
        if (data2 == 0)
            fluid_synth_noteoff(s, channel, data1);
        else
            fluid_synth_noteon(s, channel, data1, data2);
        break;
    case 0xA:
        fluid_synth_key_pressure(s, channel, data1, data2);
        break;
    case 0xB:
        fluid_synth_cc(s, channel, data1, data2);
        break;
    case 0xC:
        fluid_synth_program_change(s, channel, data1);
        break;
    case 0xD:
        fluid_synth_channel_pressure(s, channel, data1);
        break;
    case 0xE:
        // Two 7-bit halves, low one first: 0 and 64 make 8192, the centre of the bend.
        fluid_synth_pitch_bend(s, channel, data1 | data2 << 7);
        break;
    }
    output_.wake();
}

void GmSynth::byte(std::uint8_t value) {
    // Real-time bytes may come between the bytes of another message, so they leave the state
    // untouched.
    if (value >= 0xF8) return;
    if (value >= 0x80) {
        // Any status other than 0xF0 ends a system exclusive. Those from 0xF0 up also clear the
        // running status, so data after them is dropped until a channel status comes.
        in_sysex_ = value == 0xF0;
        status_ = value < 0xF0 ? value : 0;
        have_ = 0;
        return;
    }
    if (in_sysex_ || status_ == 0) return;
    data_[have_++] = value;
    // A channel status needs at most two bytes, so data_ can't overflow. The status outlives the
    // message: 90 3C 40 3E 40 gives two note-ons.
    if (have_ < midi_data_length(status_)) return;
    message(status_, data_[0], have_ > 1 ? data_[1] : 0);
    have_ = 0;
}

// Values out of range wrap rather than clamp, here and in the calls below: channel 16 becomes 0,
// velocity 128 becomes 0 and so a note-off.
void GmSynth::note_on(int channel, int key, int velocity) {
    message(static_cast<std::uint8_t>(0x90 | (channel & 15)), key & 127, velocity & 127);
}
void GmSynth::note_off(int channel, int key) {
    message(static_cast<std::uint8_t>(0x80 | (channel & 15)), key & 127, 0);
}
void GmSynth::key_pressure(int channel, int key, int pressure) {
    message(static_cast<std::uint8_t>(0xA0 | (channel & 15)), key & 127, pressure & 127);
}
void GmSynth::control(int channel, int number, int value) {
    message(static_cast<std::uint8_t>(0xB0 | (channel & 15)), number & 127, value & 127);
}
void GmSynth::program(int channel, int program) {
    message(static_cast<std::uint8_t>(0xC0 | (channel & 15)), program & 127, 0);
}
void GmSynth::channel_pressure(int channel, int pressure) {
    message(static_cast<std::uint8_t>(0xD0 | (channel & 15)), pressure & 127, 0);
}
void GmSynth::pitch_bend(int channel, int lsb, int msb) {
    message(static_cast<std::uint8_t>(0xE0 | (channel & 15)), lsb & 127, msb & 127);
}

// `percent` of full scale, 20 being the synthesizer's own level, raised as all music is.
void GmSynth::master_gain(int percent) {
    // 20 percent gives 0.2 times 20, the same 4.0 that start() sets.
    if (start())
        fluid_synth_set_gain(fluid_->synth, static_cast<float>(percent) / 100.0f * music_output_gain);
}

} // namespace devices
