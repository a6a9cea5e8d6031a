// Mirrors and camera screens, and the map services beside them: parental lock-out pictures, key-lock
// sprites, the dressing of map sprites at level start, per drawn sprite sizes and voxels, and echo spots.
#pragma once

#include <cstdint>

struct PLAYER;
struct spritetype;

// ---- Lock-out pictures
// One remembered map picture, in a ring whose head links to itself when empty.
struct ORG_TILE {
    ORG_TILE* next;
    ORG_TILE* prev;
    std::int16_t index;     // the wall or sector
    std::int16_t orgpicnum; // the picture the map gave it
};
extern ORG_TILE orgwalllist, orgwalloverlist, orgsectorceilinglist, orgsectorfloorlist;

// Remembers every picture that has a lock-out replacement; a replacement above 6144 refuses the level.
void JS_InitLockouts();
// With the lock on every picture that has a replacement shows it; off, the remembered ones come back.
void JS_ToggleLockouts();
void JS_UnInitLockouts();
// The frame shows the replacements while it draws (begin true) and puts the map's own pictures back
// after (begin false): the tic step reads wall and sector pictures, and the lock is one machine's.
void JS_DrawLockouts(bool begin);
ORG_TILE* FindOrgTile(std::int16_t index, ORG_TILE* list);
void InsertOrgTile(ORG_TILE* tp, ORG_TILE* list);
ORG_TILE* InitOrgTile(ORG_TILE* list);
void KillOrgTile(ORG_TILE* tp);

// ---- Key locks, dressing, drawn sprites, echo spots
void UnlockKeyLock(std::int16_t key_num, std::int16_t hit_sprite);
void JS_SpriteSetup();
// The view adjustment of each sprite the frame collects: fixed sizes and voxel models.
void JAnalyzeSprites(spritetype* tsp);
// Fixed display sizes of some pictures, while bAutoSize is set (always).
extern std::uint8_t bAutoSize;
void DoAutoSize(spritetype* tspr);
// Every 4th tic: the reverb of the echo spot the viewed player stands in.
void JS_ProcessEchoSpot();
void SpawnWallSound(std::int16_t sndnum, std::int16_t i);
// The looping sound of a wall picture, or -1.
std::int16_t CheckTileSound(std::int16_t picnum);

// ---- Mirrors and camera screens
// One mirror wall or camera screen. A camera screen shows what its camera sprite sees, through the
// wall itself or (mstate 1) drawn into the picture campic that a sprite elsewhere displays.
constexpr int MAXMIRRORS = 8;
constexpr std::int16_t PIC_MIRROR = 340, MIRRORLABEL = 6000, CAMSPRITE = 3830, CAMSPRITE_LAST = 3837;
struct MIRROR {
    std::int16_t mirrorwall;   // the mirror wall
    std::int16_t mirrorsector; // the room behind it
    std::int16_t camera;       // camera screens: the view point sprite, else -1
    std::int16_t camsprite;    // monitors: the sprite showing campic, else -1
    std::int16_t campic;       // monitors: the picture drawn into, else -1
    std::int16_t spare_word;
    std::uint8_t spare_bytes[8];
    std::uint8_t iscamera;
    std::int32_t mstate; // 1 while the camera draws into campic
    std::int32_t spare_time;
    std::int32_t spare_long;
};
extern MIRROR mirror[MAXMIRRORS];
extern std::int16_t mirrorcnt;
extern std::uint8_t mirrorinview, MirrorMoveSkip16;
extern std::int32_t camloopcnt;
extern std::int16_t camplayerview;

// Level start: the mirror and camera walls of the map. A camera without its view sprite, a monitor
// without its display sprite, or more walls than records refuse the level.
void JS_InitMirrors();
// The mirrors and camera screens the last frame showed, each drawn before the frame's own view.
void JS_DrawMirrors(PLAYER* pp, std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t ang,
                    std::int32_t horiz);
void drawroomstotile(std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t ang, std::int32_t horiz,
                     std::int16_t sectnum, std::int16_t pic);
// The view angle of a monitor's camera; it pans in the frame's copy, never in the sprite.
std::int16_t CameraViewAngle(int mirror_index);
