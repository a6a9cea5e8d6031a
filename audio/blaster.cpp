/*
 * Drives a Sound Blaster's DSP and mixer, playing or recording through a DMA buffer cut into equal
 * divisions with an interrupt after each. Settings come from BLASTER_SetCardSettings and
 * BLASTER_Init prepares the card; the begin calls then go through begin_buffered, and the
 * interrupt handler moves the current position on and runs the callback. The handler and the
 * callers share the file-level state. BLASTER_StopPlayback halts a transfer, while
 * BLASTER_Shutdown also gives back the interrupt vector and voice volume. The setup build judges
 * the card by its DSP version, the other build by its configured type.
 */
#include "audio/blaster.h"

#include "audio/dma.h"
#include "audio/dpmi.h"
#include "audio/irq.h"
#include "audio/sndenv.h"

#include "platform/pc/interrupts.h"
#include "platform/dos/dpmi.h"
#include "platform/pc/ports.h"

#include <algorithm>
#include <array>
#include <cctype>

// A field of -1 is unset; an Address of -1 means that no card has been configured.
BLASTER_CONFIG BLASTER_Config = {-1, -1, -1, -1, -1, -1, -1};
int BLASTER_ErrorCode = BLASTER_Ok;
int BLASTER_Version = 0;
int BLASTER_DMAChannel = -1;

