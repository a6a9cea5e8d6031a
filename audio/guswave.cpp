#include "audio/guswave.h"

int GUSWAVE_ErrorCode = GUSWAVE_Ok;

const char* GUSWAVE_ErrorString(int ErrorNumber) {
    if (ErrorNumber == GUSWAVE_Error || ErrorNumber == GUSWAVE_Warning)
        ErrorNumber = GUSWAVE_ErrorCode;
    switch (ErrorNumber) {
    case GUSWAVE_Ok:
        return "GUSWAVE ok.";
    case GUSWAVE_GUSError:
        return "ULTRADIR environment variable not set.";
    default:
        return "Unknown GUSWAVE error code.";
    }
}

int GUSWAVE_Init(int) {
    GUSWAVE_ErrorCode = GUSWAVE_GUSError;
    return GUSWAVE_Error;
}

void GUSWAVE_Shutdown() {}
int GUSWAVE_StartDemandFeedPlayback(GUSWAVE_DemandFeed, int, int, int, int, int, int, int, std::uint32_t) {
    GUSWAVE_ErrorCode = GUSWAVE_GUSError;
    return GUSWAVE_Warning;
}
int GUSWAVE_KillAllVoices() { return GUSWAVE_Ok; }
void GUSWAVE_SetVolume(int) {}
int GUSWAVE_GetVolume() { return 255; }
