// On-screen text: quote and console lines, the tile fonts, timed text lines and the status-bar,
// mini-bar and frag-bar numbers and strings. Every line is copied into its bounded buffer.
#include "game/front/menus.h"
#include "game/frame/symutil.h"
#include "game/front/text.h"

#include "engine/build.h"
#include "game/frame/game.h"
#include "game/frame/input.h"
#include "game/frame/qxconfig.h"
#include "game/frame/tenqx.h"
#include "game/front/console.h"
#include "game/front/border.h"
#include "game/player/player.h"
#include "game/weapons/panel.h"

#include <cctype>
#include <cstdio>
#include <cstring>

// Puts text on the screen in two ways: some functions draw glyph tiles at once and leave nothing
// behind, while others spawn one panel sprite per character, which stays in a player's list until
// a timer or a clear removes it. Sprite lines are found again by id, row and priority, so the code
// that puts up a line and the code that clears it must agree on all three. Quotes and console
// lines sit in arrays with the newest in slot 0, and are drawn upward from the bottom.
char user_quote[MAXUSERQUOTES][QUOTE_SIZE];
std::int16_t user_quote_time[MAXUSERQUOTES];
std::int32_t quotebot = 142, quotebotgoal = 142;
char con_quote[MAXCONQUOTES][QUOTE_SIZE];
std::int32_t conbot = 99, conbotgoal = 99;
std::int32_t GlobInfoStringTime = 3;

namespace {

// Glyph adds the character code to these bases: the small '0', code 48, is tile 2897 + 48 = 2945.
constexpr std::int16_t LARGE_FONT = 4575, SMALL_FONT = 2897, PANEL_DIGITS = 3588;
// Unlike the bases above, these are the tiles of '0' itself, one set of 12 tiles per colour.
constexpr std::int16_t SUMMARY_FONT[3] = {3601, 3613, 3625};
constexpr std::int16_t TEXT_ID = 6, TEXT_PRIORITY = 250;
constexpr std::int16_t FRAG_NAME_BACK = 2375, FRAG_NUMBER_BACK = 2376;
constexpr std::int16_t FRAG_NAME_X[4] = {7, 85, 163, 241}, FRAG_NUMBER_X[4] = {69, 147, 225, 303};

// A space fails this test, so callers that give it a width of its own check for it separately.
bool Printable(char c) {
    return c >= '!' && c <= '~';
}
std::int16_t Glyph(std::int16_t base, char c) {
    // Where char is signed, codes above 127 would be negative without the cast and pick a tile
    // below the base.
    return static_cast<std::int16_t>(base + static_cast<unsigned char>(c));
}

// A null text becomes an empty line, and a long one is cut to QUOTE_SIZE - 1 characters plus the
// terminator.
void CopyLine(char* to, const char* text) {
    std::snprintf(to, QUOTE_SIZE, "%s", text ? text : "");
}

void DrawGlyph(std::int32_t x, std::int32_t y, std::int16_t pic, std::int8_t shade, std::uint8_t pal,
               std::uint8_t bits) {
    // Positions are 16.16 fixed point, and 65536 is a zoom of 1.
    rotatesprite(x << 16, y << 16, 65536, 0, pic, shade, pal, bits, 0, 0, xdim - 1, ydim - 1);
}

// The width a font text takes: spaces `space`, glyphs their tile width, up to an unprintable one.
std::int32_t FontWidth(const char* text, std::int16_t base, std::int32_t space) {
    std::int32_t w = 0;
    for (const char* p = text; *p; ++p) {
        if (*p == ' ')
            w += space;
        else if (Printable(*p))
            w += tilesizx[Glyph(base, *p)];
        else
            break;
    }
    return w;
}

PLAYER* LocalPlayer() {
    return &Player[myconnectindex];
}

// Frag cell row of a player slot.
std::int16_t FragRowY(const PLAYER* pp) {
    // Four players share a row: slot 5 is in row 1, and with a bar tile 10 high its y is 8 + 2 =
    // 10.
    return static_cast<std::int16_t>((pp->pnum / 4) * (tilesizy[FRAG_BAR] - 2) + 2);
}

void PutStringAt(PLAYER* pp, std::int16_t y, const char* text) {
    if (pp != LocalPlayer()) return;
    // Centred on a screen 320 wide: a text 100 wide starts at 110.
    PutStringTimer(pp, static_cast<std::int16_t>((320 - MNU_MeasureString(text)) / 2), y, text,
                   static_cast<std::int16_t>(GlobInfoStringTime));
}

template <class Act>
void ForTextLine(PLAYER* pp, std::int16_t id, std::int32_t y, std::int16_t priority, Act act) {
    for (PANEL_SPRITE *p = pFirstSprite(pp), *next; !pListEnd(pp, p); p = next) {
        // Read before act runs, because act may remove p from the list.
        next = p->next;
        // Relies on the list being in rising order of priority: past the first higher one nothing
        // can match.
        if (p->priority > priority) break;
        if (p->id == id && (p->y >> 16) == y && p->priority == priority) act(p);
    }
}

} // namespace

