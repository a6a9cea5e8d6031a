// The engine's public interface: map records and sprite lists, groups and files, the cache, tiles,
// palettes, the geometric queries, drawing and the packet layer, under the names the game calls.
//
// Every variable declared here is defined in engine/globals.cpp. The drawing functions are defined
// by the renderer's files (render_*.cpp, draw_*.cpp, ...); the packet layer by its own files.
#pragma once

#include "platform/pc/interrupts.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

#define MAXSECTORS 1024
#define MAXWALLS 8192
#define MAXSPRITES 4096
#define MAXSTATUS 1024
#define MAXTILES 6144
#define MAXSPRITESONSCREEN 1024
#define MAXPALOOKUPS 256
#define MAXVOXELS 1024
#define MAXXDIM 1600
#define MAXYDIM 1200
#define MAXPLAYERS 16
#define MAXGROUPFILES 4
#define MAXOPENFILES 64
#define MAXPSKYTILES 256

// Records as stored in a map file: every field little-endian, in this order, no padding.
struct sectortype {
    std::int16_t wallptr, wallnum;
    std::int32_t ceilingz, floorz;
    std::int16_t ceilingstat, floorstat;
    std::int16_t ceilingpicnum, ceilingheinum;
    std::int8_t ceilingshade;
    std::uint8_t ceilingpal, ceilingxpanning, ceilingypanning;
    std::int16_t floorpicnum, floorheinum;
    std::int8_t floorshade;
    std::uint8_t floorpal, floorxpanning, floorypanning;
    std::uint8_t visibility, filler;
    std::int16_t lotag, hitag, extra;
};

struct walltype {
    std::int32_t x, y;
    std::int16_t point2, nextwall, nextsector, cstat;
    std::int16_t picnum, overpicnum;
    std::int8_t shade;
    std::uint8_t pal, xrepeat, yrepeat, xpanning, ypanning;
    std::int16_t lotag, hitag, extra;
};

struct spritetype {
    std::int32_t x, y, z;
    std::int16_t cstat, picnum;
    std::int8_t shade;
    std::uint8_t pal, clipdist, filler;
    std::uint8_t xrepeat, yrepeat;
    std::int8_t xoffset, yoffset;
    std::int16_t sectnum, statnum;
    std::int16_t ang, owner, xvel, yvel, zvel;
    std::int16_t lotag, hitag, extra;
};

static_assert(sizeof(sectortype) == 40);
static_assert(sizeof(walltype) == 32);
static_assert(sizeof(spritetype) == 44);

// Sector and wall flag bits the engine itself reads.
//   ceilingstat/floorstat: 0x1 parallaxed, 0x2 sloped (heinum), 0x40 relative alignment
//   wall cstat: 0x1 blocks moves, 0x10 masked, 0x20 one-way, 0x40 blocks hitscans
//   sprite cstat: 0x1 blocks moves, 0x10 wall-aligned, 0x20 floor-aligned, 0x30 voxel-free kinds,
//                 0x40 one-sided, 0x80 centred on z, 0x100 blocks hitscans, 0x8000 invisible

// ---- Records and lists
extern sectortype sector[MAXSECTORS];
extern walltype wall[MAXWALLS];
extern spritetype sprite[MAXSPRITES];
extern std::int16_t numsectors, numwalls;

// Lists of sprites by sector and by status; -1 ends a list. Free sprites are status list MAXSTATUS.
extern std::int16_t headspritesect[MAXSECTORS + 1], headspritestat[MAXSTATUS + 1];
extern std::int16_t prevspritesect[MAXSPRITES], prevspritestat[MAXSPRITES];
extern std::int16_t nextspritesect[MAXSPRITES], nextspritestat[MAXSPRITES];

// Every sprite free, every list empty (loadboard and initengine do this).
void initspritelists();
// (sector, status) -> sprite, or -1 when none is free. The sprite goes to the head of both lists.
std::int16_t insertsprite(std::int16_t sectnum, std::int16_t statnum);
// 0, or -1 for a sprite that is not in use.
int deletesprite(std::int16_t spritenum);
int changespritesect(std::int16_t spritenum, std::int16_t newsectnum);
int changespritestat(std::int16_t spritenum, std::int16_t newstatnum);

// ---- Start and stop
// Loads "palette.dat" (from disk or the groups) when present, else an identity palette and shades.
int initengine();
void uninitengine();

