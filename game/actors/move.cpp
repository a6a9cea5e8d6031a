// Actor and missile movement.
#include "game/actors/move.h"
#include "game/frame/symutil.h"

#include "game/actors/items.h"
#include "game/actors/sprite.h"
#include "game/front/sounds.h"
#include "game/player/player.h"
#include "game/world/rooms.h"
#include "game/world/tags.h"
#include "game/world/vator.h"
#include "game/world/warp.h"
#include "engine/engine.h"

#include <cstdlib>

// Carries sprites one step at a time: clipmove does the horizontal part, the height is then
// checked against a floor and ceiling range, and see-through sectors and warps may move the sprite
// once more. move_sprite and MissileZrange leave their range in these four globals and
// DoActorGlobZ copies it into the record, so the globals must be read before the next move
// overwrites them. Heights grow downwards, so a ceiling has the smaller value. Walking actors add
// a drop test and take the whole step back when it fails, while flying missiles are held inside
// the range and report a hit.
std::int32_t globhiz, globloz, globhihit, globlohit;

namespace {

constexpr std::int16_t PIC_SEE_THROUGH = 2356;
constexpr std::int16_t DIGI_ITEM_SPAWN = 442;

// The distance from a sprite's z up to its clipping point. A centred sprite (bit 0x80) or one
// without a record is clipped at its own z.
std::int32_t ClipHeight(const spritetype& sp, const USER* u) {
    return (sp.cstat & 0x80) || !u ? 0 : u->zclip;
}

// Bits 16 to 23 of picanm hold the offset as a signed byte, so the cast matters: 0xFC is -4, not
// 252. Callers multiply by 256 to get z units.
std::int32_t PicYOffset(const spritetype& sp) {
    return static_cast<std::int8_t>((picanm[sp.picnum & (MAXTILES - 1)] >> 16) & 0xFF);
}

// The sector or sprite a z-range hit names, into the record's pointers.
void SetZrangeHits(USER* u, std::int32_t ceilhit, std::int32_t florhit) {
    // All four pointers are cleared first, so at most one of each pair is set afterwards, and a
    // negative hit leaves both of its pair null.
    u->hi_sectp = u->lo_sectp = nullptr;
    u->hi_sp = u->lo_sp = nullptr;
    if (ceilhit >= 0) {
        if ((ceilhit & HIT_MASK) == HIT_SPRITE)
            u->hi_sp = &sprite[NORM_SPRITE(ceilhit)];
        else
            u->hi_sectp = &sector[NORM_SECTOR(ceilhit)];
    }
    if (florhit >= 0) {
        if ((florhit & HIT_MASK) == HIT_SPRITE)
            u->lo_sp = &sprite[NORM_SPRITE(florhit)];
        else
            u->lo_sectp = &sector[NORM_SECTOR(florhit)];
    }
}

// Runs a z-range query with the sprite's blocking bit (or its whole cstat) cleared.
template <typename Query> void WithoutCstat(spritetype& sp, std::int16_t cleared, Query query) {
    // With its own bits off the sprite can't be found as its own floor or ceiling. The whole cstat
    // is put back, so a change the query made to it would be lost.
    std::int16_t save = sp.cstat;
    sp.cstat &= static_cast<std::int16_t>(~cleared);
    query();
    sp.cstat = save;
}

bool IsSeeThroughSector(std::int16_t sectnum) {
    const sectortype& sec = sector[sectnum];
    return sec.ceilingpicnum == PIC_SEE_THROUGH || sec.floorpicnum == PIC_SEE_THROUGH;
}

// Warp planes, then teleporting sectors when the sprite entered a new sector.
void DoWarps(std::int16_t SpriteNum, std::int16_t lastsectnum, bool missile) {
    spritetype* sp = &sprite[SpriteNum];
    auto warp = [&](spritetype* (*how)(std::int32_t*, std::int32_t*, std::int32_t*, std::int16_t*)) {
        // The warp writes the position straight into the sprite but gets a copy of the sector,
        // because changespritesect needs the old sectnum to take the sprite out of its list.
        std::int16_t sect = sp->sectnum;
        spritetype* sp_warp = how(&sp->x, &sp->y, &sp->z, &sect);
        if (!sp_warp) return;
        if (missile) {
            MissileWarpUpdatePos(SpriteNum, sect);
            MissileWarpType(sp, sp_warp);
        } else {
            ActorWarpUpdatePos(SpriteNum, sect);
            ActorWarpType(sp, sp_warp);
        }
    };
    if (sector[sp->sectnum].extra & SECTFX_WARP_SECTOR) {
        warp(WarpPlane);
        // Tested after the plane warp, so a sprite that a plane carried into another sector is
        // tried here too. Without the test a sprite staying in a teleporting sector would be tried
        // on every step.
        if (sp->sectnum != lastsectnum) warp(Warp);
    }
}

void RoomsAndWarps(std::int16_t SpriteNum, std::int16_t lastsectnum, bool missile) {
    spritetype* sp = &sprite[SpriteNum];
    // This can change the sector, so it comes before DoWarps, which goes by sectnum.
    if (IsSeeThroughSector(sp->sectnum)) setsprite(SpriteNum, sp->x, sp->y, sp->z);
    DoWarps(SpriteNum, lastsectnum, missile);
}

// The clipped horizontal move of a step; the new sector goes to *sect.
std::int32_t ClipStep(spritetype* sp, std::int32_t zh, std::int32_t xchange, std::int32_t ychange,
                      std::int32_t walldist, std::int32_t ceildist, std::int32_t flordist,
                      std::uint32_t cliptype, std::int32_t numtics, std::int16_t* sect) {
    // clipmove works on local copies: x and y are taken over only if it ends in a valid sector,
    // and a z it changed is dropped, leaving height to the caller.
    std::int32_t z = sp->z - zh;
    *sect = sp->sectnum;
    clipmoveboxtracenum = 1;
    std::int32_t x = sp->x, y = sp->y;
    // clipmove takes vectors scaled by 2^14, so a shift of 11 leaves an eighth: xchange 80 over 6
    // tics is 480 and moves the sprite 60 units.
    std::int32_t ret = clipmove(&x, &y, &z, sect, (xchange * numtics) << 11, (ychange * numtics) << 11,
                                walldist, ceildist, flordist, cliptype);
    clipmoveboxtracenum = 3;
    if (*sect >= 0) {
        sp->x = x, sp->y = y;
        if (*sect != sp->sectnum) changespritesect(static_cast<std::int16_t>(sp - sprite), *sect);
    }
    return ret;
}

} // namespace

