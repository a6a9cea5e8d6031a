// Synchronisation checks: the checksums, their exchange in the input packets, the comparison, the
// on-screen report and the demo side file.
#include "game/front/menus.h"
#include "game/frame/sync.h"

#include "engine/build.h"
#include "game/actors/sprite.h"
#include "game/frame/demo.h"
#include "game/frame/game.h"
#include "game/frame/net.h"
#include "game/player/player.h"

#include <cstdio>
#include <cstring>

// Reduces the game state to a few checksum bytes per tic and finds the tic where the players'
// machines stop agreeing. getsyncstat stores the local entry in SyncRing, AddSyncInfoToPacket
// sends it, and GetSyncInfoFromPacket stores the entries of others and then compares every tic
// that all connected players have reached. Differences set flags and texts that SyncStatMessage
// draws. Player[].SyncCount counts the entries made, syncvaltail those sent and syncvaltottail
// those compared, each masked to a ring slot. The demo functions run the same checksums against a
// side file instead of other players.
std::int16_t NumSyncBytes = 1;
std::int16_t SyncPrintMode = 1;
std::uint8_t syncstat[SYNC_ENTRY_SIZE];
std::int32_t sync_found;
char sync_first[SYNC_ENTRY_SIZE][SYNC_FIRST_SIZE];
std::int32_t sync_first_movecount;
std::int32_t syncvaltail, syncvaltottail;
std::uint8_t SyncRing[MAX_QX_PLAYERS][SYNCFIFOSIZE][SYNC_ENTRY_SIZE];

// The order fixes which byte of an entry each checksum fills, so SyncNames must follow it. Loops
// over all checksums stop at the null.
const SYNC_FUNC SyncFunc[SYNC_TEST_MAX + 1] = {RandomSync,       PlayerSync,  PlayerSync2, SOSync,
                                               EnemySync,        MissileSync, ShrapSync,   MiscSync,
                                               MissileSkip4Sync, nullptr};
const char* const SyncNames[SYNC_TEST_MAX] = {"RandomSync", "PlayerSync", "PlayerSync2",
                                              "SOSync",     "EnemySync",  "MissileSync",
                                              "ShrapSync",  "MiscSync",   "MissileSkip4Sync"};

namespace {

// Accumulates the low byte of each value into a CRC-16 with the engine's table.
struct Crc {
    std::uint16_t crc = 0;
    // Only the low 8 bits count: 256 and 0 add the same. Callers wanting more of a value add it
    // again shifted, as RandomSync does with the seed.
    void add(std::int32_t value) {
        auto b = static_cast<std::uint8_t>(value);
        crc = static_cast<std::uint16_t>((crc << 8) ^ crctable[((crc >> 8) ^ b) & 255]);
    }
};

// Walks the sprite list of one status in link order, so the same sprites linked in another order
// give another checksum.
std::uint16_t StatSync(std::int16_t stat) {
    Crc c;
    for (std::int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i]) {
        c.add(sprite[i].x);
        c.add(sprite[i].y);
        c.add(sprite[i].z);
        c.add(sprite[i].ang);
    }
    return c.crc;
}

// The first tic that differs is kept when it is compared (the report is drawn from it on every
// frame), and said once on the program's output for logs and headless runs.
void RecordFirstDifference() {
    // Every checksum that differs in the first bad tic gets its text. CompareEntries stops calling
    // this once sync_found is set, so later differences only raise syncstat.
    for (int c = 0; c < NumSyncBytes; c++)
        if (syncstat[c] && !sync_first[c][0]) {
            sync_found = 1;
            sync_first_movecount = MoveThingsCount;
            std::snprintf(sync_first[c], sizeof sync_first[c], "OUT OF SYNC - %s", SyncNames[c]);
            std::printf("%s (MoveCount %d)\n", sync_first[c], static_cast<int>(sync_first_movecount));
        }
}

