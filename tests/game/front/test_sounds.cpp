// The sound layer on the virtual Sound Blaster: distance and direction, the voices it starts, the
// positional list's stops and restarts, the cache locks and the captured output.
#include "game/frame/config.h"
#include "game/frame/game.h"
#include "game/frame/net.h"
#include "game/frame/qxconfig.h"
#include "game/frame/sync.h"
#include "game/front/menus.h"
#include "game/front/sounds.h"
#include "game/player/player.h"

#include "audio/fx_man.h"
#include "engine/build.h"
#include "platform/pc/interrupts.h"
#include "platform/pc/machine.h"
#include "tests/support/temp_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// An 8-bit VOC at 11,025 Hz: a square wave of `samples` samples in one sound block.
Bytes MakeVoc(std::uint32_t samples) {
    Bytes v = {'C', 'r', 'e', 'a', 't', 'i', 'v',  'e', ' ', 'V',  'o',  'i',  'c',
               'e', ' ', 'F', 'i', 'l', 'e', 0x1A, 26,  0,   0x0A, 0x01, 0x29, 0x11};
    // The block's type, its length in three bytes, the rate and the format. The length includes
    // the last two: 2205 samples give 2207, stored as 9F 08 00. The rate byte is 256 - 90 = 166.
    for (std::uint32_t b : {1u, (samples + 2) & 0xFF, ((samples + 2) >> 8) & 0xFF, (samples + 2) >> 16,
                            256u - 1000000 / 11025, 0u})
        v.push_back(static_cast<std::uint8_t>(b));
    for (std::uint32_t i = 0; i < samples; i++)
        v.push_back((i / 25) % 2 ? 0x40 : 0xC0);
    v.push_back(0);
    return v;
}

