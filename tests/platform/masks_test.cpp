// Masks: what a masked object shows, drawn whole and by damage, into bitmaps, and where presses reach it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DrawnFixture.h"
#include "flash/display/Bitmap.h"
#include "flash/display/Sprite.h"
#include "flash/events/InputEvents.h"
#include "player/Renderer.h"

namespace {

using flash::display::BitmapData;
using flash::display::DisplayObject;
using flash::display::Sprite;

constexpr uint32_t kMaskWhite = 0xffffffff, kMaskBlue = 0xff0000ff;
// Blue at the mask's alpha (0x40) over white: what a soft mask leaves of the plate.
constexpr uint32_t kFaintBlue = 0xffbfbfff;

// On a 100 x 100 stage: the plate is what gets masked; the window, a faint red square, masks it.
const char* const kMaskSymbols = R"([
  { "class": "m.Plate", "base": "Shape",
    "shapes": [ { "type": "rect", "x": 0, "y": 0, "w": 60, "h": 60, "fill": "#00f" } ] },
  { "class": "m.Window", "base": "Shape",
    "shapes": [ { "type": "rect", "x": 0, "y": 0, "w": 20, "h": 20, "fill": "#ff000040",
                  "stroke": { "width": 4, "color": "#0f0" } } ] },
  { "class": "m.Ghost", "base": "Shape",
    "shapes": [ { "type": "rect", "x": 0, "y": 0, "w": 20, "h": 20, "fill": "#00000000" } ] },
  { "class": "m.Dot", "base": "Shape",
    "shapes": [ { "type": "rect", "x": 0, "y": 0, "w": 10, "h": 10, "fill": "#f00" } ] },
  { "class": "m.Layered", "frames": 4, "children": [
    { "name": "plate", "symbol": "m.Plate", "keys": [ { "x": 20, "y": 20 } ] },
    { "symbol": "m.Window", "masks": "plate", "frames": [1, 2], "keys": [ { "x": 40, "y": 40 } ] } ] },
  { "class": "m.LayeredSprite", "base": "Sprite", "children": [
    { "symbol": "m.Window", "masks": "plate", "keys": [ { "x": 40, "y": 40 } ] },
    { "name": "plate", "symbol": "m.Plate", "keys": [ { "x": 20, "y": 20 } ] } ] }
])";

testing::AssertionResult nearColour(uint32_t actual, uint32_t expected) {
  return moviefixture::nearColour(actual, expected, 3);
}

class MaskTest : public moviefixture::DrawnTest {
 public:
  // What the cases below reach through the fixture.
  using DrawnTest::place;
  using DrawnTest::sprite;
  using DrawnTest::stage;

  void SetUp() override { loadDrawn(kMaskSymbols, 100, 100); }

  // The largest difference of a channel between the buffer and the stage drawn whole by a fresh renderer.
  struct Difference {
    int worst = 0, x = 0, y = 0;
  };
  Difference differenceFromFresh() {
    player::Renderer fresh(player->runtime(), renderer->width(), renderer->height());
    fresh.render(stage());
    Difference d;
    for (int y = 0; y < renderer->height(); ++y) {
      for (int x = 0; x < renderer->width(); ++x) {
        const uint32_t a = renderer->pixel(x, y), e = fresh.pixel(x, y);
        for (int shift = 0; shift < 32; shift += 8) {
          const int delta = std::abs(int((a >> shift) & 255) - int((e >> shift) & 255));
          if (delta > d.worst) d = {delta, x, y};
        }
      }
    }
    return d;
  }
};