namespace {

// MaxMixMode is a set of bits: 1 for stereo, 2 for 16-bit. For DSPs below 4.00 the two rates limit
// bytes a second, not sample frames.
struct CARD_CAPABILITY {
    int IsSupported;
    int HasMixer;
    int MaxMixMode;
    int MinSamplingRate;
    int MaxSamplingRate;
};

// Indexed by the card type of the BLASTER variable; types 0 and 5 are not supported.
constexpr std::array<CARD_CAPABILITY, 7> BLASTER_CardConfig{{
    {0, 0, 0, 0, 0},
    {1, 0, 0, 4000, 23000},
    {1, 1, 1, 4000, 44100},
    {1, 0, 0, 4000, 23000},
    {1, 1, 1, 4000, 44100},
    {0, 0, 0, 0, 0},
    {1, 1, 3, 5000, 44100},
}};

// Interrupt vector for each IRQ, 0 where the IRQ is not accepted: IRQ 5 is vector 0Dh and IRQ 10
// is 72h.
constexpr std::array<int, 16> BLASTER_Interrupts{0, 0, 0x0A, 0x0B, 0,    0x0D, 0, 0x0F,
                                                 0, 0, 0x72, 0x73, 0x74, 0,    0, 0x77};
// Bytes in one sample frame by mix mode: 8-bit mono, 8-bit stereo, 16-bit mono, 16-bit stereo.
constexpr std::array<int, 4> BLASTER_SampleSize{1, 2, 2, 4};

// DSP ports from the base.
constexpr int MixerAddressPort = 0x04, MixerDataPort = 0x05, ResetPort = 0x06, ReadPort = 0x0A,
              WritePort = 0x0C, DataAvailablePort = 0x0E, Ack16Port = 0x0F;
constexpr int MixerRegVoice = 0x04, MixerRegStereo = 0x0E, MixerRegFM = 0x26, MixerRegVoiceLeft = 0x32,
              MixerRegVoiceRight = 0x33, MixerRegFMLeft = 0x34, MixerRegFMRight = 0x35,
              MixerRegInterruptStatus = 0x82, MixerRegMidiRouting = 0x83;
// Lies outside the range of a command byte, so it can mark a transfer that only a DSP reset will
// end.
constexpr unsigned HaltReset = 0xFFFF;

int BLASTER_Installed = 0;
int BLASTER_MixMode = 0;
int BLASTER_SamplePacketSize = 2;
unsigned BLASTER_SampleRate = BLASTER_DefaultSampleRate;
unsigned BLASTER_HaltTransferCommand = 0xD0;
int BLASTER_TransferLength = 0;
int BLASTER_SoundPlaying = 0;
int BLASTER_SoundRecording = 0;
std::uint8_t* BLASTER_DMABuffer = nullptr;
std::uint8_t* BLASTER_CurrentDMABuffer = nullptr;
std::uint8_t* BLASTER_DMABufferEnd = nullptr;
int BLASTER_TotalDMABufferSize = 0;
void (*BLASTER_CallBack)() = nullptr;
// The controllers' masks as BLASTER_Init found them, from which restore_irq_mask takes the card's
// bits.
int BLASTER_IntController1Mask = 0;
int BLASTER_IntController2Mask = 0;
pc::InterruptHandler BLASTER_OldInt = nullptr;
int BLASTER_MixerAddress = -1;
int BLASTER_MixerType = 0;
int BLASTER_OriginalVoiceVolumeLeft = 255;
int BLASTER_OriginalVoiceVolumeRight = 255;
int BLASTER_OriginalMidiVolumeLeft = 255;
int BLASTER_OriginalMidiVolumeRight = 255;
#ifndef QX_SETUP_BUILD
int BLASTER_WaveBlasterPort = -1;
#endif
int BLASTER_WaveBlasterState = 0x0F;

void set_error(int code) {
    BLASTER_ErrorCode = code;
}
int base() {
    return BLASTER_Config.Address;
}

#ifdef QX_SETUP_BUILD
// The setup program knows the card by its DSP version.
CARD_CAPABILITY capability() {
    if (BLASTER_Version >= 0x400) return {1, 1, 3, 5000, 44100};
    if (BLASTER_Version >= 0x300) return {1, 1, 1, 4000, 44100};
    return {1, 0, 0, 4000, 23000};
}
int mixer_type() {
    return BLASTER_Version >= 0x400 ? SB16 : BLASTER_Version >= 0x300 ? SBPro : 0;
}
#else
CARD_CAPABILITY capability() {
    int type = BLASTER_Config.Type;
    // An unset type of -1 falls to entry 0, which has no mixer and allows only 8-bit mono.
    return type >= 0 && type <= BLASTER_MaxCardType ? BLASTER_CardConfig[type] : BLASTER_CardConfig[0];
}
int mixer_type() {
    return BLASTER_MixerType;
}
#endif

int irq_vector(int irq) {
    return irq >= 0 && irq < 16 ? BLASTER_Interrupts[irq] : 0;
}

// These cards switch stereo by a mixer bit; later DSPs take it in the start command.
bool stereo_switch_card() {
    return mixer_type() == SBPro || mixer_type() == SBPro2;
}

// Low byte first. The DSP counts from zero, so callers pass the length less one.
void send_count(unsigned count) {
    BLASTER_WriteDSP(count & 0xFF);
    BLASTER_WriteDSP((count >> 8) & 0xFF);
}

void unmask_irq() {
    int irq = BLASTER_Config.Interrupt;
    // A clear bit lets an IRQ through. IRQs 8 to 15 reach the processor by way of IRQ 2 on the
    // first controller, so that line must be opened too.
    if (irq > 7) {
        outp(0xA1, inp(0xA1) & ~(1 << (irq - 8)));
        outp(0x21, inp(0x21) & ~(1 << 2));
    } else {
        outp(0x21, inp(0x21) & ~(1 << irq));
    }
}

// Puts back only the card's own bit, and the IRQ 2 bit for a high IRQ, so mask changes made for
// other devices since BLASTER_Init survive. IRQ 10, for example, touches the bit of value 4 at
// port A1h.
void restore_irq_mask() {
    int irq = BLASTER_Config.Interrupt;
    if (irq < 0 || irq > 15) return;
    if (irq > 7) {
        int bit = 1 << (irq - 8);
        outp(0xA1, (inp(0xA1) & ~bit) | (BLASTER_IntController2Mask & bit));
        outp(0x21, (inp(0x21) & ~4) | (BLASTER_IntController1Mask & 4));
    } else {
        int bit = 1 << irq;
        outp(0x21, (inp(0x21) & ~bit) | (BLASTER_IntController1Mask & bit));
    }
}

// Single-cycle transfer of one division, for DSPs below 2.00.
void start_single_cycle() {
    BLASTER_WriteDSP(BLASTER_SoundRecording ? 0x24 : 0x14);
    send_count(static_cast<unsigned>(BLASTER_TransferLength - 1));
}

// The start command for one division of L bytes, by DSP version.
void start_transfer(bool record) {
    unsigned length = static_cast<unsigned>(BLASTER_TransferLength);
    if (BLASTER_Version < 0x200) {
        BLASTER_HaltTransferCommand = 0xD0;
        start_single_cycle();
    } else if (BLASTER_Version < 0x400) {
        // Sets the block length for the auto-repeating commands below, which then raise an
        // interrupt after each block without being sent again.
        BLASTER_WriteDSP(0x48);
        send_count(length - 1);
        unsigned byte_rate = BLASTER_SampleRate * static_cast<unsigned>(BLASTER_SamplePacketSize);
        // BLASTER_SampleRate is the rate really obtained, not the one asked for: 22050 mono
        // becomes 21739 and stays in normal mode, while 44100 mono becomes 43478 and needs high
        // speed.
        if (BLASTER_Version <= 0x200 || byte_rate < 22001) {
            BLASTER_WriteDSP(record ? 0x2C : 0x1C);
            BLASTER_HaltTransferCommand = 0xD0;
        } else {
            BLASTER_WriteDSP(record ? 0x98 : 0x90);
            // In high-speed mode these DSPs accept no commands, so the halt has to be a reset.
            BLASTER_HaltTransferCommand = HaltReset;
        }
    } else if (record) {
        BLASTER_WriteDSP(0xCE);
        BLASTER_WriteDSP(0x00);
        send_count(length - 1);
        BLASTER_HaltTransferCommand = 0xD0;
    } else if (BLASTER_MixMode & 2) {
        BLASTER_WriteDSP(0xB6);
        // 10h marks the samples as signed, as 16-bit data is, and 20h adds stereo.
        BLASTER_WriteDSP(0x10 | ((BLASTER_MixMode & 1) ? 0x20 : 0));
        // The 16-bit commands count samples, not bytes: a division of 4096 bytes sends 2047.
        send_count(length / 2 - 1);
        // D5h pauses 16-bit transfers; D0h, used in the other branches, pauses 8-bit ones.
        BLASTER_HaltTransferCommand = 0xD5;
    } else {
        BLASTER_WriteDSP(0xC6);
        BLASTER_WriteDSP((BLASTER_MixMode & 1) ? 0x20 : 0);
        send_count(length - 1);
        BLASTER_HaltTransferCommand = 0xD0;
    }
}

int begin_buffered(std::uint8_t* BufferStart, int BufferSize, int NumDivisions, unsigned SampleRate,
                   int MixMode, void (*CallBackFunc)(), bool record) {
    if (BLASTER_SoundPlaying || BLASTER_SoundRecording) BLASTER_StopPlayback();
    // The mix mode must be set first: it decides which DMA channel is set up and how many bytes a
    // frame takes when the rate is worked out.
    BLASTER_SetMixMode(MixMode);
    // The DMA direction is seen from memory, so recording writes and playback reads.
    if (BLASTER_SetupDMABuffer(BufferStart, BufferSize, record ? DMA_AutoInitWrite : DMA_AutoInitRead) !=
        BLASTER_Ok)
        return BLASTER_Error;
    BLASTER_SetPlaybackRate(SampleRate);
    BLASTER_SetCallBack(CallBackFunc);
    // The IRQ is opened before the start command, so the first division's interrupt is not held
    // back.
    BLASTER_EnableInterrupt();
    if (record)
        BLASTER_SpeakerOff();
    else
        BLASTER_SpeakerOn();
    // In bytes: 4096 in 4 divisions is 1024 each. A count below 1 is taken as one division.
    BLASTER_TransferLength = BufferSize / std::max(NumDivisions, 1);
    // Set before the start, because start_single_cycle reads it to choose between the record and
    // play commands.
    BLASTER_SoundRecording = record;
    start_transfer(record);
    BLASTER_SoundPlaying = !record;
    return BLASTER_Ok;
}

void save_volume(int reg_mono, int reg_left, int reg_right, int& left, int& right) {
    if (mixer_type() == SBPro || mixer_type() == SBPro2) {
        // These cards keep both sides in one register, so the left variable holds the whole value
        // and the right is not used.
        left = BLASTER_ReadMixer(reg_mono);
    } else if (mixer_type() == SB16) {
        left = BLASTER_ReadMixer(reg_left);
        right = BLASTER_ReadMixer(reg_right);
    }
}

void restore_volume(int reg_mono, int reg_left, int reg_right, int left, int right) {
    if (mixer_type() == SBPro || mixer_type() == SBPro2) {
        BLASTER_WriteMixer(reg_mono, left);
    } else if (mixer_type() == SB16) {
        BLASTER_WriteMixer(reg_left, left);
        BLASTER_WriteMixer(reg_right, right);
    }
}

int get_volume(int reg_mono, int reg_left, int reg_right) {
    if (mixer_type() == SBPro || mixer_type() == SBPro2) {
        int value = BLASTER_ReadMixer(reg_mono);
        // Each side is four bits, so the sum of the halves times 8 runs from 0 to 240: CCh gives
        // 24 x 8 = 192.
        return ((value >> 4) + (value & 0x0F)) * 8;
    }
    if (mixer_type() == SB16) return (BLASTER_ReadMixer(reg_left) + BLASTER_ReadMixer(reg_right)) / 2;
    set_error(BLASTER_NoMixer);
    return BLASTER_Error;
}

int set_volume(int reg_mono, int reg_left, int reg_right, int volume) {
    volume = std::clamp(volume, 0, 255);
    if (mixer_type() == SBPro || mixer_type() == SBPro2) {
        // Times 17 copies the four-bit level into both halves: 200 >> 4 = 12, and 12 x 17 = CCh.
        BLASTER_WriteMixer(reg_mono, (volume >> 4) * 17);
        return BLASTER_Ok;
    }
    if (mixer_type() == SB16) {
        // Only the top five bits of these registers hold the level, so 203 is written as 200.
        BLASTER_WriteMixer(reg_left, volume & 0xF8);
        BLASTER_WriteMixer(reg_right, volume & 0xF8);
        return BLASTER_Ok;
    }
    set_error(BLASTER_NoMixer);
    return BLASTER_Error;
}

int install_interrupt() {
    int irq = BLASTER_Config.Interrupt;
    int vector = irq_vector(irq);
    // The old handler is saved before the new one goes in, since the interrupt routine may chain
    // to it and BLASTER_Shutdown puts it back.
    BLASTER_OldInt = dos::get_vector(vector);
    // High IRQs go through the IRQ code, whose result is passed on; the direct path for low ones
    // reports success.
    if (irq > 7) return IRQ_SetVector(vector, BLASTER_ServiceInterrupt);
    dos::set_vector(vector, BLASTER_ServiceInterrupt);
    return 0;
}

int BLASTER_LockMemory() {
    if (DPMI_Lock(BLASTER_Config) == DPMI_Ok && DPMI_Lock(BLASTER_CardConfig) == DPMI_Ok &&
        DPMI_Lock(BLASTER_Interrupts) == DPMI_Ok)
        return BLASTER_Ok;
    // A failure part of the way gives up the whole set, so the caller has nothing to undo.
    DPMI_Unlock(BLASTER_Config);
    DPMI_Unlock(BLASTER_CardConfig);
    DPMI_Unlock(BLASTER_Interrupts);
    return BLASTER_Error;
}

void BLASTER_UnlockMemory() {
    DPMI_Unlock(BLASTER_Config);
    DPMI_Unlock(BLASTER_CardConfig);
    DPMI_Unlock(BLASTER_Interrupts);
}

// The BLASTER variable: a letter, then its value, as hexadecimal or decimal digits.
int parse_value(const char*& text, int radix) {
    int value = 0;
    for (; std::isxdigit(static_cast<unsigned char>(*text)); text++) {
        int digit = std::isdigit(static_cast<unsigned char>(*text))
                        ? *text - '0'
                        : std::toupper(static_cast<unsigned char>(*text)) - 'A' + 10;
        // Digits too large for the radix are passed over but still consumed. The bound stops the
        // value from growing before it could overflow an int.
        if (digit < radix && value < 0x1000000) value = value * radix + digit;
    }
    return value;
}

} // namespace

