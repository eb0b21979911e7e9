#pragma once
// The document class: the main movie's timeline. It starts the game: installs the program-wide
// handlers, fits the design space to the screen, reads setup.xml, and once the movie is loaded, the
// intro has ended and the setup file has answered, moves to the frame "navigator", which hands the
// screen to the navigator. After that it keeps the screen fitted and answers the life cycle.

#include <cmath>
#include <memory>

#include "flash/Ref.h"
#include "flash/display/Child.h"
#include "flash/display/MovieClip.h"
#include "flash/events/Event.h"
#include "flash/net/URLLoader.h"
#include "flash/text/TextField.h"

namespace com::brimwick::vantor::view {
class Navigator;
}

namespace com::brimwick::vantor {

class Main : public flash::display::MovieClip {
  FLASH_CLASS("com.brimwick.vantor.Main")

 public:
  void construct() override;

  void handleGlobalErrors(flash::events::UncaughtErrorEvent& event);
  void init(flash::events::Event& event);
  void errorAction(flash::events::Event& event);
  void onXmlLoad(flash::events::Event& event);
  void initNavigator();
  void updatePosition(flash::display::Sprite& sprite);
  // Called by the intro's last frame.
  void preloaderEnded();
  void enterframeHandler(flash::events::Event& event);
  void tryInit();
  void calculateDimnesions(flash::events::Event* event = nullptr);
  void onActivate(flash::events::Event& event);
  void onDeactivate(flash::events::Event& event);
  void frame1();
  void frame5();

  double screen_width = NAN;
  double screen_height = NAN;
  std::shared_ptr<view::Navigator> navigator;
  bool preloderAni = false;
  bool loderEnded = false;
  std::shared_ptr<flash::net::URLLoader> xmlLoader;
  bool xmlloaded = false;
  flash::Ref<flash::display::MovieClip> preloaderMc;
  flash::display::Child<flash::text::TextField> test{this, "test"};
};

}  // namespace com::brimwick::vantor
