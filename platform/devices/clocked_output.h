// A synthesizer's output stream rendered as the machine's clock passes, never on a thread of its own,
// so a run in virtual time gives the same samples every time: woken by the device's activity, it
// renders the frames due at every tick, and sleeps once the device has been quiet long enough.
#pragma once

#include "platform/pc/machine.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace devices {

// The music synthesizers' output level. The FM emulator and the General MIDI synthesizer at their own
// levels come out about 31 dB below a full-volume effect of the sample data (a two-note chord at
// music volume 255: -37.5 dB RMS against -6.7 dB), so both are raised 26 dB (x20): a chord at the
// full music volume is then within 6 dB of an effect at the full effects volume, as it is of one at
// the default effects volume (192). Louder passages saturate rather than wrap.
constexpr int music_output_gain = 20;

class ClockedOutput {
  public:
    // Fills the stereo frames (interleaved, sized for the frames due) and answers whether the device
    // still sounds.
    using Generate = std::function<bool(std::vector<std::int16_t>& frames)>;

    // `cushion_frames` of silence go ahead of the first frames, so the output never runs dry between
    // ticks.
    ClockedOutput(pc::Machine& m, int rate_hz, pc::Nanos quiet_limit, std::size_t cushion_frames,
                  Generate generate);
    ~ClockedOutput();
    ClockedOutput(const ClockedOutput&) = delete;
    ClockedOutput& operator=(const ClockedOutput&) = delete;

    // The device did something now: it counts as sounding, and a sleeping output starts again.
    void wake();
    // Generates the frames due between the last render and now.
    void render();

  private:
    void tick();

    pc::Machine& machine_;
    int rate_hz_;
    pc::Nanos quiet_limit_;
    std::size_t cushion_frames_;
    Generate generate_;
    int stream_ = -1;
    bool ticking_ = false;
    pc::EventId tick_event_ = 0;
    pc::Nanos rendered_to_ = 0;
    std::int64_t frames_done_ = 0;
    pc::Nanos quiet_since_ = 0;
};

} // namespace devices