const char* BLASTER_ErrorString(int ErrorNumber) {
    // The two general results say only that a call failed, so the stored code supplies the text.
    if (ErrorNumber == BLASTER_Error || ErrorNumber == BLASTER_Warning) ErrorNumber = BLASTER_ErrorCode;
    switch (ErrorNumber) {
    case BLASTER_Ok:
        return "Sound Blaster ok.";
    case BLASTER_EnvNotFound:
        return "BLASTER environment variable not set.";
#ifdef QX_SETUP_BUILD
    case BLASTER_AddrNotSet:
        return "Sound Blaster address not set.";
    case BLASTER_DMANotSet:
        return "Sound Blaster 8-bit DMA channel not set.";
    case BLASTER_DMA16NotSet:
        return "Sound Blaster 16-bit DMA channel not set.";
#else
    case BLASTER_AddrNotSet:
        return "Missing Sound Blaster address in BLASTER environment variable.";
    case BLASTER_IntNotSet:
        return "Missing Sound Blaster interrupt in BLASTER environment variable.";
    case BLASTER_DMANotSet:
        return "Missing Sound Blaster DMA channel in BLASTER environment variable.";
    case BLASTER_DMA16NotSet:
        return "Missing Sound Blaster 16-bit DMA channel in BLASTER environment variable.";
    case BLASTER_MIDINotSet:
        return "Missing WaveBlaster MIDI port in BLASTER environment variable.";
    case BLASTER_CardTypeNotSet:
        return "Missing Sound Blaster card Type parameter in BLASTER environment variable.";
    case BLASTER_UnsupportedCardType:
        return "Unsupported card selected in BLASTER environment variable T parameter.";
#endif
    case BLASTER_InvalidParameter:
        return "Invalid parameter in BLASTER environment variable.";
    case BLASTER_CardNotReady:
        return "Sound Blaster not responding on selected port.";
    case BLASTER_NoSoundPlaying:
        return "No sound playing on Sound Blaster.";
    case BLASTER_InvalidIrq:
        return "Invalid Sound Blaster Irq.";
    case BLASTER_UnableToSetIrq:
        return "Unable to set Sound Blaster IRQ.  Try selecting an IRQ of 7 or below.";
    case BLASTER_DmaError:
        return DMA_ErrorString(DMA_Error);
    case BLASTER_NoMixer:
        return "Mixer not available on selected Sound Blaster card.";
    case BLASTER_DPMI_Error:
        return "DPMI Error in Blaster.";
    case BLASTER_OutOfMemory:
        return "Out of conventional memory in Blaster.";
    default:
        return "Unknown Sound Blaster error code.";
    }
}

