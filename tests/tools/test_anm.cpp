// The ANM player on files the encoder makes: round trips, incremental decoding, the record head, and
// damaged files and deltas refused or ended safely.
#include "platform/pc/machine.h"
#include "tools/lib/anm.h"
#include "utility/animlib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using sample::Bytes;

constexpr std::size_t picture = sample::anm_width * sample::anm_height;

Bytes Flat(std::uint8_t value) {
    return Bytes(picture, value);
}

Bytes Noise(std::uint32_t seed) {
    sample::Random random(seed);
    Bytes b(picture);
    for (std::uint8_t& v : b)
        v = static_cast<std::uint8_t>(random.next());
    return b;
}

Bytes Palette() {
    Bytes p(768);
    for (std::size_t i = 0; i < p.size(); ++i)
        p[i] = static_cast<std::uint8_t>(i * 7);
    return p;
}

Bytes Picture(const std::uint8_t* image) {
    return Bytes(image, image + picture);
}

// Records: 0 paints the picture 10h, record k (1 and up) skips k pixels and writes k at pixel k.
Bytes StepFile() {
    std::vector<Bytes> records{sample::anm_record(sample::anm_delta({}, Flat(0x10)))};
    for (std::uint8_t k = 1; k <= 3; ++k)
        records.push_back(sample::anm_record({static_cast<std::uint8_t>(0x80 | k), 0x01, k, 0x80, 0, 0}));
    return sample::anm_file(Palette(), records, 10);
}

void Put16(Bytes& b, std::size_t at, std::uint16_t v) {
    b[at] = v & 0xFF;
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Whether the load refuses the file, and the message it prints.
std::string LoadRefusal(const Bytes& file) {
    testing::internal::CaptureStdout();
    std::int32_t result = ANIM_LoadAnim(file.data(), static_cast<std::int32_t>(file.size()));
    std::string out = testing::internal::GetCapturedStdout();
    if (result == 0) return "";
    EXPECT_EQ(Anim_Started, 0);
    return out;
}

class Anm : public ::testing::Test {
  protected:
    void SetUp() override { pc::reset_machine(); }
    void TearDown() override { ANIM_FreeAnim(); }
};

} // namespace

TEST_F(Anm, EncoderAndPlayerRoundTrip) {
    Bytes moved = Noise(1);
    for (std::size_t row = 50; row < 90; ++row)
        std::memset(&moved[row * 320 + 100], 7, 60);
    Bytes gradient(picture);
    for (std::size_t i = 0; i < picture; ++i)
        gradient[i] = static_cast<std::uint8_t>(i / 320 + (i % 320) / 40);
    Bytes speck = gradient;
    speck[12345] ^= 0xFF;
    speck[picture - 1] ^= 0xFF;
    const std::vector<Bytes> frames = {Noise(1), moved,    moved,    Flat(3), gradient,
                                       speck,    Noise(2), Noise(3), Flat(3)};
    Bytes file = sample::encode_anm(Palette(), frames, 15);
    EXPECT_GT(file.size(), 2816u + 3 * 65536u); // the noise needs pages of its own

    ASSERT_EQ(ANIM_LoadAnim(file.data(), static_cast<std::int32_t>(file.size())), 0);
    ASSERT_EQ(ANIM_NumFrames(), static_cast<std::int32_t>(frames.size()));
    EXPECT_EQ(Bytes(ANIM_GetPalette(), ANIM_GetPalette() + 768), Palette());
    for (std::size_t n = 1; n <= frames.size(); ++n)
        ASSERT_EQ(Picture(ANIM_DrawFrame(static_cast<std::int32_t>(n))), frames[n - 1]) << n;
    for (std::int32_t n : {3, 9, 1, 6, 6, 8, 2})
        ASSERT_EQ(Picture(ANIM_DrawFrame(n)), frames[n - 1]) << n;
}

