// Melee attacks and contact damage: the enemies' slashes, shock, sting, stomp and clap, the fist's
// power-mode effect, and the blades and static flames that hurt whatever touches them.
// Stand-ins until the player's blows land: InitSwordAttack and InitFistAttack hit nothing.
#include "game/actors/ai.h"
#include "game/frame/symutil.h"
#include "game/actors/actor.h"
#include "game/actors/move.h"
#include "game/actors/sprite.h"
#include "game/actors/user.h"
#include "game/frame/game.h"
#include "game/front/console.h"
#include "game/front/sounds.h"
#include "game/player/player.h"
#include "game/weapons/weapon.h"
#include "game/world/rooms.h"
#include "utility/mathutil.h"

#include <cstdlib>

namespace {

std::int32_t MidZ(const spritetype& sp) {
    return (SpriteTopZ(sp) + SpriteBottomZ(sp)) / 2;
}

bool Sees(const spritetype& from, const spritetype& to) {
    return FAFcansee(from.x, from.y, MidZ(from), from.sectnum, to.x, to.y, MidZ(to), to.sectnum);
}

// GetDeltaAngle is signed, so abs accepts either side; a limit of 150 is a cone of about 26
// degrees to left and right.
bool Facing(const spritetype& sp, const spritetype& hp, std::int16_t limit) {
    auto to = static_cast<std::int16_t>(getangle(hp.x - sp.x, hp.y - sp.y) & 2047);
    return std::abs(GetDeltaAngle(sp.ang, to)) < limit;
}

// clipdist is kept in quarters of the map's scale, hence the factor 4: clipdists of 32 and 20 with
// an extra of 600 reach 808.
std::int32_t Reach(const spritetype& a, const spritetype& b, std::int32_t extra) {
    return a.clipdist * 4 + b.clipdist * 4 + extra;
}

// z is sixteen times finer than x and y, so it is shifted by 4 before the three are combined.
std::int32_t Dist3D(const spritetype& a, const spritetype& b) {
    return FindDistance3D(a.x - b.x, a.y - b.y, (a.z - b.z) >> 4);
}

struct Slash {
    std::int16_t sound;
    // When set, a sprite without SPRX_PLAYER_OR_ENEMY is passed over.
    bool bullets_only;
    bool radius_test;
    std::int32_t reach;
    std::int16_t hit_sound; // -1 none
};

// Swings at sprites in the StatDamageList lists, so one blow can hurt several targets. A target
// has to be inside the flat reach and in front of the attacker; sight is not tested. The swing
// sound plays even when nothing is hit.
int DoSlash(std::int16_t SpriteNum, const Slash& s) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    PlaySound(s.sound, &sp->x, &sp->y, &sp->z, 0);
    for (std::int16_t stat : StatDamageList) {
        for (std::int16_t i = headspritestat[stat], next; i >= 0; i = next) {
            // Taken before DoDamage, which may move the sprite to another list and change its
            // link.
            next = nextspritestat[i];
            if (i == SpriteNum) break;
            spritetype* hp = &sprite[i];
            if (s.bullets_only && !(hp->extra & SPRX_PLAYER_OR_ENEMY)) continue;
            if (s.radius_test) {
                std::int32_t reach = (u ? u->Radius : 0) + (User[i] ? User[i]->Radius : 0);
                if (Dist3D(*hp, *sp) > reach) continue;
            }
            if (Distance(sp->x, sp->y, hp->x, hp->y) >= Reach(*sp, *hp, s.reach) || !Facing(*sp, *hp, 150))
                continue;
            if (s.hit_sound >= 0) PlaySound(s.hit_sound, &sp->x, &sp->y, &sp->z, 0);
            DoDamage(i, SpriteNum);
        }
    }
    return 0;
}

} // namespace

// This row alone asks for the radius test; its target must pass both that and the flat reach.
int InitRipperSlash(std::int16_t SpriteNum) {
    return DoSlash(SpriteNum, {315, false, true, 600, -1});
}
int InitBunnySlash(std::int16_t SpriteNum) {
    return DoSlash(SpriteNum, {424, false, false, 600, -1});
}
int InitSerpSlash(std::int16_t SpriteNum) {
    return DoSlash(SpriteNum, {128, false, false, 800, -1});
}
int InitCoolgBash(std::int16_t SpriteNum) {
    return DoSlash(SpriteNum, {82, true, false, 600, -1});
}
int InitSkelSlash(std::int16_t SpriteNum) {
    return DoSlash(SpriteNum, {112, false, false, 600, -1});
}
int InitGoroChop(std::int16_t SpriteNum) {
    return DoSlash(SpriteNum, {106, false, false, 700, 107});
}

