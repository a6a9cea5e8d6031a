// Start-up, the palette and the shade and translucency tables.
//   palette.dat:  "QXPAL001", 768 palette bytes (6-bit), i16 shades, shades x 256 shade table,
//   65536 translucency bytes.
#include "engine/build.h"
#include "engine/bytes.h"
#include "engine/engine.h"

#include <array>
#include <memory>
#include <vector>

namespace {

// Sets up the palette, shade and translucency data and builds remapped shade tables on request.
// These vectors own the bytes and palookup points into them, so replacing a vector means
// refreshing its pointer. initengine must run before makepalookup, which derives new tables from
// table 0. encode_palette writes the same layout that read_palette_file reads.
std::array<std::vector<std::uint8_t>, MAXPALOOKUPS> tables;

void default_tables() {
    // A grey ramp: shifting by 2 brings 0 to 255 down to the palette's 6-bit range, so 255 becomes
    // 63.
    for (int c = 0; c < 256; ++c)
        palette[c * 3] = palette[c * 3 + 1] = palette[c * 3 + 2] = static_cast<std::uint8_t>(c >> 2);
    numpalookups = 32;
    tables[0].assign(32 * 256, 0);
    // Every shade row maps a colour to itself, so the default tables don't darken.
    for (int s = 0; s < 32; ++s)
        for (int c = 0; c < 256; ++c)
            tables[0][static_cast<std::size_t>(s * 256 + c)] = static_cast<std::uint8_t>(c);
    // Mixing a with b gives a, so translucent drawing shows the first colour unchanged.
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            transluc[a * 256 + b] = static_cast<std::uint8_t>(a);
}

bool read_palette_file(const std::vector<std::uint8_t>& bytes) {
    engine::ByteReader r(bytes);
    std::uint8_t pal[768];
    if (!r.magic("QXPAL001") || !r.bytes(pal, 768)) return false;
    std::int16_t shades = r.get<std::int16_t>();
    if (!r.ok() || shades < 1 || shades > 64) return false;
    std::vector<std::uint8_t> shade(static_cast<std::size_t>(shades) * 256);
    // transluc is filled in place, so a failed read can leave it partly overwritten; initengine
    // then restores the defaults. The other results are stored after all reads succeed.
    if (!r.bytes(shade.data(), shade.size()) || !r.bytes(transluc, sizeof(transluc))) return false;
    std::copy(pal, pal + 768, palette);
    numpalookups = shades;
    tables[0] = std::move(shade);
    return true;
}

int nearest_colour(int r, int g, int b) {
    int best = 0, best_d = 1 << 30;
    for (int c = 0; c < 256; ++c) {
        int dr = palette[c * 3] - r, dg = palette[c * 3 + 1] - g, db = palette[c * 3 + 2] - b;
        // Weighted squared distance, green counting most: a difference of 2 costs 16 in green but
        // 8 in blue. On a tie the lower index wins.
        int d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
        if (d < best_d) best_d = d, best = c;
    }
    return best;
}

} // namespace

int initengine() {
    initspritelists();
    numsectors = numwalls = 0;
    for (auto& t : tables)
        t.clear();
    default_tables();
    std::vector<std::uint8_t> bytes;
    // A file that can't be read quietly leaves the grey defaults; a damaged one is reported as
    // well.
    if (engine::read_whole_file("palette.dat", bytes) && !read_palette_file(bytes)) {
        engine::report_error("palette.dat", "damaged palette file; using a grey palette");
        default_tables();
    }
    // Done last, because loading may replace the storage behind table 0.
    for (int i = 0; i < MAXPALOOKUPS; ++i)
        palookup[i] = tables[static_cast<std::size_t>(i)].empty()
                          ? nullptr
                          : tables[static_cast<std::size_t>(i)].data();
    return 0;
}

void uninitengine() {
    for (auto& t : tables)
        t.clear();
    for (auto& p : palookup)
        p = nullptr;
}

void makepalookup(std::int32_t palnum, const std::uint8_t* remapbuf, std::int8_t r, std::int8_t g,
                  std::int8_t b, std::uint8_t) {
    // After uninitengine, palookup[0] is null, so calls do nothing until the next initengine.
    if (palnum < 0 || palnum >= MAXPALOOKUPS || remapbuf == nullptr || palookup[0] == nullptr) return;
    const std::size_t n = static_cast<std::size_t>(numpalookups) * 256;
    // Built apart from the live tables, because palnum may be 0, the table being read as the base.
    std::vector<std::uint8_t> table(n);
    const std::uint8_t* base = palookup[0];
    for (int s = 0; s < numpalookups; ++s)
        for (int c = 0; c < 256; ++c) {
            int from = base[s * 256 + remapbuf[c]];
            if (r != 0 || g != 0 || b != 0) { // blend toward the fog as the shade deepens
                // The fogged colour replaces the one from the base row. With 32 shades, red 10 and
                // fog red 50, row 0 keeps 10, row 16 gives 30 and row 31 gives 48.
                const std::uint8_t* p = &palette[remapbuf[c] * 3];
                from =
                    nearest_colour(p[0] + (r - p[0]) * s / numpalookups, p[1] + (g - p[1]) * s / numpalookups,
                                   p[2] + (b - p[2]) * s / numpalookups);
            }
            table[static_cast<std::size_t>(s * 256 + c)] = static_cast<std::uint8_t>(from);
        }
    tables[static_cast<std::size_t>(palnum)] = std::move(table);
    palookup[palnum] = tables[static_cast<std::size_t>(palnum)].data();
}

// The caller supplies 768 palette bytes, 256 bytes per shade and 65536 translucency bytes.
// read_palette_file accepts 1 to 64 shades.
std::vector<std::uint8_t> engine::encode_palette(const std::uint8_t* pal, std::int16_t shades,
                                                 const std::uint8_t* shade_table,
                                                 const std::uint8_t* translucency) {
    ByteWriter w;
    w.magic("QXPAL001");
    w.bytes(pal, 768);
    w.put(shades);
    w.bytes(shade_table, static_cast<std::size_t>(shades) * 256);
    w.bytes(translucency, 65536);
    return std::move(w.out);
}
