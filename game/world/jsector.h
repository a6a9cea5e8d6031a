// Map services beside the mirrors: parental lock-out pictures, key-lock sprites, the dressing of map
// sprites at level start, per drawn sprite sizes and voxels, and echo spots.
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

void JS_DrawMirrors(PLAYER* pp, std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t ang,
                    std::int32_t horiz);
