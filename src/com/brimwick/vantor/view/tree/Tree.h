#pragma once
// The tree hub: six pages of the tree stacked 767 units apart, one of them at rest in view at y 0,
// each hosting one minigame. It opens with a two-second scroll from the top page to the start page,
// scrolls by dragging or with two arrows, activates the game of the page that comes to rest, locks
// itself while a game is played (showing its exit button) and dispatches "exit" when it is left.

#include <cmath>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "com/brimwick/vantor/view/iScreen.h"
#include "flash/Ref.h"
#include "flash/display/Child.h"
#include "flash/display/MovieClip.h"
#include "flash/display/Sprite.h"
#include "flash/events/Event.h"
#include "flash/events/InputEvents.h"

namespace com::greensock {
class TweenLite;
}
namespace com::brimwick::vantor::view::minigame {
class MiniGame;
}

namespace com::brimwick::vantor::view::tree {

class TreePart;
class ExitButton;
class Controlls;

class Tree : public flash::display::Sprite, public iScreen {
  FLASH_CLASS("com.brimwick.vantor.view.tree.Tree")

 public:
  // The plain event dispatched on the tree when it is left.
  static constexpr const char* EXIT = "exit";

  Tree();
  ~Tree() override;

  // Builds the six pages and their games, the exit button and the controls, and starts the opening
  // scroll.
  void init() override;
  void downArrowHandler(flash::events::MouseEvent& event);
  void upArrowHandler(flash::events::MouseEvent& event);
  // Adds every page's game to its page.
  void initChilds();
  // End of the opening scroll.
  void scrollEnded();
  // A game's "gameInit", bubbled to its page: the tree locks and shows its exit button.
  void onGameInit(flash::events::Event& event);
  // The exit button: during a play it leaves the play; otherwise it leaves the tree.
  void exitHandler(flash::events::MouseEvent& event);
  void exitHandler();
  // Activates the page at rest in view (called after a finished play and on every later visit).
  void nextGame();
  // Restarts the tree music and, when locked, unlocks the tree and shows the controls (once the
  // opening scroll has ended).
  void enableNavigation();
  void disableNavigation();
  void stageUpdate() override;
  void onTouchBegin(flash::events::MouseEvent& event);
  void onTouchMove(flash::events::MouseEvent& event);
  void onTouchEnd(flash::events::MouseEvent& event);
  // Scrolls to the page of that index (clamped to the six pages).
  void gotoPart(int32_t index);
  void destroy() override {}
  // Leaves the tree, ending a running play first; always ends with "exit" dispatched.
  void exit();
  // The arrows fade out at the ends; the page dots show the page of that index.
  void updateControlls(int32_t index);
  // Activates every page at rest at y 0 once activation is on.
  void activatePart();

  // The y of the top page; writing it lays out all pages. Tweens animate it by name.
  double firstpartY() const { return _firstpartY; }
  void setFirstpartY(double value);

  flash::Value getProperty(std::string_view name) const override;
  void setProperty(std::string_view name, const flash::Value& value) override;

  std::vector<std::shared_ptr<TreePart>> parts;
  bool locked = true;
  double lastY = NAN;
  double currentSpeed = NAN;
  std::shared_ptr<com::greensock::TweenLite> scrollTween;
  double _firstpartY = NAN;
  std::shared_ptr<ExitButton> exitButt;
  bool minigameOn = false;
  flash::Ref<minigame::MiniGame> currentMinigame;
  int32_t currentPartId = 0;
  bool activationEnabled = false;
  std::shared_ptr<Controlls> controlls;
  bool childsOn = false;
  // The tree was left and not visited again yet: the end of a scroll must not wake it.
  bool left = false;
  // The opening scroll is still running: until it ends the tree stays locked on every visit (a scroll
  // of its own would take the opening's tween over, and its end would never come).
  bool opening = true;
  // The tree itself behind the pages, from the sky above the crown down to the roots: it scrolls with
  // the pages and reaches past them on every side, so that any window shape shows only tree.
  flash::display::Child<flash::display::MovieClip> backdrop{this, "backdrop"};

 private:
  // Starts the one-second scroll of the top page to that y; the page then in view is activated.
  void scrollTo(double target);
  // Only the page the tree rests on, or is coming back to, lets presses through to its game, and only
  // while the game is ready (activated). A page the tree is leaving, or one still on its way in, takes
  // them itself, and they go on to the stage as a drag that stops the scroll: no game starts on a page
  // that is about to leave the window, where it would be reset and leave the tree locked for a play
  // that is gone.
  void letOnlyTheGameInViewTakePresses();
};

}  // namespace com::brimwick::vantor::view::tree
