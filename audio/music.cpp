/*
 * Connects the MIDI player to one sound card at a time and fades its volume. MUSIC_Init picks a
 * back end by card, fills the shared table MUSIC_MidiFunctions with its functions and hands the
 * table to the player; most other calls pass straight through to the player. Failures leave their
 * reason in MUSIC_ErrorCode, which MUSIC_ErrorString turns into text, asking the card's driver
 * where needed. A fade runs as a timer task that works on the MUSIC_Fade variables, so a running
 * fade has to end before they are set up again or the device is shut down.
 */
#include "audio/music.h"

#include "audio/al_midi.h"
#include "audio/awe32.h"
#include "audio/blaster.h"
#include "audio/gus.h"
#include "audio/gusmidi.h"
#include "audio/ll_man.h"
#include "audio/mpu401.h"
#include "audio/pas16.h"
#include "audio/sndscape.h"
#include "audio/user.h"

// -1 until MUSIC_Init stores a card; the volume functions test for it before they reach the
// player.
std::int32_t MUSIC_SoundDevice = -1;
std::int32_t MUSIC_ErrorCode = MUSIC_Ok;
MIDI_FUNCS MUSIC_MidiFunctions;
TS_TASK* MUSIC_FadeTask = nullptr;
std::int32_t MUSIC_FadeLength = 0;
// Volume change per step in 1/128 units, the same scale as MUSIC_CurrentFadeVolume; the last and
// ending volumes are plain volume values.
std::int32_t MUSIC_FadeRate = 0;
std::int32_t MUSIC_CurrentFadeVolume = 0;
std::int32_t MUSIC_LastFadeVolume = 0;
std::int32_t MUSIC_EndingFadeVolume = 0;

