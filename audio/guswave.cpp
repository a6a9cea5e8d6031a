/*
 * Plays digital sound on the UltraSound from buffers that a caller's feed function supplies.
 * GUSWAVE_StartDemandFeedPlayback takes a voice from VoicePool, starts it on a short run of
 * silence and moves it to VoiceList; the card's callback then fetches piece after piece through
 * GetSound, and its done call puts the voice back in the pool. VoiceStatus leads from the card's
 * voice number to the voice. The lists and VoiceStatus are shared with the callback, so code
 * outside it changes them with interrupts off. GUSWAVE_Init must succeed before a sound is
 * started.
 */
#include "audio/guswave.h"

#include "audio/debugio.h"
#include "audio/gus.h"
#include "audio/gusmidi.h"
#include "audio/ll_man.h"
#include "audio/pitch.h"
#include "audio/user.h"
#include "platform/pc/interrupts.h"

#include <cstddef>
#include <cstring>

int GUSWAVE_ErrorCode = GUSWAVE_Ok;
int GUSWAVE_Installed = 0;
int GUSWAVE_MaxVoices = 0;
// The master level on the card's scale. GUSWAVE_SetVolume keeps it between 3075 and 4095.
int GUSWAVE_Volume = 4095;

namespace {

constexpr int VOICES = 2;
constexpr std::uint32_t VoiceMemory = 896;
// The largest piece, in bytes, handed to the card in one request. Longer feed buffers are split.
constexpr std::uint32_t MaxPiece = 0x8000;
constexpr int MAX_VOLUME = 4095;

enum { DemandFeed = 2 };
// NoMoreData does not end a voice: more_data plays silence and asks again at the next request.
// SoundDone ends it.
enum BlockResult { NoMoreData = 0, KeepPlaying = 1, SoundDone = 2 };

// A voice is linked into VoiceList or VoicePool through the same two link fields, so it must leave
// one list before it joins the other.
struct GUS_VOICE {
    GUS_VOICE* next;
    GUS_VOICE* prev;
    int num;
    int kind;
    int bits;
    BlockResult (*GetSound)(GUS_VOICE* voice);
    GUSWAVE_DemandFeed DemandFeed;
    // Card memory owned by the voice from GUSWAVE_InitVoices to GUSWAVE_Shutdown. 0 means none was
    // available, and such a voice stays out of the pool.
    std::uint32_t mem;
    int Active;
    int GF1voice;
    // Bytes of the feed's buffer that remain after the current piece.
    std::uint32_t BlockLength;
    // 16.16 fixed point: 65536 leaves the rate unchanged.
    std::uint32_t PitchScale;
    unsigned char* sound;
    std::uint32_t length;
    int SamplingRate;
    int RateScale;
    int Playing;
    int handle;
    int priority;
    std::uint32_t callbackval;
    int Volume;
    int Pan;
};

struct VOICELIST {
    GUS_VOICE* start;
    GUS_VOICE* end;
};

// While playing is 0 the callback refuses requests for that card voice, even if Voice still holds
// an old pointer.
struct VOICESTATUS {
    int playing;
    GUS_VOICE* Voice;
};

GUS_VOICE GUSWAVE_Voices[VOICES];
VOICELIST VoiceList;
VOICELIST VoicePool;
VOICESTATUS VoiceStatus[GF1_NumDigitalVoices];
// Handles are positive, which keeps them apart from GUSWAVE_Ok and the negative return codes.
int GUSWAVE_VoiceHandle = GUSWAVE_Ok + 1;
int GUS_Debug = 0;
unsigned char GUS_Silence8[1024];
unsigned char GUS_Silence16[1024];

// Turns an angle of 0..31 into a pan position of 0..15. Angle 0 gives 8, angle 8 gives 15 and
// angle 24 gives 0; the two halves of the circle fold together, so angles 1 and 14 both give 9.
constexpr int GUSWAVE_PanTable[32] = {8, 9, 10, 11, 11, 12, 13, 14, 15, 14, 13, 12, 11, 10, 9, 8,
                                      7, 6, 5,  4,  4,  3,  2,  1,  0,  1,  2,  3,  4,  5,  6, 7};

// LL_AddNode inserts at the head. Passing end as the head and swapping the link offsets makes it
// append, which keeps the list in order from oldest to newest.
void add_to_back(VOICELIST& list, GUS_VOICE* voice) {
    LL_AddNode(reinterpret_cast<char*>(voice), reinterpret_cast<char**>(&list.end),
               reinterpret_cast<char**>(&list.start), offsetof(GUS_VOICE, prev), offsetof(GUS_VOICE, next));
}

void remove_from(VOICELIST& list, GUS_VOICE* voice) {
    LL_RemoveNode(reinterpret_cast<char*>(voice), reinterpret_cast<char**>(&list.start),
                  reinterpret_cast<char**>(&list.end), offsetof(GUS_VOICE, next), offsetof(GUS_VOICE, prev));
}

void trace(const char* text) {
    if (GUS_Debug) DB_printf("%s", text);
}

unsigned char* silence(const GUS_VOICE& voice) {
    return voice.bits == 16 ? GUS_Silence16 : GUS_Silence8;
}

// Hands out the rest of the current buffer before it calls the feed again. A buffer of 80000 bytes
// goes out as 32768, 32768 and 14464 bytes, so the feed must keep it valid across several
// callbacks.
BlockResult GUSWAVE_GetNextDemandFeedBlock(GUS_VOICE* voice) {
    if (voice->BlockLength > 0) {
        // The pointer moves by the old length, so this must come before length is replaced.
        voice->sound += voice->length;
        voice->length = voice->BlockLength < MaxPiece ? voice->BlockLength : MaxPiece;
        voice->BlockLength -= voice->length;
        return KeepPlaying;
    }
    if (!voice->DemandFeed) return SoundDone;
    char* buffer = nullptr;
    std::uint32_t size = 0;
    voice->DemandFeed(&buffer, &size);
    voice->sound = reinterpret_cast<unsigned char*>(buffer);
    voice->length = size < MaxPiece ? size : MaxPiece;
    voice->BlockLength = size - voice->length;
    return voice->length > 0 && voice->sound ? KeepPlaying : NoMoreData;
}

// Moves a finished voice back to the pool. Clearing playing makes the callback ignore a repeated
// done call, which would otherwise unlink the voice twice.
void voice_done(int gf1voice) {
    GUS_VOICE* voice = VoiceStatus[gf1voice].Voice;
    VoiceStatus[gf1voice].playing = 0;
    if (!voice) return;
    voice->Active = 0;
    voice->Playing = 0;
    remove_from(VoiceList, voice);
    add_to_back(VoicePool, voice);
}

int more_data(int gf1voice, unsigned char** buf, std::uint32_t* size) {
    GUS_VOICE* voice = VoiceStatus[gf1voice].Voice;
    if (!voice || !voice->Playing) return 0;
    BlockResult result = voice->GetSound(voice);
    if (result == SoundDone) return 0;
    // An empty feed gets 256 bytes of silence, so the voice stays alive until data arrives or it
    // is killed.
    if (result == KeepPlaying && voice->sound) {
        *buf = voice->sound;
        *size = voice->length;
    } else {
        *buf = silence(*voice);
        *size = 256;
    }
    return 1;
}

int GUSWAVE_CallBack(int reason, int gf1voice, unsigned char** buf, std::uint32_t* size) {
    if (gf1voice < 0 || gf1voice >= GF1_NumDigitalVoices || !VoiceStatus[gf1voice].playing) return 0;
    // Reason 1 asks for data and reason 0 reports the end of the voice. Other reasons are answered
    // with 0.
    if (reason == 1) return more_data(gf1voice, buf, size);
    if (reason == 0) voice_done(gf1voice);
    return 0;
}

// The same callback, with a trace of every request.
int GUSWAVE_DebugCallBack(int reason, int gf1voice, unsigned char** buf, std::uint32_t* size) {
    if (gf1voice < 0 || gf1voice >= GF1_NumDigitalVoices || !VoiceStatus[gf1voice].playing) {
        DB_printf("GUS Voice %d not playing.\n", gf1voice);
        return 0;
    }
    GUS_VOICE* voice = VoiceStatus[gf1voice].Voice;
    if (reason == 1) {
        DB_printf("Voice %d : More data -- ", gf1voice);
        if (!voice) {
            DB_printf(" NULL Voice\n");
            return 0;
        }
        if (!voice->Playing) {
            DB_printf("Voice not active.\n");
            return 0;
        }
        int go_on = more_data(gf1voice, buf, size);
        if (go_on)
            DB_printf("More data -- size = %u blocklength = %u\n", *size, voice->BlockLength);
        else
            DB_printf("Voice done.\n");
        return go_on;
    }
    if (reason == 0) {
        DB_printf("Voice %d : Done -- ", gf1voice);
        DB_printf(voice ? "Ok\n" : "Null voice\n");
        voice_done(gf1voice);
    }
    return 0;
}

bool handle_in_use(int handle) {
    for (GUS_VOICE* v = VoiceList.start; v; v = v->next)
        if (v->handle == handle) return true;
    return false;
}

// After 0x7FFFFFFF the count goes back to 1, and handles of voices still playing are skipped, so
// one handle never names two playing voices.
int next_handle() {
    do {
        GUSWAVE_VoiceHandle = GUSWAVE_VoiceHandle >= 0x7FFFFFFF ? 1 : GUSWAVE_VoiceHandle + 1;
    } while (handle_in_use(GUSWAVE_VoiceHandle));
    return GUSWAVE_VoiceHandle;
}

GUS_VOICE* GUSWAVE_AllocVoice(int priority) {
    // At the limit the voice with the lowest priority gives way if the new sound's priority is at
    // least as high. With voices of 5 and 3 playing, a new 3 replaces the old 3, but a new 2 stops
    // nothing. On a tie the oldest goes, because the comparison is strict.
    if (GUSWAVE_VoicesPlaying() >= GUSWAVE_MaxVoices) {
        GUS_VOICE* lowest = VoiceList.start;
        for (GUS_VOICE* v = VoiceList.start; v; v = v->next)
            if (v->priority < lowest->priority) lowest = v;
        // GUSWAVE_Kill only stops the card voice. It reaches the pool through voice_done.
        if (lowest && priority >= lowest->priority) GUSWAVE_Kill(lowest->handle);
    }
    bool enabled = pc::save_and_disable_interrupts();
    GUS_VOICE* voice = VoicePool.start;
    if (voice) remove_from(VoicePool, voice);
    pc::restore_interrupts(enabled);
    if (voice) voice->handle = next_handle();
    return voice;
}

int GUSWAVE_Play(GUS_VOICE* voice, int angle, int volume, int channels) {
    voice->GF1voice = -1;
    // The mask wraps angles: 32 becomes 0 and -1 becomes 31.
    voice->Pan = GUSWAVE_PanTable[angle & 31];
    voice->Volume = volume < 0 ? 0 : volume > 255 ? 255 : volume;
    int format = channels == 1 ? 0 : 8;
    if (voice->bits == 8) format |= 5;
    // Each step of volume below 255 takes 4 off the master level: with a master of 4095, volume
    // 128 gives 4095 - 508 = 3587. The lowest result is 3075 - 1020 = 2055, so it stays positive.
    int card_volume = static_cast<std::uint16_t>(GUSWAVE_Volume - (255 - voice->Volume) * 4);
    int gf1voice = gf1_play_digital(0, voice->sound, voice->length, voice->mem, card_volume, voice->Pan,
                                    voice->RateScale, format, &GUS_HoldBuffer,
                                    GUS_Debug ? GUSWAVE_DebugCallBack : GUSWAVE_CallBack);
    if (gf1voice == -1) {
        // GUSWAVE_AllocVoice has already unlinked the voice. Without this it would belong to no
        // list and be lost.
        bool enabled = pc::save_and_disable_interrupts();
        add_to_back(VoicePool, voice);
        pc::restore_interrupts(enabled);
        trace("Out of voices.\n");
        GUSWAVE_ErrorCode = GUSWAVE_NoVoices;
        return GUSWAVE_Warning;
    }
    // The voice, the list and VoiceStatus change together, so the callback cannot see one without
    // the others.
    bool enabled = pc::save_and_disable_interrupts();
    voice->GF1voice = gf1voice;
    voice->Active = 1;
    add_to_back(VoiceList, voice);
    VoiceStatus[gf1voice] = VOICESTATUS{1, voice};
    pc::restore_interrupts(enabled);
    if (GUS_Debug) DB_printf("GUS voice %d playing\n", gf1voice);
    return voice->handle;
}

int GUSWAVE_InitVoices() {
    std::memset(VoiceStatus, 0, sizeof VoiceStatus);
    VoiceList = VOICELIST{};
    VoicePool = VOICELIST{};
    for (int i = 0; i < VOICES; i++) {
        GUS_VOICE& v = GUSWAVE_Voices[i];
        v = GUS_VOICE{};
        v.num = i;
        v.GF1voice = -1;
        v.mem = gf1_malloc(VoiceMemory);
        if (v.mem == 0) {
            // Without memory for the first voice nothing can play. If the MIDI patches are
            // installed they share the card's memory, and the error says so. If only the second
            // voice fails, playback goes on with one.
            if (i == 0) {
                GUSWAVE_ErrorCode = GUSMIDI_Installed ? GUSWAVE_UltraNoMemMIDI : GUSWAVE_UltraNoMem;
                return GUSWAVE_Error;
            }
            GUSWAVE_MaxVoices = 1;
            continue;
        }
        add_to_back(VoicePool, &v);
    }
    return GUSWAVE_Ok;
}

} // namespace

