#include "support/Games.h"

#include <sstream>
#include <stdexcept>
#include <string>

#include "com/brimwick/vantor/view/minigame/MiniGame.h"

namespace vantor_test {

using com::brimwick::vantor::view::minigame::MiniGame;

const std::array<std::string_view, 6> kTreePages = {MiniGame::BUTTERFLY_GAME, MiniGame::OWL_GAME,
                                                    MiniGame::SPIDER_GAME,    MiniGame::SQUIRREL_GAME,
                                                    MiniGame::HEDGEHOG_GAME,  MiniGame::MAZE_GAME};

const std::vector<GameRow>& games() {
  static const std::vector<GameRow> rows = {
      {.page = 1,
       .gameClass = MiniGame::BUTTERFLY_GAME,
       .start = "worm.over",
       .movies = {"butterfly_minigame.json"},
       .scene = "com.brimwick.vantor.view.minigame.butterfly.player.Kirmele",
       .sceneX = 251,
       .sceneY = 12},
      // The owl's burst is the spider's.
      {.page = 2,
       .gameClass = MiniGame::OWL_GAME,
       .start = "bigOwl",
       .movies = {"owl_minigame.json", "spider_minigame.json"},
       .scene = "com.brimwick.vantor.view.minigame.owl.player.NightVision",
       .sceneX = 0,
       .sceneY = 0},
      // The big spider takes the start tap; the play's web lies over the page from (-253, -361).
      {.page = 3,
       .gameClass = MiniGame::SPIDER_GAME,
       .start = "spiderBig.spider",
       .movies = {"spider_minigame.json"},
       .scene = "com.brimwick.vantor.view.minigame.spider.player.SpiderWeb",
       .sceneX = -253,
       .sceneY = -361},
      // The second squirrel waits alone and takes the start tap.
      {.page = 4,
       .gameClass = MiniGame::SQUIRREL_GAME,
       .start = "voveres.vovere2",
       .movies = {"squirrel_minigame.json"},
       .scene = "com.brimwick.vantor.view.minigame.squirrel.player.Voveres",
       .sceneX = 606,
       .sceneY = 420},
      // The garden slides in beside the hedgehog's stump: at rest its origin is the page's. Random play
      // does not hold the cloud over each plant long enough to grow it, nor bring him each item.
      {.page = 5,
       .gameClass = MiniGame::HEDGEHOG_GAME,
       .start = "hghOver",
       .movies = {"heggehog_minigame.json"},
       .scene = "com.brimwick.vantor.view.minigame.hedgehog.player.HedgehogWorld",
       .sceneX = 408,
       .sceneY = 0,
       .endsByRandomPlay = false},
      // The play's scene is the labyrinth of the play, Labyrinth1 first.
      {.page = 6,
       .gameClass = MiniGame::MAZE_GAME,
       .start = "moleBigMc.over",
       .movies = {"maze_minigame.json"},
       .scene = "Labyrinth1",
       .sceneX = 0,
       .sceneY = 0,
       .endsByRandomPlay = false},
  };
  return rows;
}

const GameRow& gameOn(int page) {
  for (const GameRow& row : games())
    if (row.page == page) return row;
  throw std::out_of_range("no game on page " + std::to_string(page));
}

std::string_view shortName(std::string_view qualifiedName) {
  const size_t dot = qualifiedName.find_last_of(".:");
  return dot == std::string_view::npos ? qualifiedName : qualifiedName.substr(dot + 1);
}

void PrintTo(const GameRow& row, std::ostream* out) { *out << shortName(row.gameClass); }

std::string gamePath(int page) {
  return "Main.Navigator.Tree.TreePart" + std::to_string(page) + "." + std::string(shortName(gameOn(page).gameClass));
}

std::string startPath(int page) { return gamePath(page) + "." + gameOn(page).start; }

std::string everyGameInTurn(int& frame) {
  std::ostringstream script;
  for (int page = 1; page <= static_cast<int>(kTreePages.size()); ++page, frame += 90) {
    script << frame << " tap " << startPath(page) << "\n"
           << frame + 20 << " tap Main.Navigator.Tree.ExitButton\n"
           << frame + 40 << " tap Main.Navigator.Tree.Controlls.downArrow\n";
  }
  return script.str();
}

}  // namespace vantor_test