namespace {

#ifdef QX_SETUP_BUILD
constexpr const char* MUSIC_Banner = "Zenoth Sound System Version 1.1\n";
#else
constexpr const char* MUSIC_Banner = "Zenoth Sound System Version 1.09\n";
#endif

// Records the reason and hands back the result, so that a failing function can do both in its
// return statement.
int set_error(int code, int result) {
    MUSIC_ErrorCode = code;
    return result;
}

// Has to run after the table is filled, because filling it overwrites both volume slots. Without a
// mixer the slots keep what they had, and the player skips a null one.
void install_blaster_volume() {
    if (!BLASTER_CardHasMixer()) return;
    BLASTER_SaveMidiVolume();
    MUSIC_MidiFunctions.SetVolume = [](int volume) { BLASTER_SetMidiVolume(volume); };
    MUSIC_MidiFunctions.GetVolume = BLASTER_GetMidiVolume;
}

void install_pas_volume() {
    // The current volume is saved first so that MUSIC_Shutdown can restore it; if saving fails,
    // the volume slots stay null.
    if (PAS_SaveMusicVolume() != 0) return;
    MUSIC_MidiFunctions.SetVolume = PAS_SetFMVolume;
    MUSIC_MidiFunctions.GetVolume = PAS_GetFMVolume;
}

int MUSIC_InitFM(int card) {
    if (!AL_DetectFM()) return set_error(MUSIC_FMNotDetected, MUSIC_Error);
    AL_Init(card);
    // Clearing the table leaves the slots not set below null, such as PolyAftertouch and
    // LoadPatch, and drops functions of an earlier card.
    MUSIC_MidiFunctions = MIDI_FUNCS{};
    MUSIC_MidiFunctions.NoteOff = AL_NoteOff;
    MUSIC_MidiFunctions.NoteOn = AL_NoteOn;
    MUSIC_MidiFunctions.ControlChange = AL_ControlChange;
    MUSIC_MidiFunctions.ProgramChange = AL_ProgramChange;
    MUSIC_MidiFunctions.PitchBend = AL_SetPitchBend;
    // Adlib matches neither branch, so it plays without volume functions.
    if (card == SoundBlaster)
        install_blaster_volume();
    else if (card == ProAudioSpectrum || card == SoundMan16)
        install_pas_volume();
    MIDI_SetMidiFuncs(&MUSIC_MidiFunctions);
    return MUSIC_Ok;
}

// The MPU-401 port of the card, or -1.
int midi_port(int card, int port) {
#ifdef QX_SETUP_BUILD
    // Called only for its effect here: the result is ignored and the given port is returned
    // unchanged.
    if (card == GenMidi || card == SoundCanvas || card == WaveBlaster) BLASTER_SetupWaveBlaster();
#else
    // The port that BLASTER_SetupWaveBlaster returns replaces the given one, and a port of 0 or
    // less is passed on as -1.
    if (card == WaveBlaster) return BLASTER_SetupWaveBlaster(port > 0 ? port : -1);
    if (card == GenMidi || card == SoundCanvas) BLASTER_SetupWaveBlaster(0);
#endif
    if (card == SoundScape) return SOUNDSCAPE_GetMIDIPort();
    return port;
}

int MUSIC_InitMidi(int card, int port) {
    port = midi_port(card, port);
    // Stops before MPU_Init writes to a port that was never found.
    if (port < 0) return set_error(MUSIC_SoundCardError, MUSIC_Error);
    // Testing against 0 also refuses MPU_Warning, the case where the reset was acknowledged but
    // the switch to UART mode was not.
    if (MPU_Init(port) != 0) return set_error(MUSIC_MPU401Error, MUSIC_Error);
    // The initialisers are matched by position, so their order must follow the members of
    // MIDI_FUNCS. The four nulls are ReleasePatches, LoadPatch, SetVolume and GetVolume.
    MUSIC_MidiFunctions = MIDI_FUNCS{MPU_NoteOff,
                                     MPU_NoteOn,
                                     MPU_PolyAftertouch,
                                     MPU_ControlChange,
                                     MPU_ProgramChange,
                                     MPU_ChannelAftertouch,
                                     MPU_PitchBend,
                                     nullptr,
                                     nullptr,
                                     nullptr,
                                     nullptr};
    if (card == WaveBlaster) install_blaster_volume();
    MIDI_SetMidiFuncs(&MUSIC_MidiFunctions);
    return MUSIC_Ok;
}

int MUSIC_InitAWE32() {
    if (AWE32_Init() != 0) return set_error(MUSIC_SoundCardError, MUSIC_Error);
    MUSIC_MidiFunctions = MIDI_FUNCS{AWE32_NoteOff,
                                     AWE32_NoteOn,
                                     AWE32_PolyAftertouch,
                                     AWE32_ControlChange,
                                     AWE32_ProgramChange,
                                     AWE32_ChannelAftertouch,
                                     AWE32_PitchBend,
                                     nullptr,
                                     nullptr,
                                     nullptr,
                                     nullptr};
    // Volume for this card goes through the Blaster mixer, as the table above leaves both volume
    // slots null.
    install_blaster_volume();
    MIDI_SetMidiFuncs(&MUSIC_MidiFunctions);
    return MUSIC_Ok;
}

int MUSIC_InitGUS() {
    if (GUSMIDI_Init() != 0) return set_error(MUSIC_SoundCardError, MUSIC_Error);
    MUSIC_MidiFunctions = MIDI_FUNCS{};
    MUSIC_MidiFunctions.NoteOff = GUSMIDI_NoteOff;
    MUSIC_MidiFunctions.NoteOn = GUSMIDI_NoteOn;
    MUSIC_MidiFunctions.ControlChange = GUSMIDI_ControlChange;
    MUSIC_MidiFunctions.ProgramChange = GUSMIDI_ProgramChange;
    MUSIC_MidiFunctions.PitchBend = GUSMIDI_PitchBend;
    MUSIC_MidiFunctions.SetVolume = GUSMIDI_SetVolume;
    MUSIC_MidiFunctions.GetVolume = GUSMIDI_GetVolume;
    MIDI_SetMidiFuncs(&MUSIC_MidiFunctions);
    return MUSIC_Ok;
}

int init_card(int card, int address) {
    switch (card) {
    case SoundBlaster:
    case ProAudioSpectrum:
    case SoundMan16:
    case Adlib:
        return MUSIC_InitFM(card);
    case GenMidi:
    case SoundCanvas:
    case WaveBlaster:
    case SoundScape:
        return MUSIC_InitMidi(card, address);
    case Awe32:
        return MUSIC_InitAWE32();
    case UltraSound:
        return MUSIC_InitGUS();
    default:
        return set_error(MUSIC_InvalidCard, MUSIC_Error);
    }
}

// Chooses the text by the stored device, which is why MUSIC_Init sets MUSIC_SoundDevice before it
// tries the card.
const char* card_error_string() {
    switch (MUSIC_SoundDevice) {
    case SoundBlaster:
    case WaveBlaster:
        return BLASTER_ErrorString(BLASTER_Error);
    case ProAudioSpectrum:
    case SoundMan16:
        return PAS_ErrorString(PAS_Error);
    case Adlib:
        return "Adlib error.";
    case GenMidi:
    case SoundCanvas:
        return "Could not detect MPU-401.";
    case Awe32:
        return AWE32_ErrorString(AWE32_Error);
    case SoundScape:
        return SOUNDSCAPE_ErrorString(SOUNDSCAPE_Error);
    case UltraSound:
        return GUS_ErrorString(GUS_Error);
    default:
        // This code has its own text in MUSIC_ErrorString, so the call does not come back here.
        return MUSIC_ErrorString(MUSIC_InvalidCard);
    }
}

// Can be called with no fade running. Clearing the handle is what makes MUSIC_FadeActive report 0
// and keeps a task from being terminated twice.
void end_fade() {
    if (MUSIC_FadeTask) {
        TS_Terminate(MUSIC_FadeTask);
        MUSIC_FadeTask = nullptr;
    }
}

// One step of the fade, run by the timer task. The countdown allows MUSIC_FadeLength steps, and
// the run after them sets the exact ending volume and ends the task.
void MUSIC_FadeRoutine(TS_TASK* task) {
    MUSIC_CurrentFadeVolume += MUSIC_FadeRate;
    if (MUSIC_FadeLength == 0) {
        // The rate is rounded towards zero, so the steps may stop short. From 0 to 10 in 28 steps
        // the rate is 1280 / 28 = 45, which reaches 1260 / 128 = 9; this call sets 10.
        MIDI_SetVolume(MUSIC_EndingFadeVolume);
        TS_Terminate(task);
        MUSIC_FadeTask = nullptr;
        return;
    }
    MUSIC_FadeLength--;
    int volume = MUSIC_CurrentFadeVolume / 128;
    // Slow fades give the same whole volume for several steps, and the player is called only when
    // it changes.
    if (volume != MUSIC_LastFadeVolume) {
        MUSIC_LastFadeVolume = volume;
        MIDI_SetVolume(volume);
    }
}

} // namespace

