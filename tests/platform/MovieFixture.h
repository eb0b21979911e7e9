#pragma once
// Movie-based fixtures: a library from inline JSON, a player over it, clip classes registered under
// any symbol name whose construction body a test supplies, and a log of what happened, in order.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "flash/display/Classes.h"
#include "flash/display/MovieClip.h"
#include "flash/display/Stage.h"
#include "flash/events/Event.h"
#include "movie/Movie.h"
#include "player/Player.h"

namespace moviefixture {

// A library from one inline file: `symbols` is the text of the file's "symbols" array.
inline std::shared_ptr<movie::Library> loadSymbols(const std::string& symbols) {
  return movie::Library::loadTexts({{"test.json", R"({"symbols": )" + symbols + "}"}});
}

// A clip class registered under a symbol's name: its construction body is the test's hook for that name.
class ScriptedClip : public flash::display::MovieClip {
 public:
  using Body = std::function<void(ScriptedClip&)>;

  explicit ScriptedClip(std::string name) : name_(std::move(name)) {}
  std::string_view className() const override { return name_; }
  void construct() override {
    MovieClip::construct();
    if (auto it = bodies().find(name_); it != bodies().end() && it->second) it->second(*this);
  }

  static std::map<std::string, Body, std::less<>>& bodies() {
    static std::map<std::string, Body, std::less<>> map;
    return map;
  }

 private:
  std::string name_;
};

class MovieTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const auto& name : registered_) flash::display::ClassRegistry::instance().remove(name);
    ScriptedClip::bodies().clear();
    player.reset();
  }

  // Loads the symbols and makes a player over them (before any display object is made).
  void load(const std::string& symbols, int32_t width = 400, int32_t height = 300) {
    library = loadSymbols(symbols);
    player = std::make_unique<player::Player>(library, player::Player::Options{width, height, 1});
  }

  // Registers a ScriptedClip class for the symbol; `body` is its construction body.
  void define(const std::string& name, ScriptedClip::Body body = {}) {
    flash::display::ClassRegistry::instance().add(name, [name] { return std::make_shared<ScriptedClip>(name); });
    ScriptedClip::bodies()[name] = std::move(body);
    registered_.push_back(name);
  }

  // An instance of a symbol, as the timeline builds one.
  template <class T = flash::display::DisplayObject>
  std::shared_ptr<T> make(std::string_view symbol, std::string name = "") {
    const movie::Symbol* s = library->symbol(symbol);
    if (!s) throw std::runtime_error("no symbol " + std::string(symbol));
    auto object = std::dynamic_pointer_cast<T>(
        flash::display::instantiate(*s, [&](flash::display::DisplayObject& o) { o.setName(name); }));
    if (!object) throw std::runtime_error("symbol " + std::string(symbol) + " is of another class");
    return object;
  }

  flash::display::Stage& stage() { return player->stage(); }

  // Writes "label type" to the log for each event of the type reaching the dispatcher (any phase).
  void record(flash::events::EventDispatcher& on, std::string_view type, const std::string& label) {
    on.addEventListener(type, [this, label](flash::events::Event& e) { log.push_back(label + " " + e.type()); });
  }

  std::shared_ptr<movie::Library> library;
  std::unique_ptr<player::Player> player;
  std::vector<std::string> log;

 private:
  std::vector<std::string> registered_;
};

// The name of an event's target (or current target), "stage" for the stage.
inline std::string nameOf(const flash::Ref<flash::events::EventDispatcher>& d) {
  if (!d) return "null";
  if (dynamic_cast<flash::display::Stage*>(d.get())) return "stage";
  if (auto* o = dynamic_cast<flash::display::DisplayObject*>(d.get())) return o->name();
  return std::string(d->className());
}

}  // namespace moviefixture
