/*
 * Keeps the life cycle shared by the games, with the activated flag pairing each activeState()
 * with a later reset. Play start and exit are reported to analytics under one name built from
 * toString(), so that text must not change during a play.
 */
#include "com/brimwick/vantor/view/minigame/MiniGame.h"

#include "com/brimwick/vantor/view/minigame/MiniGameEvent.h"
#include "flash/Trace.h"
#include "lt/qo/lib/sound/SoundManager.h"
#include "services/Flox.h"
#include "services/Flurry.h"

namespace com::brimwick::vantor::view::minigame {

void MiniGame::construct() {
  Sprite::construct();
  // Virtual dispatch already reaches the game's own override here, because construct() is not the
  // C++ constructor.
  startState();
}

void MiniGame::activate() {
  // Stands before the check so that a repeated activation still restarts the animations without
  // arming the game twice.
  startAnimations();
  if (activated) return;
  activated = true;
  flash::trace(toString(), "ACTIVATE");
  activeState();
}

void MiniGame::deactivate() {
  if (!activated) return;
  activated = false;
  flash::trace(toString(), "DEACTIVATE");
  startState();
}

void MiniGame::startGame() {
  lt::qo::lib::sound::SoundManager::getInstance()->fadeMusic("Paukstukai", 0, 2, false, true);
  dispatchEvent(flash::create<MiniGameEvent>(MiniGameEvent::GAME_INIT, true, false));
  services::Flox::logEvent("MG Start", {{"game", toString()}});
  services::Flurry::getInstance().startTimedEvent(timedEventName());
  flash::trace(toString(), "START");
}

void MiniGame::exit() {
  flash::trace("mini game exit::", toString());
  services::Flurry::getInstance().stopTimedEvent(timedEventName());
}

std::string MiniGame::timedEventName() const { return "Game:" + toString(); }

}  // namespace com::brimwick::vantor::view::minigame
