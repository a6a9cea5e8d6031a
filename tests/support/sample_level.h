// For tests that play a sample level in the test process: one local player, the level set up as the
// level start does it as far as the world and the player's movement need, and tics fed by packet.
#pragma once

#include "engine/build.h"
#include "game/actors/sprite.h"
#include "game/frame/demo.h"
#include "game/frame/game.h"
#include "game/frame/net.h"
#include "game/frame/player.h"
#include "game/frame/scrip2.h"
#include "game/frame/sync.h"
#include "game/front/vis.h"
#include "game/player/player.h"
#include "game/weapons/weapon.h"
#include "game/world/break.h"
#include "game/world/jsector.h"
#include "game/world/light.h"
#include "game/world/rooms.h"
#include "game/world/sector.h"
#include "game/world/track.h"
#include "platform/pc/machine.h"
#include "tests/support/process_state.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

namespace test_support {

// One local player without a network, a new game, every player record cleared.
inline void NewSinglePlayerGame() {
    numplayers = 1;
    myconnectindex = connecthead = 0;
    connectpoint2[0] = -1;
    CommEnabled = 0;
    gNet = {};
    NewGame = 1;
    for (PLAYER& p : Player)
        p = PLAYER{};
    for (USER& u : puser)
        u = USER{}; // what the previous level's bodies carried into the next
}

// A fresh machine whose drive C: is the case's copy of the sample folder, and a new single-player game
// with the breakable tables and the voxel and parental lists as the game's start leaves them.
inline bool OpenSampleData() {
    ::setenv("QX_DRIVE_C", sample_copy().c_str(), 1);
    pc::reset_machine();
    if (initgroupfile("qx.grp") < 0) return false;
    SortBreakInfo();
    LoadKVXFromScript("qxvoxfil.txt");
    LoadPLockFromScript("qxplock.txt");
    NewSinglePlayerGame();
    return true;
}

// Loads the map and starts the level as the program's level start does, in its order: the players
// and their sprites before the level's sprites (so every sprite takes the number it takes in the
// program), the clock and the random seed reset before the sprites are set up and again as play
// starts.
inline bool LoadSampleLevel(const char* map) {
    PLAYER* pp = &Player[0];
    InitLevelGlobals();
    InitTimingVars();
    TotalKillable = 0;
    if (loadboard(map, &pp->posx, &pp->posy, &pp->posz, &pp->pang, &pp->cursectnum) != 0) return false;
    if (sector[0].extra != -1) {
        visibility = sector[0].extra;
        sector[0].extra = 0;
    }
    NormalVisibility = static_cast<std::int16_t>(visibility);
    InitAllPlayers();
    QueueReset(); // a previous level's decals are not this one's sprites
    PreMapCombineFloors();
    InitMultiPlayerInfo();
    InitAllPlayerSprites();
    InitTimingVars();
    SpriteSetup();
    SpriteSetupPost();
    InitLighting();
    TrackSetup();
    PlayerPanelSetup();
    SectorSetup();
    JS_InitMirrors();
    JS_InitLockouts();
    PlaceSectorObjectsOnTracks();
    PlaceActorsOnTracks();
    PostSetupSectorObject();
    SetupMirrorTiles();
    initlava();
    InitNetVars();
    InitSyncVars();
    InitTimingVars();
    return true;
}

// A recording's header: the players' starts, the skill and the network rules, and where its tics begin.
struct RecordingHead {
    DEMO_HEADER header{};
    DEMO_START_POS starts[MAX_QX_PLAYERS]{};
    std::int16_t skill = 0;
    DEMO_NET net{};
    std::size_t tics_at = 0;
};

inline bool ReadRecordingHead(const std::string& demo, RecordingHead* head) {
    if (!DemoParseHeader(reinterpret_cast<const std::uint8_t*>(demo.data()), demo.size(), &head->header,
                         head->starts, &head->skill, &head->net))
        return false;
    head->tics_at = DEMO_HEADER_SIZE + head->header.numplayers * std::size_t{DEMO_START_PT_SIZE} +
                    DEMO_SKILL_SIZE + DEMO_NET_SIZE;
    return true;
}

// The checksums' table, as the packet layer makes it when the program starts.
inline void MakeCrcTable() {
    for (int i = 0; i < 256; ++i) {
        std::uint32_t crc = static_cast<std::uint32_t>(i) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1;
        crctable[i] = static_cast<std::uint16_t>(crc);
    }
}

// What starting a recorded level sets that a case's fixture does not put back, put back at its end.
struct KeptForPlayback {
    std::int16_t sync_bytes = NumSyncBytes, level = Level;
    std::array<std::uint16_t, 256> crc;
    KeptForPlayback() { std::copy(std::begin(crctable), std::end(crctable), crc.begin()); }
    ~KeptForPlayback() {
        NumSyncBytes = sync_bytes, Level = level;
        std::copy(crc.begin(), crc.end(), std::begin(crctable));
    }
};

// The level a one-player recording names, started in the test process as the program starts its
// playback, every checksum on as -demosyncrecord sets them; false when the header or the level fails.
inline bool StartRecordedLevel(const std::string& demo, RecordingHead* head) {
    if (!ReadRecordingHead(demo, head) || !OpenSampleData()) return false;
    MakeCrcTable();
    Skill = head->skill;
    Level = head->header.Episode;
    NumSyncBytes = 8;
    DebugOperate = 1;                       // as the program's start sets it: use drives and operates
    return loadpics("tiles000.art") == 0 && // items are taken and shots hit by the pictures' sizes
           LoadSampleLevel(head->header.map_name);
}

// Ends the level as the game does between levels (its sprites, sector records and the players' lists
// go), so the next case's level starts from nothing of this one, closes the group, and leaves use as
// the test process starts it.
inline void EndSampleLevel() {
    TerminateLevel();
    uninitgroupfile();
    DebugOperate = 0;
}

// One simulated tic with the player's packet.
inline void PlayTic(PLAYER* pp, std::uint32_t bits, std::int16_t vel, std::int16_t svel = 0,
                    std::int8_t angvel = 0) {
    INPUT_PACKET& in = pp->InputRing[movefifoplc & (MOVEFIFOSIZE - 1)];
    in = INPUT_PACKET{};
    in.vel = vel, in.svel = svel, in.angvel = angvel;
    in.bits = bits;
    domovethings();
}

} // namespace test_support
