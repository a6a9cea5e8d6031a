/*
 * Mixes a set of voices into a ring of pages that a sound card plays continuously. MV_Init
 * allocates the voices and the ring, starts the card through its CardDriver and checks that pages
 * advance. A play call takes a voice from VoicePool, gives it a FetchBlock for its format and
 * appends it to VoiceList; on each card interrupt MV_ServiceVoc picks the next page, lays down
 * silence or echo and lets MV_Mix add each listed voice. The interrupt shares the lists with the
 * calling code, so they are changed with interrupts off.
 */
#include "audio/rovuzuza.h"

#include "audio/blaster.h"
#include "audio/dma.h"
#include "audio/dpmi.h"
#include "audio/guswave.h"
#include "audio/ll_man.h"
#include "audio/pas16.h"
#include "audio/pitch.h"
#include "audio/sndcards.h"
#include "audio/sndscape.h"
#include "audio/sndsrc.h"
#include "audio/usrhooks.h"

#include "platform/pc/interrupts.h"
#include "platform/pc/machine.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

// Set by MV_Mix before a voice's first run in a page and not again between runs, so the mix
// routines must leave it just past the last frame they wrote.
std::uint8_t* MV_MixDestination = nullptr;
// The 16.16 source position at which a mix routine stopped; MV_Mix copies it back into the voice
// after each run.
std::uint32_t MV_MixPosition = 0;
const std::int16_t* MV_LeftVolume = nullptr;
const std::int16_t* MV_RightVolume = nullptr;
int MV_SampleSize = 1;
int MV_RightChannelOffset = 0;
std::uint8_t* MV_HarshClipTable = nullptr;
// One row per volume level, indexed by a source byte. Row 0 is all zeros, and its address is what
// marks a channel as silent in MV_Mix and MV_SetVoiceMixMode.
std::array<std::array<std::int16_t, 256>, MV_MaxVolume + 1> MV_VolumeTable{};
std::array<std::array<Pan, MV_MaxVolume + 1>, MV_NumPanPositions> MV_PanTable{};

int MV_ErrorCode = MV_Ok;
int MV_Installed = 0;
int MV_MixMode = 0;
int MV_Channels = 1;
int MV_Bits = 8;
int MV_MixRate = 0;
int MV_RequestedMixRate = 0;
int MV_BufferSize = MixBufferSize;
int MV_NumberOfBuffers = NumberOfBuffers;
int MV_BufferLength = TotalBufferSize;
// Turns a byte offset in the ring into a page number, so it must stay the base-2 logarithm of the
// page size: 8 for 256 bytes, 9 for 512, 10 for 1024.
int MV_BuffShift = 8;
int MV_MixPage = 0;
int MV_DMAChannel = -1;
// One entry more than there can be pages: the entry after the last page in use points back to the
// start of the ring.
std::array<std::uint8_t*, NumberOfBuffers + 1> MV_MixBuffer{};
// A voice is in VoiceList while it sounds and in VoicePool while it is free. Between MV_AllocVoice
// and start_voice it is in neither, so the interrupt does not see it half set up.
VList VoiceList{};
VList VoicePool{};
int MV_VoiceHandle = 0;

int MV_ReverbLevel = 0;
// Null with a nonzero level selects the fast echo routines, which take the level itself instead of
// a table.
const std::int16_t* MV_ReverbTable = nullptr;
// Kept in bytes, while MV_SetReverbDelay and MV_GetReverbDelay speak in frames.
int MV_ReverbDelay = 0;