// A centred sprite 8192 high with a picture offset of 4 reaches from z - 5120 to z + 3072: half
// the height each way, both ends raised by 1024.
std::int32_t SpriteTopZ(const spritetype& sp) {
    if (sp.cstat & 0x80) return sp.z - SpriteSizeZ(sp) / 2 - PicYOffset(sp) * 256;
    return sp.z - SpriteSizeZ(sp);
}

std::int32_t SpriteBottomZ(const spritetype& sp) {
    if (sp.cstat & 0x80) return sp.z + SpriteSizeZ(sp) / 2 - PicYOffset(sp) * 256;
    return sp.z;
}

std::int32_t move_sprite(std::int16_t spritenum, std::int32_t xchange, std::int32_t ychange,
                         std::int32_t zchange, std::int32_t ceildist, std::int32_t flordist,
                         std::uint32_t cliptype, std::int32_t numtics) {
    spritetype* sp = &sprite[spritenum];
    USER* u = User[spritenum];
    std::int16_t lastsectnum = sp->sectnum;
    // Taken while cstat is whole, since bit 0x80 decides it and the range query runs with every
    // bit cleared.
    std::int32_t zh = ClipHeight(*sp, u);
    std::int16_t sect;
    std::int32_t retval =
        ClipStep(sp, zh, xchange, ychange, sp->clipdist * 4, ceildist, flordist, cliptype, numtics, &sect);
    if (sect < 0) return HIT_WALL;
    WithoutCstat(*sp, static_cast<std::int16_t>(0xFFFF), [&] {
        // The radius is 8 less than the clipping one, so a sprite pressed against a wall doesn't
        // pick up the floor behind it.
        FAFgetzrange(sp->x, sp->y, sp->z - zh - 1, sp->sectnum, &globhiz, &globhihit, &globloz, &globlohit,
                     sp->clipdist * 4 - 8, cliptype);
    });
    if (u) DoActorGlobZ(spritenum);
    std::int32_t newz = sp->z + ((zchange * numtics) >> 3);
    // The clipping point, not the feet, has to stay in the range. A zchange of 256 over 6 tics
    // asks for 192 down; if that doesn't fit, the old z stays and the sector is reported, unless
    // the clip already reported a hit.
    if (newz - zh <= globloz && newz - zh > globhiz)
        sp->z = newz;
    else if (retval == 0) {
        // A z-free sprite takes the height all the same and returns before the warps.
        if (u && (u->Flags & UF_Z_FREE)) {
            sp->z = newz;
            return 0;
        }
        retval = HIT_SECTOR + sp->sectnum;
    }
    RoomsAndWarps(spritenum, lastsectnum, false);
    return retval;
}

