/*
 * Draws the sample art from simple shapes: figures, missiles, blasts, debris, items, icons,
 * hand-held weapons and plain objects. Shapes are painted back to front, so the order of the calls
 * decides what covers what. Figures come from skeletons of joints that are posed, projected for
 * one of five views and joined by limbs. Items and weapons are designed on small fixed canvases
 * and then scaled to the size asked for. Where a picture is outlined, this follows the solid
 * shapes, and muzzle flashes come after it so that they get no ring.
 */
#include "tools/lib/art_style.h"

#include "tools/lib/palette.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace sample {

// Scales by picking the nearest source pixel, without blending, so no new colours appear. Going
// from 24 columns to 12 takes columns 0, 2, 4 and so on. As x stays below w, x * img.width / w
// stays below the source width.
Image fitted(const Image& img, int w, int h) {
    if (img.width == w && img.height == h) return img;
    Image out(w, h, transparent_colour);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.set(x, y, img.at(x * img.width / w, y * img.height / h));
    return out;
}

void outline(Image& img) {
    // Neighbours are looked up in an untouched copy. Reading the picture being changed would mix
    // finished outline pixels into the test.
    Image src = img;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            if (src.at(x, y) != transparent_colour) continue;
            bool edge = false;
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                int nx = x + dx, ny = y + dy;
                // Pixels in the outline colour don't count as part of the shape, so outlining a
                // picture twice adds no second ring. Neighbours beyond the border are ignored,
                // which means a shape touching the border has no outline on that side.
                if (nx >= 0 && ny >= 0 && nx < img.width && ny < img.height &&
                    src.at(nx, ny) != transparent_colour && src.at(nx, ny) != colour::grey + outline_colour)
                    edge = true;
            }
            if (edge) img.set(x, y, colour::grey + outline_colour);
        }
}

void limb(Image& img, int x0, int y0, int x1, int y1, int radius, int colour) {
    // Taking the longer of the two spans keeps neighbouring discs at most one pixel apart, so the
    // stroke has no gaps. The minimum of 1 avoids dividing by zero when both ends are the same
    // point. From (0, 0) to (10, 5) there are 10 steps, and step 5 lands on (5, 2).
    int steps = std::max({std::abs(x1 - x0), std::abs(y1 - y0), 1});
    for (int i = 0; i <= steps; ++i)
        img.disc(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, radius, colour);
}

// ---- Figures: a pose is a skeleton of joints across (lateral), forward and down; the rotation
// projects it onto the picture.

