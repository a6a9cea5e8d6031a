// The one-voice AdLib effect player: one FM voice (channel 0 of the chip at 388h) programmed from
// the effect's instrument, its frequency changed 140 times a second. The game's build only.
#pragma once

#include <cstdint>

enum ADLIBFX_Errors {
    ADLIBFX_Warning = -2,
    ADLIBFX_Error = -1,
    ADLIBFX_Ok = 0,
    ADLIBFX_NoVoices,
    ADLIBFX_VoiceNotFound,
    ADLIBFX_DPMI_Error
};

// The effect record: length (4 bytes, little-endian: frequency bytes, one a tick), 2 unused, the
// operator registers 20h, 23h, 40h, 43h, 60h, 63h, 80h, 83h, E0h, E3h (10 bytes), 6 unused, the
// block in bits 0-2 (byte 22), then the frequency bytes.
constexpr int ADLIBFX_HeaderSize = 23;

extern int ADLIBFX_ErrorCode;

const char* ADLIBFX_ErrorString(int ErrorNumber);
int ADLIBFX_Init();
int ADLIBFX_Shutdown();
int ADLIBFX_Play(const std::uint8_t* sound, int volume, int priority, std::uint32_t callbackval);
int ADLIBFX_Stop(int handle);
int ADLIBFX_SoundPlaying(int handle);
int ADLIBFX_VoiceAvailable(int priority);
int ADLIBFX_SetVolume(int handle, int volume);
int ADLIBFX_SetTotalVolume(int volume);
int ADLIBFX_GetTotalVolume();
void ADLIBFX_SetCallBack(void (*function)(std::uint32_t));
void ADLIBFX_SendOutput(int reg, int data);
