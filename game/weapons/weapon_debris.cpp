// Bouncing pieces and shells, their settling into lying debris, the flight of thrown items, and the
// toughness test of breakables.
#include "game/actors/move.h"
#include "game/frame/symutil.h"
#include "game/actors/sprite.h"
#include "game/actors/user.h"
#include "game/frame/game.h"
#include "game/front/sounds.h"
#include "game/weapons/weapon.h"
#include "game/world/break.h"
#include "game/world/sector.h"

#include <algorithm>
#include <iterator>

namespace {

// f is a 16.16 fraction: 65536 would keep the speed, and 32000 keeps just under half, so 1000
// becomes 488. The product is taken in 64 bits so that a large change cannot overflow. The shift
// rounds down, so a change of -1 stays -1.
void Scale(USER* u, std::int32_t f) {
    u->xchange = static_cast<std::int32_t>((static_cast<std::int64_t>(u->xchange) * f) >> 16);
    u->ychange = static_cast<std::int32_t>((static_cast<std::int64_t>(u->ychange) * f) >> 16);
    u->zchange = static_cast<std::int32_t>((static_cast<std::int64_t>(u->zchange) * f) >> 16);
}

// A full circle is 2048 units, so adding 512 turns the wall's own direction, from its first point
// to point2, by a quarter. A wall running along positive x has angle 0 and gives 512.
std::int16_t WallNormal(std::int16_t w) {
    return static_cast<std::int16_t>(
        (getangle(wall[wall[w].point2].x - wall[w].x, wall[wall[w].point2].y - wall[w].y) + 512) & 2047);
}

// z grows downward, so a z beyond the midpoint between hiz and loz lies in the lower half. The
// movers use this to tell a floor hit from a ceiling hit, since both arrive as 0x4000.
bool FloorHalf(const spritetype& sp, const USER* u) {
    return sp.z > (u->hiz + u->loz) / 2;
}

// Settles a piece that is done bouncing: a drip splashes, anything else becomes debris or goes.
int Settle(std::int16_t SpriteNum) {
    if (User[SpriteNum]->ID == 1562)
        ChangeState(SpriteNum, s_GoreFloorSplash);
    else
        ShrapKillSprite(SpriteNum);
    // DoShrapVelocity hands this 1 straight back, the same value it returns after a kill. The 0
    // from ShrapKillSprite is dropped here.
    return 1;
}

void ShellSound(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    std::int16_t id = User[SpriteNum]->ID;
    if (id == 2152) PlaySound(10, &sp->x, &sp->y, &sp->z, 0);
    if (id == 2180) PlaySound(291, &sp->x, &sp->y, &sp->z, 0);
}

// The debris picture r picks, highest threshold first.
std::int16_t Pick(std::int32_t r, std::initializer_list<std::pair<std::int32_t, std::int16_t>> choices,
                  std::int16_t last) {
    // The first threshold below r wins, so the choices must be listed in falling order. The test
    // is strict: an r equal to a threshold falls through to the next one.
    for (auto [above, pic] : choices)
        if (r > above) return pic;
    return last;
}

void ClipToPicture(spritetype* sp) {
    // A repeat of 64 is full size: a picture 40 wide at xrepeat 32 gives 20. The width comes from
    // the picture worn at the time of the call.
    sp->clipdist = static_cast<std::uint8_t>(sp->xrepeat == 64 ? tilesizx[sp->picnum]
                                                               : tilesizx[sp->picnum] * sp->xrepeat / 64);
}

// An organ: half the time it splashes and lies as debris, else it goes.
void Organ(std::int16_t SpriteNum, std::int32_t r, std::int16_t first, bool sound) {
    if (RandomRange(1000) > 500) {
        KillSprite(SpriteNum);
        return;
    }
    spritetype* sp = &sprite[SpriteNum];
    SpawnFloorSplash(SpriteNum);
    if (sound) PlaySound(RandomRange(1000) > 500 ? 395 : 396, &sp->x, &sp->y, &sp->z, 0);
    ClipToPicture(sp);
    // r splits 0 to 1023 into rough thirds. With first 900, an r of 700 gives 900, 500 gives 901
    // and 342 gives 902.
    QueueGeneric(SpriteNum, Pick(r, {{683, first}, {342, static_cast<std::int16_t>(first + 1)}},
                                 static_cast<std::int16_t>(first + 2)));
}

} // namespace

