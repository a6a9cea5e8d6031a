// The precache marks pictures in the engine's gotpic set, then loads the marked ones not in memory.
#include "game/frame/cache.h"

#include "engine/build.h"
#include "game/actors/sprite.h"
#include "game/frame/game.h"
#include "game/frame/net.h"
#include "game/front/sounds.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <span>

// Collects picture marks in gotpic and hands sounds to CacheSound, then loads the marked pictures
// in one pass. SetupPreCache comes first: through precache it clears the set and marks the board's
// own pictures, then it adds the fixed ranges. DoTheCache adds what the sprites call for and loads
// the result. Pictures are gathered before loading because a bit absorbs repeats, while sounds go
// out as soon as they are met. The picture marking runs through SetPic, which drops numbers
// outside the tile range. PreCaching gates SetupPreCache alone; DoTheCache does not look at it.
std::uint8_t PreCaching = 1;

namespace {

using SoundList = std::initializer_list<std::int16_t>;
constexpr int MAXAMBIENT = 83; // rows of the ambient table

// Sound lists hold ranges written as {first, -last}: a negative entry closes the range before it.
void CacheSounds(SoundList list) {
    // Starts at 0, so a list that opened with a negative entry would count from sound 1.
    std::int16_t previous = 0;
    for (std::int16_t entry : list) {
        if (entry < 0) {
            // The first number of a range was loaded as an entry of its own, so the loop starts
            // one past it: {1, -12} loads 1, then 2 to 12.
            for (std::int16_t s = previous + 1; s <= -entry; s++)
                PreCacheSoundList(&s, 1);
            previous = -entry;
            continue;
        }
        PreCacheSoundList(&entry, 1);
        previous = entry;
    }
}

// Order matters in these lists, since a closing number relies on the entry before it. Sorting one,
// or putting a number between 52 and -58, would change the range.
const SoundList Player_SCTable = {1,    -12, 14,  16,   18,   20,  22,   -28,  30,   -35,  40,  145, 291,
                                  445,  362, 269, 158,  476,  47,  359,  48,   50,   196,  52,  -58, 73,
                                  74,   410, 484, 442,  417,  418, 238,  -244, 181,  -184, 187, 216, 272,
                                  -275, 486, 276, -279, 477,  280, -284, 288,  -290, 450,  295, 312, 324,
                                  325,  209, 395, 396,  411,  175, 435,  436,  311,  221,  220, 227, 246,
                                  -264, 266, 267, 438,  -441, 326, 330,  -348, 376,  -387, 370, 443};
const SoundList Coolie_SCTable = {75, -79};
const SoundList Ghost_SCTable = {80, -87, 213};
const SoundList Ninja_SCTable = {88, -94, 412, 319, 430};
const SoundList Ripper_SCTable = {95, -100, 431};
const SoundList Ripper2_SCTable = {313, -318, 431};
const SoundList Head_SCTable = {115, -118};
const SoundList Hornet_SCTable = {119, -122};
const SoundList Guardian_SCTable = {101, -107};
const SoundList Serpent_SCTable = {123, -131};
const SoundList Sumo_SCTable = {320, -323};
const SoundList Bunny_SCTable = {424, -428};
const SoundList Toilet_SCTable = {388, -393, 488, -490};
const SoundList Trash_SCTable = {416};
const SoundList Pachinko_SCTable = {419, -423};

struct PicRange {
    std::int16_t first, last;
};

// Ties sprite kinds to sounds and pictures. Sound lists are held by pointer so that rows can share
// one, as those for 4590 and 4594 do.
struct ActorCache {
    std::initializer_list<std::int16_t> kinds;
    std::initializer_list<const SoundList*> sounds;
    std::initializer_list<PicRange> pictures;
};

// Kinds are matched exactly and the search stops at the first row that has one, so a kind repeated
// lower down would go unused. The pictures need not surround the kind: 3780 brings in 4430 to
// 4479. The row for 1400 also takes in the sounds and pictures of the row for 1441.
const ActorCache ActorCacheTable[] = {
    {{623, 4768, 4792, 4816, 4840},
     {&Pachinko_SCTable},
     {{618, 623}, {4768, 4790}, {4792, 4814}, {4816, 4838}, {4840, 4863}}},
    {{800}, {&Hornet_SCTable}, {{800, 811}}},
    {{817}, {}, {{817, 819}}},
    {{820}, {&Head_SCTable}, {{820, 854}}},
    {{1210, 5426}, {&Sumo_SCTable}, {{4490, 4544}}},
    {{1300}, {&Serpent_SCTable}, {{960, 1016}, {1300, 1314}}},
    {{1367}, {}, {{1320, 1396}}},
    {{1400}, {&Ghost_SCTable, &Coolie_SCTable}, {{4277, 4312}, {1400, 1440}, {4260, 4276}}},
    {{1441, 4277}, {&Ghost_SCTable}, {{4277, 4312}}},
    {{1469}, {&Guardian_SCTable}, {{1469, 1497}}},
    {{1580}, {&Ripper_SCTable}, {{1580, 1644}}},
    {{2540}, {&Trash_SCTable}, {{2540, 2546}}},
    {{3780}, {}, {{4430, 4479}}},
    {{4096, 4162}, {&Ninja_SCTable}, {{4096, 4239}}},
    {{4320}, {&Ripper2_SCTable}, {{4320, 4427}}},
    {{4550}, {&Bunny_SCTable}, {{4550, 4584}}},
    {{4590}, {&Toilet_SCTable}, {{4590, 4593}}},
    {{4594}, {&Toilet_SCTable}, {{4594, 4597}}},
    {{4600}, {&Toilet_SCTable}, {{4600, 4602}}},
    {{4604}, {&Toilet_SCTable}, {{4604, 4604}}},
    {{5023}, {&Toilet_SCTable}, {{5023, 5027}}},
    {{5032}, {&Toilet_SCTable}, {{5032, 5035}}},
    {{5162}, {}, {{5162, 5260}}},
};

// Marked whatever the level holds. Ranges may overlap, as 1024 to 1175 and 1150 to 1568 do,
// because setting a bit twice changes nothing.
const PicRange FixedPictures[] = {
    {2000, 2227}, {4090, 4093}, {3072, 3225}, {1024, 1175}, {2380, 2409}, {3600, 3645}, {2434, 2435},
    {204, 208},   {4608, 4701}, {1150, 1568}, {1685, 1690}, {900, 944},   {1670, 1681}, {1710, 1715},
    {2410, 2425}, {389, 389},   {2500, 2503}, {3840, 3911}, {3924, 3947}, {1397, 1398}, {561, 584},
    {551, 552},   {1846, 1847}, {1850, 1859}, {1748, 1753}, {2930, 3023}, {3038, 3042}, {3240, 3277},
    {3280, 3300}, {1718, 1721}, {3948, 3968}, {2490, 2492}, {4070, 4077}, {4050, 4051}, {3760, 3771},
    {3780, 3795}, {2531, 2533}, {2440, 2467}, {537, 548},   {521, 528},   {512, 515},   {396, 399},
    {443, 446},   {716, 720},   {772, 776}};

void SetPic(std::int32_t pic) {
    // Eight pictures share a byte: picture 1441 is bit 1 of byte 180. The range test keeps a bad
    // number from writing outside the set.
    if (pic >= 0 && pic < MAXTILES) gotpic[pic >> 3] |= 1 << (pic & 7);
}

// A picture with its animation frames.
void SetPicAnimated(std::int32_t pic) {
    // Tested here as well as in SetPic because the number indexes picanm below.
    if (pic < 0 || pic >= MAXTILES) return;
    SetPic(pic);
    // Bits 6 and 7 tell whether the picture animates, and the low six bits how many frames follow
    // it. A low byte of 0x43 marks the picture and the next three.
    if (picanm[pic] & 0xC0)
        for (std::int32_t frame = 1; frame <= (picanm[pic] & 0x3F); frame++)
            SetPic(pic + frame);
}

void CacheActorRow(const ActorCache& row) {
    for (const SoundList* list : row.sounds)
        CacheSounds(*list);
    for (const PicRange& range : row.pictures)
        PreCacheRange(range.first, range.last);
}

// A kind without a row adds nothing, so such a sprite has just the picture that precache marked
// for it.
void CacheActorKind(std::int16_t kind) {
    for (const ActorCache& row : ActorCacheTable)
        for (std::int16_t k : row.kinds)
            if (k == kind) {
                CacheActorRow(row);
                return;
            }
}

// The ambient table's sound numbers come with the positional sound layer.
std::int16_t AmbientSound(std::int16_t row) {
    return row >= 0 && row < MAXAMBIENT ? 0 : -1;
}

void CacheSoundNumber(std::int32_t num) {
    // The numbers come straight from sprite fields, where zero or an unrelated value can stand, so
    // they are checked before CacheSound sees them.
    if (num >= 1 && num <= 625) CacheSound(num, 0);
}

} // namespace

