// Player records and their level start: start positions, the tic-phase counters and the per-tic
// bookkeeping after the move; the auto-aim target pick.
#include "game/front/border.h"
#include "game/frame/symutil.h"
#include "game/front/colormap.h"
#include "game/front/text.h"
#include "game/player/player.h"

#include "game/actors/sprite.h"
#include "game/frame/input.h"
#include "game/frame/qxconfig.h"
#include "game/player/inv.h"
#include "game/weapons/panel.h"
#include "game/weapons/weapon.h"
#include "game/front/menus.h"
#include "game/world/warp.h"
#include "game/world/rooms.h"
#include "utility/mathutil.h"

#include <cstring>

// Sets up the player records for a level, finds their start places, does the upkeep of a tic and
// ranks auto-aim targets. InitAllPlayers copies player 0's position and view to the other records,
// so these have to be in place first; InitMultiPlayerInfo runs after it and moves the connected
// players onto start markers through PlayerSpawnPosition. During play MoveSkipSavePos steps the
// shared tic counters and saves the old positions, and PlayerGlobal handles recoil, crushing and
// timers. DoPickTarget fills TargetSort and returns its best sprite.
PLAYER Player[MAX_QX_PLAYERS + 1];
std::uint8_t SpawnPositionUsed[MAX_QX_PLAYERS + 1];
std::int32_t ChopTics;
std::uint8_t PlayerGravity = 24;
USER puser[MAX_QX_PLAYERS];
// MoveSkipSavePos steps these together. The staggered starts keep its two saves apart: MoveSkip4
// reaches 0 on calls 3, 7 and 11, when MoveSkip2 is 1.
std::int16_t MoveSkip2, MoveSkip4 = 1, MoveSkip8 = 2;

void InitPanelSpriteList(PLAYER* pp) {
    // The head stands in for a PANEL_SPRITE, so its links have to lie where that type keeps its
    // own. The ring holds its own address: a copied PLAYER needs this call again.
    auto* head = reinterpret_cast<PANEL_SPRITE*>(&pp->PanelSpriteList);
    pp->PanelSpriteList.Next = head;
    pp->PanelSpriteList.Prev = head;
}

void InitAllPlayers() {
    PLAYER& first = Player[0];
    first.horizbase = first.horiz = 100;
    for (int i = 0; i < MAX_QX_PLAYERS; ++i) {
        PLAYER& pp = Player[i];
        pp.posx = pp.oposx = first.posx;
        pp.posy = pp.oposy = first.posy;
        pp.posz = pp.oposz = first.posz;
        pp.pang = pp.oang = first.pang;
        pp.horiz = first.horiz;
        pp.ohoriz = static_cast<std::int16_t>(first.horiz);
        pp.horizbase = first.horizbase;
        pp.cursectnum = first.cursectnum;
        // One past the current sector, so the two differ from the start.
        pp.lastcursectnum = static_cast<std::int16_t>(pp.cursectnum + 1);
        pp.premove_x = pp.premove_y = 0;
        pp.horizoff = 0;
        pp.bob_ndx = 0;
        pp.Killer = -1;
        pp.Kills = 0;
        std::memset(pp.KilledPlayer, 0, sizeof pp.KilledPlayer);
        pp.ceiling_dist = 0xa00;
        pp.floor_dist = 0x1c00;
        pp.WpnLong = 0;
        pp.ShellToggle[0] = pp.ShellToggle[1] = 0;
        pp.DoPlayerAction = DoPlayerBeginRun;
        pp.KeyPressFlags = 0xFFFFFFFF;
        if (NewGame) {
            std::memset(pp.InvAmount, 0, sizeof pp.InvAmount);
            std::memset(pp.InvPercent, 0, sizeof pp.InvPercent);
        }
        pp.FadeAmt = pp.FadeTics = 0;
        pp.FlashColor = 0;
        std::memcpy(pp.temp_pal, palette, sizeof pp.temp_pal);
        InitPanelSpriteList(&pp);
        pp.pnum = static_cast<std::int16_t>(i);
        pp.PlayerSprite = -1;
        pp.PlayerUnderSprite = -1;
    }
}