// Reads letter and value pairs into a local copy, so the caller's structure is unchanged on
// failure. "A220 I5 D1 H5 T6" gives address 220h, IRQ 5, 8-bit DMA 1, 16-bit DMA 5 and type 6,
// with the rest left at -1.
int BLASTER_GetEnv(BLASTER_CONFIG* Config) {
    BLASTER_CONFIG found = {-1, -1, -1, -1, -1, -1, -1};
    const char* text = SOUND_GetEnv("BLASTER");
    if (!text) {
        set_error(BLASTER_EnvNotFound);
        return BLASTER_Error;
    }
    while (*text) {
        if (*text == ' ') {
            text++;
            continue;
        }
        int letter = std::toupper(static_cast<unsigned char>(*text++));
        // A letter must be followed directly by a digit; a space or the end of the text makes the
        // variable invalid.
        if (!std::isxdigit(static_cast<unsigned char>(*text))) {
            set_error(BLASTER_InvalidParameter);
            return BLASTER_Error;
        }
        // A second pointer does the parsing while text is moved on after the switch, so the values
        // of unknown letters are skipped as well.
        const char* value = text;
        switch (letter) {
        case 'A':
            found.Address = parse_value(value, 16);
            break;
        case 'I':
            found.Interrupt = parse_value(value, 10);
            break;
        case 'D':
            found.Dma8 = parse_value(value, 10);
            break;
        case 'H':
            found.Dma16 = parse_value(value, 10);
            break;
        case 'P':
            found.Midi = parse_value(value, 16);
            break;
        case 'E':
            found.Emu = parse_value(value, 16);
            break;
        case 'T':
            found.Type = parse_value(value, 10);
            break;
        default:
            break;
        }
        while (std::isxdigit(static_cast<unsigned char>(*text)))
            text++;
    }
#ifndef QX_SETUP_BUILD
    // The first missing item in this order is the one reported. The 16-bit DMA channel, MIDI port
    // and synthesizer address may be absent.
    int error = found.Address == -1     ? BLASTER_AddrNotSet
                : found.Interrupt == -1 ? BLASTER_IntNotSet
                : found.Dma8 == -1      ? BLASTER_DMANotSet
                : found.Type == -1      ? BLASTER_CardTypeNotSet
                : (found.Type < BLASTER_MinCardType || found.Type > BLASTER_MaxCardType ||
                   !BLASTER_CardConfig[found.Type].IsSupported)
                    ? BLASTER_UnsupportedCardType
                    : BLASTER_Ok;
    if (error != BLASTER_Ok) {
        set_error(error);
        return BLASTER_Error;
    }
#endif
    *Config = found;
    return BLASTER_Ok;
}

