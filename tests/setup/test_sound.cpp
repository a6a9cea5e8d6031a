// The sound, music and remote-ridicule tests on the virtual PC's cards, heard in the audio capture.
#include "rts_file.h"
#include "screen.h"

#include "audio/fx_man.h"
#include "audio/music.h"
#include "platform/devices/mpu401.h"
#include "platform/dos/files.h"
#include "platform/pc/audio_out.h"
#include "setup/config.h"
#include "setup/rts.h"
#include "setup/setup.h"
#include "setup/testvoc.h"
#include "setup/theme.h"
#include "utility/task_man.h"
#include "tests/support/temp_path.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

using namespace setup_test;

namespace {

constexpr pc::Nanos ms = 1'000'000;

// A Creative Voice File of one block of 8-bit samples at about 11 kHz.
std::string Voc(std::uint8_t amplitude) {
    std::string v = "Creative Voice File\x1a";
    // The offset of the first block, 26, the version 0x010A and its check value 0x1129, which is
    // ~0x010A + 0x1234 in 16 bits. The explicit length keeps the zero byte in the string.
    v += std::string("\x1a\x00\x0a\x01\x29\x11", 6);
    constexpr std::size_t samples = 4000;
    // The block's length also counts the rate and codec bytes: 4002, stored as A2 0F 00. Rate byte
    // 166 means 1,000,000 / (256 - 166), about 11,111 samples a second.
    std::size_t length = samples + 2;
    v += {'\x01', static_cast<char>(length & 0xFF), static_cast<char>(length >> 8),
          '\0',   static_cast<char>(166),           '\0'};
    // A square wave of ten samples low and ten high around the middle value 128. Amplitude 0 gives
    // a flat line, so a sound that plays but is silent.
    for (std::size_t i = 0; i < samples; ++i)
        v += static_cast<char>(i / 10 % 2 ? 128 + amplitude : 128 - amplitude);
    return v + '\0';
}

// A WAVE file of 8-bit mono samples at 11,025 Hz.
std::string Wav(std::uint8_t amplitude) {
    constexpr std::int32_t samples = 4000;
    // The underscores hold the places of the two sizes, at bytes 4 and 40, which Put32 fills in
    // below.
    std::string w = "RIFF____WAVEfmt ";
    // A format chunk of 16 bytes: PCM, one channel, 0x2B11 = 11,025 samples and as many bytes a
    // second, one byte a frame, 8 bits.
    w += std::string("\x10\0\0\0\x01\0\x01\0\x11\x2b\0\0\x11\x2b\0\0\x01\0\x08\0", 20);
    w += "data____";
    // The RIFF size leaves out its own first 8 bytes: 44 bytes of headers less 8 is 36.
    Put32(w, 4, 36 + samples);
    Put32(w, 40, samples);
    for (std::int32_t i = 0; i < samples; ++i)
        w += static_cast<char>(i / 10 % 2 ? 128 + amplitude : 128 - amplitude);
    return w;
}

// Left and right peaks of a stretch of captured frames.
struct Loudness {
    int left = 0, right = 0;
};

class SoundTest : public testing::Test {
  protected:
    // The capture file is removed last, after the reset that closes it. The variables belong to
    // the whole process and would otherwise reach the tests that follow.
    void TearDown() override {
        ShutdownWindows();
        ShutdownTextMode();
        TS_Shutdown();
        pc::reset_machine();
        for (const char* name : {"QX_CARDS", "QX_AUDIO_CAPTURE", "QX_MIDI_SYNTH", "BLASTER"})
            unsetenv(name);
        std::filesystem::remove(capture_);
    }

    // A fresh machine with the cards and its text screen, the settings at their defaults.
    void Start(const char* cards) {
        // The variables are set before the reset so that the new machine finds them. A BLASTER
        // setting from the surrounding shell is removed, as it could name another port than the
        // virtual card's.
        setenv("QX_CARDS", cards, 1);
        setenv("QX_AUDIO_CAPTURE", capture_.c_str(), 1);
        setenv("QX_MIDI_SYNTH", "none", 1);
        unsetenv("BLASTER");
        ShutdownWindows();
        ShutdownTextMode();
        TS_Shutdown();
        pc::reset_machine();
        SetTextGeometry(80, 25);
        // Keeps what StartTextMode prints out of the test's own output.
        testing::internal::CaptureStdout();
        StartTextMode();
        testing::internal::GetCapturedStdout();
        StartWindows();
        SetDefaults();
    }