bool move_actor(std::int16_t SpriteNum, std::int32_t xchange, std::int32_t ychange, std::int32_t zchange) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    if (u->Flags & UF_FLYING) sp->z = u->sz;
    // Position, sector and z range are saved because a refusal is known only after move_sprite has
    // changed them.
    const std::int32_t x = sp->x, y = sp->y, z = sp->z;
    const std::int16_t sectnum = sp->sectnum;
    const std::int32_t hiz = u->hiz, loz = u->loz;
    sectortype *hi_sectp = u->hi_sectp, *lo_sectp = u->lo_sectp;
    spritetype *hi_sp = u->hi_sp, *lo_sp = u->lo_sp;
    clipmoveboxtracenum = 1;
    u->ret = move_sprite(SpriteNum, xchange, ychange, zchange, u->ceiling_dist, u->floor_dist, CLIPMASK_ACTOR,
                         ACTORMOVETICS);
    clipmoveboxtracenum = 3;
    constexpr std::int32_t free_moving =
        UF_FLYING | UF_SWIMMING | UF_DEAD | UF_Z_FREE | UF_FALLING | UF_JUMPING;
    // First the floor found over the sprite's width must be within floor_dist, then ActorDrop asks
    // the same of the single point under its centre, so an actor can't walk on with just its edge
    // supported.
    if (!(u->Flags & free_moving) &&
        (std::labs(sp->z - globloz) > u->floor_dist ||
         ActorDrop(SpriteNum, sp->x, sp->y, sp->z, sp->sectnum, u->floor_dist))) {
        sp->x = x, sp->y = y, sp->z = z;
        if (sp->sectnum != sectnum) changespritesect(SpriteNum, sectnum);
        u->hiz = hiz, u->loz = loz;
        u->hi_sectp = hi_sectp, u->lo_sectp = lo_sectp;
        u->hi_sp = hi_sp, u->lo_sp = lo_sp;
        u->ret = -1;
        return false;
    }
    u->Flags |= UF_KEEP_LOZ;
    if (u->ret) return false;
    // Only free steps get this far, so a blocked actor uses up none of its Dist.
    auto dist = static_cast<std::int16_t>(Distance(x, y, sp->x, sp->y));
    u->Dist = static_cast<std::int16_t>(u->Dist - dist);
    u->TargetDist = static_cast<std::int16_t>(u->TargetDist + dist);
    u->DistCheck = static_cast<std::int16_t>(u->DistCheck + dist);
    return true;
}

int pushmove_sprite(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    // pushmove works at the clipping point, so zclip is taken off here and added back afterwards.
    // The sprite must have a record.
    std::int32_t z = sp->z - u->zclip;
    std::int16_t sect = sp->sectnum;
    pushmove(&sp->x, &sp->y, &z, &sect, sp->clipdist * 4 - 8, u->ceiling_dist, u->floor_dist, CLIPMASK_ACTOR);
    if (sect != sp->sectnum && sect >= 0) changespritesect(SpriteNum, sect);
    sp->z = z + u->zclip;
    return 0;
}

