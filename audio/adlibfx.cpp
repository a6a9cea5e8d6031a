/*
 * Plays one effect at a time on FM channel 0: ADLIBFX_Play loads the instrument registers, then a
 * scheduled task writes one frequency byte a tick until the record runs out. Callers and the task
 * share the file-level state, so Play and Stop change it with interrupts disabled. ADLIBFX_Sound
 * doubles as the busy flag, and a handle that moves on with each accepted Play keeps an old handle
 * from reaching a newer effect. ADLIBFX_Init must come first, since it schedules the task.
 */
#include "audio/adlibfx.h"

#include "audio/dpmi.h"

#include "platform/pc/interrupts.h"
#include "platform/pc/ports.h"
#include "utility/task_man.h"

#include <algorithm>
#include <climits>

int ADLIBFX_ErrorCode = ADLIBFX_Ok;

namespace {

constexpr int ADLIBFX_Port = 0x388;
// Ticks a second, so a record of 280 frequency bytes lasts two seconds.
constexpr int ServiceRate = 140;
constexpr int ServicePriority = 2;
// In the order of the record's ten operator bytes: even indexes are modulator registers, odd ones
// the carrier's. Play steps by two and depends on this.
constexpr int OperatorRegs[10] = {0x20, 0x23, 0x40, 0x43, 0x60, 0x63, 0x80, 0x83, 0xE0, 0xE3};

// Null when the voice is idle. The effect is read in place, so the caller's buffer must outlive
// it.
const std::uint8_t* ADLIBFX_Sound = nullptr;
const std::uint8_t* ADLIBFX_SoundPtr = nullptr;
std::uint32_t ADLIBFX_LengthLeft = 0;
int ADLIBFX_Block = 0;
int ADLIBFX_Priority = 0;
int ADLIBFX_SoundVolume = 0;
int ADLIBFX_TotalVolume = 255;
int ADLIBFX_VoiceHandle = 1;
std::uint32_t ADLIBFX_CallBackVal = 0;
void (*ADLIBFX_CallBackFunc)(std::uint32_t) = nullptr;
TS_TASK* ADLIBFX_ServiceTask = nullptr;
int ADLIBFX_Installed = 0;

void set_error(int code) {
    ADLIBFX_ErrorCode = code;
}

std::uint32_t record_length(const std::uint8_t* sound) {
    return sound[0] | sound[1] << 8 | sound[2] << 16 | static_cast<std::uint32_t>(sound[3]) << 24;
}

// Register 43h: the carrier's level scaled by the effect's and the total volume, over its key-scale bits.
void set_carrier_level() {
    int carrier = ADLIBFX_Sound[6 + 3];
    int volume = ADLIBFX_SoundVolume * ADLIBFX_TotalVolume / 255;
    // Works on loudness (63 less the attenuation). Attenuation 16 gives 47: at full volume the
    // factor is 127 + 128 = 255 and 47 stays, at volume 0 it is 128 and 47 becomes 23, written as
    // attenuation 40.
    int level = ((63 - (carrier & 0x3F)) * (volume / 2 + 128)) / 255;
    ADLIBFX_SendOutput(0x43, (level ^ 0x3F) | (carrier & 0xC0));
}

void ADLIBFX_Service(TS_TASK*) {
    // Stop clears the pointer but leaves the task scheduled, so idle ticks end here.
    if (!ADLIBFX_SoundPtr) return;
    int value = *ADLIBFX_SoundPtr++;
    // A zero byte is a rest: it keys the voice off instead of setting a frequency.
    if (value) {
        ADLIBFX_SendOutput(0xA0, value);
        ADLIBFX_SendOutput(0xB0, ADLIBFX_Block);
    } else {
        ADLIBFX_SendOutput(0xB0, 0);
    }
    // The natural end takes the same path as a caller's stop, so the callback then runs inside the
    // tick.
    if (--ADLIBFX_LengthLeft == 0) ADLIBFX_Stop(ADLIBFX_VoiceHandle);
}

int ADLIBFX_LockMemory() {
    if (DPMI_Lock(ADLIBFX_Sound) == DPMI_Ok && DPMI_Lock(ADLIBFX_SoundPtr) == DPMI_Ok &&
        DPMI_Lock(ADLIBFX_LengthLeft) == DPMI_Ok && DPMI_Lock(ADLIBFX_Block) == DPMI_Ok &&
        DPMI_Lock(ADLIBFX_Priority) == DPMI_Ok && DPMI_Lock(ADLIBFX_VoiceHandle) == DPMI_Ok &&
        DPMI_Lock(ADLIBFX_CallBackFunc) == DPMI_Ok && DPMI_Lock(ADLIBFX_CallBackVal) == DPMI_Ok)
        return ADLIBFX_Ok;
    return ADLIBFX_Error;
}

void ADLIBFX_UnlockMemory() {
    DPMI_Unlock(ADLIBFX_Sound);
    DPMI_Unlock(ADLIBFX_SoundPtr);
    DPMI_Unlock(ADLIBFX_LengthLeft);
    DPMI_Unlock(ADLIBFX_Block);
    DPMI_Unlock(ADLIBFX_Priority);
    DPMI_Unlock(ADLIBFX_VoiceHandle);
    DPMI_Unlock(ADLIBFX_CallBackFunc);
    DPMI_Unlock(ADLIBFX_CallBackVal);
}

} // namespace

