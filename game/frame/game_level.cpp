// The level life cycle: the outer step, set-up from the map, the run of a level with its move loop,
// the tear-down and the menu level.
#include "game/front/text.h"
#include "game/frame/symutil.h"
#include "engine/build.h"
#include "game/actors/bunny.h"
#include "game/actors/sprite.h"
#include "game/actors/sumo.h"
#include "game/actors/user.h"
#include "game/frame/cache.h"
#include "game/frame/cheats.h"
#include "game/frame/demo.h"
#include "game/frame/game.h"
#include "game/frame/save.h"
#include "game/frame/net.h"
#include "game/frame/player.h"
#include "game/frame/predict.h"
#include "game/frame/qxconfig.h"
#include "game/frame/sync.h"
#include "game/frame/tenqx.h"
#include "game/front/border.h"
#include "game/front/draw.h"
#include "game/front/console.h"
#include "game/frame/input.h"
#include "game/front/menus.h"
#include "game/front/sounds.h"
#include "game/front/vis.h"
#include "game/player/player.h"
#include "game/weapons/panel.h"
#include "game/weapons/weapon.h"
#include "game/world/jsector.h"
#include "game/world/rooms.h"
#include "game/world/sector.h"
#include "game/world/track.h"
#include "platform/dos/files.h"
#include "platform/pc/machine.h"
#include "utility/keyboard.h"

#include "audio/fx_man.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

// Carries a level from the choice of map to its tear-down. NewLevel runs one level: InitLevel
// picks and loads the map, InitRunLevel brings the machines into step, RunLevel alternates
// MoveLoop and drawscreen until QuitFlag or ExitLevel is set, and TerminateLevel removes the
// sprites. MenuLevel is the loop outside a level, or hands over to a title demo. The functions
// talk through globals: NewGame, the demo flags and LoadGameOutsideMoveLoop choose the path, so
// where they are reset matters as much as where they are set.
std::int16_t Level;
char LevelName[20];
char LevelSong[16];
std::int16_t PlayingLevel = -1, SongLevelNum;
std::uint8_t NewGame = 1, ExitLevel, FinishedLevel, FinishAnim, InMenuLevel;
std::uint8_t LoadGameOutsideMoveLoop, LoadGameFromDemo;
std::int16_t screenpeek;
std::int16_t TotalKillable;
char CacheLastLevel[32];
char DemoName[MAX_DEMO_NAMES][16];
char DemoText[3][64];
std::int16_t DemoTextYstart;
std::uint8_t DemoModeMenuInit;
std::int16_t PlayerQuitMenuLevel = -1;

