// Dressing of map sprites at level start.
#pragma once

void JS_SpriteSetup();