// Hurts the current target and no other. Outside the joined radii nothing happens; inside them, a
// target that is out of reach or not in front makes the attacker reposition instead. The attacker
// must have a USER.
int InitEelFire(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    for (std::int16_t stat : StatDamageList) {
        for (std::int16_t i = headspritestat[stat], next; i >= 0; i = next) {
            next = nextspritestat[i];
            if (i == SpriteNum || &sprite[i] != u->tgt_sp) continue;
            spritetype* hp = &sprite[i];
            std::int32_t radii = u->Radius + (User[i] ? User[i]->Radius : 0);
            if (FindDistance3D(sp->x - hp->x, sp->y - hp->y, (sp->z - hp->z) >> 4) > radii) continue;
            if (Distance(sp->x, sp->y, hp->x, hp->y) < Reach(*sp, *hp, 600) && Facing(*sp, *hp, 150)) {
                PlaySound(395, &sp->x, &sp->y, &sp->z, 0);
                DoDamage(i, SpriteNum);
            } else {
                InitActorReposition(SpriteNum);
            }
        }
    }
    return 0;
}

int InitHornetSting(std::int16_t SpriteNum) {
    // The low 12 bits of ret are read as a sprite number; statnum MAXSTATUS marks an unused slot,
    // which is not to be damaged. The hornet repositions whether it hit or not.
    auto hit = static_cast<std::int16_t>(User[SpriteNum]->ret & 4095);
    if (hit < MAXSPRITES && sprite[hit].statnum != MAXSTATUS) DoDamage(hit, SpriteNum);
    InitActorReposition(SpriteNum);
    return 0;
}

int InitSumoStompAttack(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    PlaySound(18, &sp->x, &sp->y, &sp->z, 12);
    for (std::int16_t stat : StatDamageList) {
        std::int16_t i = headspritestat[stat];
        if (i < 0 || &sprite[i] != u->tgt_sp) continue;
        spritetype* hp = &sprite[i];
        if (!(hp->extra & SPRX_PLAYER_OR_ENEMY)) continue;
        // No facing test here: within reach and in sight is enough, and the reach is long, 16384
        // beyond both clipdists.
        if (Distance(hp->x, hp->y, sp->x, sp->y) < Reach(*sp, *hp, 16384) && Sees(*hp, *sp))
            DoDamage(i, SpriteNum);
    }
    return 0;
}

// Two bands by distance. With a joined clipdist reach of 200, a target nearer than 1200 takes the
// clap, and one from 1200 up to 10199 gets flames if it is in sight. A near target that fails the
// height or sight test gets neither, because the bands do not fall through.
int InitMiniSumoClap(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    spritetype* hp = User[SpriteNum]->tgt_sp;
    if (!hp) return 0;
    auto target = static_cast<std::int16_t>(hp - sprite);
    std::int32_t d = Distance(sp->x, sp->y, hp->x, hp->y);
    std::int32_t r = Reach(*sp, *hp, 0);
    if (d < r + 1000) {
        if (SpriteOverlapZ(SpriteNum, target, 5120) && Sees(*hp, *sp)) {
            PlaySound(82, &sp->x, &sp->y, &sp->z, 9);
            DoDamage(target, SpriteNum);
        }
    } else if (d < r + 10000 && Sees(*hp, *sp)) {
        PlaySound(18, &sp->x, &sp->y, &sp->z, 0);
        SpawnFireballFlames(SpriteNum, target);
    }
    return 0;
}

std::int16_t SpawnDemonFist(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    // An actor marked UF_SUICIDE gets no effect, so callers must allow for -1.
    if (u && (u->Flags & UF_SUICIDE)) return -1;
    spritetype* sp = &sprite[SpriteNum];
    std::int16_t n =
        SpawnSprite(STAT_MISSILE, 0, s_TeleportEffect, sp->sectnum, sp->x, sp->y, MidZ(*sp), sp->ang, 0);
    spritetype* np = &sprite[n];
    np->hitag = 9999;
    np->owner = -1;
    np->shade = -40;
    np->xrepeat = np->yrepeat = 32;
    np->pal = 25;
    User[n]->spal = 25;
    np->cstat = static_cast<std::int16_t>((np->cstat | 0x80) & ~0x101);
    User[n]->Radius = static_cast<std::int32_t>(DamageData[DMG_BASIC_EXP].radius);
    return n;
}

