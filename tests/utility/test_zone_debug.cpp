// Zones: allocation, splitting, merging, purging in least-recently-used order; debug output levels.
#include "tests/utility/utility_test.h"
#include "utility/debug.h"
#include "utility/zone.h"

#include "platform/pc/machine.h"

#include <cstdlib>
#include <string>

using utility_test::fatal_text;

namespace {

class Zone : public ::testing::Test {
  protected:
    void TearDown() override { Z_ShutDown(); }
};

// Size of a block with its header, rounded up to a multiple of 8: a sum of 101 to 104 gives 104,
// and 105 gives 112.
std::int32_t Blocked(std::int32_t size) {
    return (size + ZONEBLOCKHEADER + 7) & ~7;
}

} // namespace

TEST_F(Zone, SplitsAndTakesWholeBlocks) {
    std::int32_t z = Z_Init(10000);
    const std::int32_t start = 10000 - ZONEHEADER;
    EXPECT_EQ(Z_ZoneMaxFree(z), start);
    EXPECT_EQ(Z_ZoneSize(z), 10000);
    // The owner may be null because tag 1 is below the purge level; a purgeable block needs one.
    void* a = Z_Malloc(100, 1, z, nullptr);
    EXPECT_EQ(Z_ZoneMaxFree(z), start - Blocked(100));
    EXPECT_EQ(Z_GetSize(a), Blocked(100) - ZONEBLOCKHEADER);
    // Leaves 40 bytes over: too few to split off, so the block takes them.
    std::int32_t rest = start - Blocked(100) - 40 - ZONEBLOCKHEADER;
    void* b = Z_Malloc(rest, 1, z, nullptr);
    EXPECT_EQ(Z_ZoneMaxFree(z), 0);
    EXPECT_EQ(Z_ZoneUsed(z), start);
    EXPECT_EQ(Z_GetSize(b), rest + 40);
    Z_Free(a);
    Z_Free(b);
    EXPECT_EQ(Z_ZoneMaxFree(z), start); // the neighbours merged back into one block
    Z_CheckHeap();
}

TEST_F(Zone, PurgesOldestPurgeableBlocksAndClearsOwners) {
    // Room for exactly four blocks, so the next allocation can only succeed by purging.
    std::int32_t z = Z_Init(ZONEHEADER + 4 * Blocked(1000));
    void* owners[4] = {};
    for (void*& owner : owners)
        Z_Malloc(1000, PU_PURGELEVEL, z, &owner);
    EXPECT_EQ(Z_ZoneMaxFree(z), 0);
    Z_Touch(owners[0]); // now the most recently used
    void* fresh = nullptr;
    // One purged block is too small for 1500 bytes. Blocks 1 and 2 are now the oldest and lie side
    // by side, so together they make enough room and block 3 survives.
    Z_Malloc(1500, PU_PURGELEVEL, z, &fresh);
    EXPECT_NE(fresh, nullptr);
    EXPECT_NE(owners[0], nullptr);
    EXPECT_EQ(owners[1], nullptr);
    EXPECT_EQ(owners[2], nullptr);
    EXPECT_NE(owners[3], nullptr);

    Z_Realloc(&owners[3], 10);
    EXPECT_NE(owners[3], nullptr);
    // Both ends of the tag range are included, so a single level can be freed by giving it twice.
    Z_FreeTags(z, PU_PURGELEVEL, PU_PURGELEVEL);
    EXPECT_EQ(owners[0], nullptr);
    EXPECT_EQ(owners[3], nullptr);
    EXPECT_EQ(fresh, nullptr);
    EXPECT_EQ(Z_ZoneUsed(z), 0);
}

TEST_F(Zone, FailuresAreFatal) {
    std::int32_t z = Z_Init(2000);
    EXPECT_EQ(fatal_text([&] { Z_Malloc(10, PU_PURGELEVEL, z, nullptr); }),
              "Z_Malloc: an owner is required for purgable blocks");
    // This message gives the rounded size with the header, while the one for an inactive zone
    // gives the size asked for.
    EXPECT_EQ(fatal_text([&] { Z_Malloc(5000, 1, z, nullptr); }),
              "Z_Malloc: failed on allocation of " + std::to_string(Blocked(5000)) + " bytes");
    EXPECT_EQ(fatal_text([] { Z_Malloc(10, 1, 5, nullptr); }),
              "Z_Malloc: Tried to allocate 10 bytes from inactive zone 5.");
    EXPECT_EQ(fatal_text([] { Z_ZoneUsed(6); }), "Z_ZoneUsed: Zone 6 not active.");
    // A number outside the table is a different error from a valid number whose zone isn't active,
    // such as 6 above.
    EXPECT_EQ(fatal_text([] { Z_GetZonePtr(8); }), "Z_GetZonePtr: zonenum out of range.");
    void* a = Z_Malloc(10, 1, z, nullptr);
    Z_Free(a);
    EXPECT_EQ(fatal_text([&] { Z_FreeZone(3); }), "Z_FreeZone: Tried to free an inactive Zone 3.");
    for (int i = 1; i < MAXMEMORYZONES; ++i)
        Z_Init(100);
    EXPECT_EQ(fatal_text([] { Z_Init(100); }), "Z_GetFreeZone: No inactive zones available.");
}

TEST(ZoneHeap, AvailableHeapIsTheHostsLargestFreeBlock) {
    ::setenv("QX_FREE_MEMORY", "6000000", 1);
    // The reset comes after the variable is set so that the new machine takes its free memory from
    // it.
    pc::reset_machine();
    EXPECT_EQ(Z_AvailHeap(), 6000000);
    ::unsetenv("QX_FREE_MEMORY");
}

namespace {
// Global because the output function is a plain function pointer with no room for a context.
std::string printed;
void Capture(const char* text) {
    printed += text;
}
} // namespace

TEST(Debug, LevelsAndLineFeeds) {
    DBG_RegisterOutputFunction(DBG_UserMode1, nullptr, Capture, nullptr);
    DBG_Startup(0, 0, DBG_UserMode1);
    printed.clear();
    DBG_EnableDebugLevel(3);
    DBG_DebugString(3, "value %d", 7);
    DBG_DebugString(4, "hidden");
    DBG_DebugString(50, "hidden");
    // A line feed is added only where the text lacks one, so "value 7" gets its own line and this
    // one isn't doubled.
    DBG_DebugString(3, "kept\n");
    DBG_DbgString("hidden");
    DBG_EnableGeneralDebug();
    DBG_DbgString("general");
    EXPECT_EQ(printed, "value 7\nkept\ngeneral\n");

    // The added line feed needs room too: 399 characters without one are too long, while 398 with
    // their own make 399 and fit.
    std::string long399(399, 'x');
    EXPECT_EQ(fatal_text([&] { DBG_DebugString(3, "%s", long399.c_str()); }),
              "Debug: debug string length exceeded " + long399 + "\n");
    printed.clear();
    DBG_DebugString(3, "%s\n", std::string(398, 'y').c_str());
    EXPECT_EQ(printed.size(), 399u);
    // The fixed part of the message is 34 characters, so 36 take in the first two of the text.
    EXPECT_EQ(fatal_text([] { DBG_DbgString("%s", std::string(500, 'z').c_str()); }).substr(0, 36),
              "Debug: dbg string length exceeded zz");
    // The debug state is global and there is no fixture, so the test switches it off itself.
    DBG_DisableGeneralDebug();
    DBG_Shutdown();
}
