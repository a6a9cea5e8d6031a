// The sectors that hold a point where rooms overlap: the dive links' surface and under-water rooms.
#include "game/actors/user.h"
#include "game/player/player.h"

#include <cstdio>

namespace {

// A sector whose SectUser number is 30000 or more makes GetOverlapSector hand the question to
// GetOverlapSector2.
constexpr std::int16_t MARKER_METHOD = 30000, STAT_UNDERWATER2 = 51;

// The range test comes first, so the -1 that Answer stores for "no under sector" can be passed
// back in without indexing outside the sector array.
bool Holds(std::int32_t x, std::int32_t y, std::int16_t s) {
    return s >= 0 && s < numsectors && inside(x, y, s) == 1;
}

bool MarkerMethod(std::int16_t s) {
    return s >= 0 && s < numsectors && SectUser[s] && SectUser[s]->number >= MARKER_METHOD;
}

// At most two sectors: the point lies in two rooms at most.
struct Found {
    std::int16_t s[2];
    int n = 0;
    void add(std::int16_t sect) {
        // Comparing with s[0] is enough, since a second entry is taken only while n is 1. A
        // repeated sector is dropped and a third is ignored, so the first two found win.
        if (n < 2 && (n == 0 || s[0] != sect)) s[n++] = sect;
    }
};

void AddMarkerSectors(std::int32_t x, std::int32_t y, std::int16_t stat, bool tagged, Found& f) {
    for (std::int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i])
        if ((!tagged || sprite[i].lotag) && Holds(x, y, sprite[i].sectnum)) f.add(sprite[i].sectnum);
}

[[noreturn]] void NoOverlap(std::int32_t x, std::int32_t y, std::int16_t over, std::int16_t under) {
    TerminateGame();
    std::printf("GetOverlapSector x = %d, y = %d, over %d, under %d\n", x, y, over, under);
    qxexit(1);
}

int Answer(std::int32_t x, std::int32_t y, std::int16_t* over, std::int16_t* under, const Found& f) {
    if (f.n == 0) NoOverlap(x, y, *over, *under);
    if (f.n == 1) {
        *over = f.s[0];
        *under = -1;
        return 1;
    }
    // Build's z grows downward, so the larger floorz is the lower room: floors at 8192 and 40960
    // make the second sector the under one. On equal floors the later find becomes under.
    bool second_lower = sector[f.s[1]].floorz >= sector[f.s[0]].floorz;
    *under = second_lower ? f.s[1] : f.s[0];
    *over = second_lower ? f.s[0] : f.s[1];
    return 2;
}

Found Given(std::int32_t x, std::int32_t y, std::int16_t over, std::int16_t under) {
    Found f;
    if (Holds(x, y, over)) f.add(over);
    if (Holds(x, y, under)) f.add(under);
    return f;
}

} // namespace

int GetOverlapSector(std::int32_t x, std::int32_t y, std::int16_t* over, std::int16_t* under) {
    if (MarkerMethod(*over) || MarkerMethod(*under)) return GetOverlapSector2(x, y, over, under);
    Found f = Given(x, y, *over, *under);
    // The full scan runs only if neither given sector holds the point. One match is enough to skip
    // it, and Answer then sets under to -1.
    if (f.n == 0)
        for (std::int16_t s = 0; s < numsectors; ++s)
            if (Holds(x, y, s)) f.add(s);
    return Answer(x, y, over, under, f);
}

int GetOverlapSector2(std::int32_t x, std::int32_t y, std::int16_t* over, std::int16_t* under) {
    Found f = Given(x, y, *over, *under);
    if (f.n == 0) {
        AddMarkerSectors(x, y, 49, false, f);
        AddMarkerSectors(x, y, 50, true, f);
        AddMarkerSectors(x, y, STAT_UNDERWATER2, true, f);
    }
    return Answer(x, y, over, under, f);
}
