// The effects interface on the one-voice devices: AdLib FM (3) and PC speaker (12).
#include "audio_fixture.h"

#include "audio/fx_man.h"
#include "audio/pas16.h"
#include "platform/devices/opl.h"
#include "platform/devices/pas.h"
#include "platform/dos/dpmi.h"
#include "platform/pc/pit.h"
#include "utility/task_man.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// An effect record moves on by one data byte every 1/140 second, about 7.14 ms, so the speaker
// test counts its waits in these.
constexpr pc::Nanos tick = pc::nanos_per_second / 140;

// An AdLib effect record: carrier level byte 0x05 (key scale 0), block 4, the frequency bytes.
Bytes adlib_record(std::size_t ticks) {
    // The header takes 23 bytes. The data length is written to its first byte alone, so ticks must
    // stay below 256 or the count would wrap.
    Bytes r{static_cast<std::uint8_t>(ticks),
            0,
            0,
            0,
            0,
            0,
            0x21,
            0x31,
            0x10,
            0x05,
            0xF1,
            0xF2,
            0x53,
            0x74,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            4};
    r.resize(r.size() + ticks, 0x80);
    return r;
}

// A PC-speaker effect record of looked-up sample bytes.
Bytes speaker_record(std::size_t ticks) {
    Bytes r{static_cast<std::uint8_t>(ticks), 0, 0, 0, 0, 0};
    r.resize(r.size() + ticks, 10);
    return r;
}

// Values handed to the end callback, oldest first. They sit at file scope because on_end is a
// plain function with no object to reach, and start() empties them so that one test's endings do
// not show up in the next.
std::vector<std::uint32_t> ended;
void on_end(std::uint32_t value) {
    ended.push_back(value);
}

struct FxDeviceTest : ::testing::Test {
    // This may run several times in one test, so the task manager is shut down before the machine
    // is replaced, and the callback and full volume are set again.
    void start(int device, const char* cards) {
        TS_Shutdown();
        audio_test::start_machine(cards, nullptr);
        ended.clear();
        ASSERT_EQ(FX_Init(device, 8, 1, 8, 11025), FX_Ok) << FX_ErrorString(FX_Error);
        ASSERT_EQ(FX_SetCallBack(on_end), FX_Ok);
        FX_SetVolume(255);
    }
    void TearDown() override {
        FX_Shutdown();
        TS_Shutdown();
    }
    // Level register of the first FM channel's carrier. Its low six bits are an attenuation, so a
    // larger value is quieter: 0x05 is loud, 0x22 much softer.
    int carrier() { return pc::machine().device<devices::Opl>().reg(0, 0x43); }
};