const char* MUSIC_ErrorString(int ErrorNumber) {
    // The general results MUSIC_Error and MUSIC_Warning stand for the last recorded reason, so a
    // caller can pass a return value straight in.
    if (ErrorNumber == MUSIC_Warning || ErrorNumber == MUSIC_Error) ErrorNumber = MUSIC_ErrorCode;
    switch (ErrorNumber) {
    case MUSIC_Ok:
        return "Music ok.";
    case MUSIC_ASSVersion:
        return MUSIC_Banner;
    case MUSIC_SoundCardError:
        return card_error_string();
    case MUSIC_MPU401Error:
        return "Could not detect MPU-401.";
    case MUSIC_InvalidCard:
        return "Invalid Music device.";
    case MUSIC_MidiError:
        return "Error playing MIDI file.";
    case MUSIC_TaskManError:
        return "TaskMan error.";
    case MUSIC_FMNotDetected:
        return "Could not detect FM chip.";
    case MUSIC_DPMI_Error:
        return "DPMI Error in MUSIC.";
    default:
        return "Unknown Music error code.";
    }
}

int MUSIC_Init(int SoundCard, int Address) {
    // With this parameter start-up fails on purpose, and the error text for the code is the
    // version banner.
    if (USER_CheckParameter("QVXVER")) return set_error(MUSIC_ASSVersion, MUSIC_Error);
    if (LL_LockMemory() != 0) return set_error(MUSIC_DPMI_Error, MUSIC_Error);
    // Each program number maps to itself until someone changes the map.
    for (int i = 0; i < 128; i++)
        MIDI_PatchMap[i] = static_cast<std::uint8_t>(i);
    MUSIC_SoundDevice = SoundCard;
    int status = init_card(SoundCard, Address);
    // Undoes the lock taken above, so a failed start needs no MUSIC_Shutdown for it.
    if (status != MUSIC_Ok) LL_UnlockMemory();
    return status;
}

