// The cut-scenes: the opening animation and the three end-of-episode animations, played full screen
// from their ANM files with the sound cues of given frames.
#pragma once

#include <cstdint>

extern std::int16_t ANIMnum;
extern std::int32_t ANIMnumframes;
extern const char* const ANIMname[4];

// The file image of animation n, from the cache or the file; null when it is missing.
std::uint8_t* LoadAnm(std::int16_t anim_num);
void playanm(std::int16_t anim_num);

// The cue routine of each animation, called with the frame and the frame count before the frame
// is shown: adds the frame's display time to ototalclock and plays its sounds.
void AnimShareIntro(std::int32_t frame, std::int32_t numframes);
void AnimSerp(std::int32_t frame, std::int32_t numframes);
void AnimSumo(std::int32_t frame, std::int32_t numframes);
void AnimZilla(std::int32_t frame, std::int32_t numframes);

// A shade table 0 whose every shade maps each colour to itself: the cut-scenes and the title
// pictures are drawn through it unshaded.
std::uint8_t* IdentityShades();
