// Groups and the file layer over them. A group is
//   "QXGROUP1", u32 count, count x { u8 name length, name, u32 size }, then the files' bytes in order.
// Names match without regard to case; the newest group is searched first.
#include "engine/build.h"
#include "engine/bytes.h"
#include "engine/engine.h"
#include "platform/dos/files.h"

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

namespace {

// Serves reads from disk files and from files stored inside groups through one table of handles.
// initgroupfile opens a group and read_directory turns its directory into file offsets; the
// group's handle then stays open until uninitgroupfile. kopen4load fills a slot with either a disk
// handle of its own or a group's handle and a byte range, and the other k calls reach that slot
// through file_of. Files of one group share a dos handle, so each slot keeps its own position.
struct GroupEntry {
    std::string name; // upper case
    std::int64_t offset;
    std::int32_t size;
};

struct Group {
    int handle = -1; // dos handle
    std::vector<GroupEntry> entries;
};

struct OpenFile {
    bool used = false;
    int dos_handle = -1; // a disk file, or the group's handle
    bool in_group = false;
    // Where the file's bytes begin behind dos_handle, 0 for a disk file; pos counts from here and
    // stays within 0 to size.
    std::int64_t start = 0;
    std::int32_t size = 0, pos = 0;
};

std::vector<Group> groups;
std::array<OpenFile, MAXOPENFILES> files;

std::string upper(std::string_view s) {
    std::string u(s);
    // toupper is undefined for negative values, hence the cast through unsigned char.
    for (char& c : u)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// Reads the directory and checks it against the group's length.
bool read_directory(const char* filename, int handle, Group& g) {
    long length = dos::filelength(handle);
    // The directory has to fit in the first 4 MiB; a negative length counts as 0.
    std::vector<std::uint8_t> head(
        static_cast<std::size_t>(std::min<long>(std::max<long>(length, 0), 1 << 22)));
    if (dos::read(handle, head.data(), head.size()) != static_cast<long>(head.size())) {
        engine::report_error(filename, "cannot read the group directory");
        return false;
    }
    engine::ByteReader r(head);
    if (!r.magic("QXGROUP1")) {
        engine::report_error(filename, "not a group file");
        return false;
    }
    std::uint32_t count = r.get<std::uint32_t>();
    std::vector<GroupEntry> entries;
    for (std::uint32_t i = 0; r.ok() && i < count; ++i) {
        std::uint8_t n = r.get<std::uint8_t>();
        char name[256];
        // Stopping early leaves fewer entries than count, which the check after the loop turns
        // into a refusal.
        if (n == 0 || !r.bytes(name, n)) break;
        entries.push_back({upper(std::string_view(name, n)), 0, r.get<std::int32_t>()});
    }
    if (!r.ok() || entries.size() != count) {
        engine::report_error(filename, "truncated group directory");
        return false;
    }
    // The files start where the directory ends: with one entry whose name has 5 letters, 8 + 4 + 1
    // + 5 + 4 puts the first file at offset 22.
    std::int64_t offset = static_cast<std::int64_t>(head.size() - r.remaining());
    for (GroupEntry& e : entries) {
        if (e.size < 0 || offset + e.size > length) {
            engine::report_error(filename, "group entry " + e.name + " runs past the end of the file");
            return false;
        }
        e.offset = offset;
        offset += e.size;
    }
    // Set only once every entry has passed, so a refused group leaves g's entries untouched.
    g.entries = std::move(entries);
    return true;
}

int free_slot() {
    for (int i = 0; i < MAXOPENFILES; ++i)
        if (!files[i].used) return i;
    return -1;
}

OpenFile* file_of(int handle) {
    if (handle < 0 || handle >= MAXOPENFILES || !files[handle].used) return nullptr;
    return &files[handle];
}

int open_in_groups(const std::string& name, int slot) {
    // Within one group the first of two equal names wins.
    for (auto g = groups.rbegin(); g != groups.rend(); ++g)
        for (const GroupEntry& e : g->entries)
            if (e.name == name) {
                files[slot] = {true, g->handle, true, e.offset, e.size, 0};
                return slot;
            }
    return -1;
}

} // namespace

int initgroupfile(const char* filename) {
    if (groups.size() >= MAXGROUPFILES) return -1;
    int handle = dos::open(filename, O_RDONLY | O_BINARY);
    if (handle < 0) return -1;
    Group g;
    g.handle = handle;
    if (!read_directory(filename, handle, g)) {
        dos::close(handle);
        return -1;
    }
    groups.push_back(std::move(g));
    return static_cast<int>(groups.size()) - 1;
}

void uninitgroupfile() {
    // Slots that borrow a group's handle are cleared before it is closed, or they could later read
    // from an unrelated file given the same number. Open disk files are left alone.
    for (OpenFile& f : files)
        if (f.used && f.in_group) f = OpenFile{};
    for (Group& g : groups)
        dos::close(g.handle);
    groups.clear();
}

int kopen4load(const char* filename, int searchfirst) {
    // Finding the slot first means a full table fails before a dos handle is opened that nothing
    // would hold.
    int slot = free_slot();
    if (slot < 0 || filename == nullptr) return -1;
    // Only 0 tries the disk first; any other value looks in the groups alone.
    if (searchfirst == 0) {
        int h = dos::open(filename, O_RDONLY | O_BINARY);
        if (h >= 0) {
            long size = dos::filelength(h);
            files[slot] = {true, h, false, 0, static_cast<std::int32_t>(std::clamp<long>(size, 0, INT32_MAX)),
                           0};
            return slot;
        }
    }
    return open_in_groups(upper(filename), slot);
}

std::int32_t kread(int handle, void* buffer, std::int32_t length) {
    OpenFile* f = file_of(handle);
    if (f == nullptr || length <= 0) return 0;
    // Cut at the file's own end, or a read would run on into the next file of the group: size 100,
    // pos 90 and length 32 give 10.
    std::int32_t n = std::min(length, f->size - f->pos);
    if (n <= 0) return 0;
    // Another slot may have moved the shared handle since the last read, so the place is set each
    // time.
    if (dos::lseek(f->dos_handle, static_cast<long>(f->start + f->pos), SEEK_SET) < 0) return 0;
    long got = dos::read(f->dos_handle, buffer, static_cast<unsigned long>(n));
    if (got <= 0) return 0;
    f->pos += static_cast<std::int32_t>(got);
    return static_cast<std::int32_t>(got);
}

std::int32_t klseek(int handle, std::int32_t offset, int whence) {
    OpenFile* f = file_of(handle);
    if (f == nullptr) return -1;
    // An unknown whence counts from the start. The 64-bit sum cannot overflow before it is
    // clamped.
    std::int64_t base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? f->size : 0;
    f->pos = static_cast<std::int32_t>(std::clamp<std::int64_t>(base + offset, 0, f->size));
    return f->pos;
}

std::int32_t kfilelength(int handle) {
    OpenFile* f = file_of(handle);
    return f == nullptr ? -1 : f->size;
}

std::int32_t ktell(int handle) {
    OpenFile* f = file_of(handle);
    return f == nullptr ? -1 : f->pos;
}

void kclose(int handle) {
    OpenFile* f = file_of(handle);
    if (f == nullptr) return;
    // A group's handle belongs to the group and still serves other slots.
    if (!f->in_group) dos::close(f->dos_handle);
    *f = OpenFile{};
}

bool engine::read_whole_file(const char* name, std::vector<std::uint8_t>& out) {
    int h = kopen4load(name, 0);
    if (h < 0) return false;
    out.resize(static_cast<std::size_t>(kfilelength(h)));
    std::int32_t got = out.empty() ? 0 : kread(h, out.data(), static_cast<std::int32_t>(out.size()));
    out.resize(static_cast<std::size_t>(got));
    kclose(h);
    return true;
}

// Offsets are not stored, so the bytes must follow in the same order as the directory;
// read_directory finds each file by adding up the sizes before it.
std::vector<std::uint8_t> engine::encode_group(const std::vector<GroupFile>& entries) {
    ByteWriter w;
    w.magic("QXGROUP1");
    w.put(static_cast<std::uint32_t>(entries.size()));
    for (const GroupFile& e : entries) {
        w.put(static_cast<std::uint8_t>(e.name.size()));
        w.magic(e.name);
        w.put(static_cast<std::int32_t>(e.bytes.size()));
    }
    for (const GroupFile& e : entries)
        w.bytes(e.bytes.data(), e.bytes.size());
    return std::move(w.out);
}
