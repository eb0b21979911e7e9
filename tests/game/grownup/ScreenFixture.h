#pragma once
// One parents' screen at a time on the stage of a player over the shipped movie: the screen is
// built from its art, added under a plain document at the stage's origin (so stage pixels are
// design units) and initialised as the navigator does. The visible area is set by hand; the trace
// and the uncaught errors are kept.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "com/brimwick/vantor/StageProxy.h"
#include "com/brimwick/vantor/view/grownup/Classes.h"
#include "flash/Object.h"
#include "flash/Runtime.h"
#include "flash/Trace.h"
#include "flash/Value.h"
#include "flash/display/Classes.h"
#include "flash/display/Sprite.h"
#include "flash/display/Stage.h"
#include "flash/events/Event.h"
#include "flash/geom/Point.h"
#include "flash/geom/Rectangle.h"
#include "game/GameFixture.h"
#include "main_mobile_fla/Classes.h"
#include "player/Player.h"

namespace grownup_test {

class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() {
    main_mobile_fla::registerClasses();
    com::brimwick::vantor::view::grownup::registerClasses();
    flash::display::ClassRegistry::instance().add("grownup_test.Document",
                                                  [] { return std::make_shared<flash::display::Sprite>(); });
    flash::setTraceSink([this](std::string_view line) { traces.emplace_back(line); });
    document = std::static_pointer_cast<flash::display::Sprite>(player.start("grownup_test.Document"));
    player.runtime().loaderInfo()->uncaughtErrorEvents()->addEventListener(
        flash::events::UncaughtErrorEvent::UNCAUGHT_ERROR, [this](flash::events::Event& event) {
          uncaught.push_back(static_cast<flash::events::UncaughtErrorEvent&>(event).error);
        });
    // A screen a little wider and taller than the design area: x, y, then the right and bottom edges.
    com::brimwick::vantor::StageProxy::window = flash::create<flash::geom::Rectangle>(-40, -20, 1064, 702);
  }
  ~ScreenTest() override { flash::setTraceSink(nullptr); }

  // A new screen of the class on the stage, initialised.
  template <class T>
  std::shared_ptr<T> show() {
    auto screen = flash::create<T>();
    document->addChild(screen);
    screen->init();
    return screen;
  }

  // Counts the screen's "exit" events.
  std::shared_ptr<int> countExits(flash::events::EventDispatcher& screen) {
    auto exits = std::make_shared<int>(0);
    screen.addEventListener("exit", [exits](flash::events::Event&) { ++*exits; });
    return exits;
  }

  // The centre of an object's bounds, in stage pixels.
  static flash::geom::Point centreOf(const flash::display::DisplayObject& object) {
    const flash::geom::Rectangle r = object.getBounds(object.stage().get());
    return {r.x + r.width / 2, r.y + r.height / 2};
  }

  void press(flash::geom::Point p) {
    player.pointerDown(p.x, p.y);
    player.tick();
  }
  void moveTo(flash::geom::Point p) {
    player.pointerMove(p.x, p.y);
    player.tick();
  }
  void release(flash::geom::Point p) {
    player.pointerUp(p.x, p.y);
    player.tick();
  }
  void click(flash::geom::Point p) {
    press(p);
    release(p);
  }
  void drag(flash::geom::Point from, flash::geom::Point to) {
    press(from);
    moveTo(to);
    release(to);
  }

  int count(std::string_view line) const { return static_cast<int>(std::count(traces.begin(), traces.end(), line)); }

  player::Player player{vantor_test::mainMovie(), {1024, 768}};
  std::shared_ptr<flash::display::Sprite> document;
  std::vector<std::string> traces;
  std::vector<flash::Value> uncaught;
};

}  // namespace grownup_test
