// The decal rings: stars stuck in walls, bullet holes, wall blood, floor pools and footprints, lying
// debris and the bodies dead players leave. Each ring holds sprite numbers; a full ring recycles its
// oldest mark, so lasting decals never exceed the rings' sizes.
#include "game/actors/actor.h"
#include "game/frame/symutil.h"
#include "game/actors/sprite.h"
#include "game/actors/state.h"
#include "game/actors/user.h"
#include "game/frame/game.h"
#include "game/player/player.h"
#include "game/weapons/weapon.h"
#include "game/world/rooms.h"

#include <algorithm>
#include <cstdlib>

// Marks enter fixed-size rings by one pattern: look at the slot under the head, fill it if it
// holds -1, otherwise take over what is there, then step the head. Stars, holes, debris and bodies
// move the old sprite to the new place, while pools, footprints and wall blood kill it and spawn
// another. QueueReset has to run before the first mark, since only -1 means an empty slot.
// SpriteQueueDelete takes a number out of the rings, so a sprite that later gets the same number
// isn't mistaken for an old mark. DoFloorBlood and DoWallBlood then grow their marks in place.
SPRITE_QUEUE StarQueue, WallBloodQueue, FloorBloodQueue, GenericQueue;
// Ring sizes must be powers of two, because Head and Advance wrap by masking with N - 1.
SPRITE_QUEUE_N<64> HoleQueue;
SPRITE_QUEUE_N<16> LoKeshsQueue;
// Flips with each footprint laid. It is one value for all players, so two walkers share the
// alternation.
std::int32_t left_foot;
// Chooses the palette of new footprints: 1, set by DoFloorBlood, gives 19 and other values give
// 17. It is shared by all players.
std::int16_t FootMode;

// The state names itself as its successor, so a pool stays on this picture while DoFloorBlood
// changes its size.
STATE s_FloorBlood1[1] = {{389, 4, DoFloorBlood, &s_FloorBlood1[0], nullptr}};
STATE s_FootPrint1[1] = {{2490, 100, nullptr, &s_FootPrint1[0], nullptr}};
STATE s_FootPrint2[1] = {{2491, 100, nullptr, &s_FootPrint2[0], nullptr}};
STATE s_FootPrint3[1] = {{2492, 100, nullptr, &s_FootPrint3[0], nullptr}};
STATE s_WallBlood1[1] = {{2500, 4, DoWallBlood, &s_WallBlood1[0], nullptr}};
STATE s_WallBlood2[1] = {{2501, 4, DoWallBlood, &s_WallBlood2[0], nullptr}};
STATE s_WallBlood3[1] = {{2502, 4, DoWallBlood, &s_WallBlood3[0], nullptr}};
STATE s_WallBlood4[1] = {{2503, 4, DoWallBlood, &s_WallBlood4[0], nullptr}};
STATE s_DeadLoKesh[1] = {{1160, 100, nullptr, &s_DeadLoKesh[0], nullptr}};

namespace {

template <std::size_t N> void Reset(SPRITE_QUEUE_N<N>& q) {
    q.head = 0;
    q.slot.fill(-1);
}
// Only the number is replaced and the head stays put, so the ring may hold empty slots between
// full ones.
template <std::size_t N> void Forget(SPRITE_QUEUE_N<N>& q, std::int16_t SpriteNum) {
    std::replace(q.slot.begin(), q.slot.end(), SpriteNum, static_cast<std::int16_t>(-1));
}
// Returns a reference, so callers write the ring through it. It stays bound to the same slot after
// Advance.
template <std::size_t N> std::int16_t& Head(SPRITE_QUEUE_N<N>& q) {
    return q.slot[static_cast<std::size_t>(q.head) & (N - 1)];
}
template <std::size_t N> void Advance(SPRITE_QUEUE_N<N>& q) {
    q.head = static_cast<std::int16_t>((q.head + 1) & (N - 1));
}

// A floor in this sector takes no blood or footprints.
bool NoFloorMarks(std::int16_t sectnum) {
    std::int16_t extra = sector[sectnum].extra;
    return (extra & (0x1 | 0x8 | 0x300 | 0x80)) || NoDebris(sectnum);
}

// Pushes a wall sprite 16 units off its wall along its angle.
void PushOffWall(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    std::int16_t sectnum = sp->sectnum;
    // The sine table is scaled to 16384 and clipmove takes its vector in the same scale, so 16384
    // << 4 is a step of 16 units. The sprite's angle indexes the table unmasked and must already
    // lie in 0..2047.
    std::int32_t nx = sintable[(sp->ang + 512) & 2047] << 4, ny = sintable[sp->ang] << 4;
    clipmoveboxtracenum = 1;
    clipmove(&sp->x, &sp->y, &sp->z, &sectnum, nx, ny, 0, 0, 0, 0x41000040);
    // The trace count is a global shared with other clipmove callers, so it goes back to 3 after
    // this single-pass move.
    clipmoveboxtracenum = 3;
    // clipmove writes the position straight into the sprite but the sector only into the local
    // copy. The sprite has to be relinked through changespritesect, and a negative sector leaves
    // it where it was listed.
    if (sectnum >= 0 && sectnum != sp->sectnum) changespritesect(SpriteNum, sectnum);
}

// Adds a quarter turn to the wall's own direction to get the angle facing away from it. A wall
// running along +x has direction 0 and gives 512.
std::int16_t WallAngle(std::int16_t w) {
    const walltype& a = wall[w];
    const walltype& b = wall[a.point2];
    return static_cast<std::int16_t>((getangle(b.x - a.x, b.y - a.y) + 512) & 2047);
}

// A mark's flat set-up: no owner, no offsets, neither blocking nor hit by hitscans.
void Plain(spritetype* sp) {
    sp->owner = -1;
    sp->xoffset = sp->yoffset = 0;
    sp->clipdist = 0;
    sp->extra = 0;
    sp->pal = 0;
}

} // namespace

