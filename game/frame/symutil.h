// Symbol tables for saved pointers: the registry of the named objects a saved record can point at, the
// symbol files written from it, and the symbol references saved games store in place of pointers.
//
// Registering. Every object whose address a saved record can hold (state table, state group, action
// set, personality, decision list, attribute table, panel state table, record array) is named by a
// SYM_DATA line after its definition, in the file that defines it; every routine a saved record can
// hold (animator, movement mode, panel routine, sector-object hook, animation callback) by a SYM_CODE
// line in the file that defines it. One line may name several objects:
//     SYM_DATA(s_NinjaRun, s_NinjaStand);
//     SYM_CODE(DoNinjaMove, NullNinja);
// The engine's arrays are named in symutil.cpp's own list. The registry is sorted by name and each
// object's map offset is the running total of the sizes before it ("__nullarea" first), so offsets do
// not depend on link order. tests/game/frame/test_symutil.cpp walks every registered table and the
// records of played levels and names any reachable object that is not registered.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <type_traits>

// A symbol file entry: 32 name bytes, zero-terminated, then the little-endian int32 offset.
struct SYM_ENTRY {
    char name[32];
    std::int32_t offset;
};
constexpr std::size_t SYM_ENTRY_SIZE = 36; // in the file, no padding

// One named object of the registry; `type` tells what a pointer into it points at.
struct SYM_OBJECT {
    const char* name;
    const void* addr;
    std::size_t size;
    std::size_t elem_size; // size of one element: a pointer into a table starts an element
    const void* type;
    bool code;
    std::int32_t offset;
};

// The type tag of what a pointer into an object points at: one address per type.
template <class T> const void* SymTypeTag() {
    static const char tag = 0;
    return &tag;
}
// The element type of a registered object: arrays and the expanded state tables hold elements.
struct STATE;
struct PANEL_STATE;
template <std::size_t R, std::size_t F> struct STATE_TABLE;
template <std::size_t N> struct PANEL_STATE_TABLE;
template <class T> struct SymElement { using type = std::remove_cv_t<std::remove_all_extents_t<T>>; };
template <std::size_t R, std::size_t F> struct SymElement<STATE_TABLE<R, F>> { using type = STATE; };
template <std::size_t N> struct SymElement<PANEL_STATE_TABLE<N>> { using type = PANEL_STATE; };
template <class T, std::size_t N> struct SymElement<std::array<T, N>> { using type = std::remove_cv_t<T>; };

bool SymRegister(const char* names, std::span<const SYM_OBJECT> objects);

template <class... T> bool SymRegisterData(const char* names, const T&... objects) {
    const SYM_OBJECT list[] = {SYM_OBJECT{nullptr, &objects, sizeof(T), sizeof(typename SymElement<T>::type),
                                          SymTypeTag<typename SymElement<T>::type>(), false, 0}...};
    return SymRegister(names, list);
}
template <class... F> bool SymRegisterCode(const char* names, F*... routines) {
    const SYM_OBJECT list[] = {
        SYM_OBJECT{nullptr, reinterpret_cast<const void*>(routines), 1, 1, SymTypeTag<F>(), true, 0}...};
    return SymRegister(names, list);
}

#define SYM_CAT_(a, b) a##b
#define SYM_CAT(a, b) SYM_CAT_(a, b)
#define SYM_DATA(...)                                                                                        \
    namespace {                                                                                              \
    [[maybe_unused]] const bool SYM_CAT(sym_registered_, __COUNTER__) = SymRegisterData(#__VA_ARGS__,        \
                                                                                        __VA_ARGS__);        \
    }
#define SYM_CODE(...)                                                                                        \
    namespace {                                                                                              \
    [[maybe_unused]] const bool SYM_CAT(sym_registered_, __COUNTER__) = SymRegisterCode(#__VA_ARGS__,        \
                                                                                        __VA_ARGS__);        \
    }

// The registry, data objects first ("__nullarea" leading), each half sorted by name.
std::span<const SYM_OBJECT> SymObjects();
// The object whose range holds the address (code: the routine at it), or null.
const SYM_OBJECT* SymFindObject(const void* p, bool code);
// Writes "qxdata.sym" and "qxcode.sym" into the folder; false when either cannot be written.
bool SymWriteFiles(const char* folder);

extern SYM_ENTRY* SymTableData;
extern SYM_ENTRY* SymTableCode;
extern std::int32_t SymCountData, SymCountCode;
extern std::int32_t SymDataSegOffset, SymCodeSegOffset;

// Reads a symbol file (disk first, then the groups) into *table; the entry count, or -1 without a
// file. A first entry named "__nullarea" makes it the data table, anything else the code table.
std::int32_t LoadSymTable(const char* name, SYM_ENTRY** table, std::int32_t* count);
void FreeSymTables();

// Map offsets of run-time pointers and back; -1 / null for an address in no registered object.
std::int32_t SymDataPtrToOffset(const void* p);
std::int32_t SymCodePtrToOffset(const void* p);
const SYM_OBJECT* SymOffsetToObject(std::int32_t offset, bool code);

const SYM_ENTRY* SearchSymTableByOffset(const SYM_ENTRY* table, std::int32_t count, std::int32_t offset,
                                        std::int32_t* delta);
const SYM_ENTRY* SearchSymTableByName(const SYM_ENTRY* table, std::int32_t count, const char* name);

// One symbol reference: the 32-byte name block and the int32 delta block ("NULL", -1 for null).
// Saving fails (-1) for a pointer in no registered object.
int SaveSymDataInfo(std::FILE* file, const void* p);
int SaveSymCodeInfo(std::FILE* file, const void* p);
// Reading fails (-1) for a short block, a name the table lacks, a table that does not match the
// program, or an object of another type than `type` (null: any data); a pointer into a table must
// start an element, an untyped one be aligned to its `bytes`, and `bytes` of it lie inside the object.
int LoadSymDataInfo(std::FILE* file, const void* type, std::size_t bytes, void** p);
int LoadSymCodeInfo(std::FILE* file, const void* type, void** p);

// What the last failed reference was about, for the saved-game messages.
extern char SymError[128];

template <class T> int LoadSymData(std::FILE* file, T** p) {
    void* v = nullptr;
    int r = LoadSymDataInfo(file, SymTypeTag<std::remove_cv_t<T>>(), sizeof(T), &v);
    *p = static_cast<T*>(v);
    return r;
}
template <class F> int LoadSymCode(std::FILE* file, F** p) {
    void* v = nullptr;
    int r = LoadSymCodeInfo(file, SymTypeTag<F>(), &v);
    *p = reinterpret_cast<F*>(v);
    return r;
}

// -> *a - *b; the length of an open stream, its position kept.
int LongCompare(const std::int32_t* a, const std::int32_t* b);
std::int32_t filesize(std::FILE* file);