// ---- Groups and files
// Opens a group; its handle, or -1 when missing, damaged or when MAXGROUPFILES are open.
int initgroupfile(const char* filename);
void uninitgroupfile();
// searchfirst 0: the disk (DOS names), then the groups, newest first; 1: the groups only.
int kopen4load(const char* filename, int searchfirst);
std::int32_t kread(int handle, void* buffer, std::int32_t length);
std::int32_t klseek(int handle, std::int32_t offset, int whence);
std::int32_t kfilelength(int handle);
std::int32_t ktell(int handle);
void kclose(int handle);

// ---- The cache
// Gives *handle a block of size bytes owned by lockbyte: 200 or more pins the block, lower lets it
// be evicted, which sets *handle back to null. Fatal when every block is pinned.
void* allocache_slot(void* handle, void (*clear)(void*), std::int32_t size, std::uint8_t* lockbyte);
template <class T> void allocache(T** handle, std::int32_t size, std::uint8_t* lockbyte) {
    *handle = static_cast<T*>(allocache_slot(
        handle, [](void* slot) { *static_cast<T**>(slot) = nullptr; }, size, lockbyte));
}

// Compressed blocks: dfwrite writes count records of dasizeof bytes as one block; dfread reads one
// back and returns count, or 0 when the block is damaged, short or of another size.
void dfwrite(const void* buffer, std::size_t dasizeof, std::size_t count, std::FILE* file);
std::size_t dfread(void* buffer, std::size_t dasizeof, std::size_t count, std::FILE* file);
std::size_t kdfread(void* buffer, std::size_t dasizeof, std::size_t count, int handle);

// ---- Maps
// 0; -1 when the map is missing or damaged (the records are then empty).
int loadboard(const char* filename, std::int32_t* daposx, std::int32_t* daposy, std::int32_t* daposz,
              std::int16_t* daang, std::int16_t* dacursectnum);
int saveboard(const char* filename, const std::int32_t* daposx, const std::int32_t* daposy,
              const std::int32_t* daposz, const std::int16_t* daang, const std::int16_t* dacursectnum);

// ---- Tiles
// Pixels are stored column by column: pixel (x, y) is waloff[t][x * tilesizy[t] + y].
extern std::int16_t numtiles;
extern std::int16_t tilesizx[MAXTILES], tilesizy[MAXTILES];
// bits 0-5 frames, 6-7 kind, 8-15 signed x offset, 16-23 signed y offset, 24-27 speed
extern std::int32_t picanm[MAXTILES];
extern std::uint8_t* waloff[MAXTILES];
extern std::uint8_t walock[MAXTILES];
// Art files: filename names the first ("tiles000.art"); the following numbers load while present.
// 0; -1 when the first is missing or one is damaged.
int loadpics(const char* filename);
void loadtile(std::int16_t tilenume);
// Gives a tile a size and a pinned, cleared cache block of its own (for drawing into).
std::uint8_t* allocatepermanenttile(std::int16_t tilenume, std::int32_t xsiz, std::int32_t ysiz);

// ---- Voxels
// Loads a voxel model into a slot; 0, or -1 when missing or damaged.
int qloadkvx(std::int32_t voxindex, const char* filename);

// ---- Palettes and shade tables
extern std::uint8_t palette[768]; // 6-bit red, green, blue
extern std::int16_t numpalookups; // shades per table
extern std::uint8_t* palookup[MAXPALOOKUPS];
extern std::uint8_t transluc[65536]; // transluc[a * 256 + b]: a over b
// palookup[palnum][shade * 256 + c] = palookup[0][shade * 256 + remapbuf[c]], blended toward the
// fog colour (6-bit r, g, b) as the shade deepens when any of them is not 0.
void makepalookup(std::int32_t palnum, const std::uint8_t* remapbuf, std::int8_t r, std::int8_t g,
                  std::int8_t b, std::uint8_t dastat);

// ---- Tables and maths
extern std::int16_t sintable[2048];                   // amplitude 16384; cos a = sintable[(a + 512) & 2047]
int getangle(std::int32_t xvect, std::int32_t yvect); // 0..2047, 0 along +x, 512 along +y
std::int64_t ksqrt(std::int64_t num);                 // floor of the square root; 0 for n <= 0
void rotatepoint(std::int32_t xpivot, std::int32_t ypivot, std::int32_t x, std::int32_t y, std::int16_t daang,
                 std::int32_t* x2, std::int32_t* y2);

