// Saved games on the sample data: the round trip on every sample level, the refusals that leave the
// running game as it was, the cases of the stored references, and the registry of named objects:
// every table a saved record can reach, and every pointer of the played levels, is registered.
#include "game/frame/save.h"

#include "game/actors/actor.h"
#include "game/actors/ai.h"
#include "game/actors/state.h"
#include "game/frame/qxconfig.h"
#include "game/frame/symutil.h"
#include "game/frame/sync.h"
#include "game/front/border.h"
#include "game/front/draw.h"
#include "game/world/track.h"
#include "game/front/menus.h"
#include "game/weapons/panel.h"
#include "game/world/sector.h"
#include "platform/dos/files.h"
#include "tests/support/programs.h"
#include "tests/support/sample_level.h"

#include <gtest/gtest.h>

#include <cxxabi.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using test_support::PlayTic;

// The program's own name of an address, for the messages that name what is not registered.
std::string NameOf(const void* p) {
    // dladdr finds the symbol that covers the address and where that symbol starts. The distance
    // from there is appended, so an address 8 bytes into an object reads as its name followed by "
    // + 8".
    Dl_info info{};
    if (!dladdr(p, &info) || !info.dli_sname) return "an unnamed object";
    int status = 0;
    char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
    // A symbol that is no C++ name makes the demangler fail, and its raw name is used instead. The
    // demangled buffer belongs to the caller, and freeing it when it is null does nothing.
    std::string name = status == 0 && demangled ? demangled : info.dli_sname;
    std::free(demangled);
    auto delta = reinterpret_cast<std::uintptr_t>(p) - reinterpret_cast<std::uintptr_t>(info.dli_saddr);
    return name + (delta ? " + " + std::to_string(delta) : "");
}

// The save's message names an address: say whose it is.
std::string Explain(const char* message) {
    std::string text = message;
    // strtoull in base 16 accepts the "0x" prefix and stops at the first character that is no hex
    // digit, so text after the address does no harm. A message without an address is returned as
    // it is.
    if (const char* at = std::strstr(message, "0x"))
        text += " (" + NameOf(reinterpret_cast<const void*>(std::strtoull(at, nullptr, 16))) + ")";
    return text;
}

// LoadSymTable returns the number of entries, or -1 when the file is missing, so only a count
// above zero passes. The code table is not tried when the data table fails.
bool LoadTables() {
    return LoadSymTable("qxdata.sym", &SymTableData, &SymCountData) > 0 &&
           LoadSymTable("qxcode.sym", &SymTableCode, &SymCountCode) > 0;
}

// The running game as the saved-game blocks, and this tic's sync bytes.
std::string Dump() {
    // The tables are read on demand, so a dump also works after a test has called FreeSymTables,
    // as long as both symbol files are in place.
    if ((SymCountData <= 0 || SymCountCode <= 0) && !LoadTables()) return "no symbol tables";
    // The network part, the speech and the palette flash a load starts afresh (a diver's tint begins
    // again) are no state of the world.
    PLAYER& pp = Player[0];
    // SaveGameBlocks reads the live Player[0], so the fields left out of the comparison are
    // cleared in place and the whole record is put back afterwards.
    PLAYER keep = pp;
    std::memset(pp.InputRing, 0, sizeof pp.InputRing);
    pp.InputCount = pp.SyncCount = pp.MinLag = 0;
    pp.KeyPressFlags = 0;
    pp.Talking = 0, pp.TalkSound = pp.TalkVoice = 0;
    pp.FlashColor = 0;
    pp.FadeAmt = pp.FadeTics = 0;
    std::memset(pp.temp_pal, 0, sizeof pp.temp_pal);
    char* image = nullptr;
    std::size_t size = 0;
    std::FILE* f = open_memstream(&image, &size);
    int r = SaveGameBlocks(f);
    // The player is restored before the error return further down and before the sync functions
    // run, so the game goes on unchanged and the sync bytes come from the real player.
    pp = keep;
    // open_memstream settles the buffer and its size when the stream is closed or flushed, so the
    // image is copied only after this. The buffer then has to be freed here.
    std::fclose(f);
    std::string dump(image, size);
    std::free(image);
    if (r != 0) return std::string("no dump: ") + Explain(SaveGameError());
    // The list of sync functions ends with a null entry. Each result is appended as two plain
    // bytes with no block header, behind the last block.
    for (int b = 0; SyncFunc[b]; ++b) {
        std::uint16_t v = SyncFunc[b]();
        dump.append(reinterpret_cast<const char*>(&v), 2);
    }
    return dump;
}

// The first byte at which two stored blocks of one record size differ, unpacked.
std::string FirstByteApart(std::string a, std::string b, std::uint32_t size) {
    std::vector<std::uint8_t> x(size), y(size); // the blocks' packed lengths may differ: b runs on
    // Each side is unpacked as one record of the given size. The parameters are taken by value
    // because fmemopen needs a writable pointer. If either side cannot be unpacked the result is
    // empty, and the message simply lacks the byte position.
    for (auto [block, out] : {std::pair{&a, &x}, std::pair{&b, &y}}) {
        std::FILE* f = fmemopen(block->data(), block->size(), "rb");
        bool read = f && dfread(out->data(), size, 1, f) == 1;
        if (f) std::fclose(f);
        if (!read) return "";
    }
    std::size_t at = 0;
    while (at < size && x[at] == y[at])
        ++at;
    return ", first at byte " + std::to_string(at);
}

