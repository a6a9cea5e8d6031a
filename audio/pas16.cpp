/*
 * Plays and records on a Pro AudioSpectrum card through a circular DMA buffer, using both the
 * MVSOUND.SYS driver and the card's own ports. PAS_Init finds driver, settings and card, saves
 * levels and masks, and hooks the interrupt. begin_transfer then programs DMA, timers and control
 * registers, after which PAS_ServiceInterrupt advances one division per interrupt and runs the
 * callback. Register writes are mirrored in the driver's state table, from which later changes are
 * computed. Volumes go through real-mode calls into the driver's function table. PAS_Shutdown
 * stops the transfer before it returns the vector, PCM levels and memory.
 */
#include "audio/pas16.h"

#include "audio/dma.h"
#include "audio/dpmi.h"
#include "audio/irq.h"

#include "platform/dos/dpmi.h"
#include "platform/dos/regs.h"
#include "platform/pc/interrupts.h"
#include "platform/pc/ports.h"

#include <algorithm>
#include <array>
#include <cstring>

// Last code stored by set_error; PAS_ErrorString looks it up when it is handed PAS_Error or
// PAS_Warning.
int PAS_ErrorCode = PAS_Ok;
int PAS_DMAChannel = -1;
int PAS_Irq = -1;
// XORed into each card port number. PAS_FindCard sets it, so register access is meaningful only
// after that has succeeded.
int PAS_TranslateCode = 0;
// The driver's own table, not a copy. While it is null, mirror() reads 0 and mirrored writes reach
// only the port.
std::uint8_t* PAS_State = nullptr;
std::uint8_t* PAS_Func = nullptr;
unsigned PAS_SampleRate = PAS_DefaultSampleRate;
unsigned PAS_TimeInterval = 0;
// Bytes in one division of the buffer, which is how far each card interrupt moves
// PAS_CurrentDMABuffer.
int PAS_TransferLength = 0;

