// Sprite set-up at level load (the world's markers), the point z range and sprite removal.
// Stand-ins until the actors and items land: ActorSpawn spawns nothing, SpawnItemsMatch nothing,
// DoGrating does nothing.
#include "game/actors/sprite.h"
#include "game/actors/state.h"

#include "game/frame/game.h"
#include "game/world/break.h"
#include "game/world/interp.h"
#include "game/world/interpsh.h"
#include "game/world/jsector.h"
#include "game/world/rooms.h"
#include "game/world/rotator.h"
#include "game/world/sector.h"
#include "game/world/slidor.h"
#include "game/world/spike.h"
#include "game/world/tags.h"
#include "game/world/vator.h"
#include "engine/engine.h"

#include <cstdlib>

void PreMapCombineFloors() {}
void SpriteSetupPost() {}
namespace {

// The movers' lists in their order, each with its wake routine: a waiting mover counts its Tics down
// and starts again by itself, then runs in the same tic.
struct MoverList {
    std::int16_t stat;
    void (*wake)(std::int16_t SpriteNum);
};
constexpr MoverList mover_lists[] = {{STAT_VATOR, SetVatorActive},
                                     {STAT_SPIKE, SetSpikeActive},
                                     {STAT_ROTATOR, SetRotatorActive},
                                     {STAT_SLIDOR, SetSlidorActive}};

void MoverControl() {
    for (const MoverList& m : mover_lists)
        for (std::int16_t i = headspritestat[m.stat], next; i >= 0; i = next) {
            next = nextspritestat[i];
            USER* u = User[i];
            if (!u) continue;
            if (u->Tics) {
                u->Tics -= 3;
                if (u->Tics > 0) continue;
                m.wake(i);
            }
            if ((u->Flags & UF_ACTIVE) && u->ActorActionFunc) u->ActorActionFunc(i);
        }
}

} // namespace

void SpriteControl() {
    MoverControl();
}

void change_sprite_stat(std::int16_t SpriteNum, std::int16_t stat) {
    changespritestat(SpriteNum, stat);
}

void KillSprite(std::int16_t SpriteNum) {
    if (SpriteNum < 0 || SpriteNum >= MAXSPRITES) return;
    if (USER* u = User[SpriteNum]) {
        std::free(u->wall_shade);
        AnimDelete(&u->sz);
        AnimDelete(&sprite[SpriteNum].z);
        stopinterpolation(&sprite[SpriteNum].x);
        stopinterpolation(&sprite[SpriteNum].y);
        stopinterpolation(&sprite[SpriteNum].z);
        if (u->rotator) {
            std::free(u->rotator->start_x);
            std::free(u->rotator->start_y);
            std::free(u->rotator);
        }
        std::free(u);
        User[SpriteNum] = nullptr;
    }
    deletesprite(SpriteNum);
}

void getzrangepoint(std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t sectnum, std::int32_t* ceilz,
                    std::int32_t* ceilhit, std::int32_t* florz, std::int32_t* florhit) {
    if (sectnum < 0 || sectnum >= numsectors) {
        *ceilz = static_cast<std::int32_t>(0x80000000u);
        *florz = 0x7fffffff;
        *ceilhit = *florhit = -1;
        return;
    }
    getzsofslope(sectnum, x, y, ceilz, florz);
    *ceilhit = *florhit = HIT_SECTOR + sectnum;
    for (std::int16_t i = headspritesect[sectnum]; i >= 0; i = nextspritesect[i]) {
        const spritetype& s = sprite[i];
        if ((s.cstat & 0x31) != 0x21) continue;
        if ((s.cstat & 0x40) && (z > s.z) != ((s.cstat & 0x8) == 0)) continue;
        std::int32_t rx[4], ry[4];
        engine::floor_sprite_corners(s, rx, ry);
        if (!engine::inside_corners(x, y, rx, ry)) continue;
        if (z < s.z && s.z < *florz) {
            *florz = s.z;
            *florhit = HIT_SPRITE + i;
        }
        if (z > s.z && s.z > *ceilz) {
            *ceilz = s.z;
            *ceilhit = HIT_SPRITE + i;
        }
    }
}

