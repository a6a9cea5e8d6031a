#include "audio/sndscape.h"

int SOUNDSCAPE_ErrorCode = SOUNDSCAPE_Ok;
int SOUNDSCAPE_DMAChannel = -1;

namespace {

int not_detected() {
    SOUNDSCAPE_ErrorCode = SOUNDSCAPE_NotDetected;
    return SOUNDSCAPE_Error;
}

} // namespace

const char* SOUNDSCAPE_ErrorString(int ErrorNumber) {
    if (ErrorNumber == SOUNDSCAPE_Error || ErrorNumber == SOUNDSCAPE_Warning)
        ErrorNumber = SOUNDSCAPE_ErrorCode;
    switch (ErrorNumber) {
    case SOUNDSCAPE_Ok:
        return "SoundScape ok.";
    case SOUNDSCAPE_NotDetected:
        return "Could not detect SoundScape.  Make sure your SNDSCAPE.INI file \n"
               "contains correct information about your hardware setup.";
    default:
        return "Unknown SoundScape error code.";
    }
}

int SOUNDSCAPE_Init() { return not_detected(); }
void SOUNDSCAPE_Shutdown() {}
int SOUNDSCAPE_GetCardInfo(int*, int*) { return not_detected(); }
int SOUNDSCAPE_SetMixMode(int mode) { return mode; }
unsigned SOUNDSCAPE_GetPlaybackRate() { return 0; }
int SOUNDSCAPE_BeginBufferedPlayback(std::uint8_t*, int, int, unsigned, int, void (*)()) { return not_detected(); }
void SOUNDSCAPE_StopPlayback() {}
int SOUNDSCAPE_GetCurrentPos() { return not_detected(); }
