// Decoding a promotion picture: 600 x 400 pixels of a photo-like scene (soft gradients, a few shapes,
// some grain), as a PNG, a JPEG of quality 85 and a GIF of 216 colours, each decoded whole as the web
// client's worker does for the loader.

#include <benchmark/benchmark.h>

// jpeglib.h needs FILE and size_t declared before it.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "flash/display/Picture.h"

namespace {

// The drawing, the encoders and the check after decoding share this size, and a picture's samples
// are 600 * 400 * 3 = 720,000 bytes in rows without padding. The sun and the hill use fixed
// coordinates, so they do not scale with it.
constexpr int kWidth = 600, kHeight = 400;

// The scene as 8-bit R, G, B samples.
std::vector<uint8_t> scene() {
  std::vector<uint8_t> rgb;
  uint32_t grain = 12345;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      // Unsigned overflow wraps, and the fixed seed gives the same grain, and so the same picture,
      // in every run.
      grain = grain * 1103515245 + 12345;
      // The top four bits, 0 to 15, become -8 to 7.
      const int noise = int(grain >> 28) - 8;
      const int dx = x - 420, dy = y - 180;
      const bool sun = dx * dx + dy * dy<70 * 70, hill = y> 300 - (x % 200) / 4;
      const int r = sun    ? 250
                    : hill ? 60 + y / 8
                           : 90 + y / 3,
                g = sun    ? 210
                    : hill ? 140 + x / 20
                           : 150 + y / 4,
                b = sun    ? 80
                    : hill ? 50
                           : 230 - y / 4;
      // The sun's red of 250 plus 7 is 257, which would wrap to 1 in a byte without the clamp.
      for (int c : {r, g, b}) rgb.push_back(uint8_t(std::clamp(c + noise, 0, 255)));
    }
  return rgb;
}

std::string pngOf(const std::vector<uint8_t>& rgb) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kWidth;
  image.height = kHeight;
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // With no buffer, libpng only works out the size needed; the second call writes the file.
  png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr);
  std::string file(size, '\0');
  if (!png_image_write_to_memory(&image, file.data(), &size, 0, rgb.data(), 0, nullptr)) return {};
  file.resize(size);
  return file;
}

std::string jpegOf(const std::vector<uint8_t>& rgb) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Given a null buffer, libjpeg allocates the output itself, and it stays ours to free after the
  // copy below.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = kWidth;
  info.image_height = kHeight;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on the input colour space set above and reset the quality, so this call
  // stands between the two.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 85, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(rgb.data()) + size_t(info.next_scanline) * kWidth * 3;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string file(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return file;
}

// giflib takes a return other than the size asked for as a failed write. UserData is the string
// given to EGifOpen, which must live until the file is closed.
int appendGif(GifFileType* gif, const GifByteType* data, int size) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), size_t(size));
  return size;
}

// In the 6 × 6 × 6 colour cube.
std::string gifOf(const std::vector<uint8_t>& rgb) {
  // A GIF colour map's length must be a power of two; entries 216 to 255 stay black and no pixel
  // uses them.
  std::vector<GifColorType> cube(256);
  for (int i = 0; i < 216; ++i)
    cube[size_t(i)] = GifColorType{GifByteType(i / 36 * 51), GifByteType(i / 6 % 6 * 51), GifByteType(i % 6 * 51)};
  std::string file;
  int error = 0;
  GifFileType* gif = EGifOpen(&file, &appendGif, &error);
  if (!gif) return {};
  ColorMapObject* colours = GifMakeMapObject(256, cube.data());
  bool written = EGifPutScreenDesc(gif, kWidth, kHeight, 8, 0, colours) == GIF_OK &&
                 EGifPutImageDesc(gif, 0, 0, kWidth, kHeight, false, nullptr) == GIF_OK;
  GifFreeMapObject(colours);
  std::vector<GifPixelType> line(kWidth);
  for (int y = 0; y < kHeight && written; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const uint8_t* p = rgb.data() + (size_t(y) * kWidth + size_t(x)) * 3;
      // Adding 25 rounds to the nearest multiple of 51: 76 gives level 1, 77 gives 2, and 255
      // gives 5, so the index never passes 215.
      line[size_t(x)] = GifPixelType((p[0] + 25) / 51 * 36 + (p[1] + 25) / 51 * 6 + (p[2] + 25) / 51);
    }
    written = EGifPutLine(gif, line.data(), kWidth) == GIF_OK;
  }
  // The close comes first in the condition so that it runs, and frees the encoder, even after a
  // failed line.
  written = EGifCloseFile(gif, &error) == GIF_OK && written;
  return written ? file : std::string();
}

void BM_DecodePromotionPicture(benchmark::State& state) {
  const std::vector<uint8_t> rgb = scene();
  // Encoded before the loop, so only decoding is timed.
  const std::string file = state.range(0) == 0 ? pngOf(rgb) : state.range(0) == 1 ? jpegOf(rgb) : gifOf(rgb);
  state.SetLabel(state.range(0) == 0 ? "PNG" : state.range(0) == 1 ? "JPEG q85" : "GIF");
  if (file.empty()) state.SkipWithError("the picture could not be made");
  for (auto _ : state) {
    auto picture = flash::display::decodePicture(file);
    if (!picture || picture->width != kWidth) state.SkipWithError("the picture did not decode");
    benchmark::DoNotOptimize(picture);
  }
  state.counters["file_KB"] = double(file.size()) / 1024;
  // Throughput counts the encoded bytes, not the decoded pixels.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
BENCHMARK(BM_DecodePromotionPicture)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