namespace {

// The size comes from the target array, so text that is too long is cut and still ends in 0: a 20
// character name put in LevelSong keeps its first 15. from must not be null.
template <std::size_t N> void CopyText(char (&to)[N], const char* from) {
    std::size_t n = strnlen(from, N - 1);
    std::memcpy(to, from, n);
    to[n] = 0;
}

// The user quits through the quit dialog; the machine's quit request (the window closed, the input
// script ended) quits as the dialog's Y does.
void CheckForQuitRequest() {
    if (!pc::machine().quit_requested()) return;
    // In a running network game getinput turns MultiPlayQuitFlag into SK_QUIT, so the others learn
    // of it. QuitFlag ends the loops on this machine directly.
    if (CommEnabled && InGame && ready2send)
        MultiPlayQuitFlag = 1;
    else
        QuitFlag = 1;
}

// The next title demo's file: the list cycles, back to its first name after an empty slot.
void NextTitleDemo() {
    static int next;
    CopyText(DemoFileName, DemoName[next]);
    next++;
    // The size test comes first, so a slot past the end is not read. With two names the calls use
    // 0, 1 and 0 again.
    if (next >= MAX_DEMO_NAMES || !DemoName[next][0]) next = 0;
}

void ChooseTitleDemoMap() {
    DemoInitOnce = 0;
    Level = 0;
    NewGame = 1;
    // DemoFileName must be set before DemoPlaySetup, and DemoLevelName is read after it. A map
    // that is not in LevelInfo gives Level 0 and is kept in UserMapName.
    NextTitleDemo();
    DemoPlaySetup();
    CopyText(LevelName, DemoLevelName);
    FindLevelInfo(LevelName, &Level);
    if (Level > 0) {
        CopyText(LevelSong, LevelInfo[Level].SongName);
        CopyText(LevelName, LevelInfo[Level].LevelName);
        UserMapName[0] = 0;
    } else
        CopyText(UserMapName, DemoLevelName);
}

void ChooseMap() {
    if (DemoMode) {
        ChooseTitleDemoMap();
        return;
    }
    if (Level < 0) Level = 0;
    if (Level > 28) Level = 1;
    if (NewGame) DemoMode = 0;
    if (UserMapName[0]) {
        CopyText(LevelName, UserMapName);
        Level = 0;
        // A user map whose name is in LevelInfo is played as that level, and UserMapName is
        // emptied so the next ChooseMap goes by Level again. For other names Level is 0 and
        // LevelSong keeps its old value.
        FindLevelInfo(UserMapName, &Level);
        if (Level > 0) {
            CopyText(LevelSong, LevelInfo[Level].SongName);
            CopyText(LevelName, LevelInfo[Level].LevelName);
            UserMapName[0] = 0;
        }
        return;
    }
    CopyText(LevelName, LevelInfo[Level].LevelName);
    CopyText(LevelSong, LevelInfo[Level].SongName);
}

// Needs the map and the players in place, so InitLevel calls it after LoadLevel and
// InitAllPlayers. Tracks and sectors are set up before objects and actors are put on the tracks.
void SetupLevelEntries() {
    QueueReset();
    PreMapCombineFloors();
    InitMultiPlayerInfo();
    InitAllPlayerSprites();
    InitTimingVars();
    SpriteSetup();
    SpriteSetupPost();
    InitLighting();
    TrackSetup();
    PlayerPanelSetup();
    automapping = 1;
    SectorSetup();
    JS_InitMirrors();
    JS_InitLockouts();
    PlaceSectorObjectsOnTracks();
    PlaceActorsOnTracks();
    PostSetupSectorObject();
    SetupMirrorTiles();
    initlava();
}

} // namespace

// Entry 0 is not searched, as 0 is the answer for a name not found. Case is ignored and the first
// match wins.
void FindLevelInfo(const char* mapname, std::int16_t* level) {
    for (std::int16_t j = 1; j < MAX_LEVELS; j++)
        if (LevelInfo[j].LevelName && strcasecmp(LevelInfo[j].LevelName, mapname) == 0) {
            *level = j;
            return;
        }
    *level = 0;
}

void LoadLevel(const char* mapname) {
    char name[32];
    CopyText(name, mapname);
    if (loadboard(name, &Player[0].posx, &Player[0].posy, &Player[0].posz, &Player[0].pang,
                  &Player[0].cursectnum) == -1) {
        TerminateGame();
        std::printf("Level Not Found: %s\n", name);
        qxexit(1);
    }
}

void LoadDemoRun() {
    std::memset(DemoName, 0, sizeof DemoName);
    if (std::FILE* fin = dos::fopen("demos.run", "r")) {
        // %15s leaves room for the terminator in 16 bytes. Without the file DemoName stays zeroed,
        // and MenuLevel then opens the menu instead of a demo.
        char word[16];
        for (int i = 0; i < MAX_DEMO_NAMES && std::fscanf(fin, "%15s", word) == 1; i++)
            CopyText(DemoName[i], word);
        std::fclose(fin);
    }
    std::memset(DemoText, 0, sizeof DemoText);
    if (std::FILE* fin = dos::fopen("demotxt.run", "r")) {
        char line[64];
        // Reads at most five characters for the start row. If the line end is not among them, the
        // rest of the line is read and dropped, or it would become the first line of text.
        if (std::fgets(line, 6, fin)) {
            std::sscanf(line, "%hd", &DemoTextYstart);
            if (!std::strchr(line, '\n')) std::fgets(line, sizeof line, fin);
        }
        for (int i = 0; i < 3 && std::fgets(line, 63, fin); i++) {
            line[std::strcspn(line, "\r\n")] = 0;
            CopyText(DemoText[i], line);
        }
        std::fclose(fin);
    }
}

