// Demos: the file's records written and read field by field, the recording blocks, the playback
// loop and the side file.
#include "game/frame/demo.h"
#include "game/front/menus.h"

#include "engine/build.h"
#include "game/frame/config.h"
#include "game/frame/input.h"
#include "game/frame/net.h"
#include "game/frame/player.h"
#include "game/frame/sync.h"
#include "game/front/draw.h"
#include "game/player/player.h"
#include "platform/dos/files.h"
#include "platform/pc/machine.h"
#include "utility/control.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// Turns lock-step input packets into a file and back. While recording, the header and start state
// go into a stream in memory, DemoBuffer follows in blocks, and DemoTerm adds the end record and
// puts the result on disk; in debug mode the disk file is made at once and grows by appended
// packets. For playback, DemoPlaySetup has to parse the header and load the first block before
// DemoPlayBack feeds one packet per connected player into the input queues and runs a tic. Bits of
// all ones mark the end, so unfilled buffer slots end playback too.
std::uint8_t DemoPlaying, DemoRecording, DemoDebugMode, DemoEdit, DemoMode, DemoInitOnce, DemoDone;
std::uint8_t DemoSyncRecord, DemoSyncTest;
std::int32_t DemoRecCnt;
// Packets that DemoDebugWrite appends per call; DemoWriteHeader sets it to numplayers, one packet
// for each player in a tic.
std::int16_t DemoDebugBufferMax = 1;
char DemoFileName[DEMO_NAME_SIZE] = "demo.dmo";
char DemoLevelName[DEMO_NAME_SIZE];
INPUT_PACKET DemoBuffer[DEMO_BUFFER_MAX];
// Negative means that no demo is open for reading: ReadBlock then leaves the buffer filled with
// end markers, and DemoTerm has nothing to close.
int DemoFileIn = -1;
std::FILE* DemoFileOut;
std::FILE* DemoSyncFile;