namespace {

// Left joints have a negative lat when standing, a positive fwd points the way the figure faces,
// and y is already a picture row.
struct Joint {
    int lat, fwd, y;
};
struct Point {
    int x, y;
};

// The rows of each full skeleton below follow this order, so a new joint needs a row at the same
// place in all of them. The last entry is the number of joints and sizes the arrays.
enum Part {
    head,
    shoulder_l,
    shoulder_r,
    hip_l,
    hip_r,
    hand_l,
    hand_r,
    knee_l,
    knee_r,
    foot_l,
    foot_r,
    parts
};
using Skeleton = std::array<Joint, parts>;
using Projected = std::array<Point, parts>;

// Cosine and sine in eighths for five views 45 degrees apart, from the front (0) through the side
// (2) to the back (4). The side view has 1 instead of 0 for across, which puts standing shoulders
// at columns 19 and 21 rather than on top of each other.
constexpr int across[5] = {8, 6, 1, -6, -8}, ahead[5] = {0, 5, 8, 5, 0};

Skeleton standing() {
    return {{{0, 0, 8},
             {-8, 0, 18},
             {8, 0, 18},
             {-4, 0, 38},
             {4, 0, 38},
             {-10, 0, 36},
             {10, 0, 36},
             {-5, 0, 50},
             {5, 0, 50},
             {-5, 0, 62},
             {5, 0, 62}}};
}

Skeleton crouching(int frame) {
    // The hands trade places between frames: on even frames the left reaches 4 and the right 10,
    // on odd frames the other way round.
    int reach = frame & 1 ? 10 : 4;
    return {{{0, 2, 30},
             {-8, 1, 38},
             {8, 1, 38},
             {-4, -2, 50},
             {4, -2, 50},
             {-9, reach, 52},
             {9, 14 - reach, 52},
             {-5, 8, 54},
             {5, 8, 54},
             {-5, 0, 62},
             {5, 0, 62}}};
}

// The body is stretched along the forward axis, head at -14 and feet at 17 and 18, so it shows its
// length only in views where ahead isn't zero.
Skeleton lying() {
    return {{{0, -14, 55},
             {-4, -8, 57},
             {4, -8, 57},
             {-2, 6, 58},
             {2, 6, 58},
             {-6, -2, 60},
             {6, 2, 56},
             {-3, 11, 59},
             {3, 12, 58},
             {-3, 17, 60},
             {3, 18, 59}}};
}

Skeleton swimming(int frame) {
    // The legs beat against each other: when the left knee and foot go down by 3, the right ones
    // go up by 3.
    int kick = frame & 1 ? 3 : -3;
    return {{{0, 14, 36},
             {-8, 9, 38},
             {8, 9, 38},
             {-4, -6, 40},
             {4, -6, 40},
             {-8, 19, 35},
             {8, 19, 37},
             {-5, -12, 40 + kick},
             {5, -12, 40 - kick},
             {-5, -18, 39 + kick},
             {5, -18, 39 - kick}}};
}

// Starts from the standing skeleton and moves just the joints a pose needs; the rest keep their
// places. Crouched, swimming and dead figures replace the skeleton as a whole.
Skeleton posed(Pose pose, int frame) {
    Skeleton s = standing();
    // A four-step stride. Masking with 3 lets the frame number run on past the end of the cycle.
    int swing = std::array{6, 0, -6, 0}[static_cast<std::size_t>(frame & 3)];
    switch (pose) {
    case Pose::run:
        // The foot that is behind is lifted by 4. With a swing of 6 the left foot is forward at
        // row 62 and the right one back at row 58.
        s[foot_l] = {-5, swing, 62 - (swing < 0 ? 4 : 0)};
        s[foot_r] = {5, -swing, 62 - (swing > 0 ? 4 : 0)};
        s[knee_l] = {-5, swing / 2 + 2, 50};
        s[knee_r] = {5, 2 - swing / 2, 50};
        // Each arm swings against the leg on its own side.
        s[hand_l] = {-10, -swing, 34};
        s[hand_r] = {10, swing, 34};
        break;
    case Pose::attack:
        s[hand_r] = {6, 14, 24};
        s[hand_l] = {-9, 6, 30};
        break;
    case Pose::pain:
        s[head] = {-2, -3, 10};
        s[hand_l] = {-13, -2, 10};
        s[hand_r] = {13, -2, 10};
        break;
    case Pose::jump:
    case Pose::fall:
    case Pose::fly:
        // The three airborne poses share tucked legs and differ in the hands: a jump raises them
        // to row 8, and flying spreads them to 17 instead of 13.
        s[knee_l] = {-5, 6, 46}, s[knee_r] = {5, 6, 46};
        s[foot_l] = {-5, 0, 54}, s[foot_r] = {5, 0, 54};
        s[hand_l] = {pose == Pose::fly ? -17 : -13, 0, pose == Pose::jump ? 8 : 18};
        s[hand_r] = {pose == Pose::fly ? 17 : 13, 0, pose == Pose::jump ? 8 : 18};
        break;
    case Pose::climb:
        // Hand and foot of one side rise together. On odd frames the left hand is at row 2 and the
        // left foot at 58, while the right side is at 8 and 62.
        s[hand_l] = {-8, 2, frame & 1 ? 2 : 8};
        s[hand_r] = {8, 2, frame & 1 ? 8 : 2};
        s[foot_l].y = frame & 1 ? 58 : 62, s[foot_r].y = frame & 1 ? 62 : 58;
        break;
    case Pose::crawl:
    case Pose::duck:
    case Pose::sit:
        return crouching(frame);
    case Pose::swim:
        return swimming(frame);
    case Pose::dead:
        return lying();
    // Poses without a case of their own stand still.
    default:
        break;
    }
    return s;
}

// The rotation must be 0 to 4 because it indexes both tables. Column 20 is the middle of the
// 40-pixel picture, and rows don't change with the view. A right shoulder at lat 8 seen in view 1
// lands at 20 + 8 * 6 / 8 = 26.
Projected project(const Skeleton& s, int rotation) {
    Projected p{};
    for (int i = 0; i < parts; ++i)
        p[i] = {20 + (s[i].lat * across[rotation] + s[i].fwd * ahead[rotation]) / 8, s[i].y};
    return p;
}

// The dying figure sinks from standing toward lying, seen from its side once it is down.
Projected dying(int rotation, int frame, int frames) {
    // In views 0 and 4 the forward axis has no width, so a lying body would shrink to a heap;
    // those views blend toward the side view instead.
    Projected a = project(standing(), rotation),
              b = project(lying(), rotation == 0 || rotation == 4 ? 2 : rotation);
    // Counting from 1 makes the first frame move already and the last one arrive exactly at the
    // lying pose. With 4 frames the head goes from row 8 to 19 on frame 0 and reaches 55 on frame
    // 3.
    int step = frame + 1, of = std::max(frames, 1);
    Projected p{};
    for (int i = 0; i < parts; ++i)
        p[i] = {a[i].x + (b[i].x - a[i].x) * step / of, a[i].y + (b[i].y - a[i].y) * step / of};
    return p;
}

// Moves a point the way the figure faces. In the side view 9 gives the full 9 pixels, in views 0
// and 4 none.
Point ahead_of(Point p, int rotation, int by) {
    return {p.x + by * ahead[rotation] / 8, p.y};
}

void draw_face(Image& img, Point h, int rotation) {
    // Views 3 and 4 show the back of the head, so there are no eyes to draw.
    if (rotation >= 3) {
        img.fill_rect(h.x - 1, h.y + 4, 3, 2, colour::grey + 22); // the hood's knot
        return;
    }
    int shift = rotation * 2;
    // The strip of skin starts 2 pixels further right and gets 2 narrower with each view, 9, 7 and
    // then 5 wide, so its right end stays at h.x + 4.
    img.fill_rect(h.x - 4 + shift, h.y - 1, 9 - rotation * 2, 3, colour::brown + 6);
    for (int e : {-2, 2}) {
        int x = h.x + e + shift;
        // In profile just the nearer eye is visible.
        if (rotation == 2 && e < 0) continue;
        img.set(x, h.y, colour::grey + 1);
        // Turned heads have the pupil one pixel to the right of the white. From the front it
        // covers the white pixel.
        img.set(x + (rotation ? 1 : 0), h.y, colour::black);
    }
}

// Draws one leg and one arm, the left joints for the far side and the right ones for the near
// side. The shoe comes after the shin to cover its end, and the arm comes last so that it passes
// in front of the leg.
void draw_limbs(Image& img, const Projected& p, bool far_side, int c) {
    Part sh = far_side ? shoulder_l : shoulder_r, hp = far_side ? hip_l : hip_r,
         hd = far_side ? hand_l : hand_r, kn = far_side ? knee_l : knee_r, ft = far_side ? foot_l : foot_r;
    limb(img, p[hp].x, p[hp].y, p[kn].x, p[kn].y, 2, c);
    limb(img, p[kn].x, p[kn].y, p[ft].x, p[ft].y, 2, c);
    img.fill_rect(p[ft].x - 2, p[ft].y - 1, 5, 2, colour::grey + 24);
    limb(img, p[sh].x, p[sh].y, p[hd].x, p[hd].y, 2, c);
}

} // namespace

