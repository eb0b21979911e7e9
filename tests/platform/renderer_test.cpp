// The renderer, checked by the colours of chosen pixels of small fixture movies drawn on a white stage.

#include "player/Renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "DrawnFixture.h"
#include "flash/display/Bitmap.h"
#include "flash/display/Sprite.h"
#include "flash/errors/Error.h"
#include "flash/text/TextField.h"

namespace {

using flash::display::Bitmap;
using flash::display::BitmapData;
using flash::display::DisplayObject;
using flash::display::Sprite;

constexpr uint32_t kWhite = 0xffffffff, kRed = 0xffff0000, kBlue = 0xff0000ff;

// Every symbol is drawn from its own origin; the tests place them on a 100 x 100 stage.
const char* const kRendererSymbols = R"([
  { "class": "t.Square", "base": "Shape",
    "shapes": [ { "type": "rect", "x": 0, "y": 0, "w": 10, "h": 10, "fill": "#f00" } ] },
  { "class": "t.Framed", "base": "Shape",
    "shapes": [ { "type": "rect", "x": 0, "y": 0, "w": 40, "h": 40, "fill": "#00f",
                  "stroke": { "width": 6, "color": "#0f0" } } ] },
  { "class": "t.Disc", "base": "Shape",
    "shapes": [ { "type": "ellipse", "cx": 20, "cy": 20, "rx": 20, "ry": 20, "fill": "#f00" } ] },
  { "class": "t.Vee", "base": "Shape",
    "shapes": [ { "type": "polyline", "points": [0, 0, 20, 40, 40, 0], "stroke": { "width": 4, "color": "#00f" } } ] },
  { "class": "t.Holed", "base": "Shape",
    "shapes": [ { "type": "polygon", "fill": "#f00",
                  "points": [0, 0, 40, 0, 40, 40, 0, 40, 0, 0, 10, 10, 30, 10, 30, 30, 10, 30, 10, 10] } ] },
  { "class": "t.Blink", "frames": 2,
    "shapes": [ { "type": "rect", "x": 0, "y": 0, "w": 10, "h": 10, "fill": "#00f", "frames": [2, 2] } ] },
  { "class": "t.Words", "base": "Shape",
    "shapes": [ { "type": "text", "x": 0, "y": 0, "w": 100, "h": 30, "text": "MM", "size": 24, "align": "left" },
                { "type": "text", "x": 0, "y": 30, "w": 100, "h": 30, "text": "MM", "size": 24, "align": "right",
                  "fill": "#f00" },
                { "type": "text", "x": 0, "y": 60, "w": 40, "h": 30, "text": "MMMMMMMM", "size": 24 } ] },
  { "class": "t.Flip", "frames": 2,
    "shapes": [ { "type": "rect", "x": 0, "y": 0, "w": 10, "h": 10, "fill": "#f00", "frames": [1, 1] },
                { "type": "rect", "x": 0, "y": 0, "w": 10, "h": 10, "fill": "#00f", "frames": [2, 2] } ] },
  { "class": "t.Far", "base": "Shape",
    "shapes": [ { "type": "rect", "x": -3000000000, "y": 0, "w": 10, "h": 10, "fill": "#f00" } ] },
  { "class": "t.Big", "base": "Shape",
    "shapes": [ { "type": "ellipse", "cx": 150, "cy": 110, "rx": 140, "ry": 100, "fill": "#33cc66aa",
                  "stroke": { "width": 5, "color": "#a52" } },
                { "type": "polygon", "points": [20, 20, 280, 40, 160, 210], "fill": "#ffcc0088" },
                { "type": "polyline", "points": [0, 220, 150, 0, 300, 220],
                  "stroke": { "width": 3, "color": "#07f" } } ] },
  { "class": "t.Slab", "base": "Shape",
    "shapes": [ { "type": "rect", "x": 0, "y": 0, "w": 300, "h": 220, "fill": "#3366ccaa" } ] },
  { "class": "t.Wall", "base": "Shape",
    "shapes": [ { "type": "rect", "x": 0, "y": 0, "w": 300, "h": 40, "fill": "#00f" } ] },
  { "class": "t.Back", "base": "Shape",
    "shapes": [ { "type": "rect", "x": 0, "y": 0, "w": 100, "h": 100, "fill": "#0f0" } ] },
  { "class": "t.Hit", "base": "Shape",
    "shapes": [ { "type": "rect", "x": 0, "y": 0, "w": 100, "h": 100, "fill": "#00000000",
                  "stroke": { "width": 2, "color": "#f0000000" } },
                { "type": "rect", "x": 40, "y": 40, "w": 10, "h": 10, "fill": "#f00" } ] },
  { "class": "t.Field", "base": "TextField", "text": "WWW",
    "shapes": [ { "type": "text", "x": 0, "y": 0, "w": 100, "h": 40, "text": "", "size": 24, "fill": "#00f" } ] }
])";

// Within a rounding step per channel.
testing::AssertionResult near(uint32_t actual, uint32_t expected) {
  return moviefixture::nearColour(actual, expected, 2);
}

class RendererTest : public moviefixture::DrawnTest {
 protected:
  void SetUp() override { loadDrawn(kRendererSymbols, 100, 100); }

  uint32_t at(int32_t x, int32_t y) {
    renderer->render(stage());
    return renderer->pixel(x, y);
  }

  // The pixels of the rectangle that are not white, as (x, y) pairs.
  std::vector<std::pair<int, int>> inked(int x0, int y0, int x1, int y1) {
    renderer->render(stage());
    std::vector<std::pair<int, int>> found;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        if (renderer->pixel(x, y) != kWhite) found.emplace_back(x, y);
      }
    }
    return found;
  }

  // The largest difference of a channel between the buffer and the stage drawn anew by a fresh renderer,
  // without anything kept from earlier frames, with where it is.
  struct Difference {
    int worst = 0, x = 0, y = 0;
  };
  Difference differenceFromFresh() {
    player::Renderer fresh(player->runtime(), renderer->width(), renderer->height());
    fresh.render(stage());
    return difference([&](int32_t x, int32_t y) { return fresh.pixel(x, y); });
  }
  Difference difference(const std::function<uint32_t(int32_t, int32_t)>& expected) {
    Difference d;
    for (int y = 0; y < renderer->height(); ++y) {
      for (int x = 0; x < renderer->width(); ++x) {
        const uint32_t a = renderer->pixel(x, y), e = expected(x, y);
        for (int shift = 0; shift < 32; shift += 8) {
          const int delta = std::abs(int((a >> shift) & 255) - int((e >> shift) & 255));
          if (delta > d.worst) d = {delta, x, y};
        }
      }
    }
    return d;
  }

  // The stage drawn by cairo alone into a bitmap: BitmapData.draw under a clip whose edges are not on
  // whole pixels (but outside the bitmap) keeps no pictures and puts no pixels down itself.
  std::shared_ptr<BitmapData> drawnByCairo() {
    auto drawn = flash::create<BitmapData>(renderer->width(), renderer->height(), false, kWhite);
    const flash::geom::Rectangle all(-0.5, -0.5, renderer->width() + 1, renderer->height() + 1);
    drawn->draw(stage(), nullptr, nullptr, &all, true);
    return drawn;
  }
};

// A drawing from kept pictures may put an edge up to 1/16 pixel off across and down: an anti-aliased pixel
// (a corner's, of both) may differ by up to 1/8 of a channel's range, nothing else by more than rounding.
constexpr int kEdgeTolerance = 32;

TEST_F(RendererTest, ShapesColourTheirAreaAndNothingElse) {
  struct Point {
    int x, y;
    uint32_t colour;
  };
  struct Case {
    const char* symbol;  // placed at (10, 10)
    std::vector<Point> points;
  };
  const std::vector<Case> cases = {
      {"t.Square", {{15, 15, kRed}, {25, 25, kWhite}, {5, 5, kWhite}}},
      // the fill, the stroke on the edge and out to half its width, beyond it white
      {"t.Framed", {{30, 30, kBlue}, {10, 30, 0xff00ff00}, {52, 30, 0xff00ff00}, {55, 30, kWhite}, {30, 5, kWhite}}},
      // the disc's centre and edge; the corners of its box are not the disc
      {"t.Disc", {{30, 30, kRed}, {11, 30, kRed}, {12, 12, kWhite}, {48, 48, kWhite}}},
      // a line is drawn, never filled
      {"t.Vee", {{30, 50, kBlue}, {20, 30, kBlue}, {30, 20, kWhite}}},
      // an outline that goes round the middle twice leaves a hole there (even-odd)
      {"t.Holed", {{15, 30, kRed}, {30, 30, kWhite}, {55, 30, kWhite}}},
  };
  for (const Case& c : cases) {
    auto object = place(c.symbol, 10, 10);
    for (const Point& p : c.points) {
      EXPECT_TRUE(near(at(p.x, p.y), p.colour)) << c.symbol << " at " << p.x << "," << p.y;
    }
    stage().removeChild(object);
  }
}

