// The carried flag of team games: it follows its carrier, scores in his team's capture zone, and
// either beeps down to an explosion (the timed flag) or goes home when its carrier dies (the plain
// one). The score pictures in the map count the points.
#include "game/actors/move.h"
#include "game/actors/sprite.h"
#include "game/actors/user.h"
#include "game/frame/symutil.h"
#include "game/front/sounds.h"
#include "game/weapons/weapon.h"
#include "game/world/rooms.h"
#include "game/world/sector.h"
#include "game/world/vator.h"

namespace {

constexpr std::int16_t FLAG_ID = 2520;
constexpr std::int16_t CAPTURE_ZONE = 9000;
constexpr std::int16_t FIRST_SCORE_PIC = 1900, LAST_SCORE_PIC = 1999;
constexpr std::int16_t STAGE_LAST_BEEP = 99, STAGE_EXPLODE = 100;

// The home flag: the hidden item the flag was taken from; null once that item is gone (a game that
// removes taken items), so nothing is written into a freed or reused slot.
USER* Home(const USER* u) {
    std::int16_t h = u->aux_value;
    if (h < 0 || h >= MAXSPRITES || !User[h] || User[h]->ID != FLAG_ID) return nullptr;
    return User[h];
}

std::int16_t Carrier(const USER* u) {
    return u->attach >= 0 && u->attach < MAXSPRITES ? u->attach : -1;
}

bool CarrierDead(std::int16_t carrier) {
    return carrier < 0 || !User[carrier] || User[carrier]->Health <= 0;
}

std::int32_t MiddleZ(const spritetype& sp) {
    return (SpriteTopZ(sp) + SpriteBottomZ(sp)) / 2;
}

void Follow(std::int16_t SpriteNum, std::int16_t carrier) {
    const spritetype& cp = sprite[carrier];
    setsprite(SpriteNum, cp.x, cp.y, MiddleZ(cp));
    sprite[SpriteNum].ang = static_cast<std::int16_t>((cp.ang + 1536) & 2047);
}

bool CaptureHolds(std::int16_t SpriteNum, std::int16_t carrier) {
    if (carrier < 0) return false;
    const spritetype& cp = sprite[carrier];
    if (cp.sectnum < 0 || cp.sectnum >= numsectors) return false;
    const sectortype& s = sector[cp.sectnum];
    return s.hitag == CAPTURE_ZONE && s.lotag == cp.pal && cp.pal != sprite[SpriteNum].pal;
}

// The capture; the plain flag's home comes back between the broadcast and the score.
void Capture(std::int16_t SpriteNum, std::int16_t carrier, bool send_home) {
    USER* hu = Home(User[SpriteNum]);
    spritetype* hp = hu ? &sprite[User[SpriteNum]->aux_value] : nullptr;
    if (hp && hp->lotag) DoMatchEverything(nullptr, hp->lotag, 1);
    if (hu && send_home) hu->WaitTics = 0;
    if (!hp || !(hp->extra & 0x40)) {
        spritetype* cp = &sprite[carrier];
        PlaySound(55, &cp->x, &cp->y, &cp->z, V3DF_NONE);
        DoFlagScore(cp->pal);
        if (hp && hp->xvel > 0 && ++hp->filler >= hp->xvel) {
            hp->filler = 0;
            DoMatchEverything(nullptr, hp->yvel, 1);
        }
    }
    SetSuicide(SpriteNum);
}

void Beep(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    PlaySound(26, &sp->x, &sp->y, &sp->z, V3DF_NO_PAN);
}

// The countdown's stage: each passes once its time is below the row's, with one beep.
void Countdown(std::int16_t SpriteNum) {
    static constexpr std::int16_t below[7] = {3600, 2400, 1200, 600, 480, 360, 240};
    USER* u = User[SpriteNum];
    u->WaitTics = static_cast<std::int16_t>(u->WaitTics - 12);
    if (u->Counter2 >= 0 && u->Counter2 < 7) {
        if (u->WaitTics >= below[u->Counter2]) return;
        Beep(SpriteNum);
        u->Counter2 = u->Counter2 == 6 ? STAGE_LAST_BEEP : static_cast<std::int16_t>(u->Counter2 + 1);
    } else if (u->Counter2 == STAGE_LAST_BEEP) {
        Beep(SpriteNum);
        u->Counter2 = STAGE_EXPLODE;
    } else if (u->Counter2 == STAGE_EXPLODE) {
        SpawnGrenadeExp(SpriteNum);
        SetSuicide(SpriteNum);
    }
}

} // namespace

STATE s_CarryFlag[] = {{2520, 16, DoCarryFlag, &s_CarryFlag[1], nullptr},
                       {2521, 16, DoCarryFlag, &s_CarryFlag[2], nullptr},
                       {2522, 16, DoCarryFlag, &s_CarryFlag[0], nullptr}};
STATE s_CarryFlagNoDet[] = {{2520, 16, DoCarryFlagNoDet, &s_CarryFlagNoDet[1], nullptr},
                            {2521, 16, DoCarryFlagNoDet, &s_CarryFlagNoDet[2], nullptr},
                            {2522, 16, DoCarryFlagNoDet, &s_CarryFlagNoDet[0], nullptr}};

int DoCarryFlag(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    std::int16_t carrier = Carrier(u);
    if (carrier >= 0) Follow(SpriteNum, carrier);
    if (!(u->Flags & UF_ACTIVE)) {
        u->WaitTics = static_cast<std::int16_t>(u->WaitTics - 12);
        if (u->WaitTics > 0) return 0;
        u->WaitTics = 3600;
        u->Counter2 = 0;
        u->Flags |= UF_ACTIVE;
    }
    if (++u->Counter > 1) u->Counter = 0;
    if (u->Counter == 0) {
        if (u->Counter2 >= STAGE_LAST_BEEP) {
            u->Counter2 = STAGE_LAST_BEEP;
            u->WaitTics = 60;
        } else {
            if (CarrierDead(carrier)) {
                u->Counter2 = STAGE_LAST_BEEP;
                u->WaitTics = 60;
            }
            if (CaptureHolds(SpriteNum, carrier)) Capture(SpriteNum, carrier, false);
        }
    }
    Countdown(SpriteNum);
    return 0;
}

int DoCarryFlagNoDet(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    USER* hu = Home(u);
    if (hu) hu->WaitTics = 3600;
    std::int16_t carrier = Carrier(u);
    if (carrier >= 0) {
        Follow(SpriteNum, carrier);
        sprite[SpriteNum].z = sprite[carrier].z - SpriteSizeZ(sprite[carrier]) / 2;
    }
    if (CarrierDead(carrier)) {
        if (hu) hu->WaitTics = 0;
        SetSuicide(SpriteNum);
        return 0;
    }
    if (CaptureHolds(SpriteNum, carrier)) Capture(SpriteNum, carrier, true);
    return 0;
}

void DoFlagScore(std::int16_t pal) {
    for (std::int16_t i = headspritestat[STAT_DEFAULT]; i >= 0; i = nextspritestat[i]) {
        spritetype& sp = sprite[i];
        if (sp.picnum < FIRST_SCORE_PIC || sp.picnum > LAST_SCORE_PIC || sp.pal != pal) continue;
        sp.picnum = sp.picnum == LAST_SCORE_PIC ? FIRST_SCORE_PIC : static_cast<std::int16_t>(sp.picnum + 1);
    }
}

SYM_DATA(s_CarryFlag, s_CarryFlagNoDet);
SYM_CODE(DoCarryFlag, DoCarryFlagNoDet);
