#pragma once
// Decoding the pictures Loader shows: PNG with libpng, JPEG with libjpeg and GIF with giflib. The size of
// every image a file declares is checked before any of its pixels are made, so that a small file cannot
// make the decoder allocate a huge picture. No runtime object is made here: this runs on the web
// client's worker as well as on the main thread.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace flash::display {

// The largest picture a bitmap holds.
inline constexpr uint32_t kMaxPictureSide = 8191;
inline constexpr uint32_t kMaxPicturePixels = 16'777'215;
// The most frames a GIF may have: far more than any animation, far fewer than a hostile file's.
inline constexpr uint32_t kMaxGifFrames = 10'000;

// A decoded picture: width × height straight-alpha 0xAARRGGBB pixels, row by row (BitmapData's layout).
struct Picture {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

// The picture in the bytes of a PNG, JPEG or GIF file, or nothing when they are none of these, are cut
// off or damaged, or declare an image of more than kMaxPictureSide pixels a side or kMaxPicturePixels
// in all. A picture without alpha comes out opaque; a GIF's transparent colour has alpha 0.
//
// A GIF shows its first frame (at the frame's own size), but every frame's size counts, and so does
// the logical screen's; one of more than kMaxGifFrames frames is refused. A JPEG in print colours
// (CMYK) is refused. Safe to call on any thread.
std::optional<Picture> decodePicture(std::string_view bytes);

}  // namespace flash::display
