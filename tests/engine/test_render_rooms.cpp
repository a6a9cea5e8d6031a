// The 3D pass on small rooms: which columns a wall covers, sprite order and clipping, masked holes,
// floor sprites, mirrors and the drawn-tile bits; and the frames of a grid of stepped rooms.
#include "test_render_world.h"

#include "engine/engine.h"
#include "tests/support/temp_path.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using namespace render_test;

constexpr std::int16_t side_pic = 1, middle_pic = 2, floor_pic = 3, ceil_pic = 4;
constexpr std::uint8_t side_col = 20, middle_col = 10, floor_col = 30, ceil_col = 40;

// A room 1024 deep and 2048 wide; the eye at (0, 0) looks along +x at its east side, which is
// three walls: the middle one from y -256 to 256 at x 512.
std::int16_t east_room() {
    solid_tile(side_pic, side_col);
    solid_tile(middle_pic, middle_col);
    solid_tile(floor_pic, floor_col);
    solid_tile(ceil_pic, ceil_col);
    return add_room({{-512, -1024}, {512, -1024}, {512, -256}, {512, 256}, {512, 1024}, {-512, 1024}},
                    {side_pic, side_pic, middle_pic, side_pic, side_pic, side_pic}, -8192, 8192, ceil_pic,
                    floor_pic);
}

std::uint64_t frame_sum() {
    std::uint64_t sum = 14695981039346656037ull;
    for (std::int32_t y = 0; y < ydim; ++y)
        for (std::int32_t x = 0; x < xdim; ++x)
            sum = (sum ^ pixel(x, y)) * 1099511628211ull;
    return sum;
}

TEST(RenderRooms, WallOfKnownTextureCoversItsColumns) {
    fresh_engine();
    std::int16_t s = east_room();
    drawrooms(0, 0, 0, 0, 100, s);
    // Half the width of the view at depth 512 on either side: columns 80 to 239.
    for (int x = 0; x < 320; ++x) {
        std::uint8_t want = (x >= 80 && x < 240) ? middle_col : side_col;
        EXPECT_EQ(pixel(x, 100), want) << "column " << x;
    }
    // The wall is 16384 high at depth 512 around the eye: 320 rows of 160 focus, so it fills the
    // column; lower the ceiling and floor and they show above and below it.
    sector[s].ceilingz = -1024;
    sector[s].floorz = 1024;
    drawrooms(0, 0, 0, 0, 100, s);
    EXPECT_EQ(pixel(160, 100), middle_col);
    EXPECT_EQ(pixel(160, 5), ceil_col);
    EXPECT_EQ(pixel(160, 195), floor_col);
    // 1024 z is 64 map units: 64 x 160 / 512 = 20 rows either side of the horizon.
    EXPECT_EQ(pixel(160, 100 - 20), middle_col);
    EXPECT_EQ(pixel(160, 100 - 21), ceil_col);
    EXPECT_EQ(pixel(160, 100 + 19), middle_col);
    EXPECT_EQ(pixel(160, 100 + 21), floor_col);
}

TEST(RenderRooms, LevelFloorTexelsFollowDepth) {
    fresh_engine();
    std::int16_t s = east_room();
    sector[s].floorz = 2048; // 128 map units below the eye
    make_tile(floor_pic, 64, 64, [](int u, int) { return static_cast<std::uint8_t>(u + 1); });
    drawrooms(0, 0, 0, 0, 100, s);
    // Row y meets the floor at depth 128 x 160 / (y + 0.5 - 100); a texel is 16 map units along x.
    for (int column : {20, 160, 300}) {
        EXPECT_EQ(pixel(column, 180), 254 / 16 + 1) << column;
        EXPECT_EQ(pixel(column, 140), 505 / 16 + 1) << column;
    }
    sector[s].floorxpanning = 128; // half a tile
    drawrooms(0, 0, 0, 0, 100, s);
    EXPECT_EQ(pixel(160, 180), 254 / 16 + 32 + 1);
}

