// Storage of every variable the public header declares.
#include "engine/build.h"

// Holds the engine's shared state as plain global tables and scalars, which start at zero where no
// initialiser is given and which the drawing, maths and network code read and write directly.
sectortype sector[MAXSECTORS];
walltype wall[MAXWALLS];
spritetype sprite[MAXSPRITES];
std::int16_t numsectors, numwalls;

// A list starts at the head entry and follows the next entries until a negative number. Sprite 0
// is valid, so zero-filled tables are not empty lists and must be set up before a walk.
std::int16_t headspritesect[MAXSECTORS + 1], headspritestat[MAXSTATUS + 1];
std::int16_t prevspritesect[MAXSPRITES], prevspritestat[MAXSPRITES];
std::int16_t nextspritesect[MAXSPRITES], nextspritestat[MAXSPRITES];

std::int16_t numtiles;
std::int16_t tilesizx[MAXTILES], tilesizy[MAXTILES];
std::int32_t picanm[MAXTILES];
std::uint8_t* waloff[MAXTILES];
std::uint8_t walock[MAXTILES];

std::uint8_t palette[768];
std::int16_t numpalookups;
std::uint8_t* palookup[MAXPALOOKUPS];
std::uint8_t transluc[65536];

// Zeroed before any startup code runs, so the copy maths.cpp makes into it at startup is not wiped
// later.
std::int16_t sintable[2048];
std::int32_t clipmoveboxtracenum = 3;

pc::Polled<std::int32_t> totalclock;
std::int32_t randomseed;

spritetype tsprite[MAXSPRITESONSCREEN];
std::int32_t spritesortcnt;
// One bit per item, rounded up to whole bytes: item 10 is byte 1, bit 2.
std::uint8_t gotpic[(MAXTILES + 7) >> 3];
std::uint8_t gotsector[(MAXSECTORS + 7) >> 3];
std::uint8_t show2dsector[(MAXSECTORS + 7) >> 3];
std::uint8_t show2dwall[(MAXWALLS + 7) >> 3];
std::uint8_t show2dsprite[(MAXSPRITES + 7) >> 3];
std::uint8_t automapping;
std::int32_t visibility = 512, parallaxvisibility = 512;
std::int8_t parallaxtype = 2;
std::int32_t parallaxyoffs, parallaxyscale = 65536;
std::int16_t pskyoff[MAXPSKYTILES], pskybits;
std::int32_t numframes;
std::int32_t xdim = 320, ydim = 200, numpages = 1;
std::int32_t windowx1, windowy1, windowx2 = 319, windowy2 = 199;
std::int16_t startumost[MAXXDIM], startdmost[MAXXDIM];
std::int32_t validmodecnt;
std::int32_t validmodexdim[256], validmodeydim[256];
std::uint8_t vidoption;

// Only connectpoint2[0] is -1 here, which is enough for one player: the walk from connecthead 0
// ends at once.
std::int16_t numplayers = 1, myconnectindex, connecthead, connectpoint2[MAXPLAYERS] = {-1};
std::uint16_t crctable[256];