TEST_F(Anm, FramesDecodeOnlyTheRecordsTheyNeed) {
    Bytes file = StepFile();
    ASSERT_EQ(ANIM_LoadAnim(file.data(), static_cast<std::int32_t>(file.size())), 0);
    std::uint8_t* image = ANIM_DrawFrame(1); // the player's own picture, the same on every call
    EXPECT_EQ(Bytes(image, image + 4), (Bytes{0x10, 0x10, 0x10, 0x10})); // record 0 only
    struct Step {
        std::int32_t frame;
        int poke; // a pixel marked 77h before the call, or -1
        Bytes first_pixels;
    };
    const std::vector<Step> steps = {
        {2, 0, {0x77, 0x01, 0x10, 0x10}},  // record 1 only; its skip keeps the pixel before
        {3, 0, {0x77, 0x01, 0x02, 0x10}},  // record 2 only
        {3, 3, {0x77, 0x01, 0x02, 0x77}},  // nothing
        {2, -1, {0x10, 0x01, 0x10, 0x10}}, // back: records 0 and 1
        {4, -1, {0x10, 0x01, 0x02, 0x03}},
        {9, 0, {0x77, 0x01, 0x02, 0x03}}, // past the last record: nothing more
    };
    for (const Step& s : steps) {
        if (s.poke >= 0) image[s.poke] = 0x77;
        ASSERT_EQ(ANIM_DrawFrame(s.frame), image);
        EXPECT_EQ(Bytes(image, image + 4), s.first_pixels) << s.frame;
    }
}

TEST_F(Anm, RecordHeadAndPalette) {
    Bytes record = sample::anm_record({0x01, 0x42, 0x80, 0, 0}, {0x05, 0x06, 0x07});
    ASSERT_EQ(record.size(), 4u + 4u + 5u);
    record[7] = 0x83; // the padding after odd extra data: read as a command, it would skip 3 pixels
    Bytes file = sample::anm_file(Palette(), {record}, 10);
    std::memcpy(&file[256 + 5 * 4], "\x0A\x14\x1E\x63", 4); // blue 10, green 20, red 30
    ASSERT_EQ(ANIM_LoadAnim(file.data(), static_cast<std::int32_t>(file.size())), 0);
    std::uint8_t* image = ANIM_DrawFrame(1);
    EXPECT_EQ(image[0], 0x42);
    EXPECT_EQ(Bytes(ANIM_GetPalette() + 15, ANIM_GetPalette() + 18), (Bytes{30, 20, 10}));
}

TEST_F(Anm, CallsBeforeALoadAreFatal) {
    Bytes file = StepFile();
    ASSERT_EQ(ANIM_LoadAnim(file.data(), static_cast<std::int32_t>(file.size())), 0);
    ANIM_FreeAnim();
    ANIM_FreeAnim(); // nothing to free
    struct Case {
        void (*call)();
        const char* name;
    };
    const std::vector<Case> cases = {
        {[] { ANIM_NumFrames(); }, "NumFrames"},
        {[] { ANIM_DrawFrame(1); }, "DrawFrame"},
        {[] { ANIM_GetPalette(); }, "GetPalette"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_THROW(c.call(), pc::ProgramExit);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  std::string("ANIMLIB_") + c.name + ": Anim has not been initialized\n\n");
    }
}

TEST_F(Anm, DamagedFilesAreRefused) {
    const Bytes good = sample::encode_anm(Palette(), {Noise(4), Noise(5), Flat(1)}, 10);
    struct Case {
        const char* what;
        void (*damage)(Bytes&);
    };
    const std::vector<Case> cases = {
        {"shorter than its header", [](Bytes& b) { b.resize(2815); }},
        {"too many pages", [](Bytes& b) { Put16(b, 6, 257); }},
        {"a page past the end", [](Bytes& b) { Put16(b, 6, 4); }},
        {"table count past the page", [](Bytes& b) { Put16(b, 1280 + 2, 40000); }},
        {"table bytes past the file",
         [](Bytes& b) {
             std::size_t last = 1280 + (b[6] - 1) * 6 + 4; // the last page's data bytes
             Put16(b, last, static_cast<std::uint16_t>(b[last] + (b[last + 1] << 8) + 2));
         }},
        {"page copy's bytes past the page", [](Bytes& b) { Put16(b, 2816 + 4, 65535); }},
        {"sizes beyond the page's data", [](Bytes& b) { Put16(b, 2816 + 8, 65000); }},
        {"a truncated last page", [](Bytes& b) { b.resize(b.size() - 1); }},
    };
    for (const Case& c : cases) {
        Bytes file = good;
        c.damage(file);
        std::string message = LoadRefusal(file);
        EXPECT_EQ(message.rfind("ANIMLIB_LoadAnim: ", 0), 0u) << c.what << ": " << message;
    }
    EXPECT_EQ(LoadRefusal(good), "");
}

