// clipmove: every blocker within reach becomes a convex shape grown by the wall distance (a wall
// also keeps its bare line, so a body already too close can never cross it); the move is traced
// against them and slides along the edge it meets, up to clipmoveboxtracenum passes. A shape's hull
// is built only for a pass whose move reaches the shape's box.
#include "engine/build.h"
#include "engine/clip_shared.h"
#include "engine/engine.h"
#include "engine/wide_divide.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace {

using i128 = __int128;

struct Pt {
    std::int64_t x, y;
};

std::int64_t cross(Pt o, Pt a, Pt b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// A convex polygon of at most four grown corners: fixed room, so a query allocates nothing.
constexpr std::size_t max_hull = 16;
struct Hull {
    std::array<Pt, max_hull> p;
    std::size_t n = 0;
    std::size_t size() const { return n; }
    Pt operator[](std::size_t i) const { return p[i]; }
};

// A blocker: one to four corners, grown by r into a hull (counter-clockwise, cross > 0 inside).
struct Shape {
    std::array<Pt, 4> corner;
    std::size_t corners;
    std::int64_t r;
    engine::Box box; // the hull's bounds
    std::int32_t code;
    bool has_line; // a wall: its own line, corner 0 to corner 1, solid on its back
};

// Monotone chain over at most max_hull points. Points that compare equal are the same point, so any
// sort gives the same hull.
Hull convex_hull(std::array<Pt, max_hull>& p, std::size_t n) {
    auto before = [](Pt a, Pt b) { return a.x != b.x ? a.x < b.x : a.y < b.y; };
    for (std::size_t i = 1; i < n; ++i)
        for (std::size_t j = i; j > 0 && before(p[j], p[j - 1]); --j)
            std::swap(p[j], p[j - 1]);
    std::array<Pt, 2 * max_hull> h;
    std::size_t k = 0;
    for (std::size_t i = 0; i < n; ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0)
            --k;
        h[k++] = p[i];
    }
    for (std::size_t i = n - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i]) <= 0)
            --k;
        h[k++] = p[i];
    }
    Hull out;
    out.n = k > 1 ? k - 1 : k;
    std::copy(h.begin(), h.begin() + static_cast<std::ptrdiff_t>(out.n), out.p.begin());
    return out;
}

// Whether corners grown by r can meet the box; a shape beyond every pass of the move is not built.
bool reaches(const engine::Box& motion, std::initializer_list<Pt> corners, std::int64_t r) {
    std::int64_t x1 = INT64_MAX, y1 = INT64_MAX, x2 = INT64_MIN, y2 = INT64_MIN;
    for (Pt c : corners)
        x1 = std::min(x1, c.x), y1 = std::min(y1, c.y), x2 = std::max(x2, c.x), y2 = std::max(y2, c.y);
    return x2 + r >= motion.x1 && x1 - r <= motion.x2 && y2 + r >= motion.y1 && y1 - r <= motion.y2;
}

Shape make_shape(std::initializer_list<Pt> corners, std::int64_t r, std::int32_t code,
                 bool has_line = false) {
    Shape s{{}, 0, r, {INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN}, code, has_line};
    std::int64_t g = r < 0 ? -r : r; // the corners grown by -r are those grown by r
    for (Pt c : corners) {
        s.corner[s.corners++] = c;
        s.box = {std::min(s.box.x1, c.x - g), std::min(s.box.y1, c.y - g), std::max(s.box.x2, c.x + g),
                 std::max(s.box.y2, c.y + g)};
    }
    return s;
}

Hull grown(const Shape& s) {
    std::array<Pt, max_hull> p;
    std::size_t n = 0;
    for (std::size_t k = 0; k < s.corners; ++k)
        for (int i = 0; i < 4; ++i)
            p[n++] = {s.corner[k].x + ((i & 1) ? s.r : -s.r), s.corner[k].y + ((i & 2) ? s.r : -s.r)};
    return convex_hull(p, n);
}

struct Hit {
    bool found = false;
    std::int64_t num = 1, den = 1; // parameter along the move
    Pt a{}, b{};                   // the edge met, solid on its left
    std::int32_t code = 0;
    bool bare_line = false; // a wall's own line: the body must stay strictly in front
};

bool earlier(std::int64_t n1, std::int64_t d1, std::int64_t n2, std::int64_t d2) {
    return static_cast<i128>(n1) * d2 < static_cast<i128>(n2) * d1;
}