TEST_F(RendererTest, ARotatedAndScaledChildIsDrawnWhereItsParentPutsIt) {
  auto parent = sprite(50, 50);
  parent->setRotation(90);
  parent->setScaleX(2);
  parent->setScaleY(2);
  place("t.Square", 0, 0, parent.get());  // local 0..10 → stage x 30..50, y 50..70
  EXPECT_TRUE(near(at(40, 60), kRed));
  EXPECT_TRUE(near(at(60, 60), kWhite));  // where it would be without the rotation
  EXPECT_TRUE(near(at(55, 55), kWhite));  // where it would be without the scale or rotation
  EXPECT_TRUE(near(at(40, 40), kWhite));
}

TEST_F(RendererTest, AClipDrawsTheShapesOfItsCurrentFrame) {
  auto clip = std::static_pointer_cast<flash::display::MovieClip>(place("t.Blink", 10, 10));
  clip->stop();
  EXPECT_TRUE(near(at(15, 15), kWhite));
  clip->gotoAndStop(2);
  EXPECT_TRUE(near(at(15, 15), kBlue));
}

TEST_F(RendererTest, AlphaVisibilityAndColourTransformsCombineDownTheTree) {
  struct Case {
    const char* what;
    std::function<void(DisplayObject& parent, DisplayObject& square)> set;
    uint32_t colour;
  };
  const std::vector<Case> cases = {
      {"plain", [](DisplayObject&, DisplayObject&) {}, kRed},
      {"half alpha over white", [](DisplayObject&, DisplayObject& s) { s.setAlpha(0.5); }, 0xffff8080},
      {"alphas multiply",
       [](DisplayObject& p, DisplayObject& s) {
         p.setAlpha(0.5);
         s.setAlpha(0.5);
       },
       0xffffbfbf},
      {"alpha 0", [](DisplayObject&, DisplayObject& s) { s.setAlpha(0); }, kWhite},
      {"hidden child", [](DisplayObject&, DisplayObject& s) { s.setVisible(false); }, kWhite},
      {"hidden parent", [](DisplayObject& p, DisplayObject&) { p.setVisible(false); }, kWhite},
      {"tint",
       [](DisplayObject&, DisplayObject& s) {
         s.setColorTransform({0, 0, 0, 1, 0, 0, 255, 0});
       },
       kBlue},
      {"the parent's tint reaches the child",
       [](DisplayObject& p, DisplayObject&) {
         p.setColorTransform({0, 0, 0, 1, 0, 0, 255, 0});
       },
       kBlue},
      // the child's transform first, then the parent's: red → 0x800000 → 0x8000ff
      {"child's, then parent's",
       [](DisplayObject& p, DisplayObject& s) {
         s.setColorTransform({0.5, 1, 1, 1});
         p.setColorTransform({1, 1, 1, 1, 0, 0, 255, 0});
       },
       0xff8000ff},
      {"a tint keeps the alpha",
       [](DisplayObject&, DisplayObject& s) {
         flash::geom::ColorTransform c;
         c.setColor(0x0000ff);
         c.alphaMultiplier = 0.5;
         s.setColorTransform(c);
       },
       0xff8080ff},
  };
  for (const Case& c : cases) {
    auto parent = sprite(10, 10);
    auto square = place("t.Square", 0, 0, parent.get());
    c.set(*parent, *square);
    EXPECT_TRUE(near(at(15, 15), c.colour)) << c.what;
    stage().removeChild(parent);
  }
}

TEST_F(RendererTest, AFlattenedObjectDrawsNothingAndTheRestStillDraws) {
  auto flat = place("t.Square", 10, 10);
  flat->setScaleX(0);
  place("t.Square", 50, 50);
  EXPECT_TRUE(near(at(15, 15), kWhite));
  EXPECT_TRUE(near(at(55, 55), kRed));
}

TEST_F(RendererTest, TextIsWrittenInItsBoxByItsAlignmentAndColour) {
  place("t.Words", 0, 0);
  const auto top = inked(0, 0, 100, 30);
  const auto bottom = inked(0, 30, 100, 60);
  ASSERT_GT(top.size(), 50u);
  ASSERT_GT(bottom.size(), 50u);
  for (const auto& [x, y] : top) EXPECT_LT(x, 50) << "left-aligned ink at " << x << "," << y;
  for (const auto& [x, y] : bottom) EXPECT_GE(x, 50) << "right-aligned ink at " << x << "," << y;
  EXPECT_TRUE(std::any_of(top.begin(), top.end(), [&](auto p) {
    return near(renderer->pixel(p.first, p.second), 0xff000000);
  })) << "text is black by default";
  EXPECT_TRUE(std::any_of(bottom.begin(), bottom.end(),
                          [&](auto p) { return near(renderer->pixel(p.first, p.second), kRed); }));
  // a line too long for its box is made to fit it
  EXPECT_GT(inked(0, 60, 40, 90).size(), 50u);
  EXPECT_TRUE(inked(41, 60, 100, 90).empty());
  EXPECT_TRUE(inked(0, 90, 100, 100).empty());
}

TEST_F(RendererTest, ATextFieldWritesItsCurrentText) {
  auto field = std::static_pointer_cast<flash::text::TextField>(place("t.Field", 0, 0));
  auto blue = [&] {
    const auto ink = inked(0, 0, 100, 40);
    return std::count_if(ink.begin(), ink.end(),
                         [&](auto p) { return near(renderer->pixel(p.first, p.second), kBlue); });
  };
  EXPECT_GT(blue(), 20);
  field->setText("");
  EXPECT_TRUE(inked(0, 0, 100, 100).empty());
  field->setText("a\nb");
  field->setTextColor(0xff0000);
  EXPECT_EQ(blue(), 0);
  const auto ink = inked(0, 0, 100, 40);
  EXPECT_TRUE(std::any_of(ink.begin(), ink.end(), [](auto p) { return p.second < 20; })) << "first line";
  EXPECT_TRUE(std::any_of(ink.begin(), ink.end(), [](auto p) { return p.second >= 20; })) << "second line";
}

TEST_F(RendererTest, ABitmapShowsItsPixelsUnderItsTransform) {
  auto data = flash::create<BitmapData>(2, 2, true, 0xff00ff00);
  data->setPixel32(1, 0, 0x80ff0000);  // half-transparent red
  data->setPixel32(0, 1, 0x00000000);  // transparent
  auto bitmap = flash::create<Bitmap>(data);
  bitmap->setX(10);
  bitmap->setY(10);
  bitmap->setScaleX(10);
  bitmap->setScaleY(10);
  stage().addChild(bitmap);
  EXPECT_TRUE(near(at(15, 15), 0xff00ff00));
  EXPECT_TRUE(near(at(25, 15), 0xffff7f7f));
  EXPECT_TRUE(near(at(15, 25), kWhite));
  EXPECT_TRUE(near(at(35, 15), kWhite));  // beyond its width
  bitmap->setColorTransform({0, 0, 0, 1, 0, 0, 255, 0});
  EXPECT_TRUE(near(at(15, 15), kBlue));
  data->setPixel32(0, 0, 0xffff0000);  // seen on the next frame
  bitmap->setColorTransform({});
  EXPECT_TRUE(near(at(15, 15), kRed));
}

TEST_F(RendererTest, EveryChangeOfABitmapsPixelsShowsInTheNextFrame) {
  // Its pixels as drawn are kept from frame to frame: each way of changing them must show.
  auto data = flash::create<BitmapData>(4, 4, true, 0xff0000ff);
  auto bitmap = flash::create<Bitmap>(data);
  bitmap->setScaleX(10);
  bitmap->setScaleY(10);
  stage().addChild(bitmap);
  EXPECT_TRUE(near(at(5, 5), kBlue));
  const auto square = make("t.Square");  // red, 10 x 10
  const auto yellow = flash::create<BitmapData>(1, 1, true, 0xffffff00);
  const struct {
    const char* what;
    std::function<void()> change;
    uint32_t seen;  // at the top left pixel
  } changes[] = {
      {"setPixel32", [&] { data->setPixel32(0, 0, kRed); }, kRed},
      {"fillRect", [&] { data->fillRect({0, 0, 1, 1}, 0xff00ff00); }, 0xff00ff00},
      {"copyPixels", [&] { data->copyPixels(*yellow, yellow->rect(), {0, 0}); }, 0xffffff00},
      {"a write to pixels()", [&] { data->pixels()[0] = 0xff000000; }, 0xff000000},
      {"draw", [&] { data->draw(*square); }, kRed},
      {"a tint", [&] { bitmap->setColorTransform({0, 0, 0, 1, 0, 0, 255, 0}); }, kBlue},
      {"the tint gone", [&] { bitmap->setColorTransform({}); }, kRed},
      {"dispose", [&] { data->dispose(); }, kWhite},
  };
  for (const auto& [what, change, seen] : changes) {
    change();
    EXPECT_TRUE(near(at(5, 5), seen)) << what;
    EXPECT_TRUE(near(at(5, 5), seen)) << what << ", the frame after";
  }

  // New bitmaps of the same size and history, each in the place of the last.
  for (const uint32_t colour : {0xff00ff00u, kRed, kBlue, 0xffffff00u}) {
    bitmap->setBitmapData(nullptr);
    bitmap->setBitmapData(flash::create<BitmapData>(4, 4, true, colour));
    EXPECT_TRUE(near(at(5, 5), colour)) << std::hex << colour;
  }
}