// The list at MAXSTATUS holds the free sprites. When it is empty this returns -1 instead of
// spawning, and callers have to test for that before indexing with the result.
std::int16_t SpawnEffect(std::int16_t stat, std::int16_t id, STATE* state, std::int16_t sectnum,
                         std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t ang, std::int32_t vel) {
    if (headspritestat[MAXSTATUS] < 0) return -1;
    return SpawnSprite(stat, id, state, sectnum, x, y, z, ang, vel);
}

bool NoDebris(std::int16_t sectnum) {
    std::int16_t extra = sector[sectnum].extra;
    std::int16_t liquid = extra & 0xC00;
    // The two liquid bits are compared as one value, so 0x400 or 0x800 refuses debris but both
    // together do not. The last test needs 0x1000 and 0x40 at once; either bit alone passes.
    return liquid == 0x400 || liquid == 0x800 || (extra & 0x1040) == 0x1040;
}

void QueueReset() {
    Reset(StarQueue);
    Reset(HoleQueue);
    Reset(WallBloodQueue);
    Reset(FloorBloodQueue);
    Reset(GenericQueue);
    Reset(LoKeshsQueue);
}

void SpriteQueueDelete(std::int16_t SpriteNum) {
    Forget(StarQueue, SpriteNum);
    Forget(HoleQueue, SpriteNum);
    Forget(WallBloodQueue, SpriteNum);
    Forget(FloorBloodQueue, SpriteNum);
    Forget(GenericQueue, SpriteNum);
    Forget(LoKeshsQueue, SpriteNum);
}

// Answers true when a mark must not stay on the wall. A negative wall number means the wall is
// taken from the sprite's last move result, and with no sprite or no USER to ask, the answer is
// also true.
bool TestDontStick(std::int16_t SpriteNum, std::int16_t hit_wall) {
    if (hit_wall < 0) {
        USER* u = SpriteNum >= 0 ? User[SpriteNum] : nullptr;
        if (!u) return true;
        // The low 13 bits of ret hold the index, so 0x8005 gives wall 5. The kind of hit is not
        // checked here, so the caller must know that the sprite struck a wall.
        hit_wall = static_cast<std::int16_t>(u->ret & 0x1FFF);
    }
    if (hit_wall < 0 || hit_wall >= numwalls) return true;
    const walltype& w = wall[hit_wall];
    if (w.extra & 0x80) return true;
    // A blocking masked wall between two rooms.
    return w.nextsector >= 0 && (w.cstat & 0x1) && (w.cstat & 0x10);
}

// Callers must go on with the returned number. When the ring is full the star passed in is killed
// and the oldest one takes its place, keeping its own picture, size and angle.
std::int16_t QueueStar(std::int16_t SpriteNum) {
    if (TestDontStick(SpriteNum, -1)) {
        KillSprite(SpriteNum);
        return -1;
    }
    std::int16_t& slot = Head(StarQueue);
    if (slot == -1) {
        // The stick test reads the star's USER, so the USER can be freed only after it.
        FreeUser(SpriteNum);
        change_sprite_stat(SpriteNum, STAT_STAR_QUEUE);
        slot = SpriteNum;
    } else {
        spritetype* sp = &sprite[SpriteNum];
        spritetype* old = &sprite[slot];
        old->x = sp->x, old->y = sp->y, old->z = sp->z;
        changespritesect(slot, sp->sectnum);
        KillSprite(SpriteNum);
        SpriteNum = slot;
    }
    Advance(StarQueue);
    return SpriteNum;
}