// Where two dumps first differ: the block's number, its record size and the first byte apart.
std::string FirstDifference(const std::string& a, const std::string& b) {
    // A block starts with a 12-byte header: record size at 0, count at 4 and packed length at 8. A
    // block at 100 with a packed length of 30 therefore ends at 142, where the next one starts.
    std::size_t pos = 0;
    for (int n = 0; pos + 12 <= a.size() && pos + 12 <= b.size(); ++n) {
        std::uint32_t size, packed;
        std::memcpy(&size, a.data() + pos, 4);
        std::memcpy(&packed, a.data() + pos + 8, 4);
        std::size_t end = pos + 12 + packed;
        if (a.compare(pos, end - pos, b, pos, end - pos) != 0) {
            std::string text = "block " + std::to_string(n) + " of " + std::to_string(size) + " bytes" +
                               FirstByteApart(a.substr(pos, end - pos), b.substr(pos), size);
            // Blocks of up to 40 packed bytes are printed whole in hex, the first dump's bytes and
            // then the second's. The second loop also stops at the end of b, which may be shorter.
            if (packed <= 40) {
                char hex[4];
                text += " (";
                for (std::size_t i = pos + 12; i < end; ++i)
                    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(a[i])), text += hex;
                text += " / ";
                for (std::size_t i = pos + 12; i < end && i < b.size(); ++i)
                    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(b[i])), text += hex;
                text += ")";
            }
            // The 48 raw bytes ahead of the block are added as a hint to where in the file it
            // lies; near the start of the dump they are taken from byte 0.
            return text + " after " + std::string(a.data() + (pos > 48 ? pos - 48 : 0), 48);
        }
        pos = end;
    }
    return a.size() == b.size() ? "the sync bytes" : "the length";
}

// The scripted input of tic t: walking, turning, running, jumping and using what is in front.
void ScriptTic(PLAYER* pp, int t) {
    // The input depends on t alone, so a loaded game can take up the script at any tic. Integer
    // division makes steps: vel is -700 for tics 0 to 59, 0 up to 119 and 700 up to 179, then
    // starts over; angvel runs from -12 to 12 in steps of 45 tics.
    std::int16_t vel = static_cast<std::int16_t>(((t / 60) % 3 - 1) * 700);
    std::int16_t svel = static_cast<std::int16_t>(((t / 170) % 3 - 1) * 300);
    std::int8_t angvel = static_cast<std::int8_t>(((t / 45) % 5 - 2) * 6);
    // Running lasts for the first 200 of every 400 tics, a jump comes at 0, 97, 194 and so on, and
    // the use key is down for single tics at 5, 155 and 305.
    std::uint32_t bits =
        (t % 400 < 200 ? SK_RUN : 0) | (t % 97 == 0 ? SK_JUMP : 0) | (t % 150 == 5 ? SK_OPERATE : 0);
    totalclock = totalclock + 3; // the clock a tic takes, as the timer runs it in a game
    PlayTic(pp, bits, vel, svel, angvel);
}

// The sample data must be open before the tiles and the map can be read, and the first step that
// fails ends the start with false.
bool StartLevel(const char* map) {
    if (!test_support::OpenSampleData() || loadpics("tiles000.art") != 0) return false;
    if (!test_support::LoadSampleLevel(map)) return false;
    std::snprintf(LevelName, sizeof LevelName, "%s", map);
    // This names the level whose tiles count as cached. A load of a game on the same level then
    // leaves the tile cache alone, while one on another level fills it again.
    std::snprintf(CacheLastLevel, sizeof CacheLastLevel, "%s", map);
    InMenuLevel = 0;
    SetupAspectRatio(); // the screen as a running game has it
    SetRedrawScreen(&Player[0]);
    return true;
}

// A fresh game as a program that has just started shows its menu.
bool FreshProgram() {
    // The level and the symbol tables of the first run are dropped, so the load that follows
    // cannot lean on them and has to read the tables from their files.
    test_support::EndSampleLevel();
    FreeSymTables();
    if (!test_support::OpenSampleData() || loadpics("tiles000.art") != 0) return false;
    InMenuLevel = 1;
    return true;
}

// Under the sanitizers each dump costs a hundred times more: the round trip follows 200 tics there.
#ifdef QX_SANITIZED
constexpr int TICS_BEFORE = 300, TICS_AFTER = 200;
#else
// The script's tics 0 to 299 run before the save and 300 to 2299 after it, once in the running
// game and once in the loaded one.
constexpr int TICS_BEFORE = 300, TICS_AFTER = 2000;
#endif