TEST_F(RendererTest, ABitmapsPixelsAreKeptWhileItIsDrawnAndGivenBackWhenNot) {
  auto stays = flash::create<Bitmap>(flash::create<BitmapData>(10, 10, true, 0x80ff0000));
  stage().addChild(stays);
  renderer->render(stage());
  const size_t alone = renderer->keptBytes();
  auto bitmap = flash::create<Bitmap>(flash::create<BitmapData>(100, 100, true, 0x800000ff));
  stage().addChild(bitmap);
  renderer->render(stage());
  const size_t kept = renderer->keptBytes();
  EXPECT_GE(kept, alone + 100 * 100 * 4);
  renderer->render(stage());
  EXPECT_EQ(renderer->keptBytes(), kept) << "the same, not a second copy";
  bitmap->setVisible(false);
  renderer->render(stage());
  EXPECT_EQ(renderer->keptBytes(), alone) << "the hidden one's given back, the shown one's kept";
  stays->setVisible(false);
  renderer->render(stage());
  EXPECT_EQ(renderer->keptBytes(), 0u);
}

TEST_F(RendererTest, BitmapDataDrawUsesTheMatrixAndClipsToTheRectangle) {
  auto source = place("t.Square", 70, 70);  // its own placement plays no part
  source->setAlpha(0.5);
  source->setRotation(45);
  BitmapData target(20, 20, true, 0x00000000);
  const flash::geom::Matrix matrix(1, 0, 0, 1, 5, 5);  // the square covers 5..15
  const flash::geom::Rectangle clip(0, 0, 10, 20);
  target.draw(*source, &matrix, nullptr, &clip);
  EXPECT_EQ(target.getPixel32(7, 7), kRed);
  EXPECT_EQ(target.getPixel32(12, 7), 0u) << "clipped";
  EXPECT_EQ(target.getPixel32(2, 2), 0u) << "outside the square";

  const flash::geom::ColorTransform half(1, 1, 1, 0.5);
  BitmapData opaque(20, 20, false, 0xffffffff);
  opaque.draw(*source, nullptr, &half);
  EXPECT_TRUE(near(opaque.getPixel32(5, 5), 0xffff8080)) << "blended over white";
  EXPECT_EQ(opaque.getPixel32(15, 15), 0xffffffffu);
}

// BitmapData.draw draws as the renderers of its own run do: a run without a renderer cannot draw, whatever
// the other runs of the process have, and a run can no longer draw once the last of its renderers is gone.
TEST(RendererLifeTest, ARunDrawsIntoBitmapsWhileARendererOfItsOwnLives) {
  player::Player drawn(nullptr, {}), plain(nullptr, {});
  auto draws = [](player::Player& run) {
    const flash::Runtime::Activation active(run.runtime());
    BitmapData target(4, 4);
    try {
      target.draw(*flash::create<flash::display::Shape>());
      return true;
    } catch (const flash::errors::IllegalOperationError&) { return false; }
  };
  {
    player::Renderer renderer(drawn.runtime(), 4, 4);
    { player::Renderer second(drawn.runtime(), 4, 4); }
    EXPECT_TRUE(draws(drawn)) << "while one of its renderers remains";
    EXPECT_FALSE(draws(plain)) << "another run's renderer is not its own";
    {
      player::Renderer own(plain.runtime(), 4, 4);
      EXPECT_TRUE(draws(plain));
    }
    EXPECT_FALSE(draws(plain));
    EXPECT_TRUE(draws(drawn)) << "another run's renderer going takes nothing from it";
  }
  EXPECT_FALSE(draws(drawn));
}

TEST_F(RendererTest, ResizingChangesTheBufferAndPngsHoldIt) {
  place("t.Square", 0, 0);
  renderer->resize(30, 20);
  EXPECT_EQ(renderer->width(), 30);
  EXPECT_EQ(renderer->height(), 20);
  EXPECT_GE(renderer->stride(), 30 * 4);
  EXPECT_TRUE(near(at(5, 5), kRed));
  EXPECT_TRUE(near(at(29, 19), kWhite));
  EXPECT_EQ(renderer->pixel(30, 5), 0u);

  const auto file = std::filesystem::temp_directory_path() / ("vantor-renderer-" + std::to_string(::getpid()) + ".png");
  renderer->writePng(file);
  std::ifstream in(file, std::ios::binary);
  std::string head(24, '\0');
  in.read(head.data(), 24);
  std::filesystem::remove(file);
  EXPECT_EQ(head.substr(1, 3), "PNG");
  auto be32 = [&](size_t at) {
    return uint32_t(uint8_t(head[at])) << 24 | uint32_t(uint8_t(head[at + 1])) << 16 |
           uint32_t(uint8_t(head[at + 2])) << 8 | uint32_t(uint8_t(head[at + 3]));
  };
  EXPECT_EQ(be32(16), 30u);
  EXPECT_EQ(be32(20), 20u);
  EXPECT_THROW(renderer->writePng("/nonexistent-folder/shot.png"), std::runtime_error);
}

TEST_F(RendererTest, ABufferThatCannotBeMadeLeavesTheRendererDrawingIntoTheOld) {
  place("t.Square", 0, 0);
  EXPECT_THROW(renderer->resize(40000, 10), std::runtime_error);
  EXPECT_EQ(renderer->width(), 100);
  EXPECT_EQ(renderer->height(), 100);
  EXPECT_TRUE(near(at(5, 5), kRed));
  renderer->resize(30, 20);
  EXPECT_TRUE(near(at(5, 5), kRed));
}

TEST_F(RendererTest, KeptDrawingsLookLikeFreshOnes) {
  struct Case {
    const char* what;
    std::function<void(DisplayObject&)> set;
  };
  const std::vector<Case> cases = {
      {"at a whole pixel", [](DisplayObject&) {}},
      {"between pixels",
       [](DisplayObject& o) {
         o.setX(o.x() + 0.3);
         o.setY(o.y() + 0.7);
       }},
      {"scaled", [](DisplayObject& o) { o.setScaleX(1.37); }},
      {"turned and mirrored",
       [](DisplayObject& o) {
         o.setRotation(33);
         o.setScaleY(-1.2);
       }},
      {"half alpha", [](DisplayObject& o) { o.setAlpha(0.5); }},
      {"tinted",
       [](DisplayObject& o) {
         o.setColorTransform({0.5, 1, 0, 0.8, 40, 0, 200, 0});
       }},
  };
  for (const Case& c : cases) {
    // every kind of shape, the framed one a fill and an outline over it
    std::vector<std::shared_ptr<DisplayObject>> objects = {place("t.Framed", 5.25, 5.5), place("t.Disc", 52.6, 8.1),
                                                           place("t.Vee", 8.9, 55.4), place("t.Holed", 55, 50.45)};
    for (auto& object : objects) c.set(*object);
    for (int frame = 1; frame <= 3; ++frame) {  // drawn anew, then a picture made, then the picture used
      renderer->render(stage());
      const Difference d = differenceFromFresh();
      EXPECT_LE(d.worst, kEdgeTolerance) << c.what << ", frame " << frame << ", at " << d.x << "," << d.y;
    }
    for (auto& object : objects) stage().removeChild(object);
  }
}

TEST_F(RendererTest, ArtFarFromItsOriginIsDrawnWhereItLies) {
  place("t.Far", 3000000010.0, 10);  // its rectangle at 10..20
  for (int frame = 1; frame <= 3; ++frame) {
    renderer->render(stage());
    EXPECT_TRUE(near(renderer->pixel(15, 15), kRed)) << "frame " << frame;
    EXPECT_LE(differenceFromFresh().worst, kEdgeTolerance) << "frame " << frame;
  }
}

TEST_F(RendererTest, WhatChangesIsDrawnAnew) {
  struct Case {
    const char* what;
    std::function<void(flash::display::MovieClip&)> change;
  };
  const std::vector<Case> cases = {
      {"another frame", [](flash::display::MovieClip& c) { c.gotoAndStop(2); }},
      {"another scale", [](flash::display::MovieClip& c) { c.setScaleX(1.5); }},
      {"turned", [](flash::display::MovieClip& c) { c.setRotation(45); }},
      {"moved within a pixel", [](flash::display::MovieClip& c) { c.setX(c.x() + 0.5); }},
      {"tinted",
       [](flash::display::MovieClip& c) {
         c.setColorTransform({0, 0, 0, 1, 0, 255, 0, 0});
       }},
      {"faded", [](flash::display::MovieClip& c) { c.setAlpha(0.25); }},
  };
  for (const Case& c : cases) {
    auto clip = std::static_pointer_cast<flash::display::MovieClip>(place("t.Flip", 20, 20));
    clip->stop();
    auto twin = place("t.Flip", 60, 60);  // the same picture, unchanged, beside it
    for (int frame = 0; frame < 3; ++frame) renderer->render(stage());
    c.change(*clip);
    for (int frame = 1; frame <= 2; ++frame) {
      renderer->render(stage());
      const Difference d = differenceFromFresh();
      EXPECT_LE(d.worst, kEdgeTolerance) << c.what << ", frame " << frame << ", at " << d.x << "," << d.y;
    }
    stage().removeChild(clip);
    stage().removeChild(twin);
  }
}

