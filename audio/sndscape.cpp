/*
 * Plays a caller's buffer through the SoundScape's codec and calls back after each division of it.
 * SOUNDSCAPE_FindCard reads the INI file into SOUNDSCAPE_Config and probes the board;
 * SOUNDSCAPE_Init then locks memory, programs the chips and hooks the interrupt.
 * SOUNDSCAPE_BeginBufferedPlayback starts an auto-init DMA transfer that loops over the buffer,
 * while SOUNDSCAPE_ServiceInterrupt follows it one division at a time. The register helpers take
 * their ports from SOUNDSCAPE_Config, so the card must be found before the playback calls are
 * used. The cause of a failure is kept in SOUNDSCAPE_ErrorCode, which SOUNDSCAPE_ErrorString turns
 * into text.
 */
#include "audio/sndscape.h"

#include "audio/dma.h"
#include "audio/dpmi.h"
#include "audio/irq.h"
#include "audio/sndenv.h"

#include "platform/dos/dpmi.h"
#include "platform/dos/files.h"
#include "platform/pc/interrupts.h"
#include "platform/pc/ports.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

SOUNDSCAPE_CONFIG SOUNDSCAPE_Config = {};
int SOUNDSCAPE_ErrorCode = SOUNDSCAPE_Ok;
int SOUNDSCAPE_DMAChannel = -1;
unsigned SOUNDSCAPE_SampleRate = 11025;

