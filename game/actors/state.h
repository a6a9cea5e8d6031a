// Animation states: the STATE and STATE_GROUP records, the compact form each group is written in
// and its expansion at compile time, and the state machine's entries.
#pragma once

#include "game/actors/user.h"

#include <array>
#include <cstddef>
#include <cstdint>

struct STATE_GROUP;

struct STATE {
    std::int16_t Pic;  // 0: jump to NextGroup
    std::int32_t Tics; // low 16 bits clock units, high bits STATE_FLAG
    ANIMATOR Animator; // null: none
    STATE* NextState;
    STATE_GROUP* NextGroup; // the group a jump state (Pic 0) starts
};

// STATE_FLAG bits of a state's Tics.
constexpr std::int32_t SF_QUICK_CALL = 0x10000, SF_PLAYER_FUNC = 0x20000, SF_TIC_ADJUST = 0x40000,
                       SF_PIC_REDIRECT = 0x80000, SF_TICS_MASK = 0xFFFF;

constexpr int MAX_ROTATIONS = 5;

// The first state of each rotation; entry 0 is the group's first state.
struct STATE_GROUP {
    STATE* Rotation[MAX_ROTATIONS];
};

// One frame of a group's compact form: picture offset from the rotation's start picture, tics with
// flags, animator and the index of the next frame in the same rotation (NEXT_GROUP: a jump state).
struct STATE_FRAME {
    std::int16_t offset;
    std::int32_t tics;
    ANIMATOR animator;
    std::int16_t next;
};
constexpr std::int16_t NEXT_GROUP = -1;

// The expanded states of a group: rotation r's frame f is s[r][f].
template <std::size_t R, std::size_t F> struct STATE_TABLE { STATE s[R][F]; };

// Expands a group written once into its rotations; `self` is the table being defined, so the next
// links point into it. `jump` is the group a NEXT_GROUP frame starts.
template <std::size_t R, std::size_t F>
constexpr STATE_TABLE<R, F> ExpandStates(const std::array<std::int16_t, R>& start,
                                         const std::array<STATE_FRAME, F>& frames, STATE (*self)[F],
                                         STATE_GROUP* jump = nullptr) {
    STATE_TABLE<R, F> t{};
    for (std::size_t r = 0; r < R; ++r)
        for (std::size_t f = 0; f < F; ++f) {
            const STATE_FRAME& fr = frames[f];
            if (fr.next == NEXT_GROUP)
                t.s[r][f] = STATE{0, fr.tics, fr.animator, nullptr, jump};
            else
                t.s[r][f] = STATE{static_cast<std::int16_t>(start[r] + fr.offset), fr.tics, fr.animator,
                                  &self[r][fr.next], nullptr};
        }
    return t;
}

template <std::size_t R, std::size_t F> constexpr STATE_GROUP GroupOf(STATE_TABLE<R, F>& t) {
    STATE_GROUP g{};
    for (std::size_t r = 0; r < R; ++r)
        g.Rotation[r] = t.s[r];
    return g;
}

// Rotation start pictures spaced `step` apart from `first`.
template <std::size_t R>
constexpr std::array<std::int16_t, R> RotationStarts(std::int16_t first, std::int16_t step) {
    std::array<std::int16_t, R> a{};
    for (std::size_t r = 0; r < R; ++r)
        a[r] = static_cast<std::int16_t>(first + step * static_cast<std::int16_t>(r));
    return a;
}

// The animator of states that do nothing.
int NullAnimator(std::int16_t SpriteNum);
// Tics = 0, State and StateStart = state.
void ChangeState(std::int16_t SpriteNum, STATE* state);
// Starts the group's first state; nothing for a missing group or a record without a valid state.
void NewStateGroup(std::int16_t SpriteNum, STATE_GROUP* group);
// Stops the engine animating a picture that a state shows.
void PicAnimOff(std::int16_t picnum);
// The state step of one sprite.
void StateControl(std::int16_t SpriteNum);
