// The menus: for now the network game's start, used by the automatic start from the command line,
// and the two tile fonts that texts over the game use.
// Stand-ins until the menu engine lands: MNU_DrawMenu draws nothing; MNU_InputSmallString edits a
// line without measuring it; Global_PLock is 0.
#include "utility/keyboard.h"
#include <cstring>
#include "game/front/menus.h"

#include "engine/build.h"
#include "game/frame/demo.h"
#include "game/frame/game.h"
#include "game/frame/input.h"
#include "game/frame/net.h"
#include "game/frame/qxconfig.h"
#include "game/frame/tenqx.h"

#include <iterator>

std::uint8_t UsingMenus, MenuInputMode, QuickSaveMode, FirstTimeIntoGame;
std::int16_t ControlPanelType, QuickLoadNum = -1;

void ResetMenuInput() {
    InputMode = 0;
}

bool MNU_StartNetGame() {
    ready2send = 0;
    Skill = static_cast<std::int16_t>(gs.NetMonsters - 1);
    Level = static_cast<std::int16_t>(gs.NetLevel + 1);
    if (!AutoNet) {
        UsingMenus = 0;
        ControlPanelType = 0;
    }
    DemoPlaying = 0;
    ExitLevel = 1;
    NewGame = 1;
    DemoInitOnce = 0;
    ResetMenuInput();
    if (gTenActivated && !AutoNet && FirstTimeIntoGame) return true;
    // Options from the command line or a damaged configuration may name no table entry.
    NEW_GAME_PACKET p{};
    p.PacketType = NET_MSG_NEW_GAME;
    p.AutoAim = gs.AutoAim;
    p.Level = static_cast<std::uint8_t>(Level);
    p.Skill = static_cast<std::int8_t>(Skill);
    p.GameType = gs.NetGameType <= 2 ? gs.NetGameType : 0;
    p.HurtTeammate = gs.NetHurtTeammate;
    p.SpawnMarkers = gs.NetSpawnMarkers;
    p.TeamPlay = gs.NetTeamPlay;
    p.KillLimit = gs.NetKillLimit;
    p.TimeLimit = gs.NetTimeLimit < std::size(TimeLimitTable) ? gs.NetTimeLimit : 0;
    p.Nuke = gs.NetNuke;
    SetNetRules(p);
    if (CommEnabled) {
        const std::uint8_t bytes[sizeof p] = {
            p.PacketType, p.FirstPlayerIndex, p.AutoAim,
            p.Level,      p.Episode,          static_cast<std::uint8_t>(p.Skill),
            p.GameType,   p.HurtTeammate,     p.SpawnMarkers,
            p.TeamPlay,   p.KillLimit,        p.TimeLimit,
            p.Nuke};
        netbroadcastpacket(bytes, sizeof bytes);
    }
    return true;
}

namespace {

constexpr std::int16_t NORMAL_FONT = 4575, SMALL_FONT = 2897;

bool FontChar(char c) {
    return c >= '!' && c <= '~';
}

std::int16_t MeasureFont(const char* text, std::int16_t base) {
    std::int32_t w = 0;
    for (const char* p = text; *p && (*p == ' ' || FontChar(*p)); ++p)
        w += *p == ' ' ? 4 : tilesizx[base + static_cast<unsigned char>(*p)];
    return static_cast<std::int16_t>(w);
}

void DrawFont(std::int16_t x, std::int16_t y, const char* text, std::int16_t base, std::int16_t shade,
              std::int16_t pal) {
    std::int32_t at = x;
    for (const char* p = text; *p && (*p == ' ' || FontChar(*p)); ++p) {
        if (*p == ' ') {
            at += 4;
            continue;
        }
        auto pic = static_cast<std::int16_t>(base + static_cast<unsigned char>(*p));
        rotatesprite(at << 16, y << 16, 65536, 0, pic, static_cast<std::int8_t>(shade),
                     static_cast<std::uint8_t>(pal), 10, 0, 0, xdim - 1, ydim - 1);
        at += tilesizx[pic];
    }
}

} // namespace

std::int16_t MNU_MeasureString(const char* text) {
    return MeasureFont(text, NORMAL_FONT);
}
void MNU_DrawString(std::int16_t x, std::int16_t y, const char* text, std::int16_t shade, std::int16_t pal) {
    DrawFont(x, y, text, NORMAL_FONT, shade, pal);
}
std::int16_t MNU_MeasureSmallString(const char* text) {
    return MeasureFont(text, SMALL_FONT);
}
void MNU_DrawSmallString(std::int16_t x, std::int16_t y, const char* text, std::int16_t shade,
                         std::int16_t pal) {
    DrawFont(x, y, text, SMALL_FONT, shade, pal);
}

void MNU_DrawMenu() {}
std::uint8_t Global_PLock;

// Typed characters edit the line; the width in pixels is the menus' measure and is not checked here.
// A zero byte comes before the code of a key without a character: keypad Enter is Enter, others are
// ignored, so Shift or an arrow never types its code into the line.
int MNU_InputSmallString(char* buffer, int) {
    constexpr char keypad_enter = 0x68;
    std::size_t n = std::strlen(buffer);
    while (KB_KeyWaiting()) {
        char ch = KB_Getch();
        if (ch == 0) {
            if (!KB_KeyWaiting()) break;
            if (KB_Getch() == keypad_enter) return 0;
            continue;
        }
        if (ch == 27) return -1;
        if (ch == '\r' || ch == '\n') return 0;
        if (ch == 8 && n > 0)
            buffer[--n] = 0;
        else if (ch >= 32 && n < 255) {
            buffer[n++] = ch;
            buffer[n] = 0;
        }
    }
    return 1;
}