namespace {

bool DeathmatchOnlyOutsideDeathmatch(const spritetype& sp) {
    return (sp.extra & 0x200) && (numplayers <= 1 || gNet.MultiGameType == 3);
}

// A hitscan along the marker's angle from 2,048 above it; the wall hit, or -1.
std::int16_t WallInFront(spritetype* sp, std::int16_t* hitsect) {
    std::int16_t hw, hs;
    std::int32_t hx, hy, hz;
    FAFhitscan(sp->x, sp->y, sp->z - 2048, sp->sectnum, sintable[(sp->ang + 512) & 2047],
               sintable[sp->ang & 2047], 0, hitsect, &hw, &hs, &hx, &hy, &hz, CLIPMASK_MISSILE);
    return *hitsect < 0 ? -1 : hw;
}

// The 16 bits of xoffset and yoffset hold a countdown or an angle.
void SetOffsetWord(spritetype* sp, std::uint16_t v) {
    sp->xoffset = static_cast<std::int8_t>(v & 0xFF);
    sp->yoffset = static_cast<std::int8_t>(v >> 8);
}

void SetSectorWallCstat(std::int16_t sectnum, std::int16_t bits) {
    const sectortype& sec = sector[sectnum];
    for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; ++w) {
        wall[w].cstat |= bits;
        if (wall[w].nextwall >= 0) wall[wall[w].nextwall].cstat |= bits;
    }
}

void SetupMoverRecord(std::int16_t SpriteNum, USER* u) {
    const spritetype& sp = sprite[SpriteNum];
    u->Flags |= UF_ACTIVE;
    u->WaitTics = static_cast<std::int16_t>(((sp.owner >> 8) & 0xFF) * 15);
    u->Tics = 0;
    if (sp.clipdist != 2) // only type 2 runs by itself
        u->Flags &= ~UF_ACTIVE;
}

void SetupVator(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    sectortype& sec = sector[sp->sectnum];
    USER* u = SpawnUser(SpriteNum, 0, nullptr);
    SetupMoverRecord(SpriteNum, u);
    if (sec.extra & SECTFX_VATOR) GetSectUser(sp->sectnum)->flags |= 0x80;
    sec.extra |= SECTFX_VATOR | 0x40;
    SetSectorWallBits(sp->sectnum, WALLFX_DONT_STICK, true, true);
    if (sec.lotag == 0 && sec.hitag == 0) sec.lotag = 206;
    u->vel_tgt = u->jump_speed = sp->ang;
    u->vel_rate = sp->xvel;
    u->ActorActionFunc = sp->clipdist >= 2 ? DoVatorAuto : DoVator;
    bool ceiling = (sp->cstat & 0x8) != 0;
    std::int32_t& plane = ceiling ? sec.ceilingz : sec.floorz;
    u->sz = plane;
    u->z_tgt = sp->z;
    if (sp->extra & 0x40) {
        u->z_tgt = plane;
        MoveSpritesWithSector(sp->sectnum, sp->z - plane, ceiling);
        plane = sp->z;
    }
    u->oz = plane;
    change_sprite_stat(SpriteNum, STAT_VATOR);
}

void SetupSpike(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = SpawnUser(SpriteNum, 0, nullptr);
    SetupMoverRecord(SpriteNum, u);
    SetSectorWallBits(sp->sectnum, WALLFX_DONT_STICK, false, true);
    sector[sp->sectnum].extra |= 0x40;
    u->vel_tgt = u->jump_speed = sp->ang;
    u->vel_rate = sp->xvel;
    u->ActorActionFunc = sp->clipdist >= 2 ? DoSpikeAuto : DoSpike;
    std::int32_t cz, ch, fz, fh;
    getzrangepoint(sp->x, sp->y, sp->z, sp->sectnum, &cz, &ch, &fz, &fh);
    std::int32_t h = (sp->cstat & 0x8) ? cz : fz;
    u->zclip = u->sz = h;
    u->z_tgt = sp->z;
    if (sp->extra & 0x40) {
        u->zclip = sp->z;
        u->z_tgt = h;
        SpikeAlign(SpriteNum);
    }
    u->oz = u->zclip;
    change_sprite_stat(SpriteNum, STAT_SPIKE);
}