// Both ends are included, and a start above the end marks nothing. The counter is wider than the
// arguments so that an end of 32767 cannot wrap it.
void PreCacheRange(std::int16_t start_pic, std::int16_t end_pic) {
    for (std::int32_t pic = start_pic; pic <= end_pic; pic++)
        SetPic(pic);
}

void PreCacheTable(const std::int16_t* table, std::int32_t num) {
    for (std::int32_t i = 0; i < num; i++)
        SetPic(table[i]);
}

// Unlike the picture calls this acts at once, and the cursor moves after each sound so that a long
// list still shows progress.
void PreCacheSoundList(const std::int16_t* table, std::int32_t num) {
    for (std::int32_t i = 0; i < num; i++) {
        CacheSound(table[i], 0);
        AnimateCacheCursor();
    }
}

void PreCacheGhost() {
    CacheActorKind(1441);
}
void PreCachePachinko() {
    CacheActorKind(623);
}

void precache() {
    // Marks made earlier are lost here, so this must run before the other marking calls.
    std::memset(gotpic, 0, sizeof gotpic);
    for (int i = 0; i < numsectors; i++) {
        SetPicAnimated(sector[i].ceilingpicnum);
        SetPicAnimated(sector[i].floorpicnum);
    }
    for (int i = 0; i < numwalls; i++) {
        SetPicAnimated(wall[i].picnum);
        // Zero means the wall has no second picture, so picture 0 is not marked on its account.
        if (wall[i].overpicnum > 0 && wall[i].overpicnum < MAXTILES) SetPicAnimated(wall[i].overpicnum);
    }
    // Walks the whole array instead of the status lists; a statnum of MAXSTATUS is a free slot.
    for (int i = 0; i < MAXSPRITES; i++)
        if (sprite[i].statnum < MAXSTATUS) SetPic(sprite[i].picnum);
}

