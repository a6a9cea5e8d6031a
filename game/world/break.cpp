// Breakables: walls and sprites whose picture is listed in a break table shatter into a broken picture
// or vanish, throwing debris of the row's kind; user breakables follow a descriptor marker's rules
// and broadcast a match.
#include "game/world/break.h"

#include "game/actors/sprite.h"
#include "game/actors/user.h"
#include "game/front/sounds.h"
#include "game/weapons/weapon.h"
#include "game/world/light.h"
#include "game/world/rooms.h"
#include "game/world/sector.h"
#include "game/world/tags.h"

#include <algorithm>
#include <iterator>

// Matches the picture of a hit wall or sprite against sorted tables and swaps the picture, strips
// blocking or deletes the sprite as the row says. SortBreakInfo has to run before any lookup,
// because the finders use a binary search. Hits enter through HitBreakWall and HitBreakSprite,
// which choose between the descriptor-driven User functions and the table-driven Auto functions.
// Negative hitags link walls and sprites, so breaking one can set off the other through
// DoWallBreakMatch and DoWallBreakSpriteMatch. The current row is handed to SpawnShrap in
// GlobBreakInfo, which is set just before that call and put back to null after it.
BREAK_INFO* GlobBreakInfo;

namespace {

constexpr std::int16_t TAG_WALL_BREAK = 307, TAG_SPRITE_HIT_MATCH = 257, BREAK_PIC_NONE = 594,
                       PIC_BROKEN_STRIP = 3683;
constexpr std::int16_t LIST_ENEMY = 2, LIST_BREAK_DESCRIPTOR = 45, LIST_KILL = 48;
// WallBreakPosition writes this into x when it finds no usable point, and AutoBreakWall tests for
// it. The wall still breaks then, only without debris.
constexpr std::int32_t NO_DEBRIS = 0x7FFFFFFF;
// Sprite extra bits of breakables.
constexpr std::int16_t SPRX_USER_BREAK = 0x40, SPRX_USER_NO_HIT = 0x80, SPRX_BREAKABLE = 0x2000,
                       SPRX_BURNABLE = 0x4000;
// Both masks contain 0x100, so taking the break mark off a sprite also stops it blocking hitscans,
// while its 0x1 movement blocking stays until CSTAT_BLOCK_BOTH is cleared.
constexpr std::int16_t CSTAT_BREAK_MARK = 0x4100, CSTAT_BLOCK_BOTH = 0x101;

// Only the address of this row matters: it lets SetupSpriteForBreak report a third outcome besides
// null and a real table row.
BREAK_INFO not_blocking_row{};

// A negative second value means there is no broken picture to show. Where a picture is listed
// twice, as 253 is with kinds 1 and 16, lookups return the upper row, here kind 1.
BREAK_INFO WallBreakInfo[] = {
    {1, 3593, 8, 0, 0},     {1, 4976, 8, 0, 0},     {60, -1, 8, 0x2, 0},    {82, -1, 8, 0x2, 0},
    {253, 255, 1, 0, 0},    {253, 255, 16, 0, 0},   {254, 255, 1, 0, 0},    {282, -1, 1, 0, 0},
    {283, 4974, 8, 0, 0},   {283, 4974, 16, 0, 0},  {297, 4980, 8, 0, 0},   {299, 4975, 16, 0, 0},
    {318, 599, 1, 0, 0},    {486, -1, 8, 0, 0},     {487, 3676, 8, 0, 0},   {628, 3585, 8, 0, 0},
    {630, 3586, 8, 0, 0},   {633, 608, 1, 0, 0},    {634, 608, 1, 0, 0},    {637, 3587, 8, 0, 0},
    {640, 3588, 8, 0, 0},   {641, 3588, 8, 0, 0},   {665, 3588, 8, 0, 0},   {742, 3589, 15, 0, 0},
    {743, 3590, 15, 0, 0},  {750, 608, 1, 0, 0},    {2667, 608, 1, 0, 0},   {2676, 3591, 1, 0, 0},
    {2677, 3592, 1, 0, 0},  {2687, 2727, 1, 0, 0},  {2688, 2728, 1, 0, 0},  {2732, 3594, 1, 0, 0},
    {2769, 3681, 1, 0, 0},  {2777, 3683, 8, 0, 0},  {2778, 2757, 1, 0, 0},  {2801, 3591, 1, 0, 0},
    {2804, 3595, 1, 0, 0},  {2807, 3596, 1, 0, 0},  {2810, 4989, 8, 0, 0},  {3336, 4940, 15, 0, 0},
    {3337, 4941, 15, 0, 0}, {3350, 4942, 1, 0, 0},  {3351, 4943, 8, 0, 0},  {3352, 4944, 8, 0, 0},
    {3353, 4945, 8, 0, 0},  {3385, 4981, 16, 0, 0}, {3389, 4982, 16, 0, 0}, {3393, 4984, 16, 0, 0},
    {3397, 4983, 16, 0, 0}, {3401, 4985, 16, 0, 0}, {3405, 4986, 16, 0, 0}, {3409, 4988, 16, 0, 0},
    {3413, 4987, 16, 0, 0}, {4885, 4888, 8, 0, 0},  {4887, 4889, 15, 0, 0}, {4890, 4910, 8, 0, 0},
    {4891, 4911, 8, 0, 0},  {4892, 4912, 8, 0, 0},  {4893, 4913, 8, 0, 0},  {4894, 4914, 8, 0, 0},
    {4895, 4915, 8, 0, 0},  {4896, 4898, 8, 0, 0},  {4897, 4899, 8, 0, 0},  {4902, 4903, 8, 0, 0},
    {4917, 4918, 8, 0, 0},  {4970, 4973, 8, 0, 0},  {5078, 5079, 16, 0, 0}, {5080, 5092, 18, 0, 0},
    {5083, 5093, 18, 0, 0}, {5086, 5094, 18, 0, 0}, {5089, 5095, 18, 0, 0},
};
// These rows are not in picture order as written, so lookups depend on SortBreakInfo. Row order
// still matters among equal pictures: 646 is listed with -1 and later with 708, and the lookup
// yields the -1 row.
BREAK_INFO SpriteBreakInfo[] = {
    {282, -1, 1, 0, 0},       {283, -1, 8, 0, 0},       {297, -1, 8, 0, 0},        {299, -1, 8, 0, 0},
    {272, -1, 12, 0, 0},      {475, -1, 1, 0x2, 0},     {507, -1, 1, 0x2, 0},      {508, -1, 1, 0x2, 0},
    {509, -1, 1, 0x2, 0},     {510, -1, 1, 0x2, 0},     {618, -1, 1, 0x2, 0},      {2719, -1, 1, 0x2, 0},
    {4768, -1, 1, 0x2, 0},    {4792, -1, 1, 0x2, 0},    {4816, -1, 1, 0x2, 0},     {4840, -1, 1, 0x2, 0},
    {4886, -1, 1, 0x2, 0},    {678, -1, 1, 0x2, 5},     {679, -1, 1, 0x2, 5},      {683, -1, 1, 0x2, 5},
    {684, -1, 1, 0x2, 5},     {685, -1, 1, 0x2, 5},     {744, -1, 1, 0x2, 5},      {2700, -1, 4, 0x2, 0},
    {2701, -1, 4, 0x2, 0},    {2702, -1, 4, 0x2, 0},    {2703, -1, 4, 0x2, 0},     {2704, -1, 4, 0x2, 0},
    {2705, -1, 4, 0x2, 0},    {3357, -1, 4, 0x2, 0},    {3449, -1, 4, 0x2, 0},     {5017, -1, 4, 0x2, 0},
    {5018, -1, 4, 0x2, 0},    {5019, -1, 4, 0x2, 0},    {686, -1, 4, 0x2, 5},      {385, -1, 5, 0x2, 0},
    {423, -1, 5, 0x2, 0},     {424, -1, 5, 0x2, 0},     {425, -1, 5, 0x2, 0},      {673, -1, 5, 0x2, 0},
    {2725, -1, 5, 0x2, 0},    {2726, -1, 5, 0x2, 0},    {505, -1, 5, 0x2, 5},      {613, -1, 7, 0x2, 0},
    {647, -1, 7, 0x2, 0},     {648, -1, 7, 0x2, 0},     {658, -1, 7, 0x2, 0},      {712, -1, 7, 0x2, 0},
    {713, -1, 7, 0x2, 0},     {60, -1, 8, 0x2, 0},      {82, -1, 8, 0x2, 0},       {363, -1, 8, 0x2, 0},
    {407, -1, 8, 0x2, 0},     {422, -1, 8, 0x2, 0},     {460, -1, 8, 0x2, 0},      {461, -1, 8, 0x2, 0},
    {462, -1, 8, 0x2, 0},     {492, -1, 8, 0x2, 0},     {493, -1, 8, 0x2, 0},      {500, -1, 8, 0x2, 0},
    {501, -1, 8, 0x2, 0},     {511, -1, 8, 0x2, 0},     {586, -1, 8, 0x2, 0},      {590, -1, 8, 0x2, 0},
    {591, -1, 8, 0x2, 0},     {604, -1, 8, 0x2, 0},     {614, -1, 8, 0x2, 0},      {615, -1, 8, 0x2, 0},
    {646, -1, 8, 0x2, 0},     {649, -1, 8, 0x2, 0},     {656, -1, 8, 0x2, 0},      {656, -1, 8, 0x2, 0},
    {657, -1, 8, 0x2, 0},     {663, -1, 8, 0x2, 0},     {664, -1, 8, 0x2, 0},      {691, -1, 8, 0x2, 0},
    {2218, -1, 8, 0x2, 0},    {3354, -1, 8, 0x2, 0},    {3551, -1, 8, 0x2, 0},     {3552, -1, 8, 0x2, 0},
    {3553, -1, 8, 0x2, 0},    {3554, -1, 8, 0x2, 0},    {3555, -1, 8, 0x2, 0},     {3556, -1, 8, 0x2, 0},
    {3557, -1, 8, 0x2, 0},    {4994, -1, 8, 0x2, 0},    {4995, -1, 8, 0x2, 0},     {5060, -1, 8, 0x2, 0},
    {5061, -1, 8, 0x2, 0},    {366, -1, 8, 0x2, 5},     {504, -1, 8, 0x2, 5},      {659, -1, 8, 0x2, 5},
    {664, -1, 8, 0x2, 5},     {663, -1, 8, 0x2, 10},    {377, -1, 9, 0x2, 0},      {442, -1, 9, 0x2, 0},
    {458, -1, 9, 0x2, 0},     {459, -1, 9, 0x2, 0},     {463, -1, 9, 0x2, 0},      {467, -1, 9, 0x2, 0},
    {695, -1, 9, 0x2, 0},     {696, -1, 9, 0x2, 0},     {697, -1, 9, 0x2, 0},      {698, -1, 9, 0x2, 0},
    {2641, -1, 9, 0x2, 0},    {2642, -1, 9, 0x2, 0},    {714, -1, 9, 0x2, 5},      {2640, -1, 9, 0x2, 5},
    {666, -1, 10, 0x2, 0},    {706, -1, 10, 0x2, 0},    {707, -1, 10, 0x2, 0},     {710, -1, 10, 0x2, 0},
    {711, -1, 10, 0x2, 0},    {725, -1, 10, 0x2, 0},    {368, -1, 11, 0x2, 0},     {386, -1, 11, 0x2, 0},
    {387, -1, 11, 0x2, 0},    {391, -1, 11, 0x2, 0},    {392, -1, 11, 0x2, 0},     {395, -1, 11, 0x2, 0},
    {438, -1, 11, 0x2, 0},    {470, -1, 11, 0x2, 0},    {674, -1, 11, 0x2, 0},     {675, -1, 11, 0x2, 0},
    {676, -1, 11, 0x2, 0},    {721, -1, 11, 0x2, 0},    {722, -1, 11, 0x2, 0},     {723, -1, 11, 0x2, 0},
    {724, -1, 11, 0x2, 0},    {900, -1, 11, 0x2, 0},    {901, -1, 11, 0x2, 0},     {902, -1, 11, 0x2, 0},
    {915, -1, 11, 0x2, 0},    {916, -1, 11, 0x2, 0},    {917, -1, 11, 0x2, 0},     {930, -1, 11, 0x2, 0},
    {931, -1, 11, 0x2, 0},    {932, -1, 11, 0x2, 0},    {1670, -1, 11, 0x2, 0},    {2720, -1, 11, 0x2, 0},
    {2721, -1, 11, 0x2, 0},   {2722, -1, 11, 0x2, 0},   {2723, -1, 11, 0x2, 0},    {2724, -1, 11, 0x2, 0},
    {3795, -1, 11, 0x2, 0},   {4584, -1, 11, 0x2, 0},   {5021, -1, 11, 0x2, 0},    {5041, -1, 11, 0x2, 0},
    {5073, -1, 11, 0x2, 0},   {5104, -1, 11, 0x2, 0},   {367, -1, 12, 0x2, 0},     {379, -1, 12, 0x2, 0},
    {441, -1, 12, 0x2, 0},    {453, -1, 12, 0x2, 0},    {468, -1, 12, 0x2, 0},     {482, -1, 12, 0x2, 0},
    {491, -1, 12, 0x2, 0},    {520, -1, 12, 0x2, 0},    {2699, -1, 12, 0x2, 0},    {2750, -1, 12, 0x2, 0},
    {3558, -1, 12, 0x2, 0},   {138, -1, 13, 0x2, 0},    {400, -1, 13, 0x2, 0},     {481, -1, 13, 0x2, 0},
    {498, -1, 13, 0x2, 0},    {730, -1, 13, 0x2, 0},    {2680, -1, 13, 0x2, 0},    {2681, -1, 13, 0x2, 0},
    {2682, -1, 13, 0x2, 0},   {2683, -1, 13, 0x2, 0},   {2684, -1, 13, 0x2, 0},    {2685, -1, 13, 0x2, 0},
    {506, -1, 13, 0x2, 5},    {766, -1, 15, 0x2, 0},    {767, -1, 15, 0x2, 0},     {689, -1, 8, 0x3, 0},
    {708, -1, 8, 0x3, 0},     {2219, -1, 8, 0x3, 0},    {365, -1, 9, 0x3, 0},      {374, -1, 9, 0x3, 0},
    {375, -1, 9, 0x3, 0},     {687, -1, 9, 0x3, 0},     {688, -1, 9, 0x3, 0},      {699, -1, 9, 0x3, 0},
    {702, -1, 9, 0x3, 0},     {703, -1, 9, 0x3, 0},     {704, -1, 9, 0x3, 0},      {388, -1, 11, 0x3, 0},
    {394, -1, 11, 0x3, 0},    {811, -1, 11, 0x3, 0},    {1133, -1, 11, 0x3, 0},    {1134, -1, 11, 0x3, 0},
    {1160, -1, 11, 0x3, 0},   {1440, -1, 11, 0x3, 0},   {1512, -1, 11, 0x3, 0},    {1643, -1, 11, 0x3, 0},
    {1680, -1, 11, 0x3, 0},   {4218, -1, 11, 0x3, 0},   {4226, -1, 11, 0x3, 0},    {4236, -1, 11, 0x3, 0},
    {4312, -1, 11, 0x3, 0},   {4421, -1, 11, 0x3, 0},   {5205, -1, 11, 0x3, 0},    {483, -1, 12, 0x3, 0},
    {2709, -1, 12, 0x3, 0},   {3358, -1, 12, 0x3, 0},   {3577, -1, 12, 0x3, 0},    {3578, -1, 12, 0x3, 0},
    {3579, -1, 12, 0x3, 0},   {3580, -1, 12, 0x3, 0},   {5062, -1, 12, 0x3, 0},    {5077, -1, 12, 0x3, 0},
    {3497, -1, 13, 0x3, 0},   {693, -1, 17, 0x3, 0},    {4947, -1, 19, 0x3, 0},    {270, -1, 4, 0x4, 0},
    {271, -1, 4, 0x4, 0},     {274, -1, 4, 0x4, 0},     {408, -1, 4, 0x4, 0},      {409, -1, 4, 0x4, 0},
    {2563, -1, 4, 0x4, 0},    {2564, -1, 4, 0x4, 0},    {428, -1, 8, 0x4, 0},      {516, -1, 12, 0x4, 0},
    {517, -1, 12, 0x4, 0},    {518, -1, 12, 0x4, 0},    {3568, -1, 12, 0x4, 0},    {3570, -1, 12, 0x5, 0},
    {3581, -1, 12, 0x5, 0},   {3582, -1, 12, 0x5, 0},   {369, -1, 12, 0xC, 0},     {371, -1, 12, 0xC, 0},
    {372, -1, 12, 0xC, 0},    {376, -1, 12, 0xC, 0},    {393, -1, 12, 0xC, 0},     {401, -1, 12, 0xC, 0},
    {402, -1, 12, 0xC, 0},    {690, -1, 12, 0xC, 0},    {692, -1, 12, 0xC, 0},     {3571, -1, 12, 0xD, 0},
    {3572, -1, 12, 0xD, 0},   {3573, -1, 12, 0xD, 0},   {3574, -1, 12, 0xD, 0},    {3575, -1, 12, 0xD, 0},
    {3576, -1, 12, 0xD, 0},   {5010, -1, 12, 0xD, 0},   {671, -1, 1, 0x12, 0},     {380, -1, 8, 0x12, 0},
    {396, -1, 8, 0x12, 0},    {397, -1, 8, 0x12, 0},    {398, -1, 8, 0x12, 0},     {399, -1, 8, 0x12, 0},
    {537, -1, 8, 0x12, 0},    {670, -1, 8, 0x12, 0},    {415, -1, 8, 0x12, 5},     {512, -1, 8, 0x12, 5},
    {430, -1, 9, 0x12, 0},    {431, -1, 9, 0x12, 0},    {432, -1, 9, 0x12, 0},     {433, -1, 9, 0x12, 0},
    {434, -1, 9, 0x12, 0},    {435, -1, 9, 0x12, 0},    {436, -1, 9, 0x12, 0},     {437, -1, 9, 0x12, 0},
    {443, -1, 9, 0x12, 0},    {521, -1, 12, 0x12, 0},   {541, -1, 12, 0x12, 0},    {519, -1, 12, 0x12, 5},
    {418, -1, 13, 0x12, 5},   {253, 255, 1, 0, 0},      {254, 255, 1, 0, 0},       {2687, 2727, 1, 0, 0},
    {2688, 2728, 1, 0, 0},    {2676, 3591, 1, 0, 0},    {2769, 3681, 1, 0, 0},     {2778, 2757, 1, 0, 0},
    {593, 608, 1, 0x1, 0},    {2777, 3683, 8, 0x1, 0},  {3448, 3451, 8, 0x3, 0},   {646, 708, 8, 0x3, 0},
    {5042, 5077, 11, 0x3, 0}, {3356, 3358, 12, 0x3, 0}, {5063, 4947, 19, 0x23, 0},
};

// Adding or removing a row stops the build until these counts are changed to match.
static_assert(std::size(WallBreakInfo) == 71 && std::size(SpriteBreakInfo) == 283);

// Binary search for the first row whose picnum is not below the wanted one, then an equality
// check, since that row may belong to a higher picture. Returns null when the picture is not
// listed.
template <std::size_t N> BREAK_INFO* FindBreakInfo(BREAK_INFO (&table)[N], std::int16_t picnum) {
    // Of a picture's two rows the first in table order: the sort keeps their order.
    BREAK_INFO* it =
        std::lower_bound(std::begin(table), std::end(table), picnum,
                         [](const BREAK_INFO& row, std::int16_t pic) { return row.picnum < pic; });
    return it != std::end(table) && it->picnum == picnum ? it : nullptr;
}

void MarkPic(std::int16_t picnum) {
    // One bit per tile, eight to a byte: picture 3593 sets bit 1 of byte 449. The range test also
    // drops the -1 of rows without a broken picture, which would otherwise index before the array.
    if (picnum >= 0 && picnum < MAXTILES) gotpic[picnum >> 3] |= static_cast<std::uint8_t>(1 << (picnum & 7));
}

// The overlay counts only when the masked bit 0x10 is set as well; an overpicnum without that bit
// is ignored, and the wall is then judged by its picnum.
bool MaskedWall(const walltype* wp) {
    return wp->overpicnum > 0 && (wp->cstat & 0x10);
}

walltype* NextWall(const walltype* wp) {
    return wp->nextwall >= 0 ? &wall[wp->nextwall] : nullptr;
}

// The wall and its other side, when it has one.
template <typename F> void BothSides(walltype* wp, F f) {
    f(*wp);
    if (walltype* nw = NextWall(wp)) f(*nw);
}

void ClearTags(walltype& w) {
    w.lotag = w.hitag = 0;
}

// A temporary sprite at the point throws the row's debris. No free sprite: no debris.
void ThrowWallDebris(BREAK_INFO* row, std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t ang) {
    std::int16_t i = COVERinsertsprite(0, 0);
    // A full sprite list costs only the debris; the caller goes on and breaks the wall.
    if (i < 0) return;
    spritetype& sp = sprite[i];
    sp.cstat = 0;
    sp.extra = 0;
    sp.picnum = ST1;
    sp.xrepeat = sp.yrepeat = 64;
    sp.ang = ang;
    // The sprite was inserted in sector 0, so it has to be moved to the break point before
    // SpawnShrap takes it as the source.
    setsprite(i, x, y, z);
    GlobBreakInfo = row;
    SpawnShrap(i, -1);
    GlobBreakInfo = nullptr;
    KillSprite(i);
}

// The row may be null: HitBreakSprite passes none for a live actor, and SpawnShrap then runs
// without a table row.
void ThrowSpriteDebris(std::int16_t s, BREAK_INFO* row) {
    GlobBreakInfo = row;
    SpawnShrap(s, -1);
    GlobBreakInfo = nullptr;
}

// Most broken pictures leave the blocking bits as they are. 3683, which picture 2777 turns into,
// is the exception and can be walked and shot through.
void SetBrokenPic(spritetype* sp, std::int16_t breaknum) {
    sp->picnum = breaknum;
    if (breaknum == PIC_BROKEN_STRIP) sp->cstat &= ~CSTAT_BLOCK_BOTH;
}

// The descriptor's zvel packs two bytes, the step count above and the break kind below: 0x0302
// means 3 steps and kind 2. Masking after the shift keeps a negative zvel from giving a negative
// count.
std::int16_t DamageSteps(const spritetype& desc) {
    return static_cast<std::int16_t>((desc.zvel >> 8) & 0xFF);
}
std::int16_t BreakKind(const spritetype& desc) {
    return static_cast<std::int16_t>(desc.zvel & 0xFF);
}

} // namespace

