// Colour spaces and the colour tables built from a palette.
#include "tests/utility/utility_test.h"
#include "utility/clrmap.h"
#include "utility/util_lib.h"

#include <array>
#include <cstring>
#include <vector>

using utility_test::UtilityTest;

namespace {

// A palette of scattered colours, with white at 200 and 250 and entry 7 repeated at 9.
std::array<std::uint8_t, 768> TestPalette() {
    // The odd factor 37 gives the 256 entries different reds, so the only repeated colours are the
    // two planted below: 250 repeats 200, and 9 repeats 7.
    std::array<std::uint8_t, 768> p{};
    for (int i = 0; i < 256; ++i) {
        p[i * 3] = static_cast<std::uint8_t>(i * 37);
        p[i * 3 + 1] = static_cast<std::uint8_t>(i * 91 + 5);
        p[i * 3 + 2] = static_cast<std::uint8_t>(i * 53 + 11);
    }
    for (int i : {200, 250})
        p[i * 3] = p[i * 3 + 1] = p[i * 3 + 2] = 255;
    std::memcpy(&p[9 * 3], &p[7 * 3], 3);
    return p;
}

void ExpectNear(const COLOR& a, const COLOR& b, double tolerance = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

} // namespace

TEST(Colours, HueSaturationValue) {
    COLOR hsv;
    // A grey has no hue, which is reported as -1. Black also has a largest part of 0, by which the
    // saturation cannot be divided.
    for (COLOR grey : {COLOR{0.5, 0.5, 0.5}, COLOR{0, 0, 0}}) {
        RGB_TO_HSV(&grey, &hsv);
        ExpectNear(hsv, {-1.0, 0.0, grey.x});
    }
    // Blue is the largest part, so the hue is 240 + 60 * (0.3 - 0.5) / 0.6 = 220 degrees and the
    // saturation is 0.6 / 0.9.
    COLOR pale{0.3, 0.5, 0.9}, rgb{7, 7, 7};
    RGB_TO_HSV(&pale, &hsv);
    ExpectNear(hsv, {220.0, 2.0 / 3.0, 0.9});
    HSV_TO_RGB(&hsv, &rgb);
    ExpectNear(rgb, pale);

    // A saturation of 0.03 counts as grey, so the hue of 123 is dropped and all three parts take
    // the value 0.4.
    COLOR nearly_grey{123.0, 0.03, 0.4};
    HSV_TO_RGB(&nearly_grey, &rgb);
    ExpectNear(rgb, {0.4, 0.4, 0.4});

    // The hue is an angle, so 360 has to give the same pure red as 0.
    COLOR full{360.0, 1.0, 1.0}, zero{0.0, 1.0, 1.0}, from_zero;
    HSV_TO_RGB(&full, &rgb);
    HSV_TO_RGB(&zero, &from_zero);
    ExpectNear(rgb, from_zero);
    ExpectNear(rgb, {1.0, 0.0, 0.0});
}

TEST(Colours, DarkenedColours) {
    struct Case {
        COLOR colour;
        std::int32_t step;
        COLOR expected;
    };
    // With 8 steps the value is multiplied by (7 - step) / 7: step 0 keeps the colour, step 3
    // leaves 4/7 of it and step 7 is black.
    const std::vector<Case> cases = {
        {{0.8, 0.4, 0.2}, 0, {0.8, 0.4, 0.2}},
        {{0.8, 0.4, 0.2}, 7, {0.0, 0.0, 0.0}},
        {{0.5, 0.51, 0.5}, 0, {0.51, 0.51, 0.51}}, // s below 0.035 comes back grey at v
        {{0.6, 0.6, 0.6}, 3, {0.6 * 4 / 7, 0.6 * 4 / 7, 0.6 * 4 / 7}},
        {{0.6, 0.6, 0.6}, 7, {0.0, 0.0, 0.0}},
    };
    for (const Case& c : cases) {
        COLOR colour = c.colour;
        GetDarkenedColor(&colour, c.step, 8);
        ExpectNear(colour, c.expected);
    }
    COLOR kept{0.8, 0.4, 0.2};
    GetDarkenedColor(&kept, 1, 1); // one step: nothing to divide by
    ExpectNear(kept, {0.8, 0.4, 0.2});
}

TEST(Colours, SpacesRoundTrip) {
    for (COLOR rgb : {COLOR{0.8, 0.4, 0.2}, COLOR{0.0, 0.0, 1.0}, COLOR{0.1, 0.9, 0.3}, COLOR{1, 1, 1}}) {
        COLOR a, b, c;
        RGB_TO_YIQ(&rgb, &a);
        YIQ_TO_RGB(&a, &b);
        // b is used again for the LUV value and then for the last RGB result, so it is checked
        // before the next conversion overwrites it.
        ExpectNear(b, rgb, 2e-3);
        RGB_TO_XYZ(&rgb, &a);
        XYZ_TO_LUV(&a, &b);
        LUV_TO_XYZ(&b, &c);
        ExpectNear(c, a, 1e-6);
        XYZ_TO_RGB(&c, &b);
        ExpectNear(b, rgb, 1e-4);
    }
    COLOR white{1, 1, 1}, xyz, luv;
    RGB_TO_XYZ(&white, &xyz);
    XYZ_TO_LUV(&xyz, &luv);
    ExpectNear(luv, {100.0, 0.0, 0.0}, 1e-3);
    // Black makes X + 15Y + 3Z zero, the divisor of the LUV chromaticities, so it needs a result
    // of its own.
    COLOR black{}, out{};
    XYZ_TO_LUV(&black, &out);
    ExpectNear(out, {0, 0, 0});
}

class ColourMaps : public UtilityTest {
  protected:
    std::array<std::uint8_t, 768> palette = TestPalette();
    // The lowest index holding the same colour as entry j.
    std::uint8_t Lowest(int j) const {
        // The loop needs no upper bound: entry j equals itself, so it ends at k = j at the latest.
        for (int k = 0;; ++k)
            if (std::memcmp(&palette[k * 3], &palette[j * 3], 3) == 0) return static_cast<std::uint8_t>(k);
    }
};

TEST_F(ColourMaps, NearestColours) {
    // Equal matches go to the lowest index, so white is 200 until the range starts past it.
    EXPECT_EQ(CMAP_BestColor(1.0, 1.0, 1.0, palette.data(), 0, 255), 200);
    EXPECT_EQ(CMAP_BestColor(1.0, 1.0, 1.0, palette.data(), 201, 255), 250);
    COLOR* floatpalette = nullptr;
    COLOR* yiqpalette = nullptr;
    CMAP_CreateFloatPalette(&floatpalette, palette.data());
    CMAP_BuildYIQPalette(&yiqpalette, palette.data(), 5, 20);
    COLOR rgb = floatpalette[9], yiq;
    RGB_TO_YIQ(&rgb, &yiq);
    // The pointer is to the first entry of the range, while the bounds and the result are palette
    // indices, hence + 8 together with 8. Starting there leaves out entry 7, so its copy at 9 is
    // found.
    EXPECT_EQ(CMAP_GetBestColorFast(&rgb, floatpalette + 8, 8, 255), 9);
    EXPECT_EQ(CMAP_GetBestColor(&rgb, palette.data(), 0, 255), 7);
    // The YIQ palette was built for entries 5 to 20 alone, so its first element is already entry 5
    // and takes no offset.
    EXPECT_EQ(CMAP_GetBestYIQColor(&yiq, yiqpalette, 5, 20), 7);
    EXPECT_EQ(CMAP_GetBestColor(&rgb, palette.data(), 30, 20), 30); // a reversed range reads nothing
    SafeFree(floatpalette);
    SafeFree(yiqpalette);
    CMAP_BuildYIQPalette(&yiqpalette, palette.data(), 21, 20);
    EXPECT_EQ(yiqpalette, nullptr);

    std::array<std::uint8_t, 768> ega{};
    for (int i = 0; i < 256; ++i)
        ega[i * 3] = ega[i * 3 + 1] = ega[i * 3 + 2] = static_cast<std::uint8_t>(i);
    // The other entries are greys whose index is their brightness, which puts the light grey 0xAB
    // at 171. Brown gets an exact match only through this planted entry.
    std::memcpy(&ega[40 * 3], "\xAB\x57\x00", 3);
    CMAP_FindEGAColors(ega.data());
    EXPECT_EQ(egacolor[0], 0);
    EXPECT_EQ(egacolor[6], 40);  // brown
    EXPECT_EQ(egacolor[7], 171); // light grey
    EXPECT_EQ(egacolor[15], 255);
}

TEST_F(ColourMaps, TranslucencyTable) {
    std::vector<std::uint8_t> map(65536, 0xEE);
    // The map has one row per source colour and 256 columns. At amount 0 the source adds nothing,
    // so each row is the palette itself, with a repeated colour given by its lowest index.
    EXPECT_EQ(CMAP_CalculateTranslucentMap(map, palette.data(), 0, 0, 255, 0, 255), 65536);
    for (int i = 0; i < 256; i += 51)
        for (int j = 0; j < 256; ++j)
            ASSERT_EQ(map[i * 256 + j], Lowest(j)) << i << " " << j;

    // Half way between two colours of a grey ramp is the grey between them.
    std::array<std::uint8_t, 768> ramp{};
    for (int i = 0; i < 256; ++i)
        ramp[i * 3] = ramp[i * 3 + 1] = ramp[i * 3 + 2] = static_cast<std::uint8_t>(i);
    // Rows count from the first source colour: row 0 is colour 100, which with 200 gives 150, and
    // row 1 is 101, which with 21 gives 61.
    std::vector<std::uint8_t> half(2 * 256);
    EXPECT_EQ(CMAP_CalculateTranslucentMap(half, ramp.data(), 128, 100, 101, 0, 255), 512);
    EXPECT_EQ(half[0 * 256 + 200], 150);
    EXPECT_EQ(half[1 * 256 + 21], 61);

    // One byte short of the 2 * 256 needed, so the call returns 0 and the 0xEE fill must survive.
    std::vector<std::uint8_t> small(511, 0xEE);
    EXPECT_EQ(CMAP_CalculateTranslucentMap(small, ramp.data(), 128, 100, 101, 0, 255), 0);
    EXPECT_EQ(CMAP_CalculateTranslucentMap(half, ramp.data(), 128, 101, 100, 0, 255), 0);
    EXPECT_EQ(small, std::vector<std::uint8_t>(511, 0xEE));
}

TEST_F(ColourMaps, TintAndLightTables) {
    std::array<std::uint8_t, 768> ramp{};
    for (int i = 0; i < 256; ++i)
        ramp[i * 3] = ramp[i * 3 + 1] = ramp[i * 3 + 2] = static_cast<std::uint8_t>(i);
    COLOR black{0, 0, 0};
    std::vector<std::uint8_t> tint(4 * 3, 0xEE);
    // Level 1 moves amount/255 of the way to the target; the last level leaves the colour alone.
    EXPECT_EQ(CMAP_CalculateColorMap(tint, ramp.data(), 4, &black, 255, 100, 102, 0, 255, 0), 12);
    // Four levels make steps of a third, rounded to the nearest grey: 100 / 3 gives 33, 101 / 3
    // gives 34 and 101 * 2 / 3 gives 67. A last argument of 1 reverses the order of the rows.
    EXPECT_EQ(tint, (std::vector<std::uint8_t>{0, 0, 0, 33, 34, 34, 67, 67, 68, 100, 101, 102}));
    EXPECT_EQ(CMAP_CalculateColorMap(tint, ramp.data(), 4, &black, 255, 100, 102, 0, 255, 1), 12);
    EXPECT_EQ(tint, (std::vector<std::uint8_t>{100, 101, 102, 67, 67, 68, 33, 34, 34, 0, 0, 0}));

    // Three levels of two colours fill these 6 bytes exactly; the call with four levels further
    // down would need 8 and gets 0.
    std::vector<std::uint8_t> light(3 * 2, 0xEE);
    EXPECT_EQ(CMAP_CalculateLightMap(light, ramp.data(), 3, 100, 0, 200, 201, 0, 255), 6);
    EXPECT_EQ(light[0], 200);
    EXPECT_EQ(light[1], 201);
    EXPECT_LT(light[2], 200);
    EXPECT_EQ(light[4], 0);

    std::uint8_t* built = nullptr;
    // The builder allocates the table itself and is given 0 and 100 where the light map took 100
    // and 0, yet both tables must agree.
    CMAP_BuildColorMap(&built, ramp.data(), 3, 0, 100, 200, 201, 0, 255, 0);
    ASSERT_NE(built, nullptr);
    EXPECT_TRUE(std::equal(light.begin(), light.end(), built));
    SafeFree(built);

    CMAP_BuildMonochromeMap(&built, palette.data(), 1.0, 0.0, 0.0, 200, 200, 0, 255);
    ASSERT_NE(built, nullptr);
    // Entry 200 is white, and its bytes are divided by 256, so the red asked for is 255 / 256 and
    // not 1.0.
    EXPECT_EQ(built[0], CMAP_BestColor(255 / 256.0, 0, 0, palette.data(), 0, 255));
    SafeFree(built);

    EXPECT_EQ(CMAP_GetIntensity(200, 100, ramp.data(), 3), 1); // 200 halved is nearest 100
    EXPECT_EQ(CMAP_GetIntensity(200, 100, ramp.data(), 1), 0);

    // One level has nothing to divide by; too small a map is not written past.
    for (std::int32_t written :
         {CMAP_CalculateColorMap(tint, ramp.data(), 1, &black, 255, 100, 102, 0, 255, 0),
          CMAP_CalculateLightMap(light, ramp.data(), 1, 100, 0, 200, 201, 0, 255),
          CMAP_CalculateLightMap(light, ramp.data(), 4, 100, 0, 200, 201, 0, 255)})
        EXPECT_EQ(written, 0);
    // With one level the builder hands back a null pointer, so there is nothing to free.
    CMAP_BuildColorMap(&built, ramp.data(), 1, 0, 100, 200, 201, 0, 255, 0);
    EXPECT_EQ(built, nullptr);
}