namespace {

// Gate-array registers, and the codec's.
constexpr int GA_HOSTCTL = 3, GA_INTCFG = 4, GA_DMACFG = 5, GA_CDCFG = 6, GA_CHIPSEL = 9;
constexpr int AD_LEFTOUT = 6, AD_RIGHTOUT = 7, AD_FORMAT = 8, AD_CONFIG = 9, AD_PINCTRL = 10, AD_UCOUNT = 14,
              AD_LCOUNT = 15;
// Or-ed into the register number, not the value. It stays in the index port until a plain index is
// written, which is why a write of 0 to WavePort follows each use.
constexpr int AD_MODECHANGE = 0x40;
constexpr int StackSize = 2048;
// Interrupt vector by IRQ number: IRQ 5 gives 0x0D, IRQ 10 gives 0x72. Zero marks an IRQ the
// driver refuses for the codec.
constexpr std::array<int, 16> SOUNDSCAPE_Interrupts{0, 0, 0x0A, 0, 0, 0x0D, 0, 0x0F,
                                                    0, 0, 0x72, 0, 0, 0,    0, 0};
// Bytes per sample packet, indexed by the mix mode: each of its two bits doubles the size.
constexpr std::array<int, 4> SOUNDSCAPE_SampleSize{1, 2, 2, 4};

int SOUNDSCAPE_Installed = 0;
int SOUNDSCAPE_FoundCard = 0;
int SOUNDSCAPE_MixMode = 0;
int SOUNDSCAPE_SamplePacketSize = 1;
// Bytes in one division, the distance the interrupt handler moves SOUNDSCAPE_CurrentDMABuffer.
int SOUNDSCAPE_TransferLength = 0;
std::uint8_t* SOUNDSCAPE_DMABuffer = nullptr;
std::uint8_t* SOUNDSCAPE_CurrentDMABuffer = nullptr;
std::uint8_t* SOUNDSCAPE_DMABufferEnd = nullptr;
int SOUNDSCAPE_TotalDMABufferSize = 0;
int SOUNDSCAPE_SoundPlaying = 0;
void (*SOUNDSCAPE_CallBack)() = nullptr;
int SOUNDSCAPE_IntController1Mask = 0;
int SOUNDSCAPE_IntController2Mask = 0;
// The handler found at install time, used both to pass on foreign interrupts and to put the vector
// back.
pc::InterruptHandler SOUNDSCAPE_OldInt = nullptr;
std::uint8_t* SOUNDSCAPE_Stack = nullptr;
int SOUNDSCAPE_StackSelector = 0;

void set_error(int code) {
    SOUNDSCAPE_ErrorCode = code;
}

// Index and data ports form a pair, so a register access is two port operations; an interrupt
// handler using the same pair between them would redirect the second.
int ga_read(int reg) {
    outp(static_cast<unsigned>(SOUNDSCAPE_Config.BasePort + 4), reg);
    return inp(static_cast<unsigned>(SOUNDSCAPE_Config.BasePort + 5)) & 0xFF;
}

void ga_write(int reg, int value) {
    outp(static_cast<unsigned>(SOUNDSCAPE_Config.BasePort + 4), reg);
    outp(static_cast<unsigned>(SOUNDSCAPE_Config.BasePort + 5), value & 0xFF);
}

int ad_read(int reg) {
    outp(static_cast<unsigned>(SOUNDSCAPE_Config.WavePort), reg);
    return inp(static_cast<unsigned>(SOUNDSCAPE_Config.WavePort + 1)) & 0xFF;
}

void ad_write(int reg, int value) {
    outp(static_cast<unsigned>(SOUNDSCAPE_Config.WavePort), reg);
    outp(static_cast<unsigned>(SOUNDSCAPE_Config.WavePort + 1), value & 0xFF);
}

// A quarter second with interrupts enabled.
void tdelay() {
    // The caller's interrupt state is remembered, so a caller that had interrupts off gets them
    // off again.
    bool flags = pc::interrupts_enabled();
    pc::enable_interrupts();
    pc::wait_for(pc::nanos_per_second / 4);
    if (!flags) pc::disable_interrupts();
}

int irq_vector(int irq) {
    return irq >= 0 && irq < 16 ? SOUNDSCAPE_Interrupts[static_cast<std::size_t>(irq)] : 0;
}

// Translates an IRQ into the two-bit code the gate array takes. IRQ 5 and 7 swap codes on a
// SoundFX product: IRQ 5 is 1 normally and 2 there. IRQ 10 falls through to 3, as does any other
// number not named here.
int irq_code(int irq) {
    if (irq == 9) return 0;
    if (irq == 5) return SOUNDSCAPE_Config.SoundFX ? 2 : 1;
    if (irq == 7) return SOUNDSCAPE_Config.SoundFX ? 1 : 2;
    return 3;
}

// IRQs above 7 belong to the second interrupt controller, with bits counted from 8: IRQ 10 sets
// bit 2 of port 0xA1, IRQ 5 sets bit 5 of port 0x21. A negative IRQ changes nothing.
void mask_irq() {
    int irq = SOUNDSCAPE_Config.WaveIRQ;
    if (irq > 7)
        outp(0xA1, inp(0xA1) | (1 << (irq - 8)));
    else if (irq >= 0)
        outp(0x21, inp(0x21) | (1 << irq));
}

void unmask_irq() {
    int irq = SOUNDSCAPE_Config.WaveIRQ;
    if (irq > 7) {
        outp(0xA1, inp(0xA1) & ~(1 << (irq - 8)));
        // IRQ 2 of the first controller carries the second one's requests, so it must be open too.
        // mask_irq leaves it alone because other devices share it.
        outp(0x21, inp(0x21) & ~(1 << 2));
    } else if (irq >= 0) {
        outp(0x21, inp(0x21) & ~(1 << irq));
    }
}

// The codec's playback off: the interface register cleared, the transfer ended.
void stop_codec() {
    // Masked first so no division interrupt arrives during the shutdown. The DMA channel is
    // released last, after the codec has had time to stop asking for data. The IRQ stays masked
    // until the next unmask_irq.
    mask_irq();
    ad_write(AD_CONFIG, 0);
    tdelay();
    DMA_EndTransfer(SOUNDSCAPE_Config.DMAChan);
}

void write_format() {
    // Relies on the rate being one of the three SOUNDSCAPE_SetPlaybackRate stores; anything but
    // 11025 and 22050 gets the 44100 clock. At 22050 with mix mode 3 the value is 7 | 0x40 | 0x10
    // = 0x57.
    int clock = SOUNDSCAPE_SampleRate == 11025 ? 3 : SOUNDSCAPE_SampleRate == 22050 ? 7 : 11;
    int format = clock | ((SOUNDSCAPE_MixMode & 2) ? 0x40 : 0) | ((SOUNDSCAPE_MixMode & 1) ? 0x10 : 0);
    ad_write(AD_MODECHANGE | AD_FORMAT, format);
    tdelay();
    // A plain index drops the mode change flag and so ends the format change. With both delays,
    // each call takes about half a second.
    outp(static_cast<unsigned>(SOUNDSCAPE_Config.WavePort), 0);
    tdelay();
}

// The INI reader: the value of `name=`, up to a tab, newline, space or comma, at most 32 characters.
bool parse(std::FILE* file, const char* name, std::string& value) {
    // Rewinding for each lookup lets the fields stand in any order in the file.
    std::fseek(file, 0, SEEK_SET);
    char line[81];
    std::size_t length = std::strlen(name);
    while (std::fgets(line, sizeof line, file)) {
        if (line[0] == '\n' || line[0] == ';' || line[0] == '[') continue;
        const char* eq = std::strchr(line, '=');
        // The name must fill the whole text before the equals sign, so "Port" does not match
        // "WavePort=" and "IRQ" does not match "SBIRQ=". Case counts, and a space before the sign
        // prevents a match.
        if (!eq || static_cast<std::size_t>(eq - line) != length || std::strncmp(line, name, length) != 0)
            continue;
        value.clear();
        for (const char* p = eq + 1; *p && !std::strchr("\t\n\r ,", *p) && value.size() < 32; p++)
            value += *p;
        // The first match wins, and an empty value still counts as found; number() then turns it
        // into -1.
        return true;
    }
    return false;
}

// A number of the file, or -1 when it is not one (or too large to be a port, channel or IRQ).
int number(const std::string& text, int radix) {
    if (text.empty()) return -1;
    char* end = nullptr;
    unsigned long v = std::strtoul(text.c_str(), &end, radix);
    // Trailing characters reject the whole text: in radix 16 "330" gives 0x330, while "330h" gives
    // -1.
    return *end || v > 0xFFFF ? -1 : static_cast<int>(v);
}

// The caller closes the file. When the variable is unset a default folder is tried, and only if
// that fails too is the missing variable reported as the cause.
std::FILE* open_ini() {
    const char* env = SOUND_GetEnv("SNDSCAPE");
    std::string path = std::string(env ? env : "C:\\SNDSCAPE") + "\\SNDSCAPE.INI";
    std::FILE* file = dos::fopen(path.c_str(), "r");
    if (!file) set_error(env ? SOUNDSCAPE_InitFileNotFound : SOUNDSCAPE_EnvNotFound);
    return file;
}

// Returns the cause of the first failure without storing it; SOUNDSCAPE_FindCard does that. Fields
// read before the failure stay in SOUNDSCAPE_Config.
int read_settings(std::FILE* file) {
    std::string v;
    if (!parse(file, "Product", v)) return SOUNDSCAPE_MissingProductInfo;
    SOUNDSCAPE_Config.SoundFX = v.find("SoundFX") != std::string::npos;
    if (!parse(file, "Port", v)) return SOUNDSCAPE_MissingPortInfo;
    // Ports are read as hexadecimal, channels and IRQs as decimal. A bad port becomes -1 here and
    // is turned down in detect().
    SOUNDSCAPE_Config.BasePort = number(v, 16);
    if (!parse(file, "DMA", v)) return SOUNDSCAPE_MissingDMAInfo;
    SOUNDSCAPE_Config.DMAChan = number(v, 10);
    if (DMA_VerifyChannel(SOUNDSCAPE_Config.DMAChan) != DMA_Ok) return SOUNDSCAPE_DmaError;
    if (!parse(file, "IRQ", v)) return SOUNDSCAPE_MissingIRQInfo;
    // On AT machines the IRQ 2 line of the bus arrives as IRQ 9.
    SOUNDSCAPE_Config.MIDIIRQ = number(v, 10) == 2 ? 9 : number(v, 10);
    if (!parse(file, "SBIRQ", v)) return SOUNDSCAPE_MissingSBIRQInfo;
    SOUNDSCAPE_Config.WaveIRQ = number(v, 10) == 2 ? 9 : number(v, 10);
    if (irq_vector(SOUNDSCAPE_Config.WaveIRQ) == 0) return SOUNDSCAPE_InvalidSBIrq;
    if (!parse(file, "SBEnable", v)) return SOUNDSCAPE_MissingSBENABLEInfo;
    // Only the exact text "false" turns the emulation off; any other value, even an empty one,
    // leaves it on.
    SOUNDSCAPE_Config.SBEmul = v != "false";
    return SOUNDSCAPE_Ok;
}

// Needs the settings from read_settings and the INI file still open, since boards with ChipID 0
// take their codec port from it.
int detect(std::FILE* file) {
    int base = SOUNDSCAPE_Config.BasePort;
    if (base < 0) return SOUNDSCAPE_HardwareError;
    outp(static_cast<unsigned>(base + 4), 0xF5);
    int m = inp(static_cast<unsigned>(base + 4)) & 0xFF;
    // The board must return the low nibble it was sent but not a high nibble of F, so an echo of
    // 0xF5 is refused. Of the accepted answers, 0x05 gives ChipID 0, 0x55 gives 1 and 0x85 gives
    // 2.
    if ((m & 0x0F) != 5 || m >= 0xF0) return SOUNDSCAPE_HardwareError;
    SOUNDSCAPE_Config.ChipID = m < 16 ? 0 : (m & 0x80) ? 2 : 1;
    if (SOUNDSCAPE_Config.ChipID != 0) {
        SOUNDSCAPE_Config.WavePort = base + 8;
    } else {
        std::string v;
        if (!parse(file, "WavePort", v)) return SOUNDSCAPE_MissingWavePortInfo;
        SOUNDSCAPE_Config.WavePort = number(v, 16);
        if (SOUNDSCAPE_Config.WavePort < 0) return SOUNDSCAPE_HardwareError;
        // Bit 7 of the register is kept so SOUNDSCAPE_Shutdown can write it back; the other bits
        // are not.
        SOUNDSCAPE_Config.OldIRQs = ga_read(GA_CDCFG) & 0x80;
    }
    SOUNDSCAPE_Config.WaveIRQCode = irq_code(SOUNDSCAPE_Config.WaveIRQ);
    return SOUNDSCAPE_Ok;
}

int install_interrupt() {
    int irq = SOUNDSCAPE_Config.WaveIRQ;
    int vector = irq_vector(irq);
    // Saved before the new handler goes in, so restore_interrupt has a vector to put back even
    // when IRQ_SetVector fails.
    SOUNDSCAPE_OldInt = dos::get_vector(vector);
    if (irq > 7) return IRQ_SetVector(vector, SOUNDSCAPE_ServiceInterrupt);
    dos::set_vector(vector, SOUNDSCAPE_ServiceInterrupt);
    return 0;
}

void restore_interrupt() {
    int vector = irq_vector(SOUNDSCAPE_Config.WaveIRQ);
    if (SOUNDSCAPE_Config.WaveIRQ > 7) IRQ_RestoreVector(vector);
    dos::set_vector(vector, SOUNDSCAPE_OldInt);
}

int SOUNDSCAPE_Setup() {
    // A read of this Sound Blaster status port acknowledges an interrupt the emulation may have
    // left pending.
    if (SOUNDSCAPE_Config.SBEmul) inp(0x22E);
    mask_irq();
    // Bit 0 is the one that starts playback, so a codec found running is stopped before its
    // registers change.
    if (ad_read(AD_CONFIG) & 1) {
        ad_write(AD_CONFIG, 0);
        tdelay();
        DMA_EndTransfer(SOUNDSCAPE_Config.DMAChan);
    }
    // Boards with ChipID 2 skip the gate-array setup, and SOUNDSCAPE_Shutdown skips them in the
    // same way.
    if (SOUNDSCAPE_Config.ChipID != 2) {
        ga_write(GA_HOSTCTL, 0x20);
        int h = irq_code(SOUNDSCAPE_Config.MIDIIRQ);
        // The MIDI IRQ code fills both two-bit fields: code 1 gives 0xF5.
        ga_write(GA_INTCFG, 0xF0 | (h << 2) | h);
        if (SOUNDSCAPE_Config.ChipID == 1) ga_write(GA_CHIPSEL, (ga_read(GA_CHIPSEL) & 0xCF) | 0x10);
        ga_write(GA_DMACFG, 0x50);
        // DMA channel in the high nibble, IRQ code from bit 1 up: channel 1 with code 2 gives 0x10
        // | 0x89 | 0x04 = 0x9D.
        ga_write(GA_CDCFG, (SOUNDSCAPE_Config.DMAChan << 4) | 0x89 | (SOUNDSCAPE_Config.WaveIRQCode << 1));
        ad_write(AD_MODECHANGE | AD_CONFIG, 0x0C);
        outp(static_cast<unsigned>(SOUNDSCAPE_Config.WavePort), 0);
        tdelay();
    }
    if (install_interrupt() != 0) {
        set_error(SOUNDSCAPE_UnableToSetIrq);
        return SOUNDSCAPE_Error;
    }
    ad_write(AD_LEFTOUT, 0);
    ad_write(AD_RIGHTOUT, 0);
    // Clears a pending codec interrupt, as the handler does, before the codec and the controller
    // are opened to new ones.
    outp(static_cast<unsigned>(SOUNDSCAPE_Config.WavePort + 2), 0);
    ad_write(AD_PINCTRL, ad_read(AD_PINCTRL) | 0x02);
    unmask_irq();
    set_error(SOUNDSCAPE_Ok);
    return SOUNDSCAPE_Ok;
}

// Locking stops at the first failure, and SOUNDSCAPE_Init answers that with the full unlock. Keep
// this list and the one in SOUNDSCAPE_UnlockMemory the same.
int SOUNDSCAPE_LockMemory() {
    if (DPMI_Lock(SOUNDSCAPE_Config) == DPMI_Ok && DPMI_Lock(SOUNDSCAPE_Interrupts) == DPMI_Ok &&
        DPMI_Lock(SOUNDSCAPE_CurrentDMABuffer) == DPMI_Ok && DPMI_Lock(SOUNDSCAPE_CallBack) == DPMI_Ok)
        return SOUNDSCAPE_Ok;
    return SOUNDSCAPE_Error;
}

void SOUNDSCAPE_UnlockMemory() {
    DPMI_Unlock(SOUNDSCAPE_Config);
    DPMI_Unlock(SOUNDSCAPE_Interrupts);
    DPMI_Unlock(SOUNDSCAPE_CurrentDMABuffer);
    DPMI_Unlock(SOUNDSCAPE_CallBack);
}

} // namespace

