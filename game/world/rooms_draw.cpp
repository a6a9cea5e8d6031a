// Rooms over rooms, drawing support: the room beyond a see-through plane is drawn in a pass of its
// own, from the eye shifted between the stack's two reference markers, with the stack's planes that
// would hide it moved away for that pass only; and the level-start conversion of the placeholders.
#include "game/world/rooms.h"

#include "game/actors/user.h"
#include "game/frame/game.h"
#include "game/front/draw.h"
#include "game/world/tags.h"

#include <cstdio>
#include <cstdlib>

std::int16_t GlobStackSect[2];

namespace {

constexpr std::int16_t PIC_SEE_THROUGH = 2356, PIC_BLANK_PLANE = 2357, PIC_SEE_THROUGH_MARK = 341,
                       PIC_BLANK_MARK = 342;
constexpr std::int16_t VIEW_LEVEL1 = 110, VIEW_LEVEL2 = 111, VIEW_LEVEL_LAST = 115, VIEW_THRU_CEILING = 120,
                       VIEW_THRU_FLOOR = 121, IGNORE_ANG = 1536;
constexpr int ZMAX = 400, MAX_CANDIDATES = 16;
// Steps to the side a search takes while more than two stacked sectors hold the point.
constexpr int MAX_STACK_STEPS = 64;

// The planes moved for one pass, put back right after the engine drew it.
struct SavedPlanes {
    std::int32_t zval[ZMAX];
    std::int16_t sect[ZMAX];
    std::int16_t pic[ZMAX];
    std::int16_t zcount;
    std::int16_t slope[ZMAX];
} save;

bool ValidSector(std::int16_t s) {
    return s >= 0 && s < numsectors;
}

template <class Act> void ForMarkers(Act act) {
    for (std::int16_t i = headspritestat[STAT_FAF]; i >= 0; i = nextspritestat[i])
        act(sprite[i]);
}

const spritetype* FirstMarker(std::int16_t hitag, std::int16_t match) {
    for (std::int16_t i = headspritestat[STAT_FAF]; i >= 0; i = nextspritestat[i])
        if (sprite[i].hitag == hitag && sprite[i].lotag == match) return &sprite[i];
    return nullptr;
}

bool Qualifies(std::int16_t s, std::int16_t match, std::int32_t x, std::int32_t y) {
    if (!ValidSector(s) || inside(x, y, s) != 1) return false;
    for (std::int16_t i = headspritestat[STAT_FAF]; i >= 0; i = nextspritestat[i]) {
        const spritetype& m = sprite[i];
        if (m.sectnum == s && m.lotag == match && m.hitag >= VIEW_LEVEL1 && m.hitag <= VIEW_LEVEL_LAST)
            return true;
    }
    return false;
}

// The stacked sectors at (x, y): the last pair first, else every sector from the top down.
int Candidates(std::int16_t match, std::int32_t x, std::int32_t y, std::int16_t found[MAX_CANDIDATES]) {
    int n = 0;
    for (std::int16_t s : GlobStackSect)
        if (Qualifies(s, match, x, y)) found[n++] = s;
    if (n >= 2) return n;
    n = 0;
    for (std::int16_t s = static_cast<std::int16_t>(numsectors - 1); s >= 0; --s) {
        if (!Qualifies(s, match, x, y)) continue;
        if (n < 2) GlobStackSect[n] = s;
        if (n < MAX_CANDIDATES) found[n] = s;
        ++n;
    }
    return n < MAX_CANDIDATES ? n : MAX_CANDIDATES;
}

// The height a moved plane takes: beyond the eye by the next whole 32768 past its distance from F.
std::int32_t MovedPlaneZ(std::int32_t f, std::int32_t z, int direction) {
    return f + direction * ((std::abs(z - f) / 32768 + 1) * 32768);
}

void SavePlane(std::int16_t s, bool ceiling, std::int32_t newz) {
    if (save.zcount >= ZMAX - 1) _Assert("save.zcount < ZMAX", __FILE__, __LINE__);
    sectortype& sec = sector[s];
    std::int32_t& z = ceiling ? sec.ceilingz : sec.floorz;
    std::int16_t& pic = ceiling ? sec.ceilingpicnum : sec.floorpicnum;
    std::int16_t& slope = ceiling ? sec.ceilingheinum : sec.floorheinum;
    save.zval[save.zcount] = z;
    save.sect[save.zcount] = s;
    save.pic[save.zcount] = pic;
    save.slope[save.zcount] = slope;
    ++save.zcount;
    z = newz;
    if (pic != PIC_SEE_THROUGH) pic = PIC_BLANK_PLANE;
    slope = 0;
}

void RestorePlanes(bool ceiling) {
    for (int i = 0; i < save.zcount; ++i) {
        sectortype& sec = sector[save.sect[i]];
        (ceiling ? sec.ceilingz : sec.floorz) = save.zval[i];
        (ceiling ? sec.ceilingpicnum : sec.floorpicnum) = save.pic[i];
        (ceiling ? sec.ceilingheinum : sec.floorheinum) = save.slope[i];
    }
    save.zcount = 0;
}

// The eye moved from the `from` marker's room to the `to` marker's; the planes of the sectors
// marked `moved` step out of the way (direction +1 floors down, -1 ceilings up).
bool FindView(std::int16_t match, std::int16_t from, std::int16_t to, std::int16_t moved, std::int32_t* x,
              std::int32_t* y, std::int32_t z, std::int16_t* sectnum) {
    save.zcount = 0;
    const spritetype* a = FirstMarker(from, match);
    const spritetype* r = FirstMarker(to, match);
    if (!a || !r || !ValidSector(r->sectnum)) {
        *sectnum = -1;
        return false;
    }
    *x = r->x + (*x - a->x);
    *y = r->y + (*y - a->y);
    std::int16_t upper = -1, lower = -1;
    GetUpperLowerSector(match, *x, *y, &upper, &lower);
    bool through_ceiling = moved == VIEW_LEVEL2;
    *sectnum = through_ceiling ? upper : lower;
    if (*sectnum < 0) return false;
    std::int32_t f = through_ceiling ? sector[r->sectnum].floorz : sector[r->sectnum].ceilingz;
    std::int32_t newz = MovedPlaneZ(f, z, through_ceiling ? 1 : -1);
    ForMarkers([&](const spritetype& m) {
        if (m.lotag == match && m.hitag == moved && ValidSector(m.sectnum))
            SavePlane(m.sectnum, !through_ceiling, newz);
    });
    return true;
}

// A level marker whose stack lacks a reference marker, or a stack with more planes to move than
// the save table holds, would fail while a frame is drawn: refuse the level at its start instead.
void CheckStack(const spritetype& m) {
    if (m.hitag != VIEW_LEVEL1 && m.hitag != VIEW_LEVEL2) return;
    int planes = 0;
    ForMarkers([&](const spritetype& o) { planes += o.lotag == m.lotag && o.hitag == m.hitag; });
    bool references = FirstMarker(VIEW_THRU_CEILING, m.lotag) && FirstMarker(VIEW_THRU_FLOOR, m.lotag);
    if (references && planes < ZMAX) return;
    TerminateGame();
    if (!references)
        std::printf("Rooms over rooms match %d lacks a view-through marker (hitag 120 and 121)\n", m.lotag);
    else
        std::printf("Rooms over rooms match %d moves more than %d planes\n", m.lotag, ZMAX - 1);
    std::printf("Map Coordinates: x = %ld, y = %ld\n", static_cast<long>(m.x), static_cast<long>(m.y));
    qxexit(1);
}

void ConvertPlaceholders(sectortype& s) {
    if (s.ceilingpicnum == PIC_SEE_THROUGH_MARK) s.ceilingpicnum = PIC_SEE_THROUGH, s.ceilingstat |= 1;
    if (s.floorpicnum == PIC_SEE_THROUGH_MARK) s.floorpicnum = PIC_SEE_THROUGH, s.floorstat |= 1;
    if (s.ceilingpicnum == PIC_BLANK_MARK) s.ceilingpicnum = PIC_BLANK_PLANE;
    if (s.floorpicnum == PIC_BLANK_MARK) s.floorpicnum = PIC_BLANK_PLANE;
}

} // namespace