int MUSIC_Shutdown() {
    // The song and the fade stop first, since both reach the card through functions whose back end
    // is shut down below.
    MIDI_StopSong();
    end_fade();
    switch (MUSIC_SoundDevice) {
    case SoundBlaster:
        AL_Shutdown();
        BLASTER_RestoreMidiVolume();
        break;
    case ProAudioSpectrum:
    case SoundMan16:
        AL_Shutdown();
        PAS_RestoreMusicVolume();
        break;
    case Adlib:
        AL_Shutdown();
        break;
    case GenMidi:
    case SoundCanvas:
    case SoundScape:
        MPU_Reset();
        break;
    case Awe32:
        AWE32_Shutdown();
        BLASTER_RestoreMidiVolume();
        break;
    case WaveBlaster:
        BLASTER_ShutdownWaveBlaster();
        MPU_Reset();
        BLASTER_RestoreMidiVolume();
        break;
    case UltraSound:
        GUSMIDI_Shutdown();
        break;
    }
    LL_UnlockMemory();
    return MUSIC_Ok;
}

void MUSIC_SetMaxFMMidiChannel(int channel) {
    AL_SetMaxMidiChannel(channel);
}

void MUSIC_SetVolume(int volume) {
    // Limits the volume to 0 to 255, so 300 becomes 255 and -5 becomes 0.
    volume = volume < 0 ? 0 : volume > 255 ? 255 : volume;
    if (MUSIC_SoundDevice != -1) MIDI_SetVolume(volume);
}

void MUSIC_SetMidiChannelVolume(int channel, int volume) {
    MIDI_SetUserChannelVolume(channel, volume);
}
void MUSIC_ResetMidiChannelVolumes() {
    MIDI_ResetUserChannelVolume();
}
int MUSIC_GetVolume() {
    return MUSIC_SoundDevice == -1 ? 0 : MIDI_GetVolume();
}
void MUSIC_SetLoopFlag(int loopflag) {
    MIDI_SetLoopFlag(loopflag);
}
int MUSIC_SongPlaying() {
    return MIDI_SongPlaying();
}
void MUSIC_Continue() {
    MIDI_ContinueSong();
}
void MUSIC_Pause() {
    MIDI_PauseSong();
}

int MUSIC_StopSong() {
    end_fade();
    MIDI_StopSong();
    MUSIC_ErrorCode = MUSIC_Ok;
    return MUSIC_Ok;
}