// A room bent around a platform that stands in it: the eye at (0, 0) looks along +x over the platform
// (x 256 to 512) at the room's far part, so each middle column shows the room's floor twice, near
// and beyond the platform, with the platform's top between; its frames at three sizes are known.
TEST(RenderRooms, FloorSeenTwiceInAColumnAroundAPlatform) {
    fresh_engine();
    solid_tile(side_pic, side_col);
    solid_tile(ceil_pic, ceil_col);
    solid_tile(middle_pic, middle_col);
    make_tile(floor_pic, 64, 64, [](int u, int) { return static_cast<std::uint8_t>(u + 1); });
    std::int16_t room = add_room({{-512, -1024},
                                  {2048, -1024},
                                  {2048, 1024},
                                  {512, 1024},
                                  {512, -256},
                                  {256, -256},
                                  {256, 1024},
                                  {-512, 1024}},
                                 {side_pic}, -8192, 1024, ceil_pic, floor_pic);
    std::int16_t platform = add_room({{256, -256}, {512, -256}, {512, 1024}, {256, 1024}}, {side_pic}, -8192,
                                     512, ceil_pic, middle_pic);
    std::int16_t r = sector[room].wallptr, p = sector[platform].wallptr;
    link_walls(static_cast<std::int16_t>(r + 4), p);
    link_walls(static_cast<std::int16_t>(r + 3), static_cast<std::int16_t>(p + 1));
    link_walls(static_cast<std::int16_t>(r + 5), static_cast<std::int16_t>(p + 3));
    const std::int32_t sizes[3][2] = {{320, 200}, {640, 480}, {1024, 768}};
    const std::uint64_t sums[3] = {0xbcff420c1a57b49d, 0x69cc5eefb7060b35, 0xb55c1ca3bcc6b9a4};
    for (int i = 0; i < 3; ++i) {
        engine::reset_screen(sizes[i][0], sizes[i][1]);
        drawrooms(0, 0, 0, 0, 100, room);
        EXPECT_EQ(frame_sum(), sums[i]) << sizes[i][0] << "x" << sizes[i][1];
    }
    engine::reset_screen(320, 200);
    drawrooms(0, 0, 0, 0, 100, room);
    // The floor 64 units below the eye: row 180 meets it at depth 127 (texel 7), row 107 beyond the
    // platform (whose top, 32 below the eye, spans rows 110 to 119) at depth 1365 (texel 85 of a
    // tile of 64).
    EXPECT_EQ(pixel(160, 180), 7 + 1);
    EXPECT_EQ(pixel(160, 115), middle_col);
    EXPECT_EQ(pixel(160, 107), 21 + 1);
}

TEST(RenderRooms, SlopedFloorTexelsFollowTheSlope) {
    fresh_engine();
    solid_tile(side_pic, side_col);
    solid_tile(ceil_pic, ceil_col);
    make_tile(floor_pic, 64, 64, [](int u, int) { return static_cast<std::uint8_t>(u + 1); });
    // The first wall runs north along x = -512; the floor rises one z unit per map unit eastward
    // and lies 2048 below the eye under it.
    std::int16_t s = add_room({{-512, 1024}, {-512, -1024}, {512, -1024}, {512, 1024}}, {side_pic}, -8192,
                              2560, ceil_pic, floor_pic);
    sector[s].floorstat = 2;
    sector[s].floorheinum = -256;
    ASSERT_EQ(getflorzofslope(s, 100, 0), 2048 - 100);
    drawrooms(0, 0, 0, 0, 100, s);
    // Row y meets it at depth 2048 / ((y + 0.5 - 100) / 10 + 1): 226 at row 180, 405 at row 140.
    EXPECT_EQ(pixel(160, 180), 226 / 16 + 1);
    EXPECT_EQ(pixel(160, 140), 405 / 16 + 1);
}