void WriteFile(const std::string& name, const Bytes& b) {
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Seconds of virtual time with the machine running (the card plays, voices end, callbacks run).
void RunFor(double seconds) {
    pc::wait_for(static_cast<pc::Nanos>(seconds * pc::nanos_per_second));
}

// One listener, player 0 at the origin, with a fresh machine and an empty sound cache. Player,
// voc, gs and the positional list are globals that outlive a case, so SetUp puts back the ones the
// cases depend on and TearDown empties the list.
class Sound : public testing::Test {
  protected:
    // The case writes its sound files in a folder of its own: cases run side by side.
    test_support::ScopedFolder folder_{"sound"};
    void SetUp() override {
        unsetenv("QX_CARDS");
        setenv("BLASTER", "A220 I5 D1 H5 T6", 1);
        pc::reset_machine();
        for (PLAYER& pp : Player)
            pp = PLAYER{};
        screenpeek = 0;
        connecthead = 0;
        // Ends the list of players after player 0.
        connectpoint2[0] = -1;
        gs.FxOn = 1;
        gs.Ambient = 1;
        gs.Kiwi = 0;
        gs.ReverseStereo = 0;
        UsingMenus = 0;
        InMenuLevel = 0;
        // A case checks that a sound was not loaded or that its lock has an exact value, so
        // nothing cached by an earlier case may remain.
        for (SOUND_ENTRY& v : voc) {
            v.data = nullptr;
            v.lock = 0;
        }
        // The rows 2, 256 and 257 get about 0.2 seconds and so are over after a RunFor(0.5). The
        // others get about two seconds.
        for (int n : {2, 15, 158, 161, 173, 256, 257})
            WriteFile(voc[n].name, MakeVoc(n == 2 || n == 256 || n == 257 ? 2205 : 22050));
    }
    void TearDown() override {
        // The positional sounds are stopped while the device still exists to stop them on.
        Terminate3DSounds();
        UnInitSound();
        pc::reset_machine();
    }
    // Eight voices leave room for everything a case starts; the case about competing voices asks
    // for two.
    void StartDevice(int voices) {
        FXDevice = SoundBlaster;
        ASSERT_EQ(FX_GetBlasterSettings(&BlasterConfig), FX_Ok);
        NumVoices = voices;
        NumChannels = 2;
        NumBits = 16;
        MixRate = 22050;
        FXVolume = 255;
        InitFX();
        ASSERT_EQ(FxInitialized, 1) << FX_ErrorString(FX_Error);
    }
    // Counts entries, not voices: a loop waiting out of range is included, though nothing of it is
    // heard.
    static int Count() {
        int n = 0;
        for (SOUND3D* p = voc3dstart; p; p = p->next)
            n++;
        return n;
    }
};

// ---- Distance and direction

TEST_F(Sound, DistanceRulesAndDirectionsFromTheViewedPlayer) {
    struct Case {
        const char* what;
        std::int32_t x, y, z, rule, dist;
    };
    // The scale is 19000, so 9500 gives 128, and results are held at 255. A positive rule is taken
    // off first: 17500 - 8000 = 9500, again 128. The negative rule -8000 doubles what lies past
    // its near zone: 4750 counts as 9500. Height is divided by 16 before it counts.
    const Case cases[] = {
        {"at the listener", 0, 0, 0, 0, 0},
        {"half the scale away", 9500, 0, 0, 0, 128},
        {"the scale away", 19000, 0, 0, 0, 255},
        {"beyond the scale", 100000, 0, 0, 0, 255},
        {"height counts a sixteenth", 0, 0, 16 * 9500, 0, 128},
        {"within a full-volume reach", 8000, 0, 0, 8000, 0},
        {"past a full-volume reach", 0, 27000, 0, 8000, 255},
        {"a reach taken off", 17500, 0, 0, 8000, 128},
        {"decaying, within 1000", 1000, 0, 0, -8000, 0},
        {"decaying, doubled past 1000", 4750, 0, 0, -8000, 128},
        {"decaying rule -16000, within 500", 0, 500, 0, -16000, 0},
    };
    // The listener stands away from the origin, so a calculation that forgot to subtract the
    // listener's position would fail.
    Player[0].posx = 1000;
    Player[0].posy = -2000;
    Player[0].posz = 3 << 8;
    for (const Case& c : cases)
        EXPECT_EQ(SoundDist(1000 + c.x, -2000 + c.y, (3 << 8) + c.z, c.rule), c.dist) << c.what;

    struct Dir {
        std::int16_t pang;
        std::int32_t dx, dy, angle;
    };
    // The result has 32 steps to the turn, clockwise from straight ahead, while pang has 2048, so
    // 64 units make one step. With pang 1536 the player faces -y, and +x lies 512 units clockwise
    // of that: 512 / 64 = 8.
    const Dir dirs[] = {
        {0, 100, 0, 0},    // ahead
        {0, 0, 100, 8},    // a quarter turn clockwise: the right
        {0, -100, 0, 16},  // behind
        {0, 0, -100, 24},  // the left
        {512, 0, 100, 0},  // ahead after turning
        {512, 100, 0, 24}, // then the old ahead is on the left
        {1536, 100, 0, 8},
    };
    for (const Dir& d : dirs) {
        Player[0].pang = d.pang;
        EXPECT_EQ(SoundAngle(1000 + d.dx, -2000 + d.dy), d.angle) << d.pang << " " << d.dx << "," << d.dy;
    }
}

// ---- Starting voices

TEST_F(Sound, StartsAtTheRightVolumeOrNotAtAll) {
    StartDevice(8);
    std::int32_t zero[3] = {0, 0, 0};
    EXPECT_GT(PlaySound(2, &zero[0], &zero[1], &zero[2], V3DF_NONE), 0) << "no position: full volume";
    std::int32_t near[3] = {100, 0, 0}, far[3] = {50000, 0, 0};
    EXPECT_GT(PlaySound(2, &near[0], &near[1], &near[2], V3DF_NONE), 0);
    EXPECT_EQ(PlaySound(2, &far[0], &far[1], &far[2], V3DF_NONE), -1) << "out of range";
    // The first voice sets the lock to 200 and the second adds one. A start refused for distance
    // must leave no trace here, or the sound would stay locked in the cache.
    EXPECT_EQ(voc[2].lock, 201) << "two voices hold it; the far one gave its lock back";
    EXPECT_EQ(PlaySound(15, &far[0], &far[1], &far[2], V3DF_NONE), -1) << "a far loop waits";
    EXPECT_GT(PlaySound(15, &far[0], &far[1], &far[2], V3DF_START_ANYWAY), 0) << "unless started anyway";
    // The flag is used up by the start and is gone from the entry, which from then on is like that
    // of a loop started normally.
    EXPECT_EQ(voc3dend->flags & V3DF_START_ANYWAY, 0);

    gs.Kiwi = 1;
    // Refused although the position is near and other sounds still play; only the Kiwi setting
    // stands in its way.
    EXPECT_EQ(PlaySound(432, &near[0], &near[1], &near[2], V3DF_NONE), -1) << "locked for the parental lock";
    gs.Kiwi = 0;
    // With V3DF_AMBIENT the number is a row of the ambient table, not of voc, so 100 can be out of
    // range here though voc has rows beyond it.
    EXPECT_EQ(PlaySound(100, &near[0], &near[1], &near[2], V3DF_AMBIENT), -1) << "bad ambient number";
    gs.FxOn = 0;
    EXPECT_EQ(PlaySound(2, &near[0], &near[1], &near[2], V3DF_NONE), -1);
}

TEST_F(Sound, MissingFileIsNoVoiceAndNoLock) {
    StartDevice(8);
    // SetUp writes no file for row 3; this makes sure that none is there.
    std::remove(voc[3].name);
    std::int32_t near[3] = {100, 0, 0};
    EXPECT_EQ(PlaySound(3, &near[0], &near[1], &near[2], V3DF_NONE), -1);
    EXPECT_EQ(voc[3].lock, 0);
    // The entry is already in the list when the load fails, so it is marked for removal rather
    // than left as a sound that waits.
    EXPECT_TRUE(voc3dend->deleted);
}

TEST_F(Sound, SecondSpeechIsDroppedWhileTheFirstPlays) {
    StartDevice(8);
    PLAYER* pp = &Player[0];
    std::int32_t at[3] = {100, 0, 0};
    _PlayerSound(__FILE__, __LINE__, 256, &at[0], &at[1], &at[2], V3DF_NONE, pp);
    ASSERT_EQ(pp->Talking, 1);
    EXPECT_EQ(pp->TalkSound, 256);
    _PlayerSound(__FILE__, __LINE__, 257, &at[0], &at[1], &at[2], V3DF_NONE, pp);
    EXPECT_EQ(pp->TalkSound, 256);
    // The second speech is turned away before its file is read, so a dropped line costs no
    // loading.
    EXPECT_EQ(voc[257].data, nullptr) << "never loaded";
    RunFor(0.5);
    // The half second ends the voice; the player's state is looked at only after an update of the
    // list has followed.
    DoUpdateSounds3D();
    EXPECT_EQ(pp->Talking, 0) << "the ended speech frees the player";
    EXPECT_EQ(pp->TalkSound, -1);
}

// The dead say nothing; a jumping player still speaks.
TEST_F(Sound, OnlyTheLivingSpeak) {
    StartDevice(8);
    PLAYER* pp = &Player[0];
    std::int32_t at[3] = {100, 0, 0};
    pp->Flags = PLF_DEAD;
    _PlayerSound(__FILE__, __LINE__, 256, &at[0], &at[1], &at[2], V3DF_NONE, pp);
    EXPECT_EQ(pp->Talking, 0);
    // Replaces the dead flag instead of adding to it, so the same call now differs from the
    // refused one only in the player's flags.
    pp->Flags = PLF_JUMPING;
    _PlayerSound(__FILE__, __LINE__, 256, &at[0], &at[1], &at[2], V3DF_NONE, pp);
    EXPECT_EQ(pp->Talking, 1);
}

// The locks the end-of-voice callback lowers at interrupt time come back to rest.
TEST_F(Sound, LocksReturnToRestAfterTheVoicesEnd) {
    StartDevice(8);
    std::int32_t at[3] = {0, 0, 0};
    ASSERT_GT(PlaySound(2, &at[0], &at[1], &at[2], V3DF_NONE), 0);
    ASSERT_GT(PlaySound(2, &at[0], &at[1], &at[2], V3DF_NONE), 0);
    EXPECT_EQ(voc[2].lock, 201);
    RunFor(0.5);
    EXPECT_EQ(FX_SoundsPlaying(), 0);
    // 199 is the value at rest: the sound is no longer held, but its lock does not go back to the
    // 0 it had before loading.
    EXPECT_EQ(voc[2].lock, 199);
    ASSERT_GT(PlaySound(15, &at[0], &at[1], &at[2], V3DF_START_ANYWAY), 0);
    // A loop does not end by itself, so its lock has to be given back by the stop. No virtual time
    // is run between this call and the check.
    Terminate3DSounds();
    EXPECT_EQ(voc[15].lock, 199) << "stopped loop released";
    EXPECT_EQ(voc3dstart, nullptr);
}

// ---- The positional list

TEST_F(Sound, LoopStopsOutOfRangeAndRestartsBackInRange) {
    StartDevice(8);
    // The sound is given pointers into this sprite and V3DF_FOLLOW, so each update reads the
    // sprite's present position. Moving sp.x is all it takes to move the sound.
    spritetype& sp = sprite[0];
    sp = spritetype{};
    sp.x = 3000;
    ASSERT_GT(PlaySound(15, &sp.x, &sp.y, &sp.z, V3DF_FOLLOW), 0);
    // Applies to the entry added last, so it has to follow its PlaySound before another sound is
    // started.
    Set3DSoundOwner(0);
    int first = voc3dend->handle;
    DoUpdateSounds3D();
    EXPECT_TRUE(FX_SoundActive(first));

    sp.x = 60000;
    DoUpdateSounds3D();
    EXPECT_FALSE(FX_SoundActive(first)) << "stopped at range 255";
    EXPECT_EQ(Count(), 1) << "kept, waiting";
    // A second update out of range must neither start the loop again nor drop its entry.
    DoUpdateSounds3D();
    EXPECT_EQ(FX_SoundsPlaying(), 0);

    sp.x = 2000;
    DoUpdateSounds3D();
    // The restart makes a new entry and removes the waiting one. The owner has to be carried over,
    // or DeleteNoSoundOwner below would not find the sound.
    ASSERT_EQ(Count(), 1) << "the old entry replaced by the restart";
    EXPECT_EQ(voc3dstart->owner, 0);
    EXPECT_GT(voc3dstart->handle, 0);
    EXPECT_TRUE(FX_SoundActive(voc3dstart->handle));

    DeleteNoSoundOwner(0);
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(FX_SoundsPlaying(), 0);
}

// Cut-off loops compete for the voices: the nearest take the first slots; one replaced in a slot is
// dropped for this update.
TEST_F(Sound, RestartsGoToTheNearestWhenVoicesRunOut) {
    StartDevice(2);
    const std::int32_t ambient[3] = {0, 1, 2}; // looping rows 158, 161, 173
    for (int i = 0; i < 3; i++) {
        sprite[i] = spritetype{};
        sprite[i].x = 90000;
        // 90000 is out of range, so no voice starts and the result is -1, yet the three loops stay
        // in the list and wait.
        EXPECT_EQ(PlaySound(ambient[i], &sprite[i].x, &sprite[i].y, &sprite[i].z, V3DF_FOLLOW | V3DF_AMBIENT),
                  -1);
        Set3DSoundOwner(static_cast<std::int16_t>(i));
    }
    ASSERT_EQ(Count(), 3);
    // Looks for a live voice as well as the owner, since a waiting entry has its owner but nothing
    // playing.
    auto playing = [](int s) {
        for (SOUND3D* p = voc3dstart; p; p = p->next)
            if (p->owner == s && p->handle > 0 && FX_SoundActive(p->handle)) return true;
        return false;
    };
    // In list order far, middle, near: each nearer one takes slot 0 from the one before it.
    sprite[0].x = 9000 + 8000;
    sprite[1].x = 6000 + 8000;
    sprite[2].x = 3000 + 8000;
    DoUpdateSounds3D();
    EXPECT_FALSE(playing(0));
    EXPECT_FALSE(playing(1));
    EXPECT_TRUE(playing(2));
    // The replaced loops are still waiting in the list, and the one free voice now goes to one of
    // them. Which one is left open.
    DoUpdateSounds3D();
    EXPECT_TRUE(playing(0) != playing(1)) << "one voice was left";
    // With both voices taken, a further update must not take the nearest loop's voice away.
    DoUpdateSounds3D();
    EXPECT_TRUE(playing(2));
    EXPECT_EQ(FX_SoundsPlaying(), 2);
}

// An intermittent sound waits its random pause, 3 counts per update, then plays again.
TEST_F(Sound, TimedAmbientRepeatsAfterItsPause) {
    StartDevice(8);
    std::int32_t at[3] = {100, 0, 0};
    // Shortened to 1000 samples, about 0.09 seconds, so that the sound is over before the updates
    // are counted.
    WriteFile(voc[ambarray[3].diginame].name, MakeVoc(1000));
    ASSERT_GT(PlaySound(3, &at[0], &at[1], &at[2], V3DF_AMBIENT), 0);
    SOUND3D* p = voc3dend;
    // The caller passed only V3DF_AMBIENT; the timed flag and the pause are added by PlaySound.
    ASSERT_TRUE(p->flags & V3DF_TIMED);
    std::int32_t pause = p->maxtics;
    EXPECT_LT(pause, 120);
    RunFor(0.5);
    int updates = 0;
    // The head of the list changes when the waiting entry is replaced by the new start. A pause
    // below 120 needs at most 40 updates, so the bound of 100 only ends a run in which nothing
    // restarts.
    while (voc3dstart == p && updates < 100) {
        DoUpdateSounds3D();
        updates++;
    }
    // The pause is divided by 3 and rounded up: 7 counts take (7 + 2) / 3 = 3 updates. A pause of
    // 0 still needs one update to be noticed.
    EXPECT_EQ(updates, std::max(1, (pause + 2) / 3));
    ASSERT_NE(voc3dstart, nullptr);
    EXPECT_EQ(voc3dstart->num, 3);
}

TEST_F(Sound, DopplerFollowsTheChangeOfDistanceWithinItsLimit) {
    StartDevice(8);
    for (int i = 0; i < 2; i++) {
        sprite[i] = spritetype{};
        sprite[i].x = 1000;
    }
    ASSERT_GT(PlaySound(2, &sprite[0].x, &sprite[0].y, &sprite[0].z, V3DF_FOLLOW), 0);
    SOUND3D* a = voc3dend;
    ASSERT_GT(PlaySound(15, &sprite[1].x, &sprite[1].y, &sprite[1].z, V3DF_FOLLOW), 0);
    Set3DSoundOwner(1);
    SOUND3D* b = voc3dend;
    // The division is in whole numbers, 19000 / 256 = 74, so the sprites move by 2220 and 7400
    // units.
    sprite[0].x = 1000 + 19000 / 256 * 30; // 30 steps farther
    sprite[1].x = 1000 + 19000 / 256 * 100;
    // Read before the update, which overwrites prev_dist with the new distance.
    std::int16_t a0 = a->prev_dist, b0 = b->prev_dist;
    DoUpdateSounds3D();
    EXPECT_GT(a->prev_dist - a0, 20);
    EXPECT_GT(b->prev_dist - b0, 100);
}

// ---- What reaches the game

// The sound layer's arithmetic reaches only the voices: the sync checks read the same with sound on
// and off.
TEST_F(Sound, SyncStateIsTheSameWithSoundOnAndOff) {
    // Plays one scene and returns its checksums. The sprite lists are set up anew and the sounds
    // removed at the end, so the second run begins like the first and differs only in FxOn.
    auto play = [](bool on) {
        gs.FxOn = on;
        initspritelists();
        for (int i = 0; i < 2; i++) {
            std::int16_t s = insertsprite(0, 0);
            sprite[s].x = 2000 + 1000 * i;
        }
        Player[0].posx = 10;
        std::int32_t at[3] = {100, 200, 0};
        PlaySound(2, &at[0], &at[1], &at[2], V3DF_NONE);
        PlaySound(15, &sprite[0].x, &sprite[0].y, &sprite[0].z, V3DF_FOLLOW);
        Set3DSoundOwner(0);
        PlaySound(0, &sprite[1].x, &sprite[1].y, &sprite[1].z,
                  V3DF_FOLLOW | V3DF_AMBIENT | V3DF_START_ANYWAY);
        Set3DSoundOwner(1);
        for (int t = 0; t < 20; t++) {
            // Twenty moves of 3000 carry the sprite 60000 units, beyond the scale of 19000, so its
            // following loop also goes through being cut off for distance.
            sprite[0].x += 3000;
            DoUpdateSounds3D();
            RunFor(0.05);
        }
        std::vector<std::uint16_t> sums;
        // The table of check functions ends with a null entry.
        for (int i = 0; SyncFunc[i]; i++)
            sums.push_back(SyncFunc[i]());
        sums.push_back(static_cast<std::uint16_t>(krandcount));
        Terminate3DSounds();
        return sums;
    };
    // Started once, before both runs, so the device is there for the silent run as well.
    StartDevice(8);
    std::vector<std::uint16_t> with = play(true);
    std::vector<std::uint16_t> without = play(false);
    EXPECT_EQ(with, without);
}

// Headless capture: a sound on the listener's left is louder in the left channel.
TEST_F(Sound, CapturedSoundOnTheLeftIsLouderOnTheLeft) {
    std::string path = testing::TempDir() + "game_sound_capture.wav";
    setenv("QX_AUDIO_CAPTURE", path.c_str(), 1);
    // SetUp has already made a machine without the capture setting; a new one is needed after the
    // variable is set, and the device must be started on that one.
    pc::reset_machine();
    StartDevice(8);
    RunFor(0.25);
    Player[0].pang = 0; // facing +x: the left is -y
    // Straight to the left at 3000 units, well inside the range, so distance does not silence it.
    std::int32_t at[3] = {0, -3000, 0};
    ASSERT_GT(PlaySound(2, &at[0], &at[1], &at[2], V3DF_NONE), 0);
    RunFor(0.5);
    // The device and the machine are shut down before the file is opened, so the capture is
    // finished when it is read. TearDown calls both again.
    UnInitSound();
    pc::reset_machine();
    // The variable belongs to the whole process and would make later cases capture too.
    unsetenv("QX_AUDIO_CAPTURE");

    std::ifstream in(path, std::ios::binary);
    Bytes b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 44 bytes of header and 4 bytes for each pair of 16-bit samples: 4410 pairs are 0.2 seconds
    // at 22,050 a second.
    ASSERT_GT(b.size(), 44u + 4 * 4410);
    std::int64_t left = 0, right = 0;
    for (std::size_t at16 = 44; at16 + 3 < b.size(); at16 += 4) {
        // The low byte comes first, and the cast restores the sign before the size is taken.
        // Adding up sizes keeps the two halves of a wave from cancelling out.
        left += std::abs(static_cast<std::int16_t>(b[at16] | b[at16 + 1] << 8));
        right += std::abs(static_cast<std::int16_t>(b[at16 + 2] | b[at16 + 3] << 8));
    }
    EXPECT_GT(left, 0);
    // Asks for a clear margin of a quarter: a right sum of 800 needs a left sum above 1000.
    EXPECT_GT(left, right + right / 4) << "left " << left << " right " << right;
}

} // namespace
