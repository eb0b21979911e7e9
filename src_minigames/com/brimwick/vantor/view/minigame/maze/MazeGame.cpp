/*
 * Carries the player from the tree scene to a labyrinth and back. startState() arms the tap on the
 * mole; the tap places a labyrinth one screen below and starts three tweens together, and the end
 * of the mole's tween calls initGame(). startState() also undoes all this for the next play.
 */
#include "com/brimwick/vantor/view/minigame/maze/MazeGame.h"

#include <cstdint>

#include "com/brimwick/vantor/SoundsAssets.h"
#include "flash/Trace.h"
#include "flash/display/SimpleButton.h"
#include "lt/qo/lib/sound/SoundManager.h"
#include "maze_minigame_fla/Symbols.h"

namespace com::brimwick::vantor::view::minigame::maze {

using com::greensock::TweenLite;
using flash::events::MouseEvent;
using lt::qo::lib::sound::SoundManager;

namespace {
constexpr double kMoleX = 418, kMoleY = 288;
constexpr double kScreen = 768;  // one screen height: the labyrinth lies this far below
}  // namespace

// Said before the art is in, so all three read null.
MazeGame::MazeGame() { flash::trace("-MazeGame-", moleBigMc.get(), back.get(), labyrinth); }

void MazeGame::activeState() {
  flash::trace("-activeState-", moleBigMc.get(), back.get(), labyrinth);
  moleBigMc->gotoAndPlay("initState");
}

void MazeGame::startState() {
  if (moleBigMc) {
    moleBigMc->gotoAndStop("initState");
    moleBigMc->setX(kMoleX);
    moleBigMc->setY(kMoleY);
    if (!moleBigMc->over->hasEventListener(MouseEvent::MOUSE_DOWN))
      moleBigMc->over->addEventListener(MouseEvent::MOUSE_DOWN, this, &MazeGame::gameStarterHadler, false, 0, true);
  }
  back->setX(0);
  back->setY(0);
  // The mole's tween must not finish after this: its end calls initGame(), which uses the
  // labyrinth that is dropped below.
  for (auto* tween : {&moleTw, &backTw, &labyrinthTw}) {
    if (*tween) {
      (*tween)->kill();
      *tween = nullptr;
    }
  }
  if (labyrinth) {
    // A Ref of its own keeps the labyrinth alive until it is off the display list.
    const flash::Ref<ui::Labyrinth> leaving = labyrinth;
    leaving->destroy();
    removeChild(leaving);
    labyrinth = nullptr;
  }
  TweenLite::killTweensOf(moleBigMc.get());
  TweenLite::killTweensOf(back.get());
  SoundManager::getInstance()->stopMusic(SoundsAssets::MUZIC_KURMIS);
}

void MazeGame::gameStarterHadler(MouseEvent&) {
  // Until the game is activated the tree is still bringing its part into view (or taking it away):
  // the tap waits, armed, for then.
  if (!activated) return;
  flash::trace("gameStarterHadler-----------------");
  startGame();
  // The layouts take turns, 1, 2, 3 and then 1 again; id already names the next one once a
  // labyrinth is made.
  if (!labyrinth) {
    if (id == 1) {
      labyrinth = flash::create<maze_minigame_fla::Labyrinth1>();
      id = 2;
    } else if (id == 2) {
      labyrinth = flash::create<maze_minigame_fla::Labyrinth2>();
      id = 3;
    } else {
      labyrinth = flash::create<maze_minigame_fla::Labyrinth3>();
      id = 1;
    }
    labyrinth->setX(0);
    labyrinth->setY(kScreen);
    addChild(labyrinth);
    flash::trace(labyrinth);
  }
  SoundManager::getInstance()->playMusic(SoundsAssets::MUZIC_KURMIS, 0, INT32_MAX, 1);
  moleBigMc->gotoAndPlay("diving");
  // A second tap during the dive must not start the play again; startState() arms the mole anew.
  moleBigMc->over->removeEventListener(MouseEvent::MOUSE_DOWN, this, &MazeGame::gameStarterHadler);
  // All three tweens share delay, length and distance, so the scene scrolls as one: the mole from
  // 288 to -480, the backdrop from 0 to -768, the labyrinth from 768 to 0.
  moleTw = TweenLite::to(moleBigMc.get(), 1,
                         {.to = {{"y", moleBigMc->y() - kScreen}},
                          .delay = 1,
                          .onComplete = flash::weakly(this, [](MazeGame& game) { game.initGame(); })});
  backTw = TweenLite::to(back.get(), 1, {.to = {{"y", -kScreen}}, .delay = 1});
  labyrinthTw = TweenLite::to(labyrinth, 1, {.to = {{"y", 0}}, .delay = 1});
}

void MazeGame::initGame() { labyrinth->init(); }

}  // namespace com::brimwick::vantor::view::minigame::maze