BREAK_INFO* const BREAK_NOT_BLOCKING = &not_blocking_row;

// Has to run once before the finders are used. The sort must stay stable, because which of several
// rows for one picture wins is decided by their order in the source.
void SortBreakInfo() {
    auto by_pic = [](const BREAK_INFO& a, const BREAK_INFO& b) { return a.picnum < b.picnum; };
    std::stable_sort(std::begin(WallBreakInfo), std::end(WallBreakInfo), by_pic);
    std::stable_sort(std::begin(SpriteBreakInfo), std::end(SpriteBreakInfo), by_pic);
}

BREAK_INFO* FindWallBreakInfo(std::int16_t picnum) {
    return FindBreakInfo(WallBreakInfo, picnum);
}

BREAK_INFO* FindSpriteBreakInfo(std::int16_t picnum) {
    return FindBreakInfo(SpriteBreakInfo, picnum);
}

// Tags the wall when its picnum or its masked overpicnum is listed. On a masked wall the returned
// row is that of the overpicnum alone, so null can come back even though the picnum has already
// tagged the wall.
BREAK_INFO* SetupWallForBreak(walltype* wallp) {
    BREAK_INFO* row = FindWallBreakInfo(wallp->picnum);
    if (row) {
        wallp->lotag = TAG_WALL_BREAK;
        // Setting the flag with an OR keeps whatever other effect bits the wall has in extra.
        wallp->extra |= WALLFX_DONT_STICK;
        MarkPic(row->breaknum);
    }
    if (MaskedWall(wallp)) {
        row = FindWallBreakInfo(wallp->overpicnum);
        if (row) {
            wallp->lotag = TAG_WALL_BREAK;
            wallp->extra |= WALLFX_DONT_STICK;
        }
    }
    return row;
}

