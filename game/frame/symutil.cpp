// Symbol tables for saved pointers: the registry, the symbol files and the references (symutil.h).
// A pointer converts through the registered object whose range holds it, never by its distance from
// another object, so the layout the compiler and linker chose never reaches a file.
#include "game/frame/symutil.h"

#include "engine/build.h"
#include "engine/bytes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// The engine's records are saved objects the engine cannot register itself.
SYM_DATA(sector, wall, sprite);

namespace {

// The first object of the data image.
const std::uint8_t nullarea[16] = {};

// Built on the first call, so SYM_DATA and SYM_CODE lines that run during static initialisation
// find a ready list whatever order the files initialise in.
std::vector<SYM_OBJECT>& Registered() {
    static std::vector<SYM_OBJECT> list;
    return list;
}
// Owns the name text. Entry i belongs to entry i of Registered(), so SymRegister must add to both
// lists together.
std::vector<std::string>& Names() {
    static std::vector<std::string> names;
    return names;
}

// Sorted with offsets, made on first use after every registration has run.
std::vector<SYM_OBJECT>& Sorted() {
    // This is a one-time copy that also copies the name pointers. A registration made after the
    // first call would be absent here, and could move the strings these entries point at.
    static std::vector<SYM_OBJECT> sorted = [] {
        std::vector<SYM_OBJECT> v = Registered();
        // The 16 bytes keep map offset 0 away from the registered data objects: the first of them
        // starts at 16.
        v.push_back(SYM_OBJECT{"__nullarea", nullarea, sizeof nullarea, 1, nullptr, false, 0});
        std::sort(v.begin(), v.end(), [](const SYM_OBJECT& a, const SYM_OBJECT& b) {
            if (a.code != b.code) return !a.code;
            bool an = std::strcmp(a.name, "__nullarea") == 0, bn = std::strcmp(b.name, "__nullarea") == 0;
            // A plain name sort would put names starting with a capital before the underscore, and
            // LoadSymTable recognises the data table by "__nullarea" being its first entry.
            if (an != bn) return an;
            return std::strcmp(a.name, b.name) < 0;
        });
        // Data and code count separately, each from 0. Data sizes 16, 40 and 8 give offsets 0, 16
        // and 56; routines have size 1, so theirs are 0, 1, 2 and so on.
        std::int64_t data = 0, code = 0;
        for (SYM_OBJECT& o : v) {
            std::int64_t& total = o.code ? code : data;
            o.offset = static_cast<std::int32_t>(total);
            total += static_cast<std::int64_t>(o.size);
        }
        return v;
    }();
    return sorted;
}

// The pointers refer into the vector held by Sorted(), which stays valid because that vector is
// not changed once made.
std::vector<const SYM_OBJECT*> ByAddress(bool code) {
    std::vector<const SYM_OBJECT*> list;
    for (const SYM_OBJECT& o : Sorted())
        if (o.code == code) list.push_back(&o);
    // Addresses are compared as integers because the order of pointers to unrelated objects is not
    // defined by the language.
    std::sort(list.begin(), list.end(), [](const SYM_OBJECT* a, const SYM_OBJECT* b) {
        return reinterpret_cast<std::uintptr_t>(a->addr) < reinterpret_cast<std::uintptr_t>(b->addr);
    });
    return list;
}

// Cuts the name to 31 characters and fills the rest with zeros, so the block is terminated and its
// bytes depend on the name alone.
void CopyName(char (&out)[32], const char* name) {
    std::memset(out, 0, sizeof out);
    std::memcpy(out, name, std::min<std::size_t>(std::strlen(name), sizeof out - 1));
}

// The table goes to a temporary file that is renamed over the real one only after a complete
// write, so a failed write leaves an earlier symbol file as it was.
bool WriteTable(const std::string& path, bool code) {
    std::vector<std::uint8_t> bytes;
    for (const SYM_OBJECT& o : Sorted()) {
        if (o.code != code) continue;
        char name[32];
        CopyName(name, o.name);
        bytes.insert(bytes.end(), name, name + 32);
        engine::ByteWriter w;
        w.put(o.offset);
        bytes.insert(bytes.end(), w.out.begin(), w.out.end());
    }
    std::string temp = path + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that the file is closed even after a short write; its result counts
    // because buffered bytes may fail only at that point.
    ok = std::fclose(f) == 0 && ok;
    if (ok && std::rename(temp.c_str(), path.c_str()) == 0) return true;
    std::remove(temp.c_str());
    return false;
}

} // namespace