namespace {

int MV_SoundCard = SoundBlaster;
int MV_MaxVoices = 1;
VOICE* MV_Voices = nullptr;
std::uint32_t MV_TotalMemory = 0;
int MV_BufferDescriptor = 0;
std::uint32_t MV_Silence = 0x80808080;
int MV_SwapLeftRight = 0;
int MV_TotalVolume = MV_MaxTotalVolume;
// True while a page holds nothing but silence, which lets prepare_page leave it alone.
std::array<bool, NumberOfBuffers> MV_BufferEmpty{};
void (*MV_MixFunction)(VOICE*, int) = MV_Mix;
MV_CallBack MV_CallBackFunc = nullptr;
MV_RecordFunc MV_RecordFunction = nullptr;
int MV_Recording = 0;

constexpr std::uint32_t ring_block = 2 * TotalBufferSize;
constexpr std::uint32_t clip_bytes = 2048;
// A step past this would carry the 16.16 position out of 32 bits within a page.
constexpr std::uint32_t max_step = 1u << 23;

void set_error(int code) {
    MV_ErrorCode = code;
}

// Puts back the interrupt state it found instead of switching interrupts on, so scopes can nest:
// MV_AllocVoice holds one while MV_Kill and MV_GetVoice open their own.
struct InterruptsOff {
    bool flags = pc::save_and_disable_interrupts();
    ~InterruptsOff() { pc::restore_interrupts(flags); }
};

// The two ends and the two link offsets are passed the other way round from remove_from, which
// mirrors the list so that the node lands at the tail.
void add_to_tail(VList& list, VOICE* voice) {
    LL_AddNode(reinterpret_cast<char*>(voice), reinterpret_cast<char**>(&list.end),
               reinterpret_cast<char**>(&list.start), offsetof(VOICE, Prev), offsetof(VOICE, Next));
}

void remove_from(VList& list, VOICE* voice) {
    LL_RemoveNode(reinterpret_cast<char*>(voice), reinterpret_cast<char**>(&list.start),
                  reinterpret_cast<char**>(&list.end), offsetof(VOICE, Next), offsetof(VOICE, Prev));
}

// The voice leaves VoiceList for the end of VoicePool.
void MV_StopVoice(VOICE* voice) {
    InterruptsOff off;
    remove_from(VoiceList, voice);
    add_to_tail(VoicePool, voice);
}

void finish_voice(VOICE* voice) {
    if (MV_CallBackFunc) MV_CallBackFunc(voice->CallbackValue);
}

// The voice is returned after interrupts are back on. A caller that must act before the voice can
// finish holds its own InterruptsOff, as MV_Kill does.
VOICE* MV_GetVoice(int handle) {
    InterruptsOff off;
    for (VOICE* voice = VoiceList.start; voice; voice = voice->Next)
        if (voice->Handle == handle) return voice;
    set_error(MV_VoiceNotFound);
    return nullptr;
}

const std::int16_t* volume_row(int level) {
    // Levels 0 to 255 map to rows four at a time: 0 to 3 give the silent row 0, 128 gives row 32,
    // 255 gives row 63.
    return MV_VolumeTable[std::clamp(level, 0, 255) >> 2].data();
}

// On a mono output vol counts and the two sides are ignored; on stereo vol is ignored. The routine
// is chosen again at the end because it depends on whether either side is silent.
void MV_SetVoiceVolume(VOICE* voice, int vol, int left, int right) {
    if (MV_Channels == 1) {
        left = vol;
        right = vol;
    }
    if (MV_SwapLeftRight) {
        voice->LeftTable = volume_row(right);
        voice->RightTable = volume_row(left);
    } else {
        voice->LeftTable = volume_row(left);
        voice->RightTable = volume_row(right);
    }
    MV_SetVoiceMixMode(voice);
}

// Unsigned 64-bit product: a high rate and a high pitch no longer wrap the step.
void set_step(VOICE* voice) {
    std::uint64_t step = static_cast<std::uint64_t>(voice->SampleRate) * voice->PitchScale /
                         static_cast<std::uint64_t>(std::max(MV_MixRate, 1));
    voice->Step = static_cast<std::uint32_t>(std::clamp<std::uint64_t>(step, 1, max_step));
    // The distance from the first to the last frame of a page, one step less than the page length,
    // so MV_Mix can tell with one addition whether a page fits in the chunk.
    voice->StepWindow = voice->Step * (MixBufferSize - 1);
}

void fill_silence(std::uint8_t* page, int bytes) {
    for (int i = 0; i + 4 <= bytes; i += 4)
        std::memcpy(page + i, &MV_Silence, 4);
}

void fill_echo(int page) {
    std::uint8_t* ring = MV_MixBuffer[0];
    int dest = page * MV_BufferSize;
    // The remainder of a negative number is negative in C++, hence the second addition. In a
    // 4096-byte ring with a delay of 768, page 0 gives -768 and then 3328.
    int src = ((dest - MV_ReverbDelay) % MV_BufferLength + MV_BufferLength) % MV_BufferLength;
    int count = MV_BufferSize;
    while (count > 0) {
        // A delay that is no multiple of the page size makes the source wrap inside the page, so
        // the copy is split at the end of the ring; the destination page itself does not wrap.
        int length = std::min(count, MV_BufferLength - src);
        if (MV_Bits == 16) {
            if (MV_ReverbTable)
                MV_16BitReverb(ring + src, ring + dest, MV_ReverbTable, length / 2);
            else
                MV_16BitReverbFast(ring + src, ring + dest, length / 2, MV_ReverbLevel);
        } else if (MV_ReverbTable) {
            MV_8BitReverb(ring + src, ring + dest, MV_ReverbTable, length);
        } else {
            MV_8BitReverbFast(ring + src, ring + dest, length, MV_ReverbLevel);
        }
        count -= length;
        dest += length;
        src = (src + length) % MV_BufferLength;
    }
}

void prepare_page(int page) {
    // The echo overwrites the whole page and so takes the place of silence as the base the voices
    // are added to.
    if (MV_ReverbLevel != 0) {
        fill_echo(page);
        return;
    }
#ifndef QX_SETUP_BUILD
    if (MV_BufferEmpty[page]) return;
#endif
    fill_silence(MV_MixBuffer[page], MV_BufferSize);
    MV_BufferEmpty[page] = true;
}

// Runs on the card's interrupt while recording. Recording uses mode 0, one byte per frame, so
// pages are MixBufferSize bytes and NumberOfBuffers in count whatever the playback mode was.
void MV_ServiceRecord() {
    if (MV_RecordFunction)
        MV_RecordFunction(reinterpret_cast<char*>(MV_MixBuffer[0]) + MV_MixPage * MixBufferSize,
                          MixBufferSize);
    MV_MixPage = (MV_MixPage + 1) % NumberOfBuffers;
}

int MV_LockMemory() {
    if (DPMI_Lock(MV_VolumeTable) == DPMI_Ok && DPMI_Lock(MV_PanTable) == DPMI_Ok &&
        DPMI_Lock(MV_MixBuffer) == DPMI_Ok && DPMI_Lock(VoiceList) == DPMI_Ok &&
        DPMI_Lock(VoicePool) == DPMI_Ok && DPMI_Lock(MV_BufferEmpty) == DPMI_Ok && PITCH_LockMemory() == 0)
        return MV_Ok;
    // The pitch tables are locked last in the chain, so a failure has no pitch lock to undo here.
    DPMI_Unlock(MV_VolumeTable);
    DPMI_Unlock(MV_PanTable);
    DPMI_Unlock(MV_MixBuffer);
    DPMI_Unlock(VoiceList);
    DPMI_Unlock(VoicePool);
    DPMI_Unlock(MV_BufferEmpty);
    return MV_Error;
}

void MV_UnlockMemory() {
    DPMI_Unlock(MV_VolumeTable);
    DPMI_Unlock(MV_PanTable);
    DPMI_Unlock(MV_MixBuffer);
    DPMI_Unlock(VoiceList);
    DPMI_Unlock(VoicePool);
    DPMI_Unlock(MV_BufferEmpty);
    PITCH_UnlockMemory();
}

void release_voices() {
    if (MV_Voices) {
        DPMI_UnlockMemory(MV_Voices, MV_TotalMemory);
        USRHOOKS_FreeMem(MV_Voices);
    }
    MV_Voices = nullptr;
    // The clip table lies at the end of the voice block and goes with it; MV_SetVolume tests this
    // pointer before rebuilding the tables. The lists are emptied because their nodes were in the
    // block too.
    MV_HarshClipTable = nullptr;
    VoiceList = {};
    VoicePool = {};
    MV_MaxVoices = 1;
}

// What the mixer asks of each kind of card. `begin` starts the buffered playback of the mix ring and
// sets MV_MixRate and MV_DMAChannel; `position` is -1 for a card without a DMA position.
struct CardDriver {
    int (*init)(int soundcard); // an MV_ code
    void (*shutdown)();
    int (*set_mix_mode)(int mode);
    int (*begin)(); // MV_Ok, or MV_Error with the error set
    void (*stop)();
    int (*position)();
    int playback_failure; // what a failed playback test says when there is no DMA position to tell
};

// The cards that play the ring by DMA share one start-up shape; `Fail` is the code it reports.
template <int Ok, int Fail, auto Begin, auto Rate, auto& Dma> int begin_dma_card() {
    if (Begin(MV_MixBuffer[0], TotalBufferSize, MV_NumberOfBuffers,
              static_cast<unsigned>(MV_RequestedMixRate), MV_MixMode, MV_ServiceVoc) != Ok) {
        set_error(Fail);
        return MV_Error;
    }
    // Steps are worked out from the rate the card reports after starting, which may differ from
    // the one requested.
    MV_MixRate = static_cast<int>(Rate());
    MV_DMAChannel = Dma;
    return MV_Ok;
}

int blaster_init(int) {
    if (BLASTER_Init() != BLASTER_Ok) return MV_BlasterError;
    if (BLASTER_Config.Type == SBPro || BLASTER_Config.Type == SBPro2)
        MV_SwapLeftRight = 1; // these models play the right channel first
    return MV_Ok;
}

constexpr CardDriver blaster = {blaster_init,
                                BLASTER_Shutdown,
                                BLASTER_SetMixMode,
                                begin_dma_card<BLASTER_Ok, MV_BlasterError, BLASTER_BeginBufferedPlayback,
                                               BLASTER_GetPlaybackRate, BLASTER_DMAChannel>,
                                BLASTER_StopPlayback,
                                BLASTER_GetCurrentPos,
                                MV_DMAFailure};

int pas_init(int) {
    return PAS_Init() != PAS_Ok ? MV_PasError : MV_Ok;
}

constexpr CardDriver pas = {
    pas_init,
    PAS_Shutdown,
    PAS_SetMixMode,
    begin_dma_card<PAS_Ok, MV_PasError, PAS_BeginBufferedPlayback, PAS_GetPlaybackRate, PAS_DMAChannel>,
    PAS_StopPlayback,
    PAS_GetCurrentPos,
    MV_DMAFailure};

int soundscape_init(int) {
    return SOUNDSCAPE_Init() != SOUNDSCAPE_Ok ? MV_SoundScapeError : MV_Ok;
}

constexpr CardDriver soundscape = {
    soundscape_init,
    SOUNDSCAPE_Shutdown,
    SOUNDSCAPE_SetMixMode,
    begin_dma_card<SOUNDSCAPE_Ok, MV_SoundScapeError, SOUNDSCAPE_BeginBufferedPlayback,
                   SOUNDSCAPE_GetPlaybackRate, SOUNDSCAPE_DMAChannel>,
    SOUNDSCAPE_StopPlayback,
    SOUNDSCAPE_GetCurrentPos,
    MV_DMAFailure};

// The UltraSound plays voices of its own: the mixer only starts and stops its kit, and has no code
// of its own for it (its failures report the Sound Blaster's, code 6).
int ultrasound_init(int) {
    return GUSWAVE_Init(2) != GUSWAVE_Ok ? MV_BlasterError : MV_Ok;
}
int ultrasound_mix_mode(int mode) {
    return mode;
}
int ultrasound_begin() {
    set_error(MV_BlasterError);
    return MV_Error;
}
void ultrasound_stop() {
    GUSWAVE_KillAllVoices();
}
int no_position() {
    return -1;
}

constexpr CardDriver ultrasound = {ultrasound_init, GUSWAVE_Shutdown, ultrasound_mix_mode, ultrasound_begin,
                                   ultrasound_stop, no_position,      MV_UnsupportedCard};

int soundsource_init(int soundcard) {
    return SS_Init(soundcard) != SS_Ok ? MV_SoundSourceError : MV_Ok;
}
int soundsource_begin() {
    SS_BeginBufferedPlayback(MV_MixBuffer[0], TotalBufferSize, MV_NumberOfBuffers, MV_ServiceVoc);
    // With no DMA channel MV_ServiceVoc cannot ask where the card is and counts pages by its
    // interrupts.
    MV_DMAChannel = -1;
    MV_MixRate = 7000;
    return MV_Ok;
}

constexpr CardDriver soundsource = {soundsource_init, SS_Shutdown, SS_SetMixMode,        soundsource_begin,
                                    SS_StopPlayback,  no_position, MV_SoundSourceFailure};

// The driver of a card kind, or null for one the mixer does not play on.
const CardDriver* card_driver(int soundcard) {
    switch (soundcard) {
    case SoundBlaster:
    case Awe32:
        return &blaster;
    case ProAudioSpectrum:
    case SoundMan16:
        return &pas;
    case SoundScape:
        return &soundscape;
    case UltraSound:
        return &ultrasound;
    case SoundSource:
    case TandySoundSource:
        return &soundsource;
    default:
        return nullptr;
    }
}

int init_card(int soundcard) {
    // Cleared before the card's init, since blaster_init sets it for the models that need it; an
    // earlier MV_SetReverseStereo does not survive an init.
    MV_SwapLeftRight = 0;
    const CardDriver* card = card_driver(soundcard);
    return card ? card->init(soundcard) : MV_UnsupportedCard;
}

void shutdown_card() {
    if (const CardDriver* card = card_driver(MV_SoundCard)) card->shutdown();
}

// The 4096-byte ring must not cross a 64 KB boundary for DMA; the 8192-byte block leaves room.
void place_ring(std::uint8_t* block) {
    std::uint32_t linear = DPMI_Linear(block);
    std::uint8_t* ring = block;
    // A block at linear 0x1F800 has 0xF800 + 0x1000 = 0x10800, past the boundary, so the ring
    // moves up 0x800 bytes to 0x20000. The move is always shorter than the ring, which is why a
    // block of twice its size is enough.
    if ((linear & 0xFFFF) + TotalBufferSize > 0x10000) ring += 0x10000 - (linear & 0xFFFF);
    for (int i = 0; i < MV_NumberOfBuffers; i++)
        MV_MixBuffer[i] = ring + i * MV_BufferSize;
    MV_MixBuffer[MV_NumberOfBuffers] = ring;
}

int allocate_voices(int Voices) {
    // One allocation holds the voices first and the clip table in its last 2048 bytes, so a single
    // lock covers what the interrupt mixes from.
    MV_TotalMemory = static_cast<std::uint32_t>(Voices) * sizeof(VOICE) + clip_bytes;
    void* memory = nullptr;
    if (USRHOOKS_GetMem(&memory, MV_TotalMemory) != 0 || !memory) return MV_NoMem;
    if (DPMI_LockMemory(memory, MV_TotalMemory) != DPMI_Ok) {
        USRHOOKS_FreeMem(memory);
        return MV_DPMI_Error;
    }
    std::memset(memory, 0, MV_TotalMemory);
    MV_Voices = static_cast<VOICE*>(memory);
    MV_MaxVoices = Voices;
    VoiceList = {};
    VoicePool = {};
    for (int i = 0; i < Voices; i++)
        add_to_tail(VoicePool, &MV_Voices[i]);
    MV_HarshClipTable = static_cast<std::uint8_t*>(memory) + MV_TotalMemory - clip_bytes;
    return MV_Ok;
}

// Starting a voice: its volume tables and routine, then into VoiceList with interrupts off.
int start_voice(VOICE* voice, int vol, int left, int right) {
    MV_SetVoiceVolume(voice, vol, left, right);
    InterruptsOff off;
    add_to_tail(VoiceList, voice);
    // The handle is read before interrupts come back on; after that the voice may finish and be
    // taken for another sound.
    return voice->Handle;
}

// Builds a clean record and copies it over the voice, so loop pointers, block counts and position
// from the previous sound cannot leak into this one. Just the handle given by MV_AllocVoice is
// kept. The caller must fill in the format fields and pass the voice to start_voice.
VOICE* new_voice(int priority, std::uint32_t callbackval, int pitchoffset) {
    VOICE* voice = MV_AllocVoice(priority);
    if (!voice) {
        set_error(MV_NoVoices);
        return nullptr;
    }
    VOICE fresh{};
    fresh.Handle = voice->Handle;
    fresh.Priority = priority;
    fresh.CallbackValue = callbackval;
    fresh.PitchScale = PITCH_GetScale(pitchoffset);
    fresh.Active = 1;
    // Eight bits stands until a WAV header or a VOC block says otherwise.
    fresh.SampleBits = 8;
    *voice = fresh;
    return voice;
}

bool installed_or_fail() {
    if (MV_Installed) return true;
    set_error(MV_NotInstalled);
    return false;
}

// A ring that did not move: a position past the start means the card's interrupt never came.
int playback_failure() {
    // Position 0 means the DMA never left the start, which points at the channel; the 16-bit case
    // has its own code because it uses a separate channel setting. A negative position carries no
    // such hint, so the card's own code is given.
    const CardDriver* card = card_driver(MV_SoundCard);
    if (!card) return MV_UnsupportedCard;
    int position = card->position();
    if (position > 0) return MV_IrqFailure;
    if (position == 0 && MV_Bits == 16) return MV_DMA16Failure;
    return position == 0 ? MV_DMAFailure : card->playback_failure;
}

// The runtime clock in hundredths of a second.
long hundredths() {
    return static_cast<long>(pc::machine().clock().now() / (pc::nanos_per_second / 100));
}

} // namespace

