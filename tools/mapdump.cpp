// mapdump <map> [group]: loads a map through the engine and prints its sectors, walls and sprites.
#include "engine/build.h"

#include <cstdio>

namespace {

// Prints from the engine's global arrays, so it has to run after loadboard has filled them.
void dump() {
    std::printf("sectors %d walls %d\n", numsectors, numwalls);
    for (int s = 0; s < numsectors; ++s) {
        const sectortype& sec = sector[s];
        std::printf("sector %d walls %d+%d floor %d (pic %d stat %d heinum %d) ceiling %d (pic %d stat %d) "
                    "lotag %d hitag %d extra %d\n",
                    s, sec.wallptr, sec.wallnum, sec.floorz, sec.floorpicnum, sec.floorstat, sec.floorheinum,
                    sec.ceilingz, sec.ceilingpicnum, sec.ceilingstat, sec.lotag, sec.hitag, sec.extra);
        // A sector's walls sit side by side in the wall array: wallptr 4 with wallnum 4 covers
        // walls 4 to 7.
        for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; ++w)
            std::printf("  wall %d (%d, %d) point2 %d next %d/%d pic %d over %d cstat %d lotag %d hitag %d\n",
                        w, wall[w].x, wall[w].y, wall[w].point2, wall[w].nextsector, wall[w].nextwall,
                        wall[w].picnum, wall[w].overpicnum, wall[w].cstat, wall[w].lotag, wall[w].hitag);
    }
    // Sprite slots in use need not be contiguous, so the whole array is scanned; a statnum of
    // MAXSTATUS marks a free slot and is passed over.
    for (int i = 0; i < MAXSPRITES; ++i)
        if (sprite[i].statnum < MAXSTATUS)
            std::printf("sprite %d (%d, %d, %d) sector %d pic %d cstat %d ang %d lotag %d hitag %d\n", i,
                        sprite[i].x, sprite[i].y, sprite[i].z, sprite[i].sectnum, sprite[i].picnum,
                        sprite[i].cstat, sprite[i].ang, sprite[i].lotag, sprite[i].hitag);
}

} // namespace

// Exits with 2 for a wrong argument count, 1 when the group or the map cannot be opened, and 0
// after a full dump.
int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: mapdump <map> [group]\n");
        return 2;
    }
    // The group has to be open before loadboard runs, so that a map stored inside it can be found.
    if (argc == 3 && initgroupfile(argv[2]) < 0) {
        std::fprintf(stderr, "mapdump: cannot open group %s\n", argv[2]);
        return 1;
    }
    std::int32_t x, y, z;
    std::int16_t ang, sect;
    // Fills the start position as well as the global arrays that dump reads; a negative result
    // ends the run before either is printed.
    if (loadboard(argv[1], &x, &y, &z, &ang, &sect) < 0) {
        std::fprintf(stderr, "mapdump: cannot load %s\n", argv[1]);
        return 1;
    }
    std::printf("start (%d, %d, %d) angle %d sector %d\n", x, y, z, ang, sect);
    dump();
    return 0;
}