int BLASTER_SetCardSettings(BLASTER_CONFIG Config) {
    // Must come before the new settings are stored, because the shutdown works on the old card's
    // ports and IRQ.
    if (BLASTER_Installed) BLASTER_Shutdown();
#ifdef QX_SETUP_BUILD
    if (Config.Emu == -1 && Config.Address != -1) Config.Emu = Config.Address + 0x400;
#else
    if (Config.Type < BLASTER_MinCardType || Config.Type > BLASTER_MaxCardType ||
        !BLASTER_CardConfig[Config.Type].IsSupported) {
        set_error(BLASTER_UnsupportedCardType);
        return BLASTER_Error;
    }
#endif
    BLASTER_Config = Config;
    // The mixer's address and type are held apart from the settings, so that mixer calls can also
    // work from the BLASTER variable alone.
    BLASTER_MixerAddress = Config.Address;
    BLASTER_MixerType = Config.Type;
    return BLASTER_Ok;
}

int BLASTER_GetCardSettings(BLASTER_CONFIG* Config) {
    // Having no settings is a warning and leaves the error code as it was; callers then try
    // BLASTER_GetEnv.
    if (BLASTER_Config.Address == -1) return BLASTER_Warning;
    *Config = BLASTER_Config;
    return BLASTER_Ok;
}

int BLASTER_GetCardInfo(int* MaxSampleBits, int* MaxChannels) {
#ifndef QX_SETUP_BUILD
    if (BLASTER_Config.Type == -1) {
        set_error(BLASTER_CardTypeNotSet);
        return BLASTER_Error;
    }
#endif
    int mode = capability().MaxMixMode;
    *MaxSampleBits = (mode & 2) ? 16 : 8;
    *MaxChannels = (mode & 1) ? 2 : 1;
    return BLASTER_Ok;
}

// The reset line is held high for 256 polls and released, after which a working DSP answers AAh. A
// failure returns BLASTER_CardNotReady itself, and the stored error code is left to the caller.
int BLASTER_ResetDSP() {
    outp(base() + ResetPort, 1);
    for (int i = 0; i < 256; i++)
        pc::poll();
    outp(base() + ResetPort, 0);
    for (int i = 0; i < 100; i++)
        if ((inp(base() + DataAvailablePort) & 0x80) && (inp(base() + ReadPort) & 0xFF) == 0xAA)
            return BLASTER_Ok;
    return BLASTER_CardNotReady;
}

int BLASTER_ReadDSP() {
    // Bit 7 shows that a byte is waiting. The bounded count turns a dead card into an error, which
    // is negative and so differs from a data byte.
    for (int count = 0; count < 0xFFFF; count++)
        if (inp(base() + DataAvailablePort) & 0x80) return inp(base() + ReadPort) & 0xFF;
    set_error(BLASTER_CardNotReady);
    return BLASTER_Error;
}

int BLASTER_WriteDSP(unsigned data) {
    for (int count = 0; count < 0xFFFF; count++) {
        // Bit 7 of the write port is set while the DSP is busy, and a byte sent then could be
        // lost.
        if (!(inp(base() + WritePort) & 0x80)) {
            outp(base() + WritePort, static_cast<int>(data & 0xFF));
            return BLASTER_Ok;
        }
    }
    set_error(BLASTER_CardNotReady);
    return BLASTER_Error;
}

int BLASTER_GetDSPVersion() {
    if (BLASTER_WriteDSP(0xE1) != BLASTER_Ok) return BLASTER_Error;
    int major = BLASTER_ReadDSP();
    int minor = BLASTER_ReadDSP();
    if (major < 0 || minor < 0) {
        set_error(BLASTER_CardNotReady);
        return BLASTER_Error;
    }
    // Major in the high byte, so version 3.02 is 302h and can be compared with 200h or 400h.
    BLASTER_Version = (major << 8) + minor;
    return BLASTER_Version;
}

void BLASTER_SpeakerOn() {
    BLASTER_WriteDSP(0xD1);
}
void BLASTER_SpeakerOff() {
    BLASTER_WriteDSP(0xD3);
}
void BLASTER_EnableInterrupt() {
    unmask_irq();
}
void BLASTER_DisableInterrupt() {
    restore_irq_mask();
}