const char* ADLIBFX_ErrorString(int ErrorNumber) {
    if (ErrorNumber == ADLIBFX_Error || ErrorNumber == ADLIBFX_Warning) ErrorNumber = ADLIBFX_ErrorCode;
    switch (ErrorNumber) {
    case ADLIBFX_Ok:
        return "Adlib FX ok.";
    case ADLIBFX_NoVoices:
        return "No free voices available in Adlib FX.";
    case ADLIBFX_VoiceNotFound:
        return "No voice with matching handle found.";
    case ADLIBFX_DPMI_Error:
        return "DPMI Error in AdlibFX.";
    default:
        return "Unknown Adlib FX error code.";
    }
}

// The dummy reads give the chip time to settle, 6 after the register number and 35 after the data.
// Interrupts stay off so that no other write can select another register between the two.
void ADLIBFX_SendOutput(int reg, int data) {
    bool flags = pc::save_and_disable_interrupts();
    outp(ADLIBFX_Port, reg);
    for (int i = 0; i < 6; i++)
        inp(ADLIBFX_Port);
    outp(ADLIBFX_Port + 1, data);
    for (int i = 0; i < 35; i++)
        inp(ADLIBFX_Port);
    pc::restore_interrupts(flags);
}

int ADLIBFX_Stop(int handle) {
    // The handle keeps its value after an effect ends, so the null test is needed as well.
    if (handle != ADLIBFX_VoiceHandle || !ADLIBFX_Sound) {
        set_error(ADLIBFX_VoiceNotFound);
        return ADLIBFX_Warning;
    }
    bool flags = pc::save_and_disable_interrupts();
    ADLIBFX_SendOutput(0xB0, 0);
    ADLIBFX_Sound = nullptr;
    ADLIBFX_SoundPtr = nullptr;
    ADLIBFX_LengthLeft = 0;
    ADLIBFX_Priority = 0;
    pc::restore_interrupts(flags);
    // Called once the state is cleared, so the callback finds the voice free.
    if (ADLIBFX_CallBackFunc) ADLIBFX_CallBackFunc(ADLIBFX_CallBackVal);
    return ADLIBFX_Ok;
}

int ADLIBFX_SetVolume(int handle, int volume) {
    if (handle != ADLIBFX_VoiceHandle || !ADLIBFX_Sound) {
        set_error(ADLIBFX_VoiceNotFound);
        return ADLIBFX_Warning;
    }
    bool flags = pc::save_and_disable_interrupts();
    ADLIBFX_SoundVolume = std::clamp(volume, 0, 255);
    set_carrier_level();
    pc::restore_interrupts(flags);
    return ADLIBFX_Ok;
}

int ADLIBFX_SetTotalVolume(int volume) {
    ADLIBFX_TotalVolume = std::clamp(volume, 0, 255);
    if (ADLIBFX_Sound) ADLIBFX_SetVolume(ADLIBFX_VoiceHandle, ADLIBFX_SoundVolume);
    return ADLIBFX_Ok;
}

