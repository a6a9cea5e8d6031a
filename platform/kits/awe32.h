// The AWE32 developer kit: the wavetable synthesizer's calls, played on the General MIDI synthesizer.
// The synthesizer is found on a Sound Blaster 16 of the machine's cards, at its port + 400h. Its
// "none" twin (QX_AWE32=none, or kits::Awe32Kit::record_only()) keeps a line per call instead.
#pragma once

#include "platform/devices/gm_synth.h"
#include "platform/pc/machine.h"

#include <cstdint>
#include <string>
#include <vector>

struct SOUND_PACKET {
    std::int16_t bank_no;
    std::int16_t total_banks;
    std::int32_t* banksizes;
    std::int32_t total_patch_ram; // filled by AWE32TOTALPATCHRAM
    std::int32_t no_sample_packets;
    char* data;
};

struct SOUNDPAD {
    char* SPad1;
    char* SPad2;
    char* SPad3;
    char* SPad4;
    char* SPad5;
    char* SPad6;
    char* SPad7;
};

extern std::uint16_t awe32NumG;
extern SOUNDPAD awe32SoundPad;
// The kit's built-in preset objects.
extern char awe32SPad1Obj[64], awe32SPad2Obj[64], awe32SPad3Obj[64], awe32SPad4Obj[64], awe32SPad5Obj[64],
    awe32SPad6Obj[64], awe32SPad7Obj[64];
// Its code and data, for locking.
extern char* const ___midieng_code;
extern char* const ___midieng_ecode;
extern char* const ___nrpn_code;
extern char* const ___nrpn_ecode;
extern char awe32MidiData[512];
extern char awe32NrpnData[256];
extern char awe32PresetData[1024];

int AWE32DETECT(std::uint16_t port);
int AWE32INITHARDWARE();
int AWE32INITMIDI();
int AWE32INITNRPN();
int AWE32TOTALPATCHRAM(SOUND_PACKET* packet);
int AWE32DEFINEBANKSIZES(SOUND_PACKET* packet);
void AWE32NOTEON(int channel, int key, int velocity);
void AWE32NOTEOFF(int channel, int key, int velocity);
void AWE32POLYKEYPRESSURE(int channel, int key, int pressure);
void AWE32CHANNELPRESSURE(int channel, int pressure);
void AWE32CONTROLLER(int channel, int controller, int value);
void AWE32PROGRAMCHANGE(int channel, int program);
void AWE32PITCHBEND(int channel, int lsb, int msb);
void AWE32TERMINATE();

namespace kits {

class Awe32Kit : public pc::Device {
  public:
    explicit Awe32Kit(pc::Machine& m);

    void record_only() { recording_ = true; }
    // One line per call, e.g. "NOTEON 0 60 100".
    const std::vector<std::string>& calls() const { return calls_; }
    void clear_calls() { calls_.clear(); }
    // Faults for tests: the next calls of AWE32INITMIDI fail.
    void fail_midi_init(int count) { failing_midi_inits_ = count; }

    bool recording() const { return recording_; }
    void record(std::string line) { calls_.push_back(std::move(line)); }
    devices::GmSynth& synth() { return synth_; }
    bool started = false;
    int failing_midi_inits_ = 0;

  private:
    devices::GmSynth synth_;
    bool recording_ = false;
    std::vector<std::string> calls_;
};

} // namespace kits