// Finds the two ends of the wall-aligned sprite on the map and asks whether that line enters the
// square around sp, clipdist * 4 to each side. A centred tile 64 wide at xrepeat 64 gives ends
// about 512 either side of its position, 1024 apart.
bool WallSpriteInsideSprite(const spritetype* wsp, const spritetype* sp) {
    // The cast to int8 makes the picture's stored offset signed, so 255 counts as -1.
    std::int32_t xoff = wsp->xoffset + static_cast<std::int8_t>((picanm[wsp->picnum] >> 8) & 255);
    if (wsp->cstat & 0x4) xoff = -xoff;
    std::int32_t xsize = tilesizx[wsp->picnum];
    std::int32_t dx = sintable[wsp->ang & 2047] * wsp->xrepeat;
    // 1536 is three quarters of a turn, which makes dx and dy run across the sprite's facing
    // angle.
    std::int32_t dy = sintable[(wsp->ang + 1536) & 2047] * wsp->xrepeat;
    std::int32_t mid = xsize / 2 + xoff;
    std::int32_t x1 = wsp->x - static_cast<std::int32_t>((static_cast<std::int64_t>(dx) * mid) >> 16);
    std::int32_t y1 = wsp->y - static_cast<std::int32_t>((static_cast<std::int64_t>(dy) * mid) >> 16);
    std::int32_t x2 = x1 + static_cast<std::int32_t>((static_cast<std::int64_t>(dx) * xsize) >> 16);
    std::int32_t y2 = y1 + static_cast<std::int32_t>((static_cast<std::int64_t>(dy) * xsize) >> 16);
    return clipinsideboxline(sp->x, sp->y, x1, y1, x2, y2, sp->clipdist * 4) != 0;
}

int DoBladeDamage(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    for (std::int16_t stat : StatDamageList) {
        for (std::int16_t i = headspritestat[stat], next; i >= 0; i = next) {
            next = nextspritestat[i];
            if (i == SpriteNum) break;
            spritetype* hp = &sprite[i];
            if (!(hp->extra & SPRX_PLAYER_OR_ENEMY)) continue;
            // Two cheap distance tests weed out far actors before the costlier line test.
            if (Distance(sp->x, sp->y, hp->x, hp->y) > 2000 || Dist3D(*sp, *hp) > 2000) continue;
            if (WallSpriteInsideSprite(sp, hp)) DoDamage(i, SpriteNum);
        }
    }
    return 0;
}

int DoStaticFlamesDamage(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    if (!u) return 0;
    for (std::int16_t stat : StatDamageList) {
        for (std::int16_t i = headspritestat[stat], next; i >= 0; i = next) {
            next = nextspritestat[i];
            if (i == SpriteNum) break;
            spritetype* hp = &sprite[i];
            if (!(hp->extra & SPRX_PLAYER_OR_ENEMY) || !User[i]) continue;
            if (Distance(sp->x, sp->y, hp->x, hp->y) > 2000 || Dist3D(*sp, *hp) > 2000) continue;
            // Touching is enough at any Radius. A flame with Radius above 200 also burns actors it
            // does not touch, inside the 2000 limit, as long as it can see them.
            if (SpriteOverlap(SpriteNum, i))
                DoDamage(i, SpriteNum);
            else if (u->Radius > 200 && Sees(*sp, *hp))
                DoDamage(i, SpriteNum);
        }
    }
    return 0;
}

int InitSwordAttack(PLAYER*) {
    return 0;
}

int InitFistAttack(PLAYER*) {
    return 0;
}

SYM_CODE(InitRipperSlash, InitBunnySlash, InitSerpSlash, InitCoolgBash, InitSkelSlash, InitGoroChop,
         InitEelFire, InitHornetSting, InitSumoStompAttack, InitMiniSumoClap, DoBladeDamage,
         DoStaticFlamesDamage);