// Where the move p -> p + d enters the hull (Cyrus-Beck), when it does from outside or its edge.
void trace_hull(const Hull& hull, std::int32_t code, Pt p, Pt d, Hit& best) {
    if (hull.size() < 3) return;
    std::int64_t en = 0, ed = 1, xn = 1, xd = 1;
    int entry = -1;
    bool outside = false;
    for (std::size_t i = 0; i < hull.size(); ++i) {
        Pt a = hull[i], b = hull[(i + 1) % hull.size()];
        std::int64_t f0 = cross(a, b, p), fd = (b.x - a.x) * d.y - (b.y - a.y) * d.x;
        outside |= f0 <= 0;
        if (fd == 0) {
            if (f0 < 0) return;
            continue;
        }
        std::int64_t n = -f0, dd = fd;
        if (dd < 0) n = -n, dd = -dd;
        if (fd > 0) {
            if (entry < 0 || earlier(en, ed, n, dd)) en = n, ed = dd, entry = static_cast<int>(i);
        } else if (earlier(n, dd, xn, xd)) {
            xn = n, xd = dd;
        }
    }
    if (!outside || entry < 0 || en < 0 || en > ed || earlier(xn, xd, en, ed)) return;
    if (best.found && !earlier(en, ed, best.num, best.den)) return;
    best = {true,
            en,
            ed,
            hull[static_cast<std::size_t>(entry)],
            hull[(static_cast<std::size_t>(entry) + 1) % hull.size()],
            code};
}

// A crossing of a wall's own line from its front.
void trace_line(const Shape& s, Pt p, Pt d, Hit& best) {
    Pt a = s.corner[1], b = s.corner[0]; // reversed: solid on the left
    std::int64_t f0 = cross(a, b, p), f1 = cross(a, b, {p.x + d.x, p.y + d.y});
    if (f0 > 0 || f1 <= 0) return;
    std::int64_t den = (b.x - a.x) * d.y - (b.y - a.y) * d.x;                         // > 0 here
    i128 u = static_cast<i128>(p.x - a.x) * d.y - static_cast<i128>(p.y - a.y) * d.x; // position on the wall
    if (u < 0 || u > den) return;
    if (best.found && !earlier(-f0, den, best.num, best.den)) return;
    best = {true, -f0, den, a, b, s.code, true};
}

void add_sprite_shapes(std::vector<Shape>& shapes, const engine::Box& motion, std::int16_t sect,
                       std::int32_t z, std::int32_t walldist, std::int32_t ceildist, std::int32_t flordist,
                       std::uint32_t spritemask) {
    for (std::int16_t i = headspritesect[sect]; i >= 0; i = nextspritesect[i]) {
        const spritetype& s = sprite[i];
        if ((s.cstat & spritemask) == 0) continue;
        std::int32_t code = 0xC000 + i;
        if ((s.cstat & 0x30) == 0x20) {
            if (z <= s.z - flordist || z >= s.z + ceildist) continue;
            std::int32_t rx[4], ry[4];
            engine::floor_sprite_corners(s, rx, ry);
            std::initializer_list<Pt> corners = {
                {rx[0], ry[0]}, {rx[1], ry[1]}, {rx[2], ry[2]}, {rx[3], ry[3]}};
            if (reaches(motion, corners, walldist)) shapes.push_back(make_shape(corners, walldist, code));
            continue;
        }
        std::int32_t bottom = engine::sprite_bottom(s), top = bottom - engine::sprite_height(s);
        if (z <= top - flordist || z >= bottom + ceildist) continue;
        if ((s.cstat & 0x30) == 0x10) {
            std::int32_t x1, y1, x2, y2;
            engine::wall_sprite_ends(s, &x1, &y1, &x2, &y2);
            if (reaches(motion, {{x1, y1}, {x2, y2}}, walldist))
                shapes.push_back(make_shape({{x1, y1}, {x2, y2}}, walldist, code));
        } else if (reaches(motion, {{s.x, s.y}}, walldist + s.clipdist * 4)) {
            shapes.push_back(make_shape({{s.x, s.y}}, walldist + s.clipdist * 4, code));
        }
    }
}

// Fills shapes (kept between calls, so its room is reused) with the blockers within reach that the
// move can meet; every sector within reach is still listed.
void gather(std::vector<Shape>& shapes, engine::SectorList& sectors, const engine::Box& box,
            const engine::Box& motion, std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t walldist,
            std::int32_t ceildist, std::int32_t flordist, std::uint32_t cliptype) {
    shapes.clear();
    const engine::Box wall_reach{motion.x1 - walldist, motion.y1 - walldist, motion.x2 + walldist,
                                 motion.y2 + walldist}; // a wall grown by walldist meets the motion box
    for (std::size_t k = 0; k < sectors.size(); ++k) {
        std::int16_t sect = sectors[k];
        const sectortype& sc = sector[sect];
        const bool sect_sloped = engine::sloped(sect);
        for (int w = sc.wallptr; w < sc.wallptr + sc.wallnum; ++w) {
            const walltype& a = wall[w];
            const walltype& b = wall[a.point2];
            if (!box.touches(a, b)) continue;
            if (a.nextsector >= 0 && (a.cstat & cliptype & 0xFFFF) == 0) {
                // Where the heights are read: a flat sector's are the same anywhere.
                std::int32_t nx = x, ny = y;
                if (sect_sloped || engine::sloped(a.nextsector)) engine::nearest_on_wall(w, x, y, &nx, &ny);
                if (!engine::wall_blocks(sect, w, nx, ny, z, ceildist, flordist, cliptype)) {
                    sectors.add(a.nextsector);
                    continue;
                }
            }
            if (!wall_reach.touches(a, b)) continue;
            shapes.push_back(make_shape({{a.x, a.y}, {b.x, b.y}}, walldist, 0x8000 + w, true));
        }
        add_sprite_shapes(shapes, motion, sect, z, walldist, ceildist, flordist, cliptype >> 16);
    }
}