// Holds the round trip that the cases below run for one map each. Every case starts its own level,
// and nothing carries over from one to the next but the files in the sample copy.
class SaveLevel : public testing::Test {
  protected:
    // This runs even when an assertion has left RoundTrip early, so a failed map does not leave
    // its level or symbol tables to the next case.
    void TearDown() override {
        test_support::EndSampleLevel();
        FreeSymTables();
    }
    // Saved at a tic of the script, loaded by a fresh program that is fed the rest of the script: each
    // tic's state and sync bytes equal the uninterrupted run's.
    void RoundTrip(const char* map) {
        ASSERT_TRUE(StartLevel(map));
        for (int t = 0; t < TICS_BEFORE; ++t)
            ScriptTic(&Player[0], t);
        ASSERT_EQ(SaveGame(3), 0) << Explain(SaveGameError());
        std::vector<std::string> expected;
        // The first run simply goes on after the save. Its dumps thus come from a game that was
        // never loaded, which makes them the measure for the loaded one.
        for (int t = TICS_BEFORE; t < TICS_BEFORE + TICS_AFTER; ++t) {
            ScriptTic(&Player[0], t);
            expected.push_back(Dump());
        }
        // A dump that fails is a text starting with "no dump", and two equal failure texts would
        // pass for equal states. rfind at position 0 tests only the start of the string.
        ASSERT_EQ(expected.back().rfind("no dump", 0), std::string::npos) << expected.back();

        ASSERT_TRUE(FreshProgram());
        ASSERT_EQ(LoadGame(3), 0) << SaveGameError();
        for (int t = TICS_BEFORE; t < TICS_BEFORE + TICS_AFTER; ++t) {
            ScriptTic(&Player[0], t);
            std::string now = Dump();
            const std::string& then = expected[static_cast<std::size_t>(t - TICS_BEFORE)];
            // The dumps are compared with == inside ASSERT_TRUE because ASSERT_EQ would print both
            // binary images in full. The first tic that differs ends the test, so the message
            // names where the runs part.
            ASSERT_TRUE(now == then) << map << ": " << FirstDifference(now, then) << " differs "
                                     << t - TICS_BEFORE << " tics after the load";
        }
    }
};

// Every map of the sample group, one case each.
#define SAVE_LEVEL(map)                                                                                      \
    TEST_F(SaveLevel, map) {                                                                                 \
        RoundTrip("$" #map ".map");                                                                          \
    }
// The argument serves as the test's name and as the file's: arena1 becomes the test
// SaveLevel.arena1 and the map "$arena1.map". A name must therefore be a valid identifier.
SAVE_LEVEL(arena1)
SAVE_LEVEL(arena2)
SAVE_LEVEL(arena3)
SAVE_LEVEL(arena4)
SAVE_LEVEL(arena5)
SAVE_LEVEL(arena6)
SAVE_LEVEL(ash)
SAVE_LEVEL(bridge)
SAVE_LEVEL(bullet)
SAVE_LEVEL(canal)
SAVE_LEVEL(cellar)
SAVE_LEVEL(cliff)
SAVE_LEVEL(dozer)
SAVE_LEVEL(ferry)
SAVE_LEVEL(forge)
SAVE_LEVEL(garden)
SAVE_LEVEL(harbor)
SAVE_LEVEL(island)
SAVE_LEVEL(lagoon)
SAVE_LEVEL(market)
SAVE_LEVEL(mill)
SAVE_LEVEL(mines)
SAVE_LEVEL(ridge)
SAVE_LEVEL(steps)
SAVE_LEVEL(tower)
SAVE_LEVEL(vault)
SAVE_LEVEL(volcano)
SAVE_LEVEL(woods)

// ---- The saved file's blocks, for the damaged copies
struct Block {
    // data holds the unpacked bytes, size * count of them. The packed length is not kept, since
    // writing the block again works it out anew.
    std::uint32_t size, count;
    std::vector<std::uint8_t> data;
};

// Unpacks a saved file into its blocks, in file order. It stops quietly at the first header that
// is incomplete or block that cannot be unpacked, so callers check the number or total length of
// the blocks themselves.
std::vector<Block> Blocks(const std::string& file) {
    std::vector<Block> out;
    std::vector<std::uint8_t> bytes(file.begin(), file.end());
    std::FILE* f = fmemopen(bytes.data(), bytes.size(), "rb");
    for (;;) {
        std::uint32_t head[3];
        // dfread reads the header itself, so the header is only looked at here to size the buffer,
        // and the stream goes back to the block's start before the real read.
        long at = std::ftell(f);
        if (std::fread(head, 4, 3, f) != 3) break;
        std::fseek(f, at, SEEK_SET);
        Block b{head[0], head[1], std::vector<std::uint8_t>(std::size_t{head[0]} * head[1])};
        if (dfread(b.data.data(), b.size, b.count, f) != b.count) break;
        out.push_back(std::move(b));
    }
    std::fclose(f);
    return out;
}

// Packs the blocks again with fresh headers. A file with one changed value is thus well formed,
// and a load that refuses it does so for the value and not for a torn block.
std::string Assemble(const std::vector<Block>& blocks) {
    char* image = nullptr;
    std::size_t size = 0;
    std::FILE* f = open_memstream(&image, &size);
    for (const Block& b : blocks)
        dfwrite(b.data.data(), b.size, b.count, f);
    std::fclose(f);
    std::string s(image, size);
    std::free(image);
    return s;
}

std::string ReadSlot(int slot) {
    return test_support::read_file(test_support::sample_copy() / ("0game" + std::to_string(slot) + ".sav"));
}

// The stream is a temporary, so the file is closed by the end of the statement and a load right
// after it sees every byte. An existing slot is overwritten.
void WriteSlot(int slot, const std::string& bytes) {
    std::ofstream(test_support::sample_copy() / ("0game" + std::to_string(slot) + ".sav"), std::ios::binary)
        << bytes;
}

// The bytes are copied out because the vector's storage has no type of its own; the block must
// hold at least sizeof(T) bytes.
template <class T> T ValueOf(const Block& b) {
    T v{};
    std::memcpy(&v, b.data.data(), sizeof v);
    return v;
}
// Only the first sizeof(T) bytes change. Callers name T so that the width matches the stored
// field: an int literal would otherwise write four bytes over a two-byte value.
template <class T> void SetValue(Block& b, T v) {
    std::memcpy(b.data.data(), &v, sizeof v);
}

// The ferry level, played a little and saved in slot 2.
class Saved : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(StartLevel("$ferry.map"));
        for (int t = 0; t < 120; ++t)
            ScriptTic(&Player[0], t);
        // The description is set before the save because it is stored in the file. Slot 2 then
        // stays as the reference, and the damaged copies go to slot 5.
        std::snprintf(SaveGameDescr[2], sizeof SaveGameDescr[2], "on the ferry");
        ASSERT_EQ(SaveGame(2), 0) << Explain(SaveGameError());
        file = ReadSlot(2);
        blocks = Blocks(file);
        // Blocks stops without a word at data it cannot read, so a plausible number of blocks
        // shows that the file was taken apart.
        ASSERT_GT(blocks.size(), 100u);
        before = Dump();
    }
    void TearDown() override {
        test_support::EndSampleLevel();
        FreeSymTables();
    }
    // Loads the bytes from slot 5: refused, the running game unchanged.
    void ExpectRefused(const std::string& bytes, const std::string& what) {
        // The check has two halves: the load returns -1, and a new dump equals the one taken in
        // SetUp. The second catches a load that overwrites part of the game before it finds the
        // damage.
        WriteSlot(5, bytes);
        EXPECT_EQ(LoadGame(5), -1) << what;
        EXPECT_TRUE(Dump() == before) << what << ": the running game changed";
    }
    // The index of the first block for which `pick` holds.
    std::size_t Find(const std::function<bool(std::size_t)>& pick) {
        // The last block is never offered to pick, so a predicate may look at blocks[i + 1]. If
        // nothing matches, the test is marked as failed and 0 is returned, which keeps the
        // caller's indexing in range.
        for (std::size_t i = 0; i + 1 < blocks.size(); ++i)
            if (pick(i)) return i;
        ADD_FAILURE() << "no such block";
        return 0;
    }
    std::string file, before;
    std::vector<Block> blocks;
};