    // Every 10 ms, which of the texts is on the screen (or none) against the output frame reached.
    void WatchScreen(std::vector<std::string> texts) {
        watched_ = std::move(texts);
        Watch();
    }
    // Notes one look and books the next on the virtual clock, so the looks go on while the test
    // under way lets time pass. If several texts are up, the last in the list counts.
    void Watch() {
        std::string shown;
        for (const std::string& t : watched_)
            if (FindOnScreen(t)) shown = t;
        seen_[pc::machine().device<pc::AudioOut>().frames_written()] = shown;
        pc::machine().clock().after(10 * ms, [this] { Watch(); });
    }

    // The captured output: ends the machine to close the file.
    std::vector<std::int16_t> Captured() {
        ShutdownWindows();
        ShutdownTextMode();
        TS_Shutdown();
        pc::reset_machine();
        std::ifstream in(capture_, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        // A 44-byte WAVE header comes before the samples. Despite its name the vector holds single
        // 16-bit samples, left and right in turn; a file with no more than a header gives an empty
        // one.
        std::vector<std::int16_t> frames(bytes.size() > 44 ? (bytes.size() - 44) / 2 : 0);
        std::memcpy(frames.data(), bytes.data() + 44, frames.size() * 2);
        return frames;
    }

    // The peaks of the captured output while each watched text was on the screen.
    std::map<std::string, Loudness> LoudnessByScreen() {
        std::map<std::int64_t, std::string> seen = seen_;
        std::vector<std::int16_t> frames = Captured();
        std::map<std::string, Loudness> by;
        // Takes a left and a right sample at a time, so f / 2 is the frame number that the looks
        // were stored under.
        for (std::size_t f = 0; f + 1 < frames.size(); f += 2) {
            // Finds the last look at or before the frame. With looks at frames 0 and 441, frame
            // 300 belongs to the first. Frames before the first look are skipped, and those
            // without a watched text gather under the empty string.
            auto at = seen.upper_bound(static_cast<std::int64_t>(f / 2));
            if (at == seen.begin()) continue;
            Loudness& l = by[std::prev(at)->second];
            l.left = std::max(l.left, std::abs(int{frames[f]}));
            l.right = std::max(l.right, std::abs(int{frames[f + 1]}));
        }
        return by;
    }

    static int Peak(const std::vector<std::int16_t>& frames) {
        int peak = 0;
        // Widened to int first, since the absolute value of -32768 doesn't fit 16 bits.
        for (std::int16_t s : frames)
            peak = std::max(peak, std::abs(int{s}));
        return peak;
    }

    std::string capture_ = test_support::unique_temp_path("setup_sound_capture", ".wav");
    std::vector<std::string> watched_;
    // Output frame to text shown, kept in order because LoudnessByScreen searches it by frame.
    std::map<std::int64_t, std::string> seen_;
};

constexpr const char* Center = "       Center Channel";
constexpr const char* Left = "       Left Channel";
constexpr const char* Right = "       Right Channel";

// A step that presses Esc a while later, once the sound has had its time.
Step EscapeIn(pc::Nanos delay) {
    // Script is called when the step is reached, so the delay counts from that moment and not from
    // the time the steps were queued.
    return Step([delay] { Script({sc_Escape}, delay); });
}

// Looks at the screen every 10 ms until the text is on it, then runs the steps from 20 ms later.
void WhenShown(std::string text, std::vector<Step> steps) {
    // Returns at once, so it can be called before the test that puts up the text. Each look that
    // fails books another with the same text and steps, which is why the lambda is mutable: it
    // moves them on. If the text never comes, the steps never run.
    pc::machine().clock().after(10 * ms, [text = std::move(text), steps = std::move(steps)]() mutable {
        if (!FindOnScreen(text)) return WhenShown(std::move(text), std::move(steps));
        Script(steps);
    });
}

TEST(SoundTestItems, TheTestSoundAndSongAreWellFormed) {
    ASSERT_GT(testvoclength, 15000u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(testvoc), 20), "Creative Voice File\x1a");
    EXPECT_EQ(testvoc[23] << 8 | testvoc[22], 0x010A);
    EXPECT_EQ(testvoc[26], 1) << "one sound block";
    EXPECT_EQ(testvoc[30], 166) << "time constant";
    EXPECT_EQ(testvoc[testvoclength - 1], 0) << "terminator";
    // The block length is three bytes, lowest first, and includes the rate and codec bytes. The 33
    // bytes that aren't samples are 26 of file header, 4 of block header, those 2 and the
    // terminator.
    std::size_t samples = static_cast<std::size_t>(testvoc[27] | testvoc[28] << 8 | testvoc[29] << 16) - 2;
    EXPECT_EQ(samples, testvoclength - 33);