// Returns null for a sprite that is not a table breakable, BREAK_NOT_BLOCKING for one whose row
// demands a blocking sprite but which does not block, and the row otherwise. Only the last case
// changes the sprite, so callers must tell the marker address from a real row.
BREAK_INFO* SetupSpriteForBreak(spritetype* sp) {
    // Sprites with this lotag are left out before the table is consulted, even if their picture is
    // listed.
    if (sp->lotag == TAG_SPRITE_HIT_MATCH) return nullptr;
    BREAK_INFO* row = FindSpriteBreakInfo(sp->picnum);
    if (!row) return nullptr;
    if ((row->flags & BF_OVERRIDE_BLOCK) && !(sp->cstat & 0x1)) return BREAK_NOT_BLOCKING;
    sp->extra |= (row->flags & BF_BURN) ? SPRX_BURNABLE : SPRX_BREAKABLE;
    // The clip distance follows the drawn width, with a repeat of 64 as full size: a tile 64 wide
    // at xrepeat 32 gives (64 * 32) >> 6 = 32.
    std::int32_t width = tilesizx[sp->picnum];
    sp->clipdist = static_cast<std::uint8_t>(sp->xrepeat == 64 ? width : (width * sp->xrepeat) >> 6);
    sp->cstat |= CSTAT_BREAK_MARK;
    MarkPic(row->breaknum);
    return row;
}