void SetupMirrorTiles() {
    ForMarkers([](const spritetype& m) {
        CheckStack(m);
        if (ValidSector(m.sectnum)) ConvertPlaceholders(sector[m.sectnum]);
    });
}

bool PicInView(std::int16_t tile_num, bool reset) {
    if (tile_num < 0 || tile_num >= MAXTILES) return false;
    std::uint8_t& byte = gotpic[tile_num >> 3];
    auto bit = static_cast<std::uint8_t>(1 << (tile_num & 7));
    if (!(byte & bit)) return false;
    if (reset) byte &= static_cast<std::uint8_t>(~bit);
    return true;
}

std::int16_t ViewSectorInScene(std::int16_t cursectnum, std::int16_t level) {
    for (std::int16_t i = headspritestat[STAT_FAF]; i >= 0; i = nextspritestat[i]) {
        const spritetype& m = sprite[i];
        if (m.hitag != level || m.sectnum != cursectnum || m.ang == IGNORE_ANG) continue;
        return PicInView(PIC_SEE_THROUGH, true) ? m.lotag : -1;
    }
    return -1;
}

bool FindCeilingView(std::int16_t match, std::int32_t* x, std::int32_t* y, std::int32_t z,
                     std::int16_t* sectnum) {
    return FindView(match, VIEW_THRU_CEILING, VIEW_THRU_FLOOR, VIEW_LEVEL2, x, y, z, sectnum);
}

