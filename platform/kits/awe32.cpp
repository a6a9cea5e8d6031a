/*
 * Implements the AWE32 kit's C calls on top of one Awe32Kit device of the machine. Each call goes
 * through play, which either keeps it as a text line or, once AWE32INITHARDWARE has set started,
 * lets the note and controller calls reach the General MIDI synthesizer. AWE32TERMINATE clears
 * started and so silences later calls. The int functions return 0 for success and 1 for failure.
 */
#include "platform/kits/awe32.h"

#include "platform/devices/machine_cards.h"
#include "platform/kits/call_line.h"

#include <cstdlib>
#include <cstring>

std::uint16_t awe32NumG = 30;
SOUNDPAD awe32SoundPad;
char awe32SPad1Obj[64], awe32SPad2Obj[64], awe32SPad3Obj[64], awe32SPad4Obj[64], awe32SPad5Obj[64],
    awe32SPad6Obj[64], awe32SPad7Obj[64];
char awe32MidiData[512];
char awe32NrpnData[256];
char awe32PresetData[1024];

namespace {

char kit_code[256];

constexpr std::int32_t sample_memory = 512 * 1024; // the card's own sample memory, in bytes

kits::Awe32Kit& kit() {
    return pc::machine().device<kits::Awe32Kit>();
}

// Records the call in the twin; true when the synthesizer should play it.
bool play(const char* name, std::initializer_list<int> args) {
    kits::Awe32Kit& k = kit();
    // Without recording, channel calls made before AWE32INITHARDWARE or after AWE32TERMINATE are
    // dropped without an error.
    if (!k.recording()) return k.started;
    k.record(kits::call_line(name, args));
    return false;
}

} // namespace

// The two ranges share kit_code and adjoin at offset 160. Each end pointer is one past its range,
// so the last one must match the size of the array.
char* const ___midieng_code = kit_code;
char* const ___midieng_ecode = kit_code + 160;
char* const ___nrpn_code = kit_code + 160;
char* const ___nrpn_ecode = kit_code + 256;

namespace kits {

Awe32Kit::Awe32Kit(pc::Machine& m) : synth_(m) {
    // The variable is read once, at construction; record_only can still switch recording on later.
    const char* mode = std::getenv("QX_AWE32");
    recording_ = mode && std::strcmp(mode, "none") == 0;
}

} // namespace kits

int AWE32DETECT(std::uint16_t port) {
    // The result of play is ignored here and in the other setup calls: they do their work in
    // recording mode too. Port 620h, for example, is found when a Sound Blaster with dsp_version
    // 400h or higher sits at 220h.
    play("DETECT", {port});
    for (const devices::CardDescription& c : devices::installed_cards())
        if (c.kind == devices::CardKind::sound_blaster && c.dsp_version >= 0x400 && c.port + 0x400 == port)
            return 0;
    return 1;
}

int AWE32INITHARDWARE() {
    play("INITHARDWARE", {});
    kit().started = true;
    return 0;
}

int AWE32INITMIDI() {
    play("INITMIDI", {});
    kits::Awe32Kit& k = kit();
    // Requested faults are used up first, even if the hardware was not started. After
    // fail_midi_init(2), two calls return 1 and the third depends on started.
    if (k.failing_midi_inits_ > 0) {
        k.failing_midi_inits_--;
        return 1;
    }
    return k.started ? 0 : 1;
}

int AWE32INITNRPN() {
    play("INITNRPN", {});
    return 0;
}

int AWE32TOTALPATCHRAM(SOUND_PACKET* packet) {
    play("TOTALPATCHRAM", {});
    packet->total_patch_ram = sample_memory;
    return 0;
}

int AWE32DEFINEBANKSIZES(SOUND_PACKET* packet) {
    // Just the first bank size is recorded, or -1 when there is no array; the packet is left
    // unchanged.
    play("DEFINEBANKSIZES",
         {packet->bank_no, packet->total_banks, packet->banksizes ? packet->banksizes[0] : -1});
    return 0;
}

void AWE32NOTEON(int channel, int key, int velocity) {
    if (play("NOTEON", {channel, key, velocity})) kit().synth().note_on(channel, key, velocity);
}

void AWE32NOTEOFF(int channel, int key, int velocity) {
    // The release velocity appears in the recorded line but is not passed to the synthesizer.
    if (play("NOTEOFF", {channel, key, velocity})) kit().synth().note_off(channel, key);
}

void AWE32POLYKEYPRESSURE(int channel, int key, int pressure) {
    if (play("POLYKEYPRESSURE", {channel, key, pressure})) kit().synth().key_pressure(channel, key, pressure);
}

void AWE32CHANNELPRESSURE(int channel, int pressure) {
    if (play("CHANNELPRESSURE", {channel, pressure})) kit().synth().channel_pressure(channel, pressure);
}

void AWE32CONTROLLER(int channel, int controller, int value) {
    if (play("CONTROLLER", {channel, controller, value})) kit().synth().control(channel, controller, value);
}

void AWE32PROGRAMCHANGE(int channel, int program) {
    if (play("PROGRAMCHANGE", {channel, program})) kit().synth().program(channel, program);
}

void AWE32PITCHBEND(int channel, int lsb, int msb) {
    if (play("PITCHBEND", {channel, lsb, msb})) kit().synth().pitch_bend(channel, lsb, msb);
}

void AWE32TERMINATE() {
    play("TERMINATE", {});
    kit().started = false;
}