TEST_F(Anm, DamagedDeltasEndTheFrame) {
    struct Case {
        const char* what;
        Bytes delta;
        Bytes first_pixels;
    };
    const std::vector<Case> cases = {
        {"one-byte run of 0", {0x01, 0x09, 0x00, 0x00, 0x05, 0x01, 0x09}, {0x09, 0x10, 0x10}},
        {"word copy of 0", {0x01, 0x09, 0x80, 0x00, 0x80, 0x01, 0x09}, {0x09, 0x10, 0x10}},
        {"word run of 0", {0x01, 0x09, 0x80, 0x00, 0xC0, 0x05, 0x01, 0x09}, {0x09, 0x10, 0x10}},
        {"copy past the record", {0x01, 0x09, 0x05, 0x01}, {0x09, 0x10, 0x10}},
        {"run without its value", {0x01, 0x09, 0x00, 0x03}, {0x09, 0x10, 0x10}},
        {"cut word", {0x01, 0x09, 0x80, 0x01}, {0x09, 0x10, 0x10}},
        {"no end command", {0x81, 0x02, 0x09, 0x09}, {0x10, 0x09, 0x09}},
    };
    for (const Case& c : cases) {
        Bytes file = sample::anm_file(
            Palette(), {sample::anm_record(sample::anm_delta({}, Flat(0x10))), sample::anm_record(c.delta)},
            10);
        ASSERT_EQ(ANIM_LoadAnim(file.data(), static_cast<std::int32_t>(file.size())), 0);
        std::uint8_t* image = ANIM_DrawFrame(2);
        EXPECT_EQ(Bytes(image, image + 3), c.first_pixels) << c.what;
    }

    // Output that would pass the 64 KB picture stops at its end.
    Bytes past{0x80, 0xFF, 0x7F, 0x80, 0xF0, 0x7F, 0x80, 0x20, 0xC0, 0x44, 0x01, 0x55};
    Bytes file = sample::anm_file(
        Palette(), {sample::anm_record(sample::anm_delta({}, Flat(0x10))), sample::anm_record(past)}, 10);
    ASSERT_EQ(ANIM_LoadAnim(file.data(), static_cast<std::int32_t>(file.size())), 0);
    std::uint8_t* image = ANIM_DrawFrame(2);
    EXPECT_EQ(image[65519], 0x00); // the run of 20h bytes there would not fit: the record ends
    EXPECT_EQ(image[picture - 1], 0x10);

    // A record that no page holds decodes nothing.
    Bytes gap = sample::anm_file(
        Palette(), {sample::anm_record(sample::anm_delta({}, Flat(0x10))), sample::anm_record({0x01, 0x09})},
        10);
    gap[1280] = 5; // page 0's records start at 5: records 0 to 4 are in no page
    gap[2816] = 5;
    gap[8] = 7;
    ASSERT_EQ(ANIM_LoadAnim(gap.data(), static_cast<std::int32_t>(gap.size())), 0);
    image = ANIM_DrawFrame(1);
    image[0] = 0x33;
    ANIM_DrawFrame(2);
    EXPECT_EQ(image[0], 0x33);
    EXPECT_EQ(ANIM_DrawFrame(6)[0], 0x10); // records 5 and 6 are page 0's
    EXPECT_EQ(ANIM_DrawFrame(7)[0], 0x09);
}
