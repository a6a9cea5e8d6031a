// The SoundScape driver: the mixer's DMA ring played through the board's codec, an interrupt per
// division; the settings come from SNDSCAPE.INI in the folder the SNDSCAPE variable names.
#pragma once

#include <cstdint>

// Negative values are general results whose cause is in SOUNDSCAPE_ErrorCode; positive ones name
// the cause themselves.
enum SOUNDSCAPE_ERRORS {
    SOUNDSCAPE_Warning = -2,
    SOUNDSCAPE_Error = -1,
    SOUNDSCAPE_Ok = 0,
    SOUNDSCAPE_EnvNotFound,
    SOUNDSCAPE_InitFileNotFound,
    SOUNDSCAPE_MissingProductInfo,
    SOUNDSCAPE_MissingPortInfo,
    SOUNDSCAPE_MissingDMAInfo,
    SOUNDSCAPE_MissingIRQInfo,
    SOUNDSCAPE_MissingSBIRQInfo,
    SOUNDSCAPE_MissingSBENABLEInfo,
    SOUNDSCAPE_MissingWavePortInfo,
    SOUNDSCAPE_HardwareError,
    SOUNDSCAPE_NoSoundPlaying,
    SOUNDSCAPE_InvalidSBIrq,
    SOUNDSCAPE_UnableToSetIrq,
    SOUNDSCAPE_DmaError,
    SOUNDSCAPE_DPMI_Error,
    SOUNDSCAPE_OutOfMemory
};

// Filled by SOUNDSCAPE_FindCard from the INI file and the probe; a failed search can leave it
// partly filled.
struct SOUNDSCAPE_CONFIG {
    std::int32_t BasePort;
    // The codec's index port; data is at +1 and interrupt status at +2. It is BasePort + 8 unless
    // ChipID is 0.
    std::int32_t WavePort;
    std::int32_t DMAChan;
    std::int32_t WaveIRQ;
    std::int32_t MIDIIRQ;
    // 0, 1 or 2, from the probe; it decides which registers setup and shutdown touch.
    std::int32_t ChipID;
    std::int32_t SBEmul;
    std::int32_t OldIRQs;
    std::int32_t WaveIRQCode;
    std::int32_t SoundFX;
};

extern SOUNDSCAPE_CONFIG SOUNDSCAPE_Config;
extern int SOUNDSCAPE_ErrorCode;
// -1 until a card has been found.
extern int SOUNDSCAPE_DMAChannel;
extern unsigned SOUNDSCAPE_SampleRate;

const char* SOUNDSCAPE_ErrorString(int ErrorNumber);
int SOUNDSCAPE_Init();
void SOUNDSCAPE_Shutdown();
int SOUNDSCAPE_GetCardInfo(int* MaxSampleBits, int* MaxChannels);
int SOUNDSCAPE_GetMIDIPort();
int SOUNDSCAPE_SetMixMode(int mode);
void SOUNDSCAPE_SetPlaybackRate(unsigned rate);
unsigned SOUNDSCAPE_GetPlaybackRate();
int SOUNDSCAPE_BeginBufferedPlayback(std::uint8_t* BufferStart, int BufferSize, int NumDivisions,
                                     unsigned SampleRate, int MixMode, void (*CallBackFunc)());
void SOUNDSCAPE_StopPlayback();
// Position in samples from the buffer's start, or SOUNDSCAPE_Error when nothing plays.
int SOUNDSCAPE_GetCurrentPos();
void SOUNDSCAPE_SetCallBack(void (*func)());
int SOUNDSCAPE_FindCard();
void SOUNDSCAPE_ServiceInterrupt();
