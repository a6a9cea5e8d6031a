// The software mixer: voices of VOC, WAV, raw and demand-fed sound mixed into a ring of pages that
// a card plays by DMA. Sound images stay in the caller's memory while they play; every play call
// takes the image's length and reads nothing beyond it.
#pragma once

#include "audio/mv_mix.h"

#include <array>
#include <cstdint>

// Only the first three values are spelled out; the rest count up from MV_UnsupportedCard at 1 to
// MV_NullRecordFunction at 18, so a new code inserted in the middle renumbers those after it.
enum MV_Errors {
    MV_Warning = -2,
    MV_Error = -1,
    MV_Ok = 0,
    MV_UnsupportedCard,
    MV_NotInstalled,
    MV_NoVoices,
    MV_NoMem,
    MV_VoiceNotFound,
    MV_BlasterError,
    MV_PasError,
    MV_SoundScapeError,
    MV_SoundSourceError,
    MV_DPMI_Error,
    MV_InvalidVOCFile,
    MV_InvalidWAVFile,
    MV_InvalidMixMode,
    MV_SoundSourceFailure,
    MV_IrqFailure,
    MV_DMAFailure,
    MV_DMA16Failure,
    MV_NullRecordFunction
};

// The enum is unscoped, so Raw, VOC, DemandFeed and WAV become plain names wherever this header is
// included.
enum VOICE_FORMAT : std::uint8_t { Raw, VOC, DemandFeed, WAV };

// Declared ahead of its definition because a voice stores an MV_FetchRoutine, whose own parameter
// is a VOICE pointer.
struct VOICE;
using MV_FetchRoutine = int (*)(VOICE* voice);
using MV_FeedRoutine = void (*)(char** ptr, std::uint32_t* length);

struct VOICE {
    VOICE* Next;
    VOICE* Prev;
    VOICE_FORMAT Format;
    std::uint8_t SampleBits;
    // Chosen per voice; it is handed the voice itself, so the routine can read and advance that
    // voice's position without globals.
    MV_FetchRoutine FetchBlock;
    MV_MixRoutine MixRoutine;
    const std::uint8_t* ReadPtr;
    // Loop points: addresses in the image; a VOC play-time loop holds byte offsets until its first
    // data block is read (LoopIsOffset).
    const std::uint8_t* LoopStart;
    const std::uint8_t* LoopEnd;
    std::intptr_t LoopStartOffset;
    std::intptr_t LoopEndOffset;
    bool LoopIsOffset;
    std::uint32_t LoopCount;
    std::uint32_t LoopSize;
    std::uint32_t BlockLength;
    std::uint32_t PitchScale;
    std::uint32_t StepWindow;
    const std::uint8_t* Chunk;
    std::uint32_t ChunkLength;
    std::uint32_t SampleRate;
    std::uint32_t Step;
    std::uint32_t Position;
    std::int32_t Active;
    std::int32_t Handle;
    std::int32_t Priority;
    // The routine returns nothing and answers through its two pointer arguments: the address of
    // the next data and its length.
    MV_FeedRoutine FeedRoutine;
    const std::int16_t* LeftTable;
    const std::int16_t* RightTable;
    // This is 32 bits wide, so on a 64-bit build a pointer does not fit in it; pass an index or an
    // id instead.
    std::uint32_t CallbackValue;
    // The image's bounds: no block, chunk or loop reaches past End.
    const std::uint8_t* Image;
    // Compare a wanted length with End minus the current pointer. Adding an unchecked length to
    // the pointer first can form an address outside the image, which is undefined in C++.
    const std::uint8_t* End;
    // The VOC reader's state between blocks.
    int LastBlockType;
    // In the VOC format an extended block can give the time constant, packing and mode for the
    // sound block that follows it, so these values have to outlive the block they were read from.
    int VocTimeConstant;
    int VocPackType;
    int VocMode;
};

struct VList {
    VOICE* start;
    VOICE* end;
};

using MV_CallBack = void (*)(std::uint32_t callbackval);
using MV_RecordFunc = void (*)(char* ptr, int length);

constexpr int MV_MaxPanPosition = 31;
// Must stay one more than MV_MaxPanPosition, since positions run from 0 to 31 and this sizes
// MV_PanTable.
constexpr int MV_NumPanPositions = 32;
constexpr int MV_MaxTotalVolume = 255;
// An inclusive top level, which is why the tables below are sized with MV_MaxVolume + 1, giving 64
// levels.
constexpr int MV_MaxVolume = 63;
constexpr int MV_NumVoices = 8;
constexpr int MixBufferSize = 256; // frames per page
constexpr int NumberOfBuffers = 16;
// Counted in frames, not bytes: 256 * 16 is 4096 frames, which for 16-bit stereo at 4 bytes a
// frame takes 16384 bytes.
constexpr int TotalBufferSize = MixBufferSize * NumberOfBuffers;
constexpr std::uint32_t MV_MaxChunk = 32768; // samples

struct Pan {
    std::uint8_t left;
    std::uint8_t right;
};

