// The MIDI song player over songs built here, played on a back end that writes down its messages.
#include "audio_fixture.h"
#include "test_midi_file.h"

#include "audio/midi.h"
#include "audio/music.h"
#include "platform/pc/interrupts.h"
#include "utility/task_man.h"
#include "utility/util_lib.h"

#include <gtest/gtest.h>

// The program supplies the utility library's fatal error routine; here it ends like the program.
void Error(const char*, ...) {
    pc::exit_program(1);
}

namespace {

using midi_test::Recorder;
using midi_test::smf;
using midi_test::Track;

class MidiPlayer : public ::testing::Test {
  protected:
    void SetUp() override {
        audio_test::start_machine(nullptr, nullptr);
        Recorder::lines().clear();
        // The identity map lets program numbers through unchanged.
        for (int i = 0; i < 128; i++)
            MIDI_PatchMap[i] = static_cast<std::uint8_t>(i);
        MUSIC_SoundDevice = GenMidi;
        MIDI_SetMidiFuncs(&Recorder::funcs());
        MIDI_SetVolume(255);
        MIDI_ResetUserChannelVolume();
    }
    void TearDown() override {
        MIDI_StopSong();
        MIDI_SetVolume(255); // the library keeps the volumes for the next back end
        MIDI_ResetUserChannelVolume();
        TS_Shutdown();
        MUSIC_SoundDevice = -1;
    }
    // The file is kept in song_ because the player reads its bytes while the song runs, so they
    // must outlive this call. The recorded lines are cleared after the start, so a test sees only
    // what is sent once time passes.
    int play(const std::vector<Track>& tracks, int loop = 0, int division = 96) {
        song_ = smf(tracks, division);
        int status = MIDI_PlaySong(song_.data(), loop, static_cast<std::uint32_t>(song_.size()));
        Recorder::lines().clear();
        return status;
    }
    static void run_ms(int ms) { pc::wait_for(static_cast<pc::Nanos>(ms) * 1'000'000); }
    static std::vector<std::string> notes() { return Recorder::only("on"); }

    std::vector<std::uint8_t> song_;
};

// Leaves the track without its end event so that a caller can add more; end() must follow before
// the track goes into a file.
Track note(int key, int length = 10) {
    Track t;
    t.event(0, {0x90, key, 100}).event(static_cast<std::uint32_t>(length), {0x80, key, 0});
    return t;
}

TEST_F(MidiPlayer, DamagedFilesAreRefused) {
    Track ok = note(60);
    ok.end();
    std::vector<std::uint8_t> good = smf({ok});
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        int status;
    };
    std::vector<std::uint8_t> riff = good, format2 = smf({ok}, 96, 2), notracks = smf({}, 96, 0);
    riff[0] = 'R';
    std::vector<std::uint8_t> second = smf({ok, ok});
    second[14 + 8 + ok.bytes.size()] = 'X'; // the second chunk's tag
    std::vector<std::uint8_t> truncated = good;
    truncated.resize(truncated.size() - 2); // the chunk claims more bytes than the file holds
    std::vector<std::uint8_t> division0 = smf({ok}, 0), tiny(good.begin(), good.begin() + 10);
    const Case cases[] = {
        {"not MThd", riff, MIDI_InvalidMidiFile},     {"format 2", format2, MIDI_UnknownMidiFormat},
        {"no tracks", notracks, MIDI_NoTracks},       {"second chunk", second, MIDI_InvalidTrack},
        {"truncated", truncated, MIDI_InvalidTrack},  {"division 0", division0, MIDI_InvalidMidiFile},
        {"short header", tiny, MIDI_InvalidMidiFile}, {"good", good, MIDI_Ok},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> file = c.file;
        EXPECT_EQ(MIDI_PlaySong(file.data(), 0, static_cast<std::uint32_t>(file.size())), c.status) << c.what;
        EXPECT_EQ(MIDI_SongPlaying(), c.status == MIDI_Ok ? 1 : 0) << c.what;
        MIDI_StopSong();
    }
}