// What a masked plate shows, case by case: the plate (blue, 60 x 60 at 20, 20) masked by a window (a faint
// red 20 x 20 square with a green stroke, at 40, 40 unless the case moves it).
TEST_F(MaskTest, AMaskedObjectShowsOnlyWhereItsMasksFillsCoverIt) {
  struct Probe {
    int x, y;
    uint32_t colour;
  };
  struct Case {
    const char* what;
    std::function<void(MaskTest&, const std::shared_ptr<DisplayObject>& plate, const std::shared_ptr<DisplayObject>& window)> setUp;
    std::vector<Probe> probes;
  };
  const std::vector<Case> cases = {
      {"a shape mask clips, whatever its colour, and is not drawn itself",
       [](MaskTest&, const std::shared_ptr<DisplayObject>& plate, const std::shared_ptr<DisplayObject>& window) { plate->setMask(window); },
       {{50, 50, kMaskBlue}, {41, 41, kMaskBlue}, {59, 59, kMaskBlue}, {25, 25, kMaskWhite}, {70, 50, kMaskWhite},
        {38, 50, kMaskWhite}, {50, 62, kMaskWhite}}},
      {"when both are cached as bitmaps, the mask's alpha masks",
       [](MaskTest&, const std::shared_ptr<DisplayObject>& plate, const std::shared_ptr<DisplayObject>& window) {
         plate->setCacheAsBitmap(true);
         window->setCacheAsBitmap(true);
         plate->setMask(window);
       },
       {{50, 50, kFaintBlue}, {25, 25, kMaskWhite}, {70, 50, kMaskWhite}}},
      {"a see-through mask clips by its shape all the same",
       [](MaskTest& t, const std::shared_ptr<DisplayObject>& plate, const std::shared_ptr<DisplayObject>& window) {
         window->setVisible(false);
         plate->setMask(t.place("m.Ghost", 40, 40));
       },
       {{50, 50, kMaskBlue}, {25, 25, kMaskWhite}, {70, 50, kMaskWhite}}},
      {"only one of them cached: the shape clips",
       [](MaskTest&, const std::shared_ptr<DisplayObject>& plate, const std::shared_ptr<DisplayObject>& window) {
         window->setCacheAsBitmap(true);
         plate->setMask(window);
       },
       {{50, 50, kMaskBlue}, {25, 25, kMaskWhite}}},
      {"a mask's children mask with it, where their parent puts them",
       [](MaskTest& t, const std::shared_ptr<DisplayObject>& plate, const std::shared_ptr<DisplayObject>& window) {
         auto holder = t.sprite(10, 0);
         holder->addChild(window);
         t.place("m.Dot", 15, 65, holder.get());  // 25..35 x 65..75
         plate->setMask(holder);
       },
       {{55, 50, kMaskBlue}, {30, 70, kMaskBlue}, {45, 50, kMaskWhite}, {40, 70, kMaskWhite}, {25, 25, kMaskWhite}}},
      {"a turned and scaled mask covers what its transform covers",
       [](MaskTest&, const std::shared_ptr<DisplayObject>& plate, const std::shared_ptr<DisplayObject>& window) {
         // A diamond: corners (50, 20), (78, 48), (50, 77), (22, 48).
         window->setX(50);
         window->setY(20);
         window->setScaleX(2);
         window->setScaleY(2);
         window->setRotation(45);
         plate->setMask(window);
       },
       {{50, 48, kMaskBlue}, {50, 25, kMaskBlue}, {27, 25, kMaskWhite}, {73, 25, kMaskWhite}, {75, 75, kMaskWhite}}},
      {"a masked container shows its children only under the mask",
       [](MaskTest& t, const std::shared_ptr<DisplayObject>& plate, const std::shared_ptr<DisplayObject>& window) {
         auto group = t.sprite(0, 0);
         group->addChild(plate);
         t.place("m.Dot", 45, 10, group.get());  // 45..55 x 10..20, outside the window
         t.place("m.Dot", 42, 42, group.get());  // inside it
         group->setMask(window);
       },
       {{45, 45, 0xffff0000}, {55, 55, kMaskBlue}, {50, 15, kMaskWhite}, {25, 25, kMaskWhite}}},
      {"a mask taken off shows the object whole, and the former mask draws again",
       [](MaskTest&, const std::shared_ptr<DisplayObject>& plate, const std::shared_ptr<DisplayObject>& window) {
         plate->setMask(window);
         plate->setMask(nullptr);
       },
       {{25, 25, kMaskBlue}, {50, 50, 0xff4000bf}, {40, 50, 0xff00ff00}}},
      {"a mask off the display list masks from its own transform",
       [](MaskTest& t, const std::shared_ptr<DisplayObject>& plate, const std::shared_ptr<DisplayObject>& window) {
         t.stage().removeChild(window);
         window->setX(60);
         plate->setMask(window);
       },
       {{70, 50, kMaskBlue}, {50, 50, kMaskWhite}, {25, 25, kMaskWhite}}},
      {"a mask masks one object: given to another, it leaves the first",
       [](MaskTest& t, const std::shared_ptr<DisplayObject>& plate, const std::shared_ptr<DisplayObject>& window) {
         plate->setMask(window);
         auto other = t.place("m.Dot", 5, 5);
         other->setMask(window);
       },
       {{25, 25, kMaskBlue}, {50, 50, kMaskBlue}, {7, 7, kMaskWhite}}},
      {"a mask under a moved parent masks where the parent puts it",
       [](MaskTest& t, const std::shared_ptr<DisplayObject>& plate, const std::shared_ptr<DisplayObject>& window) {
         auto holder = t.sprite(-15, -15);
         holder->addChild(window);
         plate->setMask(window);
       },
       {{30, 30, kMaskBlue}, {50, 50, kMaskWhite}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    while (stage().numChildren() > 0) stage().removeChildAt(0);
    renderer.emplace(player->runtime(), 100, 100);
    auto plate = place("m.Plate", 20, 20);
    auto window = place("m.Window", 40, 40);
    c.setUp(*this, plate, window);
    renderer->render(stage());
    for (const Probe& p : c.probes) {
      EXPECT_TRUE(nearColour(renderer->pixel(p.x, p.y), p.colour)) << "at " << p.x << ", " << p.y;
    }
    // Drawn into a bitmap, the stage looks the same.
    auto drawn = flash::create<BitmapData>(100, 100, false, kMaskWhite);
    drawn->draw(stage());
    for (const Probe& p : c.probes) {
      EXPECT_TRUE(nearColour(drawn->getPixel32(p.x, p.y), p.colour)) << "drawn into a bitmap, at " << p.x << ", " << p.y;
    }
  }
}

// A shape mask's edge is anti-aliased: a pixel it half covers shows the content half.
TEST_F(MaskTest, AShapeMasksEdgeIsAntiAliased) {
  auto plate = place("m.Plate", 20, 20);
  auto window = place("m.Window", 40.5, 40);
  plate->setMask(window);
  renderer->render(stage());
  EXPECT_TRUE(nearColour(renderer->pixel(40, 50), 0xff8080ff));
  EXPECT_TRUE(nearColour(renderer->pixel(60, 50), 0xff8080ff));
}

// Frame after frame, what is drawn by damage looks as the stage drawn whole does, and a frame where nothing
// moved draws nothing.
TEST_F(MaskTest, FramesDrawnByDamageLookAsDrawnWhole) {
  auto plate = place("m.Plate", 20, 20);
  auto window = place("m.Window", 40, 40);
  auto dot = place("m.Dot", 0, 0);
  auto free = make("m.Window");  // off the display list
  plate->setMask(window);
  renderer->render(stage());
  renderer->takeChanged();
  renderer->render(stage());
  const player::Renderer::Area still = renderer->takeChanged();
  EXPECT_LE(still.right, still.left) << "a still mask draws nothing anew";

  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const std::vector<Step> steps = {
      {"the mask moves", [&] { window->setX(55); }},
      {"the mask moves by part of a pixel", [&] { window->setY(33.4); }},
      {"the mask grows", [&] { window->setScaleX(1.7); }},
      {"the mask turns", [&] { window->setRotation(30); }},
      {"the content moves under the mask", [&] { plate->setX(27); }},
      {"the content fades under the mask", [&] { plate->setAlpha(0.5); }},
      {"the mask is taken off", [&] { plate->setMask(nullptr); }},
      {"and put back", [&] { plate->setMask(window); }},
      {"another object masks with it", [&] { dot->setX(45); dot->setY(45); dot->setMask(window); }},
      {"a mask off the list takes over", [&] { dot->setMask(free); free->setX(30); free->setY(30); }},
      {"the mask off the list moves", [&] { free->setX(50); }},
      {"both cached: the mask turns soft", [&] { dot->setCacheAsBitmap(true); free->setCacheAsBitmap(true); }},
      {"the soft mask moves", [&] { free->setY(35); }},
      {"the soft mask moves by parts of a pixel", [&] { free->setX(50.4); free->setY(35.6); }},
      {"the soft mask fades (what it may show stays the same)", [&] { free->setAlpha(0.1); }},
      {"nothing", [] {}},
  };
  for (const Step& step : steps) {
    step.change();
    renderer->render(stage());
    const Difference d = differenceFromFresh();
    // (A shape drawn from a kept picture may put an edge up to 1/16 pixel off: an anti-aliased pixel may differ
    // by up to 1/8 of a channel's range.)
    EXPECT_LE(d.worst, 32) << step.what << ", at " << d.x << "," << d.y;
  }
}

// A soft mask is put through on the whole pixel nearest its place, as a cached bitmap is put down: wherever
// it goes, within half a pixel of a whole one, the frame is the one drawn with it on that whole pixel.
TEST_F(MaskTest, ASoftMaskIsPutThroughOnTheNearestWholePixel) {
  auto plate = place("m.Plate", 20, 20);
  auto window = place("m.Window", 40, 40);
  plate->setCacheAsBitmap(true);
  window->setCacheAsBitmap(true);
  window->setScaleX(1.3);  // (its edges then fall within pixels)
  plate->setMask(window);
  auto frameWithMaskAt = [&](double x, double y) {
    window->setX(x);
    window->setY(y);
    renderer->render(stage());
    std::vector<uint32_t> pixels;
    for (int py = 0; py < renderer->height(); ++py)
      for (int px = 0; px < renderer->width(); ++px) pixels.push_back(renderer->pixel(px, py));
    return pixels;
  };
  const auto whole = frameWithMaskAt(41, 40);
  EXPECT_TRUE(nearColour(whole[50 * 100 + 50], kFaintBlue));
  for (const auto& [x, y] : {std::pair(40.6, 40.0), std::pair(41.4, 39.7), std::pair(41.0, 40.49), std::pair(40.51, 40.3)}) {
    EXPECT_EQ(frameWithMaskAt(x, y), whole) << "the mask at " << x << ", " << y;
  }
  EXPECT_NE(frameWithMaskAt(42, 40), whole) << "a whole pixel on, it masks a pixel further";
}

// BitmapData.draw of the masked object itself: drawn in its own space, the mask where it lies relative to it.
TEST_F(MaskTest, BitmapDataDrawOfAMaskedObjectDrawsItThroughItsMask) {
  auto plate = place("m.Plate", 20, 20);
  auto window = place("m.Window", 40, 40);  // 20, 20 in the plate's space
  plate->setMask(window);
  BitmapData target(60, 60, true, 0x00000000);
  target.draw(*plate);
  EXPECT_EQ(target.getPixel32(30, 30), kMaskBlue);
  EXPECT_EQ(target.getPixel32(10, 10), 0u);
  EXPECT_EQ(target.getPixel32(50, 30), 0u);
  const flash::geom::Matrix moved(1, 0, 0, 1, -10, -10);
  BitmapData shifted(60, 60, true, 0x00000000);
  shifted.draw(*plate, &moved);
  EXPECT_EQ(shifted.getPixel32(20, 20), kMaskBlue);
  EXPECT_EQ(shifted.getPixel32(35, 20), 0u);
}

// Presses and hitTestPoint with the shape flag: outside its mask's shapes, a masked object is not there, and a
// mask is not there where it lies.
TEST_F(MaskTest, PressesAndShapeHitsReachAMaskedObjectOnlyUnderItsMask) {
  struct Case {
    const char* what;
    bool maskTheButton;  // else the plate inside it
    double x, y;
    const char* target;  // what a press there goes to
  };
  const std::vector<Case> cases = {
      {"inside the mask", true, 50, 50, "button"},
      {"on the content outside the mask", true, 25, 25, "under"},
      {"on the content outside a child's mask", false, 25, 25, "under"},
      {"inside a child's mask", false, 45, 55, "button"},
      {"on the mask beyond the content", true, 85, 85, "under"},
      {"on nothing", true, 98, 50, "stage"},
  };
  stage().addEventListener(flash::events::MouseEvent::MOUSE_DOWN, [this](flash::events::Event& e) {
    log.push_back(moviefixture::nameOf(e.target()));
  }, true);
  stage().addEventListener(flash::events::MouseEvent::MOUSE_DOWN, [this](flash::events::Event& e) {
    if (e.eventPhase() == flash::events::EventPhase::AtTarget) log.push_back("stage");  // (no capture phase)
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    while (stage().numChildren() > 0) stage().removeChildAt(0);
    auto under = sprite(0, 0);
    under->setName("under");
    place("m.Plate", 0, 0, under.get())->setScaleX(1.6);  // 0..96 x 0..60
    place("m.Plate", 0, 60, under.get())->setScaleX(1.6);
    auto button = sprite(20, 20);
    button->setName("button");
    auto plate = place("m.Plate", 0, 0, button.get());  // 20..80 x 20..80
    auto holder = sprite(0, 0);  // the mask, on top of everything
    holder->setName("mask");
    auto window = place("m.Window", 40, 40, holder.get());
    window->setScaleX(2);  // 40..80 x 40..60, and beyond the content: 80..100 x 80..95 (below)
    place("m.Window", 80, 80, holder.get());
    (c.maskTheButton ? static_cast<DisplayObject&>(*button) : *plate).setMask(holder);

    EXPECT_EQ(moviefixture::nameOf(player->targetAt(c.x, c.y)), c.target);
    log.clear();
    player->pointerDown(c.x, c.y);
    player->pointerUp(c.x, c.y);
    player->tick();
    EXPECT_EQ(log, std::vector<std::string>{c.target});

    const bool onButton = std::string(c.target) == "button";
    EXPECT_EQ(button->hitTestPoint(c.x, c.y, true), onButton);
    EXPECT_EQ(plate->hitTestPoint(c.x, c.y, true), onButton);
    EXPECT_TRUE(button->hitTestPoint(c.x, c.y, false) == (c.x >= 20 && c.x <= 80 && c.y >= 20 && c.y <= 80))
        << "the bounding box is the content's, mask or not";
  }
}

// The art's mask layers: a child that masks a sibling while both are on the frame, in a clip and a sprite.
TEST_F(MaskTest, AMaskLayerOfTheArtMasksItsSiblingWhileItIsOnTheFrame) {
  for (const char* symbol : {"m.Layered", "m.LayeredSprite"}) {
    SCOPED_TRACE(symbol);
    while (stage().numChildren() > 0) stage().removeChildAt(0);
    auto art = place(symbol, 0, 0);
    auto* plate = dynamic_cast<flash::display::DisplayObjectContainer&>(*art).getChildByName("plate").get();
    ASSERT_NE(plate, nullptr);
    ASSERT_NE(plate->maskObject(), nullptr);
    renderer->render(stage());
    EXPECT_TRUE(nearColour(renderer->pixel(50, 50), kMaskBlue)) << "inside the mask";
    EXPECT_TRUE(nearColour(renderer->pixel(25, 25), kMaskWhite)) << "outside the mask";
  }
  while (stage().numChildren() > 0) stage().removeChildAt(0);
  auto layered = std::dynamic_pointer_cast<flash::display::MovieClip>(place("m.Layered", 0, 0));
  ASSERT_NE(layered, nullptr);
  layered->gotoAndStop(3);
  player->tick();
  auto* plate = layered->getChildByName("plate").get();
  EXPECT_EQ(plate->maskObject(), nullptr) << "the mask layer ended on frame 2";
  renderer->render(stage());
  EXPECT_TRUE(nearColour(renderer->pixel(25, 25), kMaskBlue)) << "shown whole again";
  layered->gotoAndStop(1);
  player->tick();
  EXPECT_NE(plate->maskObject(), nullptr) << "masked again when the layer comes back";
  renderer->render(stage());
  EXPECT_TRUE(nearColour(renderer->pixel(25, 25), kMaskWhite));
}

}  // namespace