namespace {

constexpr int PACKET_SIZE = sizeof(INPUT_PACKET);
// The same value that a 0xFF fill leaves in a packet's bits, which lets FillBuffer and
// WriteEndRecord both produce end markers.
constexpr std::uint32_t END_BITS = 0xFFFFFFFF;

// Stays true in debug mode after DemoFileOut has gone back to null, so this flag and not the
// pointer tells DemoDebugWrite and DemoTerm that a recording exists.
bool recording_opened; // the demo file was created for this recording
// Index in DemoBuffer of the next packet to feed. It outlives a call of DemoPlayBack and is reset
// there only while DemoInitOnce is zero.
std::int32_t play_position;

// A recording is made in memory and written whole when it ends, so that an old demo of the same name
// stays until a new one replaces it.
char* recording_image;
std::size_t recording_size;

// open_memstream grows the buffer itself and updates the two variables on a flush or close, so
// they are read only after the stream is closed.
std::FILE* OpenRecording() {
    return open_memstream(&recording_image, &recording_size);
}

// Closes the recording in memory and writes it over the demo file.
void SaveRecording() {
    // Closing comes first because it makes the image pointer and size final.
    std::fclose(DemoFileOut);
    DemoFileOut = nullptr;
    if (int error = dos::replace_file(DemoFileName, recording_image, recording_size))
        std::printf("Demo %s not written: %s.\n", DemoFileName, std::strerror(error));
    // The buffer belongs to the caller once the stream is closed, so it is released here whether
    // or not the write succeeded.
    std::free(recording_image);
    recording_image = nullptr;
}

// Little-endian field writer and reader.
struct Out {
    std::vector<std::uint8_t> bytes;
    void u8(std::uint32_t v) { bytes.push_back(static_cast<std::uint8_t>(v)); }
    // Low byte first: 0x1234 becomes 0x34, 0x12.
    void u16(std::uint32_t v) {
        u8(v);
        u8(v >> 8);
    }
    void u32(std::uint32_t v) {
        u16(v);
        u16(v >> 16);
    }
    // The field starts as zeros and at most 15 characters are copied, so the stored name is
    // terminated and its tail holds no stray bytes.
    void name(const char* text) {
        char field[DEMO_NAME_SIZE] = {};
        std::strncpy(field, text, DEMO_NAME_SIZE - 1);
        bytes.insert(bytes.end(), field, field + DEMO_NAME_SIZE);
    }
    // The field order and widths, ten bytes in all, must match DecodePacket. Casting to the
    // unsigned type of the same width keeps the bits of negative values: a vel of -1 is stored as
    // FF FF.
    void packet(const INPUT_PACKET& p) {
        u16(static_cast<std::uint16_t>(p.vel));
        u16(static_cast<std::uint16_t>(p.svel));
        u8(static_cast<std::uint8_t>(p.angvel));
        u8(static_cast<std::uint8_t>(p.aimvel));
        u32(p.bits);
    }
    bool write(std::FILE* f) const { return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size(); }
};

struct In {
    const std::uint8_t* p;
    std::size_t left;
    bool ok = true;
    // Assembles n bytes, at most 4, low byte first. When too few remain it returns 0, clears ok
    // and drops the rest, so later reads fail as well and a caller can read many fields and check
    // ok once.
    std::uint32_t take(int n) {
        if (left < static_cast<std::size_t>(n)) {
            ok = false;
            left = 0;
            return 0;
        }
        std::uint32_t v = 0;
        for (int k = 0; k < n; k++)
            v |= static_cast<std::uint32_t>(p[k]) << (8 * k);
        p += n;
        left -= static_cast<std::size_t>(n);
        return v;
    }
    // A name field must hold a terminated run of printable characters.
    bool name(char (&to)[DEMO_NAME_SIZE]) {
        // All 16 bytes are consumed even when the name is shorter, so that the next field starts
        // at the right place.
        for (char& c : to)
            c = static_cast<char>(take(1));
        std::size_t n = strnlen(to, DEMO_NAME_SIZE);
        // No zero within the field means that the name is not terminated.
        if (n == DEMO_NAME_SIZE) return false;
        for (std::size_t k = 0; k < n; k++)
            if (!std::isprint(static_cast<unsigned char>(to[k]))) return false;
        // Missing bytes read as zeros and would look like a short, valid name; ok tells the two
        // apart.
        return ok;
    }
};

// Needs PACKET_SIZE readable bytes at b. The casts to signed types bring back negative values, so
// FF FF becomes -1 again.
INPUT_PACKET DecodePacket(const std::uint8_t* b) {
    In in{b, PACKET_SIZE};
    INPUT_PACKET p;
    p.vel = static_cast<std::int16_t>(in.take(2));
    p.svel = static_cast<std::int16_t>(in.take(2));
    p.angvel = static_cast<std::int8_t>(in.take(1));
    p.aimvel = static_cast<std::int8_t>(in.take(1));
    p.bits = in.take(4);
    return p;
}

void FillBuffer() {
    std::memset(DemoBuffer, 0xFF, sizeof DemoBuffer);
}

bool WritePackets(std::FILE* f, int count) {
    Out out;
    for (int i = 0; i < count; i++)
        out.packet(DemoBuffer[i]);
    return out.write(f);
}

void WriteEndRecord(std::FILE* f) {
    const std::uint8_t end[PACKET_SIZE] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    std::fwrite(end, 1, sizeof end, f);
}

// Reads the next block; whatever the file does not hold stays 0xFF, which ends the playback.
void ReadBlock() {
    FillBuffer();
    if (DemoFileIn < 0) return;
    std::uint8_t raw[DEMO_BUFFER_MAX * PACKET_SIZE];
    std::int32_t got = kread(DemoFileIn, raw, sizeof raw);
    // Only whole packets are decoded: 25 bytes read would give two packets and leave the last five
    // unused. A negative result from kread decodes none.
    for (std::int32_t i = 0; i + PACKET_SIZE <= got; i += PACKET_SIZE)
        DemoBuffer[i / PACKET_SIZE] = DecodePacket(raw + i);
}

// The game is shut down before the message is printed, and the call does not return, so
// DemoReadHeader can go on as if its checks had passed.
[[noreturn]] void NotADemo() {
    TerminateGame();
    std::printf("File %s is not a valid demo file.\n", DemoFileName);
    qxexit(1);
}

// The sector is not part of the start record; it is worked out from the position, which therefore
// has to be set before updatesector is called.
void StartPlayers(const DEMO_START_POS* starts, int count) {
    for (int i = 0; i < count; i++) {
        PLAYER& pp = Player[i];
        pp.posx = starts[i].x;
        pp.posy = starts[i].y;
        pp.posz = starts[i].z;
        updatesector(pp.posx, pp.posy, &pp.cursectnum);
        pp.Flags = starts[i].flags;
        pp.pang = starts[i].ang;
    }
}

// One tic's packets from the buffer into every player's queue; false at the end of the demo.
bool FeedTic() {
    // Packets carry no player number. Their order in the file is the order of this list, so
    // playback needs the same list as the recording.
    for (std::int16_t i = connecthead; i >= 0; i = connectpoint2[i]) {
        PLAYER& pp = Player[i];
        // The mask turns the running count into a ring slot, which works only while MOVEFIFOSIZE
        // is a power of two.
        INPUT_PACKET& entry = pp.InputRing[pp.InputCount & (MOVEFIFOSIZE - 1)];
        entry = DemoBuffer[play_position];
        pp.InputCount++;
        play_position++;
        // Tested before the refill, so an end marker in the last slot does not read another block.
        if (entry.bits == END_BITS) return false;
        // The refill sits inside the player loop because a tic can straddle two blocks: with 3
        // players, 682 tics use 2046 packets and the next tic finds only two left.
        if (play_position >= DEMO_BUFFER_MAX) {
            ReadBlock();
            play_position = 0;
        }
    }
    return true;
}

// The button is cleared so that one press moves the view by one player; after the last player in
// the list the view returns to connecthead.
void NextViewedPlayer() {
    if (!BUTTON(gamefunc_See_Co_Op_View)) return;
    CONTROL_ClearButton(gamefunc_See_Co_Op_View);
    screenpeek = connectpoint2[screenpeek];
    if (screenpeek < 0) screenpeek = connecthead;
}

void PlayTics(std::int32_t& tic) {
    // A slow frame leaves the clock further ahead, and several tics then run here before the next
    // one is drawn.
    while (totalclock > totalsynctics) {
        if (!FeedTic()) {
            DemoDone = 1;
            return;
        }
        tic++;
        // The axes are read but not used: the players' movement comes from the recorded packets.
        CONTROL_AXES info;
        CONTROL_GetInput(&info);
        domovethings();
        MNU_CheckForMenus();
        NextViewedPlayer();
        if (DemoSyncRecord) demosync_record();
        if (DemoSyncTest) demosync_test(tic);
    }
}

} // namespace