int BLASTER_SetMixMode(int mode) {
    // Modes the card lacks are dropped without an error: 16-bit stereo (3) on a card limited to 1
    // becomes 8-bit stereo. The returned mode is the one in force.
    mode &= BLASTER_MaxMixMode & capability().MaxMixMode;
    BLASTER_MixMode = mode;
    BLASTER_SamplePacketSize = BLASTER_SampleSize[mode];
    if (stereo_switch_card()) {
        int data = BLASTER_ReadMixer(MixerRegStereo);
        data = (mode & 1) ? (data | 2) : (data & ~2);
        BLASTER_WriteMixer(MixerRegStereo, data);
        // On these cards the time constant counts bytes, so a new frame size calls for a new one.
        BLASTER_SetPlaybackRate(BLASTER_SampleRate);
    }
    return mode;
}

void BLASTER_SetPlaybackRate(unsigned rate) {
    CARD_CAPABILITY card = capability();
    auto lowest = static_cast<unsigned>(card.MinSamplingRate);
    auto highest = static_cast<unsigned>(card.MaxSamplingRate);
    if (BLASTER_Version < 0x400) {
        auto frame = static_cast<unsigned>(BLASTER_SamplePacketSize);
        // Older DSPs are limited by bytes a second, so the range is checked on frame size times
        // rate.
        unsigned byte_rate = frame * rate;
        if (byte_rate < lowest)
            rate = lowest / frame;
        else if (byte_rate > highest)
            rate = highest / frame;
        // Keeps the division below from meeting a rate of 0.
        rate = std::max(rate, 1u);
        // The DSP takes one byte of time constant, so the rate is rounded: 11025 mono gives 165,
        // which really plays at 10989. That rate is stored for the speed check in start_transfer.
        unsigned tc = (65536u - 256000000u / (frame * rate)) >> 8;
        BLASTER_SampleRate = 256000000u / (65536u - tc * 256u) / frame;
        BLASTER_WriteDSP(0x40);
        BLASTER_WriteDSP(tc);
    } else {
        // From 4.00 on the DSP takes the rate itself, high byte first, with 41h for output and 42h
        // for input.
        BLASTER_SampleRate = std::clamp(rate, lowest, highest);
        BLASTER_WriteDSP(0x41);
        BLASTER_WriteDSP(BLASTER_SampleRate >> 8);
        BLASTER_WriteDSP(BLASTER_SampleRate & 0xFF);
        BLASTER_WriteDSP(0x42);
        BLASTER_WriteDSP(BLASTER_SampleRate >> 8);
        BLASTER_WriteDSP(BLASTER_SampleRate & 0xFF);
    }
}

unsigned BLASTER_GetPlaybackRate() {
    return BLASTER_SampleRate;
}

int BLASTER_SetupDMABuffer(std::uint8_t* BufferPtr, int BufferSize, int mode) {
    int channel = (BLASTER_MixMode & 2) ? BLASTER_Config.Dma16 : BLASTER_Config.Dma8;
    if (channel == -1) {
        set_error((BLASTER_MixMode & 2) ? BLASTER_DMA16NotSet : BLASTER_DMANotSet);
        return BLASTER_Error;
    }
    if (DMA_SetupTransfer(channel, DPMI_Linear(BufferPtr), BufferSize, mode) != DMA_Ok) {
        set_error(BLASTER_DmaError);
        return BLASTER_Error;
    }
    // Recorded only once the DMA setup has succeeded, so a failure leaves the earlier buffer state
    // alone.
    BLASTER_DMAChannel = channel;
    BLASTER_DMABuffer = BufferPtr;
    BLASTER_CurrentDMABuffer = BufferPtr;
    BLASTER_TotalDMABufferSize = BufferSize;
    BLASTER_DMABufferEnd = BufferPtr + BufferSize;
    return BLASTER_Ok;
}

int BLASTER_BeginBufferedPlayback(std::uint8_t* BufferStart, int BufferSize, int NumDivisions,
                                  unsigned SampleRate, int MixMode, void (*CallBackFunc)()) {
    return begin_buffered(BufferStart, BufferSize, NumDivisions, SampleRate, MixMode, CallBackFunc, false);
}

int BLASTER_BeginBufferedRecord(std::uint8_t* BufferStart, int BufferSize, int NumDivisions,
                                unsigned SampleRate, int MixMode, void (*CallBackFunc)()) {
    return begin_buffered(BufferStart, BufferSize, NumDivisions, SampleRate, MixMode, CallBackFunc, true);
}

void BLASTER_StopPlayback() {
    // The card's IRQ goes back to its earlier mask first, before the transfer is halted and the
    // buffer pointer cleared.
    restore_irq_mask();
    // A high-speed transfer ignores the halt commands, so it is ended by a reset.
    if (BLASTER_HaltTransferCommand == HaltReset)
        BLASTER_ResetDSP();
    else
        BLASTER_WriteDSP(BLASTER_HaltTransferCommand);
    DMA_EndTransfer((BLASTER_MixMode & 2) ? BLASTER_Config.Dma16 : BLASTER_Config.Dma8);
    BLASTER_SpeakerOff();
    BLASTER_SoundPlaying = 0;
    BLASTER_SoundRecording = 0;
    BLASTER_DMABuffer = nullptr;
}