const char* MV_ErrorString(int ErrorNumber) {
    // The general codes stand for the last error recorded, so a caller can pass on a return value
    // unchanged. Codes of a card are answered by that card's own string function.
    if (ErrorNumber == MV_Warning || ErrorNumber == MV_Error) ErrorNumber = MV_ErrorCode;
    switch (ErrorNumber) {
    case MV_Ok:
        return "Rovuzuza ok.";
    case MV_UnsupportedCard:
        return "Selected sound card is not supported by Rovuzuza.";
    case MV_NotInstalled:
        return "Rovuzuza not installed.";
    case MV_NoVoices:
        return "No free voices available to Rovuzuza.";
    case MV_NoMem:
        return "Out of memory in Rovuzuza.";
    case MV_VoiceNotFound:
        return "No voice with matching handle found.";
    case MV_BlasterError:
        return BLASTER_ErrorString(BLASTER_Error);
    case MV_PasError:
        return PAS_ErrorString(PAS_Error);
    case MV_SoundScapeError:
        return SOUNDSCAPE_ErrorString(SOUNDSCAPE_Error);
    case MV_SoundSourceError:
        return SS_ErrorString(SS_Error);
    case MV_DPMI_Error:
        return "DPMI Error in Rovuzuza.";
    case MV_InvalidVOCFile:
        return "Invalid VOC file passed in to Rovuzuza.";
    case MV_InvalidWAVFile:
        return "Invalid WAV file passed in to Rovuzuza.";
    case MV_InvalidMixMode:
        return "Invalid mix mode request in Rovuzuza.";
    case MV_SoundSourceFailure:
        return "Sound Source playback failed.";
    case MV_IrqFailure:
        return "Playback failed, possibly due to an invalid or conflicting IRQ.";
    case MV_DMAFailure:
        return "Playback failed, possibly due to an invalid or conflicting DMA channel.";
    case MV_DMA16Failure:
        return "Playback failed, possibly due to an invalid or conflicting DMA channel.  \n"
               "Make sure the 16-bit DMA channel is correct.";
    case MV_NullRecordFunction:
        return "Null record function passed to MV_StartRecording.";
    default:
        return "Unknown Rovuzuza error code.";
    }
}

