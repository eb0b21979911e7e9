#pragma once
// What the platform tests share: a started player on the virtual clock with an empty document on the
// stage, the trace captured line by line and every error reported as uncaught.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "flash/Runtime.h"
#include "flash/Trace.h"
#include "flash/Value.h"
#include "flash/display/Classes.h"
#include "flash/display/Sprite.h"
#include "flash/display/Stage.h"
#include "flash/errors/Error.h"
#include "flash/events/Event.h"
#include "player/Player.h"

namespace vantor_test {

using Log = std::vector<std::string>;

// The player has run its first tick (the one without an enter phase): the next player.tick() is a
// full one.
class PlayerTest : public ::testing::Test {
 protected:
  PlayerTest() {
    flash::setTraceSink([this](std::string_view line) { traces.emplace_back(line); });
    flash::display::ClassRegistry::instance().add("vantor_test.Document",
                                                  [] { return std::make_shared<flash::display::Sprite>(); });
    document = std::static_pointer_cast<flash::display::Sprite>(player.start("vantor_test.Document"));
    uncaughtListener = uncaughtErrorEvents().addEventListener(
        flash::events::UncaughtErrorEvent::UNCAUGHT_ERROR, [this](flash::events::Event& event) {
          uncaught.push_back(static_cast<flash::events::UncaughtErrorEvent&>(event).error);
        });
  }
  ~PlayerTest() override { flash::setTraceSink(nullptr); }

  flash::Runtime& runtime() { return player.runtime(); }
  flash::display::Stage& stage() { return player.stage(); }
  flash::events::EventDispatcher& uncaughtErrorEvents() { return *runtime().loaderInfo()->uncaughtErrorEvents(); }

  // A listener that appends `entry` to the log.
  std::function<void(flash::events::Event&)> logs(std::string entry) {
    return [this, entry = std::move(entry)](flash::events::Event&) { log.push_back(entry); };
  }

  // The reported error as the runtime's Error (null when something else was thrown).
  static std::shared_ptr<flash::errors::Error> errorOf(const flash::Value& value) {
    return value.as<flash::errors::Error>();
  }

  std::vector<std::string> log;        // what the test's listeners and callbacks saw, in order
  std::vector<std::string> traces;     // trace lines
  std::vector<flash::Value> uncaught;  // the errors reported on loaderInfo.uncaughtErrorEvents
  flash::events::ListenerId uncaughtListener = 0;
  player::Player player{nullptr, {}};
  std::shared_ptr<flash::display::Sprite> document;
};

}  // namespace vantor_test