Image figure_picture(int ramp, const Shown& shown) {
    Image img(40, 64, transparent_colour);
    // The projection and face code index five-entry tables, so the view is forced into range
    // before anything else uses it.
    int r = std::clamp(shown.rotation, 0, 4);
    // A dead figure uses the same change of view as dying does, so the last frame of the fall and
    // the corpse lie in the same place.
    Projected p = shown.pose == Pose::die    ? dying(r, shown.frame, shown.frames)
                  : shown.pose == Pose::dead ? project(lying(), r == 0 || r == 4 ? 2 : r)
                                             : project(posed(shown.pose, shown.frame), r);
    // The pool appears once the body is down and is painted first, to lie beneath it. Its three
    // rows widen downward: 26, 30 and 34 pixels at rows 61 to 63.
    if (shown.pose == Pose::dead || (shown.pose == Pose::die && shown.frame + 1 >= shown.frames))
        for (int i = 0; i < 3; ++i)
            img.fill_rect(8 - i * 2, 61 + i, 26 + i * 4, 1, colour::blood + 6);
    // Depth comes from the order alone: far limbs in a darker tone, then torso, head and face,
    // then the near limbs over them.
    draw_limbs(img, p, true, tone(ramp, 2));
    Point neck = {(p[shoulder_l].x + p[shoulder_r].x) / 2, (p[shoulder_l].y + p[shoulder_r].y) / 2};
    Point waist = {(p[hip_l].x + p[hip_r].x) / 2, (p[hip_l].y + p[hip_r].y) / 2};
    // The torso is one pixel slimmer in radius when seen from the side.
    int girth = r == 2 ? 4 : 5;
    limb(img, neck.x, neck.y + 1, waist.x, waist.y - 2, girth, tone(ramp, 1));
    // A thinner stroke along the same line, radius 2 or 1, leaves the darker tone visible as
    // shading at both sides.
    limb(img, neck.x, neck.y + 1, waist.x, waist.y - 2, girth - 3, tone(ramp, 0));
    limb(img, waist.x - 4, waist.y - 2, waist.x + 4, waist.y - 2, 1, tone(ramp, 2)); // belt
    img.disc(p[head].x, p[head].y, 6, tone(ramp, 0));
    if (shown.pose != Pose::dead && shown.pose != Pose::die) draw_face(img, p[head], r);
    draw_limbs(img, p, false, tone(ramp, 0));
    if (shown.pose == Pose::attack) {
        Point tip = ahead_of(p[hand_r], r, 9);
        limb(img, p[hand_r].x, p[hand_r].y, tip.x, tip.y, 1, colour::steel + 22);
        // The flash shows on odd frames and also on the last one, so even a one-frame attack has
        // it.
        if (shown.frame & 1 || shown.frame + 1 == shown.frames) img.disc(tip.x, tip.y, 3, colour::yellow + 1);
    }
    if (shown.pose == Pose::pain) img.disc(neck.x, neck.y + 8, 3, colour::red + 2);
    outline(img);
    return img;
}

// ---- Missiles, blasts and pieces.

namespace {

int hashed_ramp(int number, std::initializer_list<int> ramps) {
    // The remainder picks the entry, so a given number has the same ramp in each frame and view: 7
    // with three ramps takes the second. The list must not be empty.
    return *(ramps.begin() + static_cast<std::size_t>(number) % ramps.size());
}

} // namespace

Image missile_picture(int number, const Shown& shown, int w, int h) {
    Image img(w, h, transparent_colour);
    int r = std::clamp(shown.rotation, 0, 4), cx = w / 2, cy = h / 2;
    int body = hashed_ramp(number, {colour::steel, colour::green, colour::yellow});
    // The length seen depends on the view: half is 2 from the front or back, 8 at the diagonals
    // and 12 from the side.
    int half = 2 + 10 * ahead[r] / 8;
    int dir = r <= 2 ? 1 : -1; // the nose's side
    limb(img, cx - half, cy, cx + half, cy, 3, tone(body, 1));
    limb(img, cx - half, cy - 1, cx + half, cy - 1, 1, tone(body, 0));
    img.fill_rect(cx - dir * half - 1, cy - 6, 3, 13, tone(body, 2)); // fins
    // The exhaust is hidden when the missile comes head on, and the red nose when it is seen from
    // behind.
    if (r != 0) img.disc(cx - dir * half - dir * 4, cy, 3, colour::orange + 2);
    if (r != 4) img.disc(cx + dir * half, cy, 2, colour::red + 2);
    outline(img);
    return img;
}

Image effect_picture(int number, const Shown& shown, int w, int h) {
    Image img(w, h, transparent_colour);
    // A frame past the end repeats the last one, and a frame count of zero counts as one.
    int frames = std::max(shown.frames, 1), step = std::min(shown.frame, frames - 1);
    int cx = w / 2, cy = h / 2, reach = std::min(w, h) / 2 - 1;
    // The radius grows in even steps from a small start to just under the available reach. In a 40
    // by 40 picture with 4 frames the reach is 19, so the first frame has 19 * 2 / 12 = 3 and the
    // last 19 * 11 / 12 = 17.
    int radius = std::max(2, reach * (2 + 3 * step) / (2 + 3 * (frames - 1) + 1));
    // Fire while it grows, then smoke: yellow core in orange, orange in red, grey puffs.
    int stage = frames == 1 ? number % 2 : 3 * step / frames;
    // With 6 frames the stages run 0, 0, 1, 1, 2, 2. A one-frame effect has no time to pass
    // through them and takes stage 0 for an even number, stage 1 for a positive odd one.
    int outer = stage == 0 ? colour::orange + 2 : stage == 1 ? colour::red + 2 : colour::grey + 14;
    int inner = stage == 0 ? colour::yellow + 1 : stage == 1 ? colour::orange + 2 : colour::grey + 8;
    // The seed is the picture number and leaves out the frame, so all frames of a blast start from
    // the same seed.
    Random rnd(static_cast<std::uint32_t>(number));
    for (int i = 0; i < 7; ++i) {
        // The offsets are halved when drawn, which pulls the puffs toward the centre and leaves
        // their edges to make the ragged rim.
        int a = rnd.range(2 * radius + 1) - radius, b = rnd.range(2 * radius + 1) - radius;
        img.disc(cx + a / 2, cy + b / 2, std::max(1, radius / 2), outer);
    }
    img.disc(cx, cy, std::max(1, radius * 2 / 3), outer);
    img.disc(cx, cy, std::max(1, radius / 3), inner);
    return img;
}

Image debris_picture(int number, int w, int h) {
    Image img(w, h, transparent_colour);
    int ramp = hashed_ramp(number, {colour::brown, colour::steel, colour::grey + 8, colour::blood});
    Random rnd(static_cast<std::uint32_t>(number));
    for (int i = 0; i < 5; ++i) {
        // The pieces start in the lower half of the picture, where debris lies on the floor. Both
        // range arguments stay above zero from a width of 2 and a height of 6.
        int x = w / 4 + rnd.range(w / 2), y = h / 2 + rnd.range(h / 2 - 2), s = 1 + rnd.range(3);
        img.fill_rect(x, y, s + 1, s, tone(ramp, i % 3));
    }
    outline(img);
    return img;
}