namespace {

// Card registers, before the translate code.
constexpr int InterruptStatus = 0x0B89, AudioFilterControl = 0x0B8A, InterruptControl = 0x0B8B,
              CrossChannelControl = 0x0F8A, LocalTimerControl = 0x138B, SampleRateTimer = 0x1388,
              SampleBufferCount = 0x1389, SystemConfiguration2 = 0x8389;
// The state table's mirrors.
constexpr int MirrorFilter = 0, MirrorControl = 1, MirrorCross = 2, MirrorTimerControl = 3, MirrorRate = 4,
              MirrorCount = 6, StateSize = 8;
// Indexes into the driver's table of 4-byte far pointers, so entry 4 lies at byte 16.
constexpr int SetMixerEntry = 0, ReadMixerEntry = 4;
constexpr int PcmLeft = 6, PcmRight = 13, FmLeft = 1, FmRight = 8;
constexpr int StackSize = 2048;
constexpr int TranslateCodes[4] = {0, 0x0C, 0x04, 0x100};
// Interrupt vector for each IRQ number; 0 marks an IRQ that PAS_GetCardSettings turns down.
constexpr std::array<int, 16> PAS_Interrupts{0, 0, 0x0A, 0x0B, 0,    0x0D, 0, 0x0F,
                                             0, 0, 0x72, 0x73, 0x74, 0,    0, 0x77};

int PAS_Installed = 0;
int PAS_MixMode = 0;
std::uint8_t* PAS_DMABuffer = nullptr;
// Start of the division now in progress; it stays between PAS_DMABuffer and PAS_DMABufferEnd, the
// end excluded.
std::uint8_t* PAS_CurrentDMABuffer = nullptr;
std::uint8_t* PAS_DMABufferEnd = nullptr;
int PAS_TotalDMABufferSize = 0;
int PAS_SoundPlaying = 0;
void (*PAS_CallBack)() = nullptr;
// Interrupt controller masks as PAS_Init found them; restore_irq_mask takes only this card's bits
// from them.
int PAS_IntController1Mask = 0;
int PAS_IntController2Mask = 0;
std::array<std::uint8_t, StateSize> PAS_OriginalState{};
int PAS_OriginalConfig2 = 0;
int PAS_OriginalPCMLeft = 255, PAS_OriginalPCMRight = 255;
int PAS_OriginalFMLeft = 255, PAS_OriginalFMRight = 255;
pc::InterruptHandler PAS_OldInt = nullptr;
std::uint8_t* PAS_Stack = nullptr;
int PAS_StackSelector = 0;
std::uint8_t* PAS_CallRegs = nullptr; // the real-mode call structure, in conventional memory
int PAS_CallRegsSelector = 0;

void set_error(int code) {
    PAS_ErrorCode = code;
}

int port(int reg) {
    return reg ^ PAS_TranslateCode;
}
int read_reg(int reg) {
    return inp(static_cast<unsigned>(port(reg))) & 0xFF;
}
void write_reg(int reg, int value) {
    outp(static_cast<unsigned>(port(reg)), value & 0xFF);
}

int mirror(int at) {
    return PAS_State ? PAS_State[at] : 0;
}

// A write-only register and its mirror change together.
void write_mirrored(int reg, int at, int value) {
    // With interrupts off, no handler can run between the port write and the mirror update and see
    // the two disagree.
    bool flags = pc::save_and_disable_interrupts();
    write_reg(reg, value);
    if (PAS_State) PAS_State[at] = static_cast<std::uint8_t>(value);
    pc::restore_interrupts(flags);
}

// Loads a 16-bit timer count: control word first, then low byte, then high byte. A count of 1193
// (0x04A9) goes out as 0xA9, 0x04. The mirror keeps the same byte order at `at` and `at + 1`.
void write_timer(int control, int reg, int at, unsigned value) {
    // Covers the whole sequence, so nothing gets between the two halves of the count. The nested
    // write_mirrored puts back the flag state it found, which leaves interrupts off here.
    bool flags = pc::save_and_disable_interrupts();
    write_mirrored(LocalTimerControl, MirrorTimerControl, control);
    write_reg(reg, static_cast<int>(value & 0xFF));
    write_reg(reg, static_cast<int>((value >> 8) & 0xFF));
    if (PAS_State) {
        PAS_State[at] = static_cast<std::uint8_t>(value & 0xFF);
        PAS_State[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
    }
    pc::restore_interrupts(flags);
}

// An IRQ outside 0 to 15 also gives 0, the same answer as an unusable one.
int irq_vector(int irq) {
    return irq >= 0 && irq < 16 ? PAS_Interrupts[static_cast<std::size_t>(irq)] : 0;
}

// True when at least one of the top three bits of the mirrored interrupt control value is set;
// without a state table the answer is false.
bool sixteen_capable() {
    return mirror(MirrorControl) >= 0x20;
}

// The top byte is widened to unsigned before its shift, since a value of 0x80 or more would
// overflow a signed int.
std::uint32_t le32(const std::uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; i++)
        p[i] = static_cast<std::uint8_t>(v >> (i * 8));
}
void put16(std::uint8_t* p, unsigned v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

// Turns a real-mode address into a linear one: 1234:0010 becomes 0x12340 + 0x10 = 0x12350.
std::uint8_t* table_at(std::uint16_t segment, std::uint16_t offset, std::uint32_t length) {
    return DPMI_Pointer((static_cast<std::uint32_t>(segment) << 4) + offset, length);
}

void unmask_irq() {
    if (PAS_Irq > 7) {
        outp(0xA1, inp(0xA1) & ~(1 << (PAS_Irq - 8)));
        outp(0x21, inp(0x21) & ~(1 << 2));
    } else {
        outp(0x21, inp(0x21) & ~(1 << PAS_Irq));
    }
}

// Puts back only this card's bit, plus the cascade bit for a high IRQ, so mask changes made for
// other devices since PAS_Init survive. The range check covers the initial -1, which would make an
// invalid shift.
void restore_irq_mask() {
    if (PAS_Irq < 0 || PAS_Irq > 15) return;
    if (PAS_Irq > 7) {
        int bit = 1 << (PAS_Irq - 8);
        outp(0xA1, (inp(0xA1) & ~bit) | (PAS_IntController2Mask & bit));
        outp(0x21, (inp(0x21) & ~4) | (PAS_IntController1Mask & 4));
    } else {
        int bit = 1 << PAS_Irq;
        outp(0x21, (inp(0x21) & ~bit) | (PAS_IntController1Mask & bit));
    }
}

// Picks the filter setting for the actual sample rate; 22050 is above 17896 but not above 23862,
// so it gives 17. Each code is below 0x20, which lets begin_transfer add its control bits without
// a carry.
int filter_code(unsigned rate) {
    if (rate > 35794) return 1;
    if (rate > 31818) return 2;
    if (rate > 23862) return 9;
    if (rate > 17896) return 17;
    if (rate < 11931) return 4;
    return 25;
}

// Returns the driver's level as a byte, or PAS_Error if the call failed.
int read_mixer(int channel) {
    return PAS_CallMVFunction(ReadMixerEntry, 0, channel, 0);
}
// Callers use 0 to 255 and the driver 0 to 100, so 128 becomes 50. Values out of range are clamped
// first.
int set_mixer(int channel, int volume) {
    int level = std::clamp(volume, 0, 255) * 100 / 255;
    return PAS_CallMVFunction(SetMixerEntry, level, channel, 0);
}

// The finding steps PAS_Init and PAS_SaveMusicVolume share.
int find_everything() {
    // The driver is confirmed first because the tables and settings come from the same interrupt
    // 0x2F service. Each step stores its own error code, so the caller need not set one.
    if (PAS_CheckForDriver() != PAS_Ok) return PAS_Error;
    PAS_State = PAS_GetStateTable();
    if (!PAS_State) return PAS_Error;
    PAS_Func = PAS_GetFunctionTable();
    if (!PAS_Func) return PAS_Error;
    if (PAS_GetCardSettings() != PAS_Ok) return PAS_Error;
    return PAS_FindCard();
}

// The old vector is kept before the new one goes in, since PAS_ServiceInterrupt chains to it. Only
// the path for IRQs above 7 can report failure.
int install_interrupt() {
    int vector = irq_vector(PAS_Irq);
    PAS_OldInt = dos::get_vector(vector);
    if (PAS_Irq > 7) return IRQ_SetVector(vector, PAS_ServiceInterrupt);
    dos::set_vector(vector, PAS_ServiceInterrupt);
    return 0;
}

// Locks variables against paging, among them those the interrupt handler uses. It stops at the
// first failure, and PAS_Init then calls PAS_UnlockMemory for the whole set.
int PAS_LockMemory() {
    if (DPMI_Lock(PAS_Interrupts) == DPMI_Ok && DPMI_Lock(PAS_TranslateCode) == DPMI_Ok &&
        DPMI_Lock(PAS_CurrentDMABuffer) == DPMI_Ok && DPMI_Lock(PAS_CallBack) == DPMI_Ok &&
        DPMI_Lock(PAS_State) == DPMI_Ok)
        return PAS_Ok;
    return PAS_Error;
}

void PAS_UnlockMemory() {
    DPMI_Unlock(PAS_Interrupts);
    DPMI_Unlock(PAS_TranslateCode);
    DPMI_Unlock(PAS_CurrentDMABuffer);
    DPMI_Unlock(PAS_CallBack);
    DPMI_Unlock(PAS_State);
}

// Common start for playback and recording; `record` changes the DMA direction and the control
// bits. On a DMA failure it returns before the timers are loaded or the IRQ is unmasked.
int begin_transfer(std::uint8_t* BufferStart, int BufferSize, int NumDivisions, unsigned SampleRate,
                   int MixMode, void (*CallBackFunc)(), bool record) {
    if (PAS_SoundPlaying) PAS_StopPlayback();
    // The mode must be set before the rate, because PAS_SetPlaybackRate halves the divisor for
    // stereo.
    PAS_SetMixMode(MixMode);
    PAS_SetPlaybackRate(SampleRate);
    // A buffer of 4096 bytes in 4 divisions interrupts every 1024 bytes. A division count of zero
    // or less is taken as 1, which avoids a division by zero.
    PAS_TransferLength = BufferSize / std::max(NumDivisions, 1);
    PAS_SetCallBack(CallBackFunc);
    write_mirrored(CrossChannelControl, MirrorCross, mirror(MirrorCross) | 0x80);
    // The DMA direction is seen from memory: recording writes the buffer, playback reads it.
    // Auto-init restarts the transfer at the buffer's start without reprogramming.
    if (DMA_SetupTransfer(PAS_DMAChannel, DPMI_Linear(BufferStart), BufferSize,
                          record ? DMA_AutoInitWrite : DMA_AutoInitRead) != DMA_Ok) {
        set_error(PAS_DmaError);
        return PAS_Error;
    }
    PAS_DMABuffer = BufferStart;
    PAS_CurrentDMABuffer = BufferStart;
    PAS_TotalDMABufferSize = BufferSize;
    PAS_DMABufferEnd = BufferStart + BufferSize;

    // Bit 0x40 is cleared before the rate timer is loaded and bit 0x80 before the sample count.
    // Both return in the last filter write below, once everything else is in place.
    write_mirrored(AudioFilterControl, MirrorFilter, mirror(MirrorFilter) & ~0x40);
    write_timer(0x36, SampleRateTimer, MirrorRate, PAS_TimeInterval);
    write_mirrored(AudioFilterControl, MirrorFilter, mirror(MirrorFilter) & ~0x80);
    unsigned count = static_cast<unsigned>(PAS_TransferLength);
    // DMA channels 4 and up move 16-bit words, so 1024 bytes count as 512.
    write_timer(0x74, SampleBufferCount, MirrorCount, PAS_DMAChannel >= 4 ? count / 2 : count);

    unmask_irq();
    // Clears the pending status bits except 0x40 before the card's interrupt is enabled; a
    // leftover 0x08 would be taken for a finished division.
    write_reg(InterruptStatus, read_reg(InterruptStatus) & 0x40);
    write_mirrored(InterruptControl, MirrorControl, mirror(MirrorControl) | 0x08);

    int config2 = read_reg(SystemConfiguration2);
    if (sixteen_capable()) {
        // Both width bits are cleared first, so an earlier 16-bit transfer does not carry over
        // into an 8-bit one.
        config2 &= ~0x0C;
        if (PAS_MixMode & 2) config2 |= 0x04;
    }
    write_reg(SystemConfiguration2, config2 | 0x03);

    // Keeps the low four bits and rebuilds the upper four: 0xD0 for stereo playback, 0xF0 for mono
    // playback, 0xC0 for stereo recording and 0xE0 for mono recording.
    int cross = (mirror(MirrorCross) & 0x0F) + (record ? 0xC0 : 0xD0) + ((PAS_MixMode & 1) ? 0 : 0x20);
    write_mirrored(CrossChannelControl, MirrorCross, cross);
    write_mirrored(AudioFilterControl, MirrorFilter, filter_code(PAS_SampleRate) + (record ? 0xC0 : 0xE0));
    PAS_SoundPlaying = 1;
    return PAS_Ok;
}

} // namespace

const char* PAS_ErrorString(int ErrorNumber) {
    if (ErrorNumber == PAS_Error || ErrorNumber == PAS_Warning) ErrorNumber = PAS_ErrorCode;
    switch (ErrorNumber) {
    case PAS_Ok:
        return "Pro AudioSpectrum ok.";
    case PAS_DriverNotFound:
        return "MVSOUND.SYS not loaded.";
    case PAS_DmaError:
        return DMA_ErrorString(DMA_Error);
    case PAS_InvalidIrq:
        return "Invalid Pro AudioSpectrum Irq.";
    case PAS_UnableToSetIrq:
        return "Unable to set Pro AudioSpectrum IRQ.  Try selecting an IRQ of 7 or below.";
    case PAS_UnsupportedIrq:
        return "Unsupported Pro AudioSpectrum Irq.";
    case PAS_NoSoundPlaying:
        return "No sound playing on Pro AudioSpectrum.";
    case PAS_CardNotFound:
        return "Could not find Pro AudioSpectrum.";
    case PAS_DPMI_Error:
        return "DPMI Error in PAS16.";
    case PAS_OutOfMemory:
        return "Out of conventional memory in PAS16.";
    default:
        return "Unknown Pro AudioSpectrum error code.";
    }
}

// The driver counts as present only if AX comes back unchanged and BX, CX and DX XOR to 0x4D56.
int PAS_CheckForDriver() {
    dos::Registers r;
    r.eax = 0xBC00;
    r.ebx = 0x3F3F;
    dos::int386(0x2F, r);
    if (r.ax() != 0xBC00 || (r.bx() ^ r.cx() ^ r.dx()) != 0x4D56) {
        set_error(PAS_DriverNotFound);
        return PAS_Error;
    }
    return PAS_Ok;
}

namespace {

// The driver signals success with 0x4D56 in AX and the table's address in DX:BX. A refused call
// and an address that cannot be mapped both end as null with PAS_DriverNotFound.
std::uint8_t* driver_table(std::uint32_t function, std::uint32_t length) {
    dos::Registers r;
    r.eax = function;
    dos::int386(0x2F, r);
    std::uint8_t* table = r.ax() == 0x4D56 ? table_at(r.dx(), r.bx(), length) : nullptr;
    if (!table) set_error(PAS_DriverNotFound);
    return table;
}

} // namespace

std::uint8_t* PAS_GetStateTable() {
    return driver_table(0xBC02, StateSize);
}
std::uint8_t* PAS_GetFunctionTable() {
    return driver_table(0xBC03, 8 * 4);
}

// The driver reports the DMA channel in BX and the IRQ in CX. Both globals are overwritten before
// they are checked, so after a failure they may hold unusable values.
int PAS_GetCardSettings() {
    dos::Registers r;
    r.eax = 0xBC04;
    dos::int386(0x2F, r);
    if (r.ax() != 0x4D56) {
        set_error(PAS_DriverNotFound);
        return PAS_Error;
    }
    PAS_DMAChannel = r.bx();
    PAS_Irq = r.cx();
    if (PAS_Irq > 15) {
        set_error(PAS_UnsupportedIrq);
        return PAS_Error;
    }
    // IRQ 4, for example, is in range but has no vector in the table, so it ends here as
    // PAS_InvalidIrq.
    if (irq_vector(PAS_Irq) == 0) {
        set_error(PAS_InvalidIrq);
        return PAS_Error;
    }
    if (DMA_VerifyChannel(PAS_DMAChannel) != DMA_Ok) {
        set_error(PAS_DmaError);
        return PAS_Error;
    }
    return PAS_Ok;
}

// The call structure is held while the driver is in use, and given back with it.
static void release_call_regs() {
    // The null pointer marks the block as gone, so a second release does nothing and the next
    // driver call allocates a new one.
    if (PAS_CallRegs) DPMI_FreeDOSMemory(PAS_CallRegsSelector);
    PAS_CallRegs = nullptr;
}

// Far call (DPMI 0x0301) to the function table's entry with BX, CX and DX; BL comes back.
int PAS_CallMVFunction(int entry, int bx, int cx, int dx) {
    // No error code is stored on this function's failures; callers see only PAS_Error.
    if (!PAS_Func) return PAS_Error;
    if (!PAS_CallRegs && DPMI_GetDOSMemory(&PAS_CallRegs, &PAS_CallRegsSelector, 0x40) != DPMI_Ok) {
        PAS_CallRegs = nullptr;
        return PAS_Error;
    }
    std::uint32_t target = le32(PAS_Func + entry * 4);
    // Zeroing also leaves SS:SP at 0, which makes the DPMI host supply the real-mode stack.
    std::memset(PAS_CallRegs, 0, 0x32);
    put32(PAS_CallRegs + 0x10, static_cast<std::uint32_t>(bx));
    put32(PAS_CallRegs + 0x14, static_cast<std::uint32_t>(dx));
    put32(PAS_CallRegs + 0x18, static_cast<std::uint32_t>(cx));
    // A far pointer keeps its offset in the low word and its segment in the high word; they go
    // into the IP and CS fields.
    put16(PAS_CallRegs + 0x2A, target & 0xFFFF);
    put16(PAS_CallRegs + 0x2C, target >> 16);
    dos::Registers r;
    r.eax = 0x0301;
    r.edi = DPMI_Linear(PAS_CallRegs);
    dos::int386(0x31, r);
    if (r.carry) return PAS_Error;
    return PAS_CallRegs[0x10];
}

// Tries each translate code until a register behaves like the card's: flipping its top three bits
// must have no effect. A reading of 0xFF is taken as an empty port. After a failure
// PAS_TranslateCode keeps the last code tried.
int PAS_FindCard() {
    for (int code : TranslateCodes) {
        PAS_TranslateCode = code;
        int value = read_reg(InterruptControl);
        if (value == 0xFF) continue;
        write_reg(InterruptControl, value ^ 0xE0);
        int back = read_reg(InterruptControl);
        // The original value is written back before the result is judged, so a port belonging to
        // something else gets its old contents back.
        write_reg(InterruptControl, value);
        if (back == value) return PAS_Ok;
    }
    set_error(PAS_CardNotFound);
    return PAS_Error;
}

// The mirrors stand in for the write-only registers, while the configuration register is read
// directly, so the translate code must already be known.
void PAS_SaveState() {
    if (PAS_State) std::copy(PAS_State, PAS_State + StateSize, PAS_OriginalState.begin());
    PAS_OriginalConfig2 = read_reg(SystemConfiguration2);
}

void PAS_RestoreState() {
    const auto& s = PAS_OriginalState;
    write_timer(0x36, SampleRateTimer, MirrorRate,
                static_cast<unsigned>(s[MirrorRate] | s[MirrorRate + 1] << 8));
    write_timer(0x74, SampleBufferCount, MirrorCount,
                static_cast<unsigned>(s[MirrorCount] | s[MirrorCount + 1] << 8));
    write_mirrored(CrossChannelControl, MirrorCross, s[MirrorCross]);
    write_reg(SystemConfiguration2, PAS_OriginalConfig2);
    write_mirrored(InterruptControl, MirrorControl, s[MirrorControl]);
    write_mirrored(AudioFilterControl, MirrorFilter, s[MirrorFilter]);
    // Comes last because each write_timer call above overwrote the timer control mirror with its
    // own control word.
    write_mirrored(LocalTimerControl, MirrorTimerControl, s[MirrorTimerControl]);
}

// Works before PAS_Init by fetching the state table itself. Both pointers must be valid, and they
// are left unwritten on failure.
int PAS_GetCardInfo(int* MaxSampleBits, int* MaxChannels) {
    if (!PAS_State) {
        if (PAS_CheckForDriver() != PAS_Ok) return PAS_Error;
        PAS_State = PAS_GetStateTable();
        if (!PAS_State) return PAS_Error;
    }
    *MaxChannels = 2;
    *MaxSampleBits = sixteen_capable() ? 16 : 8;
    return PAS_Ok;
}

// Bit 0 is stereo and bit 1 is 16-bit. An 8-bit card drops bit 1, so mode 3 becomes 1, and callers
// should use the returned mode. The rate is worked out again because the divisor depends on bit 0.
int PAS_SetMixMode(int mode) {
    PAS_MixMode = mode & (sixteen_capable() ? 3 : 1);
    PAS_SetPlaybackRate(PAS_SampleRate);
    return PAS_MixMode;
}

// Stores the rate the timer can really produce, not the one asked for. If PAS_TimerRate were
// 1000000, a request for 22050 would give divisor 45 and 22222 in mono; stereo would halve the
// divisor to 22 and give 22727.
void PAS_SetPlaybackRate(unsigned rate) {
    rate = std::max(rate, PAS_MinSamplingRate);
    unsigned divisor = static_cast<unsigned>(PAS_TimerRate) / std::min(rate, PAS_MaxSamplingRate);
    if (PAS_MixMode & 1) divisor /= 2;
    // Halving can bring the divisor to 0, which the next line would divide by.
    divisor = std::max(divisor, 1u);
    unsigned actual = static_cast<unsigned>(PAS_TimerRate) / divisor;
    if (PAS_MixMode & 1) actual /= 2;
    PAS_SampleRate = actual;
    PAS_TimeInterval = divisor;
}

unsigned PAS_GetPlaybackRate() {
    return PAS_SampleRate;
}

int PAS_BeginBufferedPlayback(std::uint8_t* BufferStart, int BufferSize, int NumDivisions,
                              unsigned SampleRate, int MixMode, void (*CallBackFunc)()) {
    return begin_transfer(BufferStart, BufferSize, NumDivisions, SampleRate, MixMode, CallBackFunc, false);
}

int PAS_BeginBufferedRecord(std::uint8_t* BufferStart, int BufferSize, int NumDivisions, unsigned SampleRate,
                            int MixMode, void (*CallBackFunc)()) {
    return begin_transfer(BufferStart, BufferSize, NumDivisions, SampleRate, MixMode, CallBackFunc, true);
}

// The card's interrupt is switched off before the controller mask and the DMA channel are touched.
// PAS_Shutdown calls this even when nothing is playing, hence the check on the channel.
void PAS_StopPlayback() {
    write_mirrored(InterruptControl, MirrorControl, mirror(MirrorControl) & ~0x0C);
    restore_irq_mask();
    write_mirrored(CrossChannelControl, MirrorCross, mirror(MirrorCross) & 0x3F);
    write_reg(SystemConfiguration2, read_reg(SystemConfiguration2) & ~0x0C);
    if (PAS_DMAChannel >= 0) DMA_EndTransfer(PAS_DMAChannel);
    PAS_SoundPlaying = 0;
    PAS_DMABuffer = nullptr;
}

// Gives the position in sample frames from the buffer's start: byte offset 4096 is frame 1024 in
// 16-bit stereo and 4096 in 8-bit mono. A DMA address of 0 is treated as an error.
int PAS_GetCurrentPos() {
    if (!PAS_SoundPlaying) {
        set_error(PAS_NoSoundPlaying);
        return PAS_Error;
    }
    std::uint32_t address = DMA_GetCurrentPos(PAS_DMAChannel);
    if (address == 0) {
        set_error(PAS_DmaError);
        return PAS_Error;
    }
    int offset = static_cast<int>(address - DPMI_Linear(PAS_DMABuffer));
    if (PAS_MixMode & 2) offset >>= 1;
    if (PAS_MixMode & 1) offset >>= 1;
    return offset;
}

void PAS_SetCallBack(void (*func)()) {
    PAS_CallBack = func;
}

void PAS_ServiceInterrupt() {
    int status = read_reg(InterruptStatus);
    if (!(status & 0x08)) {
        dos::chain_interrupt(PAS_OldInt); // not the card's: the previous handler answers it
        return;
    }
    // The card is acknowledged before the interrupt controllers, and for a high IRQ the second
    // controller before the first. All of it precedes the callback, so a long callback does not
    // hold up the controllers.
    write_reg(InterruptStatus, status & ~0x08);
    if (PAS_Irq > 7) outp(0xA0, 0x20);
    outp(0x20, 0x20);
    // Moves on before the callback, which therefore sees the new division. With 4 divisions of
    // 1024 bytes, the fourth step reaches the end and returns to the start.
    PAS_CurrentDMABuffer += PAS_TransferLength;
    if (PAS_CurrentDMABuffer >= PAS_DMABufferEnd) PAS_CurrentDMABuffer = PAS_DMABuffer;
    if (PAS_CallBack) PAS_CallBack();
}

int PAS_SetPCMVolume(int volume) {
    if (set_mixer(PcmLeft, volume) == PAS_Error || set_mixer(PcmRight, volume) == PAS_Error) return PAS_Error;
    return PAS_Ok;
}

// Averages both sides and scales 0 to 100 back to 0 to 255. Rounding loses a little: 128 is sent
// as 50, and 50 reads back as 127.
int PAS_GetPCMVolume() {
    int left = read_mixer(PcmLeft);
    int right = read_mixer(PcmRight);
    if (left == PAS_Error || right == PAS_Error) return PAS_Error;
    return (left + right) / 2 * 255 / 100;
}

void PAS_SetFMVolume(int volume) {
    set_mixer(FmLeft, volume);
    set_mixer(FmRight, volume);
}

// Unlike PAS_GetPCMVolume, a failed read gives full volume, 255, so callers cannot tell it from a
// real level.
int PAS_GetFMVolume() {
    int left = read_mixer(FmLeft);
    int right = read_mixer(FmRight);
    if (left == PAS_Error || right == PAS_Error) return 255;
    return std::min((left + right) / 2 * 255 / 100, 255);
}

// Can run without PAS_Init, in which case it finds the driver and card itself. PAS_Warning means
// the card was found but its FM level could not be read.
int PAS_SaveMusicVolume() {
    if (!PAS_Installed) {
        if (find_everything() != PAS_Ok) return PAS_Error;
        write_mirrored(AudioFilterControl, MirrorFilter, mirror(MirrorFilter) | 0x20);
    }
    PAS_OriginalFMLeft = read_mixer(FmLeft);
    PAS_OriginalFMRight = read_mixer(FmRight);
    if (PAS_OriginalFMLeft == PAS_Error || PAS_OriginalFMRight == PAS_Error) return PAS_Warning;
    return PAS_Ok;
}

// The saved values are already in the driver's own scale, so they bypass set_mixer, which would
// scale them again.
void PAS_RestoreMusicVolume() {
    PAS_CallMVFunction(SetMixerEntry, PAS_OriginalFMLeft, FmLeft, 0);
    PAS_CallMVFunction(SetMixerEntry, PAS_OriginalFMRight, FmRight, 0);
}

int PAS_Init() {
    if (PAS_Installed) return PAS_Ok;
    // Read before anything here changes the masks, since restore_irq_mask returns to these values.
    PAS_IntController1Mask = inp(0x21);
    PAS_IntController2Mask = inp(0xA1);
    if (find_everything() != PAS_Ok) return PAS_Error;
    PAS_SaveState();
    // A failed read is kept as PAS_Error, which tells PAS_Shutdown to leave the PCM levels alone.
    PAS_OriginalPCMLeft = read_mixer(PcmLeft);
    PAS_OriginalPCMRight = read_mixer(PcmRight);
    PAS_SoundPlaying = 0;
    PAS_CallBack = nullptr;
    PAS_DMABuffer = nullptr;
    if (PAS_LockMemory() != PAS_Ok) {
        PAS_UnlockMemory();
        release_call_regs();
        set_error(PAS_DPMI_Error);
        return PAS_Error;
    }
    if (DPMI_GetDOSMemory(&PAS_Stack, &PAS_StackSelector, StackSize) != DPMI_Ok) {
        PAS_Stack = nullptr;
        PAS_UnlockMemory();
        release_call_regs();
        set_error(PAS_OutOfMemory);
        return PAS_Error;
    }
    // The vector is hooked after the locks and the allocation, so a failure here only has to free
    // those. The card's own interrupt stays off until begin_transfer.
    if (install_interrupt() != 0) {
        DPMI_FreeDOSMemory(PAS_StackSelector);
        PAS_Stack = nullptr;
        PAS_UnlockMemory();
        release_call_regs();
        set_error(PAS_UnableToSetIrq);
        return PAS_Error;
    }
    write_mirrored(AudioFilterControl, MirrorFilter, mirror(MirrorFilter) | 0x20);
    // Cleared before the rate is set, so that a stereo mode left from an earlier session does not
    // halve the divisor.
    PAS_MixMode = 0;
    PAS_SetPlaybackRate(PAS_DefaultSampleRate);
    PAS_Installed = 1;
    set_error(PAS_Ok);
    return PAS_Ok;
}

void PAS_Shutdown() {
    if (!PAS_Installed) return;
    // Playback stops while the handler is still installed, so the card no longer raises interrupts
    // when the old vector returns.
    PAS_StopPlayback();
    int vector = irq_vector(PAS_Irq);
    if (PAS_Irq > 7) IRQ_RestoreVector(vector);
    dos::set_vector(vector, PAS_OldInt);
    // Levels are restored only if both were read. This must precede release_call_regs, because
    // PAS_CallMVFunction would otherwise allocate the call block again.
    if (PAS_OriginalPCMLeft != PAS_Error && PAS_OriginalPCMRight != PAS_Error) {
        PAS_CallMVFunction(SetMixerEntry, PAS_OriginalPCMLeft, PcmLeft, 0);
        PAS_CallMVFunction(SetMixerEntry, PAS_OriginalPCMRight, PcmRight, 0);
    }
    PAS_UnlockMemory();
    DPMI_FreeDOSMemory(PAS_StackSelector);
    PAS_Stack = nullptr;
    release_call_regs();
    PAS_Installed = 0;
}