const char* SOUNDSCAPE_ErrorString(int ErrorNumber) {
    // The two general results carry no cause, so the last stored code is looked up instead.
    if (ErrorNumber == SOUNDSCAPE_Error || ErrorNumber == SOUNDSCAPE_Warning)
        ErrorNumber = SOUNDSCAPE_ErrorCode;
    switch (ErrorNumber) {
    case SOUNDSCAPE_Ok:
        return "SoundScape ok.";
    case SOUNDSCAPE_EnvNotFound:
        return "SNDSCAPE environment variable not set.  This is used to locate \n"
               "SNDSCAPE.INI which is used to describe your sound card setup.";
    case SOUNDSCAPE_InitFileNotFound:
        return "Missing SNDSCAPE.INI file for SoundScape.  This file should be \n"
               "located in the directory indicated by the SNDSCAPE environment \n"
               "variable or in 'C:SNDSCAPE' if SNDSCAPE is not set.";
    case SOUNDSCAPE_MissingProductInfo:
        return "Missing 'Product' field in SNDSCAPE.INI file for SoundScape.";
    case SOUNDSCAPE_MissingPortInfo:
        return "Missing 'Port' field in SNDSCAPE.INI file for SoundScape.";
    case SOUNDSCAPE_MissingDMAInfo:
        return "Missing 'DMA' field in SNDSCAPE.INI file for SoundScape.";
    case SOUNDSCAPE_MissingIRQInfo:
        return "Missing 'IRQ' field in SNDSCAPE.INI file for SoundScape.";
    case SOUNDSCAPE_MissingSBIRQInfo:
        return "Missing 'SBIRQ' field in SNDSCAPE.INI file for SoundScape.";
    case SOUNDSCAPE_MissingSBENABLEInfo:
        return "Missing 'SBEnable' field in SNDSCAPE.INI file for SoundScape.";
    case SOUNDSCAPE_MissingWavePortInfo:
        return "Missing 'WavePort' field in SNDSCAPE.INI file for SoundScape.";
    case SOUNDSCAPE_HardwareError:
        return "Could not detect SoundScape.  Make sure your SNDSCAPE.INI file \n"
               "contains correct information about your hardware setup.";
    case SOUNDSCAPE_NoSoundPlaying:
        return "No sound playing on SoundScape.";
    case SOUNDSCAPE_InvalidSBIrq:
        return "Invalid SoundScape Irq in SBIRQ field of SNDSCAPE.INI.";
    case SOUNDSCAPE_UnableToSetIrq:
        return "Unable to set SoundScape IRQ.  Try selecting an IRQ of 7 or below.";
    case SOUNDSCAPE_DmaError:
        // The DMA module holds the detail; passing DMA_Error asks for the text of its own last
        // failure.
        return DMA_ErrorString(DMA_Error);
    case SOUNDSCAPE_DPMI_Error:
        return "DPMI Error in SoundScape.";
    case SOUNDSCAPE_OutOfMemory:
        return "Out of conventional memory in SoundScape.";
    default:
        return "Unknown SoundScape error code.";
    }
}

