// The music interface: chooses the MIDI back end for the music card, forwards the song operations to
// the MIDI player and runs a timed volume fade.
#pragma once

#include "audio/midi.h"
#include "audio/sndcards.h"
#include "utility/task_man.h"

#include <cstdint>

enum MUSIC_ERRORS {
    MUSIC_Warning = -2,
    MUSIC_Error = -1,
    MUSIC_Ok = 0,
    MUSIC_ASSVersion,
    MUSIC_SoundCardError,
    MUSIC_MPU401Error,
    MUSIC_InvalidCard,
    MUSIC_MidiError,
    MUSIC_TaskManError,
    MUSIC_FMNotDetected,
    MUSIC_DPMI_Error
};

extern std::int32_t MUSIC_SoundDevice;
extern std::int32_t MUSIC_ErrorCode;
extern MIDI_FUNCS MUSIC_MidiFunctions;
extern TS_TASK* MUSIC_FadeTask;
extern std::int32_t MUSIC_FadeLength;
extern std::int32_t MUSIC_FadeRate;
extern std::int32_t MUSIC_CurrentFadeVolume;
extern std::int32_t MUSIC_LastFadeVolume;
extern std::int32_t MUSIC_EndingFadeVolume;

const char* MUSIC_ErrorString(int ErrorNumber);
int MUSIC_Init(int SoundCard, int Address);
int MUSIC_Shutdown();
void MUSIC_SetMaxFMMidiChannel(int channel);
void MUSIC_SetVolume(int volume);
void MUSIC_SetMidiChannelVolume(int channel, int volume);
void MUSIC_ResetMidiChannelVolumes();
int MUSIC_GetVolume();
void MUSIC_SetLoopFlag(int loopflag);
int MUSIC_SongPlaying();
void MUSIC_Continue();
void MUSIC_Pause();
int MUSIC_StopSong();
// `length` is the size of the song's image in bytes.
int MUSIC_PlaySong(unsigned char* song, int loopflag, std::uint32_t length);
void MUSIC_SetContext(int context);
int MUSIC_GetContext();
void MUSIC_SetSongTick(std::uint32_t PositionInTicks);
void MUSIC_SetSongTime(std::uint32_t milliseconds);
void MUSIC_SetSongPosition(int measure, int beat, int tick);
void MUSIC_GetSongPosition(SONG_POSITION* pos);
void MUSIC_GetSongLength(SONG_POSITION* pos);
int MUSIC_FadeVolume(int tovolume, int milliseconds);
int MUSIC_FadeActive();
void MUSIC_StopFade();
void MUSIC_RerouteMidiChannel(int channel, MIDI_RerouteFunction function);
void MUSIC_RegisterTimbreBank(const std::uint8_t* timbres);
