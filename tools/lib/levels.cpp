#include "tools/lib/levels.h"

#include "engine/build.h"
#include "engine/engine.h"
#include "tools/lib/pictures.h"

#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace sample {
namespace {

// Description lines ('#' starts a comment):
//   sector NAME key value ... : x,y x,y ...     the outer loop clockwise, then any inner loops each after
//                                                a '|', the other way round; keys: floor ceil floorpic
//                                                ceilpic wallpic sky floorsky slope lotag hitag extra
//                                                shade floorpal floorstat (bits added: 8 draws the
//                                                texture at half size, 64 aligns it to the first wall)
//   wall NAME INDEX key value ...                the INDEX-th wall of the sector: pic overpic cstat lotag
//   hitag sprite NAME x y z key value ...              z "floor" is the sector's floor; keys: pic ang lotag
//                                                hitag cstat xrepeat yrepeat clipdist owner xvel
//                                                yvel zvel extra pal shade dist (xoffset and yoffset
//                                                as one)
//   start NAME x y ang                           the player's start, standing on the floor
struct Compiler {
    std::map<std::string, int> sectors;
    std::int32_t start_x = 0, start_y = 0, start_z = 0;
    std::int16_t start_ang = 0, start_sect = 0;
    int line = 0;

    [[noreturn]] void fail(const std::string& why) {
        throw std::runtime_error("level description line " + std::to_string(line) + ": " + why);
    }

    int sector_of(const std::string& name) {
        auto it = sectors.find(name);
        if (it == sectors.end()) fail("unknown sector " + name);
        return it->second;
    }

    static std::int32_t number(const std::string& s) {
        return static_cast<std::int32_t>(std::stol(s, nullptr, 0));
    }

    void add_sector(std::istringstream& in) {
        std::string name, key;
        in >> name;
        if (numsectors >= MAXSECTORS) fail("too many sectors");
        int s = numsectors++;
        sectors[name] = s;
        sectortype& sec = sector[s];
        sec = sectortype{};
        sec.ceilingz = -32768;
        sec.floorpicnum = pic::floor_tiles;
        sec.ceilingpicnum = pic::ceiling;
        sec.extra = s == 0 ? 512 : 0; // the first sector's extra is the level's visibility
        std::int16_t wallpic = pic::brick;
        while (in >> key && key != ":") {
            std::string v;
            if (key == "sky") {
                sec.ceilingstat |= 1;
                sec.ceilingpicnum = pic::sky;
                continue;
            }
            if (key == "floorsky") {
                sec.floorstat |= 1;
                sec.floorpicnum = pic::sky;
                continue;
            }
            in >> v;
            std::int32_t n = number(v);
            if (key == "floor")
                sec.floorz = n;
            else if (key == "ceil")
                sec.ceilingz = n;
            else if (key == "floorpic")
                sec.floorpicnum = static_cast<std::int16_t>(n);
            else if (key == "ceilpic")
                sec.ceilingpicnum = static_cast<std::int16_t>(n);
            else if (key == "wallpic")
                wallpic = static_cast<std::int16_t>(n);
            else if (key == "slope")
                sec.floorstat |= 2, sec.floorheinum = static_cast<std::int16_t>(n);
            else if (key == "lotag")
                sec.lotag = static_cast<std::int16_t>(n);
            else if (key == "hitag")
                sec.hitag = static_cast<std::int16_t>(n);
            else if (key == "extra")
                sec.extra = static_cast<std::int16_t>(n);
            else if (key == "shade")
                sec.floorshade = sec.ceilingshade = static_cast<std::int8_t>(n);
            else if (key == "floorpal")
                sec.floorpal = static_cast<std::uint8_t>(n);
            else if (key == "floorstat")
                sec.floorstat = static_cast<std::int16_t>(sec.floorstat | n);
            else
                fail("unknown sector key " + key);
        }
        // Loops are separated by '|': the outer one clockwise, the inner ones the other way round.
        std::vector<std::vector<std::pair<std::int32_t, std::int32_t>>> loops(1);
        std::string p;
        while (in >> p) {
            if (p == "|") {
                loops.emplace_back();
                continue;
            }
            auto comma = p.find(',');
            if (comma == std::string::npos) fail("point without a comma: " + p);
            loops.back().emplace_back(number(p.substr(0, comma)), number(p.substr(comma + 1)));
        }
        sec.wallptr = numwalls;
        for (const auto& points : loops) {
            if (points.size() < 3 || numwalls + points.size() > MAXWALLS)
                fail("a loop needs 3 points and room for its walls");
            for (std::size_t i = 0; i < points.size(); ++i) {
                walltype& w = wall[numwalls + i];
                w = walltype{};
                w.x = points[i].first, w.y = points[i].second;
                w.point2 = static_cast<std::int16_t>(numwalls + (i + 1) % points.size());
                w.nextwall = w.nextsector = -1;
                w.picnum = wallpic;
                w.overpicnum = 0;
                w.xrepeat = 8, w.yrepeat = 8;
            }
            numwalls = static_cast<std::int16_t>(numwalls + points.size());
        }
        sec.wallnum = static_cast<std::int16_t>(numwalls - sec.wallptr);
    }

