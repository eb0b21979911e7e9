#pragma once
// A movie fixture that draws: a renderer over the run, made with it and gone before it, and objects put
// on the stage or in a container.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "MovieFixture.h"
#include "flash/display/Sprite.h"
#include "player/Renderer.h"

namespace moviefixture {

// The two colours differ by at most `tolerance` in each channel.
inline testing::AssertionResult nearColour(uint32_t actual, uint32_t expected, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    if (std::abs(int((actual >> shift) & 255) - int((expected >> shift) & 255)) > tolerance) {
      char text[40];
      std::snprintf(text, sizeof text, "0x%08x is not 0x%08x", actual, expected);
      return testing::AssertionFailure() << text;
    }
  }
  return testing::AssertionSuccess();
}

class DrawnTest : public MovieTest {
 protected:
  // Loads the symbols on a stage of that size, with a renderer of the same size over the run.
  void loadDrawn(const std::string& symbols, int32_t width, int32_t height) {
    load(symbols, width, height);
    renderer.emplace(player->runtime(), width, height);
  }
  void TearDown() override {
    renderer.reset();
    MovieTest::TearDown();
  }

  // An instance of the symbol at (x, y), on the stage or in `parent`.
  std::shared_ptr<flash::display::DisplayObject> place(const std::string& symbol, double x, double y,
                                                       flash::display::DisplayObjectContainer* parent = nullptr) {
    return put(make(symbol), x, y, parent);
  }
  // A new sprite at (x, y), on the stage or in `parent`.
  std::shared_ptr<flash::display::Sprite> sprite(double x, double y,
                                                 flash::display::DisplayObjectContainer* parent = nullptr) {
    return put(flash::create<flash::display::Sprite>(), x, y, parent);
  }

  std::optional<player::Renderer> renderer;

 private:
  template <class T>
  std::shared_ptr<T> put(std::shared_ptr<T> object, double x, double y,
                         flash::display::DisplayObjectContainer* parent) {
    object->setX(x);
    object->setY(y);
    (parent ? *parent : static_cast<flash::display::DisplayObjectContainer&>(stage())).addChild(object);
    return object;
  }
};

}  // namespace moviefixture