TEST(RenderRooms, PortalShowsTheNextRoomAndItsStep) {
    fresh_engine();
    solid_tile(side_pic, side_col);
    solid_tile(middle_pic, middle_col);
    solid_tile(floor_pic, floor_col);
    solid_tile(ceil_pic, ceil_col);
    // Two rooms joined along x = 256; the far room's floor is 2048 higher (a step seen as a lower wall).
    std::int16_t a = add_room({{-256, -512}, {256, -512}, {256, 512}, {-256, 512}}, {side_pic}, -8192, 8192,
                              ceil_pic, floor_pic);
    std::int16_t b = add_room({{256, -512}, {768, -512}, {768, 512}, {256, 512}}, {middle_pic}, -8192, 6144,
                              ceil_pic, floor_pic);
    link_walls(sector[a].wallptr + 1, sector[b].wallptr + 3);
    wall[sector[a].wallptr + 1].picnum = side_pic;
    drawrooms(0, 0, 0, 0, 100, a);
    EXPECT_EQ(pixel(160, 100), middle_col); // the far wall through the portal
    EXPECT_TRUE(gotsector[b >> 3] & (1 << (b & 7)));
    // The far room's floor meets its east wall (depth 768) at row 100 + 6144 / 16 x 160 / 768 = 180.
    EXPECT_EQ(pixel(160, 100 + 78), middle_col);
    EXPECT_EQ(pixel(160, 100 + 82), floor_col);
}

// side x side rooms of 256 units joined on every side; floors and ceilings step from room to room
// and each room takes one of three patterned walls.
std::int16_t stepped_grid(int side) {
    for (std::int16_t p = 1; p <= 5; ++p)
        make_tile(p, 64, 64,
                  [p](int u, int v) { return static_cast<std::uint8_t>((u * 7 + v * 3 + p * 40) % 250); });
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            std::int32_t x = i * 256, y = j * 256;
            add_room({{x, y}, {x + 256, y}, {x + 256, y + 256}, {x, y + 256}},
                     {static_cast<std::int16_t>(1 + (i + j) % 3)}, -8192 - ((i * 5 + j * 3) % 4) * 128,
                     4096 + ((i * 3 + j * 7) % 4) * 96, 4, 5);
        }
    // Walls run x+, y+, x-, y-: wall 1 of a room meets wall 3 of the room east of it, wall 2 wall 0
    // of the room south of it.
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            auto w = static_cast<std::int16_t>((j * side + i) * 4);
            if (i + 1 < side)
                link_walls(static_cast<std::int16_t>(w + 1), static_cast<std::int16_t>(w + 4 + 3));
            if (j + 1 < side)
                link_walls(static_cast<std::int16_t>(w + 2), static_cast<std::int16_t>(w + side * 4));
        }
    return 0;
}

// A grid of stepped rooms seen whole from its corner and in part from inside: most of each frame is
// far rooms' thin upper and lower walls and small planes. Any change to the renderer that moves one
// pixel of them shows here.
TEST(RenderRooms, GridOfSteppedRoomsDrawsItsKnownFrames) {
    const std::int32_t sizes[3][2] = {{320, 200}, {640, 480}, {1024, 768}};
    const struct {
        std::int32_t x, y, z;
        std::int16_t ang;
        std::int32_t horiz;
        std::uint64_t sums[3];
    } cases[] = {
        {40, 40, -2048, 256, 100, {0x844a956e67bf0977, 0x290c1972d8c187b5, 0x0c41302b965b1c02}},
        {2100, 1900, -3000, 1400, 130, {0x1848794456e0acb9, 0x7eda0d5068d53628, 0x260adf241b495ccf}},
    };
    for (const auto& c : cases)
        for (int i = 0; i < 3; ++i) {
            fresh_engine();
            stepped_grid(16);
            engine::reset_screen(sizes[i][0], sizes[i][1]);
            std::int16_t sect = -1;
            updatesector(c.x, c.y, &sect);
            drawrooms(c.x, c.y, c.z, c.ang, c.horiz, sect);
            EXPECT_EQ(frame_sum(), c.sums[i])
                << "view at " << c.x << "," << c.y << ", " << sizes[i][0] << "x" << sizes[i][1];
        }
}

TEST(RenderRooms, NearerSpriteHidesFartherOneWhateverTheirOrder) {
    constexpr std::int16_t near_pic = 5, far_pic = 6;
    for (bool near_first : {true, false}) {
        fresh_engine();
        std::int16_t s = east_room();
        solid_tile(near_pic, 50, 16, 16);
        solid_tile(far_pic, 60, 32, 32);
        // Centred on the eye's line: 64 map units wide at depth 200 (51 columns), 256 at 400 (102).
        auto add_near = [&] { add_sprite(s, 200, 0, 0, near_pic, 0x80, 16); };
        auto add_far = [&] { add_sprite(s, 400, 0, 0, far_pic, 0x80, 32); };
        if (near_first)
            add_near(), add_far();
        else
            add_far(), add_near();
        drawrooms(0, 0, 0, 0, 100, s);
        EXPECT_EQ(spritesortcnt, 2);
        drawmasks();
        EXPECT_EQ(pixel(160, 100), 50) << near_first;
        EXPECT_EQ(pixel(180, 120), 50) << near_first;
        EXPECT_EQ(pixel(115, 100), 60) << near_first; // beside the near one
        EXPECT_EQ(pixel(160, 70), 60) << near_first;  // above it
        EXPECT_EQ(pixel(100, 100), middle_col) << near_first;
    }
}

