// The picture decoder: each kind of PNG, JPEG and GIF decoded to straight-alpha pixels, every size a file
// declares (every GIF frame's included) checked before pixels are made, and cut-off or damaged files
// refused without harm.

#include "flash/display/Picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "PictureFiles.h"

namespace {

using flash::display::decodePicture;
using flash::display::kMaxGifFrames;
using flash::display::kMaxPicturePixels;
using flash::display::kMaxPictureSide;
using flash::display::Picture;
using vantor_test::GifFrame;
using vantor_test::PngLayout;

// 9 × 9 pixels, each of its own colour and alpha: enough rows and columns for every pass of an
// interlaced PNG or GIF.
constexpr int kSide = 9;
uint32_t patterned(int x, int y) {
  return uint32_t(0x40 + 8 * x + y) << 24 | uint32_t(28 * x) << 16 | uint32_t(28 * y) << 8 | uint32_t(x + kSide * y);
}
std::vector<uint32_t> patternedPixels() {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) pixels.push_back(patterned(x, y));
  return pixels;
}
std::vector<std::vector<uint8_t>> rgbaRows(const std::vector<uint32_t>& pixels, int width) {
  std::vector<std::vector<uint8_t>> rows;
  for (size_t at = 0; at < pixels.size(); at += size_t(width)) {
    auto& row = rows.emplace_back();
    for (size_t x = 0; x < size_t(width); ++x) {
      const uint32_t p = pixels[at + x];
      row.insert(row.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)});
    }
  }
  return rows;
}

// A 9 × 9 GIF frame whose index is (x + y) % 4.
GifFrame diagonalFrame(bool interlaced) {
  GifFrame frame{kSide, kSide, {}};
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) frame.indices.push_back(uint8_t((x + y) % 4));
  frame.interlaced = interlaced;
  return frame;
}
const std::vector<uint32_t> kGifColours{0xff0000, 0x00ff00, 0x0000ff, 0xffffff};
std::vector<uint32_t> diagonalPixels() {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) pixels.push_back(0xff000000 | kGifColours[size_t((x + y) % 4)]);
  return pixels;
}

// 16 × 16 samples in four 8 × 8 quadrants: for a JPEG, whose blocks are 8 × 8, each quadrant stays one
// colour but for the rounding of its compression.
std::vector<uint8_t> quadrants(const std::vector<std::vector<uint8_t>>& colours) {
  std::vector<uint8_t> samples;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const auto& c = colours[size_t((y / 8) * 2 + x / 8)];
      samples.insert(samples.end(), c.begin(), c.end());
    }
  return samples;
}
const std::vector<std::vector<uint8_t>> kRgbQuadrants{
    {0xff, 0x80, 0x00}, {0x00, 0x40, 0xc0}, {0x20, 0xa0, 0x20}, {0xf0, 0xf0, 0xf0}};
const std::vector<std::vector<uint8_t>> kGreyQuadrants{{0x10}, {0x60}, {0xa0}, {0xf0}};

std::string rgbJpeg(bool progressive = false) {
  return vantor_test::jpegFile(16, 16, JCS_RGB, quadrants(kRgbQuadrants), progressive);
}
std::string diagonalGif() { return vantor_test::gifFile(kSide, kSide, kGifColours, {diagonalFrame(true)}); }
std::string patternedPng() {
  return vantor_test::pngFile({kSide, kSide, PNG_COLOR_TYPE_RGB_ALPHA, 8, true}, rgbaRows(patternedPixels(), kSide));
}

struct Exact {
  const char* name;
  std::string file;
  int width, height;
  std::vector<uint32_t> pixels;
};