// Where the move enters a hull or crosses a wall's line, it is inside the shape's box and its own.
Hit trace(const std::vector<Shape>& shapes, Pt p, Pt d) {
    engine::Box move{std::min(p.x, p.x + d.x), std::min(p.y, p.y + d.y), std::max(p.x, p.x + d.x),
                     std::max(p.y, p.y + d.y)};
    Hit best;
    for (const Shape& s : shapes) {
        if (!s.box.meets(move)) continue;
        trace_hull(grown(s), s.code, p, d, best);
        if (s.has_line) trace_line(s, p, d, best);
    }
    return best;
}

std::int64_t sign(std::int64_t v) {
    return (v > 0) - (v < 0);
}

// The point of the hit, stepped back toward p until it is not on the solid side of the edge.
Pt hit_point(const Hit& h, Pt p, Pt d) {
    Pt q{p.x + static_cast<std::int64_t>(engine::div_wide(static_cast<i128>(d.x) * h.num, h.den)),
         p.y + static_cast<std::int64_t>(engine::div_wide(static_cast<i128>(d.y) * h.num, h.den))};
    auto solid = [&](Pt v) { return cross(h.a, h.b, v) > (h.bare_line ? -1 : 0); };
    for (int i = 0; i < 4 && solid(q); ++i)
        q = {q.x - sign(d.x), q.y - sign(d.y)};
    return solid(q) ? p : q;
}

std::int16_t final_sector(std::int16_t old, const engine::SectorList& reached, std::int32_t x,
                          std::int32_t y) {
    if (inside(x, y, old) == 1) return old;
    for (std::int16_t s : reached)
        if (inside(x, y, s) == 1) return s;
    std::int16_t s = old;
    updatesector(x, y, &s);
    return s;
}

} // namespace

int clipmove(std::int32_t* x, std::int32_t* y, std::int32_t* z, std::int16_t* sectnum, std::int32_t xvect,
             std::int32_t yvect, std::int32_t walldist, std::int32_t ceildist, std::int32_t flordist,
             std::uint32_t cliptype) {
    if ((xvect | yvect) == 0 || *sectnum < 0 || *sectnum >= numsectors) return 0;
    Pt p{*x, *y},
        goal{*x + static_cast<std::int64_t>(xvect >> 14), *y + static_cast<std::int64_t>(yvect >> 14)};
    std::int64_t reach = walldist + 1 + 4 * 255;
    engine::Box box{std::min(p.x, goal.x) - reach, std::min(p.y, goal.y) - reach,
                    std::max(p.x, goal.x) + reach, std::max(p.y, goal.y) + reach};
    // Every pass runs within the first move's length of the start (each slide is at most what is
    // left of the move), give or take the few units each pass steps back and nudges.
    int passes = std::max(clipmoveboxtracenum, 1);
    std::int64_t travel = std::abs(goal.x - p.x) + std::abs(goal.y - p.y) + 16 * (passes + 1);
    engine::Box motion{p.x - travel, p.y - travel, p.x + travel, p.y + travel};
    engine::SectorList sectors(*sectnum);
    static std::vector<Shape> shapes;
    static std::vector<Hit> hits;
    gather(shapes, sectors, box, motion, *x, *y, *z, walldist, ceildist, flordist, cliptype);
    hits.clear();

    int result = 0;
    for (int pass = passes; pass > 0 && (goal.x != p.x || goal.y != p.y); --pass) {
        Pt d{goal.x - p.x, goal.y - p.y};
        Hit h = trace(shapes, p, d);
        if (!h.found) {
            p = goal;
            break;
        }
        if (hits.empty()) result = h.code;
        p = hit_point(h, p, d);
        // Slide: what is left of the move, along the edge met.
        Pt e{h.b.x - h.a.x, h.b.y - h.a.y};
        i128 len2 = static_cast<i128>(e.x) * e.x + static_cast<i128>(e.y) * e.y;
        i128 dot = static_cast<i128>(goal.x - p.x) * e.x + static_cast<i128>(goal.y - p.y) * e.y;
        goal = {p.x + static_cast<std::int64_t>(engine::div_wide(e.x * dot, len2)),
                p.y + static_cast<std::int64_t>(engine::div_wide(e.y * dot, len2))};
        for (int i = 0; i < 4 && cross(h.a, h.b, goal) > 0; ++i)
            goal = {goal.x + sign(e.y), goal.y - sign(e.x)};
        // In a corner the slide would run into an edge met before: stop there.
        for (const Hit& old : hits)
            if (cross(old.a, old.b, goal) > 0 && cross(old.a, old.b, p) <= 0) goal = p;
        hits.push_back(h);
    }
    *x = static_cast<std::int32_t>(p.x), *y = static_cast<std::int32_t>(p.y);
    *sectnum = final_sector(*sectnum, sectors, *x, *y);
    return result;
}
