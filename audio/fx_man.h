// The sound-effects interface: the one entry to digital effects; forwards to the device's back end.
#pragma once

#include "audio/sndcards.h"

#include <cstdint>

// The negative values are what calls return and the positive ones are reasons kept in
// FX_ErrorCode. FX_ErrorString accepts either kind. Handles share the return value with the
// negative codes, so test a play result for being below zero.
enum FX_ERRORS {
    FX_Warning = -2,
    FX_Error = -1,
    FX_Ok = 0,
    FX_ASSVersion,
    FX_BlasterError,
    FX_SoundCardError,
    FX_InvalidCard,
    FX_MultiVocError,
    FX_DPMI_Error
};

extern int FX_ErrorCode;
// Treat it as read-only: assigning it directly would redirect later calls to a back end that was
// never started.
extern int FX_SoundDevice;
extern int FX_Installed;

const char* FX_ErrorString(int ErrorNumber);
// CardInfo must point to a writable structure. The call also selects the card, so probe before
// FX_Init, not while sound is running.
int FX_SetupCard(int SoundCard, FX_CARD_INFO* CardInfo);
int FX_GetBlasterSettings(BLASTER_CONFIG* blaster);
int FX_SetupSoundBlaster(BLASTER_CONFIG blaster, int* MaxVoices, int* MaxSampleBits, int* MaxChannels);
// May be called again to change card or format; the running system is shut down first, even if the
// new start then fails.
int FX_Init(int SoundCard, int numvoices, int numchannels, int samplebits, unsigned mixrate);
int FX_Shutdown();
// Call it after FX_Init, since the function is handed to the back end of the card selected at that
// moment.
int FX_SetCallBack(void (*function)(std::uint32_t));
void FX_SetVolume(int volume);
int FX_GetVolume();

void FX_SetReverseStereo(int setting);
int FX_GetReverseStereo();
void FX_SetReverb(int reverb);
void FX_SetFastReverb(int reverb);
int FX_GetMaxReverbDelay();
int FX_GetReverbDelay();
void FX_SetReverbDelay(int delay);

// A result of 0 can also mean that the selected card has no effects at all.
int FX_VoiceAvailable(int priority);
int FX_SetPan(int handle, int vol, int left, int right);
int FX_SetPitch(int handle, int pitchoffset);
int FX_SetFrequency(int handle, int frequency);

// Every image is given with its length: nothing past it is read.
int FX_PlayVOC(const std::uint8_t* ptr, std::uint32_t length, int pitchoffset, int vol, int left, int right,
               int priority, std::uint32_t callbackval);
int FX_PlayLoopedVOC(const std::uint8_t* ptr, std::uint32_t length, long loopstart, long loopend,
                     int pitchoffset, int vol, int left, int right, int priority, std::uint32_t callbackval);
int FX_PlayWAV(const std::uint8_t* ptr, std::uint32_t length, int pitchoffset, int vol, int left, int right,
               int priority, std::uint32_t callbackval);
int FX_PlayLoopedWAV(const std::uint8_t* ptr, std::uint32_t length, long loopstart, long loopend,
                     int pitchoffset, int vol, int left, int right, int priority, std::uint32_t callbackval);
int FX_PlayVOC3D(const std::uint8_t* ptr, std::uint32_t length, int pitchoffset, int angle, int distance,
                 int priority, std::uint32_t callbackval);
int FX_PlayWAV3D(const std::uint8_t* ptr, std::uint32_t length, int pitchoffset, int angle, int distance,
                 int priority, std::uint32_t callbackval);
int FX_PlayRaw(const std::uint8_t* ptr, std::uint32_t length, unsigned rate, int pitchoffset, int vol,
               int left, int right, int priority, std::uint32_t callbackval);
int FX_PlayLoopedRaw(const std::uint8_t* ptr, std::uint32_t length, const std::uint8_t* loopstart,
                     const std::uint8_t* loopend, unsigned rate, int pitchoffset, int vol, int left,
                     int right, int priority, std::uint32_t callbackval);
// The handle is the value a play call returned. On a one-voice device the angle is ignored and
// distance alone sets the level.
int FX_Pan3D(int handle, int angle, int distance);
int FX_SoundActive(int handle);
int FX_SoundsPlaying();
int FX_StopSound(int handle);
int FX_StopAllSounds();
// The function hands back the next block through its two pointers, the address in the first and
// the length in the second.
int FX_StartDemandFeedPlayback(void (*function)(char** ptr, std::uint32_t* length), int rate, int pitchoffset,
                               int vol, int left, int right, int priority, std::uint32_t callbackval);
// FX_Warning means that nothing was started, either because the card cannot record or because the
// mixer refused.
int FX_StartRecording(int MixRate, void (*function)(char* ptr, int length));
void FX_StopRecord();
