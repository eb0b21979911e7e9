#pragma once
// The player's picture decoder (SDL2_image), which it installs for flash.display.Loader.

#include <memory>
#include <string_view>

#include "flash/display/Bitmap.h"

namespace player {

// PNG, JPEG or GIF bytes as straight-alpha ARGB pixels; null when they do not decode.
std::shared_ptr<flash::display::BitmapData> decodePicture(std::string_view bytes);

}  // namespace player