// ---- Pick-ups.

namespace {

void key_shape(Image& img, int x, int y, int ramp, bool ornate) {
    img.disc(x + 4, y + 4, ornate ? 5 : 4, tone(ramp, 0));
    // Painting with the transparent colour punches the hole, so it has to follow the disc. A later
    // outline then also rings the inside of the hole.
    img.disc(x + 4, y + 4, ornate ? 2 : 1, transparent_colour);
    img.fill_rect(x + 8, y + 3, 12, 3, tone(ramp, 1));
    img.fill_rect(x + 15, y + 6, 2, 3, tone(ramp, 1));
    img.fill_rect(x + 18, y + 6, 2, 4, tone(ramp, 1));
}

void card_shape(Image& img, int x, int y, int ramp) {
    img.fill_rect(x, y, 18, 12, colour::grey + 4);
    // The stripe alone carries the key colour; the rest looks the same on every card.
    img.fill_rect(x, y + 3, 18, 3, tone(ramp, 0));
    img.fill_rect(x + 12, y + 7, 4, 3, colour::yellow + 2);
}

void gun_shape(Image& img, int x, int y, int length, int ramp) {
    img.fill_rect(x, y, length, 4, tone(ramp, 1));
    img.fill_rect(x, y, length, 1, tone(ramp, 0));
    img.fill_rect(x + length / 3, y + 4, 3, 5, tone(ramp, 2)); // grip
    img.fill_rect(x - 2, y + 1, 3, 5, tone(ramp, 2));          // stock
}

// Here ramp goes through tone for the shading, while mark is a finished colour and is painted as
// it is.
void crate_shape(Image& img, int x, int y, int w, int h, int ramp, int mark) {
    img.fill_rect(x, y, w, h, tone(ramp, 1));
    img.fill_rect(x, y, w, 2, tone(ramp, 0));
    img.fill_rect(x + w / 2 - 2, y + 3, 4, h - 5, mark);
}

void star_shape(Image& img, int cx, int cy, int r, int c) {
    for (int i = -r; i <= r; ++i) {
        img.set(cx + i, cy, c), img.set(cx, cy + i, c);
        // Halving the step makes the diagonal rays half as long as the straight ones: 2 pixels for
        // a radius of 5.
        img.set(cx + i / 2, cy + i / 2, c), img.set(cx + i / 2, cy - i / 2, c);
    }
    img.disc(cx, cy, 1, colour::grey + 2);
}

// The item on a small floor area at the bottom centre of the picture.
void draw_item(Image& img, int number, int x, int y) {
    switch (number) {
    case 1770:
    case 1766:
    case 1774:
    case 1778:
    case 1765:
    case 1769:
    case 1773:
    case 1777: {
        // 1765 and 1778 have no line of their own and end up yellow.
        int ramp = number == 1770 || number == 1777 ? colour::red
                   : number == 1766                 ? colour::blue
                   : number == 1774                 ? colour::green
                   : number == 1769                 ? colour::grey + 2
                   : number == 1773                 ? colour::orange + 3
                                                    : colour::yellow;
        key_shape(img, x, y + 6, ramp, number == 1765 || number == 1769 || number == 1773 || number == 1777);
        break;
    }
    case 1771:
    case 1767:
    case 1775:
    case 1779:
        card_shape(img, x + 2, y + 6,
                   number == 1771   ? colour::red
                   : number == 1767 ? colour::blue
                   : number == 1775 ? colour::green
                                    : colour::yellow);
        break;
    case 1802: // medkit
        crate_shape(img, x, y + 4, 22, 14, colour::grey + 1, colour::red + 2);
        // The crate's mark is the upright of the cross, and this bar adds its arms.
        img.fill_rect(x + 6, y + 9, 10, 4, colour::red + 2);
        break;
    case 3030: // armour vest
        img.fill_rect(x + 4, y + 2, 14, 16, colour::steel + 8);
        // Cuts the neck opening out of the vest.
        img.fill_rect(x + 8, y + 2, 6, 4, transparent_colour);
        img.fill_rect(x + 5, y + 9, 12, 2, colour::steel + 16);
        break;
    case 1810: // fortune cookie
        img.disc(x + 11, y + 13, 6, colour::yellow + 6);
        // Clearing a smaller disc a little higher leaves a crescent.
        img.disc(x + 11, y + 10, 4, transparent_colour);
        break;
    case 1793: // throwing stars
        star_shape(img, x + 7, y + 12, 5, colour::steel + 4);
        star_shape(img, x + 16, y + 10, 5, colour::steel + 8);
        break;
    case 1794:
        gun_shape(img, x + 2, y + 10, 20, colour::brown + 4);
        break;
    case 1797:
    case 1807:
        gun_shape(img, x + 4, y + 10, 12, colour::steel + 12);
        break;
    case 1818:
        gun_shape(img, x + 1, y + 8, 22, colour::green + 4);
        break;
    case 1817:
        gun_shape(img, x + 2, y + 9, 18, colour::brown + 10);
        break;
    case 1811:
        gun_shape(img, x + 1, y + 9, 22, colour::blue + 2);
        break;
    case 1842: // sticky bombs
        for (int i = 0; i < 3; ++i)
            img.disc(x + 6 + i * 5, y + 13, 3, colour::red + 4);
        break;
    case 1814: // guardian head: a purple skull
        img.disc(x + 11, y + 10, 7, colour::purple + 4);
        img.disc(x + 8, y + 9, 1, colour::black), img.disc(x + 14, y + 9, 1, colour::black);
        break;
    case 1824: // heart
        img.disc(x + 8, y + 10, 4, colour::red + 2), img.disc(x + 14, y + 10, 4, colour::red + 2);
        // Each row is 2 pixels narrower than the one above, from 13 down to 3, which gives the
        // heart its point.
        for (int i = 0; i < 6; ++i)
            img.fill_rect(x + 5 + i, y + 12 + i, 13 - 2 * i, 1, colour::red + 2);
        break;
    case 1799:
        crate_shape(img, x + 4, y + 8, 14, 10, colour::yellow + 6, colour::steel + 20);
        break;
    case 1823: // shotshells
        // The comma joins both calls into one loop body, so each shell gets its brass base.
        for (int i = 0; i < 4; ++i)
            img.fill_rect(x + 3 + i * 5, y + 8, 3, 10, colour::red + 2),
                img.fill_rect(x + 3 + i * 5, y + 16, 3, 2, colour::yellow + 4);
        break;
    case 1800: // missiles
        for (int i = 0; i < 3; ++i)
            img.fill_rect(x + 4 + i * 6, y + 4, 3, 14, colour::green + 4),
                img.set(x + 5 + i * 6, y + 3, colour::red + 2);
        break;
    case 1831: // grenade shells
        for (int i = 0; i < 3; ++i)
            img.disc(x + 6 + i * 5, y + 14, 2, colour::green + 8);
        break;
    case 1812: // rail rods
        for (int i = 0; i < 3; ++i)
            img.fill_rect(x + 2, y + 8 + i * 3, 18, 2, colour::blue + 2 + i * 2);
        break;
    case 3035:
        crate_shape(img, x + 4, y + 8, 14, 10, colour::orange + 2, colour::yellow + 1);
        break;
    case 1820: // deathcoils
        for (int i = 0; i < 4; ++i)
            img.frame(x + 4 + i * 3, y + 8, 5, 10, colour::purple + 2);
        break;
    case 1809: // warhead
        img.fill_rect(x + 6, y + 4, 10, 14, colour::yellow + 2);
        img.disc(x + 11, y + 11, 3, colour::black);
        break;
    case 1819:
        card_shape(img, x + 2, y + 6, colour::orange);
        break;
    default: { // the inventory items show their own icons
        // The position in this table is the index inventory_icon expects, so the order must match
        // its cases: 1803 is icon 0 and 1829 is icon 6.
        constexpr int icons[7] = {1803, 1813, 1804, 3031, 1808, 1805, 1829};
        for (int i = 0; i < 7; ++i)
            if (icons[i] == number) {
                Image icon = inventory_icon(i);
                for (int j = 0; j < icon.height; ++j)
                    for (int k = 0; k < icon.width; ++k)
                        if (icon.at(k, j) != transparent_colour) img.set(x + k, y + j, icon.at(k, j));
                return;
            }
        // A number without a design still gets a visible crate, steel for even numbers and brown
        // for positive odd ones.
        crate_shape(img, x + 2, y + 6, 18, 12, hashed_ramp(number, {colour::steel, colour::brown}),
                    colour::yellow + 2);
    }
    }
}

} // namespace

