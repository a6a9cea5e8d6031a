// The menus' pictures: title banners, check boxes, slider pieces, cursors, the load and save
// pages' boxes, and the six full-screen picture pages.
#pragma once

#include "tools/lib/pictures.h"

#include <vector>

namespace sample {

std::vector<Tile> make_menu_pictures();

} // namespace sample