std::int16_t QueueHole(std::int16_t hit_sect, std::int16_t hit_wall, std::int32_t hit_x, std::int32_t hit_y,
                       std::int32_t hit_z) {
    // Passing -1 as the sprite makes a negative wall count as refused, so hit_wall can be used as
    // an index below.
    if (TestDontStick(-1, hit_wall) || hit_sect < 0 || hit_sect >= numsectors) return -1;
    std::int16_t& slot = Head(HoleQueue);
    if (slot == -1) {
        if (headspritestat[MAXSTATUS] < 0) return -1;
        // A full ring skips this insert and reuses the old hole sprite, which therefore needs
        // every field below set again.
        slot = COVERinsertsprite(hit_sect, STAT_HOLE_QUEUE);
    }
    std::int16_t SpriteNum = slot;
    Advance(HoleQueue);
    spritetype* sp = &sprite[SpriteNum];
    Plain(sp);
    sp->xrepeat = sp->yrepeat = 16;
    sp->shade = 0;
    sp->picnum = 2151;
    sp->cstat = 0;
    sp->x = hit_x, sp->y = hit_y, sp->z = hit_z;
    // A recycled hole may still be listed in the sector of its former wall.
    if (sp->sectnum != hit_sect) changespritesect(SpriteNum, hit_sect);
    sp->cstat = static_cast<std::int16_t>((sp->cstat | 0x10 | 0x40) & ~(0x1 | 0x100));
    sp->ang = WallAngle(hit_wall);
    // The push follows the sprite's angle, so the wall angle has to be stored first.
    PushOffWall(SpriteNum);
    return SpriteNum;
}

int QueueFloorBlood(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    if (NoFloorMarks(sp->sectnum) || (u && (u->Flags & UF_UNDERWATER))) return -1;
    std::int16_t& slot = Head(FloorBloodQueue);
    if (slot != -1) KillSprite(slot);
    std::int16_t pool =
        SpawnEffect(STAT_SKIP4, 389, s_FloorBlood1, sp->sectnum, sp->x, sp->y, sp->z, sp->ang, 0);
    if (pool < 0) return -1;
    // The ring is written and stepped only once the spawn has succeeded, so a failed spawn doesn't
    // use up a turn.
    Head(FloorBloodQueue) = pool;
    Advance(FloorBloodQueue);
    spritetype* np = &sprite[pool];
    Plain(np);
    // The tag 9995 tells DoFloorBlood to stop this pool at 12 instead of 40.
    np->hitag = u && u->ID == 1670 ? 9995 : 0;
    np->xrepeat = np->yrepeat = 8;
    np->shade = -5;
    // Height values grow downwards, so this puts the pool slightly below the sprite's own height.
    np->z = sp->z + 256;
    np->ang = static_cast<std::int16_t>(RandomRange(2048));
    np->cstat = static_cast<std::int16_t>((np->cstat | 0x20 | 0x40) & ~(0x1 | 0x100));
    // The flag is cleared on the sprite that bled, not on the pool.
    if (u) u->Flags &= ~UF_FLOOR_SHADE;
    return pool;
}

int DoFloorBlood(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    std::int16_t full = sp->hitag == 9995 ? 12 : 40;
    // Width grows first and height stops as soon as width is full, so a small pool goes from 8 by
    // 8 to 11 by 11 and rests at 12 by 11. A size of 4 marks a spent pool that grows no more.
    if (sp->xrepeat < full && sp->xrepeat != 4) ++sp->xrepeat;
    if (sp->yrepeat < full && sp->xrepeat != full && sp->xrepeat != 4) ++sp->yrepeat;
    if (sp->xrepeat == 4 || sp->yrepeat <= 4) return 0;
    for (std::int16_t pnum = connecthead; pnum >= 0; pnum = connectpoint2[pnum]) {
        PLAYER* pp = &Player[pnum];
        std::int32_t dx = std::abs(pp->posx - sp->x), dy = std::abs(pp->posy - sp->y);
        // Approximates distance without a square root: offsets of 200 and 100 give 300 - 50 = 250,
        // which is near enough to wet the feet.
        if (dx + dy - std::min(dx, dy) / 2 >= 300) continue;
        // Feet already bloody keep their remaining count, so standing in a pool doesn't refill it
        // on each call.
        if (pp->FootprintsLeft > 0 && FootMode == 1) continue;
        pp->FootprintsLeft = static_cast<std::int16_t>(3 + RandomRange(10));
        FootMode = 1;
    }
    if (sp->xrepeat == 40 && sp->yrepeat > 10) {
        sp->yrepeat = static_cast<std::uint8_t>(sp->yrepeat - 10);
        if (sp->yrepeat <= 10) sp->xrepeat = sp->yrepeat = 4;
    }
    return 0;
}