void MV_Mix(VOICE* voice, int buffer) {
    // A voice that was just started has no chunk yet, so its first block is read here at the first
    // mix. A fetch that returns 0 leaves the page as it is for this voice.
    if (voice->ChunkLength == 0 && !voice->FetchBlock(voice)) return;
    MV_MixDestination = MV_MixBuffer[buffer];
    MV_LeftVolume = voice->LeftTable;
    MV_RightVolume = voice->RightTable;
    // With the left side silent, the right table is used as if it were the left one and the
    // destination moves to the right channel. That lets a one-channel routine do the work,
    // matching the choice made in MV_SetVoiceMixMode.
    if (MV_Channels == 2 && voice->LeftTable == MV_VolumeTable[0].data()) {
        MV_LeftVolume = voice->RightTable;
        MV_MixDestination += MV_RightChannelOffset;
    }
    std::uint32_t remaining = MixBufferSize;
    std::uint32_t window = voice->StepWindow;
    while (remaining > 0) {
        std::uint32_t count;
        if (voice->Position + window < voice->ChunkLength) {
            count = remaining;
        } else if (voice->ChunkLength <= voice->Position) {
            voice->FetchBlock(voice);
            return;
        } else {
            // Rounds up the number of steps that still start inside the chunk. With 100 samples
            // left and a step of 1.5 this is 67 frames, the last one at sample 99.
            count = static_cast<std::uint32_t>(
                (static_cast<std::uint64_t>(voice->ChunkLength - voice->Position) + voice->Step - 1) /
                voice->Step);
        }
        // A chunk of one step is mixed whole: dropping it, a loop that short would never advance.
        bool odd = (count & 1) && count > 1;
        // The mix routines get an even count except for a run of one. In the 67-frame case 66 are
        // mixed and the position moves one step further, from 99 to 100.5, so the next chunk
        // begins half a sample in and the page still gets its full number of frames.
        if (odd) count &= ~1u;
        voice->MixRoutine(voice->Position, voice->Step, voice->Chunk, count);
        if (odd) MV_MixPosition += voice->Step; // the skipped step's frame comes from the next chunk
        remaining -= count;
        voice->Position = MV_MixPosition;
        // Fetching as soon as the chunk is used up means a voice whose data ends exactly with the
        // page is marked inactive in this pass and not one page later.
        if (voice->Position >= voice->ChunkLength && !voice->FetchBlock(voice)) return;
        window = remaining > 0 ? (remaining - 1) * voice->Step : 0; // a count left odd needs it too
    }
}

void MV_ServiceVoc() {
    if (MV_DMAChannel >= 0) {
        // The DMA offset gives the page being played now; the one after it is filled. With a shift
        // of 8, offset 1300 is in page 5, so page 6 is mixed. Reading the position each time keeps
        // mixing in step even if an interrupt was lost.
        std::uint32_t offset = DMA_GetCurrentPos(MV_DMAChannel) - DPMI_Linear(MV_MixBuffer[0]);
        MV_MixPage =
            static_cast<int>((offset >> MV_BuffShift) % static_cast<std::uint32_t>(MV_NumberOfBuffers));
    }
    MV_MixPage = (MV_MixPage + 1) % MV_NumberOfBuffers;
    prepare_page(MV_MixPage);
    for (VOICE* voice = VoiceList.start; voice;) {
        MV_BufferEmpty[MV_MixPage] = false;
        MV_MixFunction(voice, MV_MixPage);
        // Read before MV_StopVoice, which relinks the voice into the pool and so changes its Next.
        VOICE* next = voice->Next;
        // FetchBlock clears Active when the data ends. The voice is already back in the pool when
        // its callback runs, so the callback can start a new sound on it.
        if (!voice->Active) {
            MV_StopVoice(voice);
            finish_voice(voice);
        }
        voice = next;
    }
}

// Chooses by source width, output width and whether both sides are heard. It must run again
// whenever one of these changes for a voice: MV_SetVoiceVolume calls it for the tables,
// start_voc_data for the sample width.
void MV_SetVoiceMixMode(VOICE* voice) {
    InterruptsOff off;
    bool source16 = voice->SampleBits == 16;
    bool output16 = MV_Bits == 16;
    bool both = MV_Channels == 2 && voice->RightTable != MV_VolumeTable[0].data() &&
                voice->LeftTable != MV_VolumeTable[0].data();
    static constexpr MV_MixRoutine routines[2][2][2] = {
        {{MV_Mix8BitMono, MV_Mix8BitStereo}, {MV_Mix16BitMono, MV_Mix16BitStereo}},
        {{MV_Mix8BitMono16, MV_Mix8BitStereo16}, {MV_Mix16BitMono16, MV_Mix16BitStereo16}},
    };
    voice->MixRoutine = routines[source16][output16][both];
}

VOICE* MV_AllocVoice(int priority) {
    // While recording the ring belongs to the record function, so no voice is handed out.
    if (MV_Recording) return nullptr;
    VOICE* voice;
    {
        InterruptsOff off;
        if (!VoicePool.start) {
            VOICE* lowest = VoiceList.start;
            // The comparison is strict, so among voices of equal lowest priority the one nearest
            // the head, the longest playing, is given up. A request of equal priority is enough to
            // take its place.
            for (VOICE* v = VoiceList.start; v; v = v->Next)
                if (v->Priority < lowest->Priority) lowest = v;
            // MV_Kill returns the voice to the pool and runs its callback, here with interrupts
            // still off. That callback may take the freed voice itself, so the pool is checked
            // again below.
            if (lowest && priority >= lowest->Priority) MV_Kill(lowest->Handle);
        }
        voice = VoicePool.start;
        if (!voice) return nullptr;
        remove_from(VoicePool, voice);
    }
    do {
        MV_VoiceHandle++;
        // Handles stay at 1 or above, which keeps them apart from the negative error returns; one
        // still held by a playing voice is skipped.
        if (MV_VoiceHandle < 1) MV_VoiceHandle = 1;
    } while (MV_VoicePlaying(MV_VoiceHandle));
    voice->Handle = MV_VoiceHandle;
    return voice;
}

// Rewrites the tables in place. Voices and the echo hold pointers to rows, so a new total volume
// reaches sounds already playing without touching them. The entries depend on MV_Bits, so the mix
// mode must be settled first.
void MV_CalcVolume(int MaxLevel) {
    for (int i = 0; i < 128; i++)
        MV_HarshClipTable[i] = 0;
    // Entry 128 + s holds s limited to 0 to 255. A ring byte plus an 8-bit table value lies
    // between -128 and 382, so each such sum has an entry: 300 is looked up at 428 and gives 255.
    for (int i = 0; i < 256; i++)
        MV_HarshClipTable[128 + i] = static_cast<std::uint8_t>(i);
    for (int i = 384; i < 512; i++)
        MV_HarshClipTable[i] = 255;
    for (int volume = 0; volume <= MV_MaxVolume; volume++) {
        int level = (MaxLevel * volume) / MV_MaxTotalVolume;
        for (int i = 0; i < 256; i++) {
            // Centres the byte on zero before scaling: at full level 255 becomes 127 for 8-bit
            // output and 32512 for 16-bit output.
            int value = MV_Bits == 16 ? ((256 * i - 0x8000) * level) / MV_MaxVolume
                                      : ((i - 0x80) * level) / MV_MaxVolume;
            MV_VolumeTable[volume][i] = static_cast<std::int16_t>(value);
        }
    }
}

// Fills left and right levels for each angle and distance. The level falls in a straight line with
// distance, and the side turned away loses k eighths of it: at distance 0 and angle 4 the left is
// 255 - 127 = 128 and the right stays 255.
void MV_CalcPanTable() {
    for (int distance = 0; distance <= MV_MaxVolume; distance++) {
        int level = (255 * (MV_MaxVolume - distance)) / MV_MaxVolume;
        auto ramp = [level](int k) { return static_cast<std::uint8_t>(level - (k * level) / 8); };
        auto full = static_cast<std::uint8_t>(level);
        for (int angle = 0; angle < MV_NumPanPositions; angle++) {
            Pan& pan = MV_PanTable[angle][distance];
            pan.left = angle <= 8 ? ramp(angle) : angle <= 15 ? ramp(16 - angle) : full;
            // The right side is not a mirror of the left: it ramps from angle 17 to 22, is silent
            // at 23 and 24, and climbs back to full at 31, while the left reaches zero at angle 8
            // alone.
            if (angle <= 16)
                pan.right = full;
            else if (angle <= 22)
                pan.right = ramp(angle - 16);
            else if (angle <= 24)
                pan.right = 0;
            else
                pan.right = ramp(31 - angle);
        }
    }
}

