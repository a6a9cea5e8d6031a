// The menus: for now the network game's start, used by the automatic start from the command line.
#include "game/front/menus.h"

#include "game/frame/demo.h"
#include "game/frame/game.h"
#include "game/frame/input.h"
#include "game/frame/net.h"
#include "game/frame/qxconfig.h"
#include "game/frame/tenqx.h"

#include <iterator>

std::uint8_t UsingMenus, MenuInputMode, QuickSaveMode, FirstTimeIntoGame;
std::int16_t ControlPanelType, QuickLoadNum = -1;

void ResetMenuInput() { InputMode = 0; }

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
    if (gTenActivated && !AutoNet && FirstTimeIntoGame)
        return true;
    // Options from the command line or a damaged configuration may name no table entry.
    std::uint8_t time = gs.NetTimeLimit < std::size(TimeLimitTable) ? gs.NetTimeLimit : 0;
    std::uint8_t type = gs.NetGameType <= 2 ? gs.NetGameType : 0;
    gNet.AutoAim = gs.AutoAim;
    gNet.SpawnMarkers = gs.NetSpawnMarkers;
    gNet.HurtTeammate = gs.NetHurtTeammate;
    gNet.NetNuke = gs.NetNuke;
    gNet.KillLimit = gs.NetKillLimit * 10;
    gNet.TimeLimit = TimeLimitTable[time] * 7200;
    if (ShortGameMode) {
        gNet.KillLimit /= 10;
        gNet.TimeLimit /= 2;
    }
    gNet.TimeLimitClock = gNet.TimeLimit;
    gNet.TeamPlay = gs.NetTeamPlay;
    gNet.MultiGameType = static_cast<std::int16_t>(type == 1 ? 1 : type + 1);
    gNet.NoRespawn = type == 1;
    if (CommEnabled) {
        NEW_GAME_PACKET p{};
        p.PacketType = NET_MSG_NEW_GAME;
        p.AutoAim = gs.AutoAim;
        p.Level = static_cast<std::uint8_t>(Level);
        p.Skill = static_cast<std::int8_t>(Skill);
        p.GameType = type;
        p.HurtTeammate = gs.NetHurtTeammate;
        p.SpawnMarkers = gs.NetSpawnMarkers;
        p.TeamPlay = gs.NetTeamPlay;
        p.KillLimit = gs.NetKillLimit;
        p.TimeLimit = time;
        p.Nuke = gs.NetNuke;
        const std::uint8_t bytes[sizeof p] = {p.PacketType, p.FirstPlayerIndex, p.AutoAim, p.Level, p.Episode,
                                              static_cast<std::uint8_t>(p.Skill), p.GameType, p.HurtTeammate,
                                              p.SpawnMarkers, p.TeamPlay, p.KillLimit, p.TimeLimit, p.Nuke};
        netbroadcastpacket(bytes, sizeof bytes);
    }
    return true;
}