int BLASTER_GetCurrentPos() {
    if (!BLASTER_SoundPlaying) {
        set_error(BLASTER_NoSoundPlaying);
        return BLASTER_Error;
    }
    int channel = (BLASTER_MixMode & 2) ? BLASTER_Config.Dma16 : BLASTER_Config.Dma8;
    if (channel == -1) {
        set_error(BLASTER_DMANotSet);
        return BLASTER_Error;
    }
    int offset = static_cast<int>(DMA_GetCurrentPos(channel) - DPMI_Linear(BLASTER_DMABuffer));
    // Bytes become frames, halved once for 16-bit and once for stereo: 4096 bytes into a 16-bit
    // stereo buffer is frame 1024. Recording has no position here and gives an error.
    if (BLASTER_MixMode & 2) offset >>= 1;
    if (BLASTER_MixMode & 1) offset >>= 1;
    return offset;
}

void BLASTER_SetCallBack(void (*func)()) {
    BLASTER_CallBack = func;
}

// Runs at the end of each division. The card must be acknowledged by a port read, or it would not
// raise the next interrupt.
void BLASTER_ServiceInterrupt() {
    int irq = BLASTER_Config.Interrupt;
    if (BLASTER_Version >= 0x400) {
        // The status tells which half of the card raised the interrupt, and each has its own port
        // to acknowledge: bit 2 for 16-bit, bit 1 for 8-bit.
        int status = BLASTER_ReadMixer(MixerRegInterruptStatus);
        if (status & 2) {
            inp(base() + Ack16Port);
        } else if (status & 1) {
            inp(base() + DataAvailablePort);
        } else {
            dos::chain_interrupt(BLASTER_OldInt); // not the card's: the previous handler answers it
            return;
        }
    } else {
        inp(base() + DataAvailablePort);
    }
    BLASTER_CurrentDMABuffer += BLASTER_TransferLength;
    // The buffer is a ring, so after the last division the position returns to its start.
    if (BLASTER_CurrentDMABuffer >= BLASTER_DMABufferEnd) BLASTER_CurrentDMABuffer = BLASTER_DMABuffer;
    // DSPs below 2.00 stop after each division; restarting ahead of the callback keeps the gap
    // short.
    if (BLASTER_Version < 0x200 && (BLASTER_SoundPlaying || BLASTER_SoundRecording)) start_single_cycle();
    if (BLASTER_CallBack) BLASTER_CallBack();
    // A high IRQ passed through both interrupt controllers, so both need the end-of-interrupt
    // command.
    if (irq > 7) outp(0xA0, 0x20);
    outp(0x20, 0x20);
}

int BLASTER_Init() {
    if (BLASTER_Installed) BLASTER_Shutdown();
#ifdef QX_SETUP_BUILD
    if (BLASTER_Config.Address == -1) {
        set_error(BLASTER_AddrNotSet);
        return BLASTER_Error;
    }
#endif
    // The masks are read before anything is changed, as they are what BLASTER_StopPlayback
    // restores from.
    BLASTER_IntController1Mask = inp(0x21);
    BLASTER_IntController2Mask = inp(0xA1);
    int status = BLASTER_ResetDSP();
    if (status != BLASTER_Ok) {
        set_error(status);
        return status;
    }
    BLASTER_SoundPlaying = 0;
    BLASTER_CallBack = nullptr;
    BLASTER_DMABuffer = nullptr;
    // The version must be known before the rate is set, because it decides which commands the DSP
    // takes.
    BLASTER_GetDSPVersion();
    BLASTER_SaveVoiceVolume();
    BLASTER_SetPlaybackRate(BLASTER_DefaultSampleRate);
    BLASTER_SetMixMode(0);
    if ((BLASTER_Config.Dma16 != -1 && DMA_VerifyChannel(BLASTER_Config.Dma16) != DMA_Ok) ||
        (BLASTER_Config.Dma8 != -1 && DMA_VerifyChannel(BLASTER_Config.Dma8) != DMA_Ok)) {
        set_error(BLASTER_DmaError);
        return BLASTER_Error;
    }
    // Vector 0 marks an IRQ that the table does not accept, or one out of range.
    if (irq_vector(BLASTER_Config.Interrupt) == 0) {
        set_error(BLASTER_InvalidIrq);
        return BLASTER_Error;
    }
    // Memory is locked before the handler goes in, so an interrupt does not find the settings
    // paged out.
    if (BLASTER_LockMemory() != BLASTER_Ok) {
        set_error(BLASTER_DPMI_Error);
        return BLASTER_Error;
    }
    if (install_interrupt() != 0) {
        BLASTER_UnlockMemory();
        set_error(BLASTER_UnableToSetIrq);
        return BLASTER_Error;
    }
    BLASTER_Installed = 1;
    set_error(BLASTER_Ok);
    return BLASTER_Ok;
}

void BLASTER_Shutdown() {
    if (!BLASTER_Installed) return;
    // The transfer is stopped before the vector is given back, so the card no longer interrupts
    // through this handler.
    BLASTER_StopPlayback();
    BLASTER_RestoreVoiceVolume();
    BLASTER_ResetDSP();
    int vector = irq_vector(BLASTER_Config.Interrupt);
    if (BLASTER_Config.Interrupt > 7) IRQ_RestoreVector(vector);
    dos::set_vector(vector, BLASTER_OldInt);
    BLASTER_SoundPlaying = 0;
    BLASTER_CallBack = nullptr;
    BLASTER_UnlockMemory();
    BLASTER_Installed = 0;
}

