/*
 * Opens an archive of numbered lumps, checks its directory and serves the lumps as sounds from
 * memory. RTS_Init must succeed first: it fills the lump table and sizes a cache with the same
 * indexes. Sounds are then read from the open file on first request and kept until shutdown.
 * Failures leave a message in one shared buffer and return -1 or null.
 */
#include "setup/rts.h"

#include "platform/dos/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <vector>

std::int32_t numlumps = 0;

namespace {

constexpr std::int32_t HeaderSize = 12;
constexpr std::int32_t DirectoryRecordSize = 16;

std::vector<LUMPINFO> lumpinfo;
std::vector<std::vector<std::uint8_t>> lumpcache;
int rtshandle = -1;
char RTS_Error[160] = "";

// Assembles the value from little-endian bytes, whatever the host's byte order: 34 12 00 00 in
// hexadecimal gives 4660. The top byte is made unsigned first, so that its shift does not run into
// a sign bit.
std::int32_t ReadInt32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) |
                                     (static_cast<std::uint32_t>(p[3]) << 24));
}

std::int32_t Refuse(const char* format, const char* name) {
    std::snprintf(RTS_Error, sizeof(RTS_Error), format, name);
    return -1;
}

// Seeks from the start on every call, so reads do not depend on each other's order. A short read
// counts as failure.
bool ReadAt(int handle, long position, void* dest, long size) {
    return dos::lseek(handle, position, SEEK_SET) == position && dos::read(handle, dest, size) == size;
}

// The directory must lie inside the file, and so must every lump it names.
std::int32_t ReadDirectory(const char* filename, long length) {
    std::uint8_t header[HeaderSize];
    if (length < HeaderSize || !ReadAt(rtshandle, 0, header, HeaderSize))
        return Refuse("RTS file %s is too short\n", filename);
    if (std::memcmp(header, "IWAD", 4) != 0) return Refuse("RTS file %s doesn't have IWAD id\n", filename);
    // Held in 64 bits so that the bounds sum below cannot overflow. Three records at offset 1000
    // need a file of at least 1048 bytes. The check also comes before the allocation, which
    // therefore never exceeds the file's length.
    std::int64_t count = ReadInt32(header + 4);
    std::int64_t offset = ReadInt32(header + 8);
    if (count <= 0) return Refuse("RTS_Init: no files found in %s", filename);
    if (offset < 0 || offset + count * DirectoryRecordSize > length)
        return Refuse("RTS file %s has a damaged directory\n", filename);
    std::vector<std::uint8_t> directory(static_cast<std::size_t>(count) * DirectoryRecordSize);
    if (!ReadAt(rtshandle, static_cast<long>(offset), directory.data(), static_cast<long>(directory.size())))
        return Refuse("RTS file %s has a damaged directory\n", filename);
    for (std::int64_t i = 0; i < count; ++i) {
        const std::uint8_t* record = directory.data() + i * DirectoryRecordSize;
        LUMPINFO lump{};
        lump.handle = rtshandle;
        lump.position = ReadInt32(record);
        lump.size = ReadInt32(record + 4);
        std::memcpy(lump.name, record + 8, sizeof(lump.name));
        if (lump.position < 0 || lump.size < 0 || std::int64_t{lump.position} + lump.size > length)
            return Refuse("RTS file %s has a lump outside the file\n", filename);
        lumpinfo.push_back(lump);
    }
    return 0;
}

} // namespace

std::int32_t RTS_Init(const char* filename) {
    // Makes a repeated call possible, but also means that a failed one leaves no archive open, not
    // even the previous one.
    RTS_Shutdown();
    rtshandle = dos::open(filename, O_RDONLY | O_BINARY);
    if (rtshandle == -1) {
        std::snprintf(RTS_Error, sizeof(RTS_Error), "Error opening %s: %s\n", filename, std::strerror(errno));
        return -1;
    }
    if (ReadDirectory(filename, dos::filelength(rtshandle)) != 0) {
        // Drops lumps already added before the bad record. The error text survives, since shutdown
        // does not touch it.
        RTS_Shutdown();
        return -1;
    }
    numlumps = static_cast<std::int32_t>(lumpinfo.size());
    lumpcache.assign(lumpinfo.size(), {});
    return 0;
}

// Frees the cached data, so pointers from RTS_GetSound are invalid afterwards. Calling it with
// nothing open is harmless.
void RTS_Shutdown() {
    lumpinfo.clear();
    lumpcache.clear();
    if (rtshandle != -1) dos::close(rtshandle);
    rtshandle = -1;
    numlumps = 0;
}

std::int32_t RTS_ReadLump(std::int32_t lump, void* dest) {
    if (lump >= numlumps || lump < 0) {
        std::snprintf(RTS_Error, sizeof(RTS_Error),
                      lump < 0 ? "RTS_ReadLump: %i < 0" : "RTS_ReadLump: %i >= numlumps",
                      static_cast<int>(lump));
        return -1;
    }
    const LUMPINFO& l = lumpinfo[lump];
    // The destination must have room for the lump's full size.
    if (!ReadAt(l.handle, l.position, dest, l.size))
        return Refuse("RTS_ReadLump: could not read %.8s", l.name);
    return 0;
}

std::int32_t RTS_SoundLength(std::int32_t sound) {
    // Sound numbers start at the second lump: with 5 lumps, sounds 0 to 3 exist.
    std::int32_t lump = sound + 1;
    if (lump >= numlumps || lump < 1) {
        std::snprintf(RTS_Error, sizeof(RTS_Error), "RTS_SoundLength: %i >= numlumps",
                      static_cast<int>(lump));
        return -1;
    }
    return lumpinfo[lump].size;
}

const std::uint8_t* RTS_GetSound(std::int32_t sound) {
    std::int32_t lump = sound + 1;
    if (lump >= numlumps || lump < 0) {
        std::snprintf(RTS_Error, sizeof(RTS_Error),
                      lump < 0 ? "RTS_GetSound: %i < 0\n" : "RTS_GetSound: %i >= numlumps",
                      static_cast<int>(lump));
        return nullptr;
    }
    std::vector<std::uint8_t>& cached = lumpcache[lump];
    // Empty means not loaded yet, so a lump of size zero could never count as cached and is
    // refused instead.
    if (cached.empty()) {
        if (lumpinfo[lump].size == 0) {
            std::snprintf(RTS_Error, sizeof(RTS_Error), "RTS_GetSound: %i is empty", static_cast<int>(lump));
            return nullptr;
        }
        // Reading into a local vector keeps the cache entry empty if the read fails, so a later
        // call tries again.
        std::vector<std::uint8_t> data(static_cast<std::size_t>(lumpinfo[lump].size));
        if (RTS_ReadLump(lump, data.data()) != 0) return nullptr;
        cached = std::move(data);
    }
    return cached.data();
}

// Holds the latest failure; a later success does not clear it, so it is meaningful only right
// after a failed call.
const char* RTS_ErrorString() {
    return RTS_Error;
}
