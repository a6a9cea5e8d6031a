// The remote-ridicule file: "IWAD", the lump count and the directory offset, then 16-byte directory
// entries (offset, size, 8-byte name). Every entry is checked against the file's length when the
// directory is read, so a damaged file is refused at start and never read past.
#include "game/front/rts.h"

#include "audio/fx_man.h"
#include "engine/build.h"
#include "game/frame/hooks.h"
#include "game/frame/qxconfig.h"
#include "platform/pc/interrupts.h"
#include "utility/file_lib.h"
#include "utility/util_lib.h"

#include <cstring>
#include <vector>

// RTS_Init drops any earlier file, has RTS_AddFile check the directory and append its entries to
// this table, then allocates the cache slots and hands the lock bytes to the sound callback.
// PlaySoundRTS gets its bytes from RTS_GetSound, which reads a lump on first use and raises its
// lock byte for each play; the lock comes down when the voice ends, or at once if none started.
// RTS_SoundLength, RTS_GetSoundName and RTS_GetSound count sounds from 0 and add 1 to reach the
// lump, while RTS_ReadLump and PlaySoundRTS take the lump number itself.
lumpinfo_t* lumpinfo;
// Number of filled entries in lumpinfo, lump 0 included; 0 when no file is loaded.
std::int32_t numlumps;
// One slot for each lump; null means the lump's bytes are not in memory and must be read.
void** lumpcache;
// 200 means one voice uses the lump and each further voice adds 1; below 200 no voice holds it.
// Two voices give 201, and when both have ended it stands at 199.
std::uint8_t lumplockbyte[MAX_RTS_LOCKS];

namespace {

// The header is 4 bytes of identification and two 4-byte numbers; an entry is two 4-byte numbers
// and an 8-byte name.
constexpr std::int32_t header_size = 12, entry_size = 16;
constexpr std::int32_t max_lumps = 0x100000; // far beyond any real file; keeps the sizes in range

std::vector<std::int32_t> rtshandles; // every file opened, so that the shutdown closes even a refused one

// Little-endian. The top byte is made unsigned before the shift so that it can't overflow a signed
// int. A value with the top bit set comes out negative, which the range checks then refuse.
std::int32_t Read32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

// Subtracts where offset + size could overflow. In a file of 100 bytes, offset 90 with size 10
// passes and size 11 fails; an empty range at offset 100 passes.
bool Within(std::int32_t offset, std::int32_t size, std::int32_t length) {
    return offset >= 0 && size >= 0 && offset <= length && size <= length - offset;
}

// The count is tested before it is multiplied: at the limit of 1,048,576 entries the directory
// takes 16,777,216 bytes, well within 32 bits. Error does not return, so the caller may size its
// buffer from these numbers.
void CheckDirectory(const char* filename, std::int32_t count, std::int32_t offset, std::int32_t length) {
    if (count < 0 || count > max_lumps || !Within(offset, count * entry_size, length))
        Error("RTS file %s has a damaged directory (%d lumps at offset %d in %d bytes)", filename, count,
              offset, length);
}

// Appends the entries behind those already in the table; dir must hold count whole entries.
void AddLumps(const char* filename, std::int32_t handle, const std::uint8_t* dir, std::int32_t count,
              std::int32_t length) {
    // The table may move when it grows, so a pointer into it, such as a name from
    // RTS_GetSoundName, doesn't outlive this call.
    SafeRealloc(reinterpret_cast<void**>(&lumpinfo),
                (numlumps + count) * static_cast<std::int32_t>(sizeof(lumpinfo_t)));
    for (std::int32_t i = 0; i < count; i++) {
        const std::uint8_t* e = dir + i * entry_size;
        std::int32_t position = Read32(e), size = Read32(e + 4);
        // An entry of size 0 passes as long as its offset is inside the file; PlaySoundRTS skips
        // such a sound.
        if (!Within(position, size, length))
            Error("RTS file %s: lump %d (%d bytes at %d) lies outside the file", filename, i, size, position);
        lumpinfo_t& l = lumpinfo[numlumps++];
        // Copies all 8 bytes and adds no terminator.
        std::memcpy(l.name, e + 8, sizeof l.name);
        l.handle = handle;
        l.position = position;
        l.size = size;
    }
}

// The end-of-voice callback lowers the same bytes at interrupt time.
void AddLock(std::int32_t lump, int delta) {
    // Changing the byte is a read and a write, and a voice ending between the two would have its
    // change lost, so interrupts are off for both. The former state is put back, which leaves them
    // off if the caller had them off. Raising takes 199 to 200 and 200 to 201; lowering takes 200
    // to 199. Only the sign of delta counts.
    bool state = pc::save_and_disable_interrupts();
    if (delta > 0)
        lumplockbyte[lump] = lumplockbyte[lump] < 200 ? 200 : lumplockbyte[lump] + 1;
    else
        lumplockbyte[lump]--;
    pc::restore_interrupts(state);
}

} // namespace