namespace {

constexpr std::int16_t START_MARKER = 2307, MARKER_DM = 42, MARKER_COOP = 48;

void SortStartMarkers() {
    std::int16_t next;
    for (std::int16_t i = headspritestat[STAT_DEFAULT]; i >= 0; i = next) {
        // change_sprite_stat relinks the sprite, so its follower in this list is read first.
        next = nextspritestat[i];
        const spritetype& sp = sprite[i];
        if (sp.picnum != START_MARKER || sp.lotag < 0 || sp.lotag > 7) continue;
        if (sp.hitag == MARKER_DM)
            change_sprite_stat(i, static_cast<std::int16_t>(STAT_START_DM + sp.lotag));
        else if (sp.hitag == MARKER_COOP)
            change_sprite_stat(i, static_cast<std::int16_t>(STAT_START_COOP + sp.lotag));
    }
}

// A plain marker at the first player's start, in front of any placed ones.
void MakeStartMarker(std::int16_t stat) {
    const PLAYER& p0 = Player[0];
    std::int16_t i =
        SpawnSprite(stat, START_MARKER, nullptr, p0.cursectnum, p0.posx, p0.posy, p0.posz, p0.pang, 0);
    // The marker needs no USER record. The pointer is cleared too, because loops such as
    // SaveOldPositions take a non-null User as live.
    FreeMem(User[i]);
    User[i] = nullptr;
    sprite[i].picnum = START_MARKER;
}

} // namespace

// Sorting comes first, since the loop after it tests whether the first list of either kind is
// empty. Type 0 gets a fresh marker even where the map has its own, so player 0 starts from his
// level position.
void InitMultiPlayerInfo() {
    SortStartMarkers();
    for (std::int16_t base : {STAT_START_DM, STAT_START_COOP})
        if (gNet.MultiGameType == 0 || headspritestat[base] < 0) MakeStartMarker(base);
    std::memset(SpawnPositionUsed, 0, sizeof SpawnPositionUsed);
    for (std::int16_t i = connecthead; i >= 0; i = connectpoint2[i]) {
        PLAYER* pp = &Player[i];
        switch (gNet.MultiGameType) {
        case 1:
        case 4:
            std::memset(pp->KeyOwned, 0xff, sizeof pp->KeyOwned);
            PlayerSpawnPosition(pp);
            break;
        case 0:
        case 3:
            PlayerSpawnPosition(pp);
            break;
        default:
            break;
        }
    }
}

// Takes the lowest unused place, or the player's own pnum when all are used. In types 1 and 4 a
// dead player gets a drawn spot instead, so a respawn has to call this while PLF_DEAD is still
// set. A place without a marker falls back to STAT_START_DM.
void PlayerSpawnPosition(PLAYER* pp) {
    std::int16_t pos = 0;
    while (pos < MAX_QX_PLAYERS && SpawnPositionUsed[pos])
        ++pos;
    if (pos == MAX_QX_PLAYERS) pos = pp->pnum;
    std::int16_t list = STAT_START_DM;
    if (gNet.MultiGameType == 1 || gNet.MultiGameType == 4) {
        if (pp->Flags & PLF_DEAD) pos = SearchSpawnPosition(pp);
        list = static_cast<std::int16_t>(STAT_START_DM + pos);
    } else if (gNet.MultiGameType == 3)
        list = static_cast<std::int16_t>(STAT_START_COOP + pos);
    SpawnPositionUsed[pos] = 1;
    std::int16_t m = headspritestat[list];
    if (m < 0) m = headspritestat[STAT_START_DM];
    if (m < 0) return;
    const spritetype& sp = sprite[m];
    pp->posx = pp->oposx = sp.x;
    pp->posy = pp->oposy = sp.y;
    pp->posz = pp->oposz = sp.z;
    pp->pang = pp->oang = sp.ang;
    pp->cursectnum = sp.sectnum;
    std::int32_t cz, fz;
    getzsofslope(pp->cursectnum, pp->posx, pp->posy, &cz, &fz);
    // z grows downward, so a marker on the floor would put the eye at floor level. With floor and
    // marker at 0, posz becomes -0x3a00; higher markers are kept.
    if (fz - PLAYER_HEIGHT < pp->posz) pp->posz = pp->oposz = fz - PLAYER_HEIGHT;
}

