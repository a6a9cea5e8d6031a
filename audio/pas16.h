// The Pro AudioSpectrum driver: the mixer's DMA ring played through the card's sample-rate timer and
// buffer counter, an interrupt per division; the card and its settings found through its resident
// driver (interrupt 2Fh) and its mixer set through the resident driver's function table.
#pragma once

#include <cstdint>

enum PAS_ERRORS {
    PAS_Warning = -2,
    PAS_Error = -1,
    PAS_Ok = 0,
    PAS_DriverNotFound,
    PAS_DmaError,
    PAS_InvalidIrq,
    PAS_UnableToSetIrq,
    PAS_UnsupportedIrq,
    PAS_NoSoundPlaying,
    PAS_CardNotFound,
    PAS_DPMI_Error,
    PAS_OutOfMemory
};

constexpr unsigned PAS_DefaultSampleRate = 11000;
constexpr unsigned PAS_MinSamplingRate = 4000;
constexpr unsigned PAS_MaxSamplingRate = 44000;
constexpr long PAS_TimerRate = 1193180;

extern int PAS_ErrorCode;
extern int PAS_DMAChannel;
extern int PAS_Irq;
extern int PAS_TranslateCode;
extern std::uint8_t* PAS_State; // the resident driver's mirror of the write-only registers
extern std::uint8_t* PAS_Func;  // its table of far entry points
extern unsigned PAS_SampleRate;
extern unsigned PAS_TimeInterval;
extern int PAS_TransferLength;

const char* PAS_ErrorString(int ErrorNumber);
int PAS_Init();
void PAS_Shutdown();
int PAS_SetMixMode(int mode);
void PAS_SetPlaybackRate(unsigned rate);
unsigned PAS_GetPlaybackRate();
int PAS_BeginBufferedPlayback(std::uint8_t* BufferStart, int BufferSize, int NumDivisions,
                              unsigned SampleRate, int MixMode, void (*CallBackFunc)());
int PAS_BeginBufferedRecord(std::uint8_t* BufferStart, int BufferSize, int NumDivisions, unsigned SampleRate,
                            int MixMode, void (*CallBackFunc)());
void PAS_StopPlayback();
int PAS_GetCurrentPos();
void PAS_SetCallBack(void (*func)());
int PAS_GetCardInfo(int* MaxSampleBits, int* MaxChannels);
int PAS_SetPCMVolume(int volume);
int PAS_GetPCMVolume();
void PAS_SetFMVolume(int volume);
int PAS_GetFMVolume();
int PAS_SaveMusicVolume();
void PAS_RestoreMusicVolume();

int PAS_CheckForDriver();
std::uint8_t* PAS_GetStateTable();
std::uint8_t* PAS_GetFunctionTable();
int PAS_GetCardSettings();
int PAS_CallMVFunction(int entry, int bx, int cx, int dx);
int PAS_FindCard();
void PAS_SaveState();
void PAS_RestoreState();
void PAS_ServiceInterrupt();