    EXPECT_EQ(std::string(reinterpret_cast<const char*>(theme), 4), "MThd");
    EXPECT_EQ(theme[9], 1) << "format 1";
    EXPECT_EQ(theme[12] << 8 | theme[13], 144) << "ticks per quarter note";
    // Every track chunk's length lands on the next chunk or the end, each track ending in FF 2F 00.
    std::size_t at = 14;
    int tracks = 0;
    while (at + 8 <= themelength) {
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(theme + at), 4), "MTrk");
        // MIDI files store numbers highest byte first, unlike the voice file above.
        std::size_t length = static_cast<std::size_t>(theme[at + 4] << 24 | theme[at + 5] << 16 |
                                                      theme[at + 6] << 8 | theme[at + 7]);
        at += 8 + length;
        // Must stop the test: the next lines read up to this position.
        ASSERT_LE(at, themelength);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(theme + at - 3), 3),
                  std::string("\xff\x2f\x00", 3));
        ++tracks;
    }
    EXPECT_EQ(at, themelength);
    EXPECT_EQ(tracks, theme[10] << 8 | theme[11]);
}

TEST_F(SoundTest, EffectsTestPlaysTheCentreThenEachSide) {
    struct Case {
        std::int32_t reverse;
        const char* louder_in_left; // the box under which the left channel sounds alone
    };
    // Reversed stereo swaps the outputs, so with 1 the box for the right channel goes with sound
    // on the left. Boxes and sound are compared over the same stretch of output.
    for (const Case c : {Case{0, Left}, Case{1, Right}}) {
        Start("sb16");
        FXDevice = SoundBlaster;
        NumChannels = 2;
        NumBits = 16;
        ReverseStereo = c.reverse;
        WatchScreen({"Initializing Sound FX", Center, Left, Right});
        TestSound(0);
        EXPECT_EQ(FX_Installed, 0) << "shut down after the test";
        std::map<std::string, Loudness> by = LoudnessByScreen();
        // Compares pointers, which works because the cases hold the constants Left and Right
        // themselves.
        const std::string other = c.louder_in_left == Left ? Right : Left;
        EXPECT_GT(by[Center].left, 4000);
        EXPECT_GT(by[Center].right, 4000);
        EXPECT_GT(by[c.louder_in_left].left, 4000) << c.reverse;
        // The quiet side must stay below a tenth of the loud one: with a left peak of 5000, the
        // right must be under 500.
        EXPECT_LT(by[c.louder_in_left].right, by[c.louder_in_left].left / 10) << c.reverse;
        EXPECT_GT(by[other].right, 4000) << c.reverse;
        EXPECT_LT(by[other].left, by[other].right / 10) << c.reverse;
    }
}

TEST_F(SoundTest, AKeyOrMonoOutputLeavesOnlyTheCentrePass) {
    struct Case {
        std::int32_t channels;
        bool key;
    };
    // Stereo with a key pressed during the centre pass, then mono with no key. Either way the
    // passes for the two sides must not come.
    for (const Case c : {Case{2, true}, Case{1, false}}) {
        Start("sb16");
        FXDevice = SoundBlaster;
        NumChannels = c.channels;
        WatchScreen({Center, Left, Right});
        if (c.key) WhenShown(Center, {sc_Return});
        TestSound(0);
        EXPECT_FALSE(KB_KeyWaiting()) << "the key is taken";
        bool center = false, sides = false;
        for (const auto& [frame, shown] : seen_) {
            center |= shown == Center;
            sides |= shown == Left || shown == Right;
        }
        EXPECT_TRUE(center) << c.channels;
        EXPECT_FALSE(sides) << c.channels;
        EXPECT_EQ(FX_Installed, 0);
    }
}

// Looks at the screen every 100 ms until an error box (red) is up, keeps its rows and closes it.
void CloseErrorBox(std::string* box) {
    pc::machine().clock().after(100 * ms, [box] {
        // Column 40 is the middle of the screen, and the upper four bits of an attribute are the
        // background colour. Rows that are red there belong to the box.
        for (int row = 0; row < 25; ++row)
            if (AttrAt(40, row) >> 4 == TEXT_RED) *box += RowText(row) + "\n";
        if (box->empty()) return CloseErrorBox(box);
        // The key goes straight to the keyboard as a press and a release.
        KB_KeyEvent(sc_Space, true);
        KB_KeyEvent(sc_Space, false);
    });
}

