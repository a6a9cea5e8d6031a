// The PC-speaker effect player: one effect at a time, the 8254's channel 2 reprogrammed 140 times a
// second. The game's build only.
#pragma once

#include <cstdint>

enum PCFX_Errors {
    PCFX_Warning = -2,
    PCFX_Error = -1,
    PCFX_Ok = 0,
    PCFX_NoVoices,
    PCFX_VoiceNotFound,
    PCFX_DPMI_Error
};

// The effect record: length in bytes (4, little-endian), 2 unused, then the samples: bytes looked up
// in PCFX_Lookup, or 16-bit timer divisors with the lookup off.
constexpr int PCFX_HeaderSize = 6;

extern int PCFX_ErrorCode;
extern std::int16_t PCFX_Lookup[256];

const char* PCFX_ErrorString(int ErrorNumber);
int PCFX_Init();
int PCFX_Shutdown();
int PCFX_Play(const std::uint8_t* sound, int priority, std::uint32_t callbackval);
int PCFX_Stop(int handle);
int PCFX_SoundPlaying(int handle);
int PCFX_VoiceAvailable(int priority);
int PCFX_SetTotalVolume(int volume);
int PCFX_GetTotalVolume();
void PCFX_UseLookup(int use, unsigned value);
void PCFX_SetCallBack(void (*function)(std::uint32_t));
