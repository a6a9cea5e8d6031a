// Lighting: the shade of a light's sector follows the light's state, step by step while it animates.
#include "game/world/light.h"

#include "game/actors/user.h"
#include "game/frame/game.h"
#include "game/world/tags.h"

namespace {

// Switches and animates lights kept as sprites in the STAT_LIGHTING list, whose ordinary fields
// hold settings: lotag the match, clipdist the kind, xvel the bright and yvel the dark end of the
// shade, zvel's high byte the step, ang the period, z a timer. DoLightingMatch turns lights on or
// off and DoLighting steps the lit ones. Both write through SectorLightShade, which adds a shade
// to stored base shades, and DiffuseLighting, which passes it to sprites of the same lotag. Lower
// shades are brighter.
bool Has(const spritetype* sp, std::uint16_t bit) {
    return (static_cast<std::uint16_t>(sp->extra) & bit) != 0;
}
void Set(spritetype* sp, std::uint16_t bit) {
    sp->extra = static_cast<std::int16_t>(sp->extra | bit);
}
void Clear(spritetype* sp, std::uint16_t bit) {
    sp->extra = static_cast<std::int16_t>(sp->extra & ~bit);
}
void Flip(spritetype* sp, std::uint16_t bit) {
    sp->extra = static_cast<std::int16_t>(sp->extra ^ bit);
}

std::int8_t LowByte(std::int16_t v) {
    return static_cast<std::int8_t>(v & 0xFF);
}
std::int8_t HighByte(std::int16_t v) {
    return static_cast<std::int8_t>((v >> 8) & 0xFF);
}

void Apply(spritetype* sp) {
    SectorLightShade(sp, sp->shade);
    DiffuseLighting(sp);
}

// Applies the light with palette 0 for this one call.
void ApplyDark(spritetype* sp) {
    std::uint8_t pal = sp->pal;
    sp->pal = 0;
    Apply(sp);
    // Flicker's bright step applies sp->pal as it finds it, so without this the light would lose
    // its colour after one dark step.
    sp->pal = pal;
}

void SetOn(spritetype* sp, USER* u) {
    Set(sp, LIGHTF_ON);
    sp->shade = static_cast<std::int8_t>(-LowByte(sp->xvel));
    sp->pal = u ? u->spal : 0;
}

void Flicker(spritetype* sp) {
    // The roll is 0 to 127, so 63 in 128 steps take a random shade counted up from -xvel; the
    // others drop to the dark shade.
    if ((krand() & 0x7FFF) / 256 > 64) {
        sp->shade = static_cast<std::int8_t>(RandomRange(sp->xvel + sp->yvel) - sp->xvel);
        Apply(sp);
    } else {
        sp->shade = LowByte(sp->yvel);
        ApplyDark(sp);
    }
}

void StepLight(std::int16_t i) {
    spritetype* sp = &sprite[i];
    std::int8_t step = HighByte(sp->zvel);
    switch (sp->clipdist) {
    case LIGHT_FLICKER:
        Flicker(sp);
        break;
    case LIGHT_PULSE:
        if (Has(sp, LIGHTF_DARKER)) {
            sp->shade = static_cast<std::int8_t>(sp->shade + step);
            // The shade may pass the end by part of a step before turning: with yvel 10 and step
            // 4, 8 goes to 12 and the next step returns to 8.
            if (sp->shade >= sp->yvel) Flip(sp, LIGHTF_DARKER);
        } else {
            sp->shade = static_cast<std::int8_t>(sp->shade - step);
            if (sp->shade <= -sp->xvel) Flip(sp, LIGHTF_DARKER);
        }
        Apply(sp);
        break;
    case LIGHT_FLICKER_ON:
        Flicker(sp);
        // Each step has an 8 in 128 chance to settle: full brightness, and ON cleared so that
        // DoLighting stops stepping it.
        if ((krand() & 0x7FFF) / 256 < 8) {
            sp->shade = static_cast<std::int8_t>(-LowByte(sp->xvel));
            Apply(sp);
            Clear(sp, LIGHTF_ON);
        }
        break;
    case LIGHT_FADE_TO_ON:
        if (Has(sp, LIGHTF_DARKER)) {
            sp->shade = static_cast<std::int8_t>(sp->shade + step);
            if (sp->shade >= sp->yvel) {
                // Flipping at the end of a fade prepares the opposite direction, so a later toggle
                // (state -1) fades back. ON here means that the fade is running.
                Flip(sp, LIGHTF_DARKER);
                sp->pal = 0;
                Clear(sp, LIGHTF_ON);
            }
        } else {
            sp->shade = static_cast<std::int8_t>(sp->shade - step);
            sp->pal = User[i] ? User[i]->spal : 0;
            if (sp->shade <= -sp->xvel) {
                Flip(sp, LIGHTF_DARKER);
                Clear(sp, LIGHTF_ON);
            }
        }
        Apply(sp);
        break;
    default:
        break;
    }
}

} // namespace

