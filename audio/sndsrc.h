// The Sound Source driver. Until it is built, no printer port answers.
#pragma once

#include <cstdint>

enum SS_ERRORS { SS_Warning = -2, SS_Error = -1, SS_Ok = 0, SS_NotFound };

extern int SS_ErrorCode;

const char* SS_ErrorString(int ErrorNumber);
int SS_Init(int soundcard);
void SS_Shutdown();
int SS_SetMixMode(int mode);
int SS_BeginBufferedPlayback(std::uint8_t* BufferStart, int BufferSize, int NumDivisions, void (*CallBackFunc)());
void SS_StopPlayback();
