// The PC-speaker effect player. Until it is built, it does not start.
#pragma once

enum PCFX_Errors { PCFX_Warning = -2, PCFX_Error = -1, PCFX_Ok = 0, PCFX_DPMI_Error = 3 };

extern int PCFX_ErrorCode;

const char* PCFX_ErrorString(int ErrorNumber);
int PCFX_Init();
int PCFX_Shutdown();