int MV_SetMixMode(int numchannels, int samplebits) {
    if (!installed_or_fail()) return MV_Error;
    // Bit 0 asks for stereo and bit 1 for 16 bits. The card answers with the mode it will use, and
    // all sizes below come from that answer, so a request for 16-bit stereo may end as something
    // less.
    int mode = (numchannels == 2 ? 1 : 0) + (samplebits == 16 ? 2 : 0);
    if (const CardDriver* card = card_driver(MV_SoundCard)) MV_MixMode = card->set_mix_mode(mode);
    MV_Channels = (MV_MixMode & 1) ? 2 : 1;
    MV_Bits = (MV_MixMode & 2) ? 16 : 8;
    MV_SampleSize = (MV_Channels * MV_Bits) / 8;
    MV_Silence = MV_Bits == 16 ? 0 : 0x80808080;
    MV_BufferSize = MixBufferSize * MV_SampleSize;
    // The ring keeps its size, so a wider frame means fewer pages: 16-bit stereo, at 4 bytes a
    // frame, has a quarter of the pages of 8-bit mono.
    MV_NumberOfBuffers = TotalBufferSize / MV_BufferSize;
    MV_BufferLength = TotalBufferSize;
    MV_BuffShift = MV_SampleSize == 1 ? 8 : MV_SampleSize == 2 ? 9 : 10;
    MV_RightChannelOffset = MV_SampleSize / 2;
    // Here left and right do not alternate but fill separate halves of the ring. For 8-bit stereo
    // a 512-byte page becomes 256 bytes, and with 8 pages the right channel starts 2048 bytes
    // after the left.
    if (MV_SoundCard == UltraSound && MV_Channels == 2) {
        MV_SampleSize /= 2;
        MV_BufferSize /= 2;
        MV_RightChannelOffset = MV_BufferSize * MV_NumberOfBuffers;
        MV_BufferLength /= 2;
    }
    return MV_Ok;
}

int MV_StartPlayback() {
    fill_silence(MV_MixBuffer[0], TotalBufferSize);
    // The flags must agree with the ring just filled, or prepare_page would skip pages that are
    // not silent.
    for (int i = 0; i < MV_NumberOfBuffers; i++)
        MV_BufferEmpty[i] = true;
    MV_MixPage = 1;
    MV_MixFunction = MV_Mix;
    const CardDriver* card = card_driver(MV_SoundCard);
    if (!card) {
        set_error(MV_UnsupportedCard);
        return MV_Error;
    }
    return card->begin();
}

void MV_StopPlayback() {
    // The card stops first, so no interrupt walks VoiceList while it is emptied. Each voice moves
    // to the pool with interrupts off, and its callback runs after they are restored.
    if (const CardDriver* card = card_driver(MV_SoundCard)) card->stop();
    for (;;) {
        VOICE* voice;
        {
            InterruptsOff off;
            voice = VoiceList.start;
            if (!voice) return;
            remove_from(VoiceList, voice);
            add_to_tail(VoicePool, voice);
        }
        finish_voice(voice);
    }
}

// Waits two seconds with interrupts on and succeeds if the interrupt moved MV_MixPage. The change
// is remembered as it is seen, because the page number goes round and could be back at its first
// value when the wait ends.
int MV_TestPlayback() {
    if (MV_SoundCard == UltraSound) return MV_Ok;
    int start_page = MV_MixPage;
    bool changed = false;
    pc::enable_interrupts();
    long until = hundredths() + 200;
    while (hundredths() < until) {
        pc::wait_for(pc::nanos_per_second / 100);
        changed = changed || MV_MixPage != start_page;
    }
    if (changed) return MV_Ok;
    set_error(playback_failure());
    return MV_Error;
}

int MV_Init(int soundcard, int MixRate, int Voices, int numchannels, int samplebits) {
    if (MV_Installed) MV_Shutdown();
    set_error(MV_Ok);
    if (MV_LockMemory() != MV_Ok) {
        set_error(MV_DPMI_Error);
        return MV_Error;
    }
    // Each stage runs only if the one before succeeded, and the card comes last, so the failure
    // path has memory to give back but no card to shut down. The status is recorded after the
    // cleanup.
    int status = allocate_voices(std::max(Voices, 1));
    std::uint8_t* block = nullptr;
    if (status == MV_Ok && DPMI_GetDOSMemory(&block, &MV_BufferDescriptor, ring_block) != DPMI_Ok)
        status = MV_NoMem;
    if (status == MV_Ok) status = init_card(soundcard);
    if (status != MV_Ok) {
        if (block) DPMI_FreeDOSMemory(MV_BufferDescriptor);
        release_voices();
        MV_UnlockMemory();
        set_error(status);
        return MV_Error;
    }
    MV_CallBackFunc = nullptr;
    MV_RecordFunction = nullptr;
    MV_Recording = 0;
    MV_SoundCard = soundcard;
    // Must be set before MV_SetMixMode, which refuses to work on a mixer that is not installed.
    MV_Installed = 1;
    MV_ReverbLevel = 0;
    MV_ReverbTable = nullptr;
    MV_RequestedMixRate = MixRate;
    // The page size and count from here are needed by the reverb delay and place_ring, and the
    // sample width by MV_CalcVolume, so this precedes them all.
    MV_SetMixMode(numchannels, samplebits);
    MV_ReverbDelay = MV_BufferSize * 3;
    place_ring(block);
    MV_CalcPanTable();
    MV_TotalVolume = MV_MaxTotalVolume;
    MV_CalcVolume(MV_TotalVolume);
    if (MV_StartPlayback() != MV_Ok || MV_TestPlayback() != MV_Ok) {
        // Kept across MV_Shutdown so that the caller reads why playback failed, whatever the
        // teardown records.
        int error = MV_ErrorCode;
        MV_Shutdown();
        set_error(error);
        return MV_Error;
    }
    return MV_Ok;
}

int MV_Shutdown() {
    if (!MV_Installed) return MV_Ok;
    {
        InterruptsOff off;
        // Needs MV_Installed still set, since it and MV_Kill test the flag.
        MV_KillAllVoices();
        MV_Installed = 0;
        if (MV_Recording) MV_StopRecord();
        // Comes after MV_StopRecord because that starts playback again. Only when the card has
        // been stopped and shut down are the voices and the ring it reads released below.
        MV_StopPlayback();
        shutdown_card();
    }
    release_voices();
    MV_UnlockMemory();
    DPMI_FreeDOSMemory(MV_BufferDescriptor);
    MV_MixBuffer.fill(nullptr);
    return MV_Ok;
}

int MV_VoicePlaying(int handle) {
    if (!installed_or_fail()) return 0;
    InterruptsOff off;
    for (VOICE* voice = VoiceList.start; voice; voice = voice->Next)
        if (voice->Handle == handle) return 1;
    return 0;
}

int MV_VoicesPlaying() {
    if (!installed_or_fail()) return 0;
    InterruptsOff off;
    int count = 0;
    for (VOICE* voice = VoiceList.start; voice; voice = voice->Next)
        count++;
    return count;
}

// Applies the same rule as MV_AllocVoice, a free voice or a playing one of no higher priority,
// without taking or stopping anything.
int MV_VoiceAvailable(int priority) {
    if (!installed_or_fail()) return 0;
    InterruptsOff off;
    if (VoicePool.start) return 1;
    VOICE* lowest = VoiceList.start;
    for (VOICE* v = VoiceList.start; v; v = v->Next)
        if (v->Priority < lowest->Priority) lowest = v;
    return lowest && priority >= lowest->Priority ? 1 : 0;
}

int MV_Kill(int handle) {
    if (!installed_or_fail()) return MV_Error;
    VOICE* voice;
    {
        InterruptsOff off;
        voice = MV_GetVoice(handle);
        if (!voice) return MV_Error;
        // Lookup and removal share one interrupts-off scope, so the voice cannot end by itself in
        // between and be reported twice.
        MV_StopVoice(voice);
    }
    finish_voice(voice);
    return MV_Ok;
}

int MV_KillAllVoices() {
    if (!installed_or_fail()) return MV_Error;
    // The head is read afresh each time, since MV_Kill unlinks it and the callback may change the
    // list as well.
    while (VoiceList.start)
        MV_Kill(VoiceList.start->Handle);
    return MV_Ok;
}