// Each sector owns the run of walls from wallptr up to but not including wallptr + wallnum. The
// linear scan over the sectors returns the first run that holds the wall, or -1.
std::int16_t SectorOfWall(std::int16_t theline) {
    for (std::int16_t s = 0; s < numsectors; ++s)
        if (theline >= sector[s].wallptr && theline < sector[s].wallptr + sector[s].wallnum) return s;
    return -1;
}

// Works out where debris should start: the wall's midpoint pushed about 128 units along its
// normal, at a height inside the part of the wall that can be seen. For a wall from (0,0) to
// (1024,0) the direction is 0, ang becomes 512, a quarter of the 2048-step circle, and the point
// lands near (512,128). The caller must set z beforehand, because not every case writes it.
bool WallBreakPosition(std::int16_t hit_wall, std::int16_t* sectnum, std::int32_t* x, std::int32_t* y,
                       std::int32_t* z, std::int16_t* ang) {
    const walltype& w = wall[hit_wall];
    const walltype& w2 = wall[w.point2];
    *ang = static_cast<std::int16_t>((getangle(w2.x - w.x, w2.y - w.y) + 512) & 2047);
    *sectnum = SectorOfWall(hit_wall);
    // A wall outside every sector's range has no side to throw from.
    if (*sectnum < 0) {
        *x = NO_DEBRIS;
        return false;
    }
    *x = (w.x + w2.x) >> 1;
    *y = (w.y + w2.y) >> 1;
    const sectortype& own = sector[*sectnum];
    // With no neighbour, or one closed to zero height, the whole wall face shows and its middle is
    // used. Build's z grows downwards, so a smaller floorz below means a neighbour with a higher
    // floor, and the middle of that step is taken; failing that, the middle of a lower ceiling's
    // drop.
    if (w.nextsector < 0 || sector[w.nextsector].floorz == sector[w.nextsector].ceilingz) {
        *z = (own.ceilingz + own.floorz) >> 1;
    } else {
        const sectortype& next = sector[w.nextsector];
        if (next.floorz < own.floorz)
            *z = (next.floorz + own.floorz) >> 1;
        else if (next.ceilingz > own.ceilingz)
            *z = (next.ceilingz + own.ceilingz) >> 1;
    }
    *x += (sintable[(*ang + 512) & 2047] * 128) >> 14;
    *y += (sintable[*ang & 2047] * 128) >> 14;
    // The push may carry the point over a sector border, so the sector is looked up again at the
    // final position. A result of -1 means the point lies outside the map, and no debris is
    // thrown.
    updatesectorz(*x, *y, *z, sectnum);
    if (*sectnum < 0) {
        *x = NO_DEBRIS;
        return false;
    }
    return true;
}