void InitLevelGlobals() {
    screenpeek = myconnectindex;
    left_foot = 0;
    FinishedLevel = 0;
    zillawasseen = serpwasseen = sumowasseen = 0;
    BossSpriteNum[0] = BossSpriteNum[1] = BossSpriteNum[2] = -1;
    wait_active_check_offset = 0;
    Bunny_Count = 0;
    pskybits = 0;
    pskyoff[0] = 0;
    gNet.TimeLimitClock = gNet.TimeLimit;
}

void InitNewGame() {
    for (PLAYER& pp : Player) {
        // These two belong to the exchange between the machines and not to one game, so they
        // survive the wipe.
        std::int16_t ready = pp.ReadyCount;
        std::int32_t version = pp.NetVersion;
        std::memset(&pp, 0, sizeof pp);
        pp.ReadyCount = ready;
        pp.NetVersion = version;
        InitPanelSpriteList(&pp);
    }
    // Drops the health and weapons that TerminateLevel kept from the last level.
    for (USER& u : puser)
        u = USER{};
}

void InitLevel() {
    Terminate3DSounds();
    if (!LoadGameOutsideMoveLoop) InitLevelGlobals(); // a loaded game keeps its sky and view
    if (!DemoMode) StopSong();
    // A loaded game already has its map and sprites in memory, and going on would replace them.
    if (LoadGameOutsideMoveLoop) return;
    InitTimingVars();
    TotalKillable = 0;
    // Comes before the NewGame test, because for a title demo ChooseMap sets NewGame itself.
    ChooseMap();
    PlayingLevel = Level;
    if (NewGame) InitNewGame();
    LoadingLevelScreen(LevelName);
    // ChooseMap has set up title demos already; a demo played outside the title loop gets its
    // set-up and map name here.
    if (!DemoMode && !DemoInitOnce && DemoPlaying) {
        DemoPlaySetup();
        CopyText(LevelName, DemoLevelName);
    }
    LoadLevel(LevelName);
    if (strcasecmp(CacheLastLevel, LevelName) != 0)
        SetupPreCache();
    else
        std::memset(gotpic, 0, sizeof gotpic);
    // A map can carry its visibility in the extra of sector 0, with -1 for none. The field is
    // zeroed once read.
    if (sector[0].extra != -1) {
        visibility = sector[0].extra;
        sector[0].extra = 0;
    }
    NormalVisibility = static_cast<std::int16_t>(visibility);
    InitAllPlayers();
    // Bots take player 0's position, so they follow InitAllPlayers, and they precede
    // SetupLevelEntries so that InitAllPlayerSprites finds their slots in use.
    if (FakeMultiNumPlayers && BotMode)
        for (int i = 0; i < FakeMultiNumPlayers; ++i) {
            BotPlayerInsert(&Player[0]);
            myconnectindex = 0;
            screenpeek = 0;
        }
    SetupLevelEntries();
    SongLevelNum = Level;
    if (DemoMode) DisplayDemoText();
    if (ArgCheat) {
        // Messages are off meanwhile so the cheats switch on quietly. GodMode is set afterwards
        // because the call before it is a toggle.
        std::uint8_t messages = gs.Messages;
        gs.Messages = 0;
        EveryCheatToggle(&Player[0], nullptr);
        gs.Messages = messages;
        GodMode = 1;
    }
    NewGame = 0;
}

void DisplayDemoText() {
    for (int i = 0; i < 3; i++) {
        auto x = static_cast<std::int16_t>((320 - MNU_MeasureString(DemoText[i])) / 2);
        PutStringTimer(&Player[0], x, static_cast<std::int16_t>(DemoTextYstart + 12 * i), DemoText[i], 999);
    }
}