char SymError[128];

SYM_ENTRY* SymTableData;
SYM_ENTRY* SymTableCode;
std::int32_t SymCountData, SymCountCode;
std::int32_t SymDataSegOffset, SymCodeSegOffset;

// Walks the stringified macro arguments in step with the objects: "s_NinjaRun, s_NinjaStand"
// yields two names for two entries. An argument containing a space or comma would be split and
// shift the names after it, so arguments must be plain names. The result exists to initialise the
// macro's constant.
bool SymRegister(const char* names, std::span<const SYM_OBJECT> objects) {
    const char* p = names;
    for (const SYM_OBJECT& o : objects) {
        while (*p == ' ' || *p == ',' || *p == '\n' || *p == '\t')
            ++p;
        const char* end = p;
        while (*end && *end != ',' && *end != ' ' && *end != '\n' && *end != '\t')
            ++end;
        Names().emplace_back(p, end);
        SYM_OBJECT entry = o;
        entry.name = nullptr;
        Registered().push_back(entry);
        p = end;
    }
    // The names live in a list that moves as it grows: point at them once every one is in.
    std::vector<SYM_OBJECT>& list = Registered();
    std::vector<std::string>& all = Names();
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i].name = all[i].c_str();
    return true;
}

std::span<const SYM_OBJECT> SymObjects() {
    return Sorted();
}

// Finds the first object starting above the address and tests the one before it, which is enough
// as long as registered ranges do not overlap. With objects at 1000 (size 40) and 1100, address
// 1030 is 30 bytes in and matches, while 1050 gives null.
const SYM_OBJECT* SymFindObject(const void* p, bool code) {
    // Each half of the registry by address; a pointer is looked up once per saved reference.
    static const std::vector<const SYM_OBJECT*> by_address[2] = {ByAddress(false), ByAddress(true)};
    const std::vector<const SYM_OBJECT*>& list = by_address[code ? 1 : 0];
    auto a = reinterpret_cast<std::uintptr_t>(p);
    auto it = std::upper_bound(list.begin(), list.end(), a, [](std::uintptr_t v, const SYM_OBJECT* o) {
        return v < reinterpret_cast<std::uintptr_t>(o->addr);
    });
    if (it == list.begin()) return nullptr;
    const SYM_OBJECT* o = *(it - 1);
    // The address just past an object is outside it. A routine has size 1, so only its exact entry
    // address matches.
    return a - reinterpret_cast<std::uintptr_t>(o->addr) < o->size ? o : nullptr;
}

// An empty folder gives paths relative to the current directory. When the data file fails the code
// file is not tried, and when only the code file fails the new data file stays.
bool SymWriteFiles(const char* folder) {
    std::string dir = folder;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return WriteTable(dir + "qxdata.sym", false) && WriteTable(dir + "qxcode.sym", true);
}

// If the file cannot be opened the count becomes -1 and the old table is left alone. Otherwise the
// old table is replaced, even by one with no entries.
std::int32_t LoadSymTable(const char* name, SYM_ENTRY** table, std::int32_t* count) {
    int handle = kopen4load(name, 0);
    if (handle < 0) {
        *count = -1;
        return -1;
    }
    std::int32_t length = kfilelength(handle);
    // Integer division ignores a trailing fragment: 80 bytes hold 2 entries.
    std::int32_t n = length / static_cast<std::int32_t>(SYM_ENTRY_SIZE);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max(length, 0)));
    std::int32_t got = length > 0 ? kread(handle, bytes.data(), length) : 0;
    kclose(handle);
    // After a short read only the entries that arrived whole are kept.
    if (got != length) n = got / static_cast<std::int32_t>(SYM_ENTRY_SIZE);
    // *table must be null or come from the C allocator, since it is released here and allocated
    // again below.
    std::free(*table);
    *table =
        static_cast<SYM_ENTRY*>(std::calloc(static_cast<std::size_t>(std::max(n, 1)), sizeof(SYM_ENTRY)));
    for (std::int32_t i = 0; i < n; ++i) {
        // Entries are decoded field by field at the file's 36-byte stride, so the layout of
        // SYM_ENTRY in memory does not matter.
        const std::uint8_t* e = bytes.data() + static_cast<std::size_t>(i) * SYM_ENTRY_SIZE;
        std::memcpy((*table)[i].name, e, 32);
        (*table)[i].name[31] = 0;
        (*table)[i].offset = engine::ByteReader(std::span<const std::uint8_t>(e + 32, 4)).get<std::int32_t>();
    }
    // The first entry's offset becomes the base of its half. PtrToOffset adds it and LoadSymInfo
    // takes it off, so with a first offset of 4096 the object at map offset 16 is looked up as
    // 4112.
    if (n > 0) {
        if (std::strcmp((*table)[0].name, "__nullarea") == 0)
            SymDataSegOffset = (*table)[0].offset;
        else
            SymCodeSegOffset = (*table)[0].offset;
    }
    *count = n;
    return n;
}

