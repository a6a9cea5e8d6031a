/*
 * Forwards MIDI events to the AWE32 kit after finding the card's ports, starting the synthesizer
 * and locking the memory the kit works with. NoteFlags is kept alongside: a note-on sets the
 * channel's bit for the key, a note-off flips it, and controller 123 walks the bits to end what is
 * still marked. AWE32_Init must succeed before events are sent, and AWE32_Shutdown closes the port
 * and the kit.
 */
#include "audio/awe32.h"

#include "audio/blaster.h"
#include "audio/dpmi.h"
#include "platform/kits/awe32.h"
#include "platform/pc/ports.h"

std::int32_t AWE32_ErrorCode = AWE32_Ok;

namespace {

std::uint16_t wSBCBaseAddx = 0x220;
std::uint16_t wMpuBaseAddx = 0x330;
std::uint16_t wEMUBaseAddx = 0x620;
// One word for each key, one bit for each channel: key 60 on channel 2 is the bit of value 4 in
// NoteFlags[60].
std::uint16_t NoteFlags[128];
std::int32_t lBankSizes[1];
SOUND_PACKET spSound;

// Stores the detailed code but returns the general one, so that callers can fail in a single
// return.
int set_error(int code) {
    AWE32_ErrorCode = code;
    return AWE32_Error;
}

void pause(int counts) {
    for (; counts > 0; counts--)
        inp(wMpuBaseAddx + 1u);
}

void wait_status_clear(int bit) {
    // The count bounds the wait, so a port that never clears the bit cannot hang the program.
    for (int count = 0x2000; count > 0 && (inp(wMpuBaseAddx + 1u) & bit); count--) {
    }
}

// Takes the card's MPU-401 port out of UART mode, twice.
void ShutdownMPU() {
    for (int i = 0; i < 2; i++) {
        pause(0x2000);
        // Bit 40h must be clear before a command can be written. Bit 80h clears when a reply is
        // waiting, and that byte is read and dropped.
        wait_status_clear(0x40);
        outp(wMpuBaseAddx + 1u, 0xFF);
        pause(0x2000);
        wait_status_clear(0x80);
        inp(wMpuBaseAddx);
    }
}

struct Range {
    const void* start;
    std::uint32_t length;
};

// Lock and unlock both walk this table, so a range added here is covered by both.
Range locked_ranges[] = {
    {&wSBCBaseAddx, sizeof wSBCBaseAddx},      {&wMpuBaseAddx, sizeof wMpuBaseAddx},
    {&wEMUBaseAddx, sizeof wEMUBaseAddx},      {&spSound, sizeof spSound},
    {lBankSizes, sizeof lBankSizes},           {NoteFlags, sizeof NoteFlags},
    {awe32MidiData, sizeof awe32MidiData},     {awe32NrpnData, sizeof awe32NrpnData},
    {awe32PresetData, sizeof awe32PresetData},
};

int lock_memory() {
    // The kit's code is measured from its start and end labels. The statuses are ORed, so every
    // range is tried and one failure still shows in the result.
    int status =
        DPMI_LockMemory(___midieng_code, static_cast<std::uint32_t>(___midieng_ecode - ___midieng_code));
    status |= DPMI_LockMemory(___nrpn_code, static_cast<std::uint32_t>(___nrpn_ecode - ___nrpn_code));
    for (const Range& r : locked_ranges)
        status |= DPMI_LockMemory(r.start, r.length);
    return status;
}

void unlock_memory() {
    DPMI_UnlockMemory(___midieng_code, static_cast<std::uint32_t>(___midieng_ecode - ___midieng_code));
    DPMI_UnlockMemory(___nrpn_code, static_cast<std::uint32_t>(___nrpn_ecode - ___nrpn_code));
    for (const Range& r : locked_ranges)
        DPMI_UnlockMemory(r.start, r.length);
}

void LoadSBK() {
    spSound.bank_no = 0;
    spSound.total_banks = 1;
    // A single bank of size 0 takes no sound memory; the presets come from the kit's seven sound
    // pad objects instead.
    lBankSizes[0] = 0;
    spSound.banksizes = lBankSizes;
    AWE32DEFINEBANKSIZES(&spSound);
    awe32SoundPad = SOUNDPAD{awe32SPad1Obj, awe32SPad2Obj, awe32SPad3Obj, awe32SPad4Obj,
                             awe32SPad5Obj, awe32SPad6Obj, awe32SPad7Obj};
}

bool read_ports() {
    BLASTER_CONFIG config{};
    if (BLASTER_GetCardSettings(&config) != BLASTER_Ok && BLASTER_GetEnv(&config) != BLASTER_Ok) return false;
    wSBCBaseAddx = static_cast<std::uint16_t>(config.Address > 0 ? config.Address : 0x220);
    wMpuBaseAddx = static_cast<std::uint16_t>(config.Midi > 0 ? config.Midi : 0x330);
    // Without an address of its own the synthesizer is taken to be 400h above the card's base:
    // 220h gives 620h.
    wEMUBaseAddx = static_cast<std::uint16_t>(config.Emu > 0 ? config.Emu : wSBCBaseAddx + 0x400);
    return true;
}

} // namespace

