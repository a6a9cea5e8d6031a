/*
 * Feeds unsigned 8-bit samples to a Sound Source on a printer port from a timer task. SS_Init
 * picks the control command, finds the port and locks memory; SS_BeginBufferedPlayback sets the
 * ring positions and schedules the task. On each tick SS_ServiceInterrupt fills the device's FIFO,
 * and at the end of a division it moves to the next and calls back. The task and the foreground
 * share the position variables, so these are set before the task starts, and the task is ended
 * before the buffer is let go.
 */
#include "audio/sndsrc.h"

#include "audio/dpmi.h"
#include "audio/sndcards.h"
#include "audio/user.h"

#include "platform/pc/interrupts.h"
#include "platform/pc/ports.h"
#include "utility/task_man.h"

#include <algorithm>

int SS_ErrorCode = SS_Ok;
int SS_Port = 0x378;

namespace {

constexpr int SS_FifoFull = 0x40;
constexpr int SS_Select = 4;
constexpr int SS_DisneyOff = 0x0C, SS_TandyOff = 0x0E;
// Probed in this order; the switches ss1, ss2 and ss3 pick one directly.
constexpr int SS_Ports[3] = {0x3BC, 0x378, 0x278};

int SS_Installed = 0;
int SS_OffCommand = SS_DisneyOff;
std::uint8_t* SS_BufferStart = nullptr;
std::uint8_t* SS_BufferEnd = nullptr;
std::uint8_t* SS_CurrentBuffer = nullptr;
std::uint8_t* SS_SoundPtr = nullptr;
int SS_BufferNum = 0;
int SS_NumBuffers = 0;
int SS_TotalBufferSize = 0;
int SS_TransferLength = 0;
int SS_CurrentLength = 0;
int SS_SoundPlaying = 0;
void (*SS_CallBack)() = nullptr;
TS_TASK* SS_Timer = nullptr;
pc::Polled<int> SS_TestCount;

void set_error(int code) {
    SS_ErrorCode = code;
}

void send_sample(int port, int sample) {
    // The sample must be on the data port before the control port goes from the off command to
    // select, the change that hands it to the device.
    outp(port, sample);
    outp(port + 2, SS_OffCommand);
    outp(port + 2, SS_Select);
}

void SS_ServiceInterrupt(TS_TASK*) {
    // 14 samples at 510 ticks a second allow 7140 a second, just above the 7000 Hz rate, so the
    // task can keep up; the FIFO check does the real pacing.
    for (int count = 0; count < SS_MaxSamplesPerTick; count++) {
        if (inp(SS_Port + 1) & SS_FifoFull) break;
        send_sample(SS_Port, *SS_SoundPtr++);
        if (--SS_CurrentLength > 0) continue;
        SS_CurrentBuffer += SS_TransferLength;
        SS_BufferNum++;
        if (SS_BufferNum >= SS_NumBuffers) {
            SS_BufferNum = 0;
            SS_CurrentBuffer = SS_BufferStart;
        }
        SS_CurrentLength = SS_TransferLength;
        SS_SoundPtr = SS_CurrentBuffer;
        // Called after the pointers have moved, possibly in mid-tick, and the loop then goes on
        // with the new division.
        if (SS_CallBack) SS_CallBack();
    }
}

void SS_TestTimer(TS_TASK*) {
    SS_TestCount++;
}

int SS_LockMemory() {
    if (DPMI_Lock(SS_Port) == DPMI_Ok && DPMI_Lock(SS_OffCommand) == DPMI_Ok &&
        DPMI_Lock(SS_SoundPtr) == DPMI_Ok && DPMI_Lock(SS_CurrentBuffer) == DPMI_Ok &&
        DPMI_Lock(SS_CurrentLength) == DPMI_Ok && DPMI_Lock(SS_BufferNum) == DPMI_Ok &&
        DPMI_Lock(SS_CallBack) == DPMI_Ok)
        return SS_Ok;
    return SS_Error;
}

void SS_UnlockMemory() {
    DPMI_Unlock(SS_Port);
    DPMI_Unlock(SS_OffCommand);
    DPMI_Unlock(SS_SoundPtr);
    DPMI_Unlock(SS_CurrentBuffer);
    DPMI_Unlock(SS_CurrentLength);
    DPMI_Unlock(SS_BufferNum);
    DPMI_Unlock(SS_CallBack);
}

} // namespace

const char* SS_ErrorString(int ErrorNumber) {
    if (ErrorNumber == SS_Error || ErrorNumber == SS_Warning) ErrorNumber = SS_ErrorCode;
    switch (ErrorNumber) {
    case SS_Ok:
        return "Sound Source ok.";
    case SS_NotFound:
        return "Could not detect Sound Source.";
    case SS_NoSoundPlaying:
        return "No sound playing in SndSrc.";
    case SS_DPMI_Error:
        return "DPMI Error in SndSrc.";
    default:
        return "Unknown Sound Source error code.";
    }
}