// A positive hitag selects the descriptor rules; zero or a negative one goes to the tables. The
// return value is true either way, even if AutoBreakWall finds the hit too weak.
bool HitBreakWall(walltype* wallp, std::int32_t hit_x, std::int32_t hit_y, std::int32_t hit_z,
                  std::int16_t ang, std::int16_t type) {
    if (wallp->hitag > 0) {
        UserBreakWall(wallp);
        return true;
    }
    std::int16_t sectnum;
    // The hit point and angle passed in are replaced by the computed ones; hit_z survives only
    // where WallBreakPosition leaves z alone. Its result can be ignored because failure travels on
    // in hit_x.
    WallBreakPosition(static_cast<std::int16_t>(wallp - wall), &sectnum, &hit_x, &hit_y, &hit_z, &ang);
    AutoBreakWall(wallp, hit_x, hit_y, hit_z, ang, type);
    return true;
}

bool AutoBreakWall(walltype* wallp, std::int32_t hit_x, std::int32_t hit_y, std::int32_t hit_z,
                   std::int16_t ang, std::int16_t type) {
    wallp->lotag = 0;
    // A masked picture is broken on both sides at once below, so a masked other side gives up its
    // break tag too. An unmasked other side keeps its tag and can still be broken by itself.
    if (walltype* nw = NextWall(wallp); nw && nw->lotag == TAG_WALL_BREAK && MaskedWall(nw)) nw->lotag = 0;
    bool masked = MaskedWall(wallp);
    BREAK_INFO* row = FindWallBreakInfo(masked ? wallp->overpicnum : wallp->picnum);
    // Nothing visible has changed up to here: an unlisted picture or a hit below the row's
    // toughness leaves the pictures and blocking as they were.
    if (!row || !CheckBreakToughness(row, type)) return false;
    if (hit_x != NO_DEBRIS) ThrowWallDebris(row, hit_x, hit_y, hit_z, ang);
    if (masked) {
        std::int16_t breaknum = row->breaknum;
        // The number is copied into the lambda and applied to both sides, so the overlay looks and
        // blocks the same from either sector.
        BothSides(wallp, [breaknum](walltype& w) {
            if (breaknum < 0) {
                // With nothing left to draw, the masked 0x10 and one-way 0x20 bits go along with
                // movement blocking 0x01 and hitscan blocking 0x40. The other branch keeps those
                // two so that the broken overlay is still drawn.
                w.cstat &= ~(0x01 | 0x10 | 0x20 | 0x40);
                w.overpicnum = 0;
            } else {
                w.cstat &= ~(0x01 | 0x40);
                w.overpicnum = breaknum;
            }
        });
        return true;
    }
    if (row->breaknum < 0) {
        wallp->picnum = BREAK_PIC_NONE;
    } else {
        wallp->picnum = row->breaknum;
        // A negative hitag links this wall to sprites carrying the same value, which are removed
        // together with it.
        if (wallp->hitag < 0) DoWallBreakSpriteMatch(wallp->hitag);
    }
    return true;
}