TEST(PictureTest, EachKindOfPngAndGifDecodesToItsStraightAlphaPixels) {
  using vantor_test::gifFile;
  using vantor_test::pngFile;
  const std::vector<png_color> palette{{0xff, 0, 0}, {0, 0xff, 0}, {0, 0, 0xff}};
  GifFrame transparentBlue{3, 2, {0, 1, 2, 3, 2, 0}, 2};
  GifFrame ownColours{2, 1, {0, 1}};
  ownColours.localColours = {0x123456, 0xabcdef};
  const Exact cases[] = {
      {"PNG RGBA",
       pngFile({2, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8},
               {{0xff, 0, 0, 0xff, 0, 0xff, 0, 0x80}, {0, 0, 0xff, 0, 0xff, 0xff, 0xff, 0xff}}),
       2,
       2,
       {0xffff0000, 0x8000ff00, 0x000000ff, 0xffffffff}},
      {"PNG RGB is opaque",
       pngFile({2, 1, PNG_COLOR_TYPE_RGB, 8}, {{0x12, 0x34, 0x56, 0xfe, 0xdc, 0xba}}),
       2,
       1,
       {0xff123456, 0xfffedcba}},
      {"PNG 4-bit palette with alpha",
       pngFile({3, 1, PNG_COLOR_TYPE_PALETTE, 4}, {{0x01, 0x20}}, palette, {0xff, 0x80, 0}),
       3,
       1,
       {0xffff0000, 0x8000ff00, 0x000000ff}},
      {"PNG 2-bit grey",
       pngFile({4, 1, PNG_COLOR_TYPE_GRAY, 2}, {{0b00'01'10'11}}),
       4,
       1,
       {0xff000000, 0xff555555, 0xffaaaaaa, 0xffffffff}},
      {"PNG grey with alpha",
       pngFile({2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8}, {{0x40, 0x80, 0xc0, 0xff}}),
       2,
       1,
       {0x80404040, 0xffc0c0c0}},
      {"PNG 16-bit RGBA",
       pngFile({2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16},
               {{0xff, 0xff, 0x80, 0x80, 0, 0, 0xff, 0xff, 0x12, 0x12, 0x34, 0x34, 0x56, 0x56, 0x80, 0x80}}),
       2,
       1,
       {0xffff8000, 0x80123456}},
      {"PNG interlaced", patternedPng(), kSide, kSide, patternedPixels()},
      {"GIF transparent colour",
       gifFile(3, 2, kGifColours, {transparentBlue}),
       3,
       2,
       {0xffff0000, 0xff00ff00, 0x000000ff, 0xffffffff, 0x000000ff, 0xffff0000}},
      {"GIF interlaced", diagonalGif(), kSide, kSide, diagonalPixels()},
      {"GIF first frame of two, in its own colours",
       gifFile(4, 4, kGifColours, {ownColours, diagonalFrame(false)}),
       2,
       1,
       {0xff123456, 0xffabcdef}},
  };
  for (const auto& [name, file, width, height, pixels] : cases) {
    SCOPED_TRACE(name);
    const std::optional<Picture> picture = decodePicture(file);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, width);
    EXPECT_EQ(picture->height, height);
    EXPECT_EQ(picture->pixels, pixels);
  }
}

TEST(PictureTest, JpegsInGreyOrColourDecodeOpaque) {
  const struct {
    const char* name;
    std::string file;
    const std::vector<std::vector<uint8_t>>& colours;
  } cases[] = {
      {"baseline colour", rgbJpeg(), kRgbQuadrants},
      {"progressive colour", rgbJpeg(true), kRgbQuadrants},
      {"grey", vantor_test::jpegFile(16, 16, JCS_GRAYSCALE, quadrants(kGreyQuadrants)), kGreyQuadrants},
  };
  for (const auto& [name, file, colours] : cases) {
    SCOPED_TRACE(name);
    const std::optional<Picture> picture = decodePicture(file);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width, 16);
    ASSERT_EQ(picture->height, 16);
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
      const std::vector<uint8_t>& c = colours[size_t(quadrant)];
      const uint32_t pixel = picture->pixels[size_t((quadrant / 2 * 8 + 4) * 16 + quadrant % 2 * 8 + 4)];
      EXPECT_EQ(pixel >> 24, 0xffu);
      const int channels[] = {int(pixel >> 16 & 0xff), int(pixel >> 8 & 0xff), int(pixel & 0xff)};
      for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(channels[i], c[c.size() == 1 ? 0 : size_t(i)], 6) << "quadrant " << quadrant;
    }
  }
}

// A small file declaring a huge image anywhere in it is refused before any pixels are made; an image
// just inside the limits decodes.
TEST(PictureTest, AFileDeclaringAnImageLargerThanABitmapIsRefused) {
  using vantor_test::gifFile;
  using vantor_test::jpegFile;
  using vantor_test::pngFile;
  const auto greyPng = [](int width, int height) {
    return pngFile({width, height, PNG_COLOR_TYPE_GRAY, 1},
                   std::vector<std::vector<uint8_t>>(size_t(height), std::vector<uint8_t>(size_t(width + 7) / 8)));
  };
  const auto greyJpeg = [](int width) {
    return jpegFile(width, 1, JCS_GRAYSCALE, std::vector<uint8_t>(size_t(width), 0x80));
  };
  const auto gifWithSecondFrame = [](int width) {
    return gifFile(1, 1, {0, 0xffffff}, {GifFrame{1, 1, {1}}, GifFrame{width, 1, std::vector<uint8_t>(size_t(width))}});
  };
  const int side = int(kMaxPictureSide);
  ASSERT_GT(4096 * 4096, int(kMaxPicturePixels));
  const struct {
    const char* name;
    std::string file;
    bool decodes;
  } cases[] = {
      {"GIF: empty first frame, 20000 x 20000 second", vantor_test::kGifEmptyThenHugeFrame, false},
      {"GIF: good first frame, 20000 x 20000 second", vantor_test::kGifGoodThenHugeFrame, false},
      {"GIF: logical screen of 20000 x 20000", vantor_test::kGifHugeScreen, false},
      {"GIF: second frame one too wide", gifWithSecondFrame(side + 1), false},
      {"GIF: second frame as wide as can be", gifWithSecondFrame(side), true},
      {"PNG: declares 20000 x 20000", vantor_test::withPngSize(greyPng(2, 2), 20000, 20000), false},
      {"PNG: one too wide", greyPng(side + 1, 1), false},
      {"PNG: one pixel too many", greyPng(4096, 4096), false},
      {"PNG: as wide as can be", greyPng(side, 1), true},
      {"JPEG: declares 20000 x 20000", vantor_test::withJpegSize(rgbJpeg(), 20000, 20000), false},
      {"JPEG: declares 65535 x 65535, progressive", vantor_test::withJpegSize(rgbJpeg(true), 65535, 65535), false},
      {"JPEG: one too wide", greyJpeg(side + 1), false},
      {"JPEG: as wide as can be", greyJpeg(side), true},
  };
  for (const auto& [name, file, decodes] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(decodePicture(file).has_value(), decodes);
  }
}

