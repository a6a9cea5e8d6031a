// Songs: the music device's start and stop, the timbre bank, and the song that plays.
#pragma once

#include <cstdint>

extern std::uint8_t* SongPtr;
extern std::uint8_t MusicInitialized;

void InitMusic();
void MusicShutdown();
// The music library's result, or -1 when nothing plays (music off, a demo playing back, no file).
int PlaySong(const char* song_file_name);
int StopSong();
// The file's bytes in a new block (length in *length), or null.
std::uint8_t* LoadMidi(const char* filename, std::int32_t* length);
void SendGeneralMidiSysX();
