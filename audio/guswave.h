// The UltraSound digital voices: two voices that play streams fed on demand from the card's callback.
#pragma once

#include <cstdint>

// The negative codes are return values. The positive ones are reasons, left in GUSWAVE_ErrorCode
// for GUSWAVE_ErrorString.
enum GUSWAVE_Errors {
    GUSWAVE_Warning = -2,
    GUSWAVE_Error = -1,
    GUSWAVE_Ok = 0,
    GUSWAVE_GUSError,
    GUSWAVE_NotInstalled,
    GUSWAVE_NoVoices,
    GUSWAVE_UltraNoMem,
    GUSWAVE_UltraNoMemMIDI,
    GUSWAVE_VoiceNotFound,
    GUSWAVE_InvalidVOCFile,
    GUSWAVE_InvalidWAVFile
};

extern int GUSWAVE_ErrorCode;
extern int GUSWAVE_Installed;
extern int GUSWAVE_MaxVoices;
extern int GUSWAVE_Volume;

using GUSWAVE_DemandFeed = void (*)(char** ptr, std::uint32_t* length);

const char* GUSWAVE_ErrorString(int ErrorNumber);
int GUSWAVE_Init(int numvoices);
void GUSWAVE_Shutdown();
// Returns a positive handle, or GUSWAVE_Warning if no voice could be had. The feed function is
// called from the card's callback.
int GUSWAVE_StartDemandFeedPlayback(GUSWAVE_DemandFeed function, int channels, int bits, int rate,
                                    int pitchoffset, int angle, int volume, int priority,
                                    std::uint32_t callbackval);
// A handle whose sound has already ended gives GUSWAVE_Warning.
int GUSWAVE_Kill(int handle);
int GUSWAVE_KillAllVoices();
int GUSWAVE_VoicesPlaying();
void GUSWAVE_SetVolume(int volume);
int GUSWAVE_GetVolume();