const char* GUSWAVE_ErrorString(int ErrorNumber) {
    // The two general return codes stand for whatever reason was recorded last.
    if (ErrorNumber == GUSWAVE_Error || ErrorNumber == GUSWAVE_Warning) ErrorNumber = GUSWAVE_ErrorCode;
    switch (ErrorNumber) {
    case GUSWAVE_Ok:
        return "GUSWAVE ok.";
    case GUSWAVE_GUSError:
        return GUS_ErrorString(GUS_Error);
    case GUSWAVE_NotInstalled:
        return "GUSWAVE not installed.";
    case GUSWAVE_NoVoices:
        return "No free voices available to GUSWAVE.";
    case GUSWAVE_UltraNoMem:
        return "Not enough Ultrasound memory available for GUSWAVE.";
    case GUSWAVE_UltraNoMemMIDI:
        return "Not enough Ultrasound memory available for GUSWAVE.  Try initializing Sound FX before Music.";
    case GUSWAVE_VoiceNotFound:
        return "No voice with matching handle found.";
    case GUSWAVE_InvalidVOCFile:
        return "Invalid VOC file passed in to GUSWAVE.";
    case GUSWAVE_InvalidWAVFile:
        return "Invalid WAV file passed in to GUSWAVE.";
    default:
        return "Unknown GUSWAVE error code.";
    }
}

