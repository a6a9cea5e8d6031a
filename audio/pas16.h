// The Pro AudioSpectrum driver. Until it is built, the card is never found: its resident driver
// does not answer.
#pragma once

#include <cstdint>

enum PAS_ERRORS { PAS_Warning = -2, PAS_Error = -1, PAS_Ok = 0, PAS_DriverNotFound };

extern int PAS_ErrorCode;
extern int PAS_DMAChannel;

const char* PAS_ErrorString(int ErrorNumber);
int PAS_Init();
void PAS_Shutdown();
int PAS_SetMixMode(int mode);
unsigned PAS_GetPlaybackRate();
int PAS_BeginBufferedPlayback(std::uint8_t* BufferStart, int BufferSize, int NumDivisions, unsigned SampleRate,
                              int MixMode, void (*CallBackFunc)());
int PAS_BeginBufferedRecord(std::uint8_t* BufferStart, int BufferSize, int NumDivisions, unsigned SampleRate,
                            int MixMode, void (*CallBackFunc)());
void PAS_StopPlayback();
int PAS_GetCurrentPos();
int PAS_GetCardInfo(int* MaxSampleBits, int* MaxChannels);
int PAS_SetPCMVolume(int volume);
int PAS_GetPCMVolume();