// The line is also written to the program's output, which the headless runs read.
void adduserquote(const char* text) {
    SetRedrawScreen(LocalPlayer());
    // Runs from the oldest slot down, so each line is copied before it is overwritten and the last
    // one falls off.
    for (int i = MAXUSERQUOTES - 1; i > 0; --i) {
        std::memcpy(user_quote[i], user_quote[i - 1], QUOTE_SIZE);
        user_quote_time[i] = user_quote_time[i - 1];
    }
    CopyLine(user_quote[0], text);
    user_quote_time[0] = 180;
    std::printf("%s\n", user_quote[0]);
}

void operatefta() {
    if (quotebot > 142) quotebot = 142;
    // Typing a message raises the goal by 6, the height of one line.
    quotebotgoal = MessageInputMode ? 136 : 142;
    // New lines enter in front with a full time, so the first spent one ends the visible lines.
    for (int i = 0; i < MAXUSERQUOTES && user_quote_time[i] > 0; ++i) {
        std::uint8_t bits = 10;
        // In Build's rotatesprite, bit 1 makes a tile translucent and bit 32 reverses the blend,
        // so 10, 11 and 43 fade the line out over its last four counts.
        if (gs.BorderNum <= 3) {
            if (user_quote_time[i] <= 2)
                bits = 43;
            else if (user_quote_time[i] <= 4)
                bits = 11;
        }
        minigametext(160, quotebot - 6 * i, user_quote[i], 0, bits);
    }
}

void addconquote(const char* text) {
    for (int i = MAXCONQUOTES - 1; i > 0; --i)
        std::memcpy(con_quote[i], con_quote[i - 1], QUOTE_SIZE);
    CopyLine(con_quote[0], text);
}

void operateconfta() {
    if (!ConPanel) return;
    rotatesprite(0, 0, 65536, 0, 5119, 0, 0, 90, 0, 0, xdim - 1, ydim - 1);
    if (conbot > 99) conbot = 99;
    conbotgoal = ConInputMode ? 93 : 99;
    for (int i = 0; i < MAXCONQUOTES; ++i)
        MNU_DrawSmallString(27, static_cast<std::int16_t>(conbot - 6 * i), con_quote[i], 0, 17);
}

std::int32_t minigametext(std::int32_t x, std::int32_t y, const char* text, std::int8_t, std::uint8_t bits) {
    // An x of 160 asks for centring: a text 40 wide starts at 140. FontWidth stops at the same
    // unprintable character as the loop below, so the measured and drawn parts agree.
    if (x == 160) x = 160 - FontWidth(text, SMALL_FONT, 4) / 2;
    for (const char* p = text; *p; ++p) {
        if (*p == ' ') {
            x += 4;
            continue;
        }
        if (!Printable(*p)) break;
        DrawGlyph(x, y, Glyph(SMALL_FONT, *p), -128, 17, bits);
        x += tilesizx[Glyph(SMALL_FONT, *p)];
    }
    return x;
}