constexpr std::int32_t klabs(std::int32_t a) {
    return a < 0 ? -a : a;
}
constexpr std::int32_t kmin(std::int32_t a, std::int32_t b) {
    return a < b ? a : b;
}
constexpr std::int32_t kmax(std::int32_t a, std::int32_t b) {
    return a > b ? a : b;
}
// Fixed point: 64-bit intermediates, results truncated to 32 bits.
constexpr std::int32_t mulscale(std::int32_t a, std::int32_t b, int s) {
    return static_cast<std::int32_t>((static_cast<std::int64_t>(a) * b) >> s);
}
constexpr std::int32_t dmulscale(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, int s) {
    return static_cast<std::int32_t>((static_cast<std::int64_t>(a) * b + static_cast<std::int64_t>(c) * d) >>
                                     s);
}
constexpr std::int32_t tmulscale(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                                 std::int32_t e, std::int32_t f, int s) {
    return static_cast<std::int32_t>((static_cast<std::int64_t>(a) * b + static_cast<std::int64_t>(c) * d +
                                      static_cast<std::int64_t>(e) * f) >>
                                     s);
}
// a << s / b; a zero divisor gives the largest value of the quotient's sign.
constexpr std::int32_t divscale(std::int32_t a, std::int32_t b, int s) {
    if (b == 0) return a < 0 ? INT32_MIN : INT32_MAX;
    return static_cast<std::int32_t>((static_cast<std::int64_t>(a) << s) / b);
}
// a * b / c in 64 bits; a zero divisor as divscale.
constexpr std::int32_t scale(std::int32_t a, std::int32_t b, std::int32_t c) {
    if (c == 0) return (a < 0) != (b < 0) ? INT32_MIN : INT32_MAX;
    return static_cast<std::int32_t>(static_cast<std::int64_t>(a) * b / c);
}
#define QX_SCALE_FORMS(n)                                                                                    \
    constexpr std::int32_t mulscale##n(std::int32_t a, std::int32_t b) {                                     \
        return mulscale(a, b, n);                                                                            \
    }                                                                                                        \
    constexpr std::int32_t dmulscale##n(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {    \
        return dmulscale(a, b, c, d, n);                                                                     \
    }                                                                                                        \
    constexpr std::int32_t divscale##n(std::int32_t a, std::int32_t b) {                                     \
        return divscale(a, b, n);                                                                            \
    }
// clang-format off
QX_SCALE_FORMS(1) QX_SCALE_FORMS(2) QX_SCALE_FORMS(3) QX_SCALE_FORMS(4) QX_SCALE_FORMS(5) QX_SCALE_FORMS(6) QX_SCALE_FORMS(7) QX_SCALE_FORMS(8)
QX_SCALE_FORMS(9) QX_SCALE_FORMS(10) QX_SCALE_FORMS(11) QX_SCALE_FORMS(12) QX_SCALE_FORMS(13) QX_SCALE_FORMS(14) QX_SCALE_FORMS(15) QX_SCALE_FORMS(16)
QX_SCALE_FORMS(17) QX_SCALE_FORMS(18) QX_SCALE_FORMS(19) QX_SCALE_FORMS(20) QX_SCALE_FORMS(21) QX_SCALE_FORMS(22) QX_SCALE_FORMS(23) QX_SCALE_FORMS(24)
QX_SCALE_FORMS(25) QX_SCALE_FORMS(26) QX_SCALE_FORMS(27) QX_SCALE_FORMS(28) QX_SCALE_FORMS(29) QX_SCALE_FORMS(30) QX_SCALE_FORMS(31) QX_SCALE_FORMS(32)
// clang-format on
#undef QX_SCALE_FORMS

    // ---- Geometric queries
    // Hit codes: 0x4000 + sector, 0x8000 + wall, 0xC000 + sprite. Clip masks: the low word selects the
    // wall cstat bits that block, the high word the sprite cstat bits.
    extern std::int32_t clipmoveboxtracenum; // slide passes of clipmove (3)

// Moves (x, y) by (xvect, yvect) / 16384, sliding along what blocks; the first blocker's hit code, or 0.
int clipmove(std::int32_t* x, std::int32_t* y, std::int32_t* z, std::int16_t* sectnum, std::int32_t xvect,
             std::int32_t yvect, std::int32_t walldist, std::int32_t ceildist, std::int32_t flordist,
             std::uint32_t cliptype);
// Pushes the point out of walls closer than walldist; 0, or -1 when it cannot be freed.
int pushmove(std::int32_t* x, std::int32_t* y, std::int32_t* z, std::int16_t* sectnum, std::int32_t walldist,
             std::int32_t ceildist, std::int32_t flordist, std::uint32_t cliptype);