TEST_F(Saved, ADamagedFileIsRefusedAndTheGameGoesOn) {
    std::size_t pos = 0;
    // pos follows the packed file itself, 12 header bytes plus the packed length per block. The
    // first cut leaves an empty file and each later one ends exactly between two blocks; after the
    // loop pos must equal the file's size, which shows that no block was missed.
    for (std::size_t n = 0; n < blocks.size(); ++n) {
        ExpectRefused(file.substr(0, pos), "cut before block " + std::to_string(n));
        std::uint32_t packed;
        std::memcpy(&packed, file.data() + pos + 8, 4);
        pos += 12 + packed;
    }
    ASSERT_EQ(pos, file.size());
    // The 20 extra bytes repeat the file's start, so a complete header follows the last block. A
    // load that stops reading once it has all it needs would not notice them.
    ExpectRefused(file + file.substr(0, 20), "a file that goes on");

    std::vector<Block> changed = blocks;
    // The sector count has no mark of its own; it is found as the block just ahead of the sector
    // records. One less than the true count is a plausible number, but it no longer fits the
    // records that follow.
    std::size_t sectors = Find([&](std::size_t i) { return blocks[i + 1].size == sizeof(sectortype); });
    SetValue<std::int16_t>(changed[sectors], static_cast<std::int16_t>(numsectors - 1));
    ExpectRefused(Assemble(changed), "a changed sector count");

    changed = blocks;
    // Each stored sprite comes after its number, so the block ahead of the first sprite record
    // holds an index. MAXSPRITES + 5 would lead past the sprite arrays.
    std::size_t first_sprite = Find([&](std::size_t i) { return blocks[i + 1].size == sizeof(spritetype); });
    SetValue<std::int32_t>(changed[first_sprite], MAXSPRITES + 5);
    ExpectRefused(Assemble(changed), "a sprite number out of range");

    changed = blocks;
    // Symbol names are stored in 32-byte blocks, and the first that begins with "s_" is replaced
    // by a name that no table lists. The new name fits the 32 bytes with its closing zero.
    std::size_t name = Find([&](std::size_t i) {
        return blocks[i].size == 32 &&
               std::strncmp(reinterpret_cast<const char*>(blocks[i].data.data()), "s_", 2) == 0;
    });
    std::snprintf(reinterpret_cast<char*>(changed[name].data.data()), 32, "s_NoSuchState");
    ExpectRefused(Assemble(changed), "an unknown symbol");

    changed = blocks;
    // The list heads are 16-bit numbers, one per sector and one more, which gives the block its
    // size. SetValue changes the first of them.
    std::size_t heads = Find([&](std::size_t i) { return blocks[i].size == 2 * (MAXSECTORS + 1); });
    SetValue<std::int16_t>(changed[heads], MAXSPRITES - 1); // sector 0's list starts at a free sprite
    ExpectRefused(Assemble(changed), "a broken sprite list");

    changed = blocks;
    // The block is found by counting from the end, so its index depends on what is saved after it.
    // The size check stops the test if another layout puts a block of a different size here.
    Block& serpent = changed[changed.size() - 9]; // the bosses' sprites come before six values of the tic
    ASSERT_EQ(serpent.size, 2u);
    SetValue<std::int16_t>(serpent, MAXSPRITES - 1);
    ExpectRefused(Assemble(changed), "a boss at a free sprite");

    fs::rename(test_support::sample_copy() / "qxcode.sym", test_support::sample_copy() / "qxcode.bak");
    // With the tables still in memory the missing file would go unnoticed. Freeing them makes the
    // load and the save go back to the files, and both have to fail.
    FreeSymTables();
    EXPECT_EQ(LoadGame(2), -1) << "without a symbol file";
    EXPECT_EQ(SaveGame(2), -1) << "without a symbol file";
    // The file must be back before the next dump, which reads the freed tables again. The last
    // check shows that the failed save left slot 2 as it was.
    fs::rename(test_support::sample_copy() / "qxcode.bak", test_support::sample_copy() / "qxcode.sym");
    EXPECT_TRUE(Dump() == before);
    EXPECT_EQ(ReadSlot(2), file);
}