// A descriptor must sit on the break descriptor list, carry the match in its lotag and have the
// ST1 picture. The first such sprite wins; -1 tells the callers to use their default break.
std::int16_t FindBreakSpriteMatch(std::int16_t match) {
    for (std::int16_t i = headspritestat[LIST_BREAK_DESCRIPTOR]; i >= 0; i = nextspritestat[i])
        if (sprite[i].lotag == match && sprite[i].picnum == ST1) return i;
    return -1;
}

// Without a descriptor the wall opens at once on both sides. With one, xvel holds the final
// picture, and a wall already showing it ignores further hits, so the match is not triggered
// again.
void UserBreakWall(walltype* wp) {
    // The match is copied first because ClearTags later sets the wall's hitag to 0.
    std::int16_t match = wp->hitag;
    std::int16_t d = FindBreakSpriteMatch(match);
    if (d < 0) {
        DoSpawnSpotsForKill(match);
        BothSides(wp, [](walltype& w) {
            w.cstat &= ~0xF1;
            ClearTags(w);
        });
        return;
    }
    const spritetype& desc = sprite[d];
    if (wp->picnum == desc.xvel) return;
    // Each hit advances one picture and triggers only the damage spots. With picture 100 and xvel
    // 103, three hits lead to 103, and a fourth stops at the test above.
    if (DamageSteps(desc) > 1) {
        wp->picnum++;
        DoSpawnSpotsForDamage(match);
        return;
    }
    DoSpawnSpotsForKill(match);
    DoLightingMatch(match, -1);
    // Kind 0 swaps the picture and leaves blocking alone, kind 1 removes the overlay and all
    // blocking without touching picnum, and kind 2 swaps the picture and clears only the 0x01 and
    // 0x40 blocking bits. All three clear the tags on both sides, so later hits no longer find
    // this match.
    switch (BreakKind(desc)) {
    case 0:
        wp->picnum = desc.xvel;
        BothSides(wp, ClearTags);
        break;
    case 1:
        BothSides(wp, [](walltype& w) {
            w.cstat &= ~0xF1;
            ClearTags(w);
        });
        break;
    case 2:
        wp->picnum = desc.xvel;
        BothSides(wp, [](walltype& w) {
            w.cstat &= ~0x41;
            ClearTags(w);
        });
        break;
    default:
        break;
    }
}