bool FindFloorView(std::int16_t match, std::int32_t* x, std::int32_t* y, std::int32_t z,
                   std::int16_t* sectnum) {
    return FindView(match, VIEW_THRU_FLOOR, VIEW_THRU_CEILING, VIEW_LEVEL1, x, y, z, sectnum);
}

// More than two stacked sectors at the point: the answer of a point a step aside, for a bounded
// number of steps (overlapping stacks everywhere along the row would otherwise never end).
void GetUpperLowerSector(std::int16_t match, std::int32_t x, std::int32_t y, std::int16_t* upper,
                         std::int16_t* lower) {
    std::int16_t found[MAX_CANDIDATES];
    int n = Candidates(match, x, y, found);
    for (int step = 0; n > 2; ++step) {
        if (step == MAX_STACK_STEPS)
            n = 0;
        else
            n = Candidates(match, x -= 1, y, found);
    }
    if (n == 0) {
        *upper = *lower = -1;
    } else if (n == 2) {
        bool first_lower = sector[found[0]].floorz >= sector[found[1]].floorz;
        *lower = first_lower ? found[0] : found[1];
        *upper = first_lower ? found[1] : found[0];
    }
}

void DrawOverlapRoom(std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t ang, std::int32_t horiz,
                     std::int16_t sectnum) {
    save.zcount = 0;
    std::int16_t match = ViewSectorInScene(sectnum, VIEW_LEVEL1);
    bool ceiling_view = match != -1;
    if (!ceiling_view) {
        match = ViewSectorInScene(sectnum, VIEW_LEVEL2);
        if (match == -1) return;
    }
    bool found = ceiling_view ? FindCeilingView(match, &x, &y, z, &sectnum)
                              : FindFloorView(match, &x, &y, z, &sectnum);
    if (!found || sectnum < 0) return;
    drawrooms(x, y, z, ang, horiz, sectnum);
    RestorePlanes(!ceiling_view);
    analyzesprites(x, y, z, false);
    post_analyzesprites();
    drawmasks();
}