TEST_F(FxDeviceTest, AdlibPlaysTheRecordAtTheCallsVolume) {
    start(Adlib, "adlib");
    FX_CARD_INFO info{};
    ASSERT_EQ(FX_SetupCard(Adlib, &info), FX_Ok);
    EXPECT_EQ(info.MaxVoices, 1);
    Bytes fx = adlib_record(10);
    auto length = static_cast<std::uint32_t>(fx.size());
    // Level ((63 - 5) x (vol / 2 + 128)) / 255, inverted: vol 200 gives 0x0C, vol 0 gives 0x22, 255 gives
    // 0x05.
    struct Case {
        const char* call;
        int (*play)(const Bytes&, std::uint32_t);
        int level;
    };
    // Only the volume counts here, not left or right. For 200: 200 / 2 + 128 = 228, 58 x 228 / 255
    // = 51 and 63 - 51 = 12 = 0x0C. The 3D calls take a distance instead, so 55 acts as volume 255
    // - 55 = 200, and 255 as volume 0.
    const Case cases[] = {
        {"VOC", [](const Bytes& b, std::uint32_t n) { return FX_PlayVOC(b.data(), n, 0, 200, 0, 0, 1, 1); },
         0x0C},
        {"WAV", [](const Bytes& b, std::uint32_t n) { return FX_PlayWAV(b.data(), n, 0, 0, 9, 9, 1, 1); },
         0x22},
        {"raw",
         [](const Bytes& b, std::uint32_t n) { return FX_PlayRaw(b.data(), n, 11025, 0, 255, 0, 0, 1, 1); },
         0x05},
        {"VOC3D", [](const Bytes& b, std::uint32_t n) { return FX_PlayVOC3D(b.data(), n, 0, 17, 55, 1, 1); },
         0x0C},
        {"WAV3D", [](const Bytes& b, std::uint32_t n) { return FX_PlayWAV3D(b.data(), n, 0, 0, 255, 1, 1); },
         0x22},
        {"looped VOC",
         [](const Bytes& b, std::uint32_t n) {
             return FX_PlayLoopedVOC(b.data(), n, 0, 5, 0, 255, 0, 0, 1, 1);
         },
         0x05},
    };
    // There is no wait between the calls, so each sound takes the single voice from the one
    // before; equal priority is enough for that.
    for (const Case& c : cases) {
        EXPECT_GT(c.play(fx, length), 0) << c.call;
        EXPECT_EQ(carrier(), c.level) << c.call;
    }
    int handle = FX_PlayVOC(fx.data(), length, 0, 200, 0, 0, 5, 42);
    ASSERT_GT(handle, 0);
    EXPECT_EQ(FX_SoundActive(handle), 1);
    EXPECT_EQ(FX_VoiceAvailable(4), 0);
    EXPECT_EQ(FX_VoiceAvailable(5), 1);
    EXPECT_EQ(FX_PlayVOC(fx.data(), length, 0, 200, 0, 0, 4, 43), FX_Warning)
        << "a lower priority is refused";
    EXPECT_EQ(std::string(FX_ErrorString(FX_Error)), "No free voices available in Adlib FX.");

    EXPECT_EQ(FX_SetPan(handle, 0, 0, 0), FX_Ok);
    EXPECT_EQ(carrier(), 0x22);
    EXPECT_EQ(FX_Pan3D(handle, 0, 55), FX_Ok);
    EXPECT_EQ(carrier(), 0x0C);
    // The sound stands at volume 200 after the 3D pan, and a total volume of 0 brings the product
    // to 0, hence 0x22 again.
    FX_SetVolume(0);
    EXPECT_EQ(FX_GetVolume(), 0);
    EXPECT_EQ(carrier(), 0x22) << "the total volume scales the sound's";
    EXPECT_EQ(FX_SetPan(handle + 1, 0, 0, 0), FX_Warning);
    EXPECT_EQ(FX_Pan3D(handle + 1, 0, 0), FX_Warning);
    EXPECT_EQ(FX_SetPitch(handle, 100), FX_Error) << "the AdLib player has no pitch";

    EXPECT_EQ(FX_StopSound(handle), FX_Ok);
    // Stopping a sound reports through the callback before FX_StopSound returns. Only the last
    // value is compared, as the replaced sounds may have reported theirs.
    EXPECT_EQ(ended.back(), 42u);
    EXPECT_EQ(FX_SoundActive(handle), 0);
    EXPECT_EQ(FX_StopSound(handle), FX_Warning);
    EXPECT_EQ(std::string(FX_ErrorString(FX_Error)), "No voice with matching handle found.");
}