void InitPlayerGameSettings() {}

void InitRunLevel() {
    if (DemoEdit) return;
    // The flag is reset here and not in InitLevel, which reads it first. This path skips the
    // version exchange, the waits and the cache.
    if (LoadGameOutsideMoveLoop) {
        LoadGameOutsideMoveLoop = 0;
        if (gs.Ambient) StartAmbientSound();
        SetCrosshair();
        PlaySong(LevelSong);
        SetRedrawScreen(&Player[myconnectindex]);
        InitTimingVarsAfterLoad();
        return;
    }
    SendVersion(GameVersion);
    // Stands between SendVersion and CheckVersion so the other machines' versions can arrive
    // before they are compared.
    waitforeverybody();
    StopSong();
    if (strcasecmp(CacheLastLevel, LevelName) != 0) DoTheCache();
    InitPlayerGameSettings();
    InitNetPlayerOptions();
    InitNetVars();
    InitSyncVars();
    PlaySong(LevelSong);
    if (!DemoInitOnce) DemoRecordSetup();
    DemoInitOnce = 1;
    waitforeverybody();
    CheckVersion(GameVersion);
    // Timing restarts after the last wait, so time spent waiting does not turn into tics to catch
    // up.
    InitTimingVars();
    SetRedrawScreen(&Player[myconnectindex]);
    FX_SetVolume(gs.SoundVolume);
    if (gs.Ambient) StartAmbientSound();
}

void MoveLoop() {
    getpackets();
    // Runs prediction forward through the local inputs sampled so far. DoPrediction must advance
    // predictmovefifoplc, or the loop would not end.
    while (PredictionOn && CommEnabled && predictmovefifoplc < Player[myconnectindex].InputCount)
        DoPrediction(ppp);
    // With bufferjitter 1, InputCount 12 and movefifoplc 10, one tic runs: 2 is above 1, and after
    // it 1 is not. Without a network no input is held back.
    if (!CommEnabled) bufferjitter = 0;
    // No tic runs past the one that ended the level: a machine with more packets queued would
    // otherwise simulate (and record) tics the others never do.
    while (!ExitLevel && Player[myconnectindex].InputCount - movefifoplc > bufferjitter) {
        bool all_present = true;
        for (std::int16_t i = connecthead; i >= 0; i = connectpoint2[i])
            if (Player[i].InputCount == movefifoplc) {
                if (gTenActivated) tenJitterStarve(i);
                all_present = false;
                break;
            }
        if (!all_present) break;
        domovethings();
    }
    if (!InputMode && !PauseKeySet) MNU_CheckForMenus();
    CheckForQuitRequest();
}

void RunLevel() {
    InitRunLevel();
    // Needed although InitRunLevel sets the volume too: for a loaded game or DemoEdit it returns
    // before doing so, and NewLevel has muted the sound.
    FX_SetVolume(gs.SoundVolume);
    ready2send = 1;
    for (;;) {
        MoveLoop();
        CDAudio_Update();
        drawscreen(&Player[screenpeek]);
        if (QuitFlag) break;
        if (ExitLevel) {
            ExitLevel = 0;
            break;
        }
    }
    ready2send = 0;
}

namespace {

// Links slot numplayers after the last one, placed where from stands; false when the table is full.
bool InsertPlayerSlot(const PLAYER* from, const char* name_format, std::int32_t height) {
    if (numplayers >= MAX_QX_PLAYERS) return false;
    std::int16_t n = numplayers;
    // Slots must be filled without gaps and at least one must exist, since slot n - 1 is taken as
    // the end of the list.
    connectpoint2[n - 1] = n;
    connectpoint2[n] = -1;
    PLAYER& pp = Player[n];
    pp.posx = from->posx;
    pp.posy = from->posy;
    pp.posz = from->posz - height;
    pp.pang = from->pang;
    pp.cursectnum = from->cursectnum;
    std::snprintf(pp.PlayerName, sizeof pp.PlayerName, name_format, n + 1);
    // Starts level with player 0, so MoveLoop's test for a missing input treats the two alike.
    pp.InputCount = Player[0].InputCount;
    ++numplayers;
    return true;
}

} // namespace

