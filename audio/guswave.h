// The UltraSound digital voices. Until they are built, the card does not start.
#pragma once

#include <cstdint>

enum GUSWAVE_Errors { GUSWAVE_Warning = -2, GUSWAVE_Error = -1, GUSWAVE_Ok = 0, GUSWAVE_GUSError };

extern int GUSWAVE_ErrorCode;

using GUSWAVE_DemandFeed = void (*)(char** ptr, std::uint32_t* length);

const char* GUSWAVE_ErrorString(int ErrorNumber);
int GUSWAVE_Init(int numvoices);
void GUSWAVE_Shutdown();
int GUSWAVE_StartDemandFeedPlayback(GUSWAVE_DemandFeed function, int channels, int bits, int rate, int pitchoffset,
                                    int angle, int volume, int priority, std::uint32_t callbackval);
int GUSWAVE_KillAllVoices();
void GUSWAVE_SetVolume(int volume);
int GUSWAVE_GetVolume();