TEST_F(Saved, ASaveThatFailsKeepsTheOldSlot) {
    std::int16_t actor = -1;
    // The first actor with a state will do; the loop ends as soon as one is found.
    for (std::int16_t i = 0; i < MAXSPRITES && actor < 0; ++i)
        if (User[i] && User[i]->State) actor = i;
    ASSERT_GE(actor, 0);
    STATE* keep = User[actor]->State;
    STATE stray{};
    // The stray state lives on the stack, outside every registered object, so the save cannot turn
    // the pointer into a name and a delta. The true pointer goes back before the dump and the load
    // below.
    User[actor]->State = &stray; // a state that is no named object
    EXPECT_EQ(SaveGame(2), -1);
    EXPECT_NE(std::strstr(SaveGameError(), "no named object"), nullptr) << SaveGameError();
    User[actor]->State = keep;
    EXPECT_EQ(ReadSlot(2), file);
    // A file being written would show as a name with something after ".sav", so no such name may
    // be left in the folder.
    for (const fs::directory_entry& e : fs::directory_iterator(test_support::sample_copy()))
        EXPECT_EQ(e.path().filename().string().find(".sav."), std::string::npos)
            << "a temporary file is left";
    EXPECT_EQ(LoadGame(2), 0) << SaveGameError();
    EXPECT_TRUE(Dump() == before);
}

TEST_F(Saved, TheStoredReferences) {
    PLAYER* pp = &Player[0];
    // The list's head stands in for a panel sprite, and an empty list points back to it. It is
    // stored as 9999, a null pointer as -1, and the sprites by their place in the list, starting
    // at 0.
    auto* head = reinterpret_cast<PANEL_SPRITE*>(&pp->PanelSpriteList);
    EXPECT_EQ(PanelSpriteToNdx(pp, head), 9999);
    EXPECT_EQ(PanelSpriteToNdx(pp, nullptr), -1);
    EXPECT_EQ(PanelNdxToSprite(pp, 9999), head);
    EXPECT_EQ(PanelNdxToSprite(pp, -1), nullptr);
    if (pp->PanelSpriteList.Next != head) {
        EXPECT_EQ(PanelSpriteToNdx(pp, pp->PanelSpriteList.Next), 0);
    }

    // After the hundred track records, one block per track: an empty track's is one 20-byte point.
    std::size_t tracks = Find([&](std::size_t i) { return blocks[i].size == 12 * MAX_TRACKS; });
    // The block of track records sits at index tracks, so track t's points are at tracks + 1 + t.
    // Seven points give 7 * 20 = 140 bytes, and a track with none still gives 20.
    for (std::size_t t = 0; t < MAX_TRACKS; ++t) {
        std::uint32_t expected =
            20u * static_cast<std::uint32_t>(std::max<std::int16_t>(Track[t].point_count, 1));
        EXPECT_EQ(blocks[tracks + 1 + t].size, expected) << "track " << t;
    }

    // The parental lock and password are stored as zero.
    std::size_t options = Find([&](std::size_t i) { return blocks[i].size == 66; });
    EXPECT_EQ(blocks[options].data[offsetof(GAME_OPTIONS, Kiwi)], 0);
    for (std::size_t i = 0; i < sizeof gs.Rooster; ++i)
        EXPECT_EQ(blocks[options].data[offsetof(GAME_OPTIONS, Rooster) + i], 0);
}

