// Drawing a frame of the tree hub while it scrolls, the busiest screen: the shipped movie, the tree with
// its six pages and their games on them, a one-second scroll under way between the top and the bottom
// page, drawn into a 1024 x 768 buffer. Only the drawing is timed, not the ticks between frames.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "GameClasses.h"
#include "com/brimwick/vantor/SoundsAssets.h"
#include "com/brimwick/vantor/StageProxy.h"
#include "com/brimwick/vantor/view/tree/Classes.h"
#include "com/brimwick/vantor/view/tree/Tree.h"
#include "flash/Trace.h"
#include "flash/display/Sprite.h"
#include "flash/geom/Rectangle.h"
#include "movie/Classes.h"
#include "movie/Movie.h"
#include "player/Player.h"
#include "player/Renderer.h"

namespace {

std::filesystem::path assets() {
  const char* folder = std::getenv("VANTOR_ASSETS");
  return folder ? std::filesystem::path(folder) : std::filesystem::path(VANTOR_SOURCE_DIR) / "assets";
}

void BM_RenderTreeScroll(benchmark::State& state) {
  using com::brimwick::vantor::view::tree::Tree;
  // The game's own registrations last: a game that is written replaces its placeholder.
  com::brimwick::vantor::view::tree::registerClasses();
  vantor::registerGameClasses();
  movie::ClassRegistry::instance().add("bench.TreeDocument", [] { return std::make_shared<flash::display::Sprite>(); });
  flash::setTraceSink([](std::string_view) {});
  const auto library = movie::Library::loadDirectory(assets() / "movie");
  {
    player::Player player(library, player::Player::Options{1024, 768, 1, false, assets(), {}});
    const auto document = std::static_pointer_cast<flash::display::Sprite>(player.start("bench.TreeDocument"));
    com::brimwick::vantor::SoundsAssets::initManager();
    com::brimwick::vantor::StageProxy::window = flash::create<flash::geom::Rectangle>(0, 0, 1024, 768);
    const auto tree = flash::create<Tree>();
    document->addChild(tree);
    tree->init();
    player.run(65);  // the opening scroll has ended: every game is on its page
    if (!tree->childsOn) state.SkipWithError("the games are not on their pages");

    player::Renderer renderer(1024, 768);
    int frame = 0;
    for (auto _ : state) {
      state.PauseTiming();
      if (frame++ % 30 == 0) tree->gotoPart(tree->currentPartId == 0 ? 5 : 0);  // a one-second scroll
      player.tick();
      state.ResumeTiming();
      renderer.render(player.stage());
    }
  }
  flash::setTraceSink(nullptr);
}
BENCHMARK(BM_RenderTreeScroll)->Unit(benchmark::kMillisecond);

}  // namespace