void SetupPreCache() {
    if (!PreCaching) return;
    precache();
    CacheSounds(Player_SCTable);
    for (const PicRange& range : FixedPictures)
        PreCacheRange(range.first, range.last);
}

void PreCacheAmbient() {
    for (std::int16_t i = headspritestat[68]; i >= 0; i = nextspritestat[i])
        if (std::int16_t num = AmbientSound(sprite[i].lotag); num > 0) CacheSound(num, 0);
}

void PreCacheSoundSpot() {
    for (std::int16_t i = headspritestat[65]; i >= 0; i = nextspritestat[i]) {
        const spritetype& sp = sprite[i];
        // The first sound number is split over two signed bytes, the low one in xoffset. The casts
        // stop sign extension: sound 200 is stored as -56 and 0, and without them would come out
        // as -56 and be dropped.
        auto first = static_cast<std::int16_t>(static_cast<std::uint8_t>(sp.xoffset) |
                                               (static_cast<std::uint8_t>(sp.yoffset) << 8));
        CacheSoundNumber(first);
        CacheSoundNumber(sp.xvel);
        CacheSoundNumber(sp.yvel);
    }
}

void PreCacheActor() {
    for (int i = 0; i < MAXSPRITES; i++) {
        if (sprite[i].statnum >= MAXSTATUS) continue;
        // A sprite with a record is looked up by its ID, since the picture it shows may be a frame
        // that no row lists as a kind.
        CacheActorKind(User[i] ? User[i]->ID : sprite[i].picnum);
    }
}

void PreCacheOverride() {
    for (std::int16_t i = headspritestat[52]; i >= 0; i = nextspritestat[i])
        SetPic(sprite[i].lotag);
}

void DoTheCache() {
    PreCacheAmbient();
    PreCacheSoundSpot();
    PreCacheActor();
    PreCacheOverride();
    int loaded = 0;
    for (int pic = 0; pic < MAXTILES; pic++) {
        // A nonzero waloff means the picture is already in memory and needs no load.
        if (!(gotpic[pic >> 3] & (1 << (pic & 7))) || waloff[pic]) continue;
        loadtile(static_cast<std::int16_t>(pic));
        // Skipped pictures do not count: the cursor and the network get a turn after the 8th, 16th
        // and 24th real load, so a long precache does not leave packets waiting until its end.
        if (++loaded % 8 == 0) {
            AnimateCacheCursor();
            getpackets();
        }
    }
    // The engine sets these bits as it draws, so play begins with an empty set instead of the
    // whole precache.
    std::memset(gotpic, 0, sizeof gotpic);
    std::snprintf(CacheLastLevel, sizeof CacheLastLevel, "%s", LevelName);
}
