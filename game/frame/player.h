// The per-tic step that moves the whole world, and its two companions.
#pragma once

void domovethings();
void MultiPlayLimits();
void PauseMultiPlay();