TEST_F(RendererTest, WhatComesBackOnTheStageIsDrawn) {
  auto square = place("t.Square", -50, -50);
  auto parent = sprite(-200, 0);  // its child is on the stage though it is not
  place("t.Square", 210, 40, parent.get());
  auto data = flash::create<BitmapData>(10, 10, false, 0xff0000ff);
  auto bitmap = flash::create<Bitmap>(data);
  bitmap->setX(150);
  bitmap->setY(70);
  stage().addChild(bitmap);
  EXPECT_TRUE(near(at(15, 45), kRed)) << "a child of a parent off the stage";
  EXPECT_TRUE(near(at(5, 5), kWhite));
  EXPECT_TRUE(near(at(75, 75), kWhite));
  square->setX(-5);  // half on the stage
  square->setY(0);
  bitmap->setX(-5);
  EXPECT_TRUE(near(at(2, 2), kRed)) << "partly on the stage";
  EXPECT_TRUE(near(at(7, 2), kWhite));
  EXPECT_TRUE(near(at(2, 75), kBlue));
  EXPECT_TRUE(near(at(7, 75), kWhite));
  square->setX(0);
  square->setY(0);
  EXPECT_TRUE(near(at(8, 8), kRed));
  EXPECT_EQ(differenceFromFresh().worst, 0);
}

TEST_F(RendererTest, WhatMovesAwayLeavesTheStageColourBehind) {
  struct Case {
    const char* what;
    std::function<std::shared_ptr<DisplayObject>()> make;
  };
  const std::vector<Case> cases = {
      {"a shape", [&] { return place("t.Square", 40, 40); }},
      {"a turned outline",
       [&] {
         auto vee = place("t.Vee", 30.5, 20.25);
         vee->setRotation(30);
         return vee;
       }},
      {"a shape partly off the stage", [&] { return place("t.Disc", 80, -10); }},
      {"text", [&] { return place("t.Words", 0, 0); }},
      {"a text field", [&] { return place("t.Field", 10, 30); }},
      {"a smoothed bitmap",
       [&] {
         auto bitmap = flash::create<Bitmap>(flash::create<BitmapData>(3, 3, false, 0xff0000ff), "auto", true);
         bitmap->setX(20.5);
         bitmap->setY(60.5);
         bitmap->setScaleX(7.3);
         bitmap->setScaleY(7.3);
         stage().addChild(bitmap);
         return std::static_pointer_cast<DisplayObject>(bitmap);
       }},
  };
  for (const Case& c : cases) {
    auto object = c.make();
    for (int frame = 0; frame < 3; ++frame) renderer->render(stage());
    object->setX(object->x() + 13);  // moved
    renderer->render(stage());
    Difference d = differenceFromFresh();
    EXPECT_LE(d.worst, kEdgeTolerance) << c.what << " moved, at " << d.x << "," << d.y;
    object->setVisible(false);  // gone
    renderer->render(stage());
    d = differenceFromFresh();
    EXPECT_EQ(d.worst, 0) << c.what << " hidden, at " << d.x << "," << d.y;
    stage().removeChild(object);
  }
}

TEST_F(RendererTest, KeptPicturesAreBounded) {
  // A shape turning every frame leaves a picture per angle behind, given back once unused for a while.
  auto turning = place("t.Framed", 30, 30);
  auto kept = [&](int frames) {
    for (int frame = 0; frame < frames; ++frame) {
      turning->setRotation(turning->rotation() + 1.25);
      for (int twice = 0; twice < 2; ++twice) renderer->render(stage());  // twice makes a picture
    }
    return renderer->keptBytes();
  };
  const size_t early = kept(100);
  EXPECT_GT(early, 0u);
  EXPECT_LE(kept(300), early * 11 / 10) << "no more after 400 frames than after 100";
  stage().removeChild(turning);
  kept(100);
  EXPECT_EQ(renderer->keptBytes(), 0u) << "all given back once nothing is drawn";

  // Pictures of 60 discs of 250 x 250 pixels (about 15 MB) at a time, 40 MB in all: their total stays
  // under the cap of 32 MB.
  std::vector<std::shared_ptr<DisplayObject>> discs;
  for (int i = 0; i < 160; ++i) {
    discs.push_back(place("t.Disc", -100, -100));
    discs.back()->setScaleX(6.2 + i * 0.001);
    discs.back()->setScaleY(6.2);
    discs.back()->setVisible(i < 60);
  }
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 160; ++i) discs[i]->setVisible(i / 60 == round);
    for (int twice = 0; twice < 2; ++twice) {
      for (const auto& disc : discs) disc->setX(disc->x() + 1);  // a whole pixel on: drawn again, as it looks
      renderer->render(stage());
    }
    EXPECT_GT(renderer->keptBytes(), size_t(10) << 20) << "round " << round;
    EXPECT_LE(renderer->keptBytes(), size_t(32) << 20) << "round " << round;
  }
  EXPECT_LE(differenceFromFresh().worst, kEdgeTolerance);
}

TEST_F(RendererTest, AnOpaqueBackgroundLeavesNothingOfTheLastFrame) {
  struct Case {
    const char* what;
    std::function<void(DisplayObject& back)> set;
  };
  const std::vector<Case> cases = {
      {"covering", [](DisplayObject&) {}},
      {"half a pixel short", [](DisplayObject& b) { b.setX(0.5); }},
      {"smaller", [](DisplayObject& b) { b.setScaleY(0.9); }},
      {"a hair wider than the stage, between pixels",
       [](DisplayObject& b) {
         b.setX(-0.1);
         b.setScaleX(1.0011);
       }},
      {"mirrored over the stage",
       [](DisplayObject& b) {
         b.setScaleX(-1);
         b.setX(100);
       }},
      {"half transparent", [](DisplayObject& b) { b.setAlpha(0.5); }},
      {"tinted see-through",
       [](DisplayObject& b) {
         b.setColorTransform({1, 1, 1, 1, 0, 0, 0, -128});
       }},
      {"turned a little, larger",
       [](DisplayObject& b) {
         b.setRotation(2);
         b.setScaleX(1.5);
         b.setScaleY(1.5);
       }},
      {"moved off by infinity", [](DisplayObject& b) { b.parentRaw()->setX(std::numeric_limits<double>::infinity()); }},
      {"hidden", [](DisplayObject& b) { b.setVisible(false); }},
      {"under a flattened parent", [](DisplayObject& b) { b.parentRaw()->setScaleY(0); }},
  };
  for (const Case& c : cases) {
    auto layer = sprite(0, 0);
    auto back = place("t.Back", 0, 0, layer.get());
    // red wherever the background may leave pixels uncovered: the edges and the corners
    std::vector<std::shared_ptr<DisplayObject>> squares;
    auto putSquares = [&] {
      for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {90, 90}, {45, 0}, {0, 45}, {90, 0}}) {
        squares.push_back(place("t.Square", x, y));
      }
    };
    auto check = [&](const char* when) {
      for (int frame = 1; frame <= 2; ++frame) {
        renderer->render(stage());
        const Difference d = differenceFromFresh();
        EXPECT_LE(d.worst, kEdgeTolerance)
            << c.what << ", " << when << ", frame " << frame << ", at " << d.x << "," << d.y;
        // green over white has as much red as blue: any more is what is left of a red square
        int stale = 0;
        for (int y = 0; y < 100; ++y) {
          for (int x = 0; x < 100; ++x) {
            const uint32_t p = renderer->pixel(x, y);
            if (int((p >> 16) & 255) > int(p & 255) + 2) ++stale;
          }
        }
        EXPECT_EQ(stale, 0) << c.what << ", " << when << ", frame " << frame;
      }
    };
    putSquares();  // over a background that covers the stage
    renderer->render(stage());
    for (auto& square : squares) stage().removeChild(square);
    squares.clear();
    c.set(*back);
    check("changed");
    putSquares();  // over the changed background, drawn from its picture by the second frame
    for (int frame = 0; frame < 2; ++frame) renderer->render(stage());
    for (auto& square : squares) stage().removeChild(square);
    check("kept");
    stage().removeChild(layer);
  }
}

