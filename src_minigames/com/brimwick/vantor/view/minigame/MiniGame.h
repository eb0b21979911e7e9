#pragma once
// The base of every minigame on the tree. It keeps the life cycle the tree drives: reset
// (startState), activation (activeState, once per reset), deactivation, the start of a play and
// leaving a play. A game reports upward only by MiniGameEvent: "gameInit" from startGame and
// "gameFinish", which the game class makes reach the game object when a play is over.

#include "flash/display/Sprite.h"

namespace com::brimwick::vantor::view::minigame {

class MiniGame : public flash::display::Sprite {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.MiniGame")

 public:
  // The games' classes by name; a tree part builds its game from one of these.
  static constexpr const char* SPIDER_GAME = "com.brimwick.vantor.view.minigame.spider.SpiderGame";
  static constexpr const char* TEST_GAME = "com.brimwick.vantor.view.minigame.testgame.TestGame";
  static constexpr const char* OWL_GAME = "com.brimwick.vantor.view.minigame.owl.OwlGame";
  static constexpr const char* BUTTERFLY_GAME = "com.brimwick.vantor.view.minigame.butterfly.ButterflyGame";
  static constexpr const char* MAZE_GAME = "com.brimwick.vantor.view.minigame.maze.MazeGame";
  static constexpr const char* SQUIRREL_GAME = "com.brimwick.vantor.view.minigame.squirrel.SquirrelGame";
  static constexpr const char* HEDGEHOG_GAME = "com.brimwick.vantor.view.minigame.hedgehog.HedgehogGame";

  // The art's children are in place; then the game class's own startState runs, so a new game is
  // reset before anyone sees it. A game class's construct() calls this first.
  void construct() override;

  // Its part came to rest in view: startAnimations every time, activeState once per reset.
  virtual void activate();
  virtual void stopAnimations() {}
  virtual void startAnimations() {}
  // Its part left the view, a play finished or the tree was left: resets an activated game.
  virtual void deactivate();
  // The game's ready state: its character idles and its start tap is armed.
  virtual void activeState() {}
  // The game's reset: ends any play and leaves the resting look.
  virtual void startState() {}
  // Called by the game class from its start tap: fades the tree music out, tells the tree
  // ("gameInit") and reports the start of the play.
  virtual void startGame();
  // The tree leaves a running play (exit button or the application's deactivation); the tree then
  // deactivates and activates the game. Resets nothing itself.
  virtual void exit();

  bool activated = false;

 private:
  // "Game:" and the game's text form: the timed analytics event of a play.
  std::string timedEventName() const;
};

}  // namespace com::brimwick::vantor::view::minigame