// The file stays open after this, as the lumps are read through its handle when they are first
// needed. It has to run before lumpcache is allocated, because RTS_Init sizes the slots from
// numlumps.
void RTS_AddFile(const char* filename) {
    std::int32_t handle = SafeOpenRead(filename, filetype_binary);
    // Recorded before the checks, so that a file that fails one of them is already on the list to
    // close.
    rtshandles.push_back(handle);
    std::int32_t length = SafeFileLength(handle);
    std::uint8_t header[header_size];
    // Tested before the read, which asks for a whole header.
    if (length < header_size) Error("RTS file %s is too short to be one (%d bytes)", filename, length);
    SafeRead(handle, header, header_size);
    if (std::memcmp(header, "IWAD", 4) != 0) Error("RTS file %s doesn't have IWAD id\n", filename);
    std::int32_t count = Read32(header + 4), offset = Read32(header + 8);
    CheckDirectory(filename, count, offset, length);
    // Sized only after CheckDirectory has bounded the count; a negative one would turn into a huge
    // size here.
    std::vector<std::uint8_t> dir(static_cast<std::size_t>(count) * entry_size); // freed on a refusal too
    SafeSeek(handle, offset);
    SafeRead(handle, dir.data(), count * entry_size);
    AddLumps(filename, handle, dir.data(), count, length);
}

void RTS_Init(const char* filename) {
    // Makes a second start begin from empty tables, with the old handles closed.
    RTS_Shutdown();
    // A one-byte block that only gives SafeRealloc something to grow; its content is never used.
    lumpinfo = static_cast<lumpinfo_t*>(SafeMalloc(1));
    RTS_AddFile(filename);
    if (numlumps == 0) Error("RTS_Init: no files found");
    lumpcache = static_cast<void**>(SafeMalloc(numlumps * static_cast<std::int32_t>(sizeof(void*))));
    // RTS_GetSound takes any slot that isn't null as loaded, so the slots must start cleared.
    std::memset(lumpcache, 0, static_cast<std::size_t>(numlumps) * sizeof(void*));
    // Handed over last, when the tables are complete. The count is still 0 from RTS_Shutdown while
    // the pointer is set.
    SoundCallBackLumpLock = lumplockbyte;
    // Limited to the lumps that have a lock byte: a file of 30 lumps gives 11, one of 5 gives 5.
    SoundCallBackLumps = numlumps < MAX_RTS_LOCKS ? numlumps : MAX_RTS_LOCKS;
}

// Can run before any start and more than once: null tables are skipped, and the handle list is
// emptied after closing.
void RTS_Shutdown() {
    // The callback is cut off before the tables are freed, since it can run at interrupt time.
    SoundCallBackLumpLock = nullptr;
    SoundCallBackLumps = 0;
    if (lumpcache) SafeFree(lumpcache);
    if (lumpinfo) SafeFree(lumpinfo);
    lumpcache = nullptr;
    lumpinfo = nullptr;
    numlumps = 0;
    for (std::int32_t handle : rtshandles)
        SafeClose(handle);
    rtshandles.clear();
}