// Only what changed is drawn anew: the pixels it covered and covers, the rest of the buffer kept; whatever
// changes, the frame looks as drawn whole.
TEST_F(RendererTest, OnlyWhatChangedIsDrawnAnew) {
  using Area = player::Renderer::Area;
  struct Case {
    const char* what;
    std::function<void()> change;
    Area within;  // what the change may touch (none: nothing drawn anew)
  };
  std::shared_ptr<DisplayObject> square, disc, words;
  std::shared_ptr<BitmapData> data;
  const std::vector<Case> cases = {
      {"nothing", [] {}, {}},
      {"moved", [&] { square->setX(30); }, {9, 9, 41, 21}},
      {"tinted", [&] { square->setColorTransform({0, 0, 1, 1, 0, 0, 0, 0}); }, {29, 9, 41, 21}},
      {"hidden", [&] { disc->setVisible(false); }, {49, 49, 91, 91}},
      {"shown", [&] { disc->setVisible(true); }, {49, 49, 91, 91}},
      {"put under the disc, overlapping it", [&] { stage().addChildAt(square, stage().getChildIndex(disc)); },
       {0, 0, 100, 100}},
      {"a bitmap's pixels written where they are", [&] { data->setPixel32(1, 1, 0xff00ff00); }, {69, 9, 76, 16}},
      {"new text", [&] { static_cast<flash::text::TextField&>(*words).setText("Wo"); }, {0, 0, 100, 100}},
      {"taken away", [&] { stage().removeChild(square); }, {29, 9, 41, 21}},
  };
  square = place("t.Square", 10, 10);
  disc = place("t.Disc", 50, 50);
  data = flash::create<BitmapData>(5, 5, false, 0xff0000ff);
  auto bitmap = flash::create<Bitmap>(data);
  bitmap->setX(70);
  bitmap->setY(10);
  stage().addChild(bitmap);
  words = place("t.Field", 0, 60);
  words->setScaleX(0.3);
  renderer->render(stage());
  for (const Case& c : cases) {
    renderer->takeChanged();
    c.change();
    renderer->render(stage());
    const Area changed = renderer->takeChanged();
    if (c.within.right == 0) {
      EXPECT_TRUE(changed.right <= changed.left || changed.bottom <= changed.top) << c.what;
    } else {
      EXPECT_TRUE(changed.left >= c.within.left && changed.top >= c.within.top && changed.right <= c.within.right &&
                  changed.bottom <= c.within.bottom)
          << c.what << ": " << changed.left << "," << changed.top << " to " << changed.right << "," << changed.bottom;
    }
    const Difference d = differenceFromFresh();
    EXPECT_LE(d.worst, kEdgeTolerance) << c.what << ", at " << d.x << "," << d.y;
  }
}

// Changes in separate places are taken as separate rectangles that never overlap, holding every pixel that
// changed over the renders since the last take, and within what takeChanged would have given.
TEST_F(RendererTest, ChangesInSeparatePlacesAreTakenAsSeparateRectangles) {
  using Area = player::Renderer::Area;
  auto square = place("t.Square", 5, 5);
  auto disc = place("t.Disc", 60, 60);
  renderer->render(stage());
  EXPECT_EQ(renderer->takeChangedAreas().size(), 1u) << "the first frame, whole";
  EXPECT_TRUE(renderer->takeChangedAreas().empty());

  const std::vector<uint32_t> before = [&] {
    std::vector<uint32_t> p;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) p.push_back(renderer->pixel(x, y));
    return p;
  }();
  square->setX(8);  // two renders before the take: both count
  renderer->render(stage());
  disc->setY(64);
  renderer->render(stage());
  const std::vector<Area> areas = renderer->takeChangedAreas();
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_FALSE(areas[0].left < areas[1].right && areas[1].left < areas[0].right && areas[0].top < areas[1].bottom &&
               areas[1].top < areas[0].bottom)
      << "they overlap";
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      if (renderer->pixel(x, y) == before[size_t(y * 100 + x)]) continue;
      EXPECT_TRUE(std::any_of(areas.begin(), areas.end(),
                              [&](const Area& a) { return x >= a.left && y >= a.top && x < a.right && y < a.bottom; }))
          << "changed at " << x << "," << y;
    }
  EXPECT_TRUE(renderer->takeChangedAreas().empty());
  const Area none = renderer->takeChanged();
  EXPECT_TRUE(none.right <= none.left);
}

// Distinct pixels of every alpha.
std::shared_ptr<BitmapData> speckled(int32_t width, int32_t height, uint32_t seed) {
  auto data = flash::create<BitmapData>(width, height);
  for (uint32_t& pixel : data->pixels()) {
    seed = seed * 1664525u + 1013904223u;
    pixel = seed;
  }
  for (int32_t x = 0; x < width; ++x) data->setPixel32(x, 2, 0xff112233);  // an opaque row, copied as it is
  return data;
}

TEST_F(RendererTest, ABitmapOnWholePixelsIsPutDownAsCairoDrawsIt) {
  // Unscaled on whole pixels, a bitmap's pixels are put down without cairo: they must come out the same.
  struct Case {
    const char* what;
    bool smoothing;
    std::optional<flash::geom::ColorTransform> tint;
  };
  const Case cases[] = {
      {"plain", false, std::nullopt},
      {"smoothed", true, std::nullopt},
      {"half alpha", false, flash::geom::ColorTransform(1, 1, 1, 0.5)},
      {"tinted", true, flash::geom::ColorTransform(0.5, 1, 0, 0.8, 40, 0, 200, 0)},
  };
  for (const Case& c : cases) {
    renderer.emplace(player->runtime(), 100, 100);  // no pictures of the disc from the case before
    auto disc = place("t.Disc", 20.3, 10.6);  // anti-aliased edges under the bitmaps
    std::vector<std::shared_ptr<Bitmap>> bitmaps;
    const double places[][2] = {{30, 20}, {-7, 85}, {88, -3}, {41, 60}};  // the last three cut by the edges
    for (size_t i = 0; i < 4; ++i) {
      bitmaps.push_back(flash::create<Bitmap>(speckled(24, 24, uint32_t(i + 1)), "auto", c.smoothing));
      bitmaps[i]->setX(places[i][0]);
      bitmaps[i]->setY(places[i][1]);
      if (c.tint) bitmaps[i]->setColorTransform(*c.tint);
      stage().addChild(bitmaps[i]);
    }
    for (int frame = 1; frame <= 3; ++frame) {
      renderer->render(stage());
      const auto cairo = drawnByCairo();
      const Difference d = difference([&](int32_t x, int32_t y) { return cairo->getPixel32(x, y); });
      EXPECT_EQ(d.worst, 0) << c.what << ", frame " << frame << ", at " << d.x << "," << d.y;
      bitmaps[3]->setX(bitmaps[3]->x() + 1);  // drawn anew where it was and where it is
    }
    for (auto& bitmap : bitmaps) stage().removeChild(bitmap);
    stage().removeChild(disc);
  }
}

// A disc of the colour with an opaque middle and a soft edge, on transparent corners.
std::shared_ptr<BitmapData> disc(int32_t side, uint32_t colour) {
  auto data = flash::create<BitmapData>(side, side);
  const double middle = (side - 1) / 2.0, radius = side / 2.0;
  for (int32_t y = 0; y < side; ++y) {
    for (int32_t x = 0; x < side; ++x) {
      const double edge = radius - std::hypot(x - middle, y - middle);  // pixels inside the rim
      const auto alpha = uint32_t(std::clamp(edge / 3, 0.0, 1.0) * 255);
      data->setPixel32(x, y, alpha << 24 | (colour & 0xffffff));
    }
  }
  return data;
}

TEST_F(RendererTest, ACrowdOfBitmapsPutDownSideBySideLooksAsCairoDrawsIt) {
  // Enough bitmaps over a buffer large enough that their pixels are put down in bands of rows at once; each
  // band has every bitmap over it, in order, so overlaps come out as drawn one by one. Opaque discs lying
  // several deep are put down only about where later ones do not cover them. Shapes among them come from pictures
  // put down under their alpha (within anti-aliasing of cairo's).
  struct Case {
    const char* what;
    int count;
    std::function<std::shared_ptr<BitmapData>(uint32_t)> look;
    bool shapes = false;  // every third a disc at half alpha
  };
  const Case cases[] = {
      {"speckled, about one deep", 100, [](uint32_t i) { return speckled(40, 40, i + 1); }},
      {"speckled", 400, [](uint32_t i) { return speckled(40, 40, i + 1); }},
      {"discs", 800, [](uint32_t i) { return disc(40, 0x3a7d1f * (i + 1)); }},
      {"discs and shapes at half alpha", 800, [](uint32_t i) { return disc(40, 0x3a7d1f * (i + 1)); }, true},
  };
  for (const Case& c : cases) {
    renderer.emplace(player->runtime(), 480, 360);
    std::vector<std::shared_ptr<BitmapData>> looks;
    for (uint32_t i = 0; i < 8; ++i) looks.push_back(c.look(i));
    std::vector<std::shared_ptr<DisplayObject>> crowd;
    for (int i = 0; i < c.count; ++i) {
      const int x = i * 37 % 470 - 20, y = i * 53 % 380 - 30;
      if (c.shapes && i % 3 == 0) {
        crowd.push_back(place("t.Disc", x, y));
        crowd.back()->setAlpha(0.5);
        continue;
      }
      crowd.push_back(flash::create<Bitmap>(looks[size_t(i) % looks.size()]));
      crowd.back()->setX(x);
      crowd.back()->setY(y);
      if (i % 7 == 0) crowd.back()->setAlpha(0.5);
      stage().addChild(crowd.back());
    }
    for (int frame = 1; frame <= 3; ++frame) {
      renderer->render(stage());
      const auto cairo = drawnByCairo();
      const Difference d = difference([&](int32_t x, int32_t y) { return cairo->getPixel32(x, y); });
      EXPECT_LE(d.worst, c.shapes ? kEdgeTolerance : 0)
          << c.what << ", frame " << frame << ", at " << d.x << "," << d.y;
      for (size_t i = 0; i < crowd.size(); ++i) crowd[i]->setX(crowd[i]->x() + (i % 2 == 0 ? 1 : -1));
    }
    for (auto& member : crowd) stage().removeChild(member);
  }
}