void SetupRotatorOrSlidor(std::int16_t SpriteNum, bool rotator) {
    spritetype* sp = &sprite[SpriteNum];
    sectortype& sec = sector[sp->sectnum];
    USER* u = SpawnUser(SpriteNum, 0, nullptr);
    SetupMoverRecord(SpriteNum, u);
    SetSectorWallBits(sp->sectnum, WALLFX_DONT_STICK, true, true);
    sec.lotag = rotator ? 218 : 220;
    sec.hitag = sp->lotag;
    auto* r = static_cast<ROTATOR*>(CallocMem(sizeof(ROTATOR), 1));
    u->rotator = r;
    r->open_position = r->target = sp->xvel;
    r->speed = r->start_speed = (sp->zvel >> 8) & 0xFF;
    r->speed_step = sp->zvel & 0xFF;
    if (rotator) {
        r->wall_count = sec.wallnum;
        r->start_x = static_cast<std::int32_t*>(CallocMem(sizeof(std::int32_t), sec.wallnum));
        r->start_y = static_cast<std::int32_t*>(CallocMem(sizeof(std::int32_t), sec.wallnum));
        for (int k = 0; k < sec.wallnum; ++k) {
            r->start_x[k] = wall[sec.wallptr + k].x;
            r->start_y[k] = wall[sec.wallptr + k].y;
        }
    }
    u->Flags &= ~UF_ACTIVE;
    u->ActorActionFunc = rotator ? DoRotator : DoSlidor;
    change_sprite_stat(SpriteNum, rotator ? STAT_ROTATOR : STAT_SLIDOR);
    if (!rotator && (sp->extra & 0x400)) DoSlidorInstantClose(SpriteNum);
}

// The base shades of the light's sector walls (and their other sides with 0x400).
void SetupLight(std::int16_t SpriteNum, bool diffuse) {
    spritetype* sp = &sprite[SpriteNum];
    const sectortype& sec = sector[sp->sectnum];
    sp->z = 0;
    if (!diffuse && (sp->zvel >> 8) == 0) sp->zvel = static_cast<std::int16_t>((sp->zvel & 0xFF) | 0x100);
    sp->xoffset = sec.floorshade;
    sp->yoffset = sec.ceilingshade;
    USER* u = SpawnUser(SpriteNum, ST1, nullptr);
    bool other_sides = (sp->extra & 0x400) != 0;
    u->wall_shade = static_cast<std::int8_t*>(CallocMem(1, static_cast<std::size_t>(sec.wallnum) * 2 + 1));
    int n = 0;
    for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; ++w) {
        u->wall_shade[n++] = wall[w].shade;
        if (other_sides && wall[w].nextwall >= 0) u->wall_shade[n++] = wall[wall[w].nextwall].shade;
    }
    u->wall_shade_size = n;
    if (!diffuse) u->spal = sp->pal;
    changespritestat(SpriteNum, diffuse ? STAT_LIGHTING_DIFFUSE : STAT_LIGHTING);
}

void SetupWarp(std::int16_t SpriteNum, std::int16_t stat) {
    spritetype* sp = &sprite[SpriteNum];
    sp->cstat |= 0x8000;
    sector[sp->sectnum].extra |= SECTFX_WARP_SECTOR;
    change_sprite_stat(SpriteNum, stat);
    if (sp->hitag == WARP_TELEPORTER && (sp->owner & 0xFF) != 1) {
        const sectortype& sec = sector[sp->sectnum];
        for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; ++w)
            if (wall[w].nextwall >= 0) wall[w].cstat |= CSTAT_WALL_WARP_HITSCAN;
    }
}

void SetupViewThru(std::int16_t SpriteNum) {
    const spritetype& sp = sprite[SpriteNum];
    for (std::int16_t i = headspritestat[STAT_FAF]; i >= 0; i = nextspritestat[i])
        if (sprite[i].hitag == sp.hitag && sprite[i].lotag == sp.lotag) {
            TerminateGame();
            std::printf("Two VIEW_THRU_ tags with same match found on level\n1: x %d, y %d \n2: x %d, y %d",
                        sp.x, sp.y, sprite[i].x, sprite[i].y);
            qxexit(0);
        }
    change_sprite_stat(SpriteNum, STAT_FAF);
}

