// Shrapnel and gore: the piece tables, SpawnShrap's choice of a table for what breaks or dies,
// SpawnBlood's drops on a wounding hit, the piece movers and the lava eruption marker.
#include "game/actors/actor.h"
#include "game/frame/symutil.h"
#include "game/actors/move.h"
#include "game/actors/sprite.h"
#include "game/actors/state.h"
#include "game/actors/user.h"
#include "game/frame/game.h"
#include "game/frame/predict.h"
#include "game/front/sounds.h"
#include "game/player/player.h"
#include "game/weapons/weapon.h"
#include "game/world/break.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {
// Throws pieces in three stages: a table is chosen, each of its rows spawns pieces, and the pieces
// then fly on their own through the mover in their state. SpawnShrap keeps its choice in a Throw,
// filled from a break kind, a marker's fields or the sprite's ID, and ThrowRow reads and alters
// that record row by row, so row order affects the result. SpawnBlood picks its table from the
// weapon and bypasses the Throw. Movers end pieces by landing, by a hit or by WaitTics. UF_BOUNCE
// links the stages: a piece that carries it ends when it lands.
constexpr std::int32_t SHRAP_TICS = 8;
} // namespace

// Each piece shows its own picture, one held frame, moved by its mover.
#define PIECE_STATE(name, pic, fn) STATE name[1] = {{pic, SHRAP_TICS, fn, &name[0], nullptr}}
PIECE_STATE(s_GlassShrapA, 3864, DoShrapJumpFall);
PIECE_STATE(s_GlassShrapB, 3865, DoShrapJumpFall);
PIECE_STATE(s_GlassShrapC, 3866, DoShrapJumpFall);
PIECE_STATE(s_WoodShrapA, 3924, DoShrapJumpFall);
PIECE_STATE(s_WoodShrapB, 3925, DoShrapJumpFall);
PIECE_STATE(s_WoodShrapC, 3926, DoShrapJumpFall);
PIECE_STATE(s_StoneShrapA, 3840, DoShrapJumpFall);
PIECE_STATE(s_StoneShrapB, 3841, DoShrapJumpFall);
PIECE_STATE(s_StoneShrapC, 3842, DoShrapJumpFall);
PIECE_STATE(s_MetalShrapA, 3888, DoShrapJumpFall);
PIECE_STATE(s_MetalShrapB, 3889, DoShrapJumpFall);
PIECE_STATE(s_MetalShrapC, 3890, DoShrapJumpFall);
// Paper uses the same three pictures as wood.
PIECE_STATE(s_PaperShrapA, 3924, DoShrapJumpFall);
PIECE_STATE(s_PaperShrapB, 3925, DoShrapJumpFall);
PIECE_STATE(s_PaperShrapC, 3926, DoShrapJumpFall);
PIECE_STATE(s_CoinShrap, 2530, DoShrapJumpFall);
PIECE_STATE(s_Marbel, 5096, DoShrapJumpFall);
// Pieces with the fast mover are stepped without clipping and die by WaitTics, never by landing.
PIECE_STATE(s_EMPShrap, 2058, DoFastShrapJumpFall);
// The damaging mover is used only by this piece and the lava shard. Their tables are thrown with
// the parent's owner passed on.
PIECE_STATE(s_ElectroShrap, 2027, DoShrapDamage);
PIECE_STATE(s_LavaShard, 2197, DoShrapDamage);
PIECE_STATE(s_GoreHead, 1670, DoShrapJumpFall);
PIECE_STATE(s_GoreLung, 903, DoShrapJumpFall);
PIECE_STATE(s_GoreLiver, 918, DoShrapJumpFall);
PIECE_STATE(s_GoreArm, 1550, DoShrapJumpFall);
PIECE_STATE(s_GoreSkullCap, 933, DoShrapJumpFall);
PIECE_STATE(s_GoreLeg, 1689, DoShrapJumpFall);
PIECE_STATE(s_GoreChunkS, 2430, DoShrapJumpFall);
PIECE_STATE(s_GoreTorso, 1696, DoShrapJumpFall);
PIECE_STATE(s_GoreDrip, 1562, DoShrapJumpFall);
// Shows the same picture as the ordinary drip and differs only in its mover, so it leaves no floor
// splash.
PIECE_STATE(s_FastGoreDrip, 1562, DoFastShrapJumpFall);
PIECE_STATE(s_PlasmaDrip, 1562, DoShrapJumpFall);
PIECE_STATE(s_GoreFlame, 3212, DoFastShrapJumpFall);
PIECE_STATE(s_GoreFlameChunkB, 3213, DoFastShrapJumpFall);
PIECE_STATE(s_Vomit1, 1719, DoVomit);
PIECE_STATE(s_VomitSplash, 1720, DoVomitSplash);
#undef PIECE_STATE

// A broken object holds its broken picture, the one after its whole picture.
STATE s_BreakLight[1] = {{444, 100, nullptr, &s_BreakLight[0], nullptr}};
STATE s_BreakBarrel[1] = {{454, 100, nullptr, &s_BreakBarrel[0], nullptr}};
STATE s_BreakPedistal[1] = {{464, 100, nullptr, &s_BreakPedistal[0], nullptr}};
STATE s_BreakBottle1[1] = {{469, 100, nullptr, &s_BreakBottle1[0], nullptr}};
STATE s_BreakBottle2[1] = {{476, 100, nullptr, &s_BreakBottle2[0], nullptr}};

// A floor splash: six pictures, then the sprite goes.
STATE s_GoreFloorSplash[7] = {
    {1710, 8, nullptr, &s_GoreFloorSplash[1], nullptr},    {1711, 8, nullptr, &s_GoreFloorSplash[2], nullptr},
    {1712, 8, nullptr, &s_GoreFloorSplash[3], nullptr},    {1713, 8, nullptr, &s_GoreFloorSplash[4], nullptr},
    {1714, 8, nullptr, &s_GoreFloorSplash[5], nullptr},    {1715, 8, nullptr, &s_GoreFloorSplash[6], nullptr},
    {1715, 100, DoSuicide, &s_GoreFloorSplash[6], nullptr}};