TEST(RenderRooms, SpriteListConventions) {
    fresh_engine();
    std::int16_t s = east_room();
    solid_tile(7, 70, 16, 16);
    std::int16_t shown = add_sprite(s, 300, 0, 0, 7, 0x80);
    add_sprite(s, 300, 100, 0, 7, 0x8000 | 0x80); // invisible: not listed
    drawrooms(0, 0, 0, 0, 100, s + MAXSECTORS);   // the sector as given, not searched
    ASSERT_EQ(spritesortcnt, 1);
    EXPECT_EQ(tsprite[0].owner, shown);
    EXPECT_EQ(pixel(160, 100), middle_col);
    drawmasks();
    EXPECT_EQ(pixel(160, 100), 70);
    // The game hides a record by giving it a negative owner.
    drawrooms(0, 0, 0, 0, 100, s);
    tsprite[0].owner = -1;
    drawmasks();
    EXPECT_EQ(pixel(160, 100), middle_col);
}

TEST(RenderRooms, SpriteBehindWallIsClipped) {
    fresh_engine();
    std::int16_t s = east_room();
    solid_tile(7, 70, 64, 64);
    // Far beyond the east wall, in the same sector record: only the wall may show.
    add_sprite(s, 900, 0, 0, 7, 0x80, 255);
    drawrooms(0, 0, 0, 0, 100, s);
    drawmasks();
    EXPECT_EQ(pixel(160, 100), middle_col);
}

TEST(RenderRooms, MaskedWallShowsThroughItsHoles) {
    fresh_engine();
    solid_tile(side_pic, side_col);
    solid_tile(floor_pic, floor_col);
    solid_tile(ceil_pic, ceil_col);
    constexpr std::int16_t bars = 8;
    make_tile(bars, 64, 64, [](int x, int) { return static_cast<std::uint8_t>((x / 8) % 2 ? 255 : 70); });
    std::int16_t a = add_room({{-256, -512}, {256, -512}, {256, 512}, {-256, 512}}, {side_pic}, -8192, 8192,
                              ceil_pic, floor_pic);
    std::int16_t b = add_room({{256, -512}, {768, -512}, {768, 512}, {256, 512}}, {side_pic}, -8192, 8192,
                              ceil_pic, floor_pic);
    std::int16_t portal = sector[a].wallptr + 1;
    link_walls(portal, sector[b].wallptr + 3);
    wall[portal].cstat = 0x10;
    wall[portal].overpicnum = bars;
    drawrooms(0, 0, 0, 0, 100, a);
    drawmasks();
    int bar = 0, hole = 0;
    for (int x = 0; x < 320; ++x) {
        std::uint8_t c = pixel(x, 100);
        bar += c == 70;
        hole += c == side_col;
        EXPECT_TRUE(c == 70 || c == side_col) << x;
    }
    EXPECT_GT(bar, 100);
    EXPECT_GT(hole, 100);
    EXPECT_TRUE(got(bars));
}

TEST(RenderRooms, FloorSpriteLiesFlat) {
    fresh_engine();
    std::int16_t s = east_room();
    sector[s].floorz = 2048;
    solid_tile(9, 90, 64, 64);
    // 256 x 256 map units (64 texels at repeat 16) on the floor 128 below the eye, from depth 256 to 512.
    std::int16_t i = add_sprite(s, 384, 0, 2048, 9, 0x20, 16);
    sprite[i].ang = 0;
    drawrooms(0, 0, 0, 0, 100, s);
    drawmasks();
    auto span = [](int y) {
        int n = 0;
        for (int x = 0; x < 320; ++x)
            n += pixel(x, y) == 90;
        return n;
    };
    // Row y sees the floor at depth 128 x 160 / (y + 0.5 - 100): its far edge at row 140, its near one at
    // 180.
    EXPECT_NEAR(span(142), 85, 3);
    EXPECT_NEAR(span(175), 151, 3);
    EXPECT_EQ(span(139), 0);
    EXPECT_EQ(span(181), 0);
    for (int y = 0; y < 140; ++y)
        EXPECT_EQ(span(y), 0) << y;
}