// Lump 0 is left out, so a file of 11 lumps has 10 sounds. With no file loaded the result is -1,
// and callers should test for <= 0.
std::int32_t RTS_NumSounds() {
    return numlumps - 1;
}

// Sound 0 is lump 1. The range check is made on the lump number, and the message shows that number
// and not the argument.
std::int32_t RTS_SoundLength(std::int32_t i) {
    i++;
    if (i < 0 || i >= numlumps) Error("RTS_SoundLength: %i >= numlumps", i);
    return lumpinfo[i].size;
}

// The pointer leads into lumpinfo and is good only until the table grows or is freed. A name of 8
// characters has no terminator, so a reader must stop after 8.
const char* RTS_GetSoundName(std::int32_t i) {
    i++;
    if (i < 0 || i >= numlumps) Error("RTS_GetSoundName: %i >= numlumps", i);
    return lumpinfo[i].name;
}

// The destination must have room for the lump's full size. The lump number is used as given,
// without the + 1 of the sound functions.
void RTS_ReadLump(std::int32_t lump, void* dest) {
    if (lump >= numlumps) Error("RTS_ReadLump: %i >= numlumps", lump);
    if (lump < 0) Error("RTS_ReadLump: %i < 0", lump);
    const lumpinfo_t& l = lumpinfo[lump];
    // The lumps of a file share one handle, whose position is wherever the last read left it, so
    // each read seeks first.
    SafeSeek(l.handle, l.position);
    SafeRead(l.handle, dest, l.size);
}

// Each call raises the lock of the lump, and each must be matched by one lowering, or the lump
// stays locked in the cache.
void* RTS_GetSound(std::int32_t i) {
    std::int32_t lump = i + 1;
    // As unsigned numbers, one comparison catches both ends: a lump of -1 becomes 4,294,967,295.
    if (static_cast<std::uint32_t>(lump) >= static_cast<std::uint32_t>(numlumps))
        Error("RTS_GetSound: %i >= %i\n", lump, numlumps);
    // A later lump would index past the end of lumplockbyte.
    if (lump >= MAX_RTS_LOCKS)
        Error("RTS_GetSound: %i has no lock byte (at most %i sounds)", lump, MAX_RTS_LOCKS - 1);
    if (lumpcache[lump] == nullptr) {
        // Set before the allocation, so that the new block is locked from the start and can't be
        // given away while it is being filled.
        lumplockbyte[lump] = 200;
        // The length is asked for by sound number i, while the slot, the lock byte and the read
        // below go by lump number.
        allocache(&lumpcache[lump], RTS_SoundLength(i), &lumplockbyte[lump]);
        RTS_ReadLump(lump, lumpcache[lump]);
    } else {
        // Already in memory: only one more user is counted.
        AddLock(lump, +1);
    }
    return lumpcache[lump];
}

// Tests everything RTS_GetSound would treat as fatal before calling it, so a number out of range
// is dropped and doesn't end the game.
void PlaySoundRTS(std::int32_t n) {
    if (RTS_NumSounds() <= 0 || !gs.FxOn) return;
    // An empty lump is skipped because the format test below reads its first byte.
    if (n < 1 || n >= MAX_RTS_LOCKS || n > RTS_NumSounds() || lumpinfo[n].size == 0) return;
    auto* p = static_cast<const std::uint8_t*>(RTS_GetSound(n - 1));
    auto length = static_cast<std::uint32_t>(lumpinfo[n].size);
    // The callback value is the negated lump number, so lump 3 goes out as 4,294,967,293, or -3
    // when read as signed.
    auto callback = static_cast<std::uint32_t>(-n);
    // 0x43 is the letter C, with which the "Creative Voice File" heading of a VOC begins; other
    // data goes to the WAV player.
    int handle = p[0] == 0x43 ? FX_PlayVOC3D(p, length, 0, 0, 0, 255, callback)
                              : FX_PlayWAV3D(p, length, 0, 0, 0, 255, callback);
    // No voice was started, so no end-of-voice callback will lower the lock RTS_GetSound has just
    // raised. Without this the lump would stay locked.
    if (handle <= 0) AddLock(n, -1);
}