// The nearest ceiling and floor within walldist of (x, y), through open portals, and blocking floor sprites.
void getzrange(std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t sectnum, std::int32_t* ceilz,
               std::int32_t* ceilhit, std::int32_t* florz, std::int32_t* florhit, std::int32_t walldist,
               std::uint32_t cliptype);
void getzsofslope(std::int16_t sectnum, std::int32_t x, std::int32_t y, std::int32_t* ceilz,
                  std::int32_t* florz);
std::int32_t getceilzofslope(std::int16_t sectnum, std::int32_t x, std::int32_t y);
std::int32_t getflorzofslope(std::int16_t sectnum, std::int32_t x, std::int32_t y);
// Tilts the plane so that it passes through (x, y, z), pivoting on the sector's first wall.
void alignceilslope(std::int16_t sectnum, std::int32_t x, std::int32_t y, std::int32_t z);
void alignflorslope(std::int16_t sectnum, std::int32_t x, std::int32_t y, std::int32_t z);

// Traces a ray (vz per 16384 of horizontal travel). No hit leaves *hitsect -1. Returns 0.
int hitscan(std::int32_t xs, std::int32_t ys, std::int32_t zs, std::int16_t sectnum, std::int32_t vx,
            std::int32_t vy, std::int32_t vz, std::int16_t* hitsect, std::int16_t* hitwall,
            std::int16_t* hitsprite, std::int32_t* hitx, std::int32_t* hity, std::int32_t* hitz,
            std::uint32_t cliptype);
// 1 when nothing but open portals lies between the two points.
int cansee(std::int32_t x1, std::int32_t y1, std::int32_t z1, std::int16_t sect1, std::int32_t x2,
           std::int32_t y2, std::int32_t z2, std::int16_t sect2);
// The nearest tagged sector, wall and sprite along the angle within range (tagsearch 1 lotags,
// 2 hitags, 3 both); -1 for each not found.
void neartag(std::int32_t xs, std::int32_t ys, std::int32_t zs, std::int16_t sectnum, std::int16_t ange,
             std::int16_t* neartagsector, std::int16_t* neartagwall, std::int16_t* neartagsprite,
             std::int32_t* neartaghitdist, std::int32_t neartagrange, std::uint8_t tagsearch);
// The sector holding (x, y), searched from *sectnum outward; -1 when none does.
void updatesector(std::int32_t x, std::int32_t y, std::int16_t* sectnum);
// 1 inside, 0 outside, -1 for a sector number out of range.
int inside(std::int32_t x, std::int32_t y, std::int16_t sectnum);
// Moves a wall's point and every point joined to it through the wall links.
void dragpoint(std::int16_t pointhighlight, std::int32_t dax, std::int32_t day);
// Non-zero when the segment passes through the square of half-size walldist around (x, y):
// 1 when (x, y) is on the segment's front (the sector's inner) side, 2 behind.
int clipinsideboxline(std::int32_t x, std::int32_t y, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                      std::int32_t y2, std::int32_t walldist);
// The neighbour sector whose ceiling (topbottom -1) or floor (1) is nearest to thez, above
// (direction -1) or below (1); -1 when none.
std::int32_t nextsectorneighborz(std::int16_t sectnum, std::int32_t thez, std::int16_t topbottom,
                                 std::int16_t direction);
std::int16_t sectorofwall(std::int16_t theline);
std::int16_t lastwall(std::int16_t point); // the wall whose point2 is this wall

// ---- Clock and callback
extern pc::Polled<std::int32_t> totalclock; // 120 a second, raised only by the game's timer task
extern std::int32_t randomseed;
// Defined by the program: the engine calls it during long work, never at interrupt time.
void faketimerhandler();

// ---- Drawing (the renderer's files)
extern spritetype tsprite[MAXSPRITESONSCREEN];
extern std::int32_t spritesortcnt;
extern std::uint8_t gotpic[(MAXTILES + 7) >> 3];
extern std::uint8_t gotsector[(MAXSECTORS + 7) >> 3];
extern std::uint8_t show2dsector[(MAXSECTORS + 7) >> 3];
extern std::uint8_t show2dwall[(MAXWALLS + 7) >> 3];
extern std::uint8_t show2dsprite[(MAXSPRITES + 7) >> 3];
// Set: the overhead map marks the sectors the view reaches; clear: the map shows what is marked.
extern std::uint8_t automapping;
extern std::int32_t visibility, parallaxvisibility;
extern std::int8_t parallaxtype;
extern std::int32_t parallaxyoffs, parallaxyscale;
extern std::int16_t pskyoff[MAXPSKYTILES], pskybits;
extern std::int32_t numframes;
extern std::int32_t xdim, ydim, numpages;
extern std::int32_t windowx1, windowy1, windowx2, windowy2;
extern std::uint8_t* frameplace;  // the frame the drawing goes to (the screen or a tile)
extern std::int32_t bytesperline; // its pitch
extern std::int32_t viewingrange; // 65536: a quarter turn across the window
extern std::int32_t yxaspect, xyaspect;
extern std::uint8_t curbrightness;
extern std::uint8_t curpalette[768]; // the palette as last given to setbrightness (6-bit)
extern std::int16_t startumost[MAXXDIM], startdmost[MAXXDIM];
extern std::int32_t validmodecnt;
extern std::int32_t validmodexdim[256], validmodeydim[256];
extern std::uint8_t vidoption;

