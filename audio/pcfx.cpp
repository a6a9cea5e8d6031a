/*
 * Plays one effect at a time on the PC speaker by taking a new timer divisor on each tick of a 140
 * Hz task. PCFX_Init locks the data the tick uses and schedules PCFX_Service; PCFX_Play gives it a
 * sample pointer and a tick count, and the service takes one sample per tick until the count runs
 * out, then calls PCFX_Stop itself. A null PCFX_Sound means idle, so starting and stopping change
 * it and the rest of the state with interrupts off.
 */
#include "audio/pcfx.h"

#include "audio/dpmi.h"

#include "platform/pc/interrupts.h"
#include "platform/pc/ports.h"
#include "utility/task_man.h"

#include <algorithm>
#include <climits>

int PCFX_ErrorCode = PCFX_Ok;
// The entries are signed but next_sample reads them back as unsigned, so with a step of 200 the
// byte 255 still gives 51000.
std::int16_t PCFX_Lookup[256];

namespace {

constexpr int ServiceRate = 140;
constexpr int ServicePriority = 2;
constexpr unsigned DefaultLookupStep = 60;

const std::uint8_t* PCFX_Sound = nullptr;
std::uint32_t PCFX_LengthLeft = 0;
int PCFX_UseLookupFlag = 1;
int PCFX_LastSample = 0;
int PCFX_Priority = 0;
int PCFX_TotalVolume = 255;
int PCFX_VoiceHandle = 1;
std::uint32_t PCFX_CallBackVal = 0;
void (*PCFX_CallBackFunc)(std::uint32_t) = nullptr;
TS_TASK* PCFX_ServiceTask = nullptr;
int PCFX_Installed = 0;

void set_error(int code) {
    PCFX_ErrorCode = code;
}

void speaker_off() {
    outp(0x61, inp(0x61) & ~3);
}

// Moves PCFX_Sound on by one byte with the lookup and by two without it. At the default step of 60
// a byte of 10 gives divisor 600, about 1989 Hz from the 1.193 MHz timer clock.
int next_sample() {
    if (PCFX_UseLookupFlag) return static_cast<std::uint16_t>(PCFX_Lookup[*PCFX_Sound++]);
    int value = PCFX_Sound[0] | PCFX_Sound[1] << 8;
    PCFX_Sound += 2;
    return value;
}

void PCFX_Service(TS_TASK*) {
    if (!PCFX_Sound) return;
    int divisor = next_sample();
    // The sample is already consumed here, so a muted effect keeps its timing. An unchanged
    // divisor is not written again, and a held tone runs on undisturbed.
    if (PCFX_TotalVolume > 0 && divisor != PCFX_LastSample) {
        PCFX_LastSample = divisor;
        if (divisor) {
            // The control word makes channel 2 expect the divisor as two writes, low byte first;
            // the speaker bits go on after both.
            outp(0x43, 0xB6);
            outp(0x42, divisor & 0xFF);
            outp(0x42, (divisor >> 8) & 0xFF);
            outp(0x61, inp(0x61) | 3);
        } else {
            speaker_off();
        }
    }
    if (--PCFX_LengthLeft == 0) PCFX_Stop(PCFX_VoiceHandle);
}

int PCFX_LockMemory() {
    if (DPMI_Lock(PCFX_Sound) == DPMI_Ok && DPMI_Lock(PCFX_LengthLeft) == DPMI_Ok &&
        DPMI_Lock(PCFX_UseLookupFlag) == DPMI_Ok && DPMI_Lock(PCFX_Lookup) == DPMI_Ok &&
        DPMI_Lock(PCFX_LastSample) == DPMI_Ok && DPMI_Lock(PCFX_Priority) == DPMI_Ok &&
        DPMI_Lock(PCFX_TotalVolume) == DPMI_Ok && DPMI_Lock(PCFX_VoiceHandle) == DPMI_Ok &&
        DPMI_Lock(PCFX_CallBackFunc) == DPMI_Ok && DPMI_Lock(PCFX_CallBackVal) == DPMI_Ok)
        return PCFX_Ok;
    return PCFX_Error;
}

void PCFX_UnlockMemory() {
    DPMI_Unlock(PCFX_Sound);
    DPMI_Unlock(PCFX_LengthLeft);
    DPMI_Unlock(PCFX_UseLookupFlag);
    DPMI_Unlock(PCFX_Lookup);
    DPMI_Unlock(PCFX_LastSample);
    DPMI_Unlock(PCFX_Priority);
    DPMI_Unlock(PCFX_TotalVolume);
    DPMI_Unlock(PCFX_VoiceHandle);
    DPMI_Unlock(PCFX_CallBackFunc);
    DPMI_Unlock(PCFX_CallBackVal);
}

} // namespace

