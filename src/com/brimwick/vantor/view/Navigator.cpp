/*
 * Switches between the start screen, the tree hub and the two screens for adults in answer to the
 * events they dispatch. Each show method makes its screen if there is none, hides the start screen
 * and the tree as needed and stops the Play button's clip. The ways back all end in showHome,
 * which drops the adult screens and brings the start screen back.
 */
#include "com/brimwick/vantor/view/Navigator.h"

#include <cstdint>
#include <limits>
#include <string_view>

#include "com/brimwick/vantor/SoundsAssets.h"
#include "com/brimwick/vantor/view/grownup/Grownup.h"
#include "com/brimwick/vantor/view/grownup/More.h"
#include "com/brimwick/vantor/view/home/Home.h"
#include "com/brimwick/vantor/view/tree/Tree.h"
#include "flash/Ref.h"
#include "flash/Trace.h"
#include "lt/qo/lib/sound/SoundManager.h"
#include "services/Flurry.h"

namespace com::brimwick::vantor::view {

using flash::display::MovieClip;
using flash::events::Event;
using grownup::Grownup;
using grownup::More;
using home::Home;
using lt::qo::lib::sound::SoundManager;
using tree::Tree;

namespace {

// Music plays from its start, looping for good, at full volume.
void playMusic(std::string_view name) {
  SoundManager::getInstance()->playMusic(name, 0, std::numeric_limits<int32_t>::max(), 1);
}

void logPage(std::string_view page) { services::Flurry::getInstance().logEvent("PageOpen", {{"page", page}}); }

}  // namespace

// Needs the start screen, so it may be used only after init.
flash::Ref<MovieClip> Navigator::playClip() const { return flash::as<MovieClip>(home->playBut->getChildByName("mc")); }

void Navigator::init() {
  home = flash::create<Home>();
  home->init();
  home->addEventListener(Home::SHOW_TREE, this, &Navigator::showTree, false, 0, true);
  home->addEventListener(Home::SHOW_GROWNUP, this, &Navigator::showGrown, false, 0, true);
  home->addEventListener(Home::SHOW_VOVOZAVO, this, &Navigator::showVovozavo, false, 0, true);
  addChild(home);
  addChild(guides.get());  // back to the front, above the start screen
  SoundsAssets::initManager();
  // The fit made before init found no start screen to place, so it is placed here.
  home->stageUpdate();
  playMusic(SoundsAssets::MUZIC_Paukstukai);
  logPage("Home");
}

// The checks matter: the document class calls this before init, when no screen exists yet.
void Navigator::stageUpdate() {
  if (home) home->stageUpdate();
  if (tree) tree->stageUpdate();
  if (grownup) grownup->stageUpdate();
}

void Navigator::exit() {
  if (tree) tree->exit();
}

void Navigator::showVovozavo(Event&) {
  // Makes one screen per visit; showHome clears the pointer, so the next visit makes a new one.
  if (!brim) {
    brim = flash::create<More>();
    addChild(brim);
    brim->init();
    brim->addEventListener(More::EXIT, this, &Navigator::exitGrownUp);
  }
  if (tree) tree->setVisible(false);
  home->setVisible(false);
  playClip()->stop();
  logPage("More From Brim Wick");
}

void Navigator::showGrown(Event&) {
  SoundManager::getInstance()->stopAllMusic();
  playMusic(SoundsAssets::MUZIC_TEVAMS);
  if (!grownup) {
    grownup = flash::create<Grownup>();
    // Added before its init, which registers listeners on the stage.
    addChild(grownup);
    grownup->init();
    grownup->addEventListener(Grownup::EXIT, this, &Navigator::exitGrownUp);
  }
  if (tree) tree->setVisible(false);
  home->setVisible(false);
  playClip()->stop();
  logPage("Grown-Ups Stuff");
}

// Serves the exits of both adult screens and starts the start screen's music again from its
// beginning.
void Navigator::exitGrownUp(Event&) {
  SoundManager::getInstance()->stopAllMusic();
  playMusic(SoundsAssets::MUZIC_Paukstukai);
  showHome();
}

void Navigator::showTree(Event&) {
  flash::trace("-showTree", tree);
  // A kept tree is not built again: its navigation is switched on and it is told to go to the next
  // game. A new one is built and initialised instead.
  if (tree) {
    tree->enableNavigation();
    tree->nextGame();
  } else {
    tree = flash::create<Tree>();
    addChild(tree);
    tree->init();
    tree->addEventListener(Tree::EXIT, this, &Navigator::exitTree);
  }
  tree->setVisible(true);
  home->setVisible(false);
  playClip()->stop();
  logPage("Tree");
  // No music here: the start screen's goes on, and the tree restarts it when it lets the child move.
}

void Navigator::exitTree(Event&) { showHome(); }

void Navigator::showHome() {
  if (grownup) {
    // destroy comes first, to take the screen's listeners off the stage before the screen is
    // dropped.
    grownup->destroy();
    removeChild(grownup);
    grownup->removeEventListener(Grownup::EXIT, this, &Navigator::exitGrownUp);
    grownup = nullptr;
  }
  if (brim) {
    brim->destroy();
    removeChild(brim);
    brim->removeEventListener(More::EXIT, this, &Navigator::exitGrownUp);
    brim = nullptr;
  }
  // Restarts the clip that the show methods stopped; frames count from 1 here.
  playClip()->gotoAndPlay(1);
  if (tree) tree->setVisible(false);
  home->setVisible(true);
  logPage("Home");
}

}  // namespace com::brimwick::vantor::view
