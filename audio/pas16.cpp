#include "audio/pas16.h"

int PAS_ErrorCode = PAS_Ok;
int PAS_DMAChannel = -1;

namespace {

int not_found() {
    PAS_ErrorCode = PAS_DriverNotFound;
    return PAS_Error;
}

} // namespace

const char* PAS_ErrorString(int ErrorNumber) {
    if (ErrorNumber == PAS_Error || ErrorNumber == PAS_Warning)
        ErrorNumber = PAS_ErrorCode;
    switch (ErrorNumber) {
    case PAS_Ok:
        return "Pro AudioSpectrum ok.";
    case PAS_DriverNotFound:
        return "MVSOUND.SYS not loaded.";
    default:
        return "Unknown Pro AudioSpectrum error code.";
    }
}

int PAS_Init() { return not_found(); }
void PAS_Shutdown() {}
int PAS_SetMixMode(int) { return 0; }
unsigned PAS_GetPlaybackRate() { return 0; }
int PAS_BeginBufferedPlayback(std::uint8_t*, int, int, unsigned, int, void (*)()) { return not_found(); }
int PAS_BeginBufferedRecord(std::uint8_t*, int, int, unsigned, int, void (*)()) { return not_found(); }
void PAS_StopPlayback() {}
int PAS_GetCurrentPos() { return not_found(); }
int PAS_GetCardInfo(int*, int*) { return not_found(); }
int PAS_SetPCMVolume(int) { return not_found(); }
int PAS_GetPCMVolume() { return not_found(); }
