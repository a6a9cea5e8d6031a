// A General MIDI software synthesizer (FluidSynth with a GM sound font) playing into the machine's
// audio output. It renders in blocks as the machine's clock passes, never on a thread of its own, so a
// run in virtual time gives the same samples every time. The sound font is loaded on the first message;
// QX_SOUNDFONT names it (default: Debian's small GM font). Quiet for two seconds, the output sleeps.
#pragma once

#include "platform/devices/clocked_output.h"
#include "platform/pc/machine.h"

#include <cstdint>
#include <vector>

namespace devices {

class GmSynth {
  public:
    explicit GmSynth(pc::Machine& m);
    ~GmSynth();
    GmSynth(const GmSynth&) = delete;
    GmSynth& operator=(const GmSynth&) = delete;

    // One byte of a MIDI stream: running status kept, system exclusive and real-time bytes skipped.
    void byte(std::uint8_t value);

    void note_on(int channel, int key, int velocity);
    void note_off(int channel, int key);
    void key_pressure(int channel, int key, int pressure);
    void control(int channel, int number, int value);
    void program(int channel, int program);
    void channel_pressure(int channel, int pressure);
    void pitch_bend(int channel, int lsb, int msb);
    void master_gain(int percent);

    static constexpr int rate_hz = 44'100;

  private:
    struct Fluid;

    bool start();
    void message(std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
    bool generate(std::vector<std::int16_t>& frames);

    pc::Machine& machine_;
    Fluid* fluid_ = nullptr;
    bool failed_ = false;
    ClockedOutput output_;
    std::uint8_t status_ = 0;
    std::uint8_t data_[2] = {0, 0};
    int have_ = 0;
    bool in_sysex_ = false;
};

// Data bytes a channel status byte takes.
int midi_data_length(std::uint8_t status);

} // namespace devices