// Moves a piece one step and returns 1 once it has been killed or settled, 0 while it still flies.
// Counter is the growing pull of gravity: from zero in the open, three calls add 240, 480 and 720
// to zchange.
int DoShrapVelocity(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    spritetype* sp = &sprite[SpriteNum];
    if ((u->Flags & UF_UNDERWATER) || (sector[sp->sectnum].extra & 0x300)) {
        Scale(u, 20000);
        u->Counter = static_cast<std::int16_t>(u->Counter + 32);
    } else {
        u->Counter = static_cast<std::int16_t>(u->Counter + 240);
    }
    u->zchange += u->Counter;
    u->ret = move_missile(SpriteNum, u->xchange, u->ychange, u->zchange, u->ceiling_dist, u->floor_dist,
                          0x41000040, 12);
    MissileHitDiveArea(SpriteNum);
    // The top three bits of ret give the kind of hit and the low 13 bits the index of the sprite
    // or wall.
    switch (u->ret & 0xE000) {
    case 0x2000:
        KillSprite(SpriteNum);
        return 1;
    case 0xC000:
        WallBounce(SpriteNum, sprite[u->ret & 0x1FFF].ang);
        Scale(u, 32000);
        break;
    case 0x8000:
        WallBounce(SpriteNum, WallNormal(static_cast<std::int16_t>(u->ret & 0x1FFF)));
        Scale(u, 32000);
        break;
    case 0x4000: {
        bool steep = false;
        if (SlopeBounce(SpriteNum, &steep)) {
            if (steep) {
                Scale(u, 28000);
                // A steep slope restarts gravity but leaves UF_BOUNCE alone, so the piece can
                // slide on without this hit counting towards settling.
                u->ret = 0, u->Counter = 0;
            } else if (FloorHalf(*sp, u)) {
                if (u->Flags & UF_BOUNCE) return Settle(SpriteNum);
                u->Flags |= UF_BOUNCE;
                Scale(u, 18000);
                u->ret = 0, u->Counter = 0;
            } else {
                Scale(u, 22000);
            }
        } else if (FloorHalf(*sp, u)) {
            sp->z = u->loz;
            SECT_USER* su = u->lo_sectp ? SectUser[u->lo_sectp - sector] : nullptr;
            // Setting the flag before the test below makes a piece settle on its first touch when
            // it is under water or the sector has depth. On dry floor it gets one bounce first.
            if ((u->Flags & UF_UNDERWATER) || (su && su->depth)) u->Flags |= UF_BOUNCE;
            if (u->Flags & UF_BOUNCE) return Settle(SpriteNum);
            // Gravity must start again from zero, or the pull gathered in the fall would eat the
            // bounce. A zchange of 4000 leaves the floor as -1099 after the turn and the scaling.
            u->ret = 0, u->Counter = 0;
            u->Flags |= UF_BOUNCE;
            u->zchange = -u->zchange;
            Scale(u, 18000);
            ShellSound(SpriteNum);
        } else {
            // A ceiling hit keeps Counter and does not set UF_BOUNCE, so the piece still has its
            // floor bounce to come.
            u->zchange = -u->zchange;
            Scale(u, 22000);
        }
        break;
    }
    default:
        break;
    }
    if (u->bounce_count > 10) {
        KillSprite(SpriteNum);
        return 1;
    }
    return 0;
}

