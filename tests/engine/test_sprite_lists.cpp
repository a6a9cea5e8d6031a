/*
 * Checks the engine's linked lists of sprites, where each sprite in use stands in one list by
 * status and one by sector. Two helpers follow the head and next arrays into vectors, so that a
 * test can compare a whole list in order. The lists are global, so each test starts with
 * initspritelists, and sprite numbers are then handed out from 0.
 */
#include "engine/build.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> stat_list(int n) {
    std::vector<int> v;
    for (int i = headspritestat[n]; i >= 0; i = nextspritestat[i])
        v.push_back(i);
    return v;
}

std::vector<int> sect_list(int n) {
    std::vector<int> v;
    for (int i = headspritesect[n]; i >= 0; i = nextspritesect[i])
        v.push_back(i);
    return v;
}

} // namespace

TEST(EngineSpriteLists, InsertsGoToTheHeadAndMovesKeepBothLists) {
    initspritelists();
    EXPECT_EQ(insertsprite(2, 5), 0);
    EXPECT_EQ(insertsprite(2, 5), 1);
    EXPECT_EQ(insertsprite(3, 1023), 2);
    EXPECT_EQ(stat_list(5), (std::vector<int>{1, 0}));
    EXPECT_EQ(sect_list(2), (std::vector<int>{1, 0}));
    EXPECT_EQ(stat_list(1023), (std::vector<int>{2}));

    // Only the status list changes here; sprite 0 stays in sector 2, as checked further down.
    EXPECT_EQ(changespritestat(0, 7), 0);
    EXPECT_EQ(sprite[0].statnum, 7);
    EXPECT_EQ(stat_list(5), (std::vector<int>{1}));
    EXPECT_EQ(changespritesect(1, 3), 0);
    EXPECT_EQ(sect_list(3), (std::vector<int>{1, 2}));
    EXPECT_EQ(sect_list(2), (std::vector<int>{0}));

    EXPECT_EQ(deletesprite(1), 0);
    EXPECT_EQ(sect_list(3), (std::vector<int>{2}));
    EXPECT_EQ(deletesprite(1), -1) << "a free sprite cannot be deleted twice";
    // The free slot is dirtied so that the checks after insertsprite prove it was cleared.
    sprite[1].zvel = 77, sprite[1].filler = 9;
    EXPECT_EQ(insertsprite(4, 0), 1) << "the last deleted sprite is reused first";
    EXPECT_EQ(sprite[1].zvel, 0) << "a reused sprite keeps nothing of the one before";
    EXPECT_EQ(sprite[1].filler, 0);
    EXPECT_EQ(sprite[1].sectnum, 4);
}

TEST(EngineSpriteLists, AWalkThatReadsNextFirstSurvivesDeletingTheCurrentSprite) {
    initspritelists();
    for (int i = 0; i < 6; ++i)
        insertsprite(0, 9);
    std::vector<int> seen;
    for (int i = headspritestat[9], next; i >= 0; i = next) {
        // Deleting relinks the sprite's own next entry, so the walk must fetch it beforehand.
        next = nextspritestat[i];
        seen.push_back(i);
        if (i % 2 == 0) deletesprite(static_cast<std::int16_t>(i));
    }
    EXPECT_EQ(seen, (std::vector<int>{5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(stat_list(9), (std::vector<int>{5, 3, 1}));
}

TEST(EngineSpriteLists, RefusesBadNumbersAndRunsOut) {
    initspritelists();
    EXPECT_EQ(insertsprite(-1, 0), -1);
    // Valid statuses end at MAXSTATUS - 1.
    EXPECT_EQ(insertsprite(0, MAXSTATUS), -1);
    EXPECT_EQ(changespritestat(0, 1), -1) << "sprite 0 is not in use";
    for (int i = 0; i < MAXSPRITES; ++i)
        ASSERT_EQ(insertsprite(0, 0), i);
    EXPECT_EQ(insertsprite(0, 0), -1);
}
