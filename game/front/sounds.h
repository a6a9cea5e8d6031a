// The game's sound layer: the sound table, the sound numbers, and the start, stop and caching of
// effects, music, CD audio and the remote-ridicule file.
#pragma once

#include <cstdint>

#define DIGI_MAX 626

// A sound's row number in `voc`.
using DIGI_SOUND = std::int32_t;

// sound_flags bits
#define VF_LOOP 1

struct SOUND_ENTRY {
    char name[14];            // file in the groups; "NULL.VOC" where the row has no sound
    std::uint8_t* data;       // cached bytes, null until loaded
    std::int16_t pitch_lo;    // random pitch range in cents
    std::int16_t pitch_hi;
    std::uint8_t priority;    // 50 speech, 51 death and pain cries
    std::int32_t distance_rule; // 0 plain, >0 full volume within it, <0 decaying
    std::int32_t sound_flags;
    std::uint8_t lock;        // cache lock: 199 free to evict, 200 and above held
};

extern SOUND_ENTRY voc[DIGI_MAX];

// Effects: started from the configuration, stopped at exit.
void InitFX();
void UnInitSound();
// Stops every playing effect.
void StopSound();
void Terminate3DSounds();
void StartAmbientSound();
// Loads a sound into the cache; 0 when it has none.
int CacheSound(DIGI_SOUND num, int type);

// Music and CD audio.
void InitMusic();
void MusicShutdown();
void PlaySong(const char* song_file_name);
void StopSong();
void CDAudio_Init();
void CDAudio_Play(int track, int loop);
void CDAudio_Update();
void CDAudio_Stop();
void CDAudio_SetVolume(int volume);

// The remote-ridicule file.
void RTS_Init(const char* filename);
void RTS_Shutdown();
