#pragma once
// What the benches of the running game share: the shipped assets, and the tree hub on a stage of a
// given size after its opening scroll, with its six pages and their games on them, headless.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "GameClasses.h"
#include "com/brimwick/vantor/SoundsAssets.h"
#include "com/brimwick/vantor/StageProxy.h"
#include "com/brimwick/vantor/view/tree/Classes.h"
#include "com/brimwick/vantor/view/tree/Tree.h"
#include "flash/Trace.h"
#include "flash/display/Classes.h"
#include "flash/display/Sprite.h"
#include "flash/geom/Rectangle.h"
#include "movie/Movie.h"
#include "player/Player.h"

namespace bench {

inline std::filesystem::path assets() {
  const char* folder = std::getenv("VANTOR_ASSETS");
  return folder ? std::filesystem::path(folder) : std::filesystem::path(VANTOR_SOURCE_DIR) / "assets";
}

class TreeScene {
 public:
  TreeScene(int32_t width, int32_t height) {
    flash::setTraceSink([](std::string_view) {});
    player.emplace(movie::Library::loadDirectory(assets() / "movie"),
                   player::Player::Options{width, height, 1, false, assets(), {}});
    vantor::registerGameClasses();
    flash::display::ClassRegistry::instance().add("bench.TreeDocument",
                                                  [] { return std::make_shared<flash::display::Sprite>(); });
    const auto document = std::static_pointer_cast<flash::display::Sprite>(player->start("bench.TreeDocument"));
    com::brimwick::vantor::SoundsAssets::initManager();
    com::brimwick::vantor::StageProxy::window = flash::create<flash::geom::Rectangle>(0, 0, width, height);
    tree = flash::create<com::brimwick::vantor::view::tree::Tree>();
    document->addChild(tree);
    tree->init();
    player->run(65);  // the opening scroll has ended: every game is on its page
  }
  ~TreeScene() {
    tree.reset();
    player.reset();
    flash::setTraceSink(nullptr);
  }
  TreeScene(const TreeScene&) = delete;
  TreeScene& operator=(const TreeScene&) = delete;

  // A one-second scroll to the other end.
  void scrollAcross() { tree->gotoPart(tree->currentPartId == 0 ? 5 : 0); }

  std::optional<player::Player> player;
  std::shared_ptr<com::brimwick::vantor::view::tree::Tree> tree;
};

}  // namespace bench