TEST_F(Saved, AnAnimatedActorValueFollowsItsRecord) {
    std::int16_t actor = -1;
    for (std::int16_t i = MAXSPRITES - 1; i >= 0 && actor < 0; --i)
        if (User[i]) actor = i;
    ASSERT_GE(actor, 0);
    // The animation holds the address of a field inside an actor's record. The test saves such an
    // address and expects it to be tied to the record again after the load.
    std::int16_t a = AnimSet(&User[actor]->sz, User[actor]->sz + 4096, 64);
    ASSERT_GE(a, 0);
    ASSERT_EQ(SaveGame(2), 0) << Explain(SaveGameError());
    // The goal is copied now because the fresh program drops the running level. The address is not
    // copied: the check after the load works it out from the actor's record as it then stands.
    std::int32_t goal = Anim[a].goal;
    ASSERT_TRUE(FreshProgram());
    ASSERT_EQ(LoadGame(2), 0) << SaveGameError();
    ASSERT_NE(User[actor], nullptr);
    EXPECT_EQ(Anim[a].addr, &User[actor]->sz);
    EXPECT_EQ(Anim[a].goal, goal);
}

TEST_F(Saved, ALoadKeepsTheMachinesOwnOptions) {
    gs.Crosshair = 0;
    ASSERT_EQ(SaveGame(2), 0);
    // The load must not run the tile cache here, since CacheLastLevel already names the saved
    // level; the bit is still set afterwards if it did not.
    gotpic[0] |= 1; // a mark the tile cache clears when it runs
    ASSERT_EQ(LoadGame(2), 0) << SaveGameError();
    EXPECT_TRUE(gotpic[0] & 1) << "the same level's tiles are not cached again";
    GAME_OPTIONS mine = gs;
    // These options are changed after the save and must survive the load. Crosshair is the
    // counterexample: it was saved as 0 and is 1 here, and the load has to bring back the 0.
    mine.MusicVolume = 11, mine.SoundVolume = 22, mine.FxOn = 0, mine.MusicOn = 0, mine.Ambient = 0;
    mine.Kiwi = 1, mine.BossMusic = 1, mine.Crosshair = 1;
    gs = mine;
    // Naming another level makes the next load treat the tiles as foreign, so it caches them and
    // writes the saved level's name here.
    std::snprintf(CacheLastLevel, sizeof CacheLastLevel, "$mill.map");
    ASSERT_EQ(LoadGame(2), 0) << SaveGameError();
    EXPECT_EQ(gs.MusicVolume, 11);
    EXPECT_EQ(gs.SoundVolume, 22);
    EXPECT_EQ(gs.FxOn + gs.MusicOn + gs.Ambient, 0);
    EXPECT_EQ(gs.Kiwi, 1);
    EXPECT_EQ(gs.BossMusic, 1);
    EXPECT_EQ(gs.Crosshair, 0) << "the other options come from the file";
    EXPECT_STREQ(CacheLastLevel, "$ferry.map") << "another level's tiles are cached again";
}

TEST_F(Saved, EverySlotRoundTrips) {
    for (std::int16_t slot = 0; slot < MAX_SAVE_SLOTS; ++slot) {
        std::snprintf(SaveGameDescr[slot], sizeof SaveGameDescr[slot], "slot %d", slot);
        ASSERT_EQ(SaveGame(slot), 0) << slot;
        // The dump is taken after the save, so what the load restores is compared with the state
        // as the save left it. The header is then read on its own and returns the tile of the
        // saved screen.
        std::string saved = Dump();
        ASSERT_EQ(LoadGame(slot), 0) << slot << SaveGameError();
        EXPECT_TRUE(Dump() == saved) << slot;
        char descr[80] = {};
        std::int16_t level = -1, skill = -1;
        EXPECT_EQ(LoadGameFullHeader(slot, descr, &level, &skill), SCREEN_SAVE_TILE);
        EXPECT_STREQ(descr, SaveGameDescr[slot]);
        EXPECT_EQ(level, Level);
        EXPECT_EQ(skill, Skill);
    }
    // With the file gone, reading the description must leave the caller's buffer alone, and
    // reading the header returns -1.
    fs::remove(test_support::sample_copy() / "0game4.sav");
    char kept[80] = "kept";
    LoadGameDescr(4, kept);
    EXPECT_STREQ(kept, "kept") << "an empty slot leaves the description";
    std::int16_t level, skill;
    EXPECT_EQ(LoadGameFullHeader(4, kept, &level, &skill), -1);
}