// The markers of hitag 0 to 15: a sector bit and, for some, the sector's record.
void SetupSectorBitMarker(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    sector[sp->sectnum].extra = static_cast<std::int16_t>(sector[sp->sectnum].extra | (1 << sp->hitag));
    switch (sp->hitag) {
    case 0:
        GetSectUser(sp->sectnum)->depth = sp->lotag;
        KillSprite(SpriteNum);
        break;
    case 1:
        KillSprite(SpriteNum);
        break;
    case 3: {
        SECT_USER* su = GetSectUser(sp->sectnum);
        su->speed = sp->lotag;
        su->ang = sp->ang;
        KillSprite(SpriteNum);
        break;
    }
    case 5:
        change_sprite_stat(SpriteNum, 90);
        break;
    case 7:
    case 8:
    case 9: {
        SECT_USER* su = GetSectUser(sp->sectnum);
        su->number = sp->lotag;
        if (sp->hitag == 9 && sp->clipdist == 1) su->flags2 |= 1;
        change_sprite_stat(SpriteNum, static_cast<std::int16_t>(49 + sp->hitag - 7));
        break;
    }
    default:
        break;
    }
}

// Markers that only change lists: hitag -> list.
struct MarkerList {
    std::int16_t hitag, stat;
};
constexpr MarkerList marker_lists[] = {
    {16, 500},  {31, 500},  {39, 500}, {45, 500}, {49, 500}, {50, 500}, {51, 500},  {52, 500},
    {53, 500},  {55, 500},  {64, 500}, {65, 500}, {68, 500}, {70, 500}, {73, 500},  {74, 500},
    {75, 500},  {76, 500},  {77, 500}, {79, 500}, {80, 500}, {81, 500}, {100, 500}, {101, 500},
    {102, 500}, {147, 500}, {59, 76},  {94, 70},  {99, 74},  {103, 78}, {104, 79},  {110, 60},
    {111, 60},  {112, 60},  {113, 60}, {114, 60}, {115, 60}, {130, 85}, {131, 86},  {132, 45},
    {140, 58},  {141, 81},  {144, 72}, {146, 94}, {150, 66}, {87, 63},  {88, 64},
};

bool SetupListMarker(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    for (const MarkerList& m : marker_lists)
        if (m.hitag == sp->hitag) {
            if (m.hitag == 87 || m.hitag == 88) {
                sp->cstat |= 0x8000;
                sector[sp->sectnum].extra |= SECTFX_WARP_SECTOR;
            }
            if (m.hitag == 140) sector[sp->sectnum].extra |= 0x4000;
            change_sprite_stat(SpriteNum, m.stat);
            return true;
        }
    return false;
}

// Markers that give their sector's record a setting and go.
bool SetupSectUserMarker(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    SECT_USER* su;
    switch (sp->hitag) {
    case 28:
        su = GetSectUser(sp->sectnum), su->number = sp->lotag;
        break;
    case 29:
        su = GetSectUser(sp->sectnum), su->stag = 29, su->number = sp->lotag;
        break;
    case 32:
        GetSectUser(sp->sectnum)->flags |= 0x01;
        break;
    case 33:
        su = GetSectUser(sp->sectnum), su->flags |= 0x02, su->number = sp->lotag;
        break;
    case 34:
        GetSectUser(sp->sectnum)->flags |= 0x04;
        break;
    case 37:
        su = GetSectUser(sp->sectnum), su->stag = 37, su->tag_value = sp->lotag;
        break;
    case 47:
        GetSectUser(sp->sectnum)->flags |= 0x08;
        break;
    case 71:
    case 72:
        GetSectUser(sp->sectnum)->flags |= sp->hitag == 71 ? 0x10 : 0x20;
        sector[sp->sectnum].extra |= 0x40;
        break;
    case 82:
        su = GetSectUser(sp->sectnum);
        su->damage = sp->lotag;
        if (sp->extra & 0x40) su->flags |= 0x40;
        break;
    case 135:
        su = GetSectUser(sp->sectnum), su->flags2 |= 0x02, su->speed = sp->lotag;
        break;
    default:
        return false;
    }
    KillSprite(SpriteNum);
    return true;
}