int BLASTER_ReadMixer(int reg) {
    // The mixer has one address port and one data port, so the register is selected before each
    // access.
    outp(BLASTER_MixerAddress + MixerAddressPort, reg);
    return inp(BLASTER_MixerAddress + MixerDataPort) & 0xFF;
}

void BLASTER_WriteMixer(int reg, int data) {
    outp(BLASTER_MixerAddress + MixerAddressPort, reg);
    outp(BLASTER_MixerAddress + MixerDataPort, data);
}

int BLASTER_CardHasMixer() {
#ifdef QX_SETUP_BUILD
    return BLASTER_Config.Address != -1 && capability().HasMixer;
#else
    if (BLASTER_MixerAddress == -1) {
        // With no settings given yet, the mixer is found through the BLASTER variable and
        // remembered for later calls. A type out of range becomes 0, which has no mixer.
        BLASTER_CONFIG config;
        if (BLASTER_GetEnv(&config) == BLASTER_Ok) {
            BLASTER_MixerAddress = config.Address;
            BLASTER_MixerType =
                config.Type >= BLASTER_MinCardType && config.Type <= BLASTER_MaxCardType ? config.Type : 0;
        }
    }
    if (BLASTER_MixerAddress == -1) return 0;
    return BLASTER_CardConfig[static_cast<std::size_t>(BLASTER_MixerType)].HasMixer;
#endif
}

int BLASTER_GetVoiceVolume() {
    return get_volume(MixerRegVoice, MixerRegVoiceLeft, MixerRegVoiceRight);
}
int BLASTER_SetVoiceVolume(int volume) {
    return set_volume(MixerRegVoice, MixerRegVoiceLeft, MixerRegVoiceRight, volume);
}
int BLASTER_GetMidiVolume() {
    return get_volume(MixerRegFM, MixerRegFMLeft, MixerRegFMRight);
}
int BLASTER_SetMidiVolume(int volume) {
    return set_volume(MixerRegFM, MixerRegFMLeft, MixerRegFMRight, volume);
}

// Call before changing the voice volume, as BLASTER_Init does; a later save would overwrite the
// values that BLASTER_RestoreVoiceVolume writes back.
void BLASTER_SaveVoiceVolume() {
    save_volume(MixerRegVoice, MixerRegVoiceLeft, MixerRegVoiceRight, BLASTER_OriginalVoiceVolumeLeft,
                BLASTER_OriginalVoiceVolumeRight);
}
void BLASTER_RestoreVoiceVolume() {
    restore_volume(MixerRegVoice, MixerRegVoiceLeft, MixerRegVoiceRight, BLASTER_OriginalVoiceVolumeLeft,
                   BLASTER_OriginalVoiceVolumeRight);
}
void BLASTER_SaveMidiVolume() {
    save_volume(MixerRegFM, MixerRegFMLeft, MixerRegFMRight, BLASTER_OriginalMidiVolumeLeft,
                BLASTER_OriginalMidiVolumeRight);
}
void BLASTER_RestoreMidiVolume() {
    restore_volume(MixerRegFM, MixerRegFMLeft, MixerRegFMRight, BLASTER_OriginalMidiVolumeLeft,
                   BLASTER_OriginalMidiVolumeRight);
}

#ifdef QX_SETUP_BUILD
int BLASTER_SetupWaveBlaster() {
    if (mixer_type() == SB16) {
        // The old routing is kept so that BLASTER_ShutdownWaveBlaster can put it back.
        BLASTER_WaveBlasterState = BLASTER_ReadMixer(MixerRegMidiRouting);
        BLASTER_WriteMixer(MixerRegMidiRouting, 0x0B);
    }
    return BLASTER_Ok;
}
#else
int BLASTER_SetupWaveBlaster(int address) {
    // An address from the caller comes first; the BLASTER variable is read only when the settings
    // hold no MIDI port.
    if (address != -1) {
        BLASTER_WaveBlasterPort = address;
    } else if (BLASTER_Config.Midi == -1) {
        BLASTER_CONFIG config;
        if (BLASTER_GetEnv(&config) != BLASTER_Ok) return BLASTER_Error;
        if (config.Midi == -1) {
            set_error(BLASTER_MIDINotSet);
            return BLASTER_Error;
        }
        BLASTER_WaveBlasterPort = config.Midi;
    }
    // The routing register belongs to the mixer, so a card without one is left as it is and just
    // the port is returned.
    if (BLASTER_CardHasMixer()) {
        BLASTER_WaveBlasterState = BLASTER_ReadMixer(MixerRegMidiRouting);
        BLASTER_WriteMixer(MixerRegMidiRouting, 0x0B);
    }
    return BLASTER_WaveBlasterPort;
}
#endif

void BLASTER_ShutdownWaveBlaster() {
    // Writes back the routing saved at setup, under the same mixer test.
    if (BLASTER_CardHasMixer()) BLASTER_WriteMixer(MixerRegMidiRouting, BLASTER_WaveBlasterState);
}