void SectorLightShade(spritetype* sp, short intensity) {
    if (sp->sectnum < 0 || sp->sectnum >= numsectors) return;
    if (Has(sp, LIGHTF_NEGATE)) intensity = static_cast<short>(-intensity);
    sectortype& sec = sector[sp->sectnum];
    bool palette = !Has(sp, LIGHTF_NO_PALETTE);
    if (!Has(sp, LIGHTF_NO_FLOOR)) {
        // Written from the stored base, not from the current shade, so repeated calls don't drift:
        // base 10 with intensity -20 gives -10 each time.
        sec.floorshade = static_cast<std::int8_t>(sp->xoffset + intensity);
        if (palette) sec.floorpal = sp->pal;
    }
    if (!Has(sp, LIGHTF_NO_CEILING)) {
        sec.ceilingshade = static_cast<std::int8_t>(sp->yoffset + intensity);
        if (palette) sec.ceilingpal = sp->pal;
    }
    // The index comes from the pointer, so sp must point into sprite[], never at a copy.
    USER* u = User[sp - sprite];
    if (Has(sp, LIGHTF_NO_WALLS) || !u || !u->wall_shade) return;
    // The base shades were taken at set-up; walls beyond them are left alone.
    int n = 0;
    // n walks the base shades in a fixed order: a wall, then its neighbour if LIGHTF_NEXT_WALLS is
    // set. Changing that flag after set-up would pair walls with the wrong base shades.
    for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum && n < u->wall_shade_size; ++w) {
        wall[w].shade = static_cast<std::int8_t>(u->wall_shade[n++] + intensity);
        if (palette) wall[w].pal = sp->pal;
        std::int16_t nw = wall[w].nextwall;
        if (Has(sp, LIGHTF_NEXT_WALLS) && nw >= 0 && n < u->wall_shade_size) {
            wall[nw].shade = static_cast<std::int8_t>(u->wall_shade[n++] + intensity);
            if (palette) wall[nw].pal = sp->pal;
        }
    }
}

void DiffuseLighting(spritetype* sp) {
    for (std::int16_t i = headspritestat[STAT_LIGHTING_DIFFUSE]; i >= 0; i = nextspritestat[i]) {
        spritetype* dsp = &sprite[i];
        if (dsp->lotag != sp->lotag) continue;
        // The shade falls off by ang per clipdist level: level 1, ang 5 and a light at -20 give 2
        // * 5 - 20 = -10, capped at the light's dark shade.
        auto shade = static_cast<std::int16_t>((dsp->clipdist + 1) * dsp->ang + sp->shade);
        if (shade > sp->yvel) shade = sp->yvel;
        if (!Has(dsp, LIGHTF_NO_PALETTE)) dsp->pal = sp->pal;
        SectorLightShade(dsp, shade);
    }
}

void DoLightingMatch(std::int16_t match, std::int16_t state) {
    for (std::int16_t i = headspritestat[STAT_LIGHTING]; i >= 0; i = nextspritestat[i]) {
        spritetype* sp = &sprite[i];
        if (sp->lotag != match || sp->clipdist > LIGHT_FADE_TO_ON) continue;
        Set(sp, LIGHTF_MATCHED);
        std::int16_t on = state;
        // A toggle looks at each light's own bit, so a group with mixed states swaps them.
        if (on == -1) on = Has(sp, LIGHTF_ON) ? 0 : 1;
        switch (sp->clipdist) {
        case LIGHT_CONSTANT:
            if (on) {
                SetOn(sp, User[i]);
            } else {
                Clear(sp, LIGHTF_ON);
                sp->shade = LowByte(sp->yvel);
                sp->pal = 0;
            }
            Apply(sp);
            break;
        case LIGHT_FLICKER:
        case LIGHT_PULSE:
        case LIGHT_FLICKER_ON:
            if (on) {
                // DoLighting sets the shade at its next step; switching off must write the dark
                // shade here, as no more steps follow.
                Set(sp, LIGHTF_ON);
                break;
            }
            Clear(sp, LIGHTF_ON);
            sp->shade = LowByte(sp->yvel);
            if (sp->clipdist == LIGHT_FLICKER_ON)
                ApplyDark(sp);
            else
                Apply(sp);
            break;
        case LIGHT_FADE_TO_ON:
            if (state == 1)
                Clear(sp, LIGHTF_DARKER);
            else if (state == 0)
                Set(sp, LIGHTF_DARKER);
            Set(sp, LIGHTF_ON);
            break;
        default:
            break;
        }
    }
}

void InitLighting() {
    for (std::int16_t i = headspritestat[STAT_LIGHTING], next; i >= 0; i = next) {
        next = nextspritestat[i];
        // DoLightingMatch marks the lights it handles, so the first one of a lotag decides the
        // state for its group.
        if (!Has(&sprite[i], LIGHTF_MATCHED))
            DoLightingMatch(sprite[i].lotag, Has(&sprite[i], LIGHTF_ON) ? 1 : 0);
    }
}

void DoLighting() {
    for (std::int16_t i = headspritestat[STAT_LIGHTING]; i >= 0; i = nextspritestat[i]) {
        spritetype* sp = &sprite[i];
        if (!Has(sp, LIGHTF_ON)) continue;
        // A period below 1 would never end the step loop: such a light steps once per tic.
        std::int32_t period = sp->ang > 0 ? sp->ang : 3;
        // The timer keeps its remainder: with period 4, z goes 3, 6 to 2, 5 to 1, 4 to 0, three
        // steps in four calls.
        sp->z += 3;
        while (sp->z >= period) {
            sp->z -= period;
            StepLight(i);
            // A step can end the animation; going on would start a finished fade back the other
            // way.
            if (!Has(sp, LIGHTF_ON)) break;
        }
    }
}