void getvalidvesamodes();
// 0, or -1 when the mode cannot be set.
int setgamemode(std::uint8_t davidoption, std::int32_t daxdim, std::int32_t daydim);
void setview(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
void setaspect(std::int32_t daxrange, std::int32_t daaspect);
void drawrooms(std::int32_t daposx, std::int32_t daposy, std::int32_t daposz, std::int16_t daang,
               std::int32_t dahoriz, std::int16_t dacursectnum);
void drawmasks();
void rotatesprite(std::int32_t sx, std::int32_t sy, std::int32_t z, std::int16_t a, std::int16_t picnum,
                  std::int8_t dashade, std::uint8_t dapalnum, std::uint8_t dastat, std::int32_t cx1,
                  std::int32_t cy1, std::int32_t cx2, std::int32_t cy2);
void nextpage();
void clearview(std::int32_t dacol);
void flushperms();
void setviewtotile(std::int16_t tilenume, std::int32_t xsiz, std::int32_t ysiz);
void setviewback();
void squarerotatetile(std::int16_t tilenume);
void preparemirror(std::int32_t dax, std::int32_t day, std::int32_t daz, std::int16_t daang,
                   std::int32_t dahoriz, std::int16_t dawall, std::int16_t dasector, std::int32_t* tposx,
                   std::int32_t* tposy, std::int16_t* tang);
void completemirror();
void drawmapview(std::int32_t dax, std::int32_t day, std::int32_t zoome, std::int16_t ang);
void drawline256(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t col);
void printext256(std::int32_t xpos, std::int32_t ypos, std::int16_t col, std::int16_t backcol,
                 const char* name, std::uint8_t fontsize);
void setbrightness(std::uint8_t dabrightness, const std::uint8_t* dapal);
// entries: count 4-byte {blue, green, red, 0} with 6-bit values
void VBE_setPalette(std::int32_t start, std::int32_t num, const std::uint8_t* dapal);
void VBE_getPalette(std::int32_t start, std::int32_t num, std::uint8_t* dapal);
// Writes the screen to the next free "captxxxx" picture file; 0, or -1 on failure.
int screencapture(const char* filename, std::uint8_t inverseit);

// ---- Packets (the packet layer's files; the "-net" word is described in engine/README.md)
#define MAXPACKETSIZE 576 // the longest packet sendpacket takes and getpacket writes
extern std::int16_t numplayers, myconnectindex, connecthead, connectpoint2[MAXPLAYERS];
extern std::uint16_t crctable[256];
// The program's command line; initmultiplayers reads the word after "-net" from it.
void setmultiplayerargs(int argc, const char* const* argv);
// Without a "-net" word: one player. With one: connects to every player it names (waiting up to 60
// seconds) and sets the connection list in the word's order; on failure, one player and
// getnetfailure() says why.
void initmultiplayers(std::uint8_t damultioption, std::uint8_t dacomrateoption, std::uint8_t dapriority);
// Says goodbye to every player, waits up to 2 seconds for the last packets to arrive, and closes.
void uninitmultiplayers();
// To one player, or to every other player when other is -1; to oneself, back through getpacket.
// Lengths outside 1..MAXPACKETSIZE, unknown players and players who have left are ignored.
void sendpacket(std::int32_t other, const std::uint8_t* bufptr, std::int32_t messleng);
// The packet's length, 0 when none waits; *other is its sender as the transport knows it.
std::int32_t getpacket(std::int16_t* other, std::uint8_t* bufptr);
// Nothing to do: the handshake in initmultiplayers announces this machine.
void sendlogon();
// Tells every player this machine leaves (uninitmultiplayers does it too).
void sendlogoff();
// "" while the network game can go on; else why not: the "-net" word is wrong, the handshake failed,
// or a player still in the connection list has been heard nothing from for 10 seconds. The game
// ends with this message.
const char* getnetfailure();