// Draws the item on a 24 by 20 canvas, scales it and stands it at the bottom centre.
Image item_picture(int number, int w, int h) {
    Image item(24, 20, transparent_colour);
    draw_item(item, number, 0, 0);
    // Two columns on each side and a row below are left for the outline, and the height follows
    // the canvas proportions unless the picture is too low. A 28 by 24 picture gives 24 by 20,
    // placed at columns 2 to 25 and rows 3 to 22.
    int iw = std::max(1, w - 4), ih = std::min(h - 1, iw * 20 / 24);
    Image big = fitted(item, iw, ih), img(w, h, transparent_colour);
    for (int y = 0; y < ih; ++y)
        for (int x = 0; x < iw; ++x)
            if (big.at(x, y) != transparent_colour) img.set((w - iw) / 2 + x, h - 1 - ih + y, big.at(x, y));
    // Outlining after the scaling keeps the ring one pixel wide at any size.
    outline(img);
    return img;
}

// Returns the bare icon without an outline; item_picture adds one after scaling. An index outside
// 0 to 5 gives the caltrops.
Image inventory_icon(int item) {
    Image img(24, 20, transparent_colour);
    switch (item) {
    case 0: // portable medkit: a white case with a red cross
        img.fill_rect(2, 4, 20, 14, colour::grey + 2);
        img.frame(2, 4, 20, 14, colour::grey + 12);
        img.fill_rect(10, 6, 4, 10, colour::red + 2);
        img.fill_rect(6, 9, 12, 4, colour::red + 2);
        img.fill_rect(9, 1, 6, 3, colour::grey + 12);
        break;
    case 1: // repair kit: a steel box with a spanner
        img.fill_rect(1, 7, 22, 11, colour::steel + 10);
        img.frame(1, 7, 22, 11, colour::steel + 2);
        for (int i = 0; i < 12; ++i)
            img.set(6 + i, 15 - i / 2, colour::yellow + 2);
        img.fill_rect(4, 14, 3, 3, colour::yellow + 2);
        break;
    case 2: // smoke bomb: a grey ball in a puff
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 24; ++x) {
                int dx = x - 12, dy = y - 11;
                // Squared distances avoid a root: below 49 is the solid ball of radius 7, and from
                // there to 81, radius 9, every third diagonal is dotted as smoke.
                if (dx * dx + dy * dy < 49)
                    img.set(x, y, colour::grey + 16);
                else if (dx * dx + dy * dy < 81 && (x + y) % 3 == 0)
                    img.set(x, y, colour::grey + 6);
            }
        img.fill_rect(11, 1, 2, 4, colour::brown + 4);
        break;
    case 3: // night vision: two green lenses on a strap
        img.fill_rect(0, 9, 24, 2, colour::grey + 20);
        // The housings go over the strap, and the lenses over the housings.
        img.fill_rect(3, 5, 8, 9, colour::grey + 24);
        img.fill_rect(13, 5, 8, 9, colour::grey + 24);
        img.fill_rect(5, 7, 4, 5, colour::green + 2);
        img.fill_rect(15, 7, 4, 5, colour::green + 2);
        break;
    case 4: // gas bomb: a green canister
        img.fill_rect(7, 4, 10, 15, colour::green + 8);
        img.frame(7, 4, 10, 15, colour::green + 14);
        img.fill_rect(9, 1, 6, 3, colour::steel + 8);
        img.fill_rect(9, 9, 6, 4, colour::yellow + 2);
        break;
    case 5: // flash bomb: a yellow burst
        for (int i = -8; i <= 8; ++i) {
            img.set(12 + i, 10, colour::yellow + 1);
            img.set(12, 10 + i, colour::yellow + 1);
            img.set(12 + i, 10 + i, colour::yellow + 4);
            img.set(12 + i, 10 - i, colour::yellow + 4);
        }
        // The pale square hides the crossing of the rays.
        img.fill_rect(9, 7, 7, 7, colour::grey + 1);
        break;
    default: // caltrops: three spiked stars
        for (int k = 0; k < 3; ++k) {
            // The middle star sits 7 rows higher than its neighbours, so the three form a
            // triangle.
            int cx = 5 + k * 7, cy = k == 1 ? 7 : 14;
            for (int i = -3; i <= 3; ++i) {
                img.set(cx + i, cy, colour::steel + 4);
                img.set(cx, cy + i, colour::steel + 4);
                img.set(cx + i, cy + i, colour::steel + 12);
            }
        }
        break;
    }
    return img;
}