// ---- The symbol tables and the registry
class Symbols : public testing::Test {
  protected:
    // These tests need the data files but no level, so only the group file is opened, and it is
    // closed again after the tables are freed.
    void SetUp() override { ASSERT_TRUE(test_support::OpenSampleData()); }
    void TearDown() override {
        FreeSymTables();
        uninitgroupfile();
    }
    // One reference of p written and read back: its name and delta.
    std::pair<std::string, std::int32_t> Stored(const void* p) {
        // A reference takes up two blocks, a 32-byte name and then a 32-bit delta. at() throws if
        // one is missing, which fails the test instead of reading past the end.
        char* image = nullptr;
        std::size_t size = 0;
        std::FILE* f = open_memstream(&image, &size);
        EXPECT_EQ(SaveSymDataInfo(f, p), 0);
        std::fclose(f);
        std::vector<Block> b = Blocks(std::string(image, size));
        std::free(image);
        return {reinterpret_cast<const char*>(b.at(0).data.data()), ValueOf<std::int32_t>(b.at(1))};
    }
};

TEST_F(Symbols, TheFilesListTheRegistrySortedByOffset) {
    for (const char* name : {"qxdata.sym", "qxcode.sym"}) {
        std::string bytes = test_support::read_file(test_support::sample_copy() / name);
        ASSERT_EQ(bytes.size() % SYM_ENTRY_SIZE, 0u);
        ASSERT_GT(bytes.size(), SYM_ENTRY_SIZE);
        // Starting from -1 lets the first entry have offset 0. The offsets must rise strictly, so
        // no two entries may share one.
        std::int32_t last = -1;
        for (std::size_t at = 0; at < bytes.size(); at += SYM_ENTRY_SIZE) {
            std::int32_t offset;
            std::memcpy(&offset, bytes.data() + at + 32, 4);
            EXPECT_GT(offset, last) << name;
            last = offset;
        }
    }
    // The comparison ends at the first zero byte, so it looks only at the first entry's name. That
    // name marks the file as a data table.
    EXPECT_STREQ(test_support::read_file(test_support::sample_copy() / "qxdata.sym").c_str(), "__nullarea");
    std::vector<std::string> names;
    for (const SYM_OBJECT& o : SymObjects()) {
        // A name is stored in 32 bytes with its closing zero, which leaves 31 characters.
        EXPECT_LT(std::strlen(o.name), 32u) << o.name;
        names.emplace_back(o.name);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "a name registered twice";
}

TEST_F(Symbols, AReferenceIsASymbolAndADelta) {
    ASSERT_TRUE(LoadTables());
    EXPECT_EQ(Stored(&sector[0]), std::make_pair(std::string("sector"), 0));
    EXPECT_EQ(Stored(&sector[5].floorz),
              std::make_pair(std::string("sector"), static_cast<std::int32_t>(5 * sizeof(sectortype) +
                                                                              offsetof(sectortype, floorz))));
    EXPECT_EQ(Stored(nullptr), std::make_pair(std::string("NULL"), -1));
    // This is a local variable, and no registered object contains it, so the reference cannot be
    // stored.
    std::int32_t on_heap = 0;
    char* image = nullptr;
    std::size_t size = 0;
    std::FILE* f = open_memstream(&image, &size);
    EXPECT_EQ(SaveSymDataInfo(f, &on_heap), -1) << "a pointer in no named object";
    std::fclose(f);
    std::free(image);

    f = open_memstream(&image, &size);
    SaveSymDataInfo(f, &sector[3]);
    SaveSymDataInfo(f, nullptr);
    std::fclose(f);
    std::FILE* in = fmemopen(image, size, "rb");
    sectortype* back = nullptr;
    EXPECT_EQ(LoadSymData(in, &back), 0);
    EXPECT_EQ(back, &sector[3]);
    EXPECT_EQ(LoadSymData(in, &back), 0);
    EXPECT_EQ(back, nullptr);
    // The same first reference is read again into a pointer of another type. The load compares the
    // object's type with the target's and refuses instead of handing out a sector as a state.
    std::rewind(in);
    STATE* wrong = nullptr;
    EXPECT_EQ(LoadSymData(in, &wrong), -1) << "a sector is no state";
    std::fclose(in);
    std::free(image);
}

TEST_F(Symbols, TheTableFilesAreTakenAsTheyAre) {
    // Builds a table file of 36-byte entries, a name in 32 bytes and a 4-byte offset, and adds
    // extra bytes that make up no whole entry.
    auto write = [](const char* name, std::initializer_list<std::pair<const char*, std::int32_t>> entries,
                    int extra) {
        std::string bytes;
        for (auto [n, offset] : entries) {
            char entry[36] = {};
            std::snprintf(entry, 32, "%s", n);
            std::memcpy(entry + 32, &offset, 4);
            bytes.append(entry, 36);
        }
        bytes.append(static_cast<std::size_t>(extra), 'x');
        std::ofstream(test_support::sample_copy() / name, std::ios::binary) << bytes;
    };
    write("a.sym", {{"first", 1234}, {"second", 2000}}, 10);
    // Both offsets are cleared so that the checks show which one the load sets.
    SymDataSegOffset = SymCodeSegOffset = 0;
    SYM_ENTRY* table = nullptr;
    std::int32_t count = 0;
    EXPECT_EQ(LoadSymTable("a.sym", &table, &count), 2) << "whole entries only";
    EXPECT_EQ(count, 2);
    EXPECT_EQ(SymCodeSegOffset, 1234) << "a first entry other than __nullarea makes a code table";
    EXPECT_EQ(SymDataSegOffset, 0);
    // The start value -5 shows that the search writes the delta even when it is 0. Offset 1300
    // lies between the entries 1234 and 2000, so it belongs to the first with 1300 - 1234 = 66.
    std::int32_t delta = -5;
    EXPECT_EQ(SearchSymTableByOffset(table, count, 1234, &delta), &table[0]);
    EXPECT_EQ(delta, 0);
    EXPECT_EQ(SearchSymTableByOffset(table, count, 1300, &delta), &table[0]);
    EXPECT_EQ(delta, 66);
    EXPECT_EQ(SearchSymTableByOffset(table, count, 2500, &delta), nullptr) << "past the last entry";
    EXPECT_EQ(SearchSymTableByName(table, count, "second"), &table[1]);
    EXPECT_EQ(SearchSymTableByName(table, count, "Second"), nullptr);
    std::free(table);
    table = nullptr;
    EXPECT_EQ(LoadSymTable("none.sym", &table, &count), -1);
    EXPECT_EQ(count, -1);
}

// Every pointer of a registered table leads to a registered object; the message names any that does not.
TEST_F(Symbols, EveryTableReachesOnlyRegisteredObjects) {
    // Missing objects are gathered and reported together, so one run shows every line that has to
    // be added to the registry.
    std::vector<std::string> missing;
    auto data = [&](const SYM_OBJECT& from, const void* p) {
        // Null pointers are allowed. The flag tells the lookup whether to search the data or the
        // code objects, so a function among the data would count as missing.
        if (p && !SymFindObject(p, false)) missing.push_back(std::string(from.name) + " -> " + NameOf(p));
    };
    auto code = [&](const SYM_OBJECT& from, const void* p) {
        if (p && !SymFindObject(p, true)) missing.push_back(std::string(from.name) + " -> " + NameOf(p));
    };
    for (const SYM_OBJECT& o : SymObjects()) {
        // Code objects are functions and hold no table elements to walk.
        if (o.code) continue;
        for (std::size_t at = 0; at + o.elem_size <= o.size; at += o.elem_size) {
            const void* e = static_cast<const std::uint8_t*>(o.addr) + at;
            // The type tag decides which fields are followed. Objects of a type without a branch
            // here are not searched, so a new kind of table with pointers needs a branch of its
            // own.
            if (o.type == SymTypeTag<STATE>()) {
                auto* s = static_cast<const STATE*>(e);
                code(o, reinterpret_cast<const void*>(s->Animator)), data(o, s->NextState),
                    data(o, s->NextGroup);
            } else if (o.type == SymTypeTag<STATE_GROUP>()) {
                for (STATE* s : static_cast<const STATE_GROUP*>(e)->Rotation)
                    data(o, s);
            } else if (o.type == SymTypeTag<ACTOR_ACTION_SET>()) {
                // Every field of a set is a group pointer or a percent: the groups lie at pointer slots.
                auto* a = static_cast<const ACTOR_ACTION_SET*>(e);
                // The fields are listed by hand: a group added to the structure is checked only
                // once it is named here too.
                for (STATE_GROUP* g : {a->Stand,
                                       a->Run,
                                       a->Jump,
                                       a->Fall,
                                       a->Crawl,
                                       a->Swim,
                                       a->Fly,
                                       a->Rise,
                                       a->Sit,
                                       a->Look,
                                       a->Climb,
                                       a->Pain,
                                       a->Death1,
                                       a->Death2,
                                       a->Dead,
                                       a->DeathJump,
                                       a->DeathFall,
                                       a->CloseAttack[0],
                                       a->CloseAttack[1],
                                       a->Attack[0],
                                       a->Attack[1],
                                       a->Attack[2],
                                       a->Attack[3],
                                       a->Attack[4],
                                       a->Attack[5],
                                       a->Special[0],
                                       a->Special[1],
                                       a->Duck,
                                       a->Dive})
                    data(o, g);
            } else if (o.type == SymTypeTag<PERSONALITY>()) {
                auto* p = static_cast<const PERSONALITY*>(e);
                for (DECISION* d : {p->Battle, p->Offense, p->Broadcast, p->Surprised, p->Evasive,
                                    p->LostTarget, p->CloseRange, p->TouchTarget})
                    data(o, d);
            } else if (o.type == SymTypeTag<DECISION>()) {
                code(o, reinterpret_cast<const void*>(static_cast<const DECISION*>(e)->action));
            } else if (o.type == SymTypeTag<PANEL_STATE>()) {
                auto* s = static_cast<const PANEL_STATE*>(e);
                code(o, reinterpret_cast<const void*>(s->animator)), data(o, s->next);
            }
        }
    }
    // Many elements of one table can point to the same missing object. Sorting brings the equal
    // lines together so that unique leaves one of each.
    std::sort(missing.begin(), missing.end());
    missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
    std::string list;
    for (const std::string& m : missing)
        list += "\n  " + m;
    EXPECT_TRUE(missing.empty()) << "not registered (add a SYM_DATA or SYM_CODE line beside it):" << list;
}

} // namespace