// Raises syncvaltottail over every tic for which all connected players have an entry.
void CompareEntries() {
    for (;;) {
        for (std::int16_t i = connecthead; i >= 0; i = connectpoint2[i])
            if (Player[i].SyncCount == syncvaltottail) return;
        // The mask turns the running count into a ring slot: with 1024 slots, tic 1025 is in slot
        // 1. An entry must be compared before its player makes 1024 more.
        const std::uint8_t* head = SyncRing[connecthead][syncvaltottail & (SYNCFIFOSIZE - 1)];
        for (std::int16_t i = connectpoint2[connecthead]; i >= 0; i = connectpoint2[i]) {
            const std::uint8_t* other = SyncRing[i][syncvaltottail & (SYNCFIFOSIZE - 1)];
            for (int b = 0; b < NumSyncBytes; b++)
                if (other[b] != head[b]) syncstat[b] = 1;
        }
        if (!sync_found) RecordFirstDifference();
        syncvaltottail++;
    }
}

void DrawText(std::int32_t x, std::int32_t y, const char* text) {
    printext256(x, y, 1, 31, text, 0);
}

// Centres on a width of 320: a text 100 wide starts at x 110.
void DrawCentred(std::int32_t y, const char* text) {
    MNU_DrawString(static_cast<std::int16_t>((320 - MNU_MeasureString(text)) / 2),
                   static_cast<std::int16_t>(y), text, 0, 19);
}

// Ends the level and the game before printing and exiting, and does not return to the playback.
[[noreturn]] void DemoOutOfSync(int byte, int tic) {
    TerminateLevel();
    TerminateGame();
    std::printf("Demo out of sync - Sync Byte Number %d - Iteration %d.\n", byte, tic);
    qxexit(1);
}

} // namespace

std::uint16_t RandomSync() {
    Crc c;
    c.add(randomseed);
    c.add(randomseed >> 8);
    // With a single byte exchanged, the low bytes of the player and missile checksums are folded
    // in, so that byte also reacts to them and not only to the random seed.
    if (NumSyncBytes == 1) {
        c.add(PlayerSync());
        c.add(PlayerSync2());
        c.add(MissileSync());
    }
    return static_cast<std::uint8_t>(c.crc);
}

std::uint16_t PlayerSync() {
    Crc c;
    for (std::int16_t i = connecthead; i >= 0; i = connectpoint2[i]) {
        const PLAYER& pp = Player[i];
        c.add(pp.posx);
        c.add(pp.posy);
        c.add(pp.posz);
        c.add(pp.pang);
    }
    return c.crc;
}

std::uint16_t PlayerSync2() {
    Crc c;
    for (std::int16_t i = connecthead; i >= 0; i = connectpoint2[i]) {
        const PLAYER& pp = Player[i];
        c.add(pp.horiz);
        std::int16_t sp = pp.PlayerSprite;
        // A player may have no sprite, or a sprite without a User record; health is then left out
        // and only the view height counts.
        if (sp >= 0 && sp < MAXSPRITES && User[sp]) c.add(User[sp]->Health);
    }
    return c.crc;
}

// Sector objects join the check when their records land; until then there is nothing to reduce.
std::uint16_t SOSync() {
    return static_cast<std::uint8_t>(Crc{}.crc);
}

std::uint16_t EnemySync() {
    return StatSync(STAT_ENEMY);
}
std::uint16_t MissileSync() {
    return StatSync(STAT_MISSILE);
}
std::uint16_t ShrapSync() {
    return StatSync(STAT_SKIP2);
}
std::uint16_t MiscSync() {
    return StatSync(STAT_MISC);
}
std::uint16_t MissileSkip4Sync() {
    return StatSync(STAT_MISSILE_SKIP4);
}

// Both tails restart at 0, so the players' SyncCount, which is not touched here, has to start from
// 0 as well.
void InitSyncVars() {
    syncvaltail = syncvaltottail = 0;
    std::memset(syncstat, 0, sizeof syncstat);
    std::memset(sync_first, 0, sizeof sync_first);
    sync_found = 0;
    sync_first_movecount = 0;
}