void FreeSymTables() {
    std::free(SymTableData);
    std::free(SymTableCode);
    // Null pointers make a second call harmless, and both searches treat a null table as holding
    // no match.
    SymTableData = SymTableCode = nullptr;
    SymCountData = SymCountCode = 0;
}

namespace {

// The result is in the loaded table's terms: object offset, plus distance into the object, plus
// the base LoadSymTable set. -1 means no registered object holds the address.
std::int32_t PtrToOffset(const void* p, bool code) {
    const SYM_OBJECT* o = SymFindObject(p, code);
    if (!o) return -1;
    auto delta = reinterpret_cast<std::uintptr_t>(p) - reinterpret_cast<std::uintptr_t>(o->addr);
    return o->offset + static_cast<std::int32_t>(delta) + (code ? SymCodeSegOffset : SymDataSegOffset);
}

// The lookup finishes before the first write, so a pointer that cannot be named adds nothing to
// the file.
int SaveSymInfo(std::FILE* file, const void* p, bool code) {
    char name[32];
    // Stays -1 only for a null pointer; a named one gets the distance from its symbol, which is 0
    // or more.
    std::int32_t delta = -1;
    CopyName(name, "NULL");
    if (p) {
        std::int32_t offset = PtrToOffset(p, code);
        const SYM_ENTRY* e = offset < 0
                                 ? nullptr
                                 : SearchSymTableByOffset(code ? SymTableCode : SymTableData,
                                                          code ? SymCountCode : SymCountData, offset, &delta);
        if (!e) {
            std::snprintf(SymError, sizeof SymError, "a %s pointer %p lies in no named object",
                          code ? "code" : "data", p);
            return -1;
        }
        CopyName(name, e->name);
    }
    std::uint8_t d[4];
    engine::ByteWriter w;
    w.put(delta);
    std::memcpy(d, w.out.data(), 4);
    dfwrite(name, 32, 1, file);
    dfwrite(d, 4, 1, file);
    return 0;
}

int LoadSymInfo(std::FILE* file, bool code, const void* type, std::size_t bytes, void** p) {
    *p = nullptr;
    char name[32];
    std::uint8_t d[4];
    if (dfread(name, 32, 1, file) != 1 || dfread(d, 4, 1, file) != 1) {
        std::snprintf(SymError, sizeof SymError, "a symbol reference is cut short");
        return -1;
    }
    // The name comes from the file and may lack its terminator.
    name[31] = 0;
    std::int32_t delta = engine::ByteReader(std::span<const std::uint8_t>(d, 4)).get<std::int32_t>();
    // Null is recognised by the delta alone; the name is not looked at.
    if (delta == -1) return 0;
    const SYM_ENTRY* e =
        SearchSymTableByName(code ? SymTableCode : SymTableData, code ? SymCountCode : SymCountData, name);
    if (!e || delta < 0) {
        std::snprintf(SymError, sizeof SymError, "unknown symbol \"%s\"", name);
        return -1;
    }
    // Computed in 64 bits because a large delta from the file could overflow 32; the range is
    // checked before narrowing.
    std::int64_t offset =
        static_cast<std::int64_t>(e->offset) + delta - (code ? SymCodeSegOffset : SymDataSegOffset);
    // A delta reaching past its object lands in a neighbour, whose name then differs from the one
    // read. Names are compared over 31 characters because CopyName cuts them there.
    const SYM_OBJECT* o = offset < 0 || offset > INT32_MAX
                              ? nullptr
                              : SymOffsetToObject(static_cast<std::int32_t>(offset), code);
    // The symbol files must be this program's: the object found at the offset carries the name.
    if (!o || std::strncmp(o->name, name, 31) != 0) {
        std::snprintf(SymError, sizeof SymError, "symbol \"%s\" does not match the program", name);
        return -1;
    }
    std::size_t at = static_cast<std::size_t>(offset - o->offset);
    bool typed = type != nullptr;
    auto address = reinterpret_cast<std::uintptr_t>(o->addr) + at;
    // A typed pointer must start an element: with 12-byte elements, 24 is accepted and 30 is not.
    // An untyped one is tested against its own size, up to 4 bytes.
    bool aligned = typed ? at % o->elem_size == 0 : bytes > 4 || address % bytes == 0;
    if ((typed && o->type != type) || !aligned || at + (code ? 1 : bytes) > o->size) {
        std::snprintf(SymError, sizeof SymError, "symbol \"%s\" + %d is not what the record holds", name,
                      static_cast<int>(delta));
        return -1;
    }
    *p = const_cast<void*>(static_cast<const void*>(static_cast<const std::uint8_t*>(o->addr) + at));
    return 0;
}

} // namespace