// ---- Weapons in the hand, drawn on a 40 x 64 canvas: the forearm rises from the bottom edge to the
// hand at (hx, hy), the weapon reaches up from the hand toward the top.

namespace {

// The first two are ramps to be passed to tone, while bore_colour is a finished colour.
constexpr int flesh = colour::brown + 2, metal = colour::steel + 8, bore_colour = colour::grey + 25;

void forearm(Image& img, int hx, int hy) {
    // Row 63 is the bottom of the canvas, so the arm seems to come from below the picture, leaning
    // in from the right. The light and dark strokes go over this one and shade it from the left.
    limb(img, hx + 7, 63, hx, hy + 4, 6, tone(flesh, 1));
    limb(img, hx + 4, 63, hx - 3, hy + 4, 2, tone(flesh, 0));
    limb(img, hx + 11, 63, hx + 5, hy + 6, 1, tone(flesh, 2));
}

// Fingers curled round a grip, seen from behind: the knuckles' row across the hand.
void grip(Image& img, int hx, int hy) {
    // Call this after the weapon and the forearm, because the fingers have to cover both.
    img.fill_rect(hx - 6, hy - 3, 13, 9, tone(flesh, 1));
    img.fill_rect(hx - 6, hy - 3, 13, 2, tone(flesh, 0));
    for (int i = 0; i < 4; ++i)
        img.fill_rect(hx - 6 + i * 3 + 2, hy - 1, 1, 6, tone(flesh, 2));
}

// A barrel from (x, top) down to bottom, w wide, lit on its left.
void barrel(Image& img, int x, int top, int bottom, int w, int ramp) {
    // The row given as bottom is not painted itself. A barrel 6 wide gets 2 light columns on the
    // left and 1 dark one on the right.
    img.fill_rect(x, top, w, bottom - top, tone(ramp, 1));
    img.fill_rect(x, top, std::max(1, w / 3), bottom - top, tone(ramp, 0));
    img.fill_rect(x + w - std::max(1, w / 4), top, std::max(1, w / 4), bottom - top, tone(ramp, 2));
}

// A muzzle flash, brightest at the bore; drawn after the outline, as glows have none.
void muzzle_flash(Image& img, int x, int y, int r, int outer) {
    img.disc(x, y, r, outer);
    img.disc(x, y, r * 2 / 3, colour::yellow + 1);
    img.disc(x, y, std::max(1, r / 3), colour::grey + 1);
}

// A four-point star of the ramp centred on (cx, cy).
void four_point_star(Image& img, int cx, int cy, int r, int ramp) {
    for (int i = 0; i <= r; ++i) {
        // The arms narrow toward their tips: with r = 8 they are 5 pixels wide at the centre and 1
        // at the end. The upper and left arms get the lighter tone.
        int half = (r - i) / 3;
        for (int sign : {-1, 1}) {
            img.fill_rect(cx - half, cy + sign * i, 2 * half + 1, 1, tone(ramp, sign < 0 ? 0 : 1));
            img.fill_rect(cx + sign * i, cy - half, 1, 2 * half + 1, tone(ramp, sign < 0 ? 0 : 1));
        }
    }
    img.disc(cx, cy, 1, tone(ramp, 2));
}

// A heart of the blood ramp, r its lobes' radius.
void heart_shape(Image& img, int cx, int cy, int r) {
    img.disc(cx - r + 1, cy, r, colour::blood + 3);
    img.disc(cx + r - 1, cy, r, colour::blood + 6);
    // The rows shrink by 2 into the lower point. The minimum of 1 matters at the end: with r = 6
    // the formula gives 0 and then -2 for the last two rows.
    for (int j = 0; j <= 2 * r; ++j)
        img.fill_rect(cx - 2 * r + 1 + j, cy + j, std::max(1, 4 * r - 2 - 2 * j), 1, colour::blood + 6);
    img.disc(cx - r, cy - r / 2, std::max(1, r / 3), colour::red + 3);
    limb(img, cx - 1, cy - 2, cx + 2, cy + r, 0, colour::blood + 12);
}

// What the hand holds, at frame k: the bore's place for a flash, and the flash's outer colour.
struct Muzzle {
    // A radius of 0 means there is no flash, and hand_picture tests for that. Designs that return
    // an empty Muzzle rely on this default.
    int x = -1, y = -1, r = 0, outer = colour::orange + 2;
};

// Draws weapon, forearm and fingers in the order in which they cover each other, and returns where
// a flash belongs. The number of frames matters to the uzi and the drop alone.
Muzzle draw_held(Image& img, Held held, int k, int frames) {
    // Frames 0, 1 and 2 give 0, 2 and 4, then it starts over. Thrown and hand-to-hand designs move
    // by their own rules instead.
    int dy = (k % 3) * 2; // recoil and reload shift the weapon down a little
    switch (held) {
    case Held::shotgun:
        barrel(img, 14, 2 + dy, 24, 5, metal);
        barrel(img, 20, 2 + dy, 24, 5, metal);
        // The pump slides one more pixel per frame than the gun moves, so it travels along the
        // barrels.
        img.fill_rect(12, 11 + dy + k, 15, 5, tone(colour::brown + 8, 1)); // the pump
        img.fill_rect(12, 11 + dy + k, 15, 1, tone(colour::brown + 8, 0));
        img.disc(16, 3 + dy, 1, bore_colour);
        img.disc(22, 3 + dy, 1, bore_colour);
        forearm(img, 20, 22 + dy);
        grip(img, 20, 22 + dy);
        // The flash sits midway between the two bores, at columns 16 and 22.
        return {19, 1 + dy, 6, colour::orange + 2};
    case Held::uzi: {
        // The last two frames count as reloading: with 5 frames these are 3 and 4, where the clip
        // hangs 5 pixels lower.
        int lower = k >= frames - 2 ? 5 : 0; // reloading: the clip drops out
        barrel(img, 17, 1 + dy, 8 + dy, 6, metal);
        img.fill_rect(11, 7 + dy, 18, 11, tone(metal, 2));
        img.fill_rect(11, 7 + dy, 18, 2, tone(metal, 1));
        img.fill_rect(12, 9 + dy, 2, 8, tone(metal, 0));
        img.fill_rect(17, 18 + dy + lower, 6, 10, tone(metal, 2));
        img.disc(20, 2 + dy, 1, bore_colour);
        forearm(img, 23, 22 + dy);
        grip(img, 23, 19 + dy);
        return {20, 1 + dy, 5, colour::orange + 2};
    }
    case Held::rail:
    case Held::bolt:
        // The game shows the rail gun's upper half at rest: a barrel whose coils glow in turn, the hand
        // below it. The fireball flies with the rest pictures, which burn there.
        barrel(img, 17, 0 + dy, 17, 7, metal);
        // The bright coil moves up toward the muzzle: coils 0 and 3 at frame 0, coil 2 at frame 1
        // and coil 1 at frame 2.
        for (int i = 0; i < 4; ++i)
            img.fill_rect(15, 3 + dy + i * 4, 11, 2, colour::aqua + ((i + k) % 3 == 0 ? 0 : 5));
        img.disc(20, 1 + dy, 1, bore_colour);
        if (held == Held::bolt) {
            // The flame flickers sideways by a pixel and tapers downward from radius 4 to 1.
            // Returning here leaves out the hand.
            for (int i = 0; i < 4; ++i)
                img.disc(20 + (i + k) % 3 - 1, 19 + i * 3, 4 - i,
                         i < 2 ? colour::yellow + 2 : colour::orange + 2);
            return {20, 1 + dy, 6, colour::aqua + 2};
        }
        forearm(img, 21, 24 + dy);
        grip(img, 21, 22 + dy);
        return {20, 1 + dy, 6, colour::aqua + 2};
    case Held::launcher:
        barrel(img, 8, 1 + dy, 24, 24, metal);
        for (int y : {9, 17})
            img.fill_rect(8, y + dy, 24, 2, tone(colour::green + 6, 1));
        img.disc(20, 5 + dy, 6, bore_colour);
        img.disc(20, 5 + dy, 3, colour::grey + 29);
        forearm(img, 23, 25 + dy);
        grip(img, 23, 24 + dy);
        return {20, 4 + dy, 9, colour::orange + 2};
    case Held::grenade: {
        barrel(img, 16, 0 + dy, 10, 8, metal);
        img.disc(20, 14 + dy, 8, tone(colour::brown + 12, 1));
        img.disc(18, 12 + dy, 4, tone(colour::brown + 12, 0));
        const int cx[6] = {0, 5, 5, 0, -5, -5}, cy[6] = {-5, -2, 3, 5, 3, -2};
        for (int i = 0; i < 6; ++i) { // the drum's chambers turn a step each frame
            int a = (i + k) % 6;
            img.disc(20 + cx[a], 14 + dy + cy[a], 1, bore_colour);
        }
        img.disc(20, 1 + dy, 2, bore_colour);
        forearm(img, 23, 24 + dy);
        grip(img, 23, 23 + dy);
        return {20, 1 + dy, 6, colour::orange + 2};
    }
    case Held::mine: {
        // Mine, arm and fingers all rise by 3 pixels per frame, so the hand lifts the mine as one
        // piece.
        int up = k * 3;
        // The spikes are drawn from the centre, and the body of radius 7 covers all but their
        // tips.
        for (auto [sx, sy] : {std::pair{0, -10}, {10, 0}, {-10, 0}, {7, -7}, {-7, -7}})
            limb(img, 20, 12 - up, 20 + sx, 12 - up + sy, 0, tone(metal, 0));
        img.disc(20, 12 - up, 7, tone(metal, 2));
        img.disc(18, 10 - up, 4, tone(metal, 1));
        img.disc(20, 12 - up, 2, colour::red + 2);
        forearm(img, 20, 22 - up);
        grip(img, 20, 20 - up);
        return {};
    }
    case Held::hothead: {
        int burn = k * 2;
        // The flames widen by 2 pixels per frame and come first, so the skull stays in front of
        // them.
        for (int i = 0; i < 5; ++i)
            img.disc(12 + i * 4, 5 - (i % 2) * 2, 3 + burn, i % 2 ? colour::orange + 2 : colour::red + 2);
        img.disc(20, 6, 4 + burn, colour::yellow + 2);
        img.disc(20, 12, 8, colour::grey + 6);
        img.fill_rect(15, 16, 11, 6, colour::grey + 8);
        for (int x : {16, 24}) {
            img.disc(x, 11, 2, bore_colour);
            img.set(x, 11, colour::orange + 1);
        }
        for (int x = 16; x < 25; x += 2)
            img.fill_rect(x, 19, 1, 3, colour::grey + 16);
        forearm(img, 20, 24);
        grip(img, 20, 24);
        return {};
    }
    case Held::heart: {
        // The radius runs 6, 7, 4, 5 over frames 0 to 3: a beat, then the squeeze. The fingers
        // shift up by the same 2 pixels.
        int squeeze = k >= 2 ? 2 : 0;
        heart_shape(img, 20, 6, 6 + k % 2 - squeeze);
        forearm(img, 20, 20);
        grip(img, 20, 18);
        for (int i = 0; i < 3; ++i) // fingers closing on the heart
            img.fill_rect(13 + i * 5, 12 - squeeze, 3, 5, tone(flesh, i == 0 ? 0 : 1));
        return {20, 6, 5, colour::red + 2};
    }
    case Held::sword: {
        // The blade leans -7, 0 and 7 pixels at frames 0 to 2 and then repeats, while the hand
        // moves on to the right by 2 each frame.
        int tilt = (k * 7) % 21 - 7, x0 = 20 + k * 2;
        const int edge[5] = {colour::steel + 2, colour::steel + 2, colour::steel + 6, colour::steel + 12,
                             colour::steel + 12}; // lit edge, ridge, shaded edge
        // Five one-pixel lines side by side make the blade. Halving w at the far end brings them
        // together to three columns, so it tapers.
        for (int w = -2; w <= 2; ++w)
            limb(img, x0 + w, 22, x0 + tilt + w / 2, 0, 0, edge[w + 2]);
        img.fill_rect(x0 - 8, 21, 17, 3, tone(colour::yellow + 4, 1));
        img.fill_rect(x0 - 8, 21, 17, 1, tone(colour::yellow + 4, 0));
        forearm(img, x0, 28);
        grip(img, x0, 27);
        return {};
    }
    case Held::fist: {
        // The punch moves up and to the left, 2 columns and 3 rows per frame.
        int hx = 20 - k * 2, hy = 16 - k * 3;
        forearm(img, hx, hy + 6);
        img.disc(hx, hy + 2, 10, tone(flesh, 1));
        for (int i = 0; i < 4; ++i) {
            img.disc(hx - 7 + i * 5, hy - 6, 3, tone(flesh, 0));
            img.fill_rect(hx - 5 + i * 5, hy - 5, 1, 8, tone(flesh, 2));
        }
        img.fill_rect(hx - 9, hy + 4, 7, 3, tone(flesh, 2)); // the thumb across
        return {};
    }
    case Held::star: {
        int up = k % 3 * 2, hx = 20 + k % 3, hy = 20 - up;
        // The star goes down before the hand, so the two fingers overlap it.
        four_point_star(img, hx, hy - 11, 8, colour::grey + 6);
        forearm(img, hx, hy + 2);
        img.fill_rect(hx - 6, hy - 3, 13, 10, tone(flesh, 1));
        limb(img, hx - 4, hy - 3, hx - 3, hy - 8, 1, tone(flesh, 0)); // two fingers hold the star
        limb(img, hx + 3, hy - 3, hx + 4, hy - 8, 1, tone(flesh, 1));
        return {};
    }
    case Held::chops: {
        int hx = 20, hy = 20;
        forearm(img, hx, hy + 4);
        img.fill_rect(hx - 6, hy - 4, 13, 10, tone(flesh, 1));
        for (int i = 0; i < 4; ++i) { // fingers up; a click bends one to the thumb
            // Frame 1 bends the second finger by 7 and frame 2 the third by 5. The outer two are
            // always 3 pixels shorter.
            int bend = k == 1 && i == 1 ? 7 : k == 2 && i == 2 ? 5 : 0;
            limb(img, hx - 5 + i * 3, hy - 4, hx - 5 + i * 3, hy - 16 + bend + (i % 3 ? 0 : 3), 1,
                 tone(flesh, i % 2));
        }
        limb(img, hx - 6, hy, hx - 11, hy - 6 + (k ? 2 : 0), 1, tone(flesh, 0));
        return {};
    }
    case Held::drop: {
        // The drop falls through the canvas over the whole sequence: with 5 frames it is at rows
        // 2, 12, 22, 32 and 42.
        int y = 2 + k * 50 / std::max(1, frames);
        img.disc(20, y + 3, 2, colour::blood + 4);
        img.fill_rect(20, y, 1, 2, colour::blood + 4);
        return {};
    }
    case Held::clip:
        img.fill_rect(16, 4 + k * 4, 8, 16, tone(metal, 2));
        img.fill_rect(16, 4 + k * 4, 8, 2, tone(metal, 0));
        return {};
    }
    // A value that matches no case leaves the canvas empty and gets no flash.
    return {};
}

} // namespace