// Takes a plain function pointer, so the tests passed in are lambdas without captures.
std::string ErrorBoxOf(void (*test)()) {
    std::string box;
    CloseErrorBox(&box);
    test();
    return box;
}

TEST_F(SoundTest, DeviceFailuresShowTheLibrarysText) {
    struct Case {
        const char* cards;
        std::int32_t fx, music, port;
        void (*test)();
        const char* text;
    };
    // With no cards fitted, each case asks for one device and must fail with that device's own
    // message.
    const Case cases[] = {
        {"none", SoundBlaster, SOUND_NONE, 0x330, [] { TestSound(0); },
         "Sound Blaster not responding on selected port."},
        {"none", SOUND_NONE, Adlib, 0x330, [] { TestMusic(0); }, "Could not detect FM chip."},
        {"none", SOUND_NONE, GenMidi, 0x300, [] { TestMusic(0); }, "Could not detect MPU-401."},
    };
    for (const Case& c : cases) {
        Start(c.cards);
        // Set after Start, which puts all settings back to their defaults.
        FXDevice = c.fx;
        MusicDevice = c.music;
        MidiPort = c.port;
        std::string box = ErrorBoxOf(c.test);
        EXPECT_NE(box.find(c.text), std::string::npos) << box;
        EXPECT_NE(box.find("Press any key to continue"), std::string::npos) << box;
        EXPECT_EQ(FXDevice, c.fx) << "a failed test keeps the device";
    }
}

TEST_F(SoundTest, NoDeviceMeansNoTest) {
    Start("sb16");
    FXDevice = SOUND_NONE;
    MusicDevice = SOUND_NONE;
    // The first look is taken at once, so there is something to check even though the three tests
    // return without a box.
    WatchScreen({"Initializing"});
    TestSound(0);
    TestMusic(0);
    TestRTS("QX.RTS");
    for (const auto& [frame, shown] : seen_)
        EXPECT_EQ(shown, "");
}