// The search gives up after a bounded number of draws and takes the last spot drawn.
std::int16_t SearchSpawnPosition(PLAYER* pp) {
    std::int16_t spot = 0;
    for (int tries = 0; tries < 64; ++tries) {
        spot = static_cast<std::int16_t>(RandomRange(8));
        std::int16_t m = headspritestat[STAT_START_DM + spot];
        // Drawing an empty list ends the search with spot 0, which InitMultiPlayerInfo provides
        // with a marker.
        if (m < 0) return 0;
        const spritetype& sp = sprite[m];
        bool taken = false;
        for (std::int16_t q = connecthead; q >= 0; q = connectpoint2[q]) {
            const PLAYER& other = Player[q];
            if (&other != pp &&
                FindDistance3D(sp.x - other.posx, sp.y - other.posy, (sp.z - other.posz) >> 4) < 1000)
                taken = true;
        }
        if (!taken) return spot;
    }
    return spot;
}

namespace {

void SaveOldPositions(std::int16_t first, std::int16_t last) {
    for (std::int16_t stat = first; stat <= last; ++stat)
        for (std::int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i])
            if (USER* u = User[i]) {
                u->ox = sprite[i].x;
                u->oy = sprite[i].y;
                u->oz = sprite[i].z;
            }
}

} // namespace

// Has to run before the tic's movement: copied later, the old positions would equal the new ones.
void MoveSkipSavePos() {
    MoveSkip8 = static_cast<std::int16_t>((MoveSkip8 + 1) & 7);
    MoveSkip4 = static_cast<std::int16_t>((MoveSkip4 + 1) & 3);
    MoveSkip2 ^= 1;
    for (std::int16_t i = connecthead; i >= 0; i = connectpoint2[i]) {
        PLAYER& pp = Player[i];
        pp.oposx = pp.posx;
        pp.oposy = pp.posy;
        pp.oposz = pp.posz;
        pp.oang = pp.pang;
        pp.ohoriz = static_cast<std::int16_t>(pp.horiz);
    }
    if (MoveSkip4 == 0) SaveOldPositions(6, 9);
    if (MoveSkip2 == 0) SaveOldPositions(2, 5);
}

void UpdateScrollingMessages() {
    for (std::int16_t& t : user_quote_time) {
        if (t == 0) continue;
        if (--t <= 0) {
            t = 0;
            SetRedrawScreen(&Player[myconnectindex]);
        }
    }
    // Slides one step per call: from 0 to 8 takes eight calls. A gap over 16, or a BorderNum above
    // 3, is closed at once.
    if (gs.BorderNum <= 3 && std::abs(quotebotgoal - quotebot) <= 16) {
        if (quotebot < quotebotgoal)
            quotebot++;
        else if (quotebot > quotebotgoal)
            quotebot--;
    } else
        quotebot = quotebotgoal;
}

namespace {

// At 3 per ChopsCheck call, the counter passes this on call 1201.
constexpr std::int32_t CHOPS_IDLE_TICS = 3600;

bool PlayerActive(const PLAYER* pp) {
    const INPUT_PACKET& in = pp->input;
    return in.vel || in.svel || in.angvel || in.aimvel || in.bits ||
           (pp->Flags & (PLF_UNDER_WATER | PLF_CLIMBING | PLF_FALLING));
}

} // namespace

// The idle hands: 30 seconds without input show them, 30 more put them away.
void ChopsCheck(PLAYER* pp) {
    if (UsingMenus || HelpInputMode || (pp->Flags & PLF_DEAD) || pp->sop_riding || numplayers > 1) return;
    if (PlayerActive(pp)) {
        if (pp->Chops) {
            if (!pp->sop_control) pp->Flags &= ~PLF_WEAPON_DOWN;
            ChopsSetRetract(pp);
        }
        ChopTics = 0;
        return;
    }
    ChopTics += 3;
    if (ChopTics <= CHOPS_IDLE_TICS) return;
    // Starting the count over makes showing and putting away take turns while the player stays
    // idle.
    ChopTics = 0;
    if (!pp->Chops) {
        pp->Flags |= PLF_WEAPON_DOWN;
        InitChops(pp);
    } else {
        pp->Flags &= ~PLF_WEAPON_DOWN;
        ChopsSetRetract(pp);
    }
}