void SetupPanning(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    sp->xvel = (sp->extra & 0x40) ? 0 : sp->lotag;
    if (sp->hitag != 23) {
        change_sprite_stat(SpriteNum, sp->hitag == 19 ? STAT_FLOOR_PAN : STAT_CEILING_PAN);
        return;
    }
    std::int16_t hitsect;
    std::int16_t w = WallInFront(sp, &hitsect);
    if (w < 0) {
        KillSprite(SpriteNum);
        return;
    }
    sp->owner = w;
    sp->ang = sp->yvel;
    changespritesect(SpriteNum, hitsect);
    change_sprite_stat(SpriteNum, STAT_WALL_PAN);
}

void SetupStackedWater(spritetype* sp) {
    std::int16_t level = static_cast<std::int16_t>(sp->zvel >> 8);
    if (level == 0 || level == 1 || (sp->extra & 0x40)) {
        sectortype& sec = sector[sp->sectnum];
        if (sp->clipdist == 0)
            sec.ceilingstat = static_cast<std::int16_t>(sec.ceilingstat | CEILING_STAT_FAF_BLOCK_HITSCAN);
        else
            sec.floorstat = static_cast<std::int16_t>(sec.floorstat | FLOOR_STAT_FAF_BLOCK_HITSCAN);
    }
    sp->yvel = static_cast<std::int16_t>(level * 128);
}

void SetupKindMarker(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    if (SetupListMarker(SpriteNum) || SetupSectUserMarker(SpriteNum)) return;
    switch (sp->hitag) {
    case 19:
    case 21:
    case 23:
        SetupPanning(SpriteNum);
        break;
    case 38:
        SetSectorWallCstat(sp->sectnum, 0x4000);
        KillSprite(SpriteNum);
        break;
    case 43:
    case 44:
    case 63:
        SpawnUser(SpriteNum, 0, nullptr);
        sp->owner = -1;
        change_sprite_stat(SpriteNum, 57);
        break;
    case 46:
        pskybits = sp->lotag;
        if (sp->ang > 2048) parallaxyscale = sp->ang;
        KillSprite(SpriteNum);
        break;
    case 58:
        SetSectorWallBits(sp->sectnum, WALLFX_DONT_STICK, false, true);
        change_sprite_stat(SpriteNum, 77);
        break;
    case 66:
        sp->zvel = sp->yvel = 100;
        change_sprite_stat(SpriteNum, 59);
        break;
    case 69:
        if (!User[SpriteNum]) SpawnUser(SpriteNum, ST1, nullptr);
        sp->xrepeat = sp->yrepeat = 0;
        change_sprite_stat(SpriteNum, 67);
        break;
    case WARP_TELEPORTER:
    case WARP_CEILING_PLANE:
    case WARP_FLOOR_PLANE:
        SetupWarp(SpriteNum, STAT_WARP);
        break;
    case 90:
        sector[sp->sectnum].extra |= SECTFX_Z_ADJUST;
        PlaxCeilGlobZadjust = sp->lotag;
        PlaxFloorGlobZadjust = sp->clipdist;
        KillSprite(SpriteNum);
        break;
    case 92:
        SetupVator(SpriteNum);
        break;
    case SECT_CEILING_Z_ADJUST:
    case SECT_FLOOR_Z_ADJUST:
        sector[sp->sectnum].extra |= SECTFX_Z_ADJUST;
        change_sprite_stat(SpriteNum, STAT_ST1);
        break;
    case 106:
        SetupSpike(SpriteNum);
        break;
    case 108:
    case 109:
        SetupLight(SpriteNum, sp->hitag == 109);
        break;
    case 120:
    case 121:
        SetupViewThru(SpriteNum);
        break;
    case 133:
        SetOffsetWord(sp, static_cast<std::uint16_t>(sp->yvel * 1200));
        change_sprite_stat(SpriteNum, STAT_QUAKE_SPOT);
        break;
    case 134:
        SetOffsetWord(sp, static_cast<std::uint16_t>(sp->ang));
        change_sprite_stat(SpriteNum, STAT_SOUND_SPOT);
        break;
    case 136:
        SetupStackedWater(sp);
        change_sprite_stat(SpriteNum, 52);
        break;
    case 143:
    case 145:
        SetupRotatorOrSlidor(SpriteNum, sp->hitag == 143);
        break;
    case 148: {
        std::int16_t hitsect;
        std::int16_t w = WallInFront(sp, &hitsect);
        if (w >= 0) wall[w].extra |= WALLFX_DONT_STICK;
        KillSprite(SpriteNum);
        break;
    }
    case 149:
        if (DeathmatchOnlyOutsideDeathmatch(*sp))
            KillSprite(SpriteNum);
        else
            change_sprite_stat(SpriteNum, 80);
        break;
    default:
        break; // read by other set-ups, or the actors' own kinds
    }
}