    void set_wall(std::istringstream& in) {
        std::string name, key, v;
        int index;
        in >> name >> index;
        const sectortype& sec = sector[sector_of(name)];
        if (index < 0 || index >= sec.wallnum) fail("no such wall");
        walltype& w = wall[sec.wallptr + index];
        while (in >> key >> v) {
            std::int16_t n = static_cast<std::int16_t>(number(v));
            if (key == "pic")
                w.picnum = n;
            else if (key == "overpic")
                w.overpicnum = n;
            else if (key == "cstat")
                w.cstat = n;
            else if (key == "lotag")
                w.lotag = n;
            else if (key == "hitag")
                w.hitag = n;
            else
                fail("unknown wall key " + key);
        }
    }

    void add_sprite(std::istringstream& in) {
        std::string name, zs, key, v;
        std::int32_t x, y;
        in >> name >> x >> y >> zs;
        std::int16_t s = static_cast<std::int16_t>(sector_of(name));
        std::int16_t i = insertsprite(s, 0);
        if (i < 0) fail("too many sprites");
        spritetype& sp = sprite[i];
        sp = spritetype{}; // a reused slot keeps nothing of an earlier level
        sp.sectnum = s;
        sp.x = x, sp.y = y;
        sp.z = zs == "floor" ? sector[s].floorz : number(zs);
        sp.xrepeat = sp.yrepeat = 64;
        sp.clipdist = 32;
        sp.owner = -1;
        while (in >> key >> v) {
            std::int32_t n = number(v);
            if (key == "pic")
                sp.picnum = static_cast<std::int16_t>(n);
            else if (key == "ang")
                sp.ang = static_cast<std::int16_t>(n);
            else if (key == "lotag")
                sp.lotag = static_cast<std::int16_t>(n);
            else if (key == "hitag")
                sp.hitag = static_cast<std::int16_t>(n);
            else if (key == "cstat")
                sp.cstat = static_cast<std::int16_t>(n);
            else if (key == "xrepeat")
                sp.xrepeat = static_cast<std::uint8_t>(n);
            else if (key == "yrepeat")
                sp.yrepeat = static_cast<std::uint8_t>(n);
            else if (key == "clipdist")
                sp.clipdist = static_cast<std::uint8_t>(n);
            else if (key == "owner")
                sp.owner = static_cast<std::int16_t>(n);
            else if (key == "xvel")
                sp.xvel = static_cast<std::int16_t>(n);
            else if (key == "yvel")
                sp.yvel = static_cast<std::int16_t>(n);
            else if (key == "zvel")
                sp.zvel = static_cast<std::int16_t>(n);
            else if (key == "extra")
                sp.extra = static_cast<std::int16_t>(n);
            else if (key == "pal")
                sp.pal = static_cast<std::uint8_t>(n);
            else if (key == "shade")
                sp.shade = static_cast<std::int8_t>(n);
            else if (key == "dist") { // xoffset and yoffset as one 16-bit number
                sp.xoffset = static_cast<std::int8_t>(n & 0xFF);
                sp.yoffset = static_cast<std::int8_t>((n >> 8) & 0xFF);
            } else
                fail("unknown sprite key " + key);
        }
    }

    void set_start(std::istringstream& in) {
        std::string name;
        in >> name >> start_x >> start_y >> start_ang;
        start_sect = static_cast<std::int16_t>(sector_of(name));
        start_z = sector[start_sect].floorz - (40 << 8); // eye height above the floor
    }

    // Joins every wall to the wall running the other way along the same edge.
    void link_portals() {
        std::map<std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t>, int> edges;
        for (int w = 0; w < numwalls; ++w)
            edges[{wall[w].x, wall[w].y, wall[wall[w].point2].x, wall[wall[w].point2].y}] = w;
        for (int s = 0; s < numsectors; ++s)
            for (int w = sector[s].wallptr; w < sector[s].wallptr + sector[s].wallnum; ++w) {
                auto it = edges.find({wall[wall[w].point2].x, wall[wall[w].point2].y, wall[w].x, wall[w].y});
                if (it == edges.end()) continue;
                wall[w].nextwall = static_cast<std::int16_t>(it->second);
                for (int o = 0; o < numsectors; ++o)
                    if (it->second >= sector[o].wallptr && it->second < sector[o].wallptr + sector[o].wallnum)
                        wall[w].nextsector = static_cast<std::int16_t>(o);
            }
    }
};

} // namespace

Bytes compile_level(std::string_view description) {
    numsectors = numwalls = 0;
    initspritelists();
    Compiler c;
    std::istringstream all{std::string(description)};
    std::string text;
    while (std::getline(all, text)) {
        ++c.line;
        text = text.substr(0, text.find('#'));
        std::istringstream in(text);
        std::string kind;
        if (!(in >> kind)) continue;
        if (kind == "sector")
            c.add_sector(in);
        else if (kind == "wall")
            c.set_wall(in);
        else if (kind == "sprite")
            c.add_sprite(in);
        else if (kind == "start")
            c.set_start(in);
        else
            c.fail("unknown line kind " + kind);
    }
    if (numsectors == 0) c.fail("no sectors");
    c.link_portals();
    return engine::encode_board(c.start_x, c.start_y, c.start_z, c.start_ang, c.start_sect);
}

} // namespace sample
