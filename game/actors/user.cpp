// Game records of sprites and sectors.
#include "game/actors/user.h"

#include "game/actors/sprite.h"
#include "game/frame/game.h"
#include "game/player/player.h"
#include "game/world/rotator.h"

// Keeps the tables of game records behind sprites and sectors, where a null slot means there is no
// record. SpawnUser and FreeUser make and release a sprite's record; a sector's is made the first
// time GetSectUser is asked for it.
USER* User[MAXSPRITES];
SECT_USER* SectUser[MAXSECTORS];

SECT_USER* GetSectUser(std::int16_t sectnum) {
    if (sectnum < 0 || sectnum >= MAXSECTORS) return nullptr;
    if (!SectUser[sectnum]) SectUser[sectnum] = static_cast<SECT_USER*>(CallocMem(sizeof(SECT_USER), 1));
    return SectUser[sectnum];
}

void SectUserTerminate() {
    for (SECT_USER*& su : SectUser) {
        FreeMem(su);
        su = nullptr;
    }
}

void FreeUser(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    if (!u) return;
    // The inner blocks go first, since their addresses are lost once the record that holds them is
    // freed.
    FreeMem(u->wall_shade);
    if (u->rotator) {
        FreeMem(u->rotator->start_x);
        FreeMem(u->rotator->start_y);
        FreeMem(u->rotator);
    }
    FreeMem(u);
    User[SpriteNum] = nullptr;
}

USER* SpawnUser(std::int16_t SpriteNum, std::int16_t id, STATE* state) {
    auto* u = static_cast<USER*>(CallocMem(sizeof(USER), 1));
    if (!u) _Assert("u != NULL", __FILE__, __LINE__);
    // The record must be in the table before change_sprite_stat, which sets the list's flags on
    // it.
    User[SpriteNum] = u;
    spritetype* sp = &sprite[SpriteNum];
    u->State = u->StateStart = state;
    change_sprite_stat(SpriteNum, sp->statnum);
    u->Health = 100;
    u->goal = u->attach = u->track = u->spare_link = u->flame = -1;
    u->Radius = 220;
    u->overlap_z = 1024;
    u->ID = id;
    u->tgt_sp = Player[0].SpriteP;
    u->blur_dist = 256;
    u->SpriteNum = SpriteNum;
    u->SpriteP = sp;
    u->ox = sp->x, u->oy = sp->y, u->oz = sp->z;
    u->active_range = 20000;
    u->floor_dist = 5120;
    u->ceiling_dist = 2048;
    // Without a valid sector the heights stay zero and the sector pointers null, as CallocMem left
    // them.
    if (sp->sectnum >= 0 && sp->sectnum < numsectors) {
        u->loz = sector[sp->sectnum].floorz;
        u->hiz = sector[sp->sectnum].ceilingz;
        u->lo_sectp = u->hi_sectp = &sector[sp->sectnum];
    }
    return u;
}
