// Art files:  "QXART001", u32 first tile, u32 count, count x { i16 xsiz, i16 ysiz, i32 picanm },
// then each tile's pixels, column by column. Pixels load on demand into the cache.
#include "engine/build.h"
#include "engine/bytes.h"
#include "engine/engine.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Indexes a run of numbered art files and brings in each tile's pixels when they are wanted.
// loadpics resets the tables and has load_art check each file and record its tiles' sizes and
// where their pixels lie. loadtile later follows that record to fill the tile's cache block, so
// the files must still be there after loading. Tiles made by allocatepermanenttile have no such
// record, and encode_art writes the layout that load_art reads.
struct TileSource {
    // An index into art_files; -1 means no file, and loadtile then does nothing.
    std::int16_t file = -1;
    std::int32_t offset = 0;
};

std::vector<std::string> art_files;
TileSource sources[MAXTILES];

// The art file after this one: its last run of digits counted up ("tiles000.art" -> "tiles001.art").
bool next_name(std::string& name) {
    std::size_t dot = name.rfind('.');
    std::size_t end = dot == std::string::npos ? name.size() : dot, start = end;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(name[start - 1])))
        --start;
    if (start == end) return false;
    // Counts up with a carry: 009 becomes 010. All nines turn to zeros and give false, as the
    // number never grows a digit.
    for (std::size_t i = end; i-- > start;) {
        if (name[i] != '9') {
            ++name[i];
            return true;
        }
        name[i] = '0';
    }
    return false;
}

std::string load_art(const std::string& name, std::int16_t file_index) {
    std::vector<std::uint8_t> bytes;
    // loadpics compares this exact text to tell the end of the run from a damaged file.
    if (!engine::read_whole_file(name.c_str(), bytes)) return "missing";
    engine::ByteReader r(bytes);
    if (!r.magic("QXART001")) return "not an art file";
    std::uint32_t first = r.get<std::uint32_t>(), count = r.get<std::uint32_t>();
    // Subtracting from MAXTILES avoids the wrap that first + count could have, and bounds the
    // allocation below.
    if (!r.ok() || first > MAXTILES || count > MAXTILES - first) return "bad tile range";
    struct Head {
        std::int16_t x, y;
        std::int32_t anm;
    };
    std::vector<Head> heads(count);
    // Pixels start after 8 bytes of magic, 8 of tile range and 8 per tile: with two tiles, at byte
    // 32.
    std::int64_t offset = 8 + 8 + 8 * static_cast<std::int64_t>(count), total = 0;
    for (Head& h : heads) {
        // Braces evaluate left to right, so the three reads follow the file's order.
        h = {r.get<std::int16_t>(), r.get<std::int16_t>(), r.get<std::int32_t>()};
        if (h.x < 0 || h.y < 0) return "negative tile size";
        total += static_cast<std::int64_t>(h.x) * h.y;
    }
    // The global tables are written only past this check, so a rejected file changes none of them.
    if (!r.ok() || static_cast<std::int64_t>(r.remaining()) < total) return "truncated tile data";
    for (std::uint32_t i = 0; i < count; ++i) {
        std::size_t t = first + i;
        tilesizx[t] = heads[i].x, tilesizy[t] = heads[i].y, picanm[t] = heads[i].anm;
        sources[t] = {file_index, static_cast<std::int32_t>(offset)};
        waloff[t] = nullptr;
        offset += static_cast<std::int64_t>(heads[i].x) * heads[i].y;
    }
    // Files may come with overlapping or lower ranges, so the count only rises.
    numtiles = static_cast<std::int16_t>(
        std::max<std::uint32_t>(static_cast<std::uint32_t>(numtiles), first + count));
    return {};
}

} // namespace

int loadpics(const char* filename) {
    art_files.clear();
    for (int t = 0; t < MAXTILES; ++t) {
        tilesizx[t] = tilesizy[t] = 0, picanm[t] = 0, sources[t] = {}, walock[t] = 1;
    }
    numtiles = 0;
    std::string name = filename;
    do {
        faketimerhandler();
        std::string why = load_art(name, static_cast<std::int16_t>(art_files.size()));
        // A missing first file is a failure; a missing later one just ends the run.
        if (why == "missing") return art_files.empty() ? -1 : 0;
        if (!why.empty()) {
            engine::report_error(name, why);
            return -1;
        }
        art_files.push_back(name);
    } while (next_name(name) && art_files.size() < 1000);
    return 0;
}

void loadtile(std::int16_t t) {
    if (t < 0 || t >= MAXTILES || sources[t].file < 0) return;
    std::int32_t size = tilesizx[t] * tilesizy[t];
    if (size <= 0) return;
    // A tile that still has a block is read again into it.
    if (waloff[t] == nullptr) {
        walock[t] = 199;
        allocache(&waloff[t], size, &walock[t]);
    }
    int h = kopen4load(art_files[static_cast<std::size_t>(sources[t].file)].c_str(), 0);
    // A failed open, a wrong seek or a short read all count as failure; the order keeps a bad
    // handle from being used.
    bool ok = h >= 0 && klseek(h, sources[t].offset, SEEK_SET) == sources[t].offset &&
              kread(h, waloff[t], size) == size;
    if (h >= 0) kclose(h);
    if (!ok) // the file changed under us: show the tile as blank rather than stale bytes
        std::memset(waloff[t], 0, static_cast<std::size_t>(size));
    faketimerhandler();
}

std::uint8_t* allocatepermanenttile(std::int16_t t, std::int32_t xsiz, std::int32_t ysiz) {
    // Sizes are stored in 16 bits, and 32767 * 32767 still fits the 32-bit product.
    if (t < 0 || t >= MAXTILES || xsiz <= 0 || ysiz <= 0 || xsiz > 32767 || ysiz > 32767) return nullptr;
    walock[t] = 255;
    allocache(&waloff[t], xsiz * ysiz, &walock[t]);
    std::memset(waloff[t], 0, static_cast<std::size_t>(xsiz * ysiz));
    tilesizx[t] = static_cast<std::int16_t>(xsiz), tilesizy[t] = static_cast<std::int16_t>(ysiz);
    picanm[t] = 0;
    // Forgetting any art file keeps loadtile from overwriting pixels the caller draws here.
    sources[t] = {};
    return waloff[t];
}

std::vector<std::uint8_t> engine::encode_art(std::int32_t first, const std::vector<ArtTile>& tiles) {
    ByteWriter w;
    w.magic("QXART001");
    w.put(static_cast<std::uint32_t>(first)), w.put(static_cast<std::uint32_t>(tiles.size()));
    for (const ArtTile& t : tiles)
        w.put(t.xsiz), w.put(t.ysiz), w.put(t.picanm);
    for (const ArtTile& t : tiles) {
        std::vector<std::uint8_t> px = t.pixels;
        // Pads with zeros or cuts to the size in the header, as load_art finds later tiles by
        // adding up sizes: a 2x2 tile given 3 pixels gets a fourth, 0.
        px.resize(static_cast<std::size_t>(t.xsiz) * static_cast<std::size_t>(t.ysiz));
        w.bytes(px.data(), px.size());
    }
    return std::move(w.out);
}
