/*
 * Drives the whole hub from one number, the y of the top page. setFirstpartY places every page
 * from it, hides those outside the window and wakes the one at 0; drags write it directly, while
 * scrolls tween it by name through setProperty. Around that, flags decide what may happen: locked
 * keeps drags out, opening holds the lock until the first scroll ends, left marks a tree nobody is
 * looking at, and minigameOn tells exitHandler which of its two jobs to do. init must come first,
 * since the other methods use the pages and controls it creates.
 */
#include "com/brimwick/vantor/view/tree/Tree.h"

#include <algorithm>
#include <array>
#include <utility>

#include "com/brimwick/vantor/Constants.h"
#include "com/brimwick/vantor/SoundsAssets.h"
#include "com/brimwick/vantor/StageProxy.h"
#include "com/brimwick/vantor/view/minigame/MiniGame.h"
#include "com/brimwick/vantor/view/minigame/MiniGameEvent.h"
#include "com/brimwick/vantor/view/tree/Controlls.h"
#include "com/brimwick/vantor/view/tree/TreePart.h"
#include "flash/Trace.h"
#include "flash/display/Stage.h"
#include "lt/qo/lib/sound/SoundManager.h"
#include "services/Flox.h"
#include "tween/Easing.h"
#include "tween/TweenLite.h"

