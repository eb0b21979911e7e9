// BitmapData: straight-alpha pixels, fills, copies with and without alpha merging.

#include "flash/display/Bitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Fixture.h"
#include "flash/display/Sprite.h"

namespace {

using flash::display::BitmapData;
using flash::geom::Point;
using flash::geom::Rectangle;

TEST(BitmapDataTest, FillRectIsClippedToTheBitmap) {
  BitmapData bitmap(4, 3, true, 0x00000000);
  bitmap.fillRect(Rectangle(2, -5, 10, 7), 0xff112233);  // covers x 2..3, y 0..1
  EXPECT_EQ(bitmap.getPixel32(1, 0), 0x00000000u);
  EXPECT_EQ(bitmap.getPixel32(2, 0), 0xff112233u);
  EXPECT_EQ(bitmap.getPixel32(3, 1), 0xff112233u);
  EXPECT_EQ(bitmap.getPixel32(3, 2), 0x00000000u);
  EXPECT_EQ(bitmap.getPixel32(4, 0), 0u);  // outside
  EXPECT_EQ(bitmap.getPixel(2, 0), 0x112233u);
}

TEST(BitmapDataTest, OpaqueBitmapIgnoresAlpha) {
  BitmapData bitmap(2, 2, false, 0x00abcdef);
  EXPECT_EQ(bitmap.getPixel32(0, 0), 0xffabcdefu);
  bitmap.setPixel32(1, 1, 0x10000000);
  EXPECT_EQ(bitmap.getPixel32(1, 1), 0xff000000u);
}

TEST(BitmapDataTest, CopyPixelsReplacesOrMergesByAlpha) {
  struct Case {
    uint32_t source, destination;
    bool merge;
    uint32_t expected;
  };
  const Case cases[] = {
      {0x80ff0000, 0xff0000ff, false, 0x80ff0000},  // replaced as it is
      {0x80ff0000, 0xff0000ff, true, 0xff80007f},   // half red over blue
      {0xffff0000, 0xff0000ff, true, 0xffff0000},   // opaque source wins
      {0x00ff0000, 0xff0000ff, true, 0xff0000ff},   // transparent source leaves it
      {0x80ff0000, 0x00000000, true, 0x80ff0000},   // over nothing
  };
  for (const Case& c : cases) {
    BitmapData source(3, 3, true, c.source);
    BitmapData target(3, 3, true, c.destination);
    target.copyPixels(source, Rectangle(0, 0, 2, 2), Point(1, 1), c.merge);
    EXPECT_EQ(target.getPixel32(0, 0), c.destination);
    EXPECT_EQ(target.getPixel32(2, 2), c.expected) << std::hex << c.source << " over " << c.destination;
  }
}

TEST(BitmapDataTest, CopyPixelsOffTheEdgeCopiesWhatFits) {
  BitmapData source(2, 2, true, 0xff00ff00);
  BitmapData target(3, 3, true, 0);
  target.copyPixels(source, Rectangle(0, 0, 2, 2), Point(2, -1));
  EXPECT_EQ(target.getPixel32(2, 0), 0xff00ff00u);
  EXPECT_EQ(target.getPixel32(1, 0), 0u);
  EXPECT_EQ(target.getPixel32(2, 1), 0u);
}

TEST(BitmapDataTest, SizesOutsideTheRuntimesRangeAreRefused) {
  EXPECT_THROW(BitmapData(0, 5), flash::errors::ArgumentError);
  EXPECT_THROW(BitmapData(5, 8192), flash::errors::ArgumentError);
  EXPECT_THROW(BitmapData(8192, 1, std::vector<uint32_t>(8192)), flash::errors::ArgumentError);
}

TEST(BitmapDataTest, ABitmapMadeFromPixelsTakesThemOverAsTheyAre) {
  // A decoded picture's pixels become the bitmap's without a copy: a large one would cost a frame.
  std::vector<uint32_t> pixels{0xffff0000, 0x8000ff00, 0x000000ff, 0xffffffff, 0x00000000, 0x12345678};
  const std::vector<uint32_t> expected = pixels;
  const uint32_t* storage = pixels.data();
  const auto taken = flash::create<BitmapData>(3, 2, std::move(pixels));
  EXPECT_EQ(std::as_const(*taken).pixels(), expected);
  EXPECT_EQ(std::as_const(*taken).pixels().data(), storage);
  EXPECT_EQ(taken->getPixel32(2, 1), 0x12345678u);

  EXPECT_EQ(BitmapData(2, 1, {0x00000000, 0x80ff0000}, false).pixels(), (std::vector<uint32_t>{0xff000000, 0xffff0000}))
      << "an opaque bitmap's pixels have no alpha";
  EXPECT_THROW(BitmapData(3, 2, std::vector<uint32_t>(5)), flash::errors::ArgumentError) << "too few for the size";
}

class BitmapDrawTest : public vantor_test::PlayerTest {};

TEST_F(BitmapDrawTest, DrawWithoutARendererSaysSo) {
  BitmapData bitmap(2, 2);
  auto sprite = flash::create<flash::display::Sprite>();
  EXPECT_THROW(bitmap.draw(*sprite), flash::errors::IllegalOperationError);
}

// Each run draws with the function installed on it, never with another run's.
TEST(BitmapDrawRunsTest, EachRunDrawsWithItsOwnFunction) {
  player::Player first(nullptr, {}), second(nullptr, {}), without(nullptr, {});
  std::string drewWith;
  auto function = [&drewWith](std::string name) {
    return [&drewWith, name](BitmapData&, const flash::display::DisplayObject&, const flash::geom::Matrix&,
                             const flash::geom::ColorTransform*, const Rectangle*, bool) { drewWith = name; };
  };
  BitmapData::setDrawFunction(first.runtime(), function("first"));
  BitmapData::setDrawFunction(second.runtime(), function("second"));
  auto drawIn = [&drewWith](player::Player& run) {
    const flash::Runtime::Activation active(run.runtime());
    BitmapData bitmap(2, 2);
    drewWith = "refused";
    try {
      bitmap.draw(*flash::create<flash::display::Sprite>());
    } catch (const flash::errors::IllegalOperationError&) {}
    return drewWith;
  };
  EXPECT_EQ(drawIn(first), "first");
  EXPECT_EQ(drawIn(second), "second");
  EXPECT_EQ(drawIn(without), "refused");
  BitmapData::setDrawFunction(first.runtime(), nullptr);
  EXPECT_EQ(drawIn(first), "refused");
  EXPECT_EQ(drawIn(second), "second");
}

}  // namespace