TEST_F(MidiPlayer, TempoAndLength) {
    Track t;
    t.event(0, {0xFF, 0x51, 3, 0x07, 0xA1, 0x20}).event(192, {0x90, 60, 100}).end(0); // 500,000 us
    ASSERT_EQ(play({t}), MIDI_Ok);
    SONG_POSITION length{};
    MIDI_GetSongLength(&length);
    // A tick is 1/192 s at this tempo, held in 65536ths of a second: 341.33 is cut to 341, and 192
    // x 341 / 65536 = 0.99902 s, which gives 999 and not 1000.
    EXPECT_EQ(length.milliseconds, 999u); // 192 ticks of 341/65536 s
    EXPECT_EQ(length.measure, 1);
    EXPECT_EQ(length.beat, 2);
    run_ms(20);
    EXPECT_EQ(MIDI_GetTempo(), 120);

    Track faster;
    // 60,000,000 / 461,538 = 130 beats a minute, and 130 x 96 / 60 = 208 ticks a second, so tick
    // 400 comes at 1.92 s: after the check at 1,020 ms and before the one at 2,020 ms.
    faster.event(0, {0xFF, 0x51, 3, 0x07, 0x0A, 0xE2}).event(400, {0x90, 60, 100}).end(); // 461,538 us
    ASSERT_EQ(play({faster}), MIDI_Ok);
    run_ms(20);
    EXPECT_EQ(MIDI_GetTempo(), 130);
    run_ms(1000); // 400 ticks at 208 a second
    EXPECT_EQ(notes().size(), 0u);
    run_ms(1000);
    EXPECT_EQ(notes().size(), 1u);
}

// One microsecond a beat at 32,767 ticks a beat: the timer runs at its fastest, 10,000 ticks a second.
TEST_F(MidiPlayer, ATempoBeyondTheTimerIsHeldToItsFastestRate) {
    Track t;
    t.event(0, {0xFF, 0x51, 3, 0x00, 0x00, 0x01}).event(1000, {0x90, 60, 100}).end();
    // At 10,000 ticks a second, tick 1000 falls at 100 ms, between the checks at 50 and 200 ms. A
    // timer running much faster would sound the note before the first check.
    ASSERT_EQ(play({t}, 0, 0x7FFF), MIDI_Ok);
    run_ms(50);
    EXPECT_EQ(notes().size(), 0u);
    run_ms(150);
    EXPECT_EQ(notes().size(), 1u);
}

TEST_F(MidiPlayer, LoopsPlayTheirSectionCountPlusOneTimes) {
    struct Case {
        int start_value;
        int end_value;
        std::size_t notes; // within three seconds
    };
    // Controller 116 opens the section with its repeat count and 117 closes it, so a count of 2
    // gives 3 notes. A closing value of 100 instead of 127 does not loop, and the note sounds
    // once.
    const Case cases[] = {{2, 127, 3}, {1, 127, 2}, {2, 100, 1}};
    for (const Case& c : cases) {
        Track t;
        t.event(0, {0xB0, 116, c.start_value}).event(0, {0x90, 60, 100}).event(10, {0x80, 60, 0});
        t.event(0, {0xB0, 117, c.end_value}).end(10);
        ASSERT_EQ(play({t}), MIDI_Ok);
        run_ms(3000);
        EXPECT_EQ(notes().size(), c.notes) << c.start_value << " " << c.end_value;
        EXPECT_EQ(MIDI_SongPlaying(), 0);
    }
}

TEST_F(MidiPlayer, EndlessLoopRunsUntilStopped) {
    Track t;
    // A count of 0 repeats without end.
    t.event(0, {0xB0, 116, 0})
        .event(0, {0x90, 60, 100})
        .event(96, {0x80, 60, 0})
        .event(0, {0xB0, 117, 127})
        .end();
    ASSERT_EQ(play({t}), MIDI_Ok);
    run_ms(5000); // 96 ticks is half a second
    // Five seconds hold about ten passes of 96 ticks; asking for nine leaves room at the edges.
    EXPECT_GE(notes().size(), 9u);
    EXPECT_EQ(MIDI_SongPlaying(), 1);
}

TEST_F(MidiPlayer, LoopWithoutDelaysEndsItsTrack) {
    // No event here has a delay, so an endless loop would never leave its tick. The player ends
    // the track instead, and the song with it.
    Track t;
    t.event(0, {0xB0, 116, 0}).event(0, {0xB0, 1, 1}).event(0, {0xB0, 117, 127}).end();
    ASSERT_EQ(play({t}), MIDI_Ok);
    run_ms(100);
    EXPECT_EQ(MIDI_SongPlaying(), 0);
}

TEST_F(MidiPlayer, ContextJumps) {
    struct Case {
        int context;
        std::vector<std::string> notes;
    };
    // Controller 114 marks where context 3 begins, and 115 is the point where a requested change
    // is taken up. Context 3 jumps back once, repeating note 70, and the second pass goes on to
    // 72. A context the track does not mark changes nothing.
    const Case cases[] = {
        {0, {"on 0 70 100", "on 0 72 100"}},
        {3, {"on 0 70 100", "on 0 70 100", "on 0 72 100"}},
        {7, {"on 0 70 100", "on 0 72 100"}},
        {2, {"on 0 70 100", "on 0 72 100"}}, // the track has no context 2
    };
    for (const Case& c : cases) {
        Track t;
        t.event(0, {0xB0, 114, 3}).event(0, {0x90, 70, 100}).event(10, {0x80, 70, 0});
        t.event(10, {0xB0, 115, 0}).event(0, {0x90, 72, 100}).end(10);
        ASSERT_EQ(play({t}), MIDI_Ok);
        MIDI_SetContext(c.context);
        run_ms(1000);
        EXPECT_EQ(notes(), c.notes) << c.context;
    }
}