int GUSWAVE_Init(int numvoices) {
    if (GUSWAVE_Installed) GUSWAVE_Shutdown();
    GUSWAVE_ErrorCode = GUSWAVE_Ok;
    if (GUS_Init() != GUS_Ok) {
        GUSWAVE_ErrorCode = GUSWAVE_GUSError;
        return GUSWAVE_Error;
    }
    GUS_Debug = USER_CheckParameter("DEBUGGUS");
    // Set before GUSWAVE_InitVoices, which may lower it to 1.
    GUSWAVE_MaxVoices = numvoices < 0 ? 0 : numvoices > VOICES ? VOICES : numvoices;
    // 0x80 is the midpoint of unsigned 8-bit samples. The 16-bit silence stays at zero.
    std::memset(GUS_Silence8, 0x80, sizeof GUS_Silence8);
    if (GUSWAVE_InitVoices() != GUSWAVE_Ok) {
        GUS_Shutdown();
        return GUSWAVE_Error;
    }
    GUSWAVE_Installed = 1;
    return GUSWAVE_Ok;
}

void GUSWAVE_Shutdown() {
    if (!GUSWAVE_Installed) return;
    // Voices are stopped before their card memory is freed. GUSWAVE_Installed is cleared last
    // because GUSWAVE_KillAllVoices does nothing without it.
    GUSWAVE_KillAllVoices();
    for (GUS_VOICE& v : GUSWAVE_Voices)
        if (v.mem != 0) {
            gf1_free(v.mem);
            v.mem = 0;
        }
    GUS_Shutdown();
    GUSWAVE_Installed = 0;
}

