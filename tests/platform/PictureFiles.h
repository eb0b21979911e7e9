#pragma once
// Picture files made on the spot for the decoder's tests, with the format libraries themselves: PNG of
// any colour type, depth and interlacing, JPEG in grey, colour or print colours, baseline or
// progressive, and GIF with frames, transparency and interlacing; and small hand-made hostile GIFs.

// jpeglib.h needs FILE and size_t declared before it.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <gif_lib.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantor_test {

using namespace std::string_literals;

// --- PNG ----------------------------------------------------------------------------------------------

struct PngLayout {
  int width, height;
  int colourType;  // PNG_COLOR_TYPE_...
  int bitDepth;
  bool interlaced = false;
};

namespace detail {
inline void appendPng(png_structp png, png_bytep data, size_t size) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}
// Everything with a destructor lives in the caller: libpng leaves a failure by longjmp.
inline bool writePng(png_structp png, png_infop info, const PngLayout& layout, png_bytepp rows,
                     const png_color* palette, int colours, const png_byte* alpha, int alphas) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, png_uint_32(layout.width), png_uint_32(layout.height), layout.bitDepth, layout.colourType,
               layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (colours > 0) png_set_PLTE(png, info, palette, colours);
  if (alphas > 0) png_set_tRNS(png, info, alpha, alphas, nullptr);
  png_write_info(png, info);
  png_write_image(png, rows);  // all the passes of an interlaced picture
  png_write_end(png, nullptr);
  return true;
}
}  // namespace detail

// A PNG of rows of samples already packed as the colour type and depth lay them out (16-bit samples
// most significant byte first), with a palette and its alpha values (tRNS) when given.
inline std::string pngFile(const PngLayout& layout, std::vector<std::vector<uint8_t>> rows,
                           const std::vector<png_color>& palette = {}, const std::vector<uint8_t>& alpha = {}) {
  std::string file;
  std::vector<png_bytep> rowPointers;
  for (auto& row : rows) rowPointers.push_back(row.data());
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) throw std::runtime_error("libpng: no memory");
  png_set_write_fn(png, &file, &detail::appendPng, nullptr);
  const bool written = detail::writePng(png, info, layout, rowPointers.data(), palette.data(), int(palette.size()),
                                        alpha.data(), int(alpha.size()));
  png_destroy_write_struct(&png, &info);
  if (!written) throw std::runtime_error("libpng could not write the test picture");
  return file;
}

// The PNG with the size in its header replaced, the header's checksum made right again.
inline std::string withPngSize(std::string png, uint32_t width, uint32_t height) {
  const auto put32 = [&](size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) png[at + size_t(i)] = char(value >> (24 - 8 * i));
  };
  put32(16, width);
  put32(20, height);
  put32(29, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17)));  // "IHDR" and its 13 bytes
  return png;
}

// --- JPEG ---------------------------------------------------------------------------------------------

// A JPEG of width × height pixels given as interleaved samples: 1 for JCS_GRAYSCALE, 3 for JCS_RGB, 4
// for JCS_CMYK.
inline std::string jpegFile(int width, int height, J_COLOR_SPACE space, std::vector<uint8_t> samples,
                            bool progressive = false, int quality = 95) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);  // a failure here is a broken test: libjpeg ends the program
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  info.input_components = space == JCS_GRAYSCALE ? 1 : space == JCS_CMYK ? 4 : 3;
  info.in_color_space = space;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  const size_t stride = size_t(width) * size_t(info.input_components);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = samples.data() + info.next_scanline * stride;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string file(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return file;
}

// The JPEG with the size in its first start-of-frame segment replaced.
inline std::string withJpegSize(std::string jpeg, uint16_t width, uint16_t height) {
  for (size_t at = 2; at + 9 <= jpeg.size();) {
    const auto marker = uint8_t(jpeg[at + 1]);
    if (marker == 0xc0 || marker == 0xc2) {
      jpeg[at + 5] = char(height >> 8), jpeg[at + 6] = char(height);
      jpeg[at + 7] = char(width >> 8), jpeg[at + 8] = char(width);
      return jpeg;
    }
    at += 2 + (size_t(uint8_t(jpeg[at + 2])) << 8 | uint8_t(jpeg[at + 3]));
  }
  throw std::runtime_error("no start of frame");
}

// The JPEG with its last scan repeated: a progressive file of as many scans as wanted.
inline std::string withLastScanRepeated(const std::string& jpeg, int times) {
  const size_t scan = jpeg.rfind("\xff\xda"), end = jpeg.size() - 2;  // the last start of scan; EOI
  std::string repeated = jpeg.substr(0, end);
  for (int i = 0; i < times; ++i) repeated += jpeg.substr(scan, end - scan);
  return repeated + jpeg.substr(end);
}

