// The game's sound layer: the sound table, the sound numbers, playing by number at a position, the
// positional-sound list that follows its sources, the map's ambient sounds, and the start and stop of
// effects, music and CD audio.
#pragma once

#include "game/front/cd.h"
#include "game/front/midi.h"
#include "game/front/rts.h"

#include <cstdint>

#define DIGI_MAX 626

// A sound's row number in `voc`.
using DIGI_SOUND = std::int32_t;

// sound_flags bits
#define VF_LOOP 1

struct SOUND_ENTRY {
    char name[14];         // file in the groups; "NULL.VOC" where the row has no sound
    std::uint8_t* data;    // cached bytes, null until loaded
    std::int16_t pitch_lo; // random pitch range in cents
    std::int16_t pitch_hi;
    std::uint8_t priority;      // 50 speech, 51 death and pain cries
    std::int32_t distance_rule; // 0 plain, >0 full volume within it, <0 decaying
    std::int32_t sound_flags;
    std::uint8_t lock; // cache lock: 199 free to evict, 200 and above held
};

extern SOUND_ENTRY voc[DIGI_MAX];
// Bytes of each row's cached image (valid while `data` is set).
extern std::int32_t voc_length[DIGI_MAX];

#define NUM_PLOCKED_SOUNDS 69
extern const std::int32_t PLocked_Sounds[NUM_PLOCKED_SOUNDS];
extern const std::int32_t PlayerPainVocs[5], PlayerLowHealthPainVocs[5], TauntAIVocs[33],
    PlayerGetItemVocs[5], PlayerYellVocs[3];

// ---- Positional sounds

// SOUND3D flags, also PlaySound's flags argument.
#define V3DF_NONE 0x00
#define V3DF_FOLLOW 0x01
#define V3DF_KILL 0x02
#define V3DF_NO_DOPPLER 0x04
#define V3DF_NO_PAN 0x08
#define V3DF_AMBIENT 0x10
#define V3DF_TIMED 0x20
#define V3DF_START_ANYWAY 0x40
#define V3DF_NO_TRANSLATE 0x80

struct SOUND3D {
    SOUND_ENTRY* vp;
    std::int32_t *xp, *yp, *zp; // where the source's coordinates live
    std::int32_t fx, fy, fz;    // the coordinates when the sound started
    std::int32_t flags;
    std::int32_t handle; // the voice, -1 none
    std::int16_t prev_dist;
    SOUND3D *prev, *next;
    std::int16_t owner;
    std::int32_t num; // PlaySound's number: an ambient number for an ambient sound
    std::uint8_t priority;
    std::int32_t tics, maxtics;
    std::uint8_t deleted;
};
extern SOUND3D *voc3dstart, *voc3dend;

#define MAX_AMBIENT_SOUNDS 83
struct AMBIENT_ENTRY {
    std::int16_t name;     // the ambient number: the row index
    std::int16_t diginame; // the sound played
    std::int32_t ambient_flags;
    std::int32_t maxtics; // repeat range of a timed sound
};
extern const AMBIENT_ENTRY ambarray[MAX_AMBIENT_SOUNDS];

SOUND3D* Insert3DSound();
void InitNew3DSound(SOUND3D* v);
void Set3DSoundOwner(std::int16_t spritenum);
void DeleteNoSoundOwner(std::int16_t spritenum);
void DeleteNoFollowSoundOwner(std::int16_t spritenum);
void Delete3DSounds();
void Terminate3DSounds();
void StartAmbientSound();
void StopAmbientSound();
void DoTimedSound(SOUND3D* p);
std::int32_t RandomizeAmbientSpecials(std::int32_t handle);
void DoUpdateSounds3D();
void DumpSounds();

// ---- Playing

struct PLAYER;

extern std::int32_t voice; // the handle of the last PlaySound
extern std::uint8_t Use_SoundSpriteNum;
extern std::int16_t SoundSpriteNum;
extern std::uint8_t FxInitialized;

// Plays num (a sound, or an ambient number with V3DF_AMBIENT) heard from *x, *y, *z; pointers to three
// zeros play it without a position. The voice handle, or -1 when nothing started.
std::int32_t PlaySound(std::int32_t num, std::int32_t* x, std::int32_t* y, std::int32_t* z,
                       std::int32_t flags);
// A player's speech: dropped while he is already talking.
void _PlayerSound(const char* file, int line, std::int32_t num, std::int32_t* x, std::int32_t* y,
                  std::int32_t* z, std::int32_t flags, PLAYER* pp);
#define PlayerSound(num, x, y, z, flags, pp) _PlayerSound(__FILE__, __LINE__, num, x, y, z, flags, pp)
// The sound of the actor's kind in the slot (0 ambient, 1 alert, 2 attack, 3 pain, 4 die, 5-10 extra),
// at the sprite.
std::int32_t PlaySpriteSound(std::int16_t spritenum, int attrib_ndx, std::int32_t flags);
// 0..255 from the viewed player, 255 silent; 0..31 the direction, 0 straight ahead.
std::int32_t SoundDist(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t basedist);
std::int32_t SoundAngle(std::int32_t x, std::int32_t y);

// Loads a sound into the cache; 0 when its file cannot be had.
int CacheSound(DIGI_SOUND num, int type);
void LockSound(DIGI_SOUND num);
void ReadSound(int handle, SOUND_ENTRY* vp, std::int32_t length);
bool OpenSound(SOUND_ENTRY* vp, int* handle, std::int32_t* length);
// Every held lock, of the table and of the remote-ridicule lumps, back to 199.
void ClearSoundLocks();

// Effects: started from the configuration, stopped at exit.
void InitFX();
void SoundStartup();
void SoundShutdown();
void UnInitSound();
void StopFX();
// Stops every playing effect, the song (unless a demo plays) and CD audio.
void StopSound();
void FlipStereo();
void COVER_SetReverb(int amt);

// The sound of an arriving message.
void PlayMessageSound();
