// The MIDI song player: Standard MIDI Files of format 0 and 1 played from memory by a timer task that
// runs once per MIDI tick, with the extended controllers for devices, loops and contexts.
#pragma once

#include <cstdint>

enum MIDI_Errors {
    MIDI_Warning = -2,
    MIDI_Error = -1,
    MIDI_Ok = 0,
    MIDI_NullMidiModule,
    MIDI_InvalidMidiFile,
    MIDI_UnknownMidiFormat,
    MIDI_NoTracks,
    MIDI_InvalidTrack,
    MIDI_NoMemory,
    MIDI_DPMIError
};

// The back end's entry points; a null slot makes the player skip that kind of message.
struct MIDI_FUNCS {
    void (*NoteOff)(int channel, int key, int velocity);
    void (*NoteOn)(int channel, int key, int velocity);
    void (*PolyAftertouch)(int channel, int key, int pressure);
    void (*ControlChange)(int channel, int number, int value);
    void (*ProgramChange)(int channel, int program);
    void (*ChannelAftertouch)(int channel, int pressure);
    void (*PitchBend)(int channel, int lsb, int msb);
    void (*ReleasePatches)();
    void (*LoadPatch)(int number);
    void (*SetVolume)(int volume);
    int (*GetVolume)();
};

struct SONG_POSITION {
    std::uint32_t tickposition;
    std::uint32_t milliseconds;
    std::int32_t measure;
    std::int32_t beat;
    std::int32_t tick;
};

// Returns 0 when the message was handled and goes no further.
using MIDI_RerouteFunction = int (*)(int event, int c1, int c2);

constexpr int MIDI_MaxVolume = 255;
constexpr int MIDI_MaxUserVolume = 256;
constexpr int MIDI_NumChannels = 16;
constexpr int MIDI_NumContexts = 6;

extern std::uint8_t MIDI_PatchMap[128];
extern std::int32_t MIDI_Tempo;

void MIDI_SetMidiFuncs(MIDI_FUNCS* funcs);
// `length` is the size of the image: every read stays inside it.
int MIDI_PlaySong(unsigned char* song, int loopflag, std::uint32_t length);
void MIDI_StopSong();
void MIDI_PauseSong();
void MIDI_ContinueSong();
int MIDI_SongPlaying();
void MIDI_SetLoopFlag(int loopflag);
int MIDI_SetVolume(int volume);
int MIDI_GetVolume();
void MIDI_SetUserChannelVolume(int channel, int volume);
void MIDI_ResetUserChannelVolume();
void MIDI_RerouteMidiChannel(int channel, MIDI_RerouteFunction function);
void MIDI_AllNotesOff();
void MIDI_Reset();
void MIDI_SetContext(int context);
int MIDI_GetContext();
void MIDI_SetTempo(int tempo);
int MIDI_GetTempo();
void MIDI_SetSongTick(std::uint32_t PositionInTicks);
void MIDI_SetSongTime(std::uint32_t milliseconds);
void MIDI_SetSongPosition(int measure, int beat, int tick);
void MIDI_GetSongPosition(SONG_POSITION* pos);
void MIDI_GetSongLength(SONG_POSITION* pos);
void MIDI_LoadTimbres();