void BotPlayerInsert(PLAYER* from) {
    std::int16_t n = numplayers;
    if (InsertPlayerSlot(from, "BOT %d", 25600)) Player[n].IsBot = 1;
}

void ManualPlayerInsert(PLAYER* from) {
    std::int16_t n = numplayers;
    if (!InsertPlayerSlot(from, "PLAYER %d", 0)) return;
    Player[n].IsBot = 0;
    myconnectindex = screenpeek = n;
}

void ManualPlayerDelete() {
    if (numplayers <= 1) return;
    std::int16_t n = --numplayers;
    connectpoint2[n - 1] = -1;
    PLAYER& pp = Player[n];
    // The address is taken before PlayerSprite is reset. It serves for comparison, to turn enemies
    // that hunted this player towards player 0.
    spritetype* gone = pp.PlayerSprite >= 0 ? &sprite[pp.PlayerSprite] : nullptr;
    if (pp.PlayerSprite >= 0) KillSprite(pp.PlayerSprite);
    pp.PlayerSprite = -1;
    for (std::int16_t i = headspritestat[STAT_ENEMY]; i >= 0; i = nextspritestat[i])
        if (User[i] && gone && User[i]->tgt_sp == gone) User[i]->tgt_sp = Player[0].SpriteP;
    if (myconnectindex >= numplayers) myconnectindex = 0;
    if (screenpeek >= numplayers) screenpeek = 0;
}

void TerminateLevel() {
    DemoTerm();
    TrackTerminate();
    StopSound();
    Terminate3DSounds();
    // Health and weapons carry into the next level of the game through the body's record.
    for (std::int16_t p = 0; p < numplayers && p < MAX_QX_PLAYERS; p++)
        for (std::int16_t i = headspritestat[STAT_PLAYER0 + p]; i >= 0; i = nextspritestat[i])
            if (User[i]) puser[p] = *User[i];
    for (int stat = 0; stat < MAXSTATUS; stat++)
        while (headspritestat[stat] >= 0) {
            // KillSprite takes the sprite off the list, so the head is read anew each time instead
            // of following nextspritestat.
            std::int16_t i = headspritestat[stat];
            if (User[i]) User[i]->Flags &= ~UF_NO_KILL; // the whole level goes
            KillSprite(i);
            if (headspritestat[stat] == i) break; // a damaged record KillSprite refuses stays
        }
    SectUserTerminate();
    for (std::int16_t i = connecthead; i >= 0; i = connectpoint2[i]) {
        PLAYER* pp = &Player[i];
        pClearSpriteList(pp);
        // The sprites and panel entries behind these fields are gone, so nothing may point at them
        // when the next level starts.
        pp->DoPlayerAction = nullptr;
        pp->SpriteP = pp->UnderSpriteP = nullptr;
        pp->PlayerSprite = pp->PlayerUnderSprite = -1;
        std::memset(pp->KeyOwned, 0, sizeof pp->KeyOwned);
        pp->WpnTaken = 0;
        pp->CurWpn = nullptr;
        std::memset(pp->Wpn, 0, sizeof pp->Wpn);
        pp->Chops = nullptr;
        std::memset(pp->InvSprite, 0, sizeof pp->InvSprite);
        std::memset(pp->InvTics, 0, sizeof pp->InvTics);
        pp->Killer = -1;
        InitPanelSpriteList(pp);
    }
    JS_UnInitLockouts();
}

