// The shade tables beyond the base one, the palette in its VESA form, fades and colour flashes.
#include "game/front/colormap.h"
#include "game/frame/symutil.h"

#include "engine/build.h"
#include "game/frame/game.h"
#include "game/frame/qxconfig.h"
#include "game/player/player.h"
#include "game/player/inv.h"

#include <algorithm>
#include <cstring>

// Builds the remapped shade tables at start-up and moves the hardware palette during play. For
// each table a 256-byte colour translation is prepared in the shared tempbuf and handed to
// makepalookup before the next one overwrites it. Full-screen fades step a local palette copy and
// wait between steps. A player's flash starts in SetFadeAmt, which saves the palette on display
// and applies a tint; repeated calls of DoPaletteFlash then step the tint back until EndFlash
// restores the base palette.
std::uint8_t tempbuf[256];
// Holds up to 32 shade rows of 256 bytes from the base table, 8192 in all.
std::uint8_t DefaultPalette[8192];
std::uint8_t palette_data[768], opalette_data[768];
// The palettes that flashes fade back to, picked by the viewed player's number modulo 8.
std::uint8_t ppalette[8][768];

namespace {

// One colour map table: the rows of one shade table, the first made with create.
struct MapTable {
    std::int16_t palnum;
    const COLOR_MAP* rows;
    int count;
};

constexpr COLOR_MAP Map7[] = {{31, 32, 1, 64}};
constexpr COLOR_MAP Map10[] = {{16, 16, 112, 144}};
constexpr COLOR_MAP Map3[] = {{16, 16, 112, 208}};
constexpr COLOR_MAP Map2[] = {{16, 16, 112, 240}};
constexpr COLOR_MAP Map4[] = {{32, 16, 64, 16},  {32, 16, 32, 16},  {32, 31, 192, 1},
                              {16, 16, 160, 16}, {16, 16, 176, 16}, {16, 16, 128, 16}};
constexpr COLOR_MAP Map6[] = {{16, 16, 80, 16}, {16, 16, 176, 80}, {16, 8, 48, 120}, {32, 16, 192, 112}};
constexpr COLOR_MAP Map8[] = {{16, 16, 80, 16}, {16, 16, 176, 80}, {16, 8, 48, 182}, {32, 16, 192, 176}};
constexpr COLOR_MAP Map11[] = {{31, 16, 1, 176},   {32, 16, 32, 176},  {32, 16, 64, 176},
                               {16, 16, 96, 176},  {16, 16, 128, 176}, {16, 16, 144, 176},
                               {16, 16, 160, 176}, {16, 16, 176, 176}, {32, 16, 192, 176},
                               {16, 16, 112, 176}, {16, 16, 224, 176}, {16, 16, 240, 176}};
constexpr COLOR_MAP Map14[] = {{31, 16, 1, 112},   {32, 16, 32, 112},  {32, 16, 64, 112},  {16, 16, 96, 112},
                               {16, 16, 128, 112}, {16, 16, 144, 112}, {16, 16, 160, 112}, {16, 16, 176, 112},
                               {32, 16, 192, 112}, {16, 16, 224, 112}, {16, 16, 240, 112}};
constexpr COLOR_MAP Map13[] = {{31, 32, 1, 192},   {32, 32, 32, 192},  {32, 32, 64, 192},  {16, 32, 96, 192},
                               {16, 32, 128, 192}, {16, 32, 144, 192}, {16, 32, 160, 192}, {16, 32, 176, 192},
                               {16, 32, 112, 192}, {16, 32, 224, 192}, {16, 32, 240, 192}};
constexpr COLOR_MAP Map32[] = {{16, 8, 1, 144},   {16, 8, 16, 144},  {16, 8, 32, 144},  {16, 8, 48, 144},
                               {16, 8, 64, 144},  {16, 8, 80, 144},  {16, 8, 96, 144},  {16, 8, 128, 144},
                               {16, 8, 160, 144}, {16, 8, 176, 144}, {32, 8, 192, 144}, {16, 8, 112, 144},
                               {16, 8, 224, 144}, {16, 8, 240, 144}};

// Takes the row count from the array's type, so a table that gains or loses rows needs no count
// changed by hand.
template <std::size_t N> constexpr MapTable Table(std::int16_t palnum, const COLOR_MAP (&rows)[N]) {
    return {palnum, rows, static_cast<int>(N)};
}

// In the order they are built.
constexpr MapTable MapTables[] = {Table(7, Map7),   Table(10, Map10), Table(3, Map3),  Table(2, Map2),
                                  Table(4, Map4),   Table(6, Map6),   Table(8, Map8),  Table(11, Map11),
                                  Table(14, Map14), Table(13, Map13), Table(32, Map32)};

struct Fog {
    std::int16_t palnum;
    // The colour that makepalookup gets as the fade target of the table; the colour indices
    // themselves stay unmapped.
    std::int8_t r, g, b;
};
constexpr Fog FogTables[] = {{9, 0, 0, 15}, {1, 15, 15, 15}, {5, 11, 0, 0}};

// Every colour starts as itself, so those that no map row covers come out unchanged.
void Identity() {
    for (int i = 0; i < 256; ++i)
        tempbuf[i] = static_cast<std::uint8_t>(i);
}

// One step of every component toward its target, by at most s.
void StepToward(std::uint8_t* pal, const std::uint8_t* target, std::int32_t s) {
    for (int i = 0; i < 768; ++i) {
        // Held in 32 bits so that v + s can pass 255 and v - s can drop below 0 before the clamp.
        // The target then bounds the step: 10 toward 11 with s = 2 stops at 11.
        std::int32_t v = pal[i], t = target[i];
        if (v < t)
            v = std::min(std::clamp(v + s, 0, 255), t);
        else if (v > t)
            v = std::max(std::clamp(v - s, 0, 255), t);
        pal[i] = static_cast<std::uint8_t>(v);
    }
}

// A palette of one colour of the base palette in all 256 entries.
void FillColour(std::uint8_t* pal, std::uint8_t colour) {
    for (int i = 0; i < 256; ++i)
        std::memcpy(pal + i * 3, palette_data + colour * 3, 3);
}

void ApplyBrightness() {
    setbrightness(static_cast<std::uint8_t>(gs.Brightness), palette);
    setbrightness(static_cast<std::uint8_t>(gs.Brightness), palette_data);
}

// True for the player whose view is on the screen. The flash code changes the hardware palette
// only for that player.
bool Viewed(const PLAYER* pp) {
    return pp == &Player[screenpeek];
}

// Ends the flash for any player, but restores the screen only for the viewed one. The dive and
// night-vision calls come last, once the base palette is back and the flash fields are zero, so
// nothing here overwrites what they do.
void EndFlash(PLAYER* pp) {
    pp->FadeAmt = 0;
    pp->FlashColor = 0;
    if (!Viewed(pp)) return;
    set_pal(palette_data);
    ApplyBrightness();
    std::memcpy(pp->temp_pal, palette_data, 768);
    DoPlayerDivePalette(pp);
    DoPlayerNightVisionPalette(pp);
}

// Turns a signed amount into a positive strength. Between -1000 and -150 it is limited to 150, so
// -400 gives 150; below -1000 the offset is removed, so -1040 gives 40. Amounts from -5 to -1 gain
// 10 to stay visible, so -3 gives 13, and colour 128 is capped at 100.
std::int16_t FlashStrength(std::int16_t amount, std::uint8_t colour) {
    std::int32_t a = amount;
    if (a > -1000 && a < -150)
        a = -150;
    else if (a < -1000)
        a += 1000;
    std::int32_t strength = a < 0 ? -a : a;
    if (amount >= -5 && amount <= -1) strength += 10;
    if (colour == 128) strength = std::min(strength, 100);
    return static_cast<std::int16_t>(strength);
}

} // namespace