int ShrapKillSprite(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    spritetype* sp = &sprite[SpriteNum];
    // Drawn once for every ID, and handed on to Organ as well. For 2152 an r of 600 passes 854 and
    // 684 and stops at 514, giving picture 2154.
    std::int32_t r = RandomRange(1024);
    switch (u->ID) {
    case 2152:
        QueueGeneric(SpriteNum,
                     Pick(r, {{854, 2152}, {684, 2153}, {514, 2154}, {344, 2155}, {174, 2156}}, 2157));
        break;
    case 2180:
        QueueGeneric(SpriteNum, Pick(r, {{683, 2181}, {342, 2183}}, 2187));
        break;
    case 903:
        Organ(SpriteNum, r, 900, true);
        break;
    case 918:
        Organ(SpriteNum, r, 915, true);
        break;
    case 933:
        Organ(SpriteNum, r, 930, false);
        break;
    case 1670:
        if (RandomRange(1000) <= 500) {
            QueueFloorBlood(SpriteNum);
            ClipToPicture(sp);
            QueueGeneric(SpriteNum, 1670);
        } else {
            KillSprite(SpriteNum);
        }
        break;
    default:
        KillSprite(SpriteNum);
        break;
    }
    return 0;
}

// Follows the same steps as DoShrapVelocity with half the gravity in the open, but a floor hit
// ends the flight at once. Returns 1 while the item flies and 0 when it has landed.
int DoItemFly(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    spritetype* sp = &sprite[SpriteNum];
    if ((u->Flags & UF_UNDERWATER) || (sector[sp->sectnum].extra & 0x300)) {
        Scale(u, 50000);
        u->Counter = static_cast<std::int16_t>(u->Counter + 40);
    } else {
        u->Counter = static_cast<std::int16_t>(u->Counter + 120);
    }
    u->zchange += u->Counter;
    u->ret = move_missile(SpriteNum, u->xchange, u->ychange, u->zchange, u->ceiling_dist, u->floor_dist,
                          0x41000040, 12);
    MissileHitDiveArea(SpriteNum);
    switch (u->ret & 0xE000) {
    case 0:
        return 1;
    case 0xC000: {
        const spritetype& hit = sprite[u->ret & 0x1FFF];
        // With bit 0x10 set, the sprite's ang serves as the surface direction for the bounce.
        // Otherwise the item goes back the way it came at full horizontal speed.
        if (hit.cstat & 0x10) {
            WallBounce(SpriteNum, hit.ang);
            Scale(u, 32000);
        } else {
            u->xchange = -u->xchange, u->ychange = -u->ychange;
        }
        return 1;
    }
    case 0x8000:
        WallBounce(SpriteNum, WallNormal(static_cast<std::int16_t>(u->ret & 0x1FFF)));
        Scale(u, 32000);
        return 1;
    case 0x4000:
        if (FloorHalf(*sp, u)) {
            sp->z = u->loz;
            u->Counter = 0;
            sp->xvel = 0;
            u->xchange = u->ychange = u->zchange = 0;
            return 0;
        }
        u->zchange = -u->zchange;
        Scale(u, 22000);
        return 1;
    default:
        return 1;
    }
}

bool CheckBreakToughness(const BREAK_INFO* break_info, std::int16_t ID) {
    static constexpr std::int16_t breakers[] = {817,  820,  822,  2010, 2016, 2017, 2018, 2036, 2098,
                                                2099, 2196, 3072, 3100, 3105, 3107, 3121, 3122};
    // Anything breaks a breakable without BF_TOUGH; a tough one gives way to the listed IDs alone.
    // The search is linear, so the list need not stay sorted.
    if (!(break_info->flags & BF_TOUGH)) return true;
    return std::find(std::begin(breakers), std::end(breakers), ID) != std::end(breakers);
}

SYM_CODE(Settle, DoShrapVelocity, ShrapKillSprite, DoItemFly);
