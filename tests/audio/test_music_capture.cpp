// Songs through the FM chip and through the General MIDI synthesizer, heard in the headless capture.
#include "audio_fixture.h"
#include "test_midi_file.h"

#include "audio/music.h"
#include "audio/user.h"
#include "platform/pc/audio_out.h"
#include "utility/task_man.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

struct Heard {
    std::size_t frames = 0;
    int peak = 0;
    int peak_after_song = 0; // in the last quarter second, after every note ended
    std::size_t first_loud = 0, last_loud = 0;
};

// Plays a one-second song on the card and reads back the captured output.
Heard capture(const char* cards, int card, const char* name) {
    std::string path = ::testing::TempDir() + name;
    ::setenv("QX_AUDIO_CAPTURE", path.c_str(), 1);
    ::unsetenv("QX_MIDI_SYNTH");
    audio_test::start_machine(cards, nullptr);
    USER_SetArguments(0, nullptr);
    EXPECT_EQ(MUSIC_Init(card, 0x330), MUSIC_Ok);
    midi_test::Track t;
    t.event(0, {0xC0, 0}).event(0, {0x90, 60, 110}).event(0, {0x90, 64, 110}).event(192, {0x80, 60, 0});
    t.event(0, {0x80, 64, 0}).end();
    std::vector<std::uint8_t> song = midi_test::smf({t});
    EXPECT_EQ(MUSIC_PlaySong(song.data(), 0, static_cast<std::uint32_t>(song.size())), MUSIC_Ok);
    pc::wait_for(3'000'000'000);
    EXPECT_EQ(MUSIC_SongPlaying(), 0);
    MUSIC_Shutdown();
    TS_Shutdown();
    pc::reset_machine();
    ::unsetenv("QX_AUDIO_CAPTURE");

    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    Heard h;
    if (bytes.size() < 44) return h;
    h.frames = (bytes.size() - 44) / 4;
    std::size_t tail = h.frames > 11025 ? h.frames - 11025 : 0;
    for (std::size_t f = 0; f < h.frames; f++)
        for (int ch = 0; ch < 2; ch++) {
            std::size_t at = 44 + f * 4 + static_cast<std::size_t>(ch) * 2;
            int s = std::abs(static_cast<int>(static_cast<std::int16_t>(bytes[at] | bytes[at + 1] << 8)));
            h.peak = std::max(h.peak, s);
            if (s > 200) {
                h.first_loud = h.first_loud ? h.first_loud : f;
                h.last_loud = f;
            }
            if (f >= tail) h.peak_after_song = std::max(h.peak_after_song, s);
        }
    return h;
}

TEST(MusicCapture, SongThroughTheFmChipAndTheGeneralMidiSynthesizer) {
    struct Case {
        const char* cards;
        int card;
        const char* file;
    };
    const Case cases[] = {{"adlib", Adlib, "fm_song.wav"}, {"none", GenMidi, "gm_song.wav"}};
    for (const Case& c : cases) {
        Heard h = capture(c.cards, c.card, c.file);
        // Output runs from the card's start to the end of the three seconds; the notes sound for a
        // second (192 ticks at 120 beats a minute), and their release fades soon after.
        EXPECT_GT(h.frames, 44'100u * 3) << c.file;
        EXPECT_LT(h.frames, 44'100u * 33 / 10) << c.file;
        std::size_t sounding = h.last_loud - h.first_loud;
        EXPECT_GT(sounding, 44'100u * 95 / 100) << c.file;
        EXPECT_LT(sounding, 44'100u * 18 / 10) << c.file;
        EXPECT_GT(h.peak, 600) << c.file;
        EXPECT_LT(h.peak_after_song, h.peak / 4) << c.file;
    }
}

} // namespace
