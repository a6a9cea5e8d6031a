#include "audio/adlibfx.h"

int ADLIBFX_ErrorCode = ADLIBFX_Ok;

const char* ADLIBFX_ErrorString(int ErrorNumber) {
    if (ErrorNumber == ADLIBFX_Error || ErrorNumber == ADLIBFX_Warning)
        ErrorNumber = ADLIBFX_ErrorCode;
    switch (ErrorNumber) {
    case ADLIBFX_Ok:
        return "Adlib FX ok.";
    case ADLIBFX_DPMI_Error:
        return "DPMI Error in AdlibFX.";
    default:
        return "Unknown Adlib FX error code.";
    }
}

int ADLIBFX_Init() {
    ADLIBFX_ErrorCode = ADLIBFX_DPMI_Error;
    return ADLIBFX_Error;
}

int ADLIBFX_Shutdown() { return ADLIBFX_Ok; }