TEST_F(RendererTest, LargeStillShapesUnderWhatMovesLookLikeFreshOnes) {
  // Large shapes that stay where they are come from tiles once they were drawn two frames running.
  struct Case {
    const char* what;
    std::function<void(DisplayObject&)> set;
  };
  const std::vector<Case> cases = {
      {"between pixels", [](DisplayObject&) {}},
      {"turned and scaled",
       [](DisplayObject& o) {
         o.setRotation(17);
         o.setScaleX(1.3);
       }},
      {"half alpha, tinted",
       [](DisplayObject& o) {
         o.setAlpha(0.5);
         o.setColorTransform({0.5, 1, 0, 0.5, 40, 0, 200, 0});
       }},
  };
  for (const Case& c : cases) {
    renderer.emplace(player->runtime(), 100, 100);
    auto big = place("t.Big", -120.3, -60.6);
    c.set(*big);
    auto square = place("t.Square", 0, 40);
    size_t tiled = 0;
    for (int frame = 1; frame <= 12; ++frame) {
      square->setX(frame * 7.5);  // only around it is drawn anew
      renderer->render(stage());
      tiled = std::max(tiled, renderer->keptBytes());
      const Difference d = differenceFromFresh();
      EXPECT_LE(d.worst, kEdgeTolerance) << c.what << ", frame " << frame << ", at " << d.x << "," << d.y;
    }
    EXPECT_GE(tiled, size_t(128 * 128 * 4)) << c.what << ": drawn from tiles";
    // Moved: drawn anew at its new place, not from the old tiles.
    big->setX(big->x() + 3);
    renderer->render(stage());
    EXPECT_LE(differenceFromFresh().worst, kEdgeTolerance) << c.what << ", moved";
    stage().removeChild(big);
    stage().removeChild(square);
  }
}

// A page scrolled by whole pixels moves what the buffer holds and draws only what scrolls in, what stays
// where it was over it, and what changed besides: each frame still looks as drawn whole.
TEST_F(RendererTest, AScrolledPageLooksAsDrawnWhole) {
  struct Step {
    const char* what;
    double dx, dy;  // the page's move
    std::function<void()> also;
  };
  std::shared_ptr<DisplayObject> disc, square, framed;
  std::shared_ptr<Sprite> page;
  const std::vector<Step> steps = {
      {"down", 0, 7, [] {}},
      {"down again, a child moving on its own", 0, 9, [&] { disc->setX(disc->x() + 3); }},
      {"up, a child re-tinted", 0, -5,
       [&] {
         square->setColorTransform({0, 0, 1, 1, 0, 0, 0, 0});
       }},
      {"across and down, a child taken away", 4, 3, [&] { page->removeChild(framed); }},
      {"up and back, a child put back under the others", -6, -11, [&] { page->addChildAt(framed, 1); }},
      {"at rest", 0, 0, [] {}},
      {"by part of a pixel", 0, 2.5, [] {}},
      {"by whole pixels from there", 0, -4, [] {}},
      {"further than the buffer", 0, 130, [] {}},
      {"back", 0, -130, [&] { disc->setVisible(false); }},
  };
  for (const bool covered : {false, true}) {
    renderer.emplace(player->runtime(), 100, 100);
    page = sprite(0, 0);
    if (covered) place("t.Back", 0, 0, page.get())->setScaleY(3);  // (covers the buffer as the page starts)
    place("t.Big", -120.3, -60.6, page.get());
    framed = place("t.Framed", 30, 20, page.get());
    disc = place("t.Disc", 10, 50.5, page.get());
    square = place("t.Square", 60, 70, page.get());
    auto overlay = place("t.Vee", 55, 10);  // over the page, staying where it is
    renderer->render(stage());
    for (const Step& step : steps) {
      page->setX(page->x() + step.dx);
      page->setY(page->y() + step.dy);
      step.also();
      renderer->render(stage());
      const Difference d = differenceFromFresh();
      EXPECT_LE(d.worst, kEdgeTolerance) << (covered ? "covered, " : "") << step.what << ", at " << d.x << "," << d.y;
    }
    stage().removeChild(page);
    stage().removeChild(overlay);
  }
}

// A scene fading in over still art is drawn over the art's kept pixels, made from the buffer where little
// lies over the art: each frame looks as drawn whole, whatever changes under, over or in the fading scene, and
// the pixels kept go once they no longer serve.
TEST_F(RendererTest, AFadeOverStillArtLooksAsDrawnWhole) {
  auto art = place("t.Big", -120.3, -60.6);
  auto square = place("t.Square", 10, 70);
  place("t.Disc", 55, 55);
  renderer->render(stage());
  auto slab = make("t.Slab");
  slab->setX(-250);  // over the left half, not over the disc
  std::shared_ptr<DisplayObject> under;
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const std::vector<Step> steps = {
      {"the scene comes in, faint, over the left half", [&] { slab->setAlpha(0.1); stage().addChildAt(slab, 1); }},
      {"it fades in", [&] { slab->setAlpha(0.2); }},
      {"and comes over the whole", [&] { slab->setAlpha(0.3); slab->setX(-100); }},
      {"a square over it moves as it fades", [&] { slab->setAlpha(0.4); square->setX(30); }},
      {"the art under it moves as it fades", [&] { slab->setAlpha(0.5); art->setX(-117.3); }},
      {"it fades on over the moved art", [&] { slab->setAlpha(0.6); }},
      {"and on", [&] { slab->setAlpha(0.65); }},
      {"something comes between the art and the scene",
       [&] {
         slab->setAlpha(0.7);
         under = place("t.Framed", 20, 20);
         stage().addChildAt(under, 1);
       }},
      {"and goes", [&] { slab->setAlpha(0.75); stage().removeChild(under); }},
      {"the art is re-tinted", [&] { slab->setAlpha(0.8); art->setColorTransform({0, 1, 1, 1, 0, 0, 0, 0}); }},
      {"the art goes", [&] { slab->setAlpha(0.9); stage().removeChild(art); }},
      {"the art comes back", [&] { slab->setAlpha(0.95); stage().addChildAt(art, 0); }},
      {"faded in", [&] { slab->setAlpha(1); }},
  };
  for (const Step& step : steps) {
    step.change();
    renderer->render(stage());
    const Difference d = differenceFromFresh();
    EXPECT_LE(d.worst, kEdgeTolerance) << step.what << ", at " << d.x << "," << d.y;
  }
  // (Kept pictures and tiles stay far longer than a second unused.)
  const size_t faded = renderer->keptBytes();
  for (int frame = 0; frame < 40; ++frame) renderer->render(stage());
  EXPECT_GE(faded - renderer->keptBytes(), size_t(100 * 100 * 4)) << "the art's pixels go once the fade is over";
}