int SOUNDSCAPE_FindCard() {
    // Only success is remembered; after a failure the next call reads the file and probes the
    // board again.
    if (SOUNDSCAPE_FoundCard) return SOUNDSCAPE_Ok;
    std::FILE* file = open_ini();
    if (!file) return SOUNDSCAPE_ErrorCode;
    int status = read_settings(file);
    if (status == SOUNDSCAPE_Ok) status = detect(file);
    std::fclose(file);
    set_error(status);
    SOUNDSCAPE_FoundCard = status == SOUNDSCAPE_Ok;
    if (SOUNDSCAPE_FoundCard) SOUNDSCAPE_DMAChannel = SOUNDSCAPE_Config.DMAChan;
    return status;
}

// The two outputs are written only on success.
int SOUNDSCAPE_GetCardInfo(int* MaxSampleBits, int* MaxChannels) {
    int status = SOUNDSCAPE_FindCard();
    if (status != SOUNDSCAPE_Ok) return status;
    *MaxSampleBits = 16;
    *MaxChannels = 2;
    return SOUNDSCAPE_Ok;
}

int SOUNDSCAPE_GetMIDIPort() {
    int status = SOUNDSCAPE_FindCard();
    return status != SOUNDSCAPE_Ok ? status : SOUNDSCAPE_Config.BasePort;
}