// A sprite with user data counts as a live actor only if it has both a state and an action
// function and flag 0x4000 is clear. Anything else is broken like plain scenery.
bool NullActor(const USER* u) {
    return (u->Flags & 0x4000) || !u->State || !u->ActorActionFunc;
}

// Returns false when the sprite stays in place. The order of the tests matters: user breakables
// are settled first, and the table is reached only by sprites without a live actor.
bool HitBreakSprite(std::int16_t BreakSprite, std::int16_t type) {
    spritetype* bp = &sprite[BreakSprite];
    if (bp->extra & SPRX_USER_BREAK) {
        if (bp->extra & SPRX_USER_NO_HIT) return false;
        return UserBreakSprite(BreakSprite);
    }
    if (USER* u = User[BreakSprite]; u && !NullActor(u)) {
        // A live actor is not deleted or given a new picture here. It triggers its lights, throws
        // debris and loses the breakable bit.
        if (bp->lotag) DoLightingMatch(bp->lotag, -1);
        ThrowSpriteDebris(BreakSprite, nullptr);
        bp->extra &= ~SPRX_BREAKABLE;
        return false;
    }
    return AutoBreakSprite(BreakSprite, type);
}

bool AutoBreakSprite(std::int16_t BreakSprite, std::int16_t type) {
    spritetype* bp = &sprite[BreakSprite];
    BREAK_INFO* row = FindSpriteBreakInfo(bp->picnum);
    // Done before the row is checked, so walls linked by a negative hitag break even when this
    // sprite's own picture is not listed or the hit is too weak.
    if (bp->hitag < 0) DoWallBreakMatch(bp->hitag);
    if (!row) return false;
    if (!CheckBreakToughness(row, type)) {
        // A hit below the row's toughness can still damage the sprite if a broken picture exists.
        // Unless BF_LEAVE_BREAK is set, that uses up its breakable state, and false says the
        // sprite is still there.
        if (row->breaknum < 0) return false;
        if (!(row->flags & BF_LEAVE_BREAK)) {
            bp->extra &= ~SPRX_BREAKABLE;
            bp->cstat &= ~CSTAT_BREAK_MARK;
        }
        SetBrokenPic(bp, row->breaknum);
        ThrowSpriteDebris(BreakSprite, row);
        return false;
    }
    bp->extra &= ~SPRX_BREAKABLE;
    bp->cstat &= ~CSTAT_BREAK_MARK;
    ThrowSpriteDebris(BreakSprite, row);
    // A broken picture is left standing only if the row does not ask for a kill; a row with
    // BF_KILL removes the sprite even when it lists one.
    if (!(row->flags & BF_KILL) && row->breaknum >= 0) {
        SetBrokenPic(bp, row->breaknum);
        return false;
    }
    if (row->flags & BF_FIRE_FALL) SpawnBreakFlames(BreakSprite);
    // KillBreakSprite may only queue the sprite for removal, so it is made non-blocking and
    // invisible (0x8000) first and cannot be seen or bumped into meanwhile.
    bp->cstat &= ~CSTAT_BLOCK_BOTH;
    bp->cstat |= static_cast<std::int16_t>(0x8000);
    // Sounds are detached while the sprite index still belongs to this sprite, before the kill can
    // free it.
    DeleteNoSoundOwner(BreakSprite);
    KillBreakSprite(BreakSprite);
    return true;
}