void SetupST1(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    if (sp->clipdist == 32) sp->clipdist = 0;
    sp->cstat = static_cast<std::int16_t>((sp->cstat & ~0x8101) | 0x8000);
    if ((sp->hitag >= 500 && sp->hitag <= 599) || sp->hitag == 27)
        change_sprite_stat(SpriteNum, STAT_ST1);
    else if (sp->hitag >= 0 && sp->hitag <= 15)
        SetupSectorBitMarker(SpriteNum);
    else if (sp->hitag <= 150)
        SetupKindMarker(SpriteNum);
}

void SetupCrack(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    if (DeathmatchOnlyOutsideDeathmatch(*sp)) {
        KillSprite(SpriteNum);
        return;
    }
    sp->cstat = static_cast<std::int16_t>((sp->cstat & ~0x101) | 0x4100 | (sp->picnum == 80 ? 0 : 0x8000));
    if (sp->zvel & 1) sp->cstat |= static_cast<std::int16_t>(0x8000);
    if (sp->zvel & 2) sp->cstat &= ~static_cast<std::int16_t>(0x8000);
    change_sprite_stat(SpriteNum, 46);
}

void SetupMapSprite(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    if (sp->sectnum >= 0 && sp->sectnum < numsectors) {
        std::int32_t cz, fz;
        getzsofslope(sp->sectnum, sp->x, sp->y, &cz, &fz);
        if (sp->z > (cz + fz) / 2) sp->cstat |= 0x2000;
    }
    if ((sp->cstat & 0x30) == 0x30) sp->cstat &= ~0x30;
    if (sp->cstat & 1) sp->cstat |= 0x100;
    if ((sp->extra & 0x40) && sp->picnum != ST1) {
        sp->extra &= 0x11ef;
        if (sp->hitag == 132) {
            std::int32_t width = tilesizx[sp->picnum & (MAXTILES - 1)];
            sp->clipdist = static_cast<std::uint8_t>(sp->xrepeat == 64 ? width : width * sp->xrepeat / 64);
            sp->extra |= 0x2000;
            sp->cstat |= 0x4100;
        }
    } else {
        SetupSpriteForBreak(sp);
    }
    if (sp->lotag == 257) {
        SetupCrack(SpriteNum);
        return;
    }
    if (sp->picnum >= 1900 && sp->picnum <= 2000 && !(sp->cstat & 0x10)) {
        change_sprite_stat(SpriteNum, static_cast<std::int16_t>(200 + sp->picnum - 1900));
        return;
    }
    if (sp->picnum == ST1)
        SetupST1(SpriteNum);
    else if (sp->picnum >= 2309 && sp->picnum <= 2313)
        change_sprite_stat(SpriteNum, static_cast<std::int16_t>(501 + sp->picnum - 2309));
    else if (sp->picnum >= 2314 && sp->picnum <= 2316)
        change_sprite_stat(SpriteNum, static_cast<std::int16_t>(507 + sp->picnum - 2314));
}

} // namespace

void SpriteSetup() {
    // Nothing of the last level's map may stay registered or animated.
    clearinterpolations();
    short_clearinterpolations();
    AnimClear();
    PicAnimOff(1094);
    SectUserTerminate();
    for (int s = 0; s < numsectors; ++s)
        sector[s].extra = 0;
    JS_SpriteSetup();
    for (std::int16_t i = headspritestat[0], next; i >= 0; i = next) {
        next = nextspritestat[i];
        SetupMapSprite(i);
    }
}

bool ActorSpawn(spritetype*) {
    return false;
}
void SpawnItemsMatch(std::int16_t) {}
int DoGrating(std::int16_t) {
    return 0;
}