// Keeps the low two bits of the mode and returns what was set. The codec is written at once, so
// the card must have been found.
int SOUNDSCAPE_SetMixMode(int mode) {
    SOUNDSCAPE_MixMode = mode & 3;
    SOUNDSCAPE_SamplePacketSize = SOUNDSCAPE_SampleSize[static_cast<std::size_t>(SOUNDSCAPE_MixMode)];
    write_format();
    return SOUNDSCAPE_MixMode;
}

void SOUNDSCAPE_SetPlaybackRate(unsigned rate) {
    // Snaps to a supported rate: 19999 becomes 11025, 20000 becomes 22050 and 30000 becomes 44100.
    SOUNDSCAPE_SampleRate = rate < 20000 ? 11025 : rate < 30000 ? 22050 : 44100;
    write_format();
}

unsigned SOUNDSCAPE_GetPlaybackRate() {
    return SOUNDSCAPE_SampleRate;
}

void SOUNDSCAPE_SetCallBack(void (*func)()) {
    SOUNDSCAPE_CallBack = func;
}

// BufferSize is in bytes and covers all divisions. The format is written twice, by the mode and
// the rate call, so starting takes about a second. The buffer belongs to the caller and must stay
// valid until playback stops.
int SOUNDSCAPE_BeginBufferedPlayback(std::uint8_t* BufferStart, int BufferSize, int NumDivisions,
                                     unsigned SampleRate, int MixMode, void (*CallBackFunc)()) {
    if (SOUNDSCAPE_SoundPlaying) stop_codec();
    SOUNDSCAPE_SetMixMode(MixMode);
    if (DMA_SetupTransfer(SOUNDSCAPE_Config.DMAChan, DPMI_Linear(BufferStart), BufferSize,
                          DMA_AutoInitRead) != DMA_Ok) {
        set_error(SOUNDSCAPE_DmaError);
        return SOUNDSCAPE_Error;
    }
    SOUNDSCAPE_DMABuffer = BufferStart;
    SOUNDSCAPE_CurrentDMABuffer = BufferStart;
    SOUNDSCAPE_TotalDMABufferSize = BufferSize;
    SOUNDSCAPE_DMABufferEnd = BufferStart + BufferSize;
    SOUNDSCAPE_SetPlaybackRate(SampleRate);
    SOUNDSCAPE_SetCallBack(CallBackFunc);
    unmask_irq();
    // At least one division, which avoids dividing by zero.
    SOUNDSCAPE_TransferLength = BufferSize / std::max(NumDivisions, 1);
    // The codec counts samples, not bytes, and takes the count less one. A 4096-byte buffer in 16
    // divisions gives 256 bytes; mix mode 3 makes that 64 samples, so 63 is written.
    int samples = SOUNDSCAPE_TransferLength;
    if (SOUNDSCAPE_MixMode & 2) samples >>= 1;
    if (SOUNDSCAPE_MixMode & 1) samples >>= 1;
    ad_write(AD_LCOUNT, (samples - 1) & 0xFF);
    ad_write(AD_UCOUNT, ((samples - 1) >> 8) & 0xFF);
    unmask_irq();
    // The codec starts only now, when the DMA channel, buffer pointers, callback and counts are in
    // place.
    ad_write(AD_CONFIG, 1);
    SOUNDSCAPE_SoundPlaying = 1;
    return SOUNDSCAPE_Ok;
}