// --- GIF ----------------------------------------------------------------------------------------------

struct GifFrame {
  int width, height;
  std::vector<uint8_t> indices;  // row by row
  int transparent = NO_TRANSPARENT_COLOR;
  bool interlaced = false;
  std::vector<uint32_t> localColours = {};  // 0xRRGGBB, a power of two of them; none: the global ones
};

namespace detail {
inline int appendGif(GifFileType* gif, const GifByteType* data, int size) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), size_t(size));
  return size;
}
inline ColorMapObject* colourMap(const std::vector<uint32_t>& colours) {
  std::vector<GifColorType> entries;
  for (uint32_t rgb : colours)
    entries.push_back(GifColorType{GifByteType(rgb >> 16), GifByteType(rgb >> 8), GifByteType(rgb)});
  return GifMakeMapObject(int(entries.size()), entries.data());
}
}  // namespace detail

// A GIF89a of the frames, each at the top left of a logical screen of the size, with the global colours
// (0xRRGGBB, a power of two of them).
inline std::string gifFile(int screenWidth, int screenHeight, const std::vector<uint32_t>& colours,
                           const std::vector<GifFrame>& frames) {
  std::string file;
  int error = 0;
  GifFileType* gif = EGifOpen(&file, &detail::appendGif, &error);
  if (!gif) throw std::runtime_error("giflib could not start the test picture");
  EGifSetGifVersion(gif, true);
  ColorMapObject* global = detail::colourMap(colours);
  bool written = EGifPutScreenDesc(gif, screenWidth, screenHeight, 8, 0, global) == GIF_OK;
  GifFreeMapObject(global);
  for (const GifFrame& frame : frames) {
    if (frame.transparent != NO_TRANSPARENT_COLOR) {
      GraphicsControlBlock control{};
      control.TransparentColor = frame.transparent;
      GifByteType extension[4];
      const size_t length = EGifGCBToExtension(&control, extension);
      written = written && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_OK;
    }
    ColorMapObject* local = frame.localColours.empty() ? nullptr : detail::colourMap(frame.localColours);
    if (!local && gif->Image.ColorMap) {  // giflib 5.2 would drop the last frame's colours without freeing them
      GifFreeMapObject(gif->Image.ColorMap);
      gif->Image.ColorMap = nullptr;
    }
    written = written && EGifPutImageDesc(gif, 0, 0, frame.width, frame.height, frame.interlaced, local) == GIF_OK;
    if (local) GifFreeMapObject(local);
    std::vector<int> order;  // the rows in the order they are stored
    if (frame.interlaced) {
      constexpr int kFirst[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (int y = kFirst[pass]; y < frame.height; y += kStep[pass]) order.push_back(y);
    } else {
      for (int y = 0; y < frame.height; ++y) order.push_back(y);
    }
    std::vector<uint8_t> indices = frame.indices;
    for (int y : order)
      written = written && EGifPutLine(gif, indices.data() + size_t(y) * size_t(frame.width), frame.width) == GIF_OK;
  }
  written = EGifCloseFile(gif, &error) == GIF_OK && written;
  if (!written) throw std::runtime_error("giflib could not write the test picture");
  return file;
}

// Hand-made hostile GIFs, each with a logical screen of 1 × 1 and two colours unless said.
// A first frame of 0 × 0, then a frame of 20000 × 20000 pixels (1.6 GB as pixels) in 47 bytes.
inline const std::string kGifEmptyThenHugeFrame =
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"
    ",\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00"
    ",\x00\x00\x00\x00\x20\x4e\x20\x4e\x00\x02\x02\x44\x01\x00;"s;
// A good 1 × 1 first frame, then a frame of 20000 × 20000 pixels.
inline const std::string kGifGoodThenHugeFrame =
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"
    ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00"
    ",\x00\x00\x00\x00\x20\x4e\x20\x4e\x00\x02\x02\x44\x01\x00;"s;
// A logical screen of 20000 × 20000 pixels around a good 1 × 1 frame.
inline const std::string kGifHugeScreen =
    "GIF89a\x20\x4e\x20\x4e\x80\x00\x00\xff\xff\xff\x00\x00\x00"
    ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;"s;

// A GIF of `count` good 1 x 1 frames, 15 bytes each.
inline std::string gifOfTinyFrames(int count) {
  std::string file = "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"s;
  for (int i = 0; i < count; ++i) file += ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00"s;
  return file + ";";
}

}  // namespace vantor_test