const char* PCFX_ErrorString(int ErrorNumber) {
    if (ErrorNumber == PCFX_Error || ErrorNumber == PCFX_Warning) ErrorNumber = PCFX_ErrorCode;
    switch (ErrorNumber) {
    case PCFX_Ok:
        return "PC FX ok.";
    case PCFX_NoVoices:
        return "No free voices available to PC FX.";
    case PCFX_VoiceNotFound:
        return "No voice with matching handle found.";
    case PCFX_DPMI_Error:
        return "DPMI Error in PCFX.";
    default:
        return "Unknown PC FX error code.";
    }
}

int PCFX_Stop(int handle) {
    if (handle != PCFX_VoiceHandle || !PCFX_Sound) {
        set_error(PCFX_VoiceNotFound);
        return PCFX_Warning;
    }
    bool flags = pc::save_and_disable_interrupts();
    speaker_off();
    PCFX_Sound = nullptr;
    PCFX_LengthLeft = 0;
    PCFX_Priority = 0;
    PCFX_LastSample = 0;
    pc::restore_interrupts(flags);
    // Called once the state is cleared and interrupts are restored, so the callback can start the
    // next effect with PCFX_Play.
    if (PCFX_CallBackFunc) PCFX_CallBackFunc(PCFX_CallBackVal);
    return PCFX_Ok;
}

void PCFX_UseLookup(int use, unsigned value) {
    // An effect in play is stopped because its pointer and tick count were set up for the other
    // sample width.
    if (PCFX_Sound) PCFX_Stop(PCFX_VoiceHandle);
    PCFX_UseLookupFlag = use;
    if (use)
        for (unsigned i = 0; i < 256; i++)
            PCFX_Lookup[i] = static_cast<std::int16_t>(i * value);
}

int PCFX_SetTotalVolume(int volume) {
    bool flags = pc::save_and_disable_interrupts();
    PCFX_TotalVolume = std::clamp(volume, 0, 255);
    if (PCFX_TotalVolume == 0) speaker_off();
    pc::restore_interrupts(flags);
    return PCFX_Ok;
}

int PCFX_GetTotalVolume() {
    return PCFX_TotalVolume;
}

void PCFX_SetCallBack(void (*function)(std::uint32_t)) {
    PCFX_CallBackFunc = function;
}

int PCFX_VoiceAvailable(int priority) {
    return priority >= PCFX_Priority;
}

int PCFX_SoundPlaying(int handle) {
    return handle == PCFX_VoiceHandle && PCFX_LengthLeft > 0;
}

// An effect with no whole tick (length 0, or 1 without the lookup) is refused as a warning with
// nothing stopped: the tick count would start at zero and never end.
int PCFX_Play(const std::uint8_t* sound, int priority, std::uint32_t callbackval) {
    if (priority < PCFX_Priority) {
        set_error(PCFX_NoVoices);
        return PCFX_Warning;
    }
    std::uint32_t length =
        sound[0] | sound[1] << 8 | sound[2] << 16 | static_cast<std::uint32_t>(sound[3]) << 24;
    // One tick per sample: 280 bytes last 280 ticks, two seconds, with the lookup and 140 ticks
    // without it.
    if (!PCFX_UseLookupFlag) length /= 2;
    if (length == 0) return PCFX_Warning;
    if (PCFX_Sound) PCFX_Stop(PCFX_VoiceHandle);
    PCFX_VoiceHandle = PCFX_VoiceHandle == INT_MAX ? 1 : PCFX_VoiceHandle + 1;
    bool flags = pc::save_and_disable_interrupts();
    PCFX_LengthLeft = length;
    PCFX_Priority = priority;
    PCFX_CallBackVal = callbackval;
    PCFX_Sound = sound + PCFX_HeaderSize;
    pc::restore_interrupts(flags);
    return PCFX_VoiceHandle;
}

int PCFX_Init() {
    if (PCFX_Installed) PCFX_Shutdown();
    if (PCFX_LockMemory() != PCFX_Ok) {
        PCFX_UnlockMemory();
        set_error(PCFX_DPMI_Error);
        return PCFX_Error;
    }
    PCFX_UseLookup(1, DefaultLookupStep);
    if (PCFX_Sound) PCFX_Stop(PCFX_VoiceHandle);
    PCFX_ServiceTask = TS_ScheduleTask(PCFX_Service, ServiceRate, ServicePriority, nullptr);
    TS_Dispatch();
    PCFX_CallBackFunc = nullptr;
    PCFX_Installed = 1;
    set_error(PCFX_Ok);
    return PCFX_Ok;
}

int PCFX_Shutdown() {
    if (PCFX_Installed) {
        // The sound and the task end before the unlocking, because the tick reads the variables
        // being unlocked.
        if (PCFX_Sound) PCFX_Stop(PCFX_VoiceHandle);
        TS_Terminate(PCFX_ServiceTask);
        PCFX_ServiceTask = nullptr;
        PCFX_UnlockMemory();
    }
    PCFX_Installed = 0;
    return PCFX_Ok;
}