// Row i becomes palette 16 + i in InitPalette, so the order of the rows fixes the player colours.
const COLOR_MAP PlayerColorMap[15] = {
    {32, 32, 192, 32},  {32, 31, 192, 1},   {32, 16, 192, 224}, {32, 16, 192, 96},  {32, 16, 192, 128},
    {32, 16, 192, 160}, {32, 16, 192, 176}, {32, 32, 192, 192}, {32, 32, 192, 64},  {32, 16, 192, 112},
    {32, 16, 192, 16},  {32, 16, 192, 144}, {32, 16, 192, 208}, {32, 16, 192, 240}, {32, 16, 192, 240},
};

// i x ToRange / FromRange is the single-precision step's truncation exactly: no product of these
// ranges lies near enough to a whole number for the rounding to matter. Source colours past 255 are
// left alone.
void MapColors(std::int16_t palnum, COLOR_MAP map, std::int16_t create) {
    // Scales a source range onto a target range. From 32 colours at 192 to 16 at 32, colour 197
    // has i = 5, 5 x 16 / 32 = 2, and maps to 34. The reset comes before the range test, so a
    // rejected row with create set still leaves the identity behind; the zero test also guards the
    // division.
    if (create) Identity();
    if (map.FromRange == 0 || palnum <= 0 || palnum > 255) return;
    for (int i = 0; i < map.FromRange && map.FromColor + i < 256; ++i)
        tempbuf[map.FromColor + i] = static_cast<std::uint8_t>(i * map.ToRange / map.FromRange + map.ToColor);
}