int GUSWAVE_StartDemandFeedPlayback(GUSWAVE_DemandFeed function, int channels, int bits, int rate,
                                    int pitchoffset, int angle, int volume, int priority,
                                    std::uint32_t callbackval) {
    GUS_VOICE* voice = GUSWAVE_AllocVoice(priority);
    if (!voice) {
        trace("No more voices.  Skipping sound.\n");
        GUSWAVE_ErrorCode = GUSWAVE_NoVoices;
        return GUSWAVE_Warning;
    }
    voice->kind = DemandFeed;
    voice->bits = bits;
    voice->GetSound = GUSWAVE_GetNextDemandFeedBlock;
    voice->Playing = 1;
    voice->DemandFeed = function;
    // With BlockLength at 0, the first request after the opening silence calls the feed. The
    // silence is chosen by bits, which must be set by then.
    voice->BlockLength = 0;
    voice->length = 256;
    voice->sound = silence(*voice);
    voice->priority = priority;
    voice->callbackval = callbackval;
    voice->PitchScale = PITCH_GetScale(pitchoffset);
    voice->SamplingRate = rate;
    // The product needs 64 bits: 44100 * 65536 does not fit in a signed 32-bit integer. A rate of
    // 11025 with a scale of 32768 gives 5512.
    voice->RateScale =
        static_cast<std::uint16_t>((static_cast<std::int64_t>(rate) * voice->PitchScale) >> 16);
    return GUSWAVE_Play(voice, angle, volume, channels);
}

