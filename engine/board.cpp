// Maps:  "QXMAP001", i32 x, y, z, i16 angle, i16 sector, u16 sectors, walls, sprites, then the
// records field by field (records_io.h). A map is checked whole before any record is replaced.
#include "engine/build.h"
#include "engine/bytes.h"
#include "engine/engine.h"
#include "engine/records_io.h"
#include "platform/dos/files.h"

#include <string>
#include <vector>

namespace {

// Moves a map between its file form and the engine's global sector, wall and sprite arrays.
// Loading parses into a private Board, runs check on it and only then calls install, so a rejected
// file never leaves half its records in the globals. Saving encodes straight from the globals.
// Both directions go through the same visit functions, which keeps the field order identical.
struct Board {
    std::int32_t x, y, z;
    std::int16_t ang, sect;
    std::vector<sectortype> sectors;
    std::vector<walltype> walls;
    std::vector<spritetype> sprites;
};

// -1 means no neighbour; any other value must be an index below n.
bool link_ok(std::int16_t v, std::size_t n) {
    return v == -1 || (v >= 0 && static_cast<std::size_t>(v) < n);
}

// Why the board cannot be used, or an empty text.
std::string check(const Board& b) {
    const std::size_t ns = b.sectors.size(), nw = b.walls.size();
    for (std::size_t i = 0; i < ns; ++i) {
        const sectortype& s = b.sectors[i];
        // The sign tests come first, so the cast sees no negative sum. With wallptr 10 and wallnum
        // 4, nw must be at least 14.
        if (s.wallnum < 3 || s.wallptr < 0 || static_cast<std::size_t>(s.wallptr + s.wallnum) > nw)
            return "sector " + std::to_string(i) + " has a bad wall range";
        for (int w = s.wallptr; w < s.wallptr + s.wallnum; ++w) {
            const walltype& wl = b.walls[static_cast<std::size_t>(w)];
            // point2 must name another wall of the same sector: with walls 10 to 13, wall 12 may
            // name 10, 11 or 13.
            if (wl.point2 < s.wallptr || wl.point2 >= s.wallptr + s.wallnum || wl.point2 == w)
                return "wall " + std::to_string(w) + " leaves its sector's loop";
            // The two links are set together or both -1. link_ok lets no other negative through,
            // so comparing signs is enough.
            if (!link_ok(wl.nextwall, nw) || !link_ok(wl.nextsector, ns) ||
                (wl.nextwall < 0) != (wl.nextsector < 0))
                return "wall " + std::to_string(w) + " has a bad link";
        }
    }
    for (std::size_t i = 0; i < b.sprites.size(); ++i) {
        const spritetype& s = b.sprites[i];
        // MAXSTATUS itself is refused because that list holds the free sprites.
        if (s.sectnum < 0 || static_cast<std::size_t>(s.sectnum) >= ns || s.statnum < 0 ||
            s.statnum >= MAXSTATUS)
            return "sprite " + std::to_string(i) + " has a bad sector or status";
    }
    if (ns == 0 || b.sect < 0 || static_cast<std::size_t>(b.sect) >= ns)
        return "the start sector is not in the map";
    return {};
}

// Returns an empty text on success. After a failure b may be partly filled and must not be
// installed.
std::string parse(std::span<const std::uint8_t> bytes, Board& b) {
    engine::ByteReader r(bytes);
    if (!r.magic("QXMAP001")) return "not a map file";
    b.x = r.get<std::int32_t>(), b.y = r.get<std::int32_t>(), b.z = r.get<std::int32_t>();
    b.ang = r.get<std::int16_t>(), b.sect = r.get<std::int16_t>();
    std::uint16_t ns = r.get<std::uint16_t>(), nw = r.get<std::uint16_t>(), nsp = r.get<std::uint16_t>();
    if (!r.ok()) return "truncated header";
    // Testing the counts before resizing bounds the allocation and guarantees that install's
    // copies fit the fixed arrays.
    if (ns > MAXSECTORS || nw > MAXWALLS || nsp > MAXSPRITES)
        return "more sectors, walls or sprites than the engine holds";
    b.sectors.resize(ns), b.walls.resize(nw), b.sprites.resize(nsp);
    for (auto& s : b.sectors)
        engine::visit_fields(r, s);
    for (auto& w : b.walls)
        engine::visit_wall_fields(r, w);
    for (auto& s : b.sprites)
        engine::visit_sprite_fields(r, s);
    // One test covers all the records, because a failed reader stays failed and yields zeros.
    if (!r.ok()) return "truncated records";
    return check(b);
}

void install(const Board& b) {
    numsectors = static_cast<std::int16_t>(b.sectors.size());
    numwalls = static_cast<std::int16_t>(b.walls.size());
    std::copy(b.sectors.begin(), b.sectors.end(), sector);
    std::copy(b.walls.begin(), b.walls.end(), wall);
    // Frees the previous map's sprites, so a slot is available for each of the at most MAXSPRITES
    // new ones.
    initspritelists();
    for (const spritetype& s : b.sprites) {
        std::int16_t i = insertsprite(s.sectnum, s.statnum);
        // Overwrites the whole record after linking. Its sectnum and statnum are the values just
        // passed to insertsprite, so lists and record agree.
        sprite[i] = s;
    }
}

} // namespace

