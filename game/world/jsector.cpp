// Lock-out pictures, key locks, map sprite dressing at level start (camera objects, marker lists, drip
// generators and walls on which nothing sticks; the looping decor sounds start with the sound layer),
// drawn sprite sizes and voxels, and echo spots.
// Stand-in until the mirrors land: JS_DrawMirrors does nothing.
#include "game/world/jsector.h"

#include "game/actors/sprite.h"
#include "game/frame/game.h"
#include "game/frame/qxconfig.h"
#include "game/frame/scrip2.h"
#include "game/front/sounds.h"
#include "game/player/player.h"
#include "game/world/break.h"
#include "game/world/rooms.h"
#include "game/world/tags.h"
#include "utility/util_lib.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::int16_t STAT_ECHO = 69;
constexpr std::int16_t no_stick_wall_pics[] = {175, 179, 300, 320, 330, 352, 780, 890, 2608, 2616};

void SetupMarker(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    switch (sp->hitag) {
    case 1000:
    case 1001:
        change_sprite_stat(SpriteNum, STAT_ST1);
        break;
    case 1002:
        change_sprite_stat(SpriteNum, 68);
        break;
    case 1005:
        change_sprite_stat(SpriteNum, STAT_ECHO);
        break;
    case 1006: {
        USER* u = SpawnUser(SpriteNum, 0, nullptr);
        u->RotNum = 0;
        u->WaitTics = static_cast<std::int16_t>(sp->lotag * 120);
        change_sprite_stat(SpriteNum, STAT_NO_STATE);
        sp->cstat |= static_cast<std::int16_t>(0x8000);
        break;
    }
    default:
        break;
    }
}

} // namespace

void JS_SpriteSetup() {
    for (std::int16_t i = headspritestat[0], next; i >= 0; i = next) {
        next = nextspritestat[i];
        if (sprite[i].picnum == ST1)
            SetupMarker(i);
        else if (sprite[i].hitag == 1000)
            change_sprite_stat(i, 67);
    }
    for (int w = 0; w < numwalls; ++w)
        for (std::int16_t pic : no_stick_wall_pics)
            if (wall[w].picnum == pic) wall[w].extra |= WALLFX_DONT_STICK;
}

void JS_DrawMirrors(PLAYER*, std::int32_t, std::int32_t, std::int32_t, std::int16_t, std::int32_t) {}

// ---- Lock-out pictures

ORG_TILE orgwalllist = {&orgwalllist, &orgwalllist, 0, 0};
ORG_TILE orgwalloverlist = {&orgwalloverlist, &orgwalloverlist, 0, 0};
ORG_TILE orgsectorceilinglist = {&orgsectorceilinglist, &orgsectorceilinglist, 0, 0};
ORG_TILE orgsectorfloorlist = {&orgsectorfloorlist, &orgsectorfloorlist, 0, 0};

namespace {

constexpr std::int16_t MAX_LOCKOUT_PIC = 6144;
enum LockoutPlace { LOCK_WALL = 1, LOCK_OVERWALL, LOCK_CEILING, LOCK_FLOOR };

ORG_TILE* const lockout_lists[] = {nullptr, &orgwalllist, &orgwalloverlist, &orgsectorceilinglist,
                                   &orgsectorfloorlist};

std::int16_t Parental(std::int16_t picnum) {
    return picnum >= 0 && picnum < MAXTILES ? aVoxelArray[picnum].Parental : -1;
}

void EmptyList(ORG_TILE* list) {
    list->next = list->prev = list;
}

// Every picture the lock may replace, walls first: f(picture, place, index).
template <typename F> void ForEachLockoutPic(F f) {
    for (std::int16_t i = 0; i < numwalls; ++i) {
        f(wall[i].picnum, LOCK_WALL, i);
        f(wall[i].overpicnum, LOCK_OVERWALL, i);
    }
    for (std::int16_t i = 0; i < numsectors; ++i) {
        f(sector[i].ceilingpicnum, LOCK_CEILING, i);
        f(sector[i].floorpicnum, LOCK_FLOOR, i);
    }
}

[[noreturn]] void JS_PlockError(std::int16_t index, int type) {
    TerminateGame();
    std::printf("ERROR: JS_InitLockouts(), out of range tile number\n");
    switch (type) {
    case LOCK_WALL:
        std::printf("wall %d, x %d, y %d, pic %d\n", index, wall[index].x, wall[index].y, wall[index].picnum);
        break;
    case LOCK_OVERWALL:
        std::printf("wall %d, x %d, y %d, OVERpic %d\n", index, wall[index].x, wall[index].y,
                    wall[index].overpicnum);
        break;
    case LOCK_CEILING:
        std::printf("sector %d, ceiling %d\n", index, sector[index].ceilingpicnum);
        break;
    default:
        std::printf("sector %d, floor %d\n", index, sector[index].floorpicnum);
        break;
    }
    // A refused level is a failure, not a normal end.
    qxexit(1);
}

// The map's own pictures while a frame shows the replacements.
struct SavedPics {
    std::int16_t wallpic[MAXWALLS], overpic[MAXWALLS], ceilingpic[MAXSECTORS], floorpic[MAXSECTORS];
    bool held;
} saved;

} // namespace

