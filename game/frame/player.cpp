// One tic: every player's next packet becomes his input, then the world, the actors and the
// players move in a fixed order, so every machine and every replay runs the same steps.
#include "game/frame/sync.h"
#include "game/front/menus.h"
#include "game/front/text.h"
#include "game/frame/player.h"

#include "game/actors/sprite.h"
#include "game/frame/demo.h"
#include "game/frame/game.h"
#include "game/frame/input.h"
#include "game/frame/net.h"
#include "game/frame/predict.h"
#include "game/front/sounds.h"
#include "game/front/vis.h"
#include "game/weapons/panel.h"
#include "game/weapons/weapon.h"
#include "game/world/interp.h"
#include "game/world/interpsh.h"
#include "game/world/jsector.h"
#include "game/world/quake.h"
#include "game/player/player.h"
#include "game/world/sector.h"

#include "audio/music.h"
#include "engine/build.h"

// Counts down by 3 per tic to the end of the level; 0 means off. Set to 6, it ends the level on
// the second tic.
std::int32_t FinishTimer;
std::int32_t dimensionmode = 3;
PLAYER* GlobPlayerP;

namespace {

std::uint8_t SavedPredictionOn;

// True on the first tic of a press of `bit`; the key-released flag makes it edge-triggered.
bool Pressed(std::int16_t who, std::uint32_t bit) {
    // The bit must be seen up before a press counts: up, down, down gives false, true, false. Each
    // bit should have one caller per tic, since the first true clears the flag.
    PLAYER& pp = Player[who];
    if (!(pp.input.bits & bit)) {
        pp.KeyPressFlags |= bit;
        return false;
    }
    if (!(pp.KeyPressFlags & bit)) return false;
    pp.KeyPressFlags &= ~bit;
    return true;
}

// Every connected player's packet of the tic goes into the demo's buffer, written out block by block
// (or tic by tic in debug mode).
void RecordDemoTic() {
    // The buffer is checked after every single input, so a block may end between two players of
    // the same tic.
    std::int32_t last = DemoDebugMode ? DemoDebugBufferMax - 1 : DEMO_BUFFER_MAX - 1;
    for (std::int16_t i = connecthead; i >= 0; i = connectpoint2[i]) {
        DemoBuffer[DemoRecCnt++] = Player[i].input;
        if (DemoRecCnt > last) {
            if (DemoDebugMode)
                DemoDebugWrite();
            else
                DemoWriteBuffer();
            DemoRecCnt = 0;
        }
    }
}

void CatchUpSampling() {
    // Called between the long steps of a tic, so that input sampling does not fall behind when a
    // tic takes 3 clock ticks or more.
    if (ototalclock + 3 <= totalclock) faketimerhandler();
}

void MovePlayer(std::int16_t who) {
    PLAYER* pp = &Player[who];
    GlobPlayerP = pp;
    // A dead player skips his weapon and surroundings but still goes through the rest, so his
    // state keeps running.
    if (!(Player[who].Flags & PLF_DEAD)) {
        WeaponOperate(pp);
        PlayerOperateEnv(pp);
    }
    CatchUpSampling();
    DoPlayerSectorUpdatePreMove(pp);
    ChopsCheck(pp);
    DoPlayerAction(pp);
    UpdatePlayerSprite(pp);
    pSpriteControl(pp);
    PlayerStateControl(pp->PlayerSprite);
    DoPlayerSectorUpdatePostMove(pp);
    PlayerGlobal(pp);
}

} // namespace

// Runs one tic. The order is part of the lock-step: a step moved on one machine alone would put it
// out of sync with the others.
void domovethings() {
    for (std::int16_t i = connecthead; i >= 0; i = connectpoint2[i])
        Player[i].input = Player[i].InputRing[movefifoplc & (MOVEFIFOSIZE - 1)];
    movefifoplc++;
    // Needs the inputs just loaded, as the quit bit is in them. A local quit leaves before the tic
    // is recorded or counted.
    if (MyCommPlayerQuit()) return;
    UpdateScrollingMessages();
    getsyncstat();
    MoveThingsCount++;
    if (DemoRecording) RecordDemoTic();
    totalsynctics += 3;
    updateinterpolations();
    short_updateinterpolations();
    MoveSkipSavePos();
    // Read before the pause test below; otherwise the key that ends a pause would never be seen.
    if (CommEnabled) PauseMultiPlay();
    if (!CommEnabled)
        for (std::int16_t i = connecthead; i >= 0; i = connectpoint2[i])
            if (Pressed(i, SK_AUTO_AIM)) Player[i].Flags ^= PLF_AUTO_AIM;
    // Recording and counters above this line go on during a pause; the world below it stands
    // still.
    if (GamePaused && !ReloadPrompt) return;
    PlayClock += 3;
    DoAnim(3);
    DoSector();
    ProcessVisOn();
    if (MoveSkip4 == 0) {
        ProcessQuakeOn();
        ProcessQuakeSpot();
        JS_ProcessEchoSpot();
    }
    CatchUpSampling();
    SpriteControl();
    CatchUpSampling();
    for (std::int16_t i = connecthead; i >= 0; i = connectpoint2[i])
        MovePlayer(i);
    MultiPlayLimits();
    if (MoveSkip8 == 0) DoUpdateSounds3D();
    // movefifoplc has already moved on, so the tic just simulated is one less.
    CorrectPrediction(movefifoplc - 1);
    if (FinishTimer) {
        FinishTimer -= 3;
        if (FinishTimer <= 0) {
            FinishTimer = 0;
            ExitLevel = 1;
            FinishedLevel = 1;
        }
    }
}

void MultiPlayLimits() {
    if (ExitLevel || gNet.MultiGameType != 1) return;
    bool done = false;
    // A limit of 0 switches that test off, here and for the time below.
    if (gNet.KillLimit)
        for (std::int16_t i = connecthead; i >= 0; i = connectpoint2[i])
            done = done || Player[i].Kills >= gNet.KillLimit;
    if (gNet.TimeLimit) {
        gNet.TimeLimitClock -= 3;
        // Refreshes the display near each multiple of 120: in steps of 3, the clock at 123 and 120
        // passes and at 117 does not.
        if (gNet.TimeLimitClock % 120 <= 3) PlayerUpdateTimeLimit(&Player[screenpeek]);
        done = done || gNet.TimeLimitClock <= 0;
    }
    if (!done) return;
    // Refilled now so that the next level starts with the full time.
    gNet.TimeLimitClock = gNet.TimeLimit;
    if (Level <= 22) Level++;
    ExitLevel = 1;
    FinishedLevel = 1;
}

void PauseMultiPlay() {
    for (std::int16_t i = connecthead; i >= 0; i = connectpoint2[i]) {
        if (!Pressed(i, SK_PAUSE)) continue;
        GamePaused ^= 1;
        if (GamePaused) {
            for (std::int16_t p = connecthead; p >= 0; p = connectpoint2[p])
                PutStringTimer(&Player[p],
                               static_cast<std::int16_t>((320 - MNU_MeasureString("Game Paused")) / 2), 100,
                               "Game Paused", 999);
            // Prediction is off during a pause, and its former setting is kept because the player
            // may have had it off already.
            SavedPredictionOn = PredictionOn;
            PredictionOn = 0;
            MUSIC_Pause();
        } else {
            PredictionOn = SavedPredictionOn;
            MUSIC_Continue();
            for (std::int16_t p = connecthead; p >= 0; p = connectpoint2[p])
                pClearTextLine(&Player[p], 100);
        }
    }
}