int QueueFootPrint(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    PLAYER* pp = u ? u->PlayerP : nullptr;
    if (NoFloorMarks(sp->sectnum) || (u && (u->Flags & UF_UNDERWATER))) return -1;
    if (pp && (pp->Flags & PLF_UNDER_WATER)) return -1;
    // Bit 1 of either stat marks a parallax sky, and a sector with one takes no prints from a
    // player.
    if (pp && pp->cursectnum >= 0 &&
        ((sector[pp->cursectnum].ceilingstat & 1) || (sector[pp->cursectnum].floorstat & 1)))
        return -1;
    std::int16_t& slot = Head(FloorBloodQueue);
    if (slot != -1) KillSprite(slot);
    std::int32_t r = RandomRange(1024);
    // Each of the three pictures has about a third of the range. The id below repeats the same cut
    // points and must change with them.
    STATE* state = r > 683 ? s_FootPrint1 : r > 342 ? s_FootPrint2 : s_FootPrint3;
    std::int16_t id = static_cast<std::int16_t>(r > 683 ? 2490 : r > 342 ? 2491 : 2492);
    std::int16_t fp = SpawnEffect(STAT_FOOTPRINT, id, state, sp->sectnum, sp->x, sp->y, sp->z, sp->ang, 0);
    if (fp < 0) return -1;
    Head(FloorBloodQueue) = fp;
    Advance(FloorBloodQueue);
    // The player's count drops only for a print that was really laid.
    if (pp) --pp->FootprintsLeft;
    spritetype* np = &sprite[fp];
    Plain(np);
    np->hitag = 0;
    np->xrepeat = 48, np->yrepeat = 54;
    np->shade = 0;
    np->cstat = 0;
    if (u) u->Flags &= ~UF_FLOOR_SHADE;
    User[fp]->spal = static_cast<std::uint8_t>(FootMode == 1 ? 19 : 17);
    np->pal = User[fp]->spal;
    left_foot = !left_foot;
    // Mirrors every second print in x, which turns one picture into left and right feet.
    if (left_foot) np->cstat |= 0x4;
    np->cstat = static_cast<std::int16_t>((np->cstat | 0x20 | 0x40) & ~(0x1 | 0x100));
    return fp;
}

std::int16_t QueueWallBlood(std::int16_t SpriteNum, std::int16_t ang) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    if ((u && (u->Flags & UF_UNDERWATER)) || (sector[sp->sectnum].extra & (0x300 | 0x80))) return -1;
    // Spreads the ray from 64 below the given angle to 63 above it.
    std::int16_t a = static_cast<std::int16_t>((ang - 64 + ((krand() & 4095) >> 5)) & 2047);
    // The vertical slope runs from -131072 to 129024, so blood may land above or below the start
    // point.
    std::int32_t zv = ((krand() & 127) << 11) - 131072;
    std::int16_t hsect, hwall, hsprite;
    std::int32_t hx, hy, hz;
    FAFhitscan(sp->x, sp->y, sp->z - 7680, sp->sectnum, sintable[(a + 512) & 2047], sintable[a], zv, &hsect,
               &hwall, &hsprite, &hx, &hy, &hz, 0x41000040);
    // Blood marks only a bare wall within 2500 units. A sprite in the way stops it, as does a wall
    // that refuses marks.
    if (hsect < 0 || Distance(hx, hy, sp->x, sp->y) > 2500 || hsprite >= 0 || hwall < 0 ||
        TestDontStick(-1, hwall))
        return -1;
    std::int16_t& slot = Head(WallBloodQueue);
    if (slot != -1) KillSprite(slot);
    std::int32_t r = RandomRange(1024);
    STATE* state = r > 768 ? s_WallBlood1 : r > 512 ? s_WallBlood2 : r > 128 ? s_WallBlood3 : s_WallBlood4;
    std::int16_t id = static_cast<std::int16_t>(r > 768 ? 2500 : r > 512 ? 2501 : r > 128 ? 2502 : 2503);
    std::int16_t mark = SpawnEffect(STAT_FOOTPRINT, id, state, hsect, hx, hy, hz, ang, 0);
    if (mark < 0) return -1;
    Head(WallBloodQueue) = mark;
    Advance(WallBloodQueue);
    spritetype* np = &sprite[mark];
    Plain(np);
    np->xrepeat = 30, np->yrepeat = 40;
    np->shade = -5;
    // Keeps the number of the wall the mark hangs on.
    np->yvel = hwall;
    np->cstat = static_cast<std::int16_t>((0x80 | 0x40 | 0x10) & ~(0x1 | 0x100));
    // Replaces the angle given to the spawn, because the mark must lie flat against the wall
    // before the push.
    np->ang = WallAngle(hwall);
    PushOffWall(mark);
    return mark;
}