ORG_TILE* FindOrgTile(std::int16_t index, ORG_TILE* list) {
    for (ORG_TILE* tp = list->next; tp != list; tp = tp->next)
        if (tp->index == index) return tp;
    return nullptr;
}

void InsertOrgTile(ORG_TILE* tp, ORG_TILE* list) {
    tp->prev = list->prev;
    tp->next = list;
    list->prev->next = tp;
    list->prev = tp;
}

ORG_TILE* InitOrgTile(ORG_TILE* list) {
    auto* tp = static_cast<ORG_TILE*>(CallocMem(sizeof(ORG_TILE), 1));
    if (!tp) Error("out of memory for a lock-out picture");
    InsertOrgTile(tp, list);
    return tp;
}

void KillOrgTile(ORG_TILE* tp) {
    tp->prev->next = tp->next;
    tp->next->prev = tp->prev;
    FreeMem(tp);
}

void JS_InitLockouts() {
    JS_UnInitLockouts();
    ForEachLockoutPic([](std::int16_t& pic, int place, std::int16_t index) {
        std::int16_t r = Parental(pic);
        if (r > MAX_LOCKOUT_PIC) JS_PlockError(index, place);
        if (r < 0) return;
        ORG_TILE* list = lockout_lists[place];
        ORG_TILE* tp = FindOrgTile(index, list);
        if (!tp) tp = InitOrgTile(list);
        tp->index = index;
        tp->orgpicnum = pic;
    });
}

void JS_ToggleLockouts() {
    bool on = gs.Kiwi != 0;
    ForEachLockoutPic([on](std::int16_t& pic, int place, std::int16_t index) {
        if (on) {
            if (std::int16_t r = Parental(pic); r >= 0) pic = r;
        } else if (const ORG_TILE* tp = FindOrgTile(index, lockout_lists[place])) {
            pic = tp->orgpicnum;
        }
    });
}

void JS_UnInitLockouts() {
    for (int place = LOCK_WALL; place <= LOCK_FLOOR; ++place) {
        ORG_TILE* list = lockout_lists[place];
        while (list->next != list && list->next)
            KillOrgTile(list->next);
        EmptyList(list);
    }
}

void JS_DrawLockouts(bool begin) {
    if (begin) {
        if (!gs.Kiwi || saved.held) return;
        for (int i = 0; i < numwalls; ++i)
            saved.wallpic[i] = wall[i].picnum, saved.overpic[i] = wall[i].overpicnum;
        for (int i = 0; i < numsectors; ++i)
            saved.ceilingpic[i] = sector[i].ceilingpicnum, saved.floorpic[i] = sector[i].floorpicnum;
        saved.held = true;
        JS_ToggleLockouts();
        return;
    }
    if (!saved.held) return;
    for (int i = 0; i < numwalls; ++i)
        wall[i].picnum = saved.wallpic[i], wall[i].overpicnum = saved.overpic[i];
    for (int i = 0; i < numsectors; ++i)
        sector[i].ceilingpicnum = saved.ceilingpic[i], sector[i].floorpicnum = saved.floorpic[i];
    saved.held = false;
}

// ---- Key locks

namespace {

constexpr std::int16_t PIC_LOCK_KEY = 1846, PIC_LOCK_KEY_OPEN = 1847, PIC_LOCK_CARD = 1850,
                       PIC_LOCK_CARD_OPEN = 1851, PIC_LOCK_CODE = 1852, PIC_LOCK_CODE_OPEN = 1853,
                       PIC_LOCK_CODE_SHUT = 1854;

std::uint8_t KeyPal(std::int16_t key_num) {
    static constexpr std::uint8_t pals[] = {25, 23, 22, 20, 20, 17, 24, 25};
    return key_num >= 1 && key_num <= 8 ? pals[key_num - 1] : 0;
}

void LockSound(std::int16_t sndnum, spritetype* sp) {
    PlaySound(sndnum, &sp->x, &sp->y, &sp->z, V3DF_NO_PAN | V3DF_NO_DOPPLER);
}

} // namespace