// giflib keeps a record of every frame it reads: a small file of hundreds of thousands of tiny frames
// would take seconds and megabytes.
TEST(PictureTest, AGifOfMoreFramesThanAnyAnimationIsRefused) {
  const auto atLimit = decodePicture(vantor_test::gifOfTinyFrames(int(kMaxGifFrames)));
  ASSERT_TRUE(atLimit);
  EXPECT_EQ(atLimit->pixels, std::vector<uint32_t>{0xffffffff}) << "the first frame, of the first colour";
  EXPECT_FALSE(decodePicture(vantor_test::gifOfTinyFrames(int(kMaxGifFrames) + 1)));
}

// Each scan of a progressive JPEG goes over the whole picture: a small file of thousands of scans would
// keep the decoder busy for minutes.
TEST(PictureTest, AProgressiveJpegOfMoreScansThanAnyRealFileIsRefused) {
  const std::string jpeg = rgbJpeg(true);
  EXPECT_TRUE(decodePicture(vantor_test::withLastScanRepeated(jpeg, 400)));
  EXPECT_FALSE(decodePicture(vantor_test::withLastScanRepeated(jpeg, 600)));
}

TEST(PictureTest, WhatIsNoPictureOrAPrintColourJpegIsRefused) {
  std::vector<uint8_t> cmyk;
  for (int i = 0; i < 16 * 16; ++i) cmyk.insert(cmyk.end(), {0x00, 0x80, 0xff, 0x10});
  const std::string cases[] = {
      "",
      "<html><body>not a picture</body></html>",
      "\x89PNG\r\n\x1a\n",
      "GIF89a",
      "\xff\xd8\xff",
      vantor_test::jpegFile(16, 16, JCS_CMYK, cmyk),
  };
  for (const std::string& file : cases) {
    SCOPED_TRACE(file.substr(0, 16));
    EXPECT_FALSE(decodePicture(file));
  }
}

// A file cut off anywhere before the marker that ends it (PNG: IEND, JPEG: EOI, GIF: the trailer) lacks
// pixels, and is refused rather than shown with some missing. A GIF that ends right after its last frame
// lacks only its trailer and still shows.
TEST(PictureTest, ACutOffFileIsRefused) {
  const struct {
    const char* name;
    std::string file;
    size_t endMarker;
  } cases[] = {{"PNG", patternedPng(), 12},
               {"JPEG", rgbJpeg(), 2},
               {"progressive JPEG", rgbJpeg(true), 2},
               {"GIF", diagonalGif(), 1}};
  for (const auto& [name, file, endMarker] : cases) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(decodePicture(file));
    for (size_t length = 0; length < file.size() - endMarker; ++length)
      EXPECT_FALSE(decodePicture(file.substr(0, length))) << "cut to " << length << " of " << file.size() << " bytes";
  }
  const std::string gif = diagonalGif();
  EXPECT_TRUE(decodePicture(gif.substr(0, gif.size() - 1)));
}

// Any one byte changed: the decoder may refuse the file or show what it makes of it, but what it shows
// is a whole picture that fits a bitmap (and under the sanitizers, nothing is read or written amiss).
TEST(PictureTest, ADamagedFileIsRefusedOrDecodedWhole) {
  for (const std::string& good :
       {patternedPng(), rgbJpeg(), rgbJpeg(true), diagonalGif(), vantor_test::kGifHugeScreen}) {
    for (size_t at = 0; at < good.size(); ++at) {
      const uint8_t values[] = {0x00, 0xff, uint8_t(good[at] ^ 0x5a)};
      for (const uint8_t value : values) {
        std::string damaged = good;
        damaged[at] = char(value);
        const std::optional<Picture> picture = decodePicture(damaged);
        if (!picture) continue;
        SCOPED_TRACE("byte " + std::to_string(at) + " set to " + std::to_string(value));
        EXPECT_GE(picture->width, 1);
        EXPECT_GE(picture->height, 1);
        EXPECT_LE(uint64_t(picture->width) * uint64_t(picture->height), kMaxPicturePixels);
        EXPECT_EQ(picture->pixels.size(), size_t(picture->width) * size_t(picture->height));
      }
    }
  }
}

}  // namespace