// The lotag finds the descriptor, while yvel carries the match that is broadcast. Without a
// descriptor the lotag itself is broadcast and the sprite is deleted.
bool UserBreakSprite(std::int16_t BreakSprite) {
    spritetype* sp = &sprite[BreakSprite];
    std::int16_t match = sp->lotag;
    std::int16_t d = FindBreakSpriteMatch(match);
    if (d < 0) {
        DoMatchEverything(nullptr, match, -1);
        DeleteNoSoundOwner(BreakSprite);
        KillBreakSprite(BreakSprite);
        return true;
    }
    const spritetype& desc = sprite[d];
    // True comes back here although nothing was deleted, so a true result does not prove that the
    // sprite is gone.
    if (sp->picnum == desc.xvel) return true;
    if (DamageSteps(desc) > 1) {
        sp->picnum++;
        DoSpawnSpotsForDamage(sp->yvel);
        return false;
    }
    // Copied to a local because both calls below need the same match, and the broadcast could
    // change the sprite in between.
    std::int16_t match2 = sp->yvel;
    DoMatchEverything(nullptr, match2, -1);
    DoLightingMatch(match2, 0);
    // Kind 0 leaves the final picture still blocking, kind 1 deletes the sprite, and kind 2 leaves
    // the final picture without blocking. Only kind 1 returns true.
    switch (BreakKind(desc)) {
    case 0:
        sp->picnum = desc.xvel;
        sp->extra &= ~SPRX_BREAKABLE;
        break;
    case 1:
        DeleteNoSoundOwner(BreakSprite);
        KillBreakSprite(BreakSprite);
        return true;
    case 2:
        sp->picnum = desc.xvel;
        sp->cstat &= ~CSTAT_BLOCK_BOTH;
        sp->extra &= ~SPRX_BREAKABLE;
        break;
    default:
        break;
    }
    return false;
}

// Takes the sprite out of the sprite queue before anything else, so the queue keeps no index to a
// dead sprite. Sprites without user data move to the kill list; those with it die at once on list
// 0 and are otherwise marked with SetSuicide.
void KillBreakSprite(std::int16_t BreakSprite) {
    SpriteQueueDelete(BreakSprite);
    if (!User[BreakSprite]) {
        change_sprite_stat(BreakSprite, LIST_KILL);
        return;
    }
    if (sprite[BreakSprite].statnum == 0)
        KillSprite(BreakSprite);
    else
        SetSuicide(BreakSprite);
}

void DoWallBreakMatch(std::int16_t match) {
    for (std::int16_t w = 0; w < numwalls; ++w) {
        if (wall[w].hitag != match) continue;
        // Cleared before the break so that AutoBreakWall sees no negative hitag and does not call
        // DoWallBreakSpriteMatch, which could kill the very sprite that started this chain.
        wall[w].hitag = 0;
        std::int16_t sectnum = SectorOfWall(w), ang;
        // A neighbour with neither a higher floor nor a lower ceiling: debris at the middle height.
        std::int32_t x, y, z = sectnum >= 0 ? (sector[sectnum].ceilingz + sector[sectnum].floorz) >> 1 : 0;
        WallBreakPosition(w, &sectnum, &x, &y, &z, &ang);
        // Passed on even if no position was found: x then holds NO_DEBRIS and the wall breaks
        // silently. Type 0 is what the row's toughness is checked against.
        AutoBreakWall(&wall[w], x, y, z, ang, 0);
    }
}

void DoWallBreakSpriteMatch(std::int16_t match) {
    for (std::int16_t i = headspritestat[LIST_ENEMY], next; i >= 0; i = next) {
        // The successor is read before KillSprite, which unlinks the sprite and would otherwise
        // lose the rest of the list.
        next = nextspritestat[i];
        if (sprite[i].hitag == match) KillSprite(i);
    }
}
