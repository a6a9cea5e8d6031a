// The volume, clip, pan and pitch tables and the mixing routines' arithmetic.
#include "audio/pitch.h"
#include "audio/rovuzuza.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

// Checks the mixer's lookup tables and calls single mixing routines directly, without opening a
// card. The routines take much of their input from globals, so a mixing test first calls tables
// for the sample width, clip table and volume rows, then sets the destination, volume row and
// sample size itself. The clip array is static because MV_HarshClipTable still points to it after
// tables returns.
std::array<std::uint8_t, 2048> clip;

void tables(int bits, int volume = 255) {
    MV_Bits = bits;
    MV_HarshClipTable = clip.data();
    MV_CalcVolume(volume);
}

TEST(MixTables, PitchScales) {
    struct Case {
        int cents;
        std::uint32_t scale;
    };
    // Scales are 16.16 fixed point, so 65536 is unchanged pitch and 1200 cents doubles it. -1 is
    // 1199 cents taken down an octave, and 1199 shares the step of 1196, hence the halved 130769.
    // A hundred octaves down leaves nothing.
    for (Case c : {Case{0, 65536},
                   {4, 65687},
                   {100, 69432},
                   {1196, 130769},
                   {1200, 131072},
                   {-1200, 32768},
                   {-1, 130769 >> 1},
                   {-120000, 0}})
        EXPECT_EQ(PITCH_GetScale(c.cents), c.scale) << c.cents;
}

TEST(MixTables, PanTableLevels) {
    MV_CalcPanTable();
    // Each level is 255 less a truncated a * 255 / 8: angle 3 gives 255 - 95 = 160.
    const std::uint8_t left[9] = {255, 224, 192, 160, 128, 96, 64, 32, 0};
    for (int a = 0; a <= 8; a++)
        EXPECT_EQ(MV_PanTable[a][0].left, left[a]) << a;
    EXPECT_EQ(MV_PanTable[8][0].right, 255);
    EXPECT_EQ(MV_PanTable[24][0].right, 0);
    EXPECT_EQ(MV_PanTable[23][0].right, 0);
    EXPECT_EQ(MV_PanTable[24][0].left, 255);
    EXPECT_EQ(MV_PanTable[25][0].right, MV_PanTable[10][0].left); // s(6): one angle closer to 24
    EXPECT_EQ(MV_PanTable[0][63].left, 0);
}

TEST(MixTables, SixteenBitVoiceAtFullVolumeIsExact) {
    tables(16);
    const std::int16_t source[4] = {-32768, -1, 1234, 32767};
    std::array<std::int16_t, 4> page{};
    MV_MixDestination = reinterpret_cast<std::uint8_t*>(page.data());
    MV_LeftVolume = MV_VolumeTable[63].data();
    MV_SampleSize = 2;
    MV_Mix16BitMono16(0, 1 << 16, reinterpret_cast<const std::uint8_t*>(source), 4);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(page[i], source[i]);
    // The position is left after the last sample read and the destination after the last one
    // written, so another voice for the same page needs the destination set back.
    EXPECT_EQ(MV_MixPosition, 4u << 16);
    EXPECT_EQ(MV_MixDestination, reinterpret_cast<std::uint8_t*>(page.data() + 4));
}

TEST(MixTables, EightBitOutputClipsInsteadOfWrapping) {
    tables(8);
    const std::uint8_t source[2] = {255, 0};
    std::array<std::uint8_t, 2> page{128, 128};
    // The second round mixes onto the first. 255 lies 127 above the silent 128, so two voices
    // would reach 382, and two zeros would reach -128.
    for (int voice = 0; voice < 2; voice++) {
        MV_MixDestination = page.data();
        MV_LeftVolume = MV_VolumeTable[63].data();
        MV_SampleSize = 1;
        MV_Mix8BitMono(0, 1 << 16, source, 2);
    }
    EXPECT_EQ(page[0], 255);
    EXPECT_EQ(page[1], 0);
}

TEST(MixTables, StereoRoutineWritesBothSidesAndCountZeroNothing) {
    tables(16);
    const std::uint8_t source[2] = {192, 64};
    std::array<std::int16_t, 4> page{};
    MV_MixDestination = reinterpret_cast<std::uint8_t*>(page.data());
    MV_LeftVolume = MV_VolumeTable[63].data();
    MV_RightVolume = MV_VolumeTable[32].data();
    MV_SampleSize = 4;
    MV_RightChannelOffset = 2;
    // With a count of zero the position must stay put and the page stay zero, or the sums below
    // would be off.
    MV_Mix16BitStereo(5 << 16, 3, source, 0);
    EXPECT_EQ(MV_MixPosition, 5u << 16);
    MV_Mix16BitStereo(0, 1 << 16, source, 2);
    // The right side uses row 32 of 63: 16384 * 32 / 63 = 8322, against the full 16384 on the
    // left.
    int level = (255 * 32) / 255;
    EXPECT_EQ(page[0], 64 * 256);
    EXPECT_EQ(page[1], (64 * 256 * level) / 63);
    EXPECT_EQ(page[2], -64 * 256);
    EXPECT_EQ(page[3], (-64 * 256 * level) / 63);
}

TEST(MixTables, EchoRoutines) {
    tables(16);
    const std::int16_t source[2] = {1000, -1000};
    std::int16_t out[2];
    MV_16BitReverbFast(reinterpret_cast<const std::uint8_t*>(source), reinterpret_cast<std::uint8_t*>(out), 2,
                       2);
    EXPECT_EQ(out[0], 250);
    EXPECT_EQ(out[1], -250);
    MV_16BitReverb(reinterpret_cast<const std::uint8_t*>(source), reinterpret_cast<std::uint8_t*>(out),
                   MV_VolumeTable[63].data(), 2);
    EXPECT_EQ(out[0], 1000);
    const std::uint8_t bytes[2] = {0, 255};
    std::uint8_t echo[2];
    // 8-bit samples are halved around 128: 0 becomes 128 - 64 and 255 becomes 128 + 63.
    MV_8BitReverbFast(bytes, echo, 2, 1);
    EXPECT_EQ(echo[0], 64);
    EXPECT_EQ(echo[1], 191);
}

} // namespace
