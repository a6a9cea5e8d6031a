// The SoundScape driver. Until it is built, the card is never detected.
#pragma once

#include <cstdint>

enum SOUNDSCAPE_ERRORS { SOUNDSCAPE_Warning = -2, SOUNDSCAPE_Error = -1, SOUNDSCAPE_Ok = 0, SOUNDSCAPE_NotDetected = 10 };

extern int SOUNDSCAPE_ErrorCode;
extern int SOUNDSCAPE_DMAChannel;

const char* SOUNDSCAPE_ErrorString(int ErrorNumber);
int SOUNDSCAPE_Init();
void SOUNDSCAPE_Shutdown();
int SOUNDSCAPE_GetCardInfo(int* MaxSampleBits, int* MaxChannels);
int SOUNDSCAPE_SetMixMode(int mode);
unsigned SOUNDSCAPE_GetPlaybackRate();
int SOUNDSCAPE_BeginBufferedPlayback(std::uint8_t* BufferStart, int BufferSize, int NumDivisions,
                                     unsigned SampleRate, int MixMode, void (*CallBackFunc)());
void SOUNDSCAPE_StopPlayback();
int SOUNDSCAPE_GetCurrentPos();