namespace {

// The columns are state, id, count, start height, speed range, jump range, random spread and
// spread angle. Loops over a table stop at id 0, so each table must end with this row and no real
// piece may have id 0.
constexpr SHRAP_PIECE END{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// The three rows of a material: pieces A, B and C, one each from the middle, random over a full turn.
#define MATERIAL(a, b, c, pic)                                                                               \
    SHRAP_PIECE{a, pic, 1, 1, 200, 600, 100, 500, 1, 2048},                                                  \
        SHRAP_PIECE{b, pic, 1, 1, 200, 600, 100, 500, 1, 2048}, SHRAP_PIECE {                                \
        c, pic, 1, 1, 200, 600, 100, 500, 1, 2048                                                            \
    }
// The three rows share one id although their pictures differ. AdjustPiece has no case for these
// ids, so material pieces keep the size and bounce already set.
#define GLASS MATERIAL(s_GlassShrapA, s_GlassShrapB, s_GlassShrapC, 3864)
#define WOOD MATERIAL(s_WoodShrapA, s_WoodShrapB, s_WoodShrapC, 3924)
#define STONE MATERIAL(s_StoneShrapA, s_StoneShrapB, s_StoneShrapC, 3840)
#define METAL MATERIAL(s_MetalShrapA, s_MetalShrapB, s_MetalShrapC, 3888)

} // namespace

const SHRAP_PIECE ShrapGlass[] = {GLASS, END};
const SHRAP_PIECE ShrapWood[] = {WOOD, END};
const SHRAP_PIECE ShrapStone[] = {STONE, END};
const SHRAP_PIECE ShrapMetal[] = {METAL, END};
const SHRAP_PIECE ShrapPaper[] = {MATERIAL(s_PaperShrapA, s_PaperShrapB, s_PaperShrapC, 3924), END};
// Coins come first because a break amount replaces only the first row's count, so it changes the
// coins and leaves the metal as it is.
const SHRAP_PIECE ShrapCoins[] = {{s_CoinShrap, 2530, 5, 1, 200, 600, 100, 500, 1, 2048}, METAL, END};
const SHRAP_PIECE ShrapGlassMetal[] = {GLASS, METAL, END};
const SHRAP_PIECE ShrapWoodMetal[] = {WOOD, METAL, END};
const SHRAP_PIECE ShrapWoodPaper[] = {WOOD,
                                      {s_PaperShrapA, 3924, 2, 1, 200, 600, 100, 500, 1, 2048},
                                      {s_PaperShrapB, 3924, 2, 1, 200, 600, 100, 500, 1, 2048},
                                      {s_PaperShrapC, 3924, 2, 1, 200, 600, 100, 500, 1, 2048},
                                      END};
const SHRAP_PIECE ShrapMarbles[] = {{s_Marbel, 5096, 5, 1, 200, 600, 100, 500, 1, 2048}, GLASS, END};
// With an even spread of 128 and one piece, the piece leaves 64 to one side of the parent's angle.
const SHRAP_PIECE ShrapEMP[] = {{s_EMPShrap, 2058, 1, 1, 500, 1100, 300, 600, 0, 128}, END};
const SHRAP_PIECE ShrapElectro[] = {{s_ElectroShrap, 2027, 12, 0, 200, 600, 100, 500, 1, 2048}, END};
const SHRAP_PIECE ShrapLava[] = {{s_LavaShard, 2197, 16, 1, 400, 900, 200, 600, 1, 2048}, END};
// The flame carries the drip's id 1562, not its own picture number. AdjustPiece therefore treats
// it as a drip, leaving the size alone and switching bounce off.
const SHRAP_PIECE ShrapLavaFlameA[] = {{s_GoreFlame, 1562, 1, 0, 400, 1400, 100, 400, 1, 2048}, END};
const SHRAP_PIECE ShrapLavaFlameB[] = {{s_GoreFlameChunkB, 1562, 1, 0, 400, 1400, 100, 400, 1, 2048}, END};
// Three pieces spread evenly over 2048 step by 682, so they leave at -1024, -342 and +340 from the
// parent's angle. The second row does the same from the bottom of the sprite.
const SHRAP_PIECE ShrapDrips[] = {{s_GoreDrip, 1562, 3, 0, 600, 800, 50, 70, 0, 2048},
                                  {s_FastGoreDrip, 1562, 3, 2, 600, 800, 70, 100, 0, 2048},
                                  END};
const SHRAP_PIECE ShrapFlamingGore[] = {{s_GoreFlame, 1562, 2, 0, 600, 800, 100, 200, 0, 2048},
                                        {s_GoreFlameChunkB, 1562, 4, 1, 300, 500, 100, 200, 0, 2048},
                                        {s_GoreFlame, 1562, 2, 2, 100, 200, 100, 200, 0, 2048},
                                        END};
// Row order sets the sizes. The head makes the current size 26 by 30, lung and liver 20, arm 21
// and skull cap 24, and the drips at the end have no size of their own and come out at 24.
const SHRAP_PIECE ShrapGore[] = {{s_GoreHead, 1670, 1, 0, 400, 700, 20, 40, 1, 2048},
                                 {s_GoreLung, 903, 2, 0, 500, 800, 100, 300, 1, 2048},
                                 {s_GoreLiver, 918, 1, 1, 300, 500, 100, 150, 1, 2048},
                                 {s_GoreArm, 1550, 1, 1, 300, 500, 250, 500, 1, 2048},
                                 {s_GoreSkullCap, 933, 1, 0, 300, 500, 250, 500, 1, 2048},
                                 {s_FastGoreDrip, 1562, 8, 2, 600, 800, 50, 70, 0, 2048},
                                 END};
const SHRAP_PIECE ShrapGoreBurst[] = {{s_GoreLung, 903, 2, 0, 500, 1100, 300, 600, 1, 2048},
                                      {s_GoreLiver, 918, 1, 1, 500, 1100, 300, 500, 1, 2048},
                                      {s_GoreArm, 1550, 2, 1, 500, 1100, 350, 600, 1, 2048},
                                      END};
#define SKEL_FIRST_FIVE                                                                                      \
    SHRAP_PIECE{s_GoreHead, 1670, 1, 0, 400, 700, 20, 40, 1, 2048},                                          \
        SHRAP_PIECE{s_GoreLung, 903, 2, 0, 500, 800, 100, 300, 1, 2048},                                     \
        SHRAP_PIECE{s_GoreLiver, 918, 1, 1, 300, 500, 100, 150, 1, 2048},                                    \
        SHRAP_PIECE{s_GoreSkullCap, 933, 1, 0, 300, 500, 100, 150, 1, 2048}, SHRAP_PIECE {                   \
        s_GoreArm, 1550, 1, 1, 300, 500, 250, 500, 1, 2048                                                   \
    }
// Legs and chunks have no case in AdjustPiece, so they take the 21 by 21 and the lack of bounce
// that the arm before them leaves behind. Moving the arm row would change them.
const SHRAP_PIECE ShrapSkelGore[] = {SKEL_FIRST_FIVE,
                                     {s_GoreLeg, 1689, 2, 2, 200, 400, 250, 500, 1, 2048},
                                     {s_GoreChunkS, 2430, 4, 2, 200, 400, 250, 400, 1, 2048},
                                     END};
const SHRAP_PIECE ShrapGhostGore[] = {SKEL_FIRST_FIVE, END};
#undef SKEL_FIRST_FIVE
const SHRAP_PIECE ShrapPlayerCrumble[] = {{s_GoreSkullCap, 933, 1, 0, 200, 300, 100, 200, 1, 2048},
                                          {s_GoreLiver, 918, 1, 1, 200, 300, 100, 200, 1, 2048},
                                          {s_GoreLung, 903, 1, 1, 200, 300, 100, 200, 1, 2048},
                                          {s_GoreDrip, 1562, 10, 1, 200, 300, 100, 200, 0, 2048},
                                          {s_GoreArm, 1550, 1, 1, 200, 300, 100, 200, 1, 2048},
                                          {s_FastGoreDrip, 1562, 10, 2, 200, 300, 100, 200, 0, 2048},
                                          END};
// The torso has no adjustment of its own and follows the skull cap at 24 with bounce. The drips at
// the end inherit the arm's 21.
const SHRAP_PIECE ShrapPlayerExplode[] = {{s_GoreSkullCap, 933, 1, 0, 500, 1100, 300, 600, 1, 2048},
                                          {s_GoreTorso, 1696, 1, 1, 500, 1100, 300, 500, 1, 2048},
                                          {s_GoreLiver, 918, 1, 1, 200, 300, 100, 200, 1, 2048},
                                          {s_GoreArm, 1550, 1, 1, 500, 1100, 350, 600, 1, 2048},
                                          {s_FastGoreDrip, 1562, 16, 1, 500, 1100, 350, 600, 0, 2048},
                                          {s_FastGoreDrip, 1562, 16, 2, 500, 1100, 350, 600, 0, 2048},
                                          END};
const SHRAP_PIECE ShrapHeadDrips[] = {{s_GoreDrip, 1562, 2, 0, 150, 400, 40, 80, 1, 2048},
                                      {s_GoreDrip, 1562, 2, 1, 150, 400, 40, 80, 1, 2048},
                                      END};
// Starts at the bottom of the parent and spreads up to 128 to either side of its angle.
const SHRAP_PIECE ShrapVomit[] = {{s_Vomit1, 1719, 1, 2, 250, 400, 100, 200, 1, 256}, END};
// The blood tables are read by SpawnBlood, which works out the height from the hit and ignores the
// start height column.
const SHRAP_PIECE BloodDrop[] = {{s_GoreDrip, 1562, 1, 1, 100, 250, 10, 20, 1, 512}, END};
const SHRAP_PIECE BloodBlade[] = {{s_GoreDrip, 1562, 1, 0, 100, 250, 10, 20, 1, 512}, END};
const SHRAP_PIECE BloodSmall[] = {{s_GoreDrip, 1562, 1, 0, 100, 250, 10, 20, 1, 512}, END};
const SHRAP_PIECE BloodFour[] = {{s_GoreDrip, 1562, 4, 0, 100, 250, 10, 20, 1, 512}, END};
// A spread of 16 gives a narrow jet, at most 8 to either side.
const SHRAP_PIECE BloodPlasma[] = {{s_PlasmaDrip, 1562, 1, 0, 200, 500, 100, 300, 1, 16}, END};
const SHRAP_PIECE BloodSelf[] = {{s_FastGoreDrip, 1562, 32, 0, 200, 650, 70, 100, 1, 1024}, END};
#undef MATERIAL
#undef GLASS
#undef WOOD
#undef STONE
#undef METAL

namespace {

// The call's settings, changed by the kind and by adjusting pieces as the rows are thrown.
struct Throw {
    const SHRAP_PIECE* table = nullptr;
    // A row's pieces take these values as they stand at that moment, after AdjustPiece has had its
    // say. An owner of -1 means the pieces get none.
    std::int16_t size = 48, ysize = 48, shade = -15, pal = 0, owner = -1;
    // False sets UF_BOUNCE on each piece, which makes it end at its first landing.
    bool bounce = false;
    // Zero in any of these means no change: no size adjustment, no height scatter, and the table's
    // own counts.
    std::int16_t adjust = 0, zspread = 0, amount = 0;
    int result = 1;
};

struct BreakKind {
    // Zero plays nothing.
    std::int16_t sound;
    const SHRAP_PIECE* table;
    std::int16_t size; // added to the adjustment; -1 a fixed 34
    bool bounce;
};

// Break kinds 0..19; a null table throws nothing (kinds 6 and 7 explode instead).
constexpr std::array<BreakKind, 20> BreakKinds = {{
    {0, nullptr, 0, false},      {227, ShrapGlass, 16, true},      {220, ShrapWood, 16, true},
    {0, nullptr, 0, false},      {0, ShrapPaper, 16, false},       {0, ShrapDrips, 16, false},
    {0, nullptr, 0, false},      {0, nullptr, 0, false},           {435, ShrapMetal, 16, true},
    {221, ShrapStone, 8, true},  {0, nullptr, 0, false},           {395, ShrapDrips, -1, false},
    {220, ShrapWood, 16, true},  {221, ShrapStone, 8, true},       {0, nullptr, 0, false},
    {311, ShrapCoins, 16, true}, {435, ShrapGlassMetal, 16, true}, {220, ShrapWoodMetal, 16, true},
    {0, ShrapMarbles, 10, true}, {220, ShrapWoodPaper, 16, false},
}};

// Hands over pointers to the sprite's own coordinates, not copies of them.
void PlayAt(std::int32_t num, spritetype* sp) {
    PlaySound(num, &sp->x, &sp->y, &sp->z, 12);
}

std::int32_t SpriteHeight(const spritetype& sp) {
    // A shortcut for the commonest scale: 64 * 4 is 256, so both formulas agree. A tile 32 high at
    // scale 48 is 32 * 48 * 4 = 6144 high.
    if (sp.yrepeat == 64) return tilesizy[sp.picnum] << 8;
    return tilesizy[sp.picnum] * sp.yrepeat * 4;
}
// An ordinary sprite stands on its z, so its top is one height above. With bit 0x80 it is centred,
// so the top is half a height up, shifted by the picture's own vertical offset, a signed byte in
// picanm.
std::int32_t TopOf(const spritetype& sp) {
    std::int32_t h = SpriteHeight(sp);
    if (!(sp.cstat & 0x80)) return sp.z - h;
    return sp.z - h / 2 - 256 * static_cast<std::int8_t>((picanm[sp.picnum] >> 16) & 0xFF);
}

// Kinds 6 and 7: a large explosion grown by the adjustment; 7 also throws burning bits.
void Explode(std::int16_t ParentNum, std::int16_t kind, std::int16_t adjust) {
    std::int16_t e = SpawnLargeExp(ParentNum);
    if (e < 0) return;
    // The adjustment may be negative and then makes the explosion smaller. The result is stored in
    // one byte.
    sprite[e].xrepeat = static_cast<std::uint8_t>(sprite[e].xrepeat + adjust);
    sprite[e].yrepeat = static_cast<std::uint8_t>(sprite[e].yrepeat + adjust);
    if (kind == 7) InitPhosphorus(e);
}

// Applies a break kind; false when it throws nothing.
bool ByBreakKind(Throw& t, std::int16_t ParentNum, std::int16_t kind) {
    if (kind < 0 || kind >= static_cast<std::int16_t>(BreakKinds.size())) return false;
    if (kind == 6 || kind == 7) {
        Explode(ParentNum, kind, t.adjust);
        return false;
    }
    const BreakKind& k = BreakKinds[static_cast<std::size_t>(kind)];
    if (!k.table) return false;
    if (k.sound) PlayAt(k.sound, &sprite[ParentNum]);
    t.table = k.table;
    // With an adjustment of 4, glass comes out at 4 + 16 = 20. Kind 11 ignores the adjustment.
    t.size = t.ysize = static_cast<std::int16_t>(k.size < 0 ? 34 : t.adjust + k.size);
    t.bounce = k.bounce;
    return true;
}

// A marker's owner holds the size adjustment (low byte, signed) and the z spread; its zvel the amount.
void MarkerFields(Throw& t, const spritetype& sp) {
    // An owner of 0x05FE gives an adjustment of -2 and a z spread of 5.
    t.adjust = static_cast<std::int8_t>(sp.owner & 0xFF);
    t.zspread = static_cast<std::int16_t>((static_cast<std::uint16_t>(sp.owner) >> 8) & 0xFF);
    // Capped at 5 so that a marker can't ask for a larger spray.
    t.amount = static_cast<std::int16_t>(std::min(sp.zvel & 0xFF, 5));
}

// A shrapnel-spawner marker (hitag 69) gives its kind and adjustments; a lava marker its flames.
bool ByMarker(Throw& t, std::int16_t ParentNum, USER* u) {
    spritetype* sp = &sprite[ParentNum];
    if (sp->hitag != 69) {
        // An even chance between the two flame tables. A lava marker's amount is not read here, so
        // the table's count stands.
        t.table = (krand() & 0x100) ? ShrapLavaFlameB : ShrapLavaFlameA;
        return true;
    }
    // A marker that has taken damage breaks by the kind in clipdist, otherwise by the one in yvel.
    std::int16_t kind = u && u->LastDamage ? sp->clipdist : static_cast<std::int16_t>(sp->yvel);
    MarkerFields(t, *sp);
    return ByBreakKind(t, ParentNum, kind);
}

// The table of a sprite that breaks or dies by its identity; false when it throws nothing.
bool ByIdentity(Throw& t, std::int16_t ParentNum, USER* u) {
    spritetype* sp = &sprite[ParentNum];
    // A sound of 0, a size of 0 or a null state leaves that part alone. The size must be set
    // before the rows are thrown, because they use it until an adjusting piece replaces it.
    auto set = [&](std::int16_t sound, const SHRAP_PIECE* table, std::int16_t size, bool bounce,
                   STATE* state) {
        if (sound) PlayAt(sound, sp);
        t.table = table;
        if (size) t.size = t.ysize = size;
        t.bounce = bounce;
        if (state) ChangeState(ParentNum, state);
    };
    switch (u->ID) {
    case 443:
        set(227, ShrapGlass, 24, true, s_BreakLight);
        return true;
    case 453:
        set(436, ShrapWood, 24, true, s_BreakBarrel);
        return true;
    case 463:
        set(221, ShrapStone, 24, true, s_BreakPedistal);
        return true;
    case 468:
        set(227, ShrapGlass, 8, true, s_BreakBottle1);
        return true;
    case 475:
        set(227, ShrapGlass, 8, true, s_BreakBottle2);
        return true;
    case 666:
        set(436, ShrapStone, 4, true, nullptr);
        // SpawnShrap still reads this sprite's position, sector and height after the return, so
        // the sprite must not be freed at this point.
        SetSuicide(ParentNum);
        return true;
    case 623:
    case 817:
    case 2540:
    case 4768:
    case 4792:
    case 4816:
    case 4840:
        set(227, ShrapMetal, 10, false, nullptr);
        return true;
    case 5426:
    case 2017:
        set(0, ShrapMetal, 10, false, nullptr);
        return true;
    case 800:
        t.table = ShrapDrips;
        // The palette reaches both the sprite and its USER in ThrowRow.
        t.pal = 10;
        return true;
    case 820:
    case 821:
        t.table = ShrapFlamingGore;
        return true;
    case 822:
    case 3100:
    case 3101:
    case 3103:
    case 3106:
    case 3107:
    case 3121:
    case 4227:
        // These IDs throw nothing, and callers of SpawnShrap see 0.
        t.result = 0;
        return false;
    case 1142:
        // The same ID covers two cases, told apart by its current rotation set: a hurled player
        // head gives vomit, otherwise the head drips.
        if (u->Rot == &sg_PlayerHeadHurl)
            t.table = ShrapVomit;
        else
            set(0, ShrapHeadDrips, 24, true, nullptr);
        return true;
    case 1367:
        t.table = ShrapSkelGore;
        t.pal = 10;
        return true;
    case 1580:
    case 4320:
        t.table = ShrapGore;
        t.size = t.ysize = u->spal ? 64 : 32;
        return true;
    case 1210:
    case 1300:
    case 5162:
        t.table = ShrapGore;
        return true;
    case 1469:
        t.table = ShrapGore;
        t.size = t.ysize = 64;
        return true;
    case 2025:
    case 2026:
        t.table = ShrapElectro;
        t.size = t.ysize = 20;
        // The sparks can do damage when they touch a sprite, so they carry the owner of whatever
        // threw them.
        t.owner = sp->owner;
        return true;
    case 2058:
        t.table = ShrapEMP;
        t.size = t.ysize = 8;
        return true;
    case 2196:
        set(221, ShrapLava, 24, true, nullptr);
        t.owner = sp->owner;
        return true;
    case 2307:
        return ByMarker(t, ParentNum, u);
    case 4096:
        // This ID is shared by sprites with and without a player behind them. Only a real player
        // has a DeathType to choose between the two player tables.
        if (!u->PlayerP)
            t.table = ShrapGore;
        else
            t.table = u->PlayerP->DeathType == 1 ? ShrapPlayerCrumble : ShrapPlayerExplode;
        return true;
    case 4277:
        t.table = ShrapGhostGore;
        return true;
    default:
        // Any ID not listed sheds drips.
        t.table = ShrapDrips;
        return true;
    }
}

// Pieces after an adjusting piece take its size and bounce.
void AdjustPiece(Throw& t, std::int16_t piece, std::int16_t id) {
    spritetype* np = &sprite[piece];
    USER* nu = User[piece];
    switch (id) {
    case 903:
    case 918:
        t.size = t.ysize = 20, t.bounce = false;
        break;
    case 933:
        t.size = t.ysize = 24, t.bounce = true;
        break;
    case 1550:
        t.size = t.ysize = 21, t.bounce = false;
        break;
    case 1562:
        t.bounce = false;
        break;
    case 1670:
        t.size = 26, t.ysize = 30, t.bounce = true;
        break;
    case 1719:
        np->z -= 1024;
        // Width and height are drawn separately, each from 12 to 43.
        t.size = static_cast<std::int16_t>(12 + ((krand() & 8191) >> 8));
        t.ysize = static_cast<std::int16_t>(12 + ((krand() & 8191) >> 8));
        // A random start phase from 0 to 2047, so vomit pieces don't pulse in step.
        nu->Counter = static_cast<std::int16_t>((krand() & 65535) >> 5);
        t.bounce = false;
        break;
    case 2058:
        np->z -= 1024;
        // Gives 5 to 8, which replaces the size of 8 that ByIdentity set.
        t.size = static_cast<std::int16_t>(5 + ((krand() & 1023) >> 8));
        t.ysize = static_cast<std::int16_t>(5 + ((krand() & 1023) >> 8));
        t.bounce = false;
        break;
    default:
        break;
    }
}

void ThrowRow(Throw& t, const SHRAP_PIECE& row, std::int16_t ParentNum, const std::int32_t heights[3]) {
    spritetype* sp = &sprite[ParentNum];
    std::int16_t start = 0, step = 0;
    if (!row.random_spread) {
        // Centres the fan on the parent's angle. Pieces are placed from its left edge, so the far
        // edge itself stays empty.
        start = static_cast<std::int16_t>((sp->ang - row.spread_angle / 2) & 2047);
        step = static_cast<std::int16_t>(row.count ? row.spread_angle / row.count : 0);
    }
    for (std::int16_t i = 0; i < row.count; ++i) {
        std::int16_t piece = SpawnEffect(STAT_SKIP4, row.piece_id, row.first_state, sp->sectnum, sp->x, sp->y,
                                         heights[row.spawn_height % 3], sp->ang, 512);
        if (piece < 0) return; // no free sprite: the rest of the spray is dropped
        spritetype* np = &sprite[piece];
        USER* nu = User[piece];
        if (row.random_spread)
            np->ang = static_cast<std::int16_t>(
                (sp->ang + ((krand() & (32 * row.spread_angle - 1)) >> 5) - row.spread_angle / 2) & 2047);
        else
            np->ang = static_cast<std::int16_t>((start + i * step) & 2047);
        // FastStep adds zchange to the height, so fast pieces are given no rise or fall here. The
        // other pieces get their height from the jump.
        nu->zchange = 0;
        // The fast movers count this down as the piece's life.
        nu->WaitTics = static_cast<std::int16_t>(64 + RandomRange(32));
        AdjustPiece(t, piece, row.piece_id);
        np->shade = static_cast<std::int8_t>(t.shade);
        np->xrepeat = static_cast<std::uint8_t>(t.size);
        np->yrepeat = static_cast<std::uint8_t>(t.ysize);
        if (row.piece_id == 1719) {
            // The vomit pulses around its base sizes, kept in the unused sector-object offsets.
            nu->sx = np->xrepeat, nu->sy = np->yrepeat;
            // Carries the vomit forward along its angle, with clipping, before its normal flight
            // begins.
            move_missile(piece, sintable[(np->ang + 512) & 2047] >> 6, sintable[np->ang] >> 6, 0, 512, 512,
                         0x41000040, 12);
            // About 68 in 100 pieces, 700 of 1024, lose their ID. They go on flying, since their
            // mover comes from the state and not from the ID.
            if ((krand() & 1023) < 700) nu->ID = 0;
        }
        np->clipdist = 4;
        if (t.owner >= 0) SetOwner(t.owner, piece);
        // Scatters start heights around the chosen level: a spread of 20 shifts a piece by about
        // 10 steps of 256 up or down.
        if (t.zspread) np->z += (RandomRange(t.zspread) - t.zspread / 2) * 256;
        nu->spal = static_cast<std::uint8_t>(t.pal);
        np->pal = static_cast<std::uint8_t>(t.pal);
        // The base is twice the minimum, so a row with 200 and 600 gives speeds from 400 to about
        // 800.
        np->xvel = static_cast<std::int16_t>(2 * row.speed_min + RandomRange(row.speed_max - row.speed_min));
        nu->floor_dist = nu->ceiling_dist = 512;
        // Upward speed is negative because height values grow downwards. It must be set before
        // DoBeginJump launches the piece.
        nu->jump_speed =
            static_cast<std::int16_t>(-(row.jump_min + RandomRange(row.jump_max - row.jump_min)));
        DoBeginJump(piece);
        nu->jump_grav = 8;
        // Splits the speed into a step per axis, with the shift removing the sine table's scale of
        // 16384. At angle 0 a speed of 400 becomes 400 in x and 0 in y.
        nu->xchange = (np->xvel * sintable[(np->ang + 512) & 2047]) >> 14;
        nu->ychange = (np->xvel * sintable[np->ang]) >> 14;
        if (!t.bounce) nu->Flags |= UF_BOUNCE;
    }
}

} // namespace

// Returns 0 when nothing was thrown, otherwise the result held in the Throw. Secondary is the
// sprite that caused the break, or -1 for none, and can replace the chosen table.
int SpawnShrap(std::int16_t ParentNum, std::int16_t Secondary) {
    // No pieces are made while movement is being predicted, since the same moment is played again
    // for real.
    if (Prediction || ParentNum < 0 || ParentNum >= MAXSPRITES) return 0;
    spritetype* sp = &sprite[ParentNum];
    if (sp->sectnum < 0 || sp->sectnum >= MAXSECTORS) return 0;
    USER* u = User[ParentNum];
    Throw t;
    // Filled with zeros so that a copied table always ends in a row with id 0. It has to outlive
    // the loop at the end, because the table pointer may refer to it.
    std::array<SHRAP_PIECE, 16> scratch{};
    bool thrown;
    if (GlobBreakInfo) {
        t.amount = GlobBreakInfo->shrap_amount;
        std::int16_t kind = GlobBreakInfo->shrap_type;
        // The request is used up before anything is spawned, so a later or nested call can't act
        // on it again.
        GlobBreakInfo = nullptr;
        thrown = ByBreakKind(t, ParentNum, kind);
    } else if ((sp->extra & 0x2000) && !u) {
        MarkerFields(t, *sp);
        thrown = ByBreakKind(t, ParentNum, static_cast<std::int16_t>(sp->zvel & 0xFF));
    } else if (!u) {
        t.table = ShrapDrips;
        thrown = true;
    } else {
        if (sp->extra & 0x2000) {
            // Makes the object break only once: it loses the breakable bit and no longer blocks or
            // stops shots, though its sprite stays.
            change_sprite_stat(ParentNum, STAT_MISC);
            sp->extra &= ~0x2000;
            sp->cstat = static_cast<std::int16_t>(sp->cstat & ~0x101);
        }
        thrown = ByIdentity(t, ParentNum, u);
    }
    // A refusal comes before the look at Secondary, so the attacker can change what is thrown but
    // can't make a silent sprite throw something.
    if (!thrown) return t.table ? t.result : 0;
    if (Secondary >= 0 && Secondary < MAXSPRITES) {
        USER* wu = User[Secondary];
        PLAYER* wp = wu ? wu->PlayerP : nullptr;
        if (wp && wp->sop_control)
            t.table = ShrapGore;
        else if (wu && wu->ID == 2059)
            t.table = ShrapGoreBurst;
    }
    // A break amount replaces the first row's count in a copy of the table.
    if (t.amount && t.table != ShrapDrips) {
        std::size_t n = 0;
        // At most 15 rows are copied, which leaves the last zeroed row as the end.
        while (t.table[n].piece_id && n + 1 < scratch.size()) {
            scratch[n] = t.table[n];
            ++n;
        }
        // Only the first row changes. An amount of 3 with the glass table gives three of piece A
        // and one each of B and C, five in all.
        scratch[0].count = t.amount;
        t.table = scratch.data();
    }
    std::int32_t top = TopOf(*sp);
    // An ordinary sprite's z is already its bottom. A centred one needs its height added to the
    // top.
    std::int32_t bottom = (sp->cstat & 0x80) ? top + SpriteHeight(*sp) : sp->z;
    const std::int32_t heights[3] = {top, (top + bottom) / 2, bottom};
    for (const SHRAP_PIECE* row = t.table; row->piece_id; ++row)
        ThrowRow(t, *row, ParentNum, heights);
    return t.result;
}

// Lets SpawnShrap be used where a function taking only a sprite number is needed, with no
// secondary sprite.
int SpawnShrapX(std::int16_t SpriteNum) {
    SpawnShrap(SpriteNum, -1);
    return 0;
}

// Weapon is the sprite that did the hitting. When it is negative the position and angle come from
// the arguments, which are otherwise ignored. Returns 0 if no blood was tried, otherwise 1, even
// when the sprites ran out.
int SpawnBlood(std::int16_t SpriteNum, std::int16_t Weapon, std::int16_t hitang, std::int32_t hitx,
               std::int32_t hity, std::int32_t hitz) {
    if (Prediction || SpriteNum < 0 || SpriteNum >= MAXSPRITES) return 0;
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    std::int16_t id = u ? u->ID : 0;
    // These IDs get metal pieces from ByIdentity and so don't bleed.
    if (id == 623 || id == 4768 || id == 4792 || id == 4816 || id == 4840 || id == 2540 || id == 5426)
        return 0;
    const SHRAP_PIECE* table = BloodSmall;
    std::int16_t ang = hitang;
    std::int32_t x = sp->x, y = sp->y, z = 0;
    std::int32_t h = SpriteHeight(*sp), top = TopOf(*sp);
    if (Weapon < 0) {
        table = BloodDrop;
        // Half a turn sends the drop back the way the hit came.
        ang = static_cast<std::int16_t>(hitang + 1024);
        x = hitx, y = hity, z = hitz;
    } else {
        spritetype* wp = &sprite[Weapon];
        std::int16_t wid = User[Weapon] ? User[Weapon]->ID : 0;
        ang = static_cast<std::int16_t>(wp->ang + 1024);
        // A quarter of the way down from the top, unless the weapon's ID below picks another
        // height.
        z = top + h / 4;
        if ((wid >= 360 && wid <= 362) || wid == 5011) {
            table = BloodBlade;
            // Measured from the positions, not from the weapon's own angle, and then turned round,
            // so the drops fly from the victim towards the blade.
            ang = static_cast<std::int16_t>(getangle(sp->x - wp->x, sp->y - wp->y) + 1024);
            std::int32_t wtop = TopOf(*wp);
            // The middle of the weapon, whether its sprite is centred or stands on its z.
            z = (wtop + ((wp->cstat & 0x80) ? wtop + SpriteHeight(*wp) : wp->z)) / 2;
        } else if (wid == 1300) {
            table = BloodFour;
        } else if (wid == 2049 || wid == 2230) {
            z = wp->z;
        } else if (wid == 2059) {
            table = BloodPlasma;
            // Here there is no half turn, so the jet carries on in the weapon's direction.
            ang = wp->ang;
        } else if (wid == 4096 && Weapon == SpriteNum) {
            table = BloodSelf;
            ang = sp->ang;
            z = top + h / 16;
        } else if (wid == 4096) {
            table = BloodFour;
        }
    }
    for (const SHRAP_PIECE* row = table; row->piece_id; ++row)
        for (std::int16_t i = 0; i < row->count; ++i) {
            std::int16_t piece =
                SpawnEffect(STAT_SKIP4, row->piece_id, row->first_state, sp->sectnum, x, y, z, ang, 0);
            if (piece < 0) return 1;
            spritetype* np = &sprite[piece];
            USER* nu = User[piece];
            if (row->piece_id == 1562) {
                // The value is dropped, but the call still steps the random sequence. Removing it
                // would shift the numbers drawn after it.
                krand();
                if ((krand() & 1023) < 512) np->cstat |= 0x4;
            }
            np->ang = static_cast<std::int16_t>(
                (ang + ((krand() & (32 * row->spread_angle - 1)) >> 5) - row->spread_angle / 2) & 2047);
            // Drops don't bounce: an ordinary one turns into the floor splash on its first
            // landing.
            nu->Flags |= UF_BOUNCE;
            np->clipdist = 4;
            np->shade = -15;
            np->xrepeat = np->yrepeat = 20;
            nu->spal = 0, np->pal = 0;
            // The victim's own speed is added, so blood from a running target is thrown harder.
            // Unlike in ThrowRow, the minimum is counted once.
            np->xvel = static_cast<std::int16_t>(row->speed_min +
                                                 RandomRange(row->speed_max - row->speed_min) + sp->xvel);
            nu->floor_dist = nu->ceiling_dist = 512;
            nu->jump_speed =
                static_cast<std::int16_t>(-(row->jump_min + RandomRange(row->jump_max - row->jump_min)));
            nu->xchange = (np->xvel * sintable[(np->ang + 512) & 2047]) >> 14;
            nu->ychange = (np->xvel * sintable[np->ang]) >> 14;
            std::int32_t js = std::abs(static_cast<std::int32_t>(nu->jump_speed));
            // Gives a vertical step on either side of zero: a jump speed of 20 yields about -80 to
            // 80. The fast drips of the self-inflicted table rely on it, since they don't jump.
            nu->zchange = 4 * js - RandomRange(8 * js);
            nu->WaitTics = static_cast<std::int16_t>(64 + (krand() & 31));
            if (u) u->Flags |= UF_BOUNCE;
            DoBeginJump(piece);
        }
    return 1;
}

// ---- Piece movers

int DoShrapMove(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    u->ret =
        move_missile(SpriteNum, u->xchange, u->ychange, 0, u->ceiling_dist, u->floor_dist, 0x41000040, 12);
    return 0;
}

int DoShrapJumpFall(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    // A piece on the ground without UF_BOUNCE still goes to DoShrapVelocity. Only one that is
    // neither jumping nor falling and carries the flag is finished.
    if ((u->Flags & (UF_JUMPING | UF_FALLING)) || !(u->Flags & UF_BOUNCE)) {
        DoShrapVelocity(SpriteNum);
        return 0;
    }
    // Drips end in the splash pictures, whose last state removes the sprite. Other pieces are
    // removed at once.
    if (u->ID == 1562)
        ChangeState(SpriteNum, s_GoreFloorSplash);
    else
        ShrapKillSprite(SpriteNum);
    return 0;
}

// Like DoShrapJumpFall, but hurts what it touches. It returns 1 when the sprite has been killed
// and must not be used again.
int DoShrapDamage(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    spritetype* sp = &sprite[SpriteNum];
    if (u->Flags & (UF_JUMPING | UF_FALLING)) {
        if (u->Flags & UF_JUMPING)
            DoJump(SpriteNum);
        else
            DoFall(SpriteNum);
        DoShrapMove(SpriteNum);
        // The top three bits of ret tell what was hit, and 0xC000 means a sprite. The damage has
        // to be dealt before the piece is killed.
        if ((u->ret & 0xE000) == 0xC000) {
            WeaponMoveHit(SpriteNum);
            KillSprite(SpriteNum);
            return 1;
        }
        return 0;
    }
    // Reached on the ground. A set counter means that the piece has already had its hop, so the
    // second landing ends it.
    if (u->Counter3) {
        KillSprite(SpriteNum);
        return 1;
    }
    u->Counter3 = 1; // the one bounce on the ground it takes
    // A small fixed hop, whatever speed the piece was first thrown with.
    u->jump_speed = -300;
    u->Flags |= UF_BOUNCE;
    sp->xvel = static_cast<std::int16_t>(sp->xvel / 4);
    DoBeginJump(SpriteNum);
    return 0;
}

namespace {
// Adds the steps straight to the position without clipping or a change of sector, so walls and
// floors don't stop the piece. Six is taken from its life each call, so a life of 64 lasts 11
// calls.
int FastStep(std::int16_t SpriteNum, int times) {
    USER* u = User[SpriteNum];
    spritetype* sp = &sprite[SpriteNum];
    sp->x += times * u->xchange;
    sp->y += times * u->ychange;
    sp->z += times * u->zchange;
    u->WaitTics = static_cast<std::int16_t>(u->WaitTics - 6);
    if (u->WaitTics <= 0) {
        KillSprite(SpriteNum);
        return 1;
    }
    return 0;
}
} // namespace

int DoFastShrapJumpFall(std::int16_t SpriteNum) {
    // Covers twice the ground per call but lives as long as a tracer piece with the same WaitTics.
    return FastStep(SpriteNum, 2);
}
int DoTracerShrap(std::int16_t SpriteNum) {
    return FastStep(SpriteNum, 1);
}

int DoVomit(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    spritetype* sp = &sprite[SpriteNum];
    // The phase moves by 180 of 2048 per call, so one full pulse takes about 11 calls.
    u->Counter = static_cast<std::int16_t>((u->Counter + 180) & 2047);
    // Cosine drives the width and sine the height, each by up to 12 around its base, so the blob
    // narrows and stretches in turn. The smallest base is 12, which keeps the result from dropping
    // below zero.
    sp->xrepeat = static_cast<std::uint8_t>(u->sx + ((sintable[(u->Counter + 512) & 2047] * 12) >> 14));
    sp->yrepeat = static_cast<std::uint8_t>(u->sy + ((sintable[u->Counter & 2047] * 12) >> 14));
    if (u->Flags & UF_JUMPING) {
        // Two steps per call make the vomit rise and fall at double rate.
        DoJump(SpriteNum);
        DoJump(SpriteNum);
    } else if (u->Flags & UF_FALLING) {
        DoFall(SpriteNum);
        DoFall(SpriteNum);
    } else {
        ChangeState(SpriteNum, s_VomitSplash);
        // Finds the floor that loz refers to, so it has to run before the height is set from it.
        DoFindGroundPoint(SpriteNum);
        MissileWaterAdjust(SpriteNum);
        sp->z = u->loz;
        u->WaitTics = 60;
        // The splash keeps the size that the pulse had at landing.
        u->sx = sp->xrepeat, u->sy = sp->yrepeat;
        return 0;
    }
    DoShrapMove(SpriteNum);
    if ((u->ret & 0xE000) == 0xC000) {
        std::int16_t hit = static_cast<std::int16_t>(u->ret & 0x1FFF);
        // Only sprites with bit 0x800 are hurt. The vomit isn't killed here and flies on, so it
        // can hit again on a later call.
        if (hit < MAXSPRITES && (sprite[hit].extra & 0x800)) DoDamage(hit, SpriteNum);
    }
    return 0;
}

int DoVomitSplash(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    u->WaitTics = static_cast<std::int16_t>(u->WaitTics - 6);
    // Tests below zero, not at zero, so the 60 set on landing lasts 11 calls at 6 each.
    if (u->WaitTics < 0) {
        KillSprite(SpriteNum);
        return 1;
    }
    return 0;
}

// Alternates between rest and eruption, and while active throws something with a chance that
// builds up over time. The marker's fields hold the settings: owner the two durations, lotag the
// highest chance and clipdist what is thrown.
int DoLavaErupt(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    spritetype* sp = &sprite[SpriteNum];
    // With this bit the marker works only while some player is in a sector with bit 0x4000 that
    // also holds a matching sprite of status 58. Otherwise it returns before the timers, which
    // pauses the cycle without resetting it.
    if (sp->extra & 0x40) {
        bool found = false;
        for (std::int16_t pnum = connecthead; pnum >= 0 && !found; pnum = connectpoint2[pnum]) {
            PLAYER* pp = &Player[pnum];
            if (pp->cursectnum < 0 || !(sector[pp->cursectnum].extra & 0x4000)) continue;
            for (std::int16_t i = headspritesect[pp->cursectnum]; i >= 0; i = nextspritesect[i])
                if (sprite[i].statnum == 58 && ((static_cast<std::uint16_t>(sprite[i].zvel) >> 8) == 0) &&
                    sprite[i].xvel == 1)
                    found = true;
        }
        if (!found) return 0;
    }
    // Read as unsigned, so that a high byte of 128 or more doesn't turn into a negative duration.
    std::uint16_t owner = static_cast<std::uint16_t>(sp->owner);
    if (!(u->Flags & UF_ACTIVE)) {
        u->WaitTics = static_cast<std::int16_t>(u->WaitTics - 3);
        if (u->WaitTics <= 0) {
            u->Counter = 0;
            u->Flags |= UF_ACTIVE;
            // The high byte is the active time in seconds at 120 tics each. With an owner of
            // 0x0A05 it is 10 seconds, or 1200 tics, and at 3 per call that makes 400 calls. Even
            // 255 seconds gives 30600, which fits 16 bits.
            u->WaitTics = static_cast<std::int16_t>(120 * (owner >> 8));
        }
        return 0;
    }
    u->WaitTics = static_cast<std::int16_t>(u->WaitTics - 3);
    if (u->WaitTics <= 0) {
        u->Counter = 0;
        u->Flags &= ~UF_ACTIVE;
        // The low byte is the rest time, 5 seconds in the same example.
        u->WaitTics = static_cast<std::int16_t>(120 * (owner & 0xFF));
    }
    // The chance starts near zero in each active spell and climbs by 3 per call, up to lotag.
    u->Counter = static_cast<std::int16_t>(std::min<std::int32_t>(u->Counter + 3, sp->lotag));
    // The draw lies between 0 and 1023, so a counter of 512 erupts on about half the calls, and a
    // lotag of 1024 or more can reach certainty.
    if (((krand() & 65535) >> 6) < u->Counter) {
        // Values of clipdist other than 0 and 1 throw nothing, though the cycle keeps running.
        if (sp->clipdist == 0)
            SpawnShrap(SpriteNum, -1);
        else if (sp->clipdist == 1)
            InitVulcanBoulder(SpriteNum);
    }
    return 0;
}

SYM_DATA(s_BreakLight, s_BreakBarrel, s_BreakPedistal, s_BreakBottle1, s_BreakBottle2, s_GoreFloorSplash,
         s_CoinShrap, s_EMPShrap, s_ElectroShrap, s_FastGoreDrip, s_GlassShrapA, s_GlassShrapB, s_GlassShrapC,
         s_GoreArm, s_GoreChunkS, s_GoreDrip, s_GoreFlame, s_GoreFlameChunkB, s_GoreHead, s_GoreLeg,
         s_GoreLiver, s_GoreLung, s_GoreSkullCap, s_GoreTorso, s_LavaShard, s_Marbel, s_MetalShrapA,
         s_MetalShrapB, s_MetalShrapC, s_PaperShrapA, s_PaperShrapB, s_PaperShrapC, s_PlasmaDrip,
         s_StoneShrapA, s_StoneShrapB, s_StoneShrapC, s_Vomit1, s_VomitSplash, s_WoodShrapA, s_WoodShrapB,
         s_WoodShrapC);
SYM_CODE(SpawnShrapX, DoShrapMove, DoShrapJumpFall, DoShrapDamage, DoFastShrapJumpFall, DoTracerShrap,
         DoVomit, DoVomitSplash, DoLavaErupt);