void InitPalette() {
    // Copies no more than 32 rows, the size of the buffer, even if the base table has more.
    if (palookup[0]) std::memcpy(DefaultPalette, palookup[0], std::min<std::int32_t>(numpalookups, 32) * 256);
    for (const Fog& f : FogTables) {
        Identity();
        makepalookup(f.palnum, tempbuf, f.r, f.g, f.b, 1);
    }
    for (const MapTable& t : MapTables) {
        // Only the first row resets tempbuf. The following rows add to it, and a later row wins
        // where source ranges overlap.
        for (int i = 0; i < t.count; ++i)
            MapColors(t.palnum, t.rows[i], i == 0);
        makepalookup(t.palnum, tempbuf, 0, 0, 0, 1);
    }
    for (int i = 0; i < 15; ++i) {
        MapColors(static_cast<std::int16_t>(16 + i), PlayerColorMap[i], 1);
        MapColors(static_cast<std::int16_t>(16 + i), PlayerColorMap[i], 0);
        makepalookup(16 + i, tempbuf, 0, 0, 0, 1);
    }
    Identity();
    // Palette 15 runs the 32 colours from 32 in falling order: 32 becomes 64 and 63 becomes 33.
    for (int i = 0; i < 32; ++i)
        tempbuf[32 + i] = static_cast<std::uint8_t>(64 - i);
    makepalookup(15, tempbuf, 0, 0, 0, 1);
}

// The game keeps red, green, blue triples, while the VESA call takes four bytes in the order blue,
// green, red, zero.
void SetPaletteToVESA(const std::uint8_t* pal) {
    std::uint8_t entries[256 * 4];
    for (int i = 0; i < 256; ++i) {
        entries[i * 4 + 0] = pal[i * 3 + 2];
        entries[i * 4 + 1] = pal[i * 3 + 1];
        entries[i * 4 + 2] = pal[i * 3 + 0];
        entries[i * 4 + 3] = 0;
    }
    VBE_setPalette(0, 256, entries);
}

void set_pal(const std::uint8_t* pal) {
    SetPaletteToVESA(pal);
}

// The inverse of SetPaletteToVESA. It reads what the hardware shows now, including any tint, which
// may differ from palette_data.
void GetPaletteFromVESA(std::uint8_t* pal) {
    std::uint8_t entries[256 * 4];
    VBE_getPalette(0, 256, entries);
    for (int i = 0; i < 256; ++i) {
        pal[i * 3 + 0] = entries[i * 4 + 2];
        pal[i * 3 + 1] = entries[i * 4 + 1];
        pal[i * 3 + 2] = entries[i * 4 + 0];
    }
}

// Components run 0..63, so 32 steps of 2 always finish a fade.
void FadeIn(std::uint8_t colour, std::int32_t delay) {
    // Starts from the solid colour and works on a local copy, so palette_data stays intact as the
    // target.
    std::uint8_t work[768];
    FillColour(work, colour);
    for (int i = 0; i < 32; ++i) {
        StepToward(work, palette_data, 2);
        set_pal(work);
        Fade_Timer(delay);
    }
}