TEST_F(FxDeviceTest, SpeakerPlaysToTheEndAndCallsBack) {
    start(PC, nullptr);
    Bytes fx = speaker_record(3);
    int handle = FX_PlayVOC(fx.data(), static_cast<std::uint32_t>(fx.size()), 0, 0, 0, 0, 2, 7);
    ASSERT_GT(handle, 0);
    EXPECT_EQ(FX_SetPan(handle, 10, 0, 0), FX_Ok);
    EXPECT_EQ(FX_Pan3D(handle, 0, 10), FX_Ok);
    EXPECT_EQ(FX_SetPitch(handle, 100), FX_Ok);
    // The count stays at 0 while the handle is active, so FX_SoundActive is the call that tells
    // whether this device is playing.
    EXPECT_EQ(FX_SoundsPlaying(), 0);
    // One and a half ticks lands between two steps, when the sound has begun but its three samples
    // are not yet used up.
    pc::wait_for(tick + tick / 2);
    EXPECT_EQ(pc::machine().device<pc::Pit>().divisor(2), 600u);
    EXPECT_EQ(FX_SoundActive(handle), 1);
    // This makes 4.5 ticks in all, past the third sample, so the sound has ended by itself and its
    // value 7 has arrived exactly once.
    pc::wait_for(3 * tick);
    EXPECT_EQ(FX_SoundActive(handle), 0);
    EXPECT_EQ(ended, (std::vector<std::uint32_t>{7}));
    FX_SetVolume(100);
    EXPECT_EQ(FX_GetVolume(), 100);
    EXPECT_EQ(FX_StopSound(handle), FX_Warning);
    EXPECT_EQ(std::string(FX_ErrorString(FX_Error)), "No voice with matching handle found.");
    EXPECT_EQ(FX_StopAllSounds(), FX_Ok);
}

// A record whose length field runs past the image is refused before the player reads it.
TEST_F(FxDeviceTest, RecordsLongerThanTheirImageAreRefused) {
    struct Case {
        int device;
        const char* cards;
        Bytes image;
        std::uint32_t length;
        bool whole_plays;
    };
    // Each short length is tried on a full image. For AdLib, 32 of 33 bytes cuts the data and 22
    // cuts the header; for the speaker, 15 of 16 and 3 do the same.
    const Case cases[] = {
        {Adlib, "adlib", adlib_record(10), 23 + 9, true}, {Adlib, "adlib", adlib_record(10), 22, true},
        {PC, nullptr, speaker_record(10), 6 + 9, true},   {PC, nullptr, speaker_record(10), 3, true},
        {PC, nullptr, speaker_record(0), 5, false},
    };
    for (const Case& c : cases) {
        start(c.device, c.cards);
        EXPECT_EQ(FX_PlayVOC(c.image.data(), c.length, 0, 255, 0, 0, 1, 1), FX_Warning) << c.length;
        EXPECT_EQ(FX_ErrorCode, FX_SoundCardError);
        EXPECT_EQ(FX_PlayVOC(nullptr, 0, 0, 255, 0, 0, 1, 1), FX_Warning);
        int whole =
            FX_PlayVOC(c.image.data(), static_cast<std::uint32_t>(c.image.size()), 0, 255, 0, 0, 1, 1);
        EXPECT_EQ(whole > 0, c.whole_plays) << "an empty record plays nothing";
        FX_Shutdown();
    }
}

// The card's mixer set and read through its resident driver's entry points, over the DPMI host's
// own far call; the PCM level the driver found comes back at shutdown.
TEST(FxProAudioSpectrum, VolumeThroughTheResidentDriver) {
    PAS_Shutdown();
    audio_test::start_machine("pas16", nullptr);
    dos::set_service(0x31, dos::dpmi_service);
    auto& card = pc::machine().device<devices::ProAudioSpectrum>();
    ASSERT_EQ(FX_Init(ProAudioSpectrum, 8, 2, 16, 22050), FX_Ok) << FX_ErrorString(FX_Error);
    struct Case {
        int volume, level, read_back;
    };
    // Volume 128 becomes 128 x 100 / 255 = 50, and reading it back gives 50 x 255 / 100 = 127, so
    // a round trip can lose one.
    for (Case c : {Case{255, 100, 255}, Case{128, 50, 127}, Case{0, 0, 0}}) {
        FX_SetVolume(c.volume);
        EXPECT_EQ(card.mixer_level(6), c.level) << c.volume;
        EXPECT_EQ(card.mixer_level(13), c.level) << c.volume;
        EXPECT_EQ(FX_GetVolume(), c.read_back) << c.volume;
    }
    EXPECT_EQ(FX_Shutdown(), FX_Ok);
    // The last volume set was 0, so a level of 100 here has to come from the restore at shutdown.
    EXPECT_EQ(card.mixer_level(6), 100);
}

} // namespace
