// Songs through the FM chip and through the General MIDI synthesizer, heard in the headless capture.
#include "audio_fixture.h"
#include "test_midi_file.h"

#include "audio/blaster.h"
#include "audio/fx_man.h"
#include "audio/music.h"
#include "audio/user.h"
#include "platform/pc/audio_out.h"
#include "tests/support/temp_path.h"
#include "utility/task_man.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// The captured output of the machine since its card opened, as left and right samples.
std::vector<std::int16_t> read_capture(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    std::vector<std::int16_t> samples;
    for (std::size_t at = 44; at + 1 < bytes.size(); at += 2)
        samples.push_back(static_cast<std::int16_t>(bytes[at] | bytes[at + 1] << 8));
    return samples;
}

// The level of the loudest 100 ms of a capture, in dB below full scale (RMS of both channels).
double loudest_db(const std::vector<std::int16_t>& samples) {
    constexpr std::size_t window = 4410 * 2;
    double best = 0;
    for (std::size_t from = 0; from + window <= samples.size(); from += window / 4) {
        double sum = 0;
        for (std::size_t i = from; i < from + window; i++)
            sum += static_cast<double>(samples[i]) * samples[i];
        best = std::max(best, sum / window);
    }
    return best > 0 ? 10 * std::log10(best / (32768.0 * 32768.0)) : -200;
}

// Plays a one-second song on the card and reads back the captured output.
Heard capture(const char* cards, int card, const char* name) {
    std::string path = test_support::unique_temp_path(name, ".wav");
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
    const Case cases[] = {{"adlib", Adlib, "fm_song"}, {"none", GenMidi, "gm_song"}};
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

// The loudest 100 ms of a song on the music card at the music volume.
double song_db(int card, int volume) {
    std::string path = test_support::unique_temp_path("level_song", ".wav");
    ::setenv("QX_AUDIO_CAPTURE", path.c_str(), 1);
    audio_test::start_machine("sb16", nullptr);
    USER_SetArguments(0, nullptr);
    EXPECT_EQ(MUSIC_Init(card, 0x330), MUSIC_Ok);
    MUSIC_SetVolume(volume);
    midi_test::Track t;
    t.event(0, {0xC0, 0}).event(0, {0x90, 60, 110}).event(0, {0x90, 64, 110}).event(192, {0x80, 60, 0});
    t.event(0, {0x80, 64, 0}).end();
    std::vector<std::uint8_t> song = midi_test::smf({t});
    EXPECT_EQ(MUSIC_PlaySong(song.data(), 0, static_cast<std::uint32_t>(song.size())), MUSIC_Ok);
    pc::wait_for(2'000'000'000);
    MUSIC_Shutdown();
    TS_Shutdown();
    pc::reset_machine();
    ::unsetenv("QX_AUDIO_CAPTURE");
    return loudest_db(read_capture(path));
}

// The same for an effect as loud as the sample data's (a square wave at half scale) at the effects
// volume.
double effect_db(int volume) {
    std::string path = test_support::unique_temp_path("level_fx", ".wav");
    ::setenv("QX_AUDIO_CAPTURE", path.c_str(), 1);
    audio_test::start_machine("sb16", "A220 I5 D1 H5 T6");
    BLASTER_CONFIG config;
    EXPECT_EQ(FX_GetBlasterSettings(&config), FX_Ok);
    int voices = 0, bits = 0, channels = 0;
    EXPECT_EQ(FX_SetupSoundBlaster(config, &voices, &bits, &channels), FX_Ok);
    EXPECT_EQ(FX_Init(SoundBlaster, 8, 2, 16, 22050), FX_Ok);
    FX_SetVolume(volume);
    std::vector<std::uint8_t> sound(11025);
    for (std::size_t i = 0; i < sound.size(); i++)
        sound[i] = (i / 10) % 2 ? 188 : 68;
    EXPECT_GT(
        FX_PlayRaw(sound.data(), static_cast<std::uint32_t>(sound.size()), 11025, 0, 255, 255, 255, 1, 1), 0);
    pc::wait_for(1'500'000'000);
    FX_Shutdown();
    pc::reset_machine();
    ::unsetenv("QX_AUDIO_CAPTURE");
    return loudest_db(read_capture(path));
}

// Music and effects side by side: at the default volumes (music 255, effects 192) and with both at
// full volume, a song on either music card is within 6 dB of an effect.
TEST(MusicCapture, SongsSitWithinSixDecibelsOfEffects) {
    for (int effects_volume : {192, 255}) {
        double effect = effect_db(effects_volume);
        for (int card : {Adlib, GenMidi}) {
            double song = song_db(card, 255);
            EXPECT_LT(std::abs(song - effect), 6.0)
                << "card " << card << ": song " << song << " dB, effect at " << effects_volume << ": "
                << effect << " dB";
        }
    }
}

} // namespace
