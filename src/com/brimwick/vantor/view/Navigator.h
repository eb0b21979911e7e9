#pragma once
// The screen switcher. It owns the four top-level screens: the start screen (made once, kept), the
// tree hub (made on the first visit, kept), and the grown-ups and promotion screens (made on each
// visit, dropped when left). Screens never switch themselves: they dispatch events, and the
// navigator shows, hides, makes and drops them, picks the music and logs each page opened.

#include <memory>

#include "flash/display/Child.h"
#include "flash/display/MovieClip.h"
#include "flash/display/Sprite.h"
#include "flash/events/Event.h"

namespace com::brimwick::vantor::view::home {
class Home;
}
namespace com::brimwick::vantor::view::tree {
class Tree;
}
namespace com::brimwick::vantor::view::grownup {
class Grownup;
class More;
}  // namespace com::brimwick::vantor::view::grownup

namespace com::brimwick::vantor::view {

class Navigator : public flash::display::Sprite {
  FLASH_CLASS("com.brimwick.vantor.view.Navigator")

 public:
  // Builds the start screen and starts the music; once, when the navigator is on the stage and fitted.
  void init();
  // Refits every screen there is, but the promotion screen.
  void stageUpdate();
  // Leaves the tree hub (and any game in it) for the start screen; nothing before the first visit.
  void exit();

  std::shared_ptr<home::Home> home;
  std::shared_ptr<tree::Tree> tree;
  std::shared_ptr<grownup::Grownup> grownup;
  std::shared_ptr<grownup::More> brim;
  flash::display::Child<flash::display::MovieClip> exitButt{this, "exitButt"};
  flash::display::Child<flash::display::MovieClip> wid{this, "wid"};
  flash::display::Child<flash::display::MovieClip> guides{this, "guides"};

 private:
  void showVovozavo(flash::events::Event& event);
  void showGrown(flash::events::Event& event);
  void exitGrownUp(flash::events::Event& event);
  void showTree(flash::events::Event& event);
  void exitTree(flash::events::Event& event);
  void showHome();

  // The clip inside the Play button, which runs while the start screen is shown.
  flash::Ref<flash::display::MovieClip> playClip() const;
};

}  // namespace com::brimwick::vantor::view