const char* AWE32_ErrorString(int ErrorNumber) {
    if (ErrorNumber == AWE32_Warning || ErrorNumber == AWE32_Error) ErrorNumber = AWE32_ErrorCode;
    switch (ErrorNumber) {
    case AWE32_Ok:
        return "AWE32 ok.";
    case AWE32_SoundBlasterError:
        // The failure came from reading the card's settings, so the text is the Blaster code's
        // own.
        return BLASTER_ErrorString(BLASTER_Error);
    case AWE32_NotDetected:
        return "Could not detect AWE32.";
    case AWE32_UnableToInitialize:
    case AWE32_MPU401Error:
        return "MPU-401 initialization failed in AWE32.";
    case AWE32_DPMI_Error:
        return "DPMI Error in AWE32.";
    default:
        return "Unknown AWE32 error code.";
    }
}

int AWE32_Init() {
    wSBCBaseAddx = 0x220;
    wEMUBaseAddx = 0x620;
    wMpuBaseAddx = 0x330;
    if (!read_ports()) return set_error(AWE32_SoundBlasterError);
    if (AWE32DETECT(wEMUBaseAddx) != 0) return set_error(AWE32_NotDetected);
    if (AWE32INITHARDWARE() != 0) return set_error(AWE32_UnableToInitialize);
    if (AWE32INITMIDI() != 0) {
        // The hardware is already started here, so it is shut down before the error is returned.
        AWE32_Shutdown();
        return set_error(AWE32_MPU401Error);
    }
    if (lock_memory() != DPMI_Ok) {
        ShutdownMPU();
        AWE32TERMINATE();
        unlock_memory();
        return set_error(AWE32_DPMI_Error);
    }
    awe32NumG = 32;
    AWE32TOTALPATCHRAM(&spSound);
    LoadSBK();
    AWE32INITMIDI();
    AWE32INITNRPN();
    for (std::uint16_t& flags : NoteFlags)
        flags = 0;
    AWE32_ErrorCode = AWE32_Ok;
    return AWE32_Ok;
}

void AWE32_Shutdown() {
    ShutdownMPU();
    AWE32TERMINATE();
    unlock_memory();
}

void AWE32_NoteOff(int channel, int key, int velocity) {
    AWE32NOTEOFF(channel, key, velocity);
    NoteFlags[key & 0x7F] ^= static_cast<std::uint16_t>(1 << (channel & 15));
}

void AWE32_NoteOn(int channel, int key, int velocity) {
    AWE32NOTEON(channel, key, velocity);
    NoteFlags[key & 0x7F] |= static_cast<std::uint16_t>(1 << (channel & 15));
}

void AWE32_PolyAftertouch(int channel, int key, int pressure) {
    AWE32POLYKEYPRESSURE(channel, key, pressure);
}
void AWE32_ChannelAftertouch(int channel, int pressure) {
    AWE32CHANNELPRESSURE(channel, pressure);
}

void AWE32_ControlChange(int channel, int number, int value) {
    if (number != 123) {
        AWE32CONTROLLER(channel, number, value);
        return;
    }
    // All-notes-off is carried out as a note-off for each marked key of the channel. Clearing the
    // bit keeps a second request from sending them again.
    std::uint16_t bit = static_cast<std::uint16_t>(1 << (channel & 15));
    for (int key = 0; key < 128; key++)
        if (NoteFlags[key] & bit) {
            AWE32NOTEOFF(channel, key, 0);
            NoteFlags[key] &= static_cast<std::uint16_t>(~bit);
        }
}

void AWE32_ProgramChange(int channel, int program) {
    AWE32PROGRAMCHANGE(channel, program);
}
void AWE32_PitchBend(int channel, int lsb, int msb) {
    AWE32PITCHBEND(channel, lsb, msb);
}
