/*
 * Exercises the engine's file and memory layer: boards, group files, the block cache and
 * compressed records. The file tests encode data in memory, write it to the current folder or a
 * temporary stream, read it back through the engine, and then offer damaged or mismatched input
 * that must be refused. The engine's state is global, so cases reset what they rely on and put
 * back what would disturb later ones.
 */
#include "engine/build.h"
#include "engine/engine.h"
#include "map_builder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

void write_file(const char* name, const std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(name, "wb");
    // An empty vector may have a null data pointer, so nothing is passed to fwrite; the file is
    // still created with length 0.
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

} // namespace

TEST(EngineFiles, MapRoundTripsAndEveryTruncationIsRefused) {
    engine_test::clear_map();
    engine_test::add_box(0, 0, 1024, 1024, 0, 32768);
    engine_test::add_box(1024, 0, 2048, 1024, 0, 30000);
    engine_test::link_walls();
    engine_test::add_sprite(1, 1500, 500, 30000, 1, 3, 7);
    std::vector<std::uint8_t> map = engine::encode_board(100, 200, 300, 512, 0);
    write_file("engtest.map", map);
    std::int32_t x, y, z;
    std::int16_t ang, sect;
    // The name differs in case from the file just written, so this also checks that boards are
    // found without regard to case.
    ASSERT_EQ(loadboard("ENGTEST.MAP", &x, &y, &z, &ang, &sect), 0);
    EXPECT_EQ(numsectors, 2);
    // Wall 1 runs from (1024, 0) to (1024, 1024), and the second box's last wall runs back along
    // the same line, so link_walls joined them.
    EXPECT_EQ(wall[1].nextsector, 1);
    EXPECT_EQ(headspritestat[7], 0);
    EXPECT_EQ(sprite[0].picnum, 3);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(ang, 512);
    // Tries lengths 0, 7, 14 and so on, all short of the full size. The outputs are not looked at
    // after a refusal.
    for (std::size_t n = 0; n < map.size(); n += 7) {
        write_file("engtest.map", std::vector<std::uint8_t>(map.begin(), map.begin() + static_cast<long>(n)));
        ASSERT_EQ(loadboard("engtest.map", &x, &y, &z, &ang, &sect), -1) << n;
        EXPECT_NE(engine::last_error().find("engtest.map"), std::string::npos);
    }
    map[8 + 16] = 0xFF; // a wall count beyond the engine's
    map[8 + 17] = 0xFF;
    write_file("engtest.map", map);
    EXPECT_EQ(loadboard("engtest.map", &x, &y, &z, &ang, &sect), -1);
    EXPECT_EQ(loadboard("nosuch.map", &x, &y, &z, &ang, &sect), -1);
    std::remove("engtest.map");
}

TEST(EngineFiles, GroupsAreSearchedWithoutCaseAndDamageIsRefused) {
    std::vector<std::uint8_t> g = engine::encode_group({{"HELLO.TXT", {'h', 'i', '!'}}, {"B.DAT", {1, 2}}});
    write_file("engtest.grp", g);
    ASSERT_GE(initgroupfile("engtest.grp"), 0);
    int h = kopen4load("hello.txt", 0);
    ASSERT_GE(h, 0);
    EXPECT_EQ(kfilelength(h), 3);
    char buf[8] = {};
    EXPECT_EQ(klseek(h, 1, SEEK_SET), 1);
    // Eight bytes are asked for but two remain after the seek. The zeroed buffer ends the string
    // behind them.
    EXPECT_EQ(kread(h, buf, 8), 2);
    EXPECT_STREQ(buf, "i!");
    kclose(h);
    EXPECT_LT(kopen4load("missing.txt", 0), 0);
    uninitgroupfile();
    g.resize(g.size() - 1); // the last file runs past the end
    write_file("engtest.grp", g);
    EXPECT_EQ(initgroupfile("engtest.grp"), -1);
    std::remove("engtest.grp");
}

TEST(EngineFiles, CacheEvictsUnpinnedBlocksAndClearsTheirOwners) {
    std::fill(std::begin(walock), std::end(walock), 1); // earlier cases' pinned tiles may go
    engine::set_cache_size(1000);
    // The cache keeps the owners and lock bytes after the case, so they outlive it.
    static std::uint8_t *a, *b, *c;
    static std::uint8_t la, lb, lc;
    a = b = c = nullptr;
    // The blocks need 1200 bytes of a 1000-byte cache, so the third forces one out. A lock of 200
    // pins b, while a may go, and the cache reports the loss by clearing the owner's pointer.
    la = 1, lb = 200, lc = 1;
    allocache(&a, 400, &la);
    allocache(&b, 400, &lb);
    allocache(&c, 400, &lc);
    EXPECT_EQ(a, nullptr) << "the oldest unpinned block went";
    EXPECT_NE(b, nullptr);
    EXPECT_NE(c, nullptr);
    // Unpins b, so the block can make way for later cases.
    lb = 1;
    engine::set_cache_size(16 << 20);
}

TEST(EngineFiles, CompressedBlocksRoundTripAndRefuseDamage) {
    std::vector<std::uint8_t> data(1000);
    // One half is a long run of a single value and the other changes from byte to byte, so both
    // easy and harder data are packed.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i < 500 ? 7 : i * 13);
    std::FILE* f = std::tmpfile();
    dfwrite(data.data(), 10, 100, f);
    std::rewind(f);
    std::vector<std::uint8_t> back(1000);
    EXPECT_EQ(dfread(back.data(), 10, 100, f), 100u);
    EXPECT_EQ(back, data);
    std::rewind(f);
    // The request covers the same 1000 bytes, so the total size cannot be what makes it fail.
    EXPECT_EQ(dfread(back.data(), 20, 50, f), 0u) << "a block of another record size";
    std::fclose(f);
}
