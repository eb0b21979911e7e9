#pragma once
// The maze game on the tree: a little mole waves from its hole. Tapped, it dives, the tree scene
// scrolls up out of view and one of three labyrinths scrolls in from below, in turn from play to
// play. The labyrinth then runs the play, and its home's photo ends it with "gameFinish", which
// bubbles up through this game to the tree.
//
// The game's words:
//   kurmis             the mole (kurmisMZK, its music; Kurmis_kasasi: it digs, _pasisveikina: it
//                      says hello, _sulenda: it dives into its hole, _valgo_kirmele: it eats a worm)
//   narelis, nareliai  a segment of the mole, its segments (the head, the body behind it)
//   zm1, zm2           the clumps of earth the digging head throws
//   warm, kirminas     a worm (warmRun: a worm's run along its path); maistas: food, a worm's type
//   raktas, raktai     a key, the keys; raktuRysulys: the bundle of keys; prl: a bead of the bundle
//   ranka              a hand; rankena: the doors' handle; spynele: a little lock
//   kvepuoja           the head sniffs the air, its idle loop
//   efekt, burb        the doors' flash as the mole arrives; the marker at the finger

#include <cstdint>
#include <memory>

#include "com/brimwick/vantor/view/minigame/MiniGame.h"
#include "com/brimwick/vantor/view/minigame/maze/ui/Labyrinth.h"
#include "flash/Ref.h"
#include "flash/display/Child.h"
#include "flash/display/MovieClip.h"
#include "flash/events/InputEvents.h"
#include "maze_minigame_fla/Clips.h"
#include "tween/TweenLite.h"

namespace com::brimwick::vantor::view::minigame::maze {

class MazeGame : public MiniGame {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.maze.MazeGame")

 public:
  MazeGame();

  void activeState() override;
  // Ends a play: the dive stopped, the labyrinth dropped, the mole and the scene back, the music off
  // and the tap on the mole armed.
  void startState() override;
  void gameStarterHadler(flash::events::MouseEvent& event);
  // The end of the dive: the labyrinth's play begins.
  void initGame();

  std::shared_ptr<com::greensock::TweenLite> moleTw;
  std::shared_ptr<com::greensock::TweenLite> backTw;
  std::shared_ptr<com::greensock::TweenLite> labyrinthTw;
  flash::display::Child<maze_minigame_fla::MoleLittle_3> moleBigMc{this, "moleBigMc"};
  flash::display::Child<flash::display::MovieClip> back{this, "back"};
  flash::Ref<ui::Labyrinth> labyrinth;
  int32_t id = 1;  // the layout of the next play: 1, 2 or 3
};

}  // namespace com::brimwick::vantor::view::minigame::maze