TEST_F(SoundTest, MusicTestPlaysTheSongUntilAKeyOrItsEnd) {
    for (bool key : {true, false}) {
        Start("none");
        MusicDevice = GenMidi;
        MidiPort = 0x330;
        // Starts different from MidiPort, so the check below shows that the music test has copied
        // the port over.
        BlasterConfig.Midi = 0x300;
        // The card keeps the bytes it is sent, so the song can be checked as MIDI data and not by
        // ear.
        pc::machine().device<devices::Mpu401>().record_only();
        bool box = false;
        std::vector<Step> steps = {[&] {
            box = FindOnScreen("You should hear the Kestrion Theme Song") &&
                  FindOnScreen("     Press any key to end testing");
        }};
        if (key)
            steps.push_back(sc_Return);
        else
            steps.push_back(EscapeIn(30'000 * ms)); // only should the song never end
        WhenShown("You should hear", steps);
        pc::Nanos start = pc::machine().clock().now();
        TestMusic(0);
        // Time on the virtual clock, so the limits don't depend on the speed of the computer.
        pc::Nanos took = pc::machine().clock().now() - start;
        EXPECT_TRUE(box);
        EXPECT_EQ(BlasterConfig.Midi, 0x330) << "the Blaster's MIDI port follows";
        EXPECT_FALSE(KB_KeyWaiting());
        if (key) {
            EXPECT_LT(took, 1500 * ms);
        } else {
            // The spare Esc at 30 seconds would break the upper limit, so a pass means the song
            // ended the test itself.
            EXPECT_GT(took, 6000 * ms);
            EXPECT_LT(took, 10'000 * ms) << "ended with the song";
        }
        const std::vector<std::uint8_t>& sent = pc::machine().device<devices::Mpu401>().recorded();
        // Looks for the bytes as one unbroken run in the stream.
        auto has = [&](std::vector<std::uint8_t> bytes) {
            return std::search(sent.begin(), sent.end(), bytes.begin(), bytes.end()) != sent.end();
        };
        EXPECT_TRUE(has({0xC0, 30})) << "lead instrument";
        EXPECT_TRUE(has({0xC1, 33})) << "bass instrument";
        // MIDI lets a sender leave out a status byte equal to the one before, so the note counts
        // with or without its 0x90.
        EXPECT_TRUE(has({0x90, 64, 100}) || has({64, 100})) << "first note";
        if (!key) {
            EXPECT_TRUE(has({0x99, 49, 100}) || has({49, 100})) << "last cymbal";
        }
    }
}

TEST_F(SoundTest, MusicTestOnTheFmChipIsHeard) {
    Start("adlib");
    MusicDevice = Adlib;
    WhenShown("You should hear", {EscapeIn(1000 * ms)});
    TestMusic(0);
    EXPECT_GT(Peak(Captured()), 1000);
}

class RtsTest : public SoundTest {
  protected:
    // Hides the base class's Start: the argument here is the content of QX.RTS, not the cards. The
    // sound settings come after the base call, which would reset them.
    void Start(const std::string& file) {
        SoundTest::Start("sb16");
        folder_.Write("QX.RTS", file);
        FXDevice = SoundBlaster;
        NumChannels = 2;
        NumBits = 16;
    }
    GameFolder folder_;
};

// F1 plays sound 0, a silent voice file, F2 a loud voice file and F3 a loud WAVE file.
const std::string Sounds = MakeRts({"header", Voc(0), Voc(90), Wav(90)});

TEST_F(RtsTest, FunctionKeysPlayTheFilesSounds) {
    struct Case {
        int key;
        bool heard;
    };
    // F1 must stay quiet although it plays, which shows that the keys aren't off by one. Space
    // plays nothing.
    const Case cases[] = {{sc_F1, false}, {sc_F1 + 1, true}, {sc_F1 + 2, true}, {sc_Space, false}};
    for (const Case& c : cases) {
        Start(Sounds);
        bool box = false;
        // The sounds last about 360 ms, 4000 samples at some 11,000 a second, so Esc after 700 ms
        // lets them finish.
        WhenShown("RTS Test Mode", {[&] {
                                        box = FindOnScreen("       RTS Test Mode") &&
                                              FindOnScreen("       Using QX.RTS") &&
                                              FindOnScreen("Press Escape to end testing");
                                    },
                                    c.key, EscapeIn(700 * ms)});
        TestRTS("QX.RTS");
        EXPECT_TRUE(box);
        EXPECT_EQ(FX_Installed, 0);
        EXPECT_EQ(numlumps, 0) << "the reader is shut down";
        int peak = Peak(Captured());
        if (c.heard)
            EXPECT_GT(peak, 3000) << c.key;
        else
            EXPECT_LT(peak, 300) << c.key;
    }
}

TEST_F(RtsTest, AMissingSoundIsRefusedAndTheTestGoesOn) {
    Start(Sounds);
    bool box = false;
    // F5 asks for sound 4, lump 5 of a file with four lumps. Space closes the error box, and F2
    // then plays as usual.
    WhenShown("RTS Test Mode", {sc_F1 + 4, [&] { box = FindOnScreen("RTS_GetSound: 5 >= numlumps"); },
                                sc_Space, sc_F1 + 1, EscapeIn(700 * ms)});
    TestRTS("QX.RTS");
    EXPECT_TRUE(box);
    EXPECT_EQ(FXDevice, SoundBlaster);
    EXPECT_GT(Peak(Captured()), 3000) << "the second sound still played";
}

TEST_F(RtsTest, ADamagedFileIsRefusedAndRepeatedTestsLeakNoHandles) {
    std::string damaged = Sounds;
    damaged[0] = 'P';
    Start(damaged);
    std::string box = ErrorBoxOf([] { TestRTS("QX.RTS"); });
    EXPECT_NE(box.find("RTS file .\\QX.RTS doesn't have IWAD id"), std::string::npos) << box;
    EXPECT_EQ(FX_Installed, 0);

    folder_.Write("QX.RTS", Sounds);
    // DOS gives out the lowest free handle, so opening and closing the file shows which number is
    // next. A handle left open by one of the five runs would raise it.
    int before = dos::open("QX.RTS", O_RDONLY);
    dos::close(before);
    for (int run = 0; run < 5; ++run) {
        // Each run needs its own Esc, queued before TestRTS starts to wait for it.
        WhenShown("RTS Test Mode", {sc_Escape});
        TestRTS("QX.RTS");
    }
    int after = dos::open("QX.RTS", O_RDONLY);
    dos::close(after);
    EXPECT_EQ(after, before);
}

} // namespace
