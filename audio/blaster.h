// The Sound Blaster family driver: the DSP, auto-initialising DMA over a ring in equal divisions,
// an interrupt per division, and the card's mixer chip.
#pragma once

#include "audio/sndcards.h"

#include <cstdint>

#ifdef QX_SETUP_BUILD
// Setup builds use this shorter list, without the interrupt, MIDI and card type codes. The numbers
// after BLASTER_AddrNotSet therefore differ between builds: BLASTER_DMANotSet is 3 here and 4 in
// the other list, BLASTER_OutOfMemory 13 against 17. Compare by name, and don't pass raw values
// between the two builds.
enum BLASTER_ERRORS {
    BLASTER_Warning = -2,
    BLASTER_Error = -1,
    BLASTER_Ok = 0,
    BLASTER_EnvNotFound,
    BLASTER_AddrNotSet,
    BLASTER_DMANotSet,
    BLASTER_DMA16NotSet,
    BLASTER_InvalidParameter,
    BLASTER_CardNotReady,
    BLASTER_NoSoundPlaying,
    BLASTER_InvalidIrq,
    BLASTER_UnableToSetIrq,
    BLASTER_DmaError,
    BLASTER_NoMixer,
    BLASTER_DPMI_Error,
    BLASTER_OutOfMemory
};
#else
// Values count up from BLASTER_Ok, so inserting a code in the middle renumbers the ones after it.
enum BLASTER_ERRORS {
    BLASTER_Warning = -2,
    BLASTER_Error = -1,
    BLASTER_Ok = 0,
    BLASTER_EnvNotFound,
    BLASTER_AddrNotSet,
    BLASTER_IntNotSet,
    BLASTER_DMANotSet,
    BLASTER_DMA16NotSet,
    BLASTER_MIDINotSet,
    BLASTER_CardTypeNotSet,
    BLASTER_InvalidParameter,
    BLASTER_UnsupportedCardType,
    BLASTER_CardNotReady,
    BLASTER_NoSoundPlaying,
    BLASTER_InvalidIrq,
    BLASTER_UnableToSetIrq,
    BLASTER_DmaError,
    BLASTER_NoMixer,
    BLASTER_DPMI_Error,
    BLASTER_OutOfMemory
};
#endif

// No enumerator has the value 5, so lying between BLASTER_MinCardType and BLASTER_MaxCardType
// doesn't prove that a number is a named type.
enum BLASTER_Types { SB = 1, SBPro = 2, SB20 = 3, SBPro2 = 4, SB16 = 6 };

constexpr int BLASTER_MinCardType = SB;
constexpr int BLASTER_MaxCardType = SB16;
constexpr int BLASTER_DefaultSampleRate = 11000;
// Both bits set give 1 + 2 = 3, stereo 16-bit; 0 is mono 8-bit.
constexpr int BLASTER_MaxMixMode = 3; // bit 0 stereo, bit 1 16-bit

extern BLASTER_CONFIG BLASTER_Config;
extern int BLASTER_ErrorCode;
extern int BLASTER_Version;
extern int BLASTER_DMAChannel;

const char* BLASTER_ErrorString(int ErrorNumber);
int BLASTER_GetEnv(BLASTER_CONFIG* Config);
// The struct comes by value, so the caller's own copy is left unchanged.
int BLASTER_SetCardSettings(BLASTER_CONFIG Config);
int BLASTER_GetCardSettings(BLASTER_CONFIG* Config);
int BLASTER_GetCardInfo(int* MaxSampleBits, int* MaxChannels);
int BLASTER_Init();
void BLASTER_Shutdown();

int BLASTER_SetMixMode(int mode);
void BLASTER_SetPlaybackRate(unsigned rate);
unsigned BLASTER_GetPlaybackRate();
// Equal divisions set the interrupt spacing: 4096 bytes in 4 divisions means one every 1024 bytes.
// The callback takes no argument, so whatever it needs must be reachable through globals or
// statics.
int BLASTER_BeginBufferedPlayback(std::uint8_t* BufferStart, int BufferSize, int NumDivisions,
                                  unsigned SampleRate, int MixMode, void (*CallBackFunc)());
int BLASTER_BeginBufferedRecord(std::uint8_t* BufferStart, int BufferSize, int NumDivisions,
                                unsigned SampleRate, int MixMode, void (*CallBackFunc)());
void BLASTER_StopPlayback();
int BLASTER_GetCurrentPos();
void BLASTER_SetCallBack(void (*func)());

int BLASTER_CardHasMixer();
int BLASTER_GetVoiceVolume();
int BLASTER_SetVoiceVolume(int volume);
int BLASTER_GetMidiVolume();
int BLASTER_SetMidiVolume(int volume);
void BLASTER_SaveVoiceVolume();
void BLASTER_RestoreVoiceVolume();
void BLASTER_SaveMidiVolume();
void BLASTER_RestoreMidiVolume();
int BLASTER_ReadMixer(int reg);
void BLASTER_WriteMixer(int reg, int data);
#ifdef QX_SETUP_BUILD
int BLASTER_SetupWaveBlaster();
#else
// The parameter list depends on QX_SETUP_BUILD, so callers must be compiled with the same setting
// as the definition.
int BLASTER_SetupWaveBlaster(int address);
#endif
void BLASTER_ShutdownWaveBlaster();

int BLASTER_ResetDSP();
int BLASTER_ReadDSP();
int BLASTER_WriteDSP(unsigned data);
int BLASTER_GetDSPVersion();
void BLASTER_SpeakerOn();
void BLASTER_SpeakerOff();
void BLASTER_EnableInterrupt();
void BLASTER_DisableInterrupt();
int BLASTER_SetupDMABuffer(std::uint8_t* BufferPtr, int BufferSize, int mode);
void BLASTER_ServiceInterrupt();
