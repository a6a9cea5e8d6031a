// The sample art's one drawing style (tools/README.md describes it): flat shapes in three tones of
// one colour ramp, a dark outline round every solid sprite, glowing effects without one, and no
// numbers on any picture. Each routine keeps the size the caller gives, so a sprite's size, which
// clipping and aiming read, does not depend on how it is drawn.
#pragma once

#include "tools/lib/image.h"
#include "tools/lib/palette.h"

namespace sample {

// What a state table shows a picture as: a figure in a pose, a missile, a blast or puff, debris, a
// pick-up, or a weapon in the player's hand.
enum class Look { figure, missile, effect, debris, item, hand };
// What the hand holds.
enum class Held {
    shotgun,
    uzi,
    rail,
    launcher,
    grenade,
    mine,
    hothead,
    heart,
    sword,
    fist,
    star,
    chops,
    drop,
    clip,
    bolt // the rail gun's barrel over a flame: a rest picture the fireball flies with too
};
enum class Pose { stand, run, jump, fall, crawl, swim, fly, sit, climb, pain, die, dead, attack, duck };

struct Shown {
    Look look = Look::figure;
    Pose pose = Pose::stand;
    int rotation = 0; // 0 faces the viewer, 4 turns its back, 1-3 between (5-7 are drawn mirrored)
    int frame = 0, frames = 1;
    Held held = Held::fist;
    bool flash = false; // a weapon's firing frame, which the game draws unshaded
};

// The outline colour, and the three tones of a ramp: light face, middle, dark side; the 32-colour
// ramps (grey, brown, steel, the player's) step further than the 16-colour ones.
constexpr int outline_colour = 27; // grey ramp: near black
inline int tone(int ramp, int k) {
    bool long_ramp = ramp < colour::blood || (ramp >= colour::player && ramp < colour::purple);
    return ramp + (long_ramp ? 4 : 3) * k;
}

// The picture scaled to w x h, nearest pixel (the same picture when it has that size).
Image fitted(const Image& img, int w, int h);
// A dark line round every opaque pixel of a sprite.
void outline(Image& img);
// A thick line from (x0, y0) to (x1, y1).
void limb(Image& img, int x0, int y0, int x1, int y1, int radius, int colour);

// A person of the ramp in the pose, 40 x 64, feet on the bottom row.
Image figure_picture(int ramp, const Shown& shown);
// A missile seen from the rotation, a blast or puff at its frame, scattered pieces.
Image missile_picture(int number, const Shown& shown, int w, int h);
Image effect_picture(int number, const Shown& shown, int w, int h);
Image debris_picture(int number, int w, int h);
// A pick-up lying on the bottom of the picture: keys, cards, weapons, ammunition, health, armour and
// inventory items, each by its picture number; inventory_icon is the inventory's own 24 x 20 icon.
Image item_picture(int number, int w, int h);
Image inventory_icon(int item);
// A weapon in the hand seen from behind, rising from the bottom edge: the frame shifts it a little
// (recoil, reload, swing); a flash frame burns brightest at the bore. At zoom 1 the whole design is
// fitted to w x h; at zoom 2 its top (the weapon and the hand on it) fills w x h twice as large.
Image hand_picture(const Shown& shown, int w, int h, int zoom = 1);
// Any other picture the code names: a riveted plate in a colour of its own.
Image object_picture(int number, int w, int h);

} // namespace sample