void DoPlayerAction(PLAYER* pp) {
    if (pp->DoPlayerAction) pp->DoPlayerAction(pp);
}

void PlayerCrushed(PLAYER* pp, std::int16_t killer) {
    // The change is the whole current Health, negated; without a body record it is 0.
    USER* u = pp->PlayerSprite >= 0 ? User[pp->PlayerSprite] : nullptr;
    PlayerUpdateHealth(pp, static_cast<std::int16_t>(u ? -u->Health : 0));
    PlayerCheckDeath(pp, killer);
}

namespace {

// The kick follows half a sine wave. recoil_ndx grows by recoil_speed, the pitch peaks at
// recoil_amt when the index is 512 (16384 * recoil_amt >> 14), and the first negative sine, past
// 1024, sets it to 0 and ends the recoil.
void RunRecoil(PLAYER* pp) {
    if (!(pp->Flags & PLF_RECOIL)) return;
    pp->recoil_ndx = static_cast<std::int16_t>(pp->recoil_ndx + pp->recoil_speed);
    std::int32_t s = sintable[pp->recoil_ndx & 2047];
    if (s < 0) {
        pp->recoil_pitch = 0;
        pp->Flags &= ~PLF_RECOIL;
    } else
        pp->recoil_pitch = static_cast<std::int16_t>((s * pp->recoil_amt) >> 14);
}

} // namespace

void PlayerGlobal(PLAYER* pp) {
    InventoryTimer(pp);
    RunRecoil(pp);
    // A gap under 0x1400 between ceiling and floor crushes the player. The dead are exempt, so it
    // doesn't repeat, and a fatal crush skips the remaining upkeep.
    if (!(pp->Flags & PLF_NO_CLIP) && pp->hi_sectp && pp->lo_sectp && std::abs(pp->loz - pp->hiz) < 0x1400 &&
        !(pp->Flags & PLF_DEAD)) {
        PlayerCrushed(pp, -1);
        if (pp->Flags & PLF_DEAD) return;
    }
    if (pp->FadeAmt > 0 && MoveSkip4 == 0) DoPaletteFlash(pp);
    if (pp->orbit_frac > 12000) pp->orbit_ang = static_cast<std::int16_t>((pp->orbit_ang + 14) & 2047);
    if (pp->camera_hold > 0)
        pp->camera_hold = static_cast<std::int16_t>(pp->camera_hold > 3 ? pp->camera_hold - 3 : 0);
}

TARGET_SORT TargetSort[MAX_TARGET_SORT];
std::int16_t TargetSortCount;

// Positive when b outweighs a, which tells SortTargets to put a behind b.
std::int32_t CompareTarget(const TARGET_SORT& a, const TARGET_SORT& b) {
    return b.weight - a.weight;
}

namespace {

// Both forms agree at yrepeat 64, as 64 * 4 is 256: a tile 50 high gives 12800.
std::int32_t SpriteHeight(const spritetype& sp) {
    return sp.yrepeat == 64 ? tilesizy[sp.picnum] << 8 : tilesizy[sp.picnum] * sp.yrepeat * 4;
}
// With cstat bit 0x80 z is the centre, so it is first moved down to the bottom: half the height,
// less the picture's signed y offset from bits 16 to 23 of picanm.
std::int32_t TopOf(const spritetype& sp) {
    std::int32_t z = sp.z;
    if (sp.cstat & 0x80)
        z += SpriteHeight(sp) / 2 -
             static_cast<std::int8_t>((picanm[sp.picnum & (MAXTILES - 1)] >> 16) & 0xFF) * 256;
    return z - SpriteHeight(sp);
}

// Largest weight first; equal weights keep the order they were found in.
void SortTargets() {
    for (std::int16_t i = 1; i < TargetSortCount; ++i) {
        TARGET_SORT t = TargetSort[i];
        std::int16_t j = i;
        for (; j > 0 && CompareTarget(TargetSort[j - 1], t) > 0; --j)
            TargetSort[j] = TargetSort[j - 1];
        TargetSort[j] = t;
    }
}

// Tries points at a quarter, half and three quarters of the height; one clear line is enough, so a
// partly covered target counts.
bool TargetSeen(const spritetype& sp, std::int32_t eye, const spritetype& s) {
    std::int32_t h = SpriteHeight(s), top = TopOf(s), bottom = top + h;
    for (std::int32_t z : {top + h / 4, (top + bottom) / 2, bottom - h / 4})
        if (FAFcansee(sp.x, sp.y, eye, sp.sectnum, s.x, s.y, z, s.sectnum)) return true;
    return false;
}

} // namespace

