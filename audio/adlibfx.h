// The one-voice AdLib and PC-speaker effect players. Until they are built, neither starts.
#pragma once

#include <cstdint>

enum ADLIBFX_Errors { ADLIBFX_Warning = -2, ADLIBFX_Error = -1, ADLIBFX_Ok = 0, ADLIBFX_DPMI_Error = 3 };

extern int ADLIBFX_ErrorCode;

const char* ADLIBFX_ErrorString(int ErrorNumber);
int ADLIBFX_Init();
int ADLIBFX_Shutdown();