void getsyncstat() {
    if (!CommEnabled || numplayers < 2) return;
    PLAYER& me = Player[myconnectindex];
    std::uint8_t* entry = SyncRing[myconnectindex][me.SyncCount & (SYNCFIFOSIZE - 1)];
    // All checksums are stored, though only the first NumSyncBytes of them are sent and compared.
    for (int b = 0; SyncFunc[b]; b++)
        entry[b] = static_cast<std::uint8_t>(SyncFunc[b]());
    // Raised after the entry is filled, because the count is what marks the entry as ready to send
    // and compare.
    me.SyncCount++;
}

// Sends the oldest unsent entries first, at most SYNC_PER_PACKET of them. With 6 waiting, this
// packet takes 4 and the next one 2. *j is the write position in packbuf and moves past the bytes
// added.
void AddSyncInfoToPacket(int* j) {
    for (int added = 0; syncvaltail != Player[myconnectindex].SyncCount && added < SYNC_PER_PACKET; added++) {
        const std::uint8_t* entry = SyncRing[myconnectindex][syncvaltail & (SYNCFIFOSIZE - 1)];
        for (int b = 0; b < NumSyncBytes; b++)
            packbuf[(*j)++] = entry[b];
        syncvaltail++;
    }
}

// Takes everything from *j to the end of the packet as entries, so the checksums must be its last
// part. Both sides need the same NumSyncBytes, or the bytes are split at the wrong places.
void GetSyncInfoFromPacket(const std::uint8_t* packet, int length, int* j, int from) {
    if (!Connected(from)) return;
    // Only whole entries are taken; a peer's trailing fragment is dropped.
    while (*j + NumSyncBytes <= length) {
        PLAYER& pn = Player[from];
        std::uint8_t* entry = SyncRing[from][pn.SyncCount & (SYNCFIFOSIZE - 1)];
        std::memcpy(entry, packet + *j, static_cast<std::size_t>(NumSyncBytes));
        pn.SyncCount++;
        *j += NumSyncBytes;
    }
    CompareEntries();
}

void SyncStatMessage() {
    if (!CommEnabled || !SyncPrintMode || numplayers <= 1) return;
    char text[80];
    // In one-byte mode this loop draws nothing; the centred message below is used instead.
    for (int b = 0; b < NumSyncBytes; b++)
        if (syncstat[b] && NumSyncBytes > 1) {
            std::snprintf(text, sizeof text, "GAME OUT OF SYNC - %s", SyncNames[b]);
            DrawText(68, 68 + 8 * b, text);
        }
    for (int b = 0; b < NumSyncBytes; b++) {
        if (!sync_first[b][0]) continue;
        if (NumSyncBytes > 1) {
            // The precision keeps the line within the 80-byte buffer.
            std::snprintf(text, sizeof text, "FIRST %.59s", sync_first[b]);
            DrawText(50, 0, text);
            std::snprintf(text, sizeof text, "MoveCount %d", static_cast<int>(sync_first_movecount));
            DrawText(50, 10, text);
        } else {
            DrawCentred(20, "GAME OUT OF SYNC!");
            DrawCentred(30, "Restart the game.");
        }
    }
}

// Writes one byte per checksum for each call, in SyncFunc order; demosync_test must be called at
// the same points of the tic to read them back in step.
void demosync_record() {
    if (!DemoSyncFile) return;
    for (int b = 0; SyncFunc[b]; b++)
        std::fputc(static_cast<std::uint8_t>(SyncFunc[b]()), DemoSyncFile);
}

// A side file that ends before the playback does is a difference as well.
void demosync_test(int tic) {
    if (!DemoSyncFile) return;
    for (int b = 0; SyncFunc[b]; b++) {
        // At the end of the file fgetc gives -1, which no checksum byte from 0 to 255 can equal.
        int recorded = std::fgetc(DemoSyncFile);
        if (recorded != static_cast<std::uint8_t>(SyncFunc[b]())) DemoOutOfSync(b, tic);
    }
}