int DoWallBlood(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    if (sp->yrepeat < 80) {
        ++sp->yrepeat;
        // The sprite is centred on its height, so growth alone would spread both ways. The shift
        // makes it run down instead: 40 calls take it from 40 to 80 and lower it by 5120.
        sp->z += 128;
    }
    return 0;
}

namespace {
bool Breakable(std::int16_t pic) {
    return (pic >= 900 && pic <= 902) || (pic >= 915 && pic <= 917) || (pic >= 930 && pic <= 932) ||
           pic == 1670;
}
} // namespace

// Turns a finished piece into lying debris with the picture given. As with QueueStar, the returned
// number may be that of an older sprite, since the one passed in dies when the ring is full.
std::int16_t QueueGeneric(std::int16_t SpriteNum, std::int16_t pic) {
    spritetype* sp = &sprite[SpriteNum];
    if (NoDebris(sp->sectnum)) {
        KillSprite(SpriteNum);
        return -1;
    }
    // The size is saved first because the sprite may be killed before it is applied.
    std::uint8_t xr = sp->xrepeat, yr = sp->yrepeat;
    std::int16_t& slot = Head(GenericQueue);
    if (slot == -1) {
        FreeUser(SpriteNum);
        change_sprite_stat(SpriteNum, STAT_DEAD_BODY);
        slot = SpriteNum;
    } else {
        spritetype* old = &sprite[slot];
        old->x = sp->x, old->y = sp->y, old->z = sp->z;
        changespritesect(slot, sp->sectnum);
        KillSprite(SpriteNum);
        SpriteNum = slot;
    }
    spritetype* np = &sprite[SpriteNum];
    np->picnum = pic;
    np->xrepeat = xr, np->yrepeat = yr;
    np->cstat = 0;
    if (Breakable(pic)) {
        change_sprite_stat(SpriteNum, STAT_DEFAULT);
        np->cstat |= 0x100 | 0x4000;
        // This is the bit by which SpawnShrap recognises something that can still be broken.
        np->extra |= 0x2000;
    } else {
        np->cstat = static_cast<std::int16_t>(np->cstat & ~(0x100 | 0x4000));
        // A recycled sprite may carry the bit from an earlier breakable picture.
        np->extra &= ~0x2000;
    }
    Advance(GenericQueue);
    return SpriteNum;
}

// Leaves a copy of the sprite as a body. The original stays alive, and its own number is what is
// returned, not the body's.
int QueueLoKeshs(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    if (NoDebris(sp->sectnum)) return -1;
    std::int16_t& slot = Head(LoKeshsQueue);
    if (slot == -1)
        slot = SpawnEffect(STAT_DEAD_BODY, sp->picnum, s_DeadLoKesh, sp->sectnum, sp->x, sp->y, sp->z,
                           sp->ang, 0);
    else
        setsprite(slot, sp->x, sp->y, sp->z);
    // A failed spawn stores -1, which is the empty mark, so the slot simply stays free and the
    // head doesn't move.
    if (slot < 0) return -1;
    std::int16_t body = slot;
    spritetype* np = &sprite[body];
    np->owner = -1;
    np->cstat = 0;
    np->xrepeat = sp->xrepeat, np->yrepeat = sp->yrepeat;
    np->shade = sp->shade;
    np->pal = sp->pal;
    // The colour goes into the USER too, so both places agree on it.
    if (User[body]) User[body]->spal = sp->pal;
    change_sprite_stat(body, STAT_DEFAULT);
    np->cstat |= 0x100 | 0x4000;
    np->extra |= 0x2000;
    Advance(LoKeshsQueue);
    return SpriteNum;
}

int SpawnShell(std::int16_t SpriteNum, std::int16_t ShellNum) {
    InitShell(SpriteNum, ShellNum);
    return 1;
}

SYM_DATA(s_FloorBlood1, s_FootPrint1, s_FootPrint2, s_FootPrint3, s_WallBlood1, s_WallBlood2, s_WallBlood3,
         s_WallBlood4, s_DeadLoKesh);
SYM_CODE(QueueFloorBlood, DoFloorBlood, QueueFootPrint, DoWallBlood, QueueLoKeshs);