void UnlockKeyLock(std::int16_t key_num, std::int16_t hit_sprite) {
    std::uint8_t pal = KeyPal(key_num);
    for (std::int16_t i = headspritestat[0]; i >= 0; i = nextspritestat[i]) {
        spritetype* sp = &sprite[i];
        if (sp->pal != pal) continue;
        switch (sp->picnum) {
        case PIC_LOCK_KEY:
            LockSound(209, sp);
            if (i == hit_sprite) sp->picnum = PIC_LOCK_KEY_OPEN;
            break;
        case PIC_LOCK_CARD:
            LockSound(325, sp);
            sp->picnum = PIC_LOCK_CARD_OPEN;
            break;
        case PIC_LOCK_CODE:
            LockSound(324, sp);
            sp->picnum = i == hit_sprite ? PIC_LOCK_CODE_OPEN : PIC_LOCK_CODE_SHUT;
            break;
        default:
            break;
        }
    }
}

// ---- Drawn sprites

namespace {

struct AutoSize {
    std::int16_t picnum;
    std::uint8_t xrepeat, yrepeat;
};
constexpr AutoSize auto_sizes[] = {
    {1765, 39, 45}, {1769, 39, 45}, {1773, 39, 45}, {1777, 39, 45}, {1767, 36, 33}, {1771, 36, 33},
    {1775, 36, 33}, {1779, 36, 33}, {1794, 57, 58}, {1797, 43, 40}, {1807, 43, 40}, {1805, 32, 34},
    {1808, 64, 47}, {1810, 30, 38}, {1811, 50, 54}, {1817, 54, 52}, {1819, 46, 47}, {1829, 37, 30},
    {1846, 47, 40}, {1847, 47, 40}, {3030, 82, 84}, {3031, 59, 71},
};

constexpr std::int16_t PIC_ALWAYS_VOXEL = 764;

} // namespace

std::uint8_t bAutoSize = 1;

void DoAutoSize(spritetype* tspr) {
    if (!bAutoSize) return;
    for (const AutoSize& a : auto_sizes)
        if (a.picnum == tspr->picnum) {
            tspr->xrepeat = a.xrepeat;
            tspr->yrepeat = a.yrepeat;
            return;
        }
}

void JAnalyzeSprites(spritetype* tspr) {
    DoAutoSize(tspr);
    if (tspr->picnum < 0 || tspr->picnum >= MAXTILES) return;
    if (!gs.Voxels && tspr->picnum != PIC_ALWAYS_VOXEL) return;
    if (std::int16_t voxel = aVoxelArray[tspr->picnum].Voxel; voxel >= 0) {
        tspr->picnum = voxel;
        tspr->cstat |= 0x30;
    }
}

// ---- Echo spots and wall sounds

void JS_ProcessEchoSpot() {
    PLAYER* pp = &Player[screenpeek];
    bool reverb_set = false;
    for (std::int16_t i = headspritestat[STAT_ECHO]; i >= 0; i = nextspritestat[i]) {
        const spritetype& sp = sprite[i];
        if (std::abs(sp.x - pp->posx) + std::abs(sp.y - pp->posy) > sp.ang) continue;
        COVER_SetReverb(std::clamp<int>(sp.lotag, 100, 200));
        reverb_set = true;
    }
    if (!reverb_set && !(pp->Flags & PLF_UNDER_WATER) && pp->ReverbLevel <= 0) COVER_SetReverb(0);
}

void SpawnWallSound(std::int16_t sndnum, std::int16_t i) {
    std::int16_t s = COVERinsertsprite(0, 0);
    if (s < 0) return;
    spritetype* sp = &sprite[s];
    sp->cstat = 0;
    sp->extra = 0;
    const walltype& w = wall[i];
    std::int32_t x = (w.x + wall[w.point2].x) / 2, y = (w.y + wall[w.point2].y) / 2;
    // A wall without a sector behind it sounds from its own sector's middle height.
    std::int16_t behind = w.nextsector >= 0 ? w.nextsector : SectorOfWall(i);
    std::int32_t z = behind >= 0 ? (sector[behind].ceilingz + sector[behind].floorz) / 2 : 0;
    setsprite(s, x, y, z);
    if (PlaySound(sndnum, &sp->x, &sp->y, &sp->z, V3DF_NO_PAN | V3DF_NO_DOPPLER) >= 0) Set3DSoundOwner(s);
}

std::int16_t CheckTileSound(std::int16_t picnum) {
    switch (picnum) {
    case 163:
    case 167:
        return 198;
    case 175:
        return 216;
    case 179:
        return 191;
    case 300:
        return 176;
    case 334:
        return 222;
    case 2672:
    case 3382:
        return 226;
    case 2690:
        return 234;
    case 2782:
        return 225;
    default:
        return -1;
    }
}