// Returns a static buffer that the next call overwrites. "run1.dmo" gives "run1.dms"; a
// 15-character name without a dot still fits with the suffix and terminator, 20 bytes in all.
const char* DemoSyncFileName() {
    static char name[DEMO_NAME_SIZE + 4];
    std::snprintf(name, sizeof name, "%s", DemoFileName);
    if (char* dot = std::strchr(name, '.')) *dot = 0;
    std::strcat(name, ".dms");
    return name;
}

// Has to run before the first recorded tic, because the header stores the players' positions as
// they stand at this moment.
void DemoRecordSetup() {
    if (!DemoRecording) return;
    if (DemoSyncRecord) DemoSyncFile = dos::fopen(DemoSyncFileName(), "wb");
    DemoWriteHeader();
    FillBuffer();
}

// Writing a side file takes precedence over testing against one. DemoReadHeader must come before
// ReadBlock, since it leaves the file position at the first packet.
void DemoPlaySetup() {
    if (!DemoPlaying) return;
    if (DemoSyncRecord)
        DemoSyncFile = dos::fopen(DemoSyncFileName(), "wb");
    else if (DemoSyncTest) {
        DemoSyncFile = dos::fopen(DemoSyncFileName(), "rb");
        if (!DemoSyncFile) {
            TerminateGame();
            std::printf("Cannot open demo sync file %s.\n", DemoSyncFileName());
            qxexit(1);
        }
    }
    DemoReadHeader();
    ReadBlock();
}

