#include "audio/sndsrc.h"

int SS_ErrorCode = SS_Ok;

const char* SS_ErrorString(int ErrorNumber) {
    if (ErrorNumber == SS_Error)
        ErrorNumber = SS_ErrorCode;
    switch (ErrorNumber) {
    case SS_Ok:
        return "Sound Source ok.";
    case SS_NotFound:
        return "Could not detect Sound Source.";
    default:
        return "Unknown Sound Source error code.";
    }
}

int SS_Init(int) {
    SS_ErrorCode = SS_NotFound;
    return SS_Warning;
}

void SS_Shutdown() {}
int SS_SetMixMode(int) { return 0; }
int SS_BeginBufferedPlayback(std::uint8_t*, int, int, void (*)()) { return SS_Ok; }
void SS_StopPlayback() {}
