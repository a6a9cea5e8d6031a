// Start and stop of the keyboard handler.
#pragma once

void initkeys();
void uninitkeys();
