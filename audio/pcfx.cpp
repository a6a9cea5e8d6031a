#include "audio/pcfx.h"

int PCFX_ErrorCode = PCFX_Ok;

const char* PCFX_ErrorString(int ErrorNumber) {
    if (ErrorNumber == PCFX_Error || ErrorNumber == PCFX_Warning)
        ErrorNumber = PCFX_ErrorCode;
    switch (ErrorNumber) {
    case PCFX_Ok:
        return "PC FX ok.";
    case PCFX_DPMI_Error:
        return "DPMI Error in PCFX.";
    default:
        return "Unknown PC FX error code.";
    }
}

int PCFX_Init() {
    PCFX_ErrorCode = PCFX_DPMI_Error;
    return PCFX_Error;
}

int PCFX_Shutdown() { return PCFX_Ok; }