void gametext(std::int32_t x, std::int32_t y, const char* text, std::int8_t shade, std::uint8_t bits) {
    // Used for both measuring and drawing, so centring matches what is drawn. Digits take a fixed
    // 8, so a changing number does not shift the text after it.
    auto advance = [](char c) -> std::int32_t {
        if (c == ' ') return 5;
        return (c >= '0' && c <= '9') ? 8 : tilesizx[Glyph(LARGE_FONT, c)];
    };
    if (x == 160) {
        std::int32_t w = 0;
        for (const char* p = text; *p && (*p == ' ' || Printable(*p)); ++p)
            w += advance(*p);
        x = 160 - w / 2;
    }
    for (const char* p = text; *p && (*p == ' ' || Printable(*p)); ++p) {
        if (*p != ' ') DrawGlyph(x, y, Glyph(LARGE_FONT, *p), shade, 16, bits);
        x += advance(*p);
    }
}

// The text is upper-cased in a copy: callers pass constant texts.
void minitextshade(std::int32_t x, std::int32_t y, const char* text, std::int8_t shade, std::uint8_t pal,
                   std::uint8_t bits) {
    char line[QUOTE_SIZE];
    CopyLine(line, text);
    for (char* p = line; *p; ++p) {
        // toupper is undefined for negative values, hence the inner cast.
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
        if (c == ' ') {
            x += 5;
            continue;
        }
        if (Printable(c)) DrawGlyph(x, y, Glyph(SMALL_FONT, c), shade, pal, bits);
        // A character that cannot be drawn still takes its 4 columns and leaves a gap.
        x += 4;
    }
}

void minitext(std::int32_t x, std::int32_t y, const char* text, std::uint8_t pal, std::uint8_t bits) {
    minitextshade(x, y, text, 0, pal, bits);
}

// A reused character of a permanent text (999 seconds) drops any timer or removal it carried.
void PutStringTimer(PLAYER* pp, std::int16_t x, std::int16_t y, const char* text, std::int16_t seconds) {
    // Any earlier text on this row is cleared first, wherever it began, so two messages do not
    // mix.
    pClearTextLineID(pp, TEXT_ID, y, TEXT_PRIORITY);
    for (const char* p = text; *p; ++p) {
        if (*p == ' ') {
            x = static_cast<std::int16_t>(x + 4);
            continue;
        }
        if (!Printable(*p)) break;
        std::int16_t pic = Glyph(LARGE_FONT, *p);
        PANEL_SPRITE* psp = pSpawnFullViewSprite(pp, pic, TEXT_PRIORITY, x, y);
        psp->id = TEXT_ID;
        if (seconds == 999) {
            psp->tic_fn = nullptr;
        } else {
            // 120 counts to the second, so 3 seconds give 360. The field has 16 bits, so 273
            // seconds (32760) is the most that fits.
            psp->kill_tics = static_cast<std::int16_t>(seconds * 120);
            psp->tic_fn = StringTimer;
        }
        x = static_cast<std::int16_t>(x + tilesizx[pic]);
    }
}

void StringTimer(PANEL_SPRITE* psp) {
    // Each call takes 3, so a count of 360 lasts 120 calls.
    psp->kill_tics = static_cast<std::int16_t>(psp->kill_tics - 3);
    if (psp->kill_tics <= 0) {
        // Must come before the kill, because the owner is read from the sprite being removed.
        SetRedrawScreen(psp->owner);
        pKillSprite(psp);
    }
}

void pClearTextLineID(PLAYER* pp, std::int16_t id, std::int32_t y, std::int16_t priority) {
    ForTextLine(pp, id, y, priority, [pp](PANEL_SPRITE* p) {
        SetRedrawScreen(pp);
        pSetSuicide(p);
    });
}