// A large object come in wholly see-through is most likely a scene about to fade in: the room for the art's kept
// pixels is taken then, and the fade's first frame keeps them in it. Where no fade comes, the room goes.
TEST_F(RendererTest, ASceneComeInSeeThroughHasTheRoomForItsFadeTakenAhead) {
  constexpr size_t kBuffer = 100 * 100 * 4;
  struct Case {
    const char* what;
    std::function<std::shared_ptr<DisplayObject>()> comeIn;
    bool ahead;
  };
  const std::vector<Case> cases = {
      {"a scene over the screen, wholly see-through",
       [&] {
         auto slab = place("t.Slab", -100, 0);
         slab->setAlpha(0);
         return slab;
       },
       true},
      {"the same within a see-through sprite",
       [&] {
         auto scene = sprite(0, 0);
         place("t.Slab", -100, 0, scene.get())->setAlpha(0);
         scene->setAlpha(0);
         return scene;
       },
       true},
      {"a see-through square",
       [&] {
         auto square = place("t.Square", 10, 10);
         square->setAlpha(0);
         return square;
       },
       false},
      {"a scene over the screen, not visible",
       [&] {
         auto slab = place("t.Slab", -100, 0);
         slab->setVisible(false);
         return slab;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    renderer.emplace(player->runtime(), 100, 100);
    auto art = place("t.Big", -120.3, -60.6);
    renderer->render(stage());
    const size_t still = renderer->keptBytes();
    const auto scene = c.comeIn();
    renderer->render(stage());
    EXPECT_EQ(renderer->keptBytes() >= still + kBuffer, c.ahead);
    for (int frame = 0; frame < 40; ++frame) renderer->render(stage());
    EXPECT_LT(renderer->keptBytes(), still + kBuffer) << "the room goes when no fade comes";
    stage().removeChild(scene);
    stage().removeChild(art);
  }
  // The fade that comes.
  renderer.emplace(player->runtime(), 100, 100);
  place("t.Big", -120.3, -60.6);
  renderer->render(stage());
  auto slab = place("t.Slab", -100, 0);
  slab->setAlpha(0);
  renderer->render(stage());
  const size_t ahead = renderer->keptBytes();
  slab->setAlpha(0.1);
  renderer->render(stage());
  EXPECT_LT(renderer->keptBytes(), ahead + kBuffer / 2) << "the art's pixels are kept in the room taken ahead";
  EXPECT_LE(differenceFromFresh().worst, kEdgeTolerance);
  slab->setAlpha(0.2);
  renderer->render(stage());
  EXPECT_LE(differenceFromFresh().worst, kEdgeTolerance);
}

// A see-through shape (a hit area over the screen) draws nothing: what changes with it is drawn anew only
// where the rest of its object draws, unless a tint that adds alpha shows it.
TEST_F(RendererTest, ASeeThroughShapeCountsForNothingDrawn) {
  auto hit = place("t.Hit", 0, 0);
  renderer->render(stage());
  renderer->takeChanged();
  hit->setX(5);
  renderer->render(stage());
  const player::Renderer::Area moved = renderer->takeChanged();
  EXPECT_LE(int64_t(moved.right - moved.left) * (moved.bottom - moved.top), 20 * 15) << "only the square's pixels";
  EXPECT_LE(differenceFromFresh().worst, kEdgeTolerance);
  hit->setColorTransform({1, 1, 1, 1, 0, 0, 0, 128});  // the see-through rectangle half shows
  renderer->render(stage());
  EXPECT_LE(differenceFromFresh().worst, kEdgeTolerance);
  EXPECT_TRUE(near(renderer->pixel(80, 80), 0xff7f7f7f)) << std::hex << renderer->pixel(80, 80);
}

TEST_F(RendererTest, LargeShapesMovingEveryFrameKeepNoTiles) {
  // (Turned: what is neither turned nor skewed lies on whole pixels, and is kept once it rests on one.)
  auto big = place("t.Big", -120, -60);
  big->setRotation(10);
  for (int frame = 1; frame <= 10; ++frame) {
    big->setX(big->x() + 0.25);
    renderer->render(stage());
  }
  EXPECT_EQ(renderer->keptBytes(), 0u);
}

TEST_F(RendererTest, LargeShapesDrawnAnewOverManyPixelsLookAsCairoDrawsThem) {
  // Large shapes that keep no tiles (they move, fade or turn every frame), over enough of the buffer to be
  // shared out among the bands' threads, each drawing its own rows, over a still background and under a
  // square: every frame looks as cairo alone draws the stage.
  struct Case {
    const char* what;
    std::function<void(DisplayObject&, int)> step;
  };
  const std::vector<Case> cases = {
      // (turned a little: unturned, a large shape lies on whole pixels and keeps tiles)
      {"moving by parts of a pixel",
       [](DisplayObject& o, int frame) {
         o.setRotation(1.5);
         o.setX(-40.3 + frame * 1.37);
       }},
      {"fading", [](DisplayObject& o, int frame) { o.setAlpha(0.2 + frame * 0.1); }},
      {"turning", [](DisplayObject& o, int frame) { o.setRotation(frame * 3.5); }},
  };
  struct Scene {
    const char* symbol;  // what moves, fades or turns
    bool covered;        // with an opaque rectangle over the upper part of the stage
    bool masked = false;  // seen through a large disc: drawn into the masked group
  };
  for (const Case& c : cases) {
    for (const Scene& scene : {Scene{"t.Big", false}, Scene{"t.Slab", false}, Scene{"t.Big", true},
                               Scene{"t.Slab", true}, Scene{"t.Big", false, true}, Scene{"t.Slab", true, true}}) {
      renderer.emplace(player->runtime(), 640, 480);
      auto back = place("t.Back", 0, 0);
      back->setScaleX(6.4);
      back->setScaleY(4.8);
      auto big = place(scene.symbol, -40, -31);  // (on whole pixels, as large unturned shapes lie)
      big->setScaleX(2.5);
      big->setScaleY(2.5);
      auto square = place("t.Square", 300.5, 200.25);
      // What the cover paints over is left out, in every band alike: a rectangle only up to its edge.
      auto cover = place("t.Back", -10, -10);  // (on whole pixels, as large shapes lie)
      cover->setScaleX(scene.covered ? 6.6 : 0.01);
      cover->setScaleY(scene.covered ? 3 : 0.01);
      std::shared_ptr<DisplayObject> disc;
      if (scene.masked) {
        disc = place("t.Disc", 20.5, -30.25);
        disc->setScaleX(14);
        disc->setScaleY(13);
        big->setMask(disc);
      }
      for (int frame = 1; frame <= 4; ++frame) {
        c.step(*big, frame);
        renderer->render(stage());
        const auto cairo = drawnByCairo();
        const Difference d = difference([&](int32_t x, int32_t y) { return cairo->getPixel32(x, y); });
        EXPECT_LE(d.worst, kEdgeTolerance) << c.what << ", " << scene.symbol << (scene.covered ? ", covered" : "")
                                           << (scene.masked ? ", masked" : "") << ", frame " << frame << ", at "
                                           << d.x << "," << d.y;
      }
      if (disc) big->setMask(nullptr);
      for (auto* object : {&back, &big, &square, &cover, &disc}) {
        if (*object) stage().removeChild(*object);
      }
    }
  }
}

// Large shapes neither turned nor skewed lie on the nearest whole pixel (half a pixel goes right and down),
// on the screen and in BitmapData.draw alike; small, turned or skewed ones, and what is drawn into a
// bitmap under a clip that cuts pixels, lie exactly where they are.
TEST_F(RendererTest, LargeShapesLieOnTheNearestWholePixel) {
  struct Case {
    const char* what;
    const char* symbol;
    double x, y;
    double rotation;
    int edgeY;  // the first row wholly blue, when it lies on whole pixels
  };
  const std::vector<Case> cases = {
      {"a third on", "t.Wall", -250.3, 20.3, 0, 20},
      {"two thirds on", "t.Wall", -250.7, 20.7, 0, 21},
      {"a half on", "t.Wall", -250.5, 20.5, 0, 21},
      {"a little before", "t.Wall", -250.2, 19.8, 0, 20},
      {"small", "t.Square", 60.5, 20.5, 0, -1},
      {"turned", "t.Wall", -250.5, 20.5, 0.01, -1},
  };
  for (const Case& c : cases) {
    renderer.emplace(player->runtime(), 100, 100);
    auto shape = place(c.symbol, c.x, c.y);
    shape->setRotation(c.rotation);
    const auto drawn = flash::create<BitmapData>(100, 100, false, kWhite);
    drawn->draw(stage());
    const auto exact = drawnByCairo();
    for (int frame = 1; frame <= 3; ++frame) {  // drawn, then from what was kept
      renderer->render(stage());
      const int row = c.edgeY >= 0 ? c.edgeY : int(c.y);
      const int column = c.symbol == std::string("t.Square") ? 65 : 20;
      if (c.edgeY >= 0) {
        EXPECT_EQ(renderer->pixel(column, row - 1), kWhite) << c.what << ", frame " << frame;
        EXPECT_EQ(renderer->pixel(column, row), kBlue) << c.what << ", frame " << frame;
        EXPECT_EQ(renderer->pixel(column, row + 39), kBlue) << c.what << ", frame " << frame;
        EXPECT_EQ(renderer->pixel(column, row + 40), kWhite) << c.what << ", frame " << frame;
        const int right = int(std::floor(c.x + 0.5)) + 300;  // the first column past it
        EXPECT_EQ(renderer->pixel(right - 1, row + 5), kBlue) << c.what << ", frame " << frame;
        EXPECT_EQ(renderer->pixel(right, row + 5), kWhite) << c.what << ", frame " << frame;
      } else {
        // Cut across by its edge: neither its colour nor the stage's.
        const uint32_t edge = renderer->pixel(column, row);
        EXPECT_NE(edge, kWhite) << c.what << ", frame " << frame;
        EXPECT_NE(edge, c.symbol == std::string("t.Square") ? kRed : kBlue) << c.what << ", frame " << frame;
      }
      EXPECT_LE(differenceFromFresh().worst, kEdgeTolerance) << c.what << ", frame " << frame;
      Difference d = difference([&](int32_t x, int32_t y) { return drawn->getPixel32(x, y); });
      EXPECT_LE(d.worst, kEdgeTolerance) << c.what << ", BitmapData.draw, at " << d.x << "," << d.y;
      if (c.edgeY >= 0) {
        // Under a clip that cuts pixels, cairo draws it where it lies: its edge cuts a row.
        EXPECT_NE(exact->getPixel32(column, c.y - std::floor(c.y) < 0.5 ? row : row - 1), kWhite) << c.what;
        EXPECT_NE(exact->getPixel32(column, c.y - std::floor(c.y) < 0.5 ? row : row - 1), kBlue) << c.what;
      }
    }
    stage().removeChild(shape);
  }
}

TEST_F(RendererTest, BitmapDataDrawChangesOnlyThePixelsItTouches) {
  // Half-transparent pixels do not survive being premultiplied and back: only those drawn on may change.
  auto target = speckled(40, 40, 7);
  const std::vector<uint32_t> before = std::as_const(*target).pixels();
  const flash::geom::Matrix at(1, 0, 0, 1, 12, 14);  // the square covers 12..22, 14..24
  target->draw(*make("t.Square"), &at);
  for (int32_t y = 0; y < 40; ++y) {
    for (int32_t x = 0; x < 40; ++x) {
      if (x >= 11 && x < 23 && y >= 13 && y < 25) continue;  // with a pixel around for anti-aliasing
      ASSERT_EQ(target->getPixel32(x, y), before[size_t(y) * 40 + size_t(x)]) << x << "," << y;
    }
  }
  EXPECT_EQ(target->getPixel32(15, 18), kRed);
}

TEST_F(RendererTest, RepeatedDrawsIntoBitmapsLookLikeTheFirst) {
  // Later draws of the same shapes come from kept pictures; they look like the first, drawn by cairo.
  auto group = flash::create<Sprite>();
  for (const char* symbol : {"t.Framed", "t.Disc", "t.Vee", "t.Holed"}) place(symbol, 0, 0, group.get());
  group->getChildAt(1)->setX(30.4);
  group->getChildAt(2)->setY(41.7);
  group->getChildAt(3)->setRotation(20);
  const flash::geom::Matrix matrix(1.2, 0.1, -0.1, 1.1, 3.3, 2.6);
  std::vector<uint32_t> first;
  for (int draw = 1; draw <= 4; ++draw) {
    BitmapData target(90, 90, true, 0);
    target.draw(*group, &matrix);
    if (draw == 1) first = target.pixels();
    // Compared as they show: a channel counts by its pixel's alpha.
    auto shown = [](uint32_t argb, int shift) {
      const uint32_t alpha = argb >> 24;
      return int(shift == 24 ? alpha : ((argb >> shift) & 255) * alpha / 255);
    };
    int worst = 0;
    size_t where = 0;
    for (size_t i = 0; i < first.size(); ++i) {
      for (int shift = 0; shift < 32; shift += 8) {
        const int delta = std::abs(shown(first[i], shift) - shown(target.pixels()[i], shift));
        if (delta > worst) worst = delta, where = i;
      }
    }
    EXPECT_LE(worst, kEdgeTolerance) << "draw " << draw << ", at " << where % 90 << "," << where / 90;
  }
}

TEST_F(RendererTest, ALargeDrawIntoABitmapLooksAsTheScreenDrawsIt) {
  // Large enough that the bitmap's pixels are taken and given back, and the pictures put down, in bands of
  // rows side by side: every row comes out as on the screen, first drawn by cairo, then from kept pictures.
  renderer.emplace(player->runtime(), 640, 480);
  const char* const symbols[] = {"t.Big", "t.Disc", "t.Framed"};
  for (int i = 0; i < 24; ++i) {
    auto shape = place(symbols[i % 3], i * 97 % 600 - 60.25, i * 61 % 440 - 30.5);
    if (i % 4 == 0) shape->setAlpha(0.6);
  }
  player::Renderer screen(player->runtime(), 640, 480);
  screen.render(stage());
  for (int draw = 1; draw <= 3; ++draw) {
    auto drawn = flash::create<BitmapData>(640, 480, false, kWhite);
    drawn->draw(stage());
    Difference d;
    for (int32_t y = 0; y < 480; ++y) {
      for (int32_t x = 0; x < 640; ++x) {
        const uint32_t a = drawn->getPixel32(x, y), e = screen.pixel(x, y);
        for (int shift = 0; shift < 32; shift += 8) {
          const int delta = std::abs(int((a >> shift) & 255) - int((e >> shift) & 255));
          if (delta > d.worst) d = {delta, x, y};
        }
      }
    }
    EXPECT_LE(d.worst, kEdgeTolerance) << "draw " << draw << ", at " << d.x << "," << d.y;
  }
}

TEST_F(RendererTest, ABitmapDrawnIntoItselfReadsItsPixelsAsTheyWere) {
  auto data = speckled(20, 20, 9);
  BitmapData copy(20, 20);
  copy.pixels() = std::as_const(*data).pixels();
  auto shown = flash::create<Bitmap>(data);
  auto fromCopy = flash::create<Bitmap>(flash::create<BitmapData>(20, 20));
  fromCopy->bitmapData()->pixels() = copy.pixels();
  const flash::geom::Matrix shift(1, 0, 0, 1, 3, 2);
  data->draw(*shown, &shift);
  copy.draw(*fromCopy, &shift);
  EXPECT_EQ(std::as_const(*data).pixels(), std::as_const(copy).pixels());
}

TEST_F(RendererTest, FramesWhoseBitmapChangedInPartLookAsDrawnWhole) {
  // A frame draws anew only where a bitmap's pixels changed, and converts only those again: each way of
  // changing part of them, under each kind of placement, must look as the whole drawn afresh, while a small
  // change draws far less than the bitmap anew. (The scales and places keep the middles of the buffer's
  // pixels off the edges of the bitmap's: cairo may take either pixel there, by where it starts drawing.)
  struct Placement {
    const char* what;
    flash::geom::Matrix matrix;
    bool smoothing;
    bool tinted;
  };
  const Placement placements[] = {
      {"on whole pixels", {1, 0, 0, 1, 20, 30}, false, false},
      {"scaled, at parts of a pixel", {2, 0, 0, 2, 3.3, 4.6}, false, false},
      {"scaled and smoothed", {2, 0, 0, 2, 3.3, 4.6}, true, false},
      {"turned and smoothed", {1.7, 1.0, -1.0, 1.7, 40, 5}, true, false},
      {"tinted, on whole pixels", {1, 0, 0, 1, 20, 30}, false, true},
      {"shrunk and smoothed", {0.6, 0, 0, 0.6, 10.5, 10.5}, true, false},
  };
  const auto brush = speckled(5, 4, 3);
  const auto square = make("t.Square");
  struct Change {
    const char* what;
    std::function<void(BitmapData&)> change;
    bool small = true;
  };
  const Change changes[] = {
      {"setPixel32", [](BitmapData& d) { d.setPixel32(7, 9, 0xff00ff00); }},
      {"setPixel32 at a corner", [](BitmapData& d) { d.setPixel32(29, 0, 0xff000000); }},
      {"fillRect", [](BitmapData& d) { d.fillRect({3, 4, 5, 2}, 0xff0000ff); }},
      {"fillRect past an edge", [](BitmapData& d) { d.fillRect({26, 20, 9, 9}, 0x80ffff00); }},
      {"copyPixels", [&](BitmapData& d) { d.copyPixels(*brush, brush->rect(), {12, 3}); }},
      {"copyPixels merged", [&](BitmapData& d) { d.copyPixels(*brush, brush->rect(), {13.5, 15.2}, true); }},
      {"copyPixels cut at the edges", [&](BitmapData& d) { d.copyPixels(*brush, brush->rect(), {-2, 21}, true); }},
      {"copyPixels within itself", [](BitmapData& d) { d.copyPixels(d, {0, 0, 6, 6}, {20, 10}); }},
      {"draw", [&](BitmapData& d) {
         const flash::geom::Matrix at(0.5, 0, 0, 0.5, 16.3, 6.6);
         d.draw(*square, &at);
       }},
      {"a write to its pixels", [](BitmapData& d) { d.pixels()[5 * 30 + 25] = 0xffffffff; }, false},
      {"two changes far apart", [](BitmapData& d) {
         d.setPixel32(1, 1, 0xff00ffff);
         d.fillRect({24, 20, 3, 3}, 0xffff00ff);
       }, false},
      {"twenty changes", [](BitmapData& d) {
         for (int i = 0; i < 20; ++i) d.setPixel32(i, 23 - i, 0xff000000 | uint32_t(i * 12) << 8);
       }, false},
  };
  for (const Placement& placement : placements) {
    renderer.emplace(player->runtime(), 100, 100);
    auto data = speckled(30, 24, 5);
    auto bitmap = flash::create<Bitmap>(data, "auto", placement.smoothing);
    bitmap->setMatrix(placement.matrix);
    if (placement.tinted) bitmap->setColorTransform({0.5, 1, 0.8, 1, 40, 0, 10, 0});
    stage().addChild(bitmap);
    auto over = place("t.Square", 40, 40);  // over part of it
    renderer->render(stage());
    const flash::geom::Rectangle shown = bitmap->getBounds(&stage());
    for (const Change& change : changes) {
      renderer->takeChanged();
      change.change(*data);
      renderer->render(stage());
      const Difference d = differenceFromFresh();
      EXPECT_LE(d.worst, 2) << placement.what << ", " << change.what << ", at " << d.x << "," << d.y;
      const auto area = renderer->takeChanged();
      if (change.small) {
        EXPECT_LT(double(area.right - area.left) * (area.bottom - area.top), shown.width * shown.height / 2)
            << placement.what << ", " << change.what;
      }
      // The frame after, with nothing changed, draws nothing.
      renderer->render(stage());
      const auto none = renderer->takeChanged();
      EXPECT_TRUE(none.right <= none.left || none.bottom <= none.top) << placement.what << ", " << change.what;
    }
    stage().removeChild(bitmap);
    stage().removeChild(over);
  }
}

}  // namespace