// Has no check for running playback, so it needs a found card; it waits a quarter second in
// stop_codec.
void SOUNDSCAPE_StopPlayback() {
    stop_codec();
    SOUNDSCAPE_SoundPlaying = 0;
    SOUNDSCAPE_DMABuffer = nullptr;
}

int SOUNDSCAPE_GetCurrentPos() {
    if (!SOUNDSCAPE_SoundPlaying) {
        set_error(SOUNDSCAPE_NoSoundPlaying);
        return SOUNDSCAPE_Error;
    }
    // Byte distance from the start of the whole buffer, halved for each mode bit: 1024 bytes in
    // mix mode 3 is position 256.
    int offset =
        static_cast<int>(DMA_GetCurrentPos(SOUNDSCAPE_Config.DMAChan) - DPMI_Linear(SOUNDSCAPE_DMABuffer));
    if (SOUNDSCAPE_MixMode & 2) offset >>= 1;
    if (SOUNDSCAPE_MixMode & 1) offset >>= 1;
    return offset;
}

void SOUNDSCAPE_ServiceInterrupt() {
    if (!(inp(static_cast<unsigned>(SOUNDSCAPE_Config.WavePort + 2)) & 1)) {
        dos::chain_interrupt(SOUNDSCAPE_OldInt); // not the card's: the previous handler answers it
        return;
    }
    outp(static_cast<unsigned>(SOUNDSCAPE_Config.WavePort + 2), 0);
    // Moves on before the callback runs, and wraps to the start as the auto-init transfer does.
    SOUNDSCAPE_CurrentDMABuffer += SOUNDSCAPE_TransferLength;
    if (SOUNDSCAPE_CurrentDMABuffer >= SOUNDSCAPE_DMABufferEnd)
        SOUNDSCAPE_CurrentDMABuffer = SOUNDSCAPE_DMABuffer;
    if (SOUNDSCAPE_CallBack) SOUNDSCAPE_CallBack();
    // The controllers are told last, which holds back this IRQ and lower-priority ones while the
    // callback runs. IRQs above 7 need both controllers answered.
    if (SOUNDSCAPE_Config.WaveIRQ > 7) outp(0xA0, 0x20);
    outp(0x20, 0x20);
}