TEST(RenderRooms, MirrorReversesTheRoom) {
    fresh_engine();
    constexpr std::int16_t ramp = 11, blank = 340, mirror_pic = 6000;
    make_tile(ramp, 64, 64, [](int x, int) { return static_cast<std::uint8_t>(100 + x); });
    solid_tile(side_pic, side_col);
    solid_tile(floor_pic, floor_col);
    solid_tile(ceil_pic, ceil_col);
    tilesizx[blank] = tilesizy[blank] = 0;
    tilesizx[mirror_pic] = tilesizy[mirror_pic] = 0;
    // The room from x -512 to 512; its west wall has the ramp (one tile across); the east wall at
    // x 512 is the mirror, with the mirror room behind it.
    std::int16_t room = add_room({{-512, -512}, {512, -512}, {512, 512}, {-512, 512}}, {side_pic}, -8192,
                                 8192, ceil_pic, floor_pic);
    wall[sector[room].wallptr + 3].picnum = ramp;
    std::int16_t behind = add_room({{512, -512}, {1536, -512}, {1536, 512}, {512, 512}}, {blank}, -8192, 8192,
                                   mirror_pic, mirror_pic);
    std::int16_t mw = sector[room].wallptr + 1;
    link_walls(mw, sector[behind].wallptr + 3);
    wall[mw].cstat = 0x10 | 0x20;
    wall[mw].overpicnum = mirror_pic;

    // Straight at the ramp wall (turned around): its colours rise from left to right.
    drawrooms(0, 0, 0, 1024, 100, room);
    std::vector<int> direct;
    for (int x = 120; x <= 200; x += 20)
        direct.push_back(pixel(x, 100));
    for (std::size_t i = 1; i < direct.size(); ++i)
        EXPECT_GT(direct[i], direct[i - 1]);

    // Facing the mirror: the reflected pass, turned, then the room around it.
    std::int32_t mx, my;
    std::int16_t mang;
    preparemirror(0, 0, 0, 0, 100, mw, behind, &mx, &my, &mang);
    EXPECT_EQ(mx, 1024);
    EXPECT_EQ(my, 0);
    EXPECT_EQ(mang, 1024);
    drawrooms(mx, my, 0, mang, 100, behind + MAXSECTORS);
    drawmasks();
    completemirror();
    drawrooms(0, 0, 0, 0, 100, room);
    drawmasks();
    EXPECT_TRUE(got(mirror_pic));
    std::vector<int> reflected;
    for (int x = 120; x <= 200; x += 20)
        reflected.push_back(pixel(x, 100));
    for (std::size_t i = 1; i < reflected.size(); ++i)
        EXPECT_LT(reflected[i], reflected[i - 1]);
}

TEST(RenderRooms, GotpicMarksExactlyTheDrawnTiles) {
    fresh_engine();
    std::int16_t s = east_room();
    constexpr std::int16_t seen_sprite = 12, hidden_sprite = 13, unused = 14, empty = 15, behind_sprite = 16;
    solid_tile(seen_sprite, 1, 8, 8);
    solid_tile(behind_sprite, 4, 8, 8);
    solid_tile(hidden_sprite, 2, 8, 8);
    solid_tile(unused, 3, 8, 8);
    tilesizx[empty] = tilesizy[empty] = 0; // nothing to show, still marked when drawn
    wall[sector[s].wallptr + 2].picnum = empty;
    // A closed room elsewhere, never reached, holds the other sprite.
    std::int16_t other = add_room({{4096, 0}, {5000, 0}, {5000, 900}, {4096, 900}}, {side_pic}, -8192, 8192,
                                  ceil_pic, floor_pic);
    add_sprite(s, 300, 0, 0, seen_sprite, 0x80);
    add_sprite(other, 4500, 400, 0, hidden_sprite, 0x80);
    add_sprite(s, -300, 0, 0, behind_sprite, 0x80); // listed, but behind the eye
    drawrooms(0, 0, 0, 0, 100, s);
    drawmasks();
    for (std::int16_t t : {side_pic, floor_pic, ceil_pic, seen_sprite, empty})
        EXPECT_TRUE(got(t)) << t;
    for (std::int16_t t : {middle_pic, hidden_sprite, unused, behind_sprite})
        EXPECT_FALSE(got(t)) << t;
    EXPECT_FALSE(gotsector[other >> 3] & (1 << (other & 7)));
}