// Differs from pClearTextLineID in killing the sprites directly instead of marking them through
// pSetSuicide.
void pMenuClearTextLineID(PLAYER* pp, std::int16_t id, std::int32_t y, std::int16_t priority) {
    ForTextLine(pp, id, y, priority, [pp](PANEL_SPRITE* p) {
        SetRedrawScreen(pp);
        pKillSprite(p);
    });
}

void pClearTextLine(PLAYER* pp, std::int32_t y) {
    // Asks for a redraw even when no sprite matches, which KillString does not.
    SetRedrawScreen(pp);
    pClearTextLineID(pp, TEXT_ID, y, TEXT_PRIORITY);
}

void KillString(PLAYER* pp, std::int32_t y) {
    pClearTextLineID(pp, TEXT_ID, y, TEXT_PRIORITY);
}

// Rows 40 and 50 are those of PutStringInfoLine and PutStringInfoLine2 and must change with them.
void pMenuClearTextLine(PLAYER* pp) {
    pMenuClearTextLineID(pp, TEXT_ID, 40, TEXT_PRIORITY);
    pMenuClearTextLineID(pp, TEXT_ID, 50, TEXT_PRIORITY);
}

void PutStringInfo(PLAYER* pp, const char* text) {
    // The setting silences both console and screen here; PutStringInfoLine called directly ignores
    // it.
    if (pp != LocalPlayer() || !gs.Messages) return;
    // Passed as an argument so that a percent sign in the text is not read as a format.
    CON_ConMessage("%s", text);
    PutStringInfoLine(pp, text);
}

void PutStringInfoLine(PLAYER* pp, const char* text) {
    PutStringAt(pp, 40, text);
}
void PutStringInfoLine2(PLAYER* pp, const char* text) {
    PutStringAt(pp, 50, text);
}

void PutStringPlayerInfo(PLAYER* pp, const char* text) {
    if (gs.Messages) PutStringAt(pp, 160, text);
}

void pClearSpriteXY(PLAYER* pp, std::int32_t x, std::int32_t y) {
    // Reading p->next after pSetSuicide relies on that call leaving the sprite in the list;
    // ForTextLine saves the pointer first because it also serves pKillSprite.
    for (PANEL_SPRITE* p = pFirstSprite(pp); !pListEnd(pp, p); p = p->next)
        if ((p->x >> 16) == x && (p->y >> 16) == y) pSetSuicide(p);
}

void pClearSpriteID(PLAYER* pp, std::int16_t id) {
    for (PANEL_SPRITE* p = pFirstSprite(pp); !pListEnd(pp, p); p = p->next)
        if (p->id == id) pSetSuicide(p);
}

void DisplayPanelNumber(PLAYER* pp, std::int16_t x, std::int16_t y, std::int32_t value) {
    char text[16];
    // Padded to three digits: 7 is shown as 007, while 1000 keeps all four.
    std::snprintf(text, sizeof text, "%03d", static_cast<int>(value));
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') continue;
        std::int16_t pic = Glyph(PANEL_DIGITS, *p);
        pSpawnFullScreenSprite(pp, pic, TEXT_PRIORITY, x, y);
        x = static_cast<std::int16_t>(x + tilesizx[pic] + 1);
    }
}

// Draws at once where DisplayPanelNumber spawns sprites, so there is nothing to clear afterwards.
void DisplayMiniBarNumber(PLAYER*, std::int16_t x, std::int16_t y, std::int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%03d", static_cast<int>(value));
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') continue;
        std::int16_t pic = Glyph(PANEL_DIGITS, *p);
        DrawGlyph(x, y, pic, 0, 0, 26);
        x = static_cast<std::int16_t>(x + tilesizx[pic] + 1);
    }
}