std::int32_t move_missile(std::int16_t spritenum, std::int32_t xchange, std::int32_t ychange,
                          std::int32_t zchange, std::int32_t ceildist, std::int32_t flordist,
                          std::uint32_t cliptype, std::int32_t numtics) {
    spritetype* sp = &sprite[spritenum];
    USER* u = User[spritenum];
    std::int16_t lastsectnum = sp->sectnum;
    std::int32_t zh = ClipHeight(*sp, u);
    std::int16_t sect;
    std::int32_t retval =
        ClipStep(sp, zh, xchange, ychange, sp->clipdist * 4, ceildist, flordist, cliptype, numtics, &sect);
    if (sect < 0) return HIT_PLAX_WALL;
    // MissileWaterAdjust raises the loz that MissileZrange has just written, so the order is
    // fixed. Both need a record.
    MissileZrange(spritenum);
    MissileWaterAdjust(spritenum);
    std::int32_t newz = sp->z + ((zchange * numtics) >> 3);
    // Out of range, the missile is set on the limit: with hiz 0, ceildist 1024 and zh 0, one
    // heading for 500 ends at 1024. A hit from the clip keeps its code over this one.
    if (newz - zh <= u->hiz + ceildist) {
        sp->z = u->hiz + ceildist + zh;
        if (!retval) retval = HIT_SECTOR + sp->sectnum;
    } else if (newz - zh > u->loz - flordist) {
        sp->z = u->loz - flordist + zh;
        if (!retval) retval = HIT_SECTOR + sp->sectnum;
    } else
        sp->z = newz;
    RoomsAndWarps(spritenum, lastsectnum, true);
    if (retval) {
        const sectortype& sec = sector[sp->sectnum];
        std::int32_t cz, fz;
        getzsofslope(sp->sectnum, sp->x, sp->y, &cz, &fz);
        // A hit beyond a parallaxed ceiling or floor becomes a sky hit. The low 13 bits keep the
        // index, so 37 gives 0x2025.
        if (((sec.ceilingstat & 1) && sp->z < cz) || ((sec.floorstat & 1) && sp->z > fz))
            retval = HIT_PLAX_WALL + (retval & 0x1FFF);
    }
    return retval;
}

std::int32_t move_ground_missile(std::int16_t spritenum, std::int32_t xchange, std::int32_t ychange,
                                 std::int32_t, std::int32_t ceildist, std::int32_t flordist,
                                 std::uint32_t cliptype, std::int32_t numtics) {
    spritetype* sp = &sprite[spritenum];
    USER* u = User[spritenum];
    if (u->z_tgt) {
        // Far from z_tgt the missile spends its calls on height alone: 30000 away becomes 22320,
        // 14640, then 6960, and the fourth call clears the target and travels.
        if (std::labs(u->z_tgt - sp->z) > 10240) {
            sp->z += u->z_tgt < sp->z ? -7680 : 7680;
            return 0;
        }
        u->z_tgt = 0;
    }
    const std::int32_t ox = sp->x, oy = sp->y;
    const std::int16_t lastsectnum = sp->sectnum;
    std::int32_t retval = 0;
    // Half the change is applied without clipping. ClipStep, and with it numtics and the clip
    // distances, comes in only when this would leave the map.
    sp->x += xchange / 2;
    sp->y += ychange / 2;
    std::int16_t sect = sp->sectnum;
    updatesector(sp->x, sp->y, &sect);
    if (sect < 0) {
        sp->x = ox, sp->y = oy;
        retval =
            ClipStep(sp, 0, xchange, ychange, sp->clipdist * 4, ceildist, flordist, cliptype, numtics, &sect);
        if (sect < 0) return HIT_PLAX_WALL;
        if (retval) return retval;
        sect = sp->sectnum;
    }
    u->z_tgt = 0;
    if (sect != sp->sectnum) {
        sp->z = getflorzofslope(sect, sp->x, sp->y);
        changespritesect(spritenum, sect);
    }
    getzsofslope(sp->sectnum, sp->x, sp->y, &u->hiz, &u->loz);
    u->hi_sectp = u->lo_sectp = &sector[sp->sectnum];
    u->hi_sp = u->lo_sp = nullptr;
    sp->z = u->loz - 2048;
    // The missile rides 2048 above the floor, and a gap lower than 3072 counts as a wall.
    if (std::labs(u->hiz - u->loz) < 3072) return HIT_PLAX_WALL;
    DoWarps(spritenum, lastsectnum, true);
    return retval;
}