TEST(RenderRooms, ParallaxSkyTurnsWithTheView) {
    fresh_engine();
    std::int16_t s = east_room();
    // Two sky tiles of one colour each; a quarter turn per tile, pskyoff picks the second for odd slots.
    solid_tile(40, 41, 64, 64);
    solid_tile(42, 43, 64, 64);
    sector[s].ceilingstat = 1;
    sector[s].ceilingpicnum = 40;
    sector[s].ceilingz = -1024;
    pskybits = 1;
    pskyoff[0] = 0;
    pskyoff[1] = 2;
    drawrooms(0, 0, 0, 448, 100, s); // the slots meet at angle 512, 64 right of the middle
    EXPECT_EQ(pixel(100, 2), 41);
    EXPECT_EQ(pixel(220, 2), 43);
    EXPECT_TRUE(got(40) && got(42));
}

TEST(RenderRooms, MapViewFillsShownSectorsWithTheirFloor) {
    fresh_engine();
    std::int16_t a = east_room();
    std::int16_t b = add_room({{4096, -512}, {5120, -512}, {5120, 512}, {4096, 512}}, {side_pic}, -8192, 8192,
                              ceil_pic, floor_pic);
    solid_tile(44, 45);
    sector[b].floorpicnum = 44;
    std::fill(std::begin(show2dsector), std::end(show2dsector), 0);
    show2dsector[a >> 3] |= 1 << (a & 7);
    clearview(0);
    // Centred on room a at zoom 1024: 1024 units are 64 pixels; room b (4096 away) would be at 160 + 256.
    drawmapview(0, 0, 1024, 1536);
    EXPECT_EQ(pixel(160, 100), floor_col);
    EXPECT_EQ(pixel(160 + 28, 100), floor_col); // 448 units east, still inside (the room reaches 512)
    EXPECT_EQ(pixel(160, 100 - 60), floor_col); // 960 units north (up the screen: the view angle)
    EXPECT_EQ(pixel(160, 100 - 70), 0);         // beyond the north wall at 1024
    show2dsector[b >> 3] |= 1 << (b & 7);
    drawmapview(4600, 0, 1024, 1536);
    EXPECT_EQ(pixel(160, 100), 45);
}

TEST(RenderRooms, VoxelSpriteShowsItsModel) {
    fresh_engine();
    std::int16_t s = east_room();
    {
        test_support::ScopedFolder folder("render_voxel");
        // A 4 x 4 x 8 block: red above, blue below.
        engine::VoxelModel model;
        model.xsiz = model.ysiz = 4;
        model.zsiz = 8;
        model.xpivot = model.ypivot = 2 * 256;
        model.zpivot = 4 * 256;
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 4; ++y)
                for (int z = 0; z < 8; ++z)
                    model.voxels.push_back(z < 4 ? 80 : 81);
        std::vector<std::uint8_t> bytes = engine::encode_voxel(model);
        std::FILE* f = std::fopen("block.kvx", "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        ASSERT_EQ(qloadkvx(3, "block.kvx"), 0);
    }
    // 64 repeat: a voxel is 16 map units and 256 z; the block 64 wide and 2048 high, centred on the eye at
    // 300.
    add_sprite(s, 300, 0, 0, 3, 0x30 | 0x80, 64);
    drawrooms(0, 0, 0, 0, 100, s);
    drawmasks();
    EXPECT_EQ(pixel(160, 100 - 10), 80);
    EXPECT_EQ(pixel(160, 100 + 10), 81);
    EXPECT_EQ(pixel(160 - 40, 100), middle_col); // 32 units off the middle is 17 columns at depth 300
}

} // namespace