// Shared with the mixing routines and the card drivers.
extern std::uint8_t* MV_MixDestination;
extern std::uint32_t MV_MixPosition;
extern const std::int16_t* MV_LeftVolume;
extern const std::int16_t* MV_RightVolume;
extern int MV_SampleSize;
extern int MV_RightChannelOffset;
extern std::uint8_t* MV_HarshClipTable;
// The volume level comes first and the 8-bit index second. That index must be unsigned, because a
// negative char would land before the row.
extern std::array<std::array<std::int16_t, 256>, MV_MaxVolume + 1> MV_VolumeTable;
// The pan position (0 to 31) comes first and the 0 to 63 level second; std::array does not check
// operator[], so swapped indices can run off the table.
extern std::array<std::array<Pan, MV_MaxVolume + 1>, MV_NumPanPositions> MV_PanTable;

extern int MV_ErrorCode;
extern int MV_Installed;
extern int MV_MixMode;
extern int MV_Channels;
extern int MV_Bits;
extern int MV_MixRate;
extern int MV_RequestedMixRate;
extern int MV_BufferSize;
extern int MV_NumberOfBuffers;
extern int MV_BufferLength;
extern int MV_BuffShift;
extern int MV_MixPage;
extern int MV_DMAChannel;
// Has 17 slots, one more than NumberOfBuffers, so the array's size is not the number of pages in
// the ring and must not be used to wrap a page index.
extern std::array<std::uint8_t*, NumberOfBuffers + 1> MV_MixBuffer;
// A voice has a single Next and Prev pair, so it can be linked into this list or VoicePool but not
// both; unlink it from one before adding it to the other.
extern VList VoiceList;
extern VList VoicePool;
extern int MV_VoiceHandle;

extern int MV_ReverbLevel;
extern const std::int16_t* MV_ReverbTable;
extern int MV_ReverbDelay;

const char* MV_ErrorString(int ErrorNumber);
int MV_Init(int soundcard, int MixRate, int Voices, int numchannels, int samplebits);
int MV_Shutdown();
int MV_SetMixMode(int numchannels, int samplebits);
int MV_StartPlayback();
void MV_StopPlayback();
int MV_TestPlayback();
void MV_ServiceVoc();
void MV_Mix(VOICE* voice, int buffer);
void MV_SetVoiceMixMode(VOICE* voice);
VOICE* MV_AllocVoice(int priority);
void MV_CalcVolume(int MaxLevel);
void MV_CalcPanTable();

int MV_VoicePlaying(int handle);
int MV_VoicesPlaying();
int MV_VoiceAvailable(int priority);
int MV_Kill(int handle);
int MV_KillAllVoices();
int MV_SetPitch(int handle, int pitchoffset);
int MV_SetFrequency(int handle, int samplerate);
int MV_SetPan(int handle, int vol, int left, int right);
int MV_Pan3D(int handle, int angle, int distance);
void MV_SetVolume(int volume);
int MV_GetVolume();
void MV_SetCallBack(MV_CallBack function);
void MV_SetReverseStereo(int setting);
int MV_GetReverseStereo();

void MV_SetReverb(int reverb);
void MV_SetFastReverb(int reverb);
int MV_GetMaxReverbDelay();
int MV_GetReverbDelay();
void MV_SetReverbDelay(int delay);

int MV_StartDemandFeedPlayback(MV_FeedRoutine function, int rate, int pitchoffset, int vol, int left,
                               int right, int priority, std::uint32_t callbackval);
// The length is 32 bits, so a larger size_t passed here is silently cut down.
int MV_PlayRaw(const std::uint8_t* ptr, std::uint32_t length, unsigned rate, int pitchoffset, int vol,
               int left, int right, int priority, std::uint32_t callbackval);
// The loop points are addresses within the image, unlike the looped WAV and VOC calls, which take
// them as numbers.
int MV_PlayLoopedRaw(const std::uint8_t* ptr, std::uint32_t length, const std::uint8_t* loopstart,
                     const std::uint8_t* loopend, unsigned rate, int pitchoffset, int vol, int left,
                     int right, int priority, std::uint32_t callbackval);
int MV_PlayWAV(const std::uint8_t* ptr, std::uint32_t length, int pitchoffset, int vol, int left, int right,
               int priority, std::uint32_t callbackval);
int MV_PlayWAV3D(const std::uint8_t* ptr, std::uint32_t length, int pitchoffset, int angle, int distance,
                 int priority, std::uint32_t callbackval);
int MV_PlayLoopedWAV(const std::uint8_t* ptr, std::uint32_t length, long loopstart, long loopend,
                     int pitchoffset, int vol, int left, int right, int priority, std::uint32_t callbackval);
int MV_PlayVOC(const std::uint8_t* ptr, std::uint32_t length, int pitchoffset, int vol, int left, int right,
               int priority, std::uint32_t callbackval);
int MV_PlayVOC3D(const std::uint8_t* ptr, std::uint32_t length, int pitchoffset, int angle, int distance,
                 int priority, std::uint32_t callbackval);
int MV_PlayLoopedVOC(const std::uint8_t* ptr, std::uint32_t length, long loopstart, long loopend,
                     int pitchoffset, int vol, int left, int right, int priority, std::uint32_t callbackval);

int MV_StartRecording(int MixRate, MV_RecordFunc function);
void MV_StopRecord();