void NewLevel() {
    InGame = 1; // each level, not only the first: a quit in a network game goes to the others
    FX_SetVolume(0);
    if (DemoPlaying) {
        InitLevel();
        InitRunLevel();
        DemoInitOnce = 0;
        if (DemoMode && DemoModeMenuInit) {
            DemoModeMenuInit = 0;
            KB_KeyDown[sc_Escape] = 1;
        }
        DemoPlayBack();
        if (DemoRecording && DemoEdit) RunLevel();
    } else {
        InitLevel();
        RunLevel();
        if (!QuitFlag) {
            ready2send = 0;
            waitforeverybody();
            StatScreen(&Player[myconnectindex]);
        }
    }
    // A game loaded during a demo has put new level state in place, which TerminateLevel would
    // destroy.
    if (LoadGameFromDemo)
        LoadGameFromDemo = 0;
    else
        TerminateLevel();
    InGame = 0;
    if (FinishAnim == 3 || FinishAnim == 1) MenuLevel();
    FinishAnim = 0;
}

namespace {

// A game set up on the command line starts at once, once every machine is ready.
void AutoNetStart() {
    DrawMenuLevelScreen();
    nextpage();
    wfe_Clock = totalclock;
    waitforeverybody();
    FirstTimeIntoGame = 1;
    MNU_StartNetGame();
    FirstTimeIntoGame = 0;
    waitforeverybody();
    ExitLevel = 0;
    FinishedLevel = 0;
    BorderAdjust = 1;
    InMenuLevel = 0;
}

} // namespace

void MenuLevel() {
    if (AutoNet) {
        AutoNetStart();
        return;
    }
    if (gs.PlayCD && gs.MusicOn && !CDAudio_Playing()) CDAudio_Play(2, 1);
    // Sets the flags and returns; the demo itself runs in NewLevel, which tests DemoPlaying.
    if (!CommEnabled && numplayers <= 1 && !FinishAnim && !NoDemoStartup && DemoName[0][0]) {
        DemoMode = DemoPlaying = 1;
        return;
    }
    DemoMode = DemoPlaying = 0;
    clearview(0);
    ready2send = 0;
    // Both clocks restart together, as the loop compares them to do its step once per 3 ticks. If
    // it falls 6 ticks behind, it catches up over two passes.
    totalclock = 0;
    ototalclock = 0;
    ExitLevel = 0;
    InMenuLevel = 1;
    DrawMenuLevelScreen();
    nextpage();
    waitforeverybody();
    BorderAdjust = 0;
    KB_ClearKeysDown();
    FinishAnim = 0;
    for (;;) {
        if (ototalclock + 3 <= totalclock) {
            ototalclock += 3;
            MNU_CheckForMenusAnyKey();
            if (CommEnabled) getpackets();
        }
        CheckForQuitRequest();
        if (CommEnabled) {
            if (MultiPlayQuitFlag) {
                // The others are told by a message of its own, as SK_QUIT belongs to the level's
                // input packets.
                QuitFlag = 1;
                const std::uint8_t leave = NET_MSG_LEAVE_MENU;
                netbroadcastpacket(&leave, 1);
                break;
            }
            if (PlayerQuitMenuLevel >= 0) {
                MenuCommPlayerQuit(PlayerQuitMenuLevel);
                PlayerQuitMenuLevel = -1;
            }
        }
        if (ExitLevel) {
            ExitLevel = 0;
            break;
        }
        if (QuitFlag) break;
        // Nothing runs behind the menu here, so when it closes, a marked Escape opens it again at
        // once.
        if (!UsingMenus && !ConPanel) {
            KB_KeyDown[sc_Escape] = 1;
            MNU_CheckForMenusAnyKey();
        }
        DrawMenuLevelScreen();
        if (UsingMenus) MNU_DrawMenu();
        nextpage();
    }
    BorderAdjust = 1;
    KB_KeyDown[sc_Escape] = 0;
    KB_ClearKeysDown();
    UsingMenus = 0;
    InMenuLevel = 0;
    clearview(0);
}

void ResetKeys() {
    for (auto& key : KB_KeyDown)
        key = 0;
}

// Looks at the whole table, so an Escape that the code marked itself counts as a key press too.
bool KeyPressed() {
    for (auto& key : KB_KeyDown)
        if (key) return true;
    return false;
}

SYM_CODE(BotPlayerInsert, ManualPlayerInsert);