int loadboard(const char* filename, std::int32_t* daposx, std::int32_t* daposy, std::int32_t* daposz,
              std::int16_t* daang, std::int16_t* dacursectnum) {
    std::vector<std::uint8_t> bytes;
    if (!engine::read_whole_file(filename, bytes)) return -1;
    faketimerhandler();
    Board b;
    std::string why = parse(bytes, b);
    if (!why.empty()) {
        engine::report_error(filename, why);
        // A rejected map leaves the engine with no map instead of the previous one, and the
        // caller's position variables stay unchanged.
        numsectors = numwalls = 0;
        initspritelists();
        return -1;
    }
    install(b);
    faketimerhandler();
    *daposx = b.x, *daposy = b.y, *daposz = b.z, *daang = b.ang, *dacursectnum = b.sect;
    return 0;
}

std::vector<std::uint8_t> engine::encode_board(std::int32_t x, std::int32_t y, std::int32_t z,
                                               std::int16_t ang, std::int16_t sect) {
    ByteWriter w;
    w.magic("QXMAP001");
    w.put(x), w.put(y), w.put(z), w.put(ang), w.put(sect);
    std::vector<std::int16_t> used;
    // Collected first because the count precedes the records. Free slots are skipped, so sprites
    // 0, 2 and 5 become three adjacent records and their old numbers are not stored.
    for (std::int16_t i = 0; i < MAXSPRITES; ++i)
        if (sprite[i].statnum < MAXSTATUS) used.push_back(i);
    w.put(static_cast<std::uint16_t>(numsectors)), w.put(static_cast<std::uint16_t>(numwalls));
    w.put(static_cast<std::uint16_t>(used.size()));
    for (int i = 0; i < numsectors; ++i)
        visit_fields(w, sector[i]);
    for (int i = 0; i < numwalls; ++i)
        visit_wall_fields(w, wall[i]);
    for (std::int16_t i : used)
        visit_sprite_fields(w, sprite[i]);
    // A member is not moved implicitly on return; without the move the buffer would be copied.
    return std::move(w.out);
}

int saveboard(const char* filename, const std::int32_t* daposx, const std::int32_t* daposy,
              const std::int32_t* daposz, const std::int16_t* daang, const std::int16_t* dacursectnum) {
    // The complete image is built in memory before the file on disk is touched.
    std::vector<std::uint8_t> bytes = engine::encode_board(*daposx, *daposy, *daposz, *daang, *dacursectnum);
    return dos::replace_file(filename, bytes.data(), bytes.size()) == 0 ? 0 : -1;
}