int MV_SetPitch(int handle, int pitchoffset) {
    if (!installed_or_fail()) return MV_Error;
    VOICE* voice = MV_GetVoice(handle);
    if (!voice) return MV_Error;
    voice->PitchScale = PITCH_GetScale(pitchoffset);
    set_step(voice);
    return MV_Ok;
}

int MV_SetFrequency(int handle, int samplerate) {
    if (!installed_or_fail()) return MV_Error;
    VOICE* voice = MV_GetVoice(handle);
    if (!voice) return MV_Error;
    // A new frequency discards the voice's pitch offset. A rate of 0 or below is not an error:
    // set_step raises the step to its minimum of 1 and the sound practically stands still.
    voice->PitchScale = PITCH_GetScale(0);
    voice->SampleRate = static_cast<std::uint32_t>(std::max(samplerate, 0));
    set_step(voice);
    return MV_Ok;
}

int MV_SetPan(int handle, int vol, int left, int right) {
    if (!installed_or_fail()) return MV_Warning;
    VOICE* voice = MV_GetVoice(handle);
    if (!voice) return MV_Warning;
    MV_SetVoiceVolume(voice, vol, left, right);
    return MV_Ok;
}

namespace {

struct Placement {
    int vol, left, right;
};

// Turns an angle and distance into a volume for mono output and a pair of sides for stereo. A
// negative distance means the opposite direction: -40 at angle 4 becomes 40 half a turn away,
// table row 10, with volume 215. Distances past 255 count as 255, and the mask wraps the angle.
Placement place_3d(int angle, int distance) {
    if (distance < 0) {
        distance = -distance;
        angle += MV_NumPanPositions / 2;
    }
    distance = std::min(distance, 255);
    const Pan& pan = MV_PanTable[angle & MV_MaxPanPosition][distance >> 2];
    return {std::max(0, 255 - distance), pan.left, pan.right};
}

} // namespace

int MV_Pan3D(int handle, int angle, int distance) {
    Placement p = place_3d(angle, distance);
    return MV_SetPan(handle, p.vol, p.left, p.right);
}

void MV_SetVolume(int volume) {
    MV_TotalVolume = std::clamp(volume, 0, MV_MaxTotalVolume);
    // Without a clip table there are no voices, so just the value is stored; MV_Init then sets the
    // volume back to its maximum.
    if (MV_HarshClipTable) MV_CalcVolume(MV_TotalVolume);
}

int MV_GetVolume() {
    return MV_TotalVolume;
}
void MV_SetCallBack(MV_CallBack function) {
    MV_CallBackFunc = function;
}
void MV_SetReverseStereo(int setting) {
    MV_SwapLeftRight = setting;
}
int MV_GetReverseStereo() {
    return MV_SwapLeftRight;
}

void MV_SetReverb(int reverb) {
    // The result is a row of the volume table, so the echo also follows the total volume. A
    // setting of 128 uses row 32, and anything below 4 turns the echo off.
    MV_ReverbLevel = std::clamp(reverb, 0, MV_MaxTotalVolume) >> 2;
    MV_ReverbTable = MV_ReverbLevel ? MV_VolumeTable[MV_ReverbLevel].data() : nullptr;
}

void MV_SetFastReverb(int reverb) {
    // The level goes to the fast routines as a plain number from 0 to 16, so the total volume does
    // not affect it.
    MV_ReverbLevel = std::clamp(reverb, 0, 16);
    MV_ReverbTable = nullptr;
}

int MV_GetMaxReverbDelay() {
    return MixBufferSize * MV_NumberOfBuffers;
}
int MV_GetReverbDelay() {
    return MV_ReverbDelay / MV_SampleSize;
}

void MV_SetReverbDelay(int delay) {
    // At least one page and at most the whole ring, in frames, then turned into bytes: 512 frames
    // of 16-bit stereo are 2048 bytes. At the full ring length a page echoes what it held one
    // round earlier.
    MV_ReverbDelay = std::clamp(delay, MixBufferSize, MV_GetMaxReverbDelay()) * MV_SampleSize;
}

int MV_StartRecording(int MixRate, MV_RecordFunc function) {
    if (!installed_or_fail()) return MV_Error;
    if (MV_SoundCard != SoundBlaster && MV_SoundCard != Awe32 && MV_SoundCard != ProAudioSpectrum &&
        MV_SoundCard != SoundMan16) {
        set_error(MV_UnsupportedCard);
        return MV_Error;
    }
    if (!function) {
        set_error(MV_NullRecordFunction);
        return MV_Error;
    }
    // The ring is shared with playback, so voices are ended and the card stopped before the buffer
    // is filled with 8-bit silence and turned over to recording.
    MV_StopPlayback();
    std::memset(MV_MixBuffer[0], 0x80, TotalBufferSize);
    MV_RecordFunction = function;
    MV_MixPage = 0;
    bool pas = MV_SoundCard == ProAudioSpectrum || MV_SoundCard == SoundMan16;
    int status = pas ? PAS_BeginBufferedRecord(MV_MixBuffer[0], TotalBufferSize, NumberOfBuffers,
                                               static_cast<unsigned>(MixRate), 0, MV_ServiceRecord)
                     : BLASTER_BeginBufferedRecord(MV_MixBuffer[0], TotalBufferSize, NumberOfBuffers,
                                                   static_cast<unsigned>(MixRate), 0, MV_ServiceRecord);
    if (status != 0) {
        set_error(pas ? MV_PasError : MV_BlasterError);
        return MV_Error;
    }
    // Set only once the card has started; from then on MV_AllocVoice gives out no voices until
    // MV_StopRecord.
    MV_Recording = 1;
    return MV_Ok;
}

void MV_StopRecord() {
    if (!MV_Recording) return;
    if (MV_SoundCard == ProAudioSpectrum || MV_SoundCard == SoundMan16)
        PAS_StopPlayback();
    else
        BLASTER_StopPlayback();
    MV_Recording = 0;
    MV_StartPlayback();
}

