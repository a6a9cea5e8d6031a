// The sector and status lists of sprites: doubly linked, new members at the head, free sprites in
// status list MAXSTATUS. A deleted sprite keeps its next link until it is reused, so a walk that
// reads the next number before handling the current sprite survives that sprite's deletion.
#include "engine/build.h"

namespace {

void unlink(std::int16_t* head, std::int16_t* prev, std::int16_t* next, std::int16_t list, std::int16_t s) {
    if (prev[s] >= 0)
        next[prev[s]] = next[s];
    else
        head[list] = next[s];
    if (next[s] >= 0) prev[next[s]] = prev[s];
}

void link_head(std::int16_t* head, std::int16_t* prev, std::int16_t* next, std::int16_t list,
               std::int16_t s) {
    prev[s] = -1;
    next[s] = head[list];
    if (head[list] >= 0) prev[head[list]] = s;
    head[list] = s;
}

bool in_use(std::int16_t s) {
    return s >= 0 && s < MAXSPRITES && sprite[s].statnum != MAXSTATUS;
}

} // namespace

void initspritelists() {
    for (auto& h : headspritesect)
        h = -1;
    for (auto& h : headspritestat)
        h = -1;
    for (std::int16_t i = MAXSPRITES - 1; i >= 0; --i) {
        link_head(headspritestat, prevspritestat, nextspritestat, MAXSTATUS, i);
        prevspritesect[i] = nextspritesect[i] = -1;
        sprite[i].sectnum = MAXSECTORS;
        sprite[i].statnum = MAXSTATUS;
    }
}

std::int16_t insertsprite(std::int16_t sectnum, std::int16_t statnum) {
    std::int16_t s = headspritestat[MAXSTATUS];
    if (s < 0 || sectnum < 0 || sectnum >= MAXSECTORS || statnum < 0 || statnum >= MAXSTATUS) return -1;
    unlink(headspritestat, prevspritestat, nextspritestat, MAXSTATUS, s);
    link_head(headspritestat, prevspritestat, nextspritestat, statnum, s);
    link_head(headspritesect, prevspritesect, nextspritesect, sectnum, s);
    // Nothing of the sprite that held the slot before survives: a saved game holds only the sprites
    // in use, and a game loaded from it must find the same new sprites.
    sprite[s] = spritetype{};
    sprite[s].statnum = statnum;
    sprite[s].sectnum = sectnum;
    return s;
}

int deletesprite(std::int16_t s) {
    if (!in_use(s)) return -1;
    unlink(headspritesect, prevspritesect, nextspritesect, sprite[s].sectnum, s);
    unlink(headspritestat, prevspritestat, nextspritestat, sprite[s].statnum, s);
    link_head(headspritestat, prevspritestat, nextspritestat, MAXSTATUS, s);
    prevspritesect[s] = -1;
    sprite[s].sectnum = MAXSECTORS;
    sprite[s].statnum = MAXSTATUS;
    return 0;
}

int changespritesect(std::int16_t s, std::int16_t newsectnum) {
    if (!in_use(s) || newsectnum < 0 || newsectnum >= MAXSECTORS) return -1;
    if (sprite[s].sectnum == newsectnum) return 0;
    unlink(headspritesect, prevspritesect, nextspritesect, sprite[s].sectnum, s);
    link_head(headspritesect, prevspritesect, nextspritesect, newsectnum, s);
    sprite[s].sectnum = newsectnum;
    return 0;
}

int changespritestat(std::int16_t s, std::int16_t newstatnum) {
    if (!in_use(s) || newstatnum < 0 || newstatnum >= MAXSTATUS) return -1;
    if (sprite[s].statnum == newstatnum) return 0;
    unlink(headspritestat, prevspritestat, nextspritestat, sprite[s].statnum, s);
    link_head(headspritestat, prevspritestat, nextspritestat, newstatnum, s);
    sprite[s].statnum = newstatnum;
    return 0;
}
