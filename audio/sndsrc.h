// The Sound Source driver: an 8-bit mono DAC with a FIFO on a printer port, fed from a 510 Hz timer
// task, up to 14 samples a tick while the FIFO takes them.
#pragma once

#include <cstdint>

enum SS_ERRORS { SS_Warning = -2, SS_Error = -1, SS_Ok = 0, SS_NotFound, SS_NoSoundPlaying, SS_DPMI_Error };

constexpr int SS_SampleRate = 7000;
constexpr int SS_DividerRate = 510;
constexpr int SS_MaxSamplesPerTick = 14;

extern int SS_ErrorCode;
extern int SS_Port;

const char* SS_ErrorString(int ErrorNumber);
int SS_Init(int soundcard);
void SS_Shutdown();
void SS_SetPort(int port);
int SS_SetMixMode(int mode);
int SS_GetPlaybackRate();
int SS_BeginBufferedPlayback(std::uint8_t* BufferStart, int BufferSize, int NumDivisions,
                             void (*CallBackFunc)());
void SS_StopPlayback();
int SS_GetCurrentPos();
void SS_SetCallBack(void (*func)());
int SS_TestSoundSource(int port);
int SS_DetectSoundSource();