// Leaves the screen in the solid colour. The base palette is not changed, so FadeIn with the same
// colour can bring it back.
void FadeOut(std::uint8_t colour, std::int32_t delay) {
    std::uint8_t work[768], target[768];
    std::memcpy(work, palette_data, 768);
    FillColour(target, colour);
    for (int i = 0; i < 32; ++i) {
        StepToward(work, target, 2);
        set_pal(work);
        Fade_Timer(delay);
    }
}

// Waits in a loop and depends on totalclock being advanced from outside it, by the timer. Zero or
// negative units return at once; a whole fade takes about 32 times the delay.
void Fade_Timer(std::int32_t units) {
    std::int32_t start = totalclock;
    while (totalclock - start < units) {
    }
}

// Colour 1 is never overridden; an amount below -1000 holds its tint (FadeAmt 1000).
void SetFadeAmt(PLAYER* pp, std::int16_t amount, std::uint8_t colour) {
    // A running flash ignores a new one of its own colour, so repeated triggers do not deepen the
    // tint. A different colour replaces it.
    if (pp->FadeAmt != 0 && (pp->FlashColor == colour || pp->FlashColor == 1)) return;
    if (Viewed(pp)) {
        ApplyBrightness();
        // Saved only when no flash is running; otherwise an already tinted palette would become
        // the one to fade back to.
        if (pp->FadeAmt <= 0) GetPaletteFromVESA(ppalette[screenpeek & 7]);
    }
    // An amount of -40 gives 40 / 3 = 13, and -2 gives 12 / 3 = 4. A result of 0, as for an amount
    // of 2, means no flash.
    pp->FadeAmt = static_cast<std::int16_t>(FlashStrength(amount, colour) / 3);
    if (pp->FadeAmt <= 0) {
        pp->FadeAmt = 0;
        return;
    }
    // Positive amounts that get this far all use the same short flash of 3, whatever their size.
    if (amount > 0) pp->FadeAmt = 3;
    pp->FadeTics = 0;
    pp->FlashColor = colour;
    GetPaletteFromVESA(pp->temp_pal);
    std::uint8_t target[768];
    FillColour(target, colour);
    // One large first step sets the tint: a FadeAmt of 13 moves each component by up to 30 toward
    // the flash colour.
    StepToward(pp->temp_pal, target, 2 * pp->FadeAmt + 4);
    if (Viewed(pp)) {
        set_pal(pp->temp_pal);
        // Put in after the tint is computed, so 1000 lengthens the flash without strengthening it.
        if (amount < -1000) pp->FadeAmt = 1000;
    }
}

// Each call adds 3 tics and every 5 tics take one from FadeAmt, so five calls make three fade
// steps. Reaching 1 ends the flash through EndFlash, which also removes whatever tint the steps
// have left.
void DoPaletteFlash(PLAYER* pp) {
    if (pp->FadeAmt <= 1) {
        EndFlash(pp);
        return;
    }
    pp->FadeTics = static_cast<std::int16_t>(pp->FadeTics + 3);
    if (pp->FadeTics < 5) return;
    while (pp->FadeTics >= 5) {
        pp->FadeTics = static_cast<std::int16_t>(pp->FadeTics - 5);
        pp->FadeAmt--;
    }
    // The tint holds still until the count is down to 32. From 1000 that takes 968 counts, and
    // only then do the steps back begin.
    if (pp->FadeAmt > 32) return;
    if (pp->FadeAmt <= 1) {
        EndFlash(pp);
        return;
    }
    StepToward(pp->temp_pal, ppalette[screenpeek & 7], 2);
    if (Viewed(pp)) set_pal(pp->temp_pal);
}

// Drops a flash at once. Unlike EndFlash it sets the screen whichever player is passed, also
// clears FadeTics, and does not apply the dive or night-vision palettes again.
void ResetPalette(PLAYER* pp) {
    set_pal(palette_data);
    ApplyBrightness();
    std::memcpy(pp->temp_pal, palette_data, 768);
    pp->FadeAmt = 0;
    pp->FlashColor = 0;
    pp->FadeTics = 0;
}

SYM_CODE(EndFlash, DoPaletteFlash, ResetPalette);