void DemoWriteHeader() {
    recording_opened = false;
    // Simulated players take precedence over numplayers, so their start records are written too.
    std::int16_t count = FakeMultiNumPlayers ? FakeMultiNumPlayers : numplayers;
    // The header's name fields hold 15 characters; a longer map or song cannot be recorded faithfully.
    if (std::strlen(LevelName) >= DEMO_NAME_SIZE || std::strlen(LevelSong) >= DEMO_NAME_SIZE) {
        std::printf("Demo %s not recorded: the map or song name is too long.\n", DemoFileName);
        return;
    }
    // The file is written when the recording ends; a name it cannot have is said before play.
    if (int error = dos::can_replace(DemoFileName)) {
        std::printf("Demo %s not recorded: %s.\n", DemoFileName, std::strerror(error));
        return;
    }
    DemoFileOut = OpenRecording();
    if (!DemoFileOut) return;
    recording_opened = true;
    // The fields must follow the order in which DemoParseHeader takes them. With two players they
    // come to 35 + 2 * 18 + 2 + 20 = 93 bytes.
    Out out;
    out.name(LevelName);
    out.u8(static_cast<std::uint8_t>(count));
    out.u8(0);
    out.u8(static_cast<std::uint8_t>(Level));
    out.name(LevelSong);
    for (int i = 0; i < count; i++) {
        const PLAYER& pp = Player[i];
        out.u32(static_cast<std::uint32_t>(pp.posx));
        out.u32(static_cast<std::uint32_t>(pp.posy));
        out.u32(static_cast<std::uint32_t>(pp.posz));
        out.u32(pp.Flags);
        out.u16(static_cast<std::uint16_t>(pp.pang));
    }
    out.u16(static_cast<std::uint16_t>(Skill));
    out.u32(static_cast<std::uint32_t>(gNet.KillLimit));
    out.u32(static_cast<std::uint32_t>(gNet.TimeLimit));
    out.u32(static_cast<std::uint32_t>(gNet.TimeLimitClock));
    out.u16(static_cast<std::uint16_t>(gNet.MultiGameType));
    for (std::uint8_t b :
         {gNet.TeamPlay, gNet.HurtTeammate, gNet.SpawnMarkers, gNet.AutoAim, gNet.NoRespawn, gNet.NetNuke})
        out.u8(b);
    out.write(DemoFileOut);
    if (DemoDebugMode) { // the header now; each tic is then added to the file as it is played
        DemoDebugBufferMax = numplayers;
        // This closes the stream and clears DemoFileOut, so in debug mode DemoWriteBuffer writes
        // nothing and DemoDebugWrite does the appending.
        SaveRecording();
    }
}

// The caller's starts array needs room for MAX_QX_PLAYERS entries. On false the outputs may be
// partly filled and should not be used.
bool DemoParseHeader(const std::uint8_t* data, std::size_t size, DEMO_HEADER* header, DEMO_START_POS* starts,
                     std::int16_t* skill, DEMO_NET* net) {
    In in{data, size};
    if (!in.name(header->map_name) || header->map_name[0] == 0) return false;
    header->numplayers = static_cast<std::uint8_t>(in.take(1));
    header->unused = static_cast<std::uint8_t>(in.take(1));
    header->Episode = static_cast<std::uint8_t>(in.take(1));
    if (!in.name(header->LevelSong)) return false;
    // The player count is checked before it drives the loop over starts. The level has to stay
    // below the last slot of LevelInfo, whose names are null.
    if (header->numplayers < 1 || header->numplayers > MAX_QX_PLAYERS || header->Episode >= MAX_LEVELS - 1)
        return false;
    for (int i = 0; i < header->numplayers; i++) {
        starts[i].x = static_cast<std::int32_t>(in.take(4));
        starts[i].y = static_cast<std::int32_t>(in.take(4));
        starts[i].z = static_cast<std::int32_t>(in.take(4));
        starts[i].flags = in.take(4);
        starts[i].ang = static_cast<std::int16_t>(in.take(2));
    }
    *skill = static_cast<std::int16_t>(in.take(2));
    net->KillLimit = static_cast<std::int32_t>(in.take(4));
    net->TimeLimit = static_cast<std::int32_t>(in.take(4));
    net->TimeLimitClock = static_cast<std::int32_t>(in.take(4));
    net->MultiGameType = static_cast<std::int16_t>(in.take(2));
    for (std::uint8_t* b : {&net->TeamPlay, &net->HurtTeammate, &net->SpawnMarkers, &net->AutoAim,
                            &net->NoRespawn, &net->NetNuke})
        *b = static_cast<std::uint8_t>(in.take(1));
    // One check covers the fields since the song name, because a short read clears ok for good.
    return in.ok;
}