namespace com::brimwick::vantor::view::tree {

using flash::events::MouseEvent;
using minigame::MiniGame;

namespace {

constexpr int32_t PITCH = Constants::SCREEN_HEIGHT;
// The last page's index, and how far the top page goes up when it is in view.
constexpr int32_t LAST_PART = Constants::PARTS_COUNT - 1;
// With pages 767 apart this is -767 * 5 = -3835.
constexpr double LOWEST_FIRSTPART_Y = -PITCH * LAST_PART;
constexpr double OPENING_SCROLL_TIME = 2;
// A loop count that plays the music for as long as anyone listens.
constexpr int32_t FOREVER = 2147483647;

void playTreeMusic() {
  lt::qo::lib::sound::SoundManager::getInstance()->playMusic(SoundsAssets::MUZIC_Paukstukai, 0, FOREVER, 1);
}

}  // namespace

Tree::Tree() = default;
Tree::~Tree() = default;

void Tree::init() {
  services::Flox::logEvent("TREE init");

  parts = {flash::create<TreePart1>(), flash::create<TreePart2>(), flash::create<TreePart3>(),
           flash::create<TreePart4>(), flash::create<TreePart5>(), flash::create<TreePart6>()};
  for (const auto& part : parts) {
    addChild(part);
    part->addEventListener(minigame::MiniGameEvent::GAME_INIT, this, &Tree::onGameInit);
    part->tree = self<Tree>();
  }
  // Gives the opening tween a real number to start from, as _firstpartY begins as NAN. No game
  // wakes yet, because activationEnabled is still false.
  setFirstpartY(0);

  com::greensock::TweenLite::to(self<Tree>(), OPENING_SCROLL_TIME,
                                {.to = {{"firstpartY", -PITCH * Constants::START_PART}},
                                 .onComplete = flash::weakly(this, [](Tree& tree) { tree.scrollEnded(); })});

  // The games of the pages, top to bottom; only the owl waits on its page from the start.
  const std::array<const char*, Constants::PARTS_COUNT> games = {MiniGame::BUTTERFLY_GAME, MiniGame::OWL_GAME,
                                                                 MiniGame::SPIDER_GAME,    MiniGame::SQUIRREL_GAME,
                                                                 MiniGame::HEDGEHOG_GAME,  MiniGame::MAZE_GAME};
  for (size_t i = 0; i < parts.size(); ++i) parts[i]->init(games[i], i == 1);

  exitButt = flash::create<ExitButton>();
  addChild(exitButt);
  exitButt->addEventListener(MouseEvent::MOUSE_DOWN, this, static_cast<void (Tree::*)(MouseEvent&)>(&Tree::exitHandler),
                             false, 0, true);
  exitButt->setVisible(false);
  exitButt->gotoAndStop(2);

  controlls = flash::create<Controlls>();
  addChild(controlls);
  controlls->upArrow->addEventListener(MouseEvent::MOUSE_DOWN, this, &Tree::upArrowHandler, false, 0, true);
  controlls->downArrow->addEventListener(MouseEvent::MOUSE_DOWN, this, &Tree::downArrowHandler, false, 0, true);

  // Needs both exitButt and controlls, so it follows their creation.
  stageUpdate();

  childsOn = false;
  controlls->setVisible(false);
}

void Tree::downArrowHandler(MouseEvent& event) {
  if (!childsOn) initChilds();
  gotoPart(currentPartId + 1);
  // Keeps the press from reaching the stage, where onTouchBegin would kill the scroll just
  // started.
  event.stopImmediatePropagation();
}

void Tree::upArrowHandler(MouseEvent& event) {
  if (!childsOn) initChilds();
  gotoPart(currentPartId - 1);
  event.stopImmediatePropagation();
}

void Tree::initChilds() {
  childsOn = true;
  for (const auto& part : parts) part->createChilds();
}

void Tree::scrollEnded() {
  // Cleared before enableNavigation is called, which returns early while it is set.
  opening = false;
  // A tree left during its opening scroll only gets ready here; the next visit wakes it.
  const bool awake = !left;
  if (awake) enableNavigation();
  activationEnabled = true;
  if (!childsOn) initChilds();
  if (awake) parts[Constants::START_PART]->activate();
  currentPartId = Constants::START_PART;
  letOnlyTheGameInViewTakePresses();
  if (awake) controlls->setVisible(true);
  updateControlls(currentPartId);
}

void Tree::onGameInit(flash::events::Event& event) {
  disableNavigation();
  // The event has bubbled up from the game, so its target is the game and not the page that was
  // listened on.
  currentMinigame = flash::as<MiniGame>(event.target());
  minigameOn = true;
  exitButt->setVisible(true);
  exitButt->gotoAndStop(1);
  controlls->setVisible(false);
}

void Tree::exitHandler(MouseEvent&) { exitHandler(); }

void Tree::exitHandler() {
  if (minigameOn) {
    // Cleared at the start, so that the next call leaves the tree instead of ending the play
    // again.
    minigameOn = false;
    flash::trace("::exitHandler");
    currentMinigame->exit();
    currentMinigame->deactivate();
    currentMinigame->activate();
    enableNavigation();
    exitButt->setVisible(false);
    exitButt->gotoAndStop(2);
    activatePart();
    playTreeMusic();
    return;
  }
  for (const auto& part : parts) part->deactivate();
  letOnlyTheGameInViewTakePresses();
  disableNavigation();
  // Set before EXIT is dispatched, so listeners already find the tree marked as left, and a scroll
  // still running wakes nothing when it ends.
  left = true;
  dispatchEvent(flash::create<flash::events::Event>(EXIT));
  for (const auto& part : parts) part->createChilds();
}

void Tree::nextGame() { activatePart(); }

void Tree::enableNavigation() {
  playTreeMusic();
  flash::trace("---enableNavigation");
  // Cleared before the early return, so that a visit made during the opening scroll counts:
  // scrollEnded then finds left false and wakes the tree.
  left = false;
  if (!locked || opening) return;
  locked = false;
  stage()->addEventListener(MouseEvent::MOUSE_DOWN, this, &Tree::onTouchBegin, false, 0, true);
  controlls->setVisible(true);
}

void Tree::disableNavigation() {
  flash::trace("---disableNavigation");
  // Together with the check in enableNavigation, this keeps the stage listener added and removed
  // in pairs.
  if (locked) return;
  locked = true;
  stage()->removeEventListener(MouseEvent::MOUSE_DOWN, this, &Tree::onTouchBegin);
}

void Tree::stageUpdate() {
  const auto& window = StageProxy::window;
  exitButt->setX(window->width - 60);
  exitButt->setY(window->y + 60);
  controlls->setX(window->width - 60);
  controlls->setY(window->height / 2);
}

void Tree::onTouchBegin(MouseEvent&) {
  if (scrollTween) scrollTween->kill();
  lastY = mouseY();
  // A press without any movement must not count as a flick, so the speed of the previous drag is
  // dropped.
  currentSpeed = 0;
  // Listening on the stage keeps the drag going wherever the finger moves; onTouchEnd takes both
  // listeners off again.
  const flash::Ref<flash::display::Stage> s = stage();
  s->addEventListener(MouseEvent::MOUSE_MOVE, this, &Tree::onTouchMove);
  s->addEventListener(MouseEvent::MOUSE_UP, this, &Tree::onTouchEnd);
}

void Tree::onTouchMove(MouseEvent& event) {
  // The speed is the distance since the last move event, not a rate per second. The clamp below
  // stops the pages at both ends: from -3800, a move of -100 ends at -3835.
  currentSpeed = mouseY() - lastY;
  setFirstpartY(std::clamp(parts[0]->y() + currentSpeed, LOWEST_FIRSTPART_Y, 0.0));
  lastY = mouseY();
  event.updateAfterEvent();
}

void Tree::onTouchEnd(MouseEvent&) {
  const flash::Ref<flash::display::Stage> s = stage();
  s->removeEventListener(MouseEvent::MOUSE_MOVE, this, &Tree::onTouchMove);
  s->removeEventListener(MouseEvent::MOUSE_UP, this, &Tree::onTouchEnd);

  // D is minus the index of the nearest page, T the top page's y with that page in view.
  const double y = parts[0]->y();
  // For y -1000, -1000 / 767 + 0.5 is about -0.8, which floors to -1: page 1, resting at -767.
  // Snapping there moves the pages down. A fast upward flick goes against that, so d becomes -2
  // and page 2 is next; a fast downward flick agrees with it and stays with page 1.
  int32_t d = flash::toInt32(std::floor(y / PITCH + 0.5));
  if (std::abs(currentSpeed) > Constants::SPEED_THRESHOLD) {
    const int32_t snapDirection = d * PITCH > y ? 1 : -1;
    const int32_t moveDirection = currentSpeed > 0 ? 1 : -1;
    // A flick against the snap goes one page further the way the finger went.
    if (snapDirection != moveDirection) d += moveDirection;
  }
  // A flick at either end can step outside the pages: at y 0 a fast downward one gives d = 1,
  // brought back to 0 here.
  d = std::clamp(d, -LAST_PART, 0);
  currentPartId = -d;
  letOnlyTheGameInViewTakePresses();
  flash::trace("PartID::", currentPartId);
  scrollTo(d * PITCH);
  updateControlls(currentPartId);
}

void Tree::gotoPart(int32_t index) {
  index = std::clamp(index, 0, LAST_PART);
  updateControlls(index);
  // Changed when the scroll starts, not when it ends, so a second arrow press on the way counts
  // from the target: two quick presses on page 2 lead to page 4.
  currentPartId = index;
  letOnlyTheGameInViewTakePresses();
  const double target = -PITCH * index;
  scrollTo(target);
  flash::trace("gotoPart:::", target, scrollTween->toString());
}

void Tree::exit() {
  // The first call only ends the play and clears minigameOn; the second then leaves the tree.
  if (minigameOn) exitHandler();
  exitHandler();
}

void Tree::updateControlls(int32_t index) {
  controlls->downArrow->setAlpha(index > LAST_PART - 1 ? 0 : 1);
  controlls->upArrow->setAlpha(index < 1 ? 0 : 1);
  // Frames count from 1 and pages from 0, so page 3 shows frame 4.
  controlls->burbulai->gotoAndStop(std::clamp(index, 0, LAST_PART) + 1);
}

void Tree::activatePart() {
  // A left tree is hidden: a scroll that ends there wakes no game; the next visit does.
  if (!activationEnabled || left) return;
  for (const auto& part : parts) {
    if (part->y() == 0) part->activate();
  }
  letOnlyTheGameInViewTakePresses();
}

void Tree::setFirstpartY(double value) {
  _firstpartY = value;
  if (backdrop) backdrop->setY(flash::toInt32(value));
  for (size_t i = 0; i < parts.size(); ++i) {
    TreePart& part = *parts[i];
    // With value -767, page 0 lies at -767 and is hidden, page 1 rests at 0 and is woken, and page
    // 2 at 767 is hidden. With -1000, pages 1 and 2 both show, at -233 and 534. A page that passes
    // exactly 0 during a scroll is woken too, and put back to sleep once it is out of the window.
    const int32_t p = flash::toInt32(value + PITCH * static_cast<double>(i));
    part.setY(p);
    if (p < -(PITCH - 1) || p > PITCH - 1) {
      part.setVisible(false);
      if (activationEnabled) part.deactivate();
    } else {
      part.setVisible(true);
    }
    if (p == 0 && activationEnabled && !left) part.activate();
  }
  letOnlyTheGameInViewTakePresses();
}

void Tree::letOnlyTheGameInViewTakePresses() {
  for (size_t i = 0; i < parts.size(); ++i) {
    TreePart& part = *parts[i];
    // The result depends on currentPartId and on the game's activated flag, so this method has to
    // run again after either changes. A page without a game takes its presses itself.
    part.setMouseChildren(std::cmp_equal(i, currentPartId) && part.miniGame && part.miniGame->activated);
  }
}

void Tree::scrollTo(double target) {
  // Two tweens must not write firstpartY at once, so the running one ends before its successor
  // starts.
  if (scrollTween) scrollTween->kill();
  scrollTween =
      com::greensock::TweenLite::to(self<Tree>(), Constants::SCROLL_TIME,
                                    {.to = {{"firstpartY", target}},
                                     .ease = com::greensock::easing::Quad::easeOut,
                                     .onComplete = flash::weakly(this, [](Tree& tree) { tree.activatePart(); })});
}

flash::Value Tree::getProperty(std::string_view name) const {
  if (name == "firstpartY") return firstpartY();
  return Sprite::getProperty(name);
}

void Tree::setProperty(std::string_view name, const flash::Value& value) {
  // The name must match the key used in the tweens. Going through setFirstpartY makes every tween
  // step lay out the pages, not just store a number.
  if (name == "firstpartY") {
    setFirstpartY(value.toNumber());
    return;
  }
  Sprite::setProperty(name, value);
}

}  // namespace com::brimwick::vantor::view::tree