int ADLIBFX_GetTotalVolume() {
    return ADLIBFX_TotalVolume;
}

void ADLIBFX_SetCallBack(void (*function)(std::uint32_t)) {
    ADLIBFX_CallBackFunc = function;
}

int ADLIBFX_VoiceAvailable(int priority) {
    // Equal priority is enough to replace the current effect; Stop resets the priority to 0 for
    // the idle voice.
    return priority >= ADLIBFX_Priority;
}

int ADLIBFX_SoundPlaying(int handle) {
    return handle == ADLIBFX_VoiceHandle && ADLIBFX_LengthLeft > 0;
}

// An effect of no ticks is refused (a warning, with nothing stopped): the task would count past it.
int ADLIBFX_Play(const std::uint8_t* sound, int volume, int priority, std::uint32_t callbackval) {
    if (priority < ADLIBFX_Priority) {
        set_error(ADLIBFX_NoVoices);
        return ADLIBFX_Warning;
    }
    std::uint32_t length = record_length(sound);
    if (length == 0) return ADLIBFX_Warning;
    if (ADLIBFX_Sound) ADLIBFX_Stop(ADLIBFX_VoiceHandle);
    // Handles stay positive, wrapping from INT_MAX to 1, so they cannot be mistaken for the
    // negative error codes.
    ADLIBFX_VoiceHandle = ADLIBFX_VoiceHandle == INT_MAX ? 1 : ADLIBFX_VoiceHandle + 1;
    bool flags = pc::save_and_disable_interrupts();
    ADLIBFX_Sound = sound;
    ADLIBFX_LengthLeft = length;
    ADLIBFX_Priority = priority;
    ADLIBFX_CallBackVal = callbackval;
    ADLIBFX_SoundPtr = sound + ADLIBFX_HeaderSize;
    // Key-on bit plus the octave block in bits 2-4: a block of 3 gives 20h | 0Ch = 2Ch.
    ADLIBFX_Block = 0x20 | (sound[22] & 7) << 2;
    ADLIBFX_SoundVolume = std::clamp(volume, 0, 255);
    for (int i = 0; i < 10; i += 2)
        ADLIBFX_SendOutput(OperatorRegs[i], sound[6 + i]);
    for (int i = 1; i < 10; i += 2) {
        if (OperatorRegs[i] == 0x43)
            set_carrier_level();
        else
            ADLIBFX_SendOutput(OperatorRegs[i], sound[6 + i]);
    }
    // Zero selects plain FM, where only the carrier is heard; that is why volume scales register
    // 43h alone.
    ADLIBFX_SendOutput(0xC0, 0);
    pc::restore_interrupts(flags);
    return ADLIBFX_VoiceHandle;
}

int ADLIBFX_Init() {
    if (ADLIBFX_Installed) ADLIBFX_Shutdown();
    if (ADLIBFX_LockMemory() != ADLIBFX_Ok) {
        ADLIBFX_UnlockMemory();
        set_error(ADLIBFX_DPMI_Error);
        return ADLIBFX_Error;
    }
    if (ADLIBFX_Sound) ADLIBFX_Stop(ADLIBFX_VoiceHandle);
    ADLIBFX_ServiceTask = TS_ScheduleTask(ADLIBFX_Service, ServiceRate, ServicePriority, nullptr);
    TS_Dispatch();
    ADLIBFX_Installed = 1;
    // Init clears the callback, so ADLIBFX_SetCallBack has to be called after it.
    ADLIBFX_CallBackFunc = nullptr;
    set_error(ADLIBFX_Ok);
    return ADLIBFX_Ok;
}

int ADLIBFX_Shutdown() {
    if (ADLIBFX_Installed) {
        if (ADLIBFX_Sound) ADLIBFX_Stop(ADLIBFX_VoiceHandle);
        TS_Terminate(ADLIBFX_ServiceTask);
        ADLIBFX_ServiceTask = nullptr;
        ADLIBFX_UnlockMemory();
    }
    ADLIBFX_Installed = 0;
    return ADLIBFX_Ok;
}