namespace {

std::uint32_t read16(const std::uint8_t* p) {
    return p[0] | (p[1] << 8);
}
std::uint32_t read24(const std::uint8_t* p) {
    return read16(p) | (p[2] << 16);
}
std::uint32_t read32(const std::uint8_t* p) {
    // The top byte is widened before the shift, because as an int it would be shifted into the
    // sign bit.
    return read24(p) | (static_cast<std::uint32_t>(p[3]) << 24);
}

int sample_bytes(const VOICE* voice) {
    return voice->SampleBits == 16 ? 2 : 1;
}

// The next chunk of the current block: at most 32768 samples.
void next_chunk(VOICE* voice) {
    std::uint32_t samples = std::min(voice->BlockLength, MV_MaxChunk);
    // Lengths and positions share the 16.16 form. A block of 50000 samples gives a first chunk of
    // 32768, stored as 0x80000000, and leaves 17232 for the next call.
    voice->ChunkLength = samples << 16;
    voice->BlockLength -= samples;
}

// Continues the current block after the chunk just played; the fraction carries over.
void continue_block(VOICE* voice) {
    // Uses the old chunk length and so must come before next_chunk replaces it. A position of
    // 0x80008000 after a full chunk becomes 0x8000, so playback goes on half a sample in and no
    // click marks the join.
    voice->Chunk += (voice->ChunkLength >> 16) * static_cast<std::uint32_t>(sample_bytes(voice));
    voice->Position -= voice->ChunkLength;
    next_chunk(voice);
}

// Serves raw and WAV sounds. ReadPtr stays just past the chunk being played, and BlockLength
// counts the samples after it. When they run out a voice without a loop becomes inactive, and a
// looped one starts again at LoopStart.
int MV_GetNextRawBlock(VOICE* voice) {
    if (voice->BlockLength == 0) {
        if (!voice->LoopStart) {
            voice->Active = 0;
            return 0;
        }
        // Zeroed with the position so that the subtraction below leaves 0: each pass starts
        // exactly at the loop point.
        voice->ChunkLength = 0;
        voice->BlockLength = voice->LoopSize;
        voice->Position = 0;
        voice->ReadPtr = voice->LoopStart;
    }
    voice->Chunk = voice->ReadPtr;
    voice->Position -= voice->ChunkLength;
    next_chunk(voice);
    voice->ReadPtr += (voice->ChunkLength >> 16) * static_cast<std::uint32_t>(sample_bytes(voice));
    return 1;
}

// A demand-fed voice never ends by itself: while its routine supplies nothing it stays silent.
int MV_GetNextDemandFeedBlock(VOICE* voice) {
    if (voice->BlockLength > 0) {
        continue_block(voice);
        return 1;
    }
    // Returns 0 without clearing Active, so the voice stays listed and MV_Mix, finding no chunk,
    // asks again on the next page.
    if (!voice->FeedRoutine) return 0;
    voice->Position = 0;
    char* chunk = nullptr;
    std::uint32_t length = 0;
    voice->FeedRoutine(&chunk, &length);
    voice->Chunk = reinterpret_cast<const std::uint8_t*>(chunk);
    voice->BlockLength = chunk ? length : 0;
    next_chunk(voice);
    return voice->ChunkLength > 0 && voice->Chunk ? 1 : 0;
}

struct VocData {
    const std::uint8_t* start = nullptr;
    std::uint32_t length = 0;
    std::uint32_t rate = 0;
    int bits = 8;
};

enum class VocStep { next, data, end };

// One block at ReadPtr. A block longer than the image is cut at the image's end.
VocStep read_voc_block(VOICE* voice, VocData& data, int& jumps) {
    const std::uint8_t* header = voice->ReadPtr;
    // Running off the image counts as a terminator, so a file without an end block stops the same
    // way.
    int type = header < voice->End ? header[0] : 0;
    if (type == 0) {
        // Applies when a repeat block is still open at the terminator. LoopStart must lie inside
        // the image and before this header, or the length below would not be positive.
        bool repeat = !voice->LoopIsOffset && voice->LoopStart && voice->LoopStart >= voice->Image &&
                      voice->LoopStart < header;
        if (!repeat) return VocStep::end;
        // The repeated stretch, block headers and all, plays as one block until the voice is stopped.
        voice->Chunk = voice->LoopStart;
        voice->BlockLength = static_cast<std::uint32_t>(header - voice->LoopStart) / sample_bytes(voice);
        voice->Position = 0;
        next_chunk(voice);
        return VocStep::data;
    }
    if (type > 9 || voice->End - header < 4) return VocStep::end;
    const std::uint8_t* block = header + 4;
    std::uint32_t length =
        std::min<std::uint32_t>(read24(header + 1), static_cast<std::uint32_t>(voice->End - block));
    int last = voice->LastBlockType;
    voice->LastBlockType = type;
    voice->ReadPtr = block + length;
    switch (type) {
    case 1: {
        // An extension block, type 8, just before this one has already supplied the rate, packing
        // and mode, and they override the ones stored here. The mode is cleared on use so that it
        // affects one block only.
        if (last != 8) {
            if (length < 2) return VocStep::next;
            voice->VocTimeConstant = block[0] << 8;
            voice->VocPackType = block[1];
        }
        int mode = voice->VocMode;
        voice->VocMode = 0;
        if (length < 2 || voice->VocPackType != 0 || mode != 0) return VocStep::next;
        data = {block + 2, length - 2,
                static_cast<std::uint32_t>(256000000 / (65536 - voice->VocTimeConstant)), 8};
        return VocStep::data;
    }
    case 2:
        // A continuation block carries no rate of its own; before the first data block there is
        // none to inherit, so it is skipped.
        if (voice->SampleRate == 0) return VocStep::next;
        data = {block, length, voice->SampleRate, voice->SampleBits};
        return VocStep::data;
    case 6:
        // The repeated stretch begins right after this block. Play-time loop points take
        // precedence, so the file's own repeats are ignored when those are given.
        if (!voice->LoopEnd && !voice->LoopIsOffset && length >= 2) {
            voice->LoopCount = read16(block);
            voice->LoopStart = voice->ReadPtr;
        }
        return VocStep::next;
    case 7:
        if (last == 6) {
            voice->LoopCount = 0;
        } else if (voice->LoopCount > 0 && voice->LoopStart && !voice->LoopIsOffset) {
            // A repeat that reaches its end twice without data has nothing to play.
            if (++jumps > 1) return VocStep::end;
            voice->ReadPtr = voice->LoopStart;
            // The count is of extra passes: with 2, the end block jumps back twice and the stretch
            // is heard three times. The value 0xFFFF is not counted down and repeats without end.
            if (voice->LoopCount < 0xFFFF && --voice->LoopCount == 0) voice->LoopStart = nullptr;
        }
        return VocStep::next;
    case 8:
        if (length >= 4) {
            voice->VocTimeConstant = static_cast<int>(read16(block));
            voice->VocPackType = block[2];
            voice->VocMode = block[3];
        }
        return VocStep::next;
    case 9: {
        if (length < 12) return VocStep::next;
        std::uint32_t rate = read32(block);
        int bits = block[4];
        int channels = block[5];
        std::uint32_t format = read16(block + 6);
        bool mono8 = bits == 8 && channels == 1 && format == 0;
        bool mono16 = bits == 16 && channels == 1 && format == 4;
        if (rate == 0 || !(mono8 || mono16)) return VocStep::next;
        data = {block + 12, length - 12, rate, bits};
        return VocStep::data;
    }
    default: // silence, marker, text
        return VocStep::next;
    }
}

void start_voc_data(VOICE* voice, const VocData& data) {
    voice->SampleRate = data.rate;
    voice->SampleBits = static_cast<std::uint8_t>(data.bits);
    set_step(voice);
    std::uint32_t bytes = data.length;
    if (voice->LoopIsOffset) {
        // Play-time loop points are byte offsets into this data; the first pass stops at the end.
        auto end = static_cast<std::uint32_t>(std::min<std::intptr_t>(voice->LoopEndOffset, data.length));
        auto start = static_cast<std::uint32_t>(voice->LoopStartOffset);
        voice->LoopIsOffset = false;
        if (start < end) {
            bytes = end;
            voice->LoopStart = data.start + start;
            voice->LoopEnd = data.start + end;
            voice->LoopSize = (end - start) / static_cast<std::uint32_t>(sample_bytes(voice));
        }
    }
    voice->BlockLength = bytes / static_cast<std::uint32_t>(sample_bytes(voice));
    voice->Position = 0;
    voice->Chunk = data.start;
    next_chunk(voice);
    // The sample width may differ from that of the previous block, and with it the mix routine.
    MV_SetVoiceMixMode(voice);
}

int MV_GetNextVOCBlock(VOICE* voice) {
    if (voice->BlockLength > 0) {
        continue_block(voice);
        return 1;
    }
    // LoopEnd is set only for play-time loops, so repeats written in the file do not take this
    // path but go through read_voc_block.
    if (voice->ChunkLength > 0 && voice->LoopEnd && voice->LoopStart) {
        voice->BlockLength = voice->LoopSize;
        voice->Position = 0;
        voice->Chunk = voice->LoopStart;
        next_chunk(voice);
        return 1;
    }
    // Walks the blocks until one yields data. Blocks without sound are passed over within the same
    // call, so they cause no gap in the output.
    voice->Active = 1;
    int jumps = 0;
    for (;;) {
        VocData data;
        VocStep step = read_voc_block(voice, data, jumps);
        if (step == VocStep::end) break;
        if (step == VocStep::data) {
            if (data.start) // else the terminator's repeat, already in place
                start_voc_data(voice, data);
            return 1;
        }
    }
    voice->Active = 0;
    return 0;
}

bool starts_with(const std::uint8_t* ptr, std::uint32_t length, std::uint32_t at, const char* text) {
    std::size_t n = std::strlen(text);
    // The length test comes first, so a short image fails without being read past its end.
    return at + n <= length && std::memcmp(ptr + at, text, n) == 0;
}

} // namespace