TEST_F(MidiPlayer, DeviceControllersChooseTracks) {
    struct Case {
        int card;
        std::initializer_list<int> includes; // controller 110 values
        int exclude;                         // controller 111 value, or -1
        bool plays;
    };
    // An include limits the track to the cards it names: 4 and 2 let the Sound Blaster and the
    // AWE32 play but not General MIDI. The value 127 covers the card in use with either
    // controller. Without an include, the track plays unless the card is excluded.
    const Case cases[] = {
        {SoundBlaster, {4, 2}, -1, true}, {Awe32, {4, 2}, -1, true}, {GenMidi, {4, 2}, -1, false},
        {UltraSound, {127}, -1, true},    {GenMidi, {}, 127, false}, {GenMidi, {}, 3, true},
    };
    for (const Case& c : cases) {
        MUSIC_SoundDevice = c.card;
        Track t;
        for (int v : c.includes)
            t.event(0, {0xB0, 110, v});
        if (c.exclude >= 0) t.event(0, {0xB0, 111, c.exclude});
        t.event(0, {0x90, 60, 100}).end(10);
        ASSERT_EQ(play({t}), MIDI_Ok);
        run_ms(200);
        EXPECT_EQ(notes().size(), c.plays ? 1u : 0u) << c.card;
    }
}

TEST_F(MidiPlayer, ChannelVolumes) {
    Track t;
    t.event(0, {0xB0, 7, 100}).event(0, {0xB9, 7, 100}).end(10);
    // Without the back end's own volume, the master volume scales every channel.
    MIDI_SetVolume(128);
    // User channels count from 1, so 10 is channel 9: its 100 is halved to 50 by the master volume
    // and again to 25. Numbers 0 and 17 are out of range and ignored, which is why channel 0 still
    // gets 50.
    MIDI_SetUserChannelVolume(10, 128);
    MIDI_SetUserChannelVolume(0, 0);
    MIDI_SetUserChannelVolume(17, 0);
    ASSERT_EQ(play({t}), MIDI_Ok);
    run_ms(100);
    EXPECT_EQ(Recorder::only("cc"), (std::vector<std::string>{"cc 0 7 50", "cc 9 7 25"}));

    // This back end has a volume of its own, so the channel controllers pass through at 100;
    // scaling them as well would apply the master volume twice.
    MIDI_SetMidiFuncs(&Recorder::funcs(true));
    MIDI_ResetUserChannelVolume();
    MIDI_SetVolume(128);
    ASSERT_EQ(play({t}), MIDI_Ok);
    run_ms(100);
    EXPECT_EQ(Recorder::only("cc"), (std::vector<std::string>{"cc 0 7 100", "cc 9 7 100"}));
}

TEST_F(MidiPlayer, SongEndAndRestart) {
    Track a = note(60), b = note(64, 30);
    a.end();
    b.end();
    ASSERT_EQ(play({a, b}), MIDI_Ok);
    run_ms(1000);
    EXPECT_EQ(MIDI_SongPlaying(), 0);
    EXPECT_EQ(notes().size(), 2u);

    ASSERT_EQ(play({a, b}, 1), MIDI_Ok);
    run_ms(1000);
    EXPECT_EQ(MIDI_SongPlaying(), 1);
    // At 192 ticks a second a pass lasts 0.16 s, so one second holds about six passes of two
    // notes.
    EXPECT_GE(notes().size(), 8u); // 31 ticks a pass
}

TEST_F(MidiPlayer, SeekingPlaysSilently) {
    Track t = note(60, 96);
    t.event(96, {0xB0, 1, 5}).event(0, {0x90, 62, 100}).end(96);
    ASSERT_EQ(play({t}), MIDI_Ok);
    // Tick 150 lies after note 60, which spans ticks 0 to 96, and 42 ticks or about 219 ms before
    // note 62 at tick 192. The 400 ms run below reaches that note but not the track's end at tick
    // 288.
    MIDI_SetSongTick(150);
    SONG_POSITION at{};
    MIDI_GetSongPosition(&at);
    EXPECT_EQ(at.tickposition, 150u);
    EXPECT_EQ(notes().size(), 0u); // passed notes are not sent
    EXPECT_EQ(Recorder::only("pc").size(), 0u);
    run_ms(400);
    EXPECT_EQ(notes(), std::vector<std::string>{"on 0 62 100"});

    MIDI_SetSongTick(10'000); // past the end without the loop flag
    EXPECT_EQ(MIDI_SongPlaying(), 0);
}

} // namespace