Image hand_picture(const Shown& shown, int w, int h, int zoom) {
    Image img(40, 64, transparent_colour);
    Muzzle m = draw_held(img, shown.held, shown.frame, shown.frames);
    // Without a zoom the whole design is outlined, given its flash and then stretched to the size
    // asked for.
    if (zoom == 1) {
        outline(img);
        if (shown.flash && m.r > 0) muzzle_flash(img, m.x, m.y, m.r, m.outer);
        return fitted(img, w, h);
    }
    // The window of the design shown, centred across; a short fist's window starts at its knuckles.
    int x0 = 20 - w / zoom / 2, y0 = shown.held == Held::fist && h / zoom < 32 ? 6 : 0;
    Image out(w, h, transparent_colour);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Each design pixel becomes a square of zoom by zoom. With w = 80 and zoom 2 the
            // window starts at column 20 - 20 = 0 and shows all 40 columns.
            int sx = x0 + x / zoom, sy = y0 + y / zoom;
            // A window larger than the canvas leaves its surplus transparent. sy needs no lower
            // test because y0 is never negative.
            if (sx >= 0 && sx < img.width && sy < img.height) out.set(x, y, img.at(sx, sy));
        }
    // Outlining the enlarged picture keeps the ring at one pixel instead of one zoomed pixel.
    outline(out);
    // The flash is moved into the window and enlarged with it: (19, 1) with radius 6 becomes (38,
    // 2) with radius 12 in the example above.
    if (shown.flash && m.r > 0) muzzle_flash(out, (m.x - x0) * zoom, (m.y - y0) * zoom, m.r * zoom, m.outer);
    return out;
}

Image object_picture(int number, int w, int h) {
    int ramp = hashed_ramp(number, {colour::steel + 4, colour::brown + 6, colour::blue + 2, colour::green + 2,
                                    colour::grey + 8});
    // The block is opaque from edge to edge, so outline would find nothing to ring and the frame
    // takes its place.
    Image img(w, h, tone(ramp, 1));
    img.fill_rect(0, 0, w, 2, tone(ramp, 0));
    img.fill_rect(0, h - 2, w, 2, tone(ramp, 2));
    img.frame(0, 0, w, h, colour::grey + outline_colour);
    // The four rivets are 2 by 2 and stay 3 pixels clear of each edge.
    for (int y : {3, h - 5})
        for (int x : {3, w - 5})
            img.fill_rect(x, y, 2, 2, tone(ramp, 0));
    // Below 12 pixels either way there is no room for the disc between the rivets.
    if (w >= 12 && h >= 12) img.disc(w / 2, h / 2, std::min(w, h) / 5, tone(ramp, 2));
    return img;
}

} // namespace sample