// Changes the port's outputs even if another device is there. Returns nonzero when the FIFO fills.
int SS_TestSoundSource(int port) {
    SS_TestCount = 0;
    TS_TASK* timer = TS_ScheduleTask(SS_TestTimer, 140, 1, nullptr);
    TS_Dispatch();
    outp(port + 2, SS_Select);
    // Gives the device four ticks at 140 a second, about 29 ms, to settle after being selected.
    // The loop ends only if the timer task runs, so interrupts must be on.
    while (SS_TestCount < 4) {
    }
    TS_Terminate(timer);
    int present = 0;
    // A FIFO that is full before anything was sent is no Sound Source. Otherwise 32 mid-level
    // samples must fill it.
    if (!(inp(port + 1) & SS_FifoFull)) {
        for (int i = 0; i < 32; i++)
            send_sample(port, 0x80);
        present = inp(port + 1) & SS_FifoFull;
    }
    outp(port + 2, SS_OffCommand);
    return present;
}

int SS_DetectSoundSource() {
    // A switch is taken at its word: the port is set without a probe.
    if (USER_CheckParameter("ss1")) {
        SS_Port = SS_Ports[0];
        return 1;
    }
    if (USER_CheckParameter("ss2")) {
        SS_Port = SS_Ports[1];
        return 1;
    }
    if (USER_CheckParameter("ss3")) {
        SS_Port = SS_Ports[2];
        return 1;
    }
    for (int port : SS_Ports)
        if (SS_TestSoundSource(port)) {
            SS_Port = port;
            return 1;
        }
    return 0;
}

int SS_Init(int soundcard) {
    if (SS_Installed) SS_Shutdown();
    // Chosen before detection, because the probe sends its samples with this command.
    SS_OffCommand = soundcard == TandySoundSource || USER_CheckParameter("sst") ? SS_TandyOff : SS_DisneyOff;
    if (!SS_DetectSoundSource()) {
        set_error(SS_NotFound);
        return SS_Warning;
    }
    if (SS_LockMemory() != SS_Ok) {
        SS_UnlockMemory();
        set_error(SS_DPMI_Error);
        return SS_Error;
    }
    outp(SS_Port + 2, SS_Select);
    SS_SoundPlaying = 0;
    SS_CallBack = nullptr;
    SS_BufferStart = nullptr;
    SS_Installed = 1;
    set_error(SS_Ok);
    return SS_Ok;
}

// Also works when the driver was never installed; the off command still goes to SS_Port, but only
// an installed driver unlocks memory.
void SS_Shutdown() {
    SS_StopPlayback();
    outp(SS_Port + 2, SS_OffCommand);
    SS_CallBack = nullptr;
    if (SS_Installed) SS_UnlockMemory();
    SS_Installed = 0;
}

void SS_SetPort(int port) {
    // Shuts down while SS_Port still names the old port, so the off command reaches the right
    // device.
    if (SS_Installed) SS_Shutdown();
    SS_Port = port;
}

int SS_SetMixMode(int) {
    return 0;
}
int SS_GetPlaybackRate() {
    return SS_SampleRate;
}
void SS_SetCallBack(void (*func)()) {
    SS_CallBack = func;
}

int SS_BeginBufferedPlayback(std::uint8_t* BufferStart, int BufferSize, int NumDivisions,
                             void (*CallBackFunc)()) {
    if (SS_SoundPlaying) SS_StopPlayback();
    SS_SetCallBack(CallBackFunc);
    SS_BufferStart = BufferStart;
    SS_CurrentBuffer = BufferStart;
    SS_SoundPtr = BufferStart;
    SS_TotalBufferSize = BufferSize;
    SS_BufferEnd = BufferStart + BufferSize;
    SS_NumBuffers = std::max(NumDivisions, 1);
    // 2048 bytes in 8 divisions gives 256 a division; one sample is one byte here.
    SS_TransferLength = BufferSize / SS_NumBuffers;
    SS_CurrentLength = SS_TransferLength;
    SS_BufferNum = 0;
    SS_SoundPlaying = 1;
    SS_Timer = TS_ScheduleTask(SS_ServiceInterrupt, SS_DividerRate, 1, nullptr);
    TS_Dispatch();
    return SS_Ok;
}

void SS_StopPlayback() {
    if (!SS_SoundPlaying) return;
    TS_Terminate(SS_Timer);
    SS_Timer = nullptr;
    // Leaves the output at mid-level, which is silence for unsigned samples.
    send_sample(SS_Port, 0x80);
    SS_SoundPlaying = 0;
    SS_BufferStart = nullptr;
}

int SS_GetCurrentPos() {
    if (!SS_SoundPlaying) {
        set_error(SS_NoSoundPlaying);
        return SS_Warning;
    }
    // Counted from the start of the current division, not of the whole buffer.
    return static_cast<int>(SS_SoundPtr - SS_CurrentBuffer);
}