int MV_StartDemandFeedPlayback(MV_FeedRoutine function, int rate, int pitchoffset, int vol, int left,
                               int right, int priority, std::uint32_t callbackval) {
    if (!installed_or_fail()) return MV_Error;
    VOICE* voice = new_voice(priority, callbackval, pitchoffset);
    if (!voice) return MV_Error;
    voice->Format = DemandFeed;
    voice->FetchBlock = MV_GetNextDemandFeedBlock;
    // The routine runs from MV_ServiceVoc, at the card's interrupt, each time its last block is
    // used up.
    voice->FeedRoutine = function;
    voice->SampleRate = static_cast<std::uint32_t>(std::max(rate, 0));
    set_step(voice);
    return start_voice(voice, vol, left, right);
}

int MV_PlayRaw(const std::uint8_t* ptr, std::uint32_t length, unsigned rate, int pitchoffset, int vol,
               int left, int right, int priority, std::uint32_t callbackval) {
    return MV_PlayLoopedRaw(ptr, length, nullptr, nullptr, rate, pitchoffset, vol, left, right, priority,
                            callbackval);
}

int MV_PlayLoopedRaw(const std::uint8_t* ptr, std::uint32_t length, const std::uint8_t* loopstart,
                     const std::uint8_t* loopend, unsigned rate, int pitchoffset, int vol, int left,
                     int right, int priority, std::uint32_t callbackval) {
    if (!installed_or_fail()) return MV_Error;
    VOICE* voice = new_voice(priority, callbackval, pitchoffset);
    if (!voice) return MV_Error;
    voice->Format = Raw;
    voice->FetchBlock = MV_GetNextRawBlock;
    voice->Image = ptr;
    voice->End = ptr + length;
    voice->ReadPtr = ptr;
    voice->BlockLength = length;
    // A loop outside the sound, or backwards, is no loop.
    if (loopstart && loopstart >= ptr && loopstart < voice->End && loopend >= loopstart) {
        voice->LoopStart = loopstart;
        voice->LoopEnd = std::min(loopend, voice->End - 1);
        // The loop end is inclusive here: offsets 100 to 199 make 100 samples.
        voice->LoopSize = static_cast<std::uint32_t>(voice->LoopEnd - loopstart) + 1;
    }
    voice->SampleRate = rate;
    set_step(voice);
    return start_voice(voice, vol, left, right);
}

int MV_PlayWAV(const std::uint8_t* ptr, std::uint32_t length, int pitchoffset, int vol, int left, int right,
               int priority, std::uint32_t callbackval) {
    return MV_PlayLoopedWAV(ptr, length, -1, -1, pitchoffset, vol, left, right, priority, callbackval);
}

int MV_PlayWAV3D(const std::uint8_t* ptr, std::uint32_t length, int pitchoffset, int angle, int distance,
                 int priority, std::uint32_t callbackval) {
    if (!installed_or_fail()) return MV_Error;
    Placement p = place_3d(angle, distance);
    return MV_PlayLoopedWAV(ptr, length, -1, -1, pitchoffset, p.vol, p.left, p.right, priority, callbackval);
}

namespace {

// A 16-bit data chunk's size is whole samples: the even size goes back into the image's header, as
// the callers' loaded sounds are their own writable copies.
void round_down_data_size(const std::uint8_t* size_field) {
    auto* field = const_cast<std::uint8_t*>(size_field);
    field[0] &= 0xFE;
}

} // namespace

int MV_PlayLoopedWAV(const std::uint8_t* ptr, std::uint32_t length, long loopstart, long loopend,
                     int pitchoffset, int vol, int left, int right, int priority, std::uint32_t callbackval) {
    if (!installed_or_fail()) return MV_Error;
    std::uint32_t format_length = length >= 20 ? read32(ptr + 16) : 0;
    // The data chunk must follow the format chunk directly. With the usual 16-byte format its
    // header is at 36 and the samples start at 44.
    std::uint32_t data_header = 20 + format_length;
    bool valid = starts_with(ptr, length, 0, "RIFF") && starts_with(ptr, length, 8, "WAVE") &&
                 starts_with(ptr, length, 12, "fmt ") && format_length >= 16 && format_length <= length &&
                 starts_with(ptr, length, data_header, "data") && data_header + 8 <= length;
    const std::uint8_t* format = ptr + 20;
    // The format fields are read only when the image was found long enough to hold them; otherwise
    // they are 0 and the file is refused. Accepted are PCM, one channel, 8 or 16 bits.
    int bits = valid ? static_cast<int>(read16(format + 14)) : 0;
    std::uint32_t rate = valid ? read32(format + 4) : 0;
    if (!valid || read16(format) != 1 || read16(format + 2) != 1 || (bits != 8 && bits != 16) || rate == 0) {
        set_error(MV_InvalidWAVFile);
        return MV_Error;
    }
    // The voice is taken after the checks, so a bad file does not push out a playing sound.
    VOICE* voice = new_voice(priority, callbackval, pitchoffset);
    if (!voice) return MV_Error;
    if (bits == 16) round_down_data_size(ptr + data_header + 4);
    // The data chunk's size is trusted only as far as the image goes.
    const std::uint8_t* data = ptr + data_header + 8;
    std::uint32_t bytes = std::min(read32(ptr + data_header + 4), length - data_header - 8);
    std::uint32_t samples = bits == 16 ? bytes / 2 : bytes;
    voice->Format = WAV;
    voice->SampleBits = static_cast<std::uint8_t>(bits);
    voice->FetchBlock = MV_GetNextRawBlock;
    voice->Image = ptr;
    voice->End = ptr + length;
    voice->ReadPtr = data;
    voice->SampleRate = rate;
    voice->BlockLength = samples;
    // Loop points count samples, not bytes, and the end is exclusive. For 16-bit data 1000 to 3000
    // starts 2000 bytes in and repeats 2000 samples. The first pass also stops at the loop end.
    if (loopstart >= 0 && static_cast<std::uint32_t>(loopstart) < samples && loopend > loopstart) {
        auto end = static_cast<std::uint32_t>(std::min<long>(loopend, samples));
        int width = bits / 8;
        voice->BlockLength = end;
        voice->LoopStart = data + static_cast<std::uint32_t>(loopstart) * width;
        voice->LoopEnd = data + end * width;
        voice->LoopSize = end - static_cast<std::uint32_t>(loopstart);
    }
    set_step(voice);
    return start_voice(voice, vol, left, right);
}

int MV_PlayVOC(const std::uint8_t* ptr, std::uint32_t length, int pitchoffset, int vol, int left, int right,
               int priority, std::uint32_t callbackval) {
    return MV_PlayLoopedVOC(ptr, length, -1, -1, pitchoffset, vol, left, right, priority, callbackval);
}

int MV_PlayVOC3D(const std::uint8_t* ptr, std::uint32_t length, int pitchoffset, int angle, int distance,
                 int priority, std::uint32_t callbackval) {
    if (!installed_or_fail()) return MV_Error;
    Placement p = place_3d(angle, distance);
    return MV_PlayLoopedVOC(ptr, length, -1, -1, pitchoffset, p.vol, p.left, p.right, priority, callbackval);
}

int MV_PlayLoopedVOC(const std::uint8_t* ptr, std::uint32_t length, long loopstart, long loopend,
                     int pitchoffset, int vol, int left, int right, int priority, std::uint32_t callbackval) {
    if (!installed_or_fail()) return MV_Error;
    if (!starts_with(ptr, length, 0, "Creative Voice File") || length < 22) {
        set_error(MV_InvalidVOCFile);
        return MV_Error;
    }
    VOICE* voice = new_voice(priority, callbackval, pitchoffset);
    if (!voice) return MV_Error;
    voice->Format = VOC;
    voice->FetchBlock = MV_GetNextVOCBlock;
    voice->Image = ptr;
    voice->End = ptr + length;
    // The word at offset 20 says where the blocks begin. Held to the image length, a value too
    // large leaves ReadPtr at the end and the voice finishes at its first fetch.
    voice->ReadPtr = ptr + std::min(read16(ptr + 20), length);
    // The offsets wait in the voice until the first data block is found, since they are relative
    // to its samples. Rate and step are not known yet either; start_voc_data sets them at the
    // first mix.
    if (loopstart >= 0 && loopend >= loopstart) {
        voice->LoopIsOffset = true;
        voice->LoopStartOffset = loopstart;
        voice->LoopEndOffset = loopend;
    }
    return start_voice(voice, vol, left, right);
}
