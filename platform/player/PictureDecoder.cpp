/*
 * Decodes a picture held in memory by choosing an SDL_image loader from its leading bytes,
 * converting the result to 32-bit ARGB and copying that into a new BitmapData.
 */
#include "player/PictureDecoder.h"

#include <SDL_image.h>

#include <cstring>

namespace player {

namespace {
struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
}  // namespace

std::shared_ptr<flash::display::BitmapData> decodePicture(std::string_view bytes) {
  // The stream reads the caller's bytes in place; SDL refuses a size of zero, so empty input ends
  // here.
  SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!source) return nullptr;
  // Whatever lacks a PNG or GIF signature is tried as JPEG.
  Surface decoded(bytes.starts_with("\x89PNG") ? IMG_LoadPNG_RW(source)
                  : bytes.starts_with("GIF8")  ? IMG_LoadGIF_RW(source)
                                               : IMG_LoadJPG_RW(source));
  // Closed before the null check, so a failed decode frees the stream too.
  SDL_RWclose(source);
  if (!decoded) return nullptr;
  // A colour key becomes alpha; a picture without alpha comes out opaque.
  const Surface argb(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!argb || argb->w < 1 || argb->h < 1) return nullptr;

  auto picture = flash::create<flash::display::BitmapData>(argb->w, argb->h, true, 0);
  if (SDL_LockSurface(argb.get()) != 0) return nullptr;
  const auto* row = static_cast<const uint8_t*>(argb->pixels);
  // Source rows are pitch bytes apart and may be padded, while the picture's are packed: at width
  // 3, row 2 starts at pixel 6.
  for (int y = 0; y < argb->h; ++y, row += argb->pitch)
    std::memcpy(picture->pixels().data() + size_t(y) * size_t(argb->w), row, size_t(argb->w) * sizeof(uint32_t));
  SDL_UnlockSurface(argb.get());
  return picture;
}

}  // namespace player