// The line-of-sight test comes after the cheaper ones, for the few candidates that pass them. sp
// has to point into sprite[], as its index is taken from the pointer.
std::int16_t DoPickTarget(spritetype* sp, std::uint32_t max_angle, std::uint8_t skip) {
    if (max_angle == 0) max_angle = 1;
    TargetSortCount = 0;
    TargetSort[0].sprite = -1;
    std::int16_t self = static_cast<std::int16_t>(sp - sprite);
    USER* su = User[self];
    for (std::int16_t stat : StatDamageList)
        for (std::int16_t i = headspritestat[stat], next; i >= 0; i = next) {
            next = nextspritestat[i];
            USER* u = User[i];
            if (i == self || !u) continue;
            const spritetype& s = sprite[i];
            if (skip != 2) {
                if (skip == 1 && (u->Flags & UF_MISSILE_LOCK)) continue;
                if (u->PlayerP && (u->PlayerP->Flags & PLF_DEAD)) continue;
            }
            std::int32_t dist = FindDistance3D(sp->x - s.x, sp->y - s.y, (sp->z - s.z) >> 4);
            if (dist > 40000) continue;
            if (skip != 2 && !(s.extra & SPRX_PLAYER_OR_ENEMY)) continue;
            auto ang = static_cast<std::int16_t>(getangle(s.x - sp->x, s.y - sp->y) & 2047);
            std::uint32_t dang = static_cast<std::uint32_t>(std::abs(GetDeltaAngle(sp->ang, ang)));
            if (dang > max_angle) continue;
            std::int32_t eye = su && su->PlayerP ? su->PlayerP->posz : TopOf(*sp) + SpriteHeight(*sp) / 4;
            if (!TargetSeen(*sp, eye, s)) continue;
            std::int16_t slot = TargetSortCount;
            // A full list gives up its first entry that is farther away than the new candidate; if
            // none is, the candidate is dropped. Weights play no part here.
            if (TargetSortCount >= MAX_TARGET_SORT) {
                slot = -1;
                for (std::int16_t k = 0; k < MAX_TARGET_SORT; ++k)
                    if (TargetSort[k].dist > dist) {
                        slot = k;
                        break;
                    }
                if (slot < 0) continue;
            }
            TARGET_SORT& t = TargetSort[slot];
            t.sprite = i;
            t.dang = static_cast<std::int16_t>(dang);
            t.dist = dist;
            // Both shares run from 0 to 65536, and nearness counts four times as much as aim. Half
            // of max_angle off gives 32768 and 10000 units away gives 49152, so the weight is
            // (32768 + 196608) / 5 = 45875.
            std::int32_t angle_share = static_cast<std::int32_t>(((max_angle - dang) << 16) / max_angle);
            std::int32_t dist_share = ((20000 - dist / 2) << 16) / 20000;
            t.weight = (angle_share + 4 * dist_share) / 5;
            if (TargetSortCount < MAX_TARGET_SORT) ++TargetSortCount;
        }
    if (TargetSortCount > 1) SortTargets();
    return TargetSort[0].sprite;
}

SYM_CODE(InitPanelSpriteList, PlayerSpawnPosition, ChopsCheck, DoPlayerAction, RunRecoil, PlayerGlobal);
SYM_DATA(Player);