void DemoReadHeader() {
    DemoFileIn = kopen4load(DemoFileName, 0);
    if (DemoFileIn < 0) NotADemo();
    constexpr std::size_t most =
        DEMO_HEADER_SIZE + MAX_QX_PLAYERS * DEMO_START_PT_SIZE + DEMO_SKILL_SIZE + DEMO_NET_SIZE;
    std::uint8_t raw[most];
    std::int32_t got = kread(DemoFileIn, raw, DEMO_HEADER_SIZE);
    // Byte 16 is the player count, directly after the 16-byte map name. It is needed early to know
    // how much more to read; a short header gives 0, which reads no more and is then refused by
    // the parser.
    std::size_t count = got == DEMO_HEADER_SIZE ? raw[16] : 0;
    std::size_t rest = count * DEMO_START_PT_SIZE + DEMO_SKILL_SIZE + DEMO_NET_SIZE;
    // The range check also keeps the second read within raw, which is sized for the largest player
    // count. Two players need 36 + 22 = 58 more bytes.
    if (count >= 1 && count <= MAX_QX_PLAYERS)
        got += kread(DemoFileIn, raw + DEMO_HEADER_SIZE, static_cast<std::int32_t>(rest));
    DEMO_HEADER header;
    DEMO_START_POS starts[MAX_QX_PLAYERS];
    std::int16_t skill;
    DEMO_NET net;
    if (got < 0 || !DemoParseHeader(raw, static_cast<std::size_t>(got), &header, starts, &skill, &net))
        NotADemo();
    std::memcpy(DemoLevelName, header.map_name, sizeof DemoLevelName);
    std::memcpy(LevelSong, header.LevelSong, sizeof header.LevelSong);
    Level = header.Episode;
    // Without a network only computer players make a demo of several players: they are inserted
    // again, and the demo feeds them their recorded packets.
    if (header.numplayers > 1)
        FakeMultiNumPlayers = header.numplayers, BotMode = 1;
    else
        numplayers = header.numplayers;
    StartPlayers(starts, header.numplayers);
    Skill = skill;
    gNet = {net.KillLimit,    net.TimeLimit,    net.TimeLimitClock, net.MultiGameType, net.TeamPlay,
            net.HurtTeammate, net.SpawnMarkers, net.AutoAim,        net.NoRespawn,     net.NetNuke};
}

// Writes a whole block even when it is partly filled, then refills the buffer so that unused slots
// of the next block are end markers.
void DemoWriteBuffer() {
    if (DemoFileOut) WritePackets(DemoFileOut, DEMO_BUFFER_MAX);
    FillBuffer();
}

// Opens and closes the file around each append, so the packets so far have been handed to the file
// before play goes on.
void DemoDebugWrite() {
    if (recording_opened)
        if (std::FILE* f = dos::fopen(DemoFileName, "ab")) {
            WritePackets(f, DemoDebugBufferMax);
            std::fclose(f);
        }
    std::memset(DemoBuffer, 0xFF, sizeof(INPUT_PACKET) * static_cast<std::size_t>(DemoDebugBufferMax));
}

// A recording covers one level: once its file is closed, later levels neither write nor read it.
void DemoTerm() {
    if (DemoRecording && recording_opened) {
        if (DemoDebugMode)
            DemoFileOut = dos::fopen(DemoFileName, "ab");
        else if (DemoFileOut) {
            // Marks the slot after the last recorded packet: with DemoRecCnt at 100, slot 100 ends
            // the playback. A full buffer has no such slot and relies on the end record written
            // below.
            if (DemoRecCnt < DEMO_BUFFER_MAX) DemoBuffer[DemoRecCnt].bits = END_BITS;
            DemoWriteBuffer();
        }
        if (DemoFileOut) {
            WriteEndRecord(DemoFileOut);
            if (DemoDebugMode)
                std::fclose(DemoFileOut);
            else
                SaveRecording();
        }
        DemoFileOut = nullptr;
        recording_opened = false;
        DemoRecording = 0;
    }
    if (DemoPlaying && DemoFileIn >= 0) {
        kclose(DemoFileIn);
        DemoFileIn = -1;
    }
    if (DemoSyncFile) {
        std::fclose(DemoSyncFile);
        DemoSyncFile = nullptr;
    }
}

// Expects DemoPlaySetup to have run. Tics are simulated in PlayTics and the screen is drawn once
// per pass; the loop ends when the packets run out, the player quits or the level is left.
void DemoPlayBack() {
    InitNetVars();
    InitSyncVars();
    InitTimingVars();
    if (!DemoInitOnce) play_position = 0;
    DemoInitOnce = 1;
    std::int32_t tic = 0;
    ready2send = 0;
    DemoDone = 0;
    for (;;) {
        PlayTics(tic);
        // The machine's request is turned into QuitFlag, so both ways of quitting take the same
        // path.
        if (pc::machine().quit_requested()) QuitFlag = 1;
        if (DemoDone) break;
        if (QuitFlag) {
            DemoMode = 0;
            break;
        }
        if (ExitLevel) {
            ExitLevel = 0;
            if (DemoMode) DemoPlaying = DemoMode = 0;
            break;
        }
        drawscreen(&Player[screenpeek]);
    }
    // Only a demo that ran to its end outside DemoMode, with no new game chosen, ends the program;
    // otherwise control returns to the caller.
    if (DemoDone && !DemoMode && !NewGame) {
        TerminateLevel();
        TerminateGame();
        qxexit(0);
    }
}