void DoActorZrange(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    std::int32_t ceilhit, florhit;
    // Looks from mid-height and writes straight into the record, so the globals keep the last
    // move's range.
    WithoutCstat(*sp, 1, [&] {
        FAFgetzrange(sp->x, sp->y, sp->z - SpriteSizeZ(*sp) / 2, sp->sectnum, &u->hiz, &ceilhit, &u->loz,
                     &florhit, sp->clipdist * 4 - 8, CLIPMASK_ACTOR);
    });
    SetZrangeHits(u, ceilhit, florhit);
}

int DoActorGlobZ(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    u->hiz = globhiz;
    u->loz = globloz;
    SetZrangeHits(u, globhihit, globlohit);
    return 0;
}

int MissileZrange(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    WithoutCstat(*sp, 1, [&] {
        FAFgetzrangepoint(sp->x, sp->y, sp->z - 1, sp->sectnum, &globhiz, &globhihit, &globloz, &globlohit);
    });
    DoActorGlobZ(SpriteNum);
    return 0;
}

int MissileWaterAdjust(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    if (!u->lo_sectp) return 0;
    const SECT_USER* su = SectUser[u->lo_sectp - sector];
    // A depth of 10 raises loz by 2560. Over a floor sprite lo_sectp is null and the water is
    // ignored.
    if (su && su->depth) u->loz -= su->depth * 256;
    return 0;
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
        // To serve as a plane a sprite must lie flat (0x20 of the pair 0x30) and block (0x1).
        if ((s.cstat & 0x31) != 0x21) continue;
        if ((s.cstat & 0x40) && (z > s.z) != ((s.cstat & 0x8) == 0)) continue;
        std::int32_t rx[4], ry[4];
        engine::floor_sprite_corners(s, rx, ry);
        if (!engine::inside_corners(x, y, rx, ry)) continue;
        // Each match narrows the range, so the nearest sprite wins whatever the list order. One
        // exactly at z counts for neither side.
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

bool ActorDrop(std::int16_t SpriteNum, std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t sectnum,
               std::int16_t min_height) {
    spritetype* sp = &sprite[SpriteNum];
    std::int32_t hiz, ceilhit, loz, florhit;
    WithoutCstat(*sp, 1, [&] {
        FAFgetzrangepoint(x, y, z - SpriteSizeZ(*sp) / 2, sectnum, &hiz, &ceilhit, &loz, &florhit);
    });
    if (florhit < 0 || ceilhit < 0) return true;
    bool flat = (florhit & HIT_MASK) == HIT_SECTOR ||
                ((florhit & HIT_MASK) == HIT_SPRITE && (sprite[NORM_SPRITE(florhit)].cstat & 0x20));
    // labs makes a rise count like a drop, and standing on a sprite that doesn't lie flat counts
    // as a drop at any height.
    return !flat || std::labs(loz - z) > min_height;
}

bool DropAhead(std::int16_t SpriteNum, std::int16_t min_height) {
    const spritetype& sp = sprite[SpriteNum];
    // Looks about 256 units ahead, as sintable peaks near 2^14; adding 512 turns the sine into a
    // cosine.
    std::int32_t dax = sp.x + ((sintable[(sp.ang + 512) & 2047] * 256) >> 14);
    std::int32_t day = sp.y + ((sintable[sp.ang & 2047] * 256) >> 14);
    std::int16_t newsector = sp.sectnum;
    COVERupdatesector(dax, day, &newsector);
    return ActorDrop(SpriteNum, dax, day, sp.z, newsector, min_height);
}

bool SpriteOverlap(std::int16_t a, std::int16_t b) {
    const USER *ua = User[a], *ub = User[b];
    const spritetype &sa = sprite[a], &sb = sprite[b];
    if (static_cast<std::uint32_t>(Distance(sa.x, sa.y, sb.x, sb.y)) >
        static_cast<std::uint32_t>(ua->Radius + ub->Radius))
        return false;
    // The sum stretches both sprites, so they touch even across a gap of that size. SpriteOverlapZ
    // works the other way: its z_overlap is the least depth by which they must overlap.
    std::int32_t s = ua->overlap_z + ub->overlap_z;
    return !(SpriteTopZ(sa) - s > SpriteBottomZ(sb) || SpriteTopZ(sb) - s > SpriteBottomZ(sa));
}

bool SpriteOverlapZ(std::int16_t a, std::int16_t b, std::int32_t z_overlap) {
    const spritetype &sa = sprite[a], &sb = sprite[b];
    return !(SpriteTopZ(sa) + z_overlap > SpriteBottomZ(sb) ||
             SpriteTopZ(sb) + z_overlap > SpriteBottomZ(sa));
}

void MissileWarpUpdatePos(std::int16_t SpriteNum, std::int16_t sectnum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    // The old position becomes the new one, so the jump doesn't look like a movement. The sector
    // must change before the range is looked up in it.
    u->ox = sp->x, u->oy = sp->y, u->oz = sp->z;
    changespritesect(SpriteNum, sectnum);
    MissileZrange(SpriteNum);
}

void ActorWarpUpdatePos(std::int16_t SpriteNum, std::int16_t sectnum) {
    spritetype* sp = &sprite[SpriteNum];
    if (USER* u = User[SpriteNum]) u->ox = sp->x, u->oy = sp->y, u->oz = sp->z;
    changespritesect(SpriteNum, sectnum);
    if (User[SpriteNum]) DoActorZrange(SpriteNum);
}

void MissileWarpType(spritetype* sp, spritetype* sp_warp) {
    if (sp_warp->hitag == WARP_CEILING_PLANE || sp_warp->hitag == WARP_FLOOR_PLANE || sp_warp->clipdist == 1)
        return;
    PlaySound(DIGI_ITEM_SPAWN, &sp->x, &sp->y, &sp->z, 0);
    DoSpawnItemTeleporterEffect(sp);
}

void ActorWarpType(spritetype* sp, spritetype* sp_warp) {
    if (sp_warp->clipdist == 1) return;
    PlaySound(DIGI_ITEM_SPAWN, &sp->x, &sp->y, &sp->z, 0);
    DoSpawnTeleporterEffectPlace(sp);
}

int DoStayOnFloor(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    sp->z = sector[sp->sectnum].floorz;
    return 0;
}

int DoGrating(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    constexpr std::int32_t step = 6;
    switch ((sp->ang >> 9) & 3) {
    case 0:
        sp->x += step;
        break;
    case 1:
        sp->y += step;
        break;
    case 2:
        sp->x -= step;
        break;
    default:
        sp->y -= step;
        break;
    }
    // hitag is the countdown: 48 lasts 16 calls, or 96 units. The sprite then stays where it is,
    // without a record.
    sp->hitag = static_cast<std::int16_t>(sp->hitag - 3);
    if (sp->hitag <= 0) {
        change_sprite_stat(SpriteNum, STAT_DEFAULT);
        FreeUser(SpriteNum);
    }
    setsprite(SpriteNum, sp->x, sp->y, sp->z);
    return 0;
}

int SpearOnFloor(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    if (u->Flags & UF_ON_SO) return 0;
    // On a sprite the spear rests at loz; otherwise sz is an offset from floorz, so it follows a
    // floor that moves.
    sp->z = u->lo_sp ? u->loz : sector[sp->sectnum].floorz + u->sz;
    return 0;
}

int SpearOnCeiling(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    if (u->Flags & UF_ON_SO) return 0;
    sp->z = u->hi_sp ? u->hiz : sector[sp->sectnum].ceilingz + u->sz;
    return 0;
}

SYM_CODE(pushmove_sprite, DoActorGlobZ, MissileZrange, MissileWaterAdjust, DoStayOnFloor, DoGrating,
         SpearOnFloor, SpearOnCeiling);