int GUSWAVE_Kill(int handle) {
    // The callback may unlink voices at any moment, so the search and the stop run with interrupts
    // off.
    bool enabled = pc::save_and_disable_interrupts();
    GUS_VOICE* voice = VoiceList.start;
    while (voice && voice->handle != handle)
        voice = voice->next;
    if (!voice) {
        pc::restore_interrupts(enabled);
        trace("Could not find voice to kill.\n");
        GUSWAVE_ErrorCode = GUSWAVE_VoiceNotFound;
        return GUSWAVE_Warning;
    }
    if (GUS_Debug)
        DB_printf("Kill - GUS Voice %d %s", voice->GF1voice, voice->Active ? "active\n" : "inactive\n");
    if (voice->Active) gf1_stop_digital(voice->GF1voice);
    pc::restore_interrupts(enabled);
    return GUSWAVE_Ok;
}

int GUSWAVE_KillAllVoices() {
    if (!GUSWAVE_Installed) return GUSWAVE_Ok;
    trace("Kill All Voices\n");
    bool enabled = pc::save_and_disable_interrupts();
    for (int i = 0; i < VOICES; i++)
        if (GUSWAVE_Voices[i].Active) gf1_stop_digital(GUSWAVE_Voices[i].GF1voice);
    // The lists are rebuilt from nothing, so each voice with card memory ends up in the pool once,
    // whether or not its done call came. With VoiceStatus cleared, a late callback is ignored.
    std::memset(VoiceStatus, 0, sizeof VoiceStatus);
    VoiceList = VOICELIST{};
    VoicePool = VOICELIST{};
    for (GUS_VOICE& v : GUSWAVE_Voices) {
        v.Active = 0;
        if (v.mem != 0) add_to_back(VoicePool, &v);
    }
    pc::restore_interrupts(enabled);
    return GUSWAVE_Ok;
}

int GUSWAVE_VoicesPlaying() {
    bool enabled = pc::save_and_disable_interrupts();
    int count = 0;
    for (int i = 0; i < GUSWAVE_MaxVoices; i++)
        count += GUSWAVE_Voices[i].Active ? 1 : 0;
    pc::restore_interrupts(enabled);
    if (GUS_Debug) DB_printf("Number of voices = %d.\n", count);
    return count;
}

void GUSWAVE_SetVolume(int volume) {
    volume = volume < 0 ? 0 : volume > 255 ? 255 : volume;
    // Volume 128 gives 4095 - 127 * 4 = 3587. Playing voices are then set again, each with its own
    // volume taken off the new level.
    GUSWAVE_Volume = MAX_VOLUME - (255 - volume) * 4;
    for (int i = 0; i < GUSWAVE_MaxVoices; i++)
        if (GUSWAVE_Voices[i].Active)
            gf1_dig_set_vol(GUSWAVE_Voices[i].GF1voice,
                            GUSWAVE_Volume - (255 - GUSWAVE_Voices[i].Volume) * 4);
}

int GUSWAVE_GetVolume() {
    // The exact inverse of GUSWAVE_SetVolume: 3587 gives 255 - 508 / 4 = 128.
    return 255 - (MAX_VOLUME - GUSWAVE_Volume) / 4;
}