// A second call shuts the driver down first. A failed search returns its specific code, while
// later failures return SOUNDSCAPE_Error with the cause stored.
int SOUNDSCAPE_Init() {
    if (SOUNDSCAPE_Installed) SOUNDSCAPE_Shutdown();
    SOUNDSCAPE_IntController1Mask = inp(0x21);
    SOUNDSCAPE_IntController2Mask = inp(0xA1);
    SOUNDSCAPE_SoundPlaying = 0;
    SOUNDSCAPE_CallBack = nullptr;
    SOUNDSCAPE_DMABuffer = nullptr;
    int status = SOUNDSCAPE_FindCard();
    if (status != SOUNDSCAPE_Ok) return status;
    if (SOUNDSCAPE_LockMemory() != SOUNDSCAPE_Ok) {
        SOUNDSCAPE_UnlockMemory();
        set_error(SOUNDSCAPE_DPMI_Error);
        return SOUNDSCAPE_Error;
    }
    if (DPMI_GetDOSMemory(&SOUNDSCAPE_Stack, &SOUNDSCAPE_StackSelector, StackSize) != DPMI_Ok) {
        SOUNDSCAPE_Stack = nullptr;
        SOUNDSCAPE_UnlockMemory();
        set_error(SOUNDSCAPE_OutOfMemory);
        return SOUNDSCAPE_Error;
    }
    // Set before the setup because SOUNDSCAPE_Shutdown does nothing without it, and a failed setup
    // depends on that call to undo its work.
    SOUNDSCAPE_Installed = 1;
    status = SOUNDSCAPE_Setup();
    if (status != SOUNDSCAPE_Ok) {
        // Kept aside so the cleanup cannot replace the cause of the failure.
        int error = SOUNDSCAPE_ErrorCode;
        SOUNDSCAPE_Shutdown();
        set_error(error);
        return status;
    }
    SOUNDSCAPE_SetPlaybackRate(11025);
    SOUNDSCAPE_SetMixMode(0);
    return SOUNDSCAPE_Ok;
}