// Characters outside the summary font ("/" to ":") are skipped, a colour outside 0..2 draws nothing.
void DisplaySummaryString(PLAYER* pp, std::int16_t x, std::int16_t y, std::int16_t colour, std::int16_t shade,
                          const char* text) {
    // Tested first because colour indexes SUMMARY_FONT, which has three entries.
    if (colour < 0 || colour > 2) return;
    for (const char* p = text; *p; ++p) {
        char c = *p == '\\' ? '/' : *p;
        if (c == ' ') {
            x = static_cast<std::int16_t>(x + 4);
            continue;
        }
        if (c < '/' || c > ':') continue;
        // For colour 0, '/' (code 47) is tile 3600 and ':' is 3611; colour 1 begins at 3612.
        auto pic = static_cast<std::int16_t>(SUMMARY_FONT[colour] + c - 48);
        pSpawnFullScreenSprite(pp, pic, TEXT_PRIORITY, x, y)->shade = shade;
        x = static_cast<std::int16_t>(x + tilesizx[pic] + 1);
    }
}

// Every character steps 4, drawn or not, so a space needs no case of its own.
void DisplayMiniBarSmString(PLAYER*, std::int16_t x, std::int16_t y, std::uint8_t pal, const char* text) {
    for (const char* p = text; *p; ++p, x = static_cast<std::int16_t>(x + 4))
        if (Printable(*p)) DrawGlyph(x, y, Glyph(SMALL_FONT, *p), 0, pal, 26);
}

void DisplaySmString(PLAYER* pp, std::int16_t x, std::int16_t y, std::uint8_t pal, const char* text) {
    for (const char* p = text; *p; ++p, x = static_cast<std::int16_t>(x + 4))
        if (Printable(*p)) pSpawnFullScreenSprite(pp, Glyph(SMALL_FONT, *p), TEXT_PRIORITY, x, y)->pal = pal;
}

// Two players are involved: pp supplies the palette through its body sprite, while the glyphs go
// into the local player's list. Without a body or its user data the palette is 0.
void DisplayFragString(PLAYER* pp, std::int16_t x, std::int16_t y, const char* text) {
    std::int16_t body = pp->PlayerSprite;
    std::uint8_t pal = (body >= 0 && body < MAXSPRITES && User[body]) ? User[body]->spal : 0;
    for (const char* p = text; *p; ++p, x = static_cast<std::int16_t>(x + 4)) {
        if (!Printable(*p)) continue;
        PANEL_SPRITE* psp = pSpawnFullScreenSprite(LocalPlayer(), Glyph(SMALL_FONT, *p), TEXT_PRIORITY, x, y);
        // The id tells the column and not the player: slots 1 and 5 both get 7, and column 0
        // shares 6 with ordinary text lines, so clearing by id alone takes them all.
        psp->id = static_cast<std::int16_t>(TEXT_ID + pp->pnum % 4);
        psp->pal = pal;
    }
}

void DisplayFragNumbers(PLAYER* pp) {
    std::int16_t x = FRAG_NUMBER_X[pp->pnum % 4], y = FragRowY(pp);
    // Priority 129 is below the text's 250, which puts the backing ahead of the digits in the
    // ordered list.
    pSpawnFullScreenSprite(LocalPlayer(), FRAG_NUMBER_BACK, 129, x - 1, y);
    char text[16];
    std::snprintf(text, sizeof text, "%03d", static_cast<int>(pp->Kills));
    DisplayFragString(pp, x, y, text);
}

void DisplayFragNames(PLAYER* pp) {
    std::int16_t x = FRAG_NAME_X[pp->pnum % 4], y = FragRowY(pp);
    pSpawnFullScreenSprite(LocalPlayer(), FRAG_NAME_BACK, 129, x - 1, y);
    char name[sizeof pp->PlayerName + kDebugInfoSize];
    // Debug text replaces the name only when gTenActivated is set and the call supplies some. The
    // precision stops the copy at the field's size, even if the name fills it without a
    // terminator.
    if (!gTenActivated || !tenPlayerDebugInfo(name, pp->pnum))
        std::snprintf(name, sizeof name, "%.*s", static_cast<int>(sizeof pp->PlayerName), pp->PlayerName);
    DisplayFragString(pp, x, y, name);
}

SYM_CODE(StringTimer, pMenuClearTextLine, DisplayFragNumbers, DisplayFragNames);