std::int32_t SymDataPtrToOffset(const void* p) {
    return PtrToOffset(p, false);
}

std::int32_t SymCodePtrToOffset(const void* p) {
    return PtrToOffset(p, true);
}

// Takes a map offset without the loaded table's base, so callers subtract that first.
const SYM_OBJECT* SymOffsetToObject(std::int32_t offset, bool code) {
    for (const SYM_OBJECT& o : Sorted())
        if (o.code == code && offset >= o.offset && static_cast<std::size_t>(offset - o.offset) < o.size)
            return &o;
    return nullptr;
}

// Needs entries in ascending offset order. With offsets 0, 16 and 56, searching for 20 stops at 56
// and returns the entry at 16 with delta 4.
const SYM_ENTRY* SearchSymTableByOffset(const SYM_ENTRY* table, std::int32_t count, std::int32_t offset,
                                        std::int32_t* delta) {
    *delta = 0;
    for (std::int32_t i = 0; table && i < count; ++i) {
        if (table[i].offset == offset) return &table[i];
        if (static_cast<std::uint32_t>(table[i].offset) > static_cast<std::uint32_t>(offset)) {
            // The offset lies before the first symbol, so there is no entry to measure from.
            if (i == 0) return nullptr;
            *delta = offset - table[i - 1].offset;
            return &table[i - 1];
        }
    }
    return nullptr;
}

const SYM_ENTRY* SearchSymTableByName(const SYM_ENTRY* table, std::int32_t count, const char* name) {
    for (std::int32_t i = 0; table && i < count; ++i)
        if (std::strncmp(table[i].name, name, 32) == 0) return &table[i];
    return nullptr;
}

int SaveSymDataInfo(std::FILE* file, const void* p) {
    return SaveSymInfo(file, p, false);
}

int SaveSymCodeInfo(std::FILE* file, const void* p) {
    return SaveSymInfo(file, p, true);
}

int LoadSymDataInfo(std::FILE* file, const void* type, std::size_t bytes, void** p) {
    return LoadSymInfo(file, false, type, bytes, p);
}

int LoadSymCodeInfo(std::FILE* file, const void* type, void** p) {
    return LoadSymInfo(file, true, type, 1, p);
}

int LongCompare(const std::int32_t* a, const std::int32_t* b) {
    return *a - *b;
}

// Measures by seeking to the end, then returns to the position noted first, so it can be called in
// the middle of reading.
std::int32_t filesize(std::FILE* file) {
    long at = std::ftell(file);
    std::fseek(file, 0, SEEK_END);
    long end = std::ftell(file);
    std::fseek(file, at, SEEK_SET);
    return static_cast<std::int32_t>(end);
}