int MUSIC_PlaySong(unsigned char* song, int loopflag, std::uint32_t length) {
    // The test is a range, so it depends on SoundBlaster and UltraSound being the first and last
    // card values.
    if (MUSIC_SoundDevice < SoundBlaster || MUSIC_SoundDevice > UltraSound)
        return set_error(MUSIC_InvalidCard, MUSIC_Warning);
    MIDI_StopSong();
    // The player's own error code is not kept; callers see MUSIC_Warning with MUSIC_MidiError as
    // the reason.
    if (MIDI_PlaySong(song, loopflag, length) != MIDI_Ok) return set_error(MUSIC_MidiError, MUSIC_Warning);
    return MUSIC_Ok;
}

void MUSIC_SetContext(int context) {
    MIDI_SetContext(context);
}
int MUSIC_GetContext() {
    return MIDI_GetContext();
}
void MUSIC_SetSongTick(std::uint32_t PositionInTicks) {
    MIDI_SetSongTick(PositionInTicks);
}
void MUSIC_SetSongTime(std::uint32_t milliseconds) {
    MIDI_SetSongTime(milliseconds);
}
void MUSIC_SetSongPosition(int measure, int beat, int tick) {
    MIDI_SetSongPosition(measure, beat, tick);
}
void MUSIC_GetSongPosition(SONG_POSITION* pos) {
    MIDI_GetSongPosition(pos);
}
void MUSIC_GetSongLength(SONG_POSITION* pos) {
    MIDI_GetSongLength(pos);
}

int MUSIC_FadeVolume(int tovolume, int milliseconds) {
    // These devices jump to the new volume at once, whatever length is asked for.
    bool no_fade = MUSIC_SoundDevice == ProAudioSpectrum || MUSIC_SoundDevice == SoundMan16 ||
                   MUSIC_SoundDevice == GenMidi || MUSIC_SoundDevice == SoundCanvas ||
                   MUSIC_SoundDevice == SoundScape;
    // Under one fade step there is nothing to fade over: the volume is set at once.
    if (no_fade || milliseconds < 25) {
        end_fade();
        MIDI_SetVolume(tovolume);
        return MUSIC_Ok;
    }
    // The old task reads and writes the same variables, so it must be gone before they are set
    // below.
    end_fade();
    tovolume = tovolume < 0 ? 0 : tovolume > 255 ? 255 : tovolume;
    int start = MUSIC_SoundDevice == -1 ? 0 : MIDI_GetVolume();
    // One step per 25 ms matches the task rate of 40 per second: 1000 ms gives 40 steps. The check
    // above ensures at least 1, so the division below is never by zero.
    MUSIC_FadeLength = milliseconds / 25;
    // Scaling by 128 keeps fractions of a volume step. From 200 to 100 in 40 steps the rate is
    // -12800 / 40 = -320, or -2.5 a step, so the first step gives 25280 / 128 = 197.
    MUSIC_FadeRate = ((tovolume - start) * 128) / MUSIC_FadeLength;
    MUSIC_LastFadeVolume = start;
    MUSIC_EndingFadeVolume = tovolume;
    MUSIC_CurrentFadeVolume = start * 128;
    // Scheduled last, once all the values the task works on are in place.
    MUSIC_FadeTask = TS_ScheduleTask(MUSIC_FadeRoutine, 40, 1, nullptr);
    if (!MUSIC_FadeTask) return set_error(MUSIC_TaskManError, MUSIC_Warning);
    TS_Dispatch();
    return MUSIC_Ok;
}

// The handle is cleared both when a fade finishes by itself and when end_fade stops it.
int MUSIC_FadeActive() {
    return MUSIC_FadeTask != nullptr;
}
void MUSIC_StopFade() {
    // The volume stays at the last step reached; the ending volume is not applied.
    end_fade();
}
void MUSIC_RerouteMidiChannel(int channel, MIDI_RerouteFunction function) {
    MIDI_RerouteMidiChannel(channel, function);
}
void MUSIC_RegisterTimbreBank(const std::uint8_t* timbres) {
    AL_RegisterTimbreBank(timbres);
}