void SOUNDSCAPE_Shutdown() {
    if (!SOUNDSCAPE_Installed) return;
    // Silences the codec and masks its IRQ before the vector is handed back.
    stop_codec();
    ad_write(AD_PINCTRL, ad_read(AD_PINCTRL) & ~0x02);
    if (SOUNDSCAPE_Config.ChipID != 2) {
        if (SOUNDSCAPE_Config.ChipID == 1)
            ga_write(GA_CDCFG, ga_read(GA_CDCFG) & 0x7F);
        else
            ga_write(GA_CDCFG, SOUNDSCAPE_Config.OldIRQs);
        if (SOUNDSCAPE_Config.SBEmul)
            ga_write(GA_INTCFG, (ga_read(GA_INTCFG) & 0xF3) | (SOUNDSCAPE_Config.WaveIRQCode << 2));
        ga_write(GA_HOSTCTL, (SOUNDSCAPE_Config.DMAChan << 4) | 0x80);
    }
    restore_interrupt();
    SOUNDSCAPE_SoundPlaying = 0;
    SOUNDSCAPE_UnlockMemory();
    DPMI_FreeDOSMemory(SOUNDSCAPE_StackSelector);
    SOUNDSCAPE_Stack = nullptr;
    SOUNDSCAPE_Installed = 0;
}
