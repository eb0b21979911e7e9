/*
 * Brings the program up from its first frame to the start screen. construct hooks the frame
 * scripts and the error and life-cycle handlers, then init, run once the clip is on the stage,
 * fits the design space and starts loading setup.xml. Three flags, for the loaded movie, the ended
 * intro and the answered setup file, are set in whatever order their events come, and tryInit
 * moves on when all are true. The frame it goes to runs initNavigator. Every fit is written to
 * StageProxy first and then applied to the preloader or navigator, whichever exists.
 */
#include "com/brimwick/vantor/Main.h"

#include <string>

#include "com/brimwick/vantor/AutoVersion.h"
#include "com/brimwick/vantor/Constants.h"
#include "com/brimwick/vantor/StageProxy.h"
#include "com/brimwick/vantor/view/Navigator.h"
#include "flash/Runtime.h"
#include "flash/Trace.h"
#include "flash/XML.h"
#include "flash/desktop/NativeApplication.h"
#include "flash/display/Stage.h"
#include "flash/errors/Error.h"
#include "flash/geom/Rectangle.h"
#include "flash/media/SoundMixer.h"
#include "flash/net/URLRequest.h"
#include "lt/qo/lib/sound/SoundManager.h"
#include "services/Flox.h"
#include "services/Flurry.h"

namespace com::brimwick::vantor {

using flash::events::ErrorEvent;
using flash::events::Event;
using flash::events::IOErrorEvent;
using flash::events::UncaughtErrorEvent;
using lt::qo::lib::sound::SoundManager;
using services::Flox;
using services::Flurry;

namespace {

// What setup.xml says, for the text field: the markup with the service identifiers and keys hidden.
std::string withKeysHidden(const flash::XML& setup) {
  // The masking is done on a copy, because onXmlLoad still needs the real values for the services
  // after the text has been made.
  auto shown = setup.copy();
  for (const char* secret : {"flox_id", "flox_key", "flurry_id"}) {
    // Empty elements stay empty, so the text still shows that a key was left out.
    for (const auto& element : shown->children(secret))
      if (!element->text().empty()) element->setText("********");
  }
  return shown->toString();
}

}  // namespace

void Main::construct() {
  MovieClip::construct();
  preloaderMc = flash::as<MovieClip>(getChildByName("preloaderMc"));
  // Frame scripts are numbered from zero: index 0 is the timeline's frame 1 and index 4 its frame
  // 5.
  addFrameScript(0, &Main::frame1);
  addFrameScript(4, &Main::frame5);
  // Holds the timeline on its first frame until tryInit moves it.
  stop();
  addEventListener(Event::ADDED_TO_STAGE, this, &Main::init, false, 0, true);
  flash::Runtime::current().loaderInfo()->uncaughtErrorEvents()->addEventListener(UncaughtErrorEvent::UNCAUGHT_ERROR,
                                                                                  this, &Main::handleGlobalErrors);
  // The build counter does its work as it is made.
  [[maybe_unused]] const auto buildCounter = flash::create<AutoVersion>(1, 0, 0);
  flash::media::SoundMixer::audioPlaybackMode = flash::media::AudioPlaybackMode::AMBIENT;
  auto application = flash::desktop::NativeApplication::nativeApplication();
  application->addEventListener(Event::ACTIVATE, this, &Main::onActivate);
  application->addEventListener(Event::DEACTIVATE, this, &Main::onDeactivate);
}

// Sorts what was thrown into three cases. An Error with id 1009 goes to Flox as "1009::" followed
// by its stack trace, while Flurry gets the id and the trace apart. An ErrorEvent gives its text,
// and for any other value the uncaught event itself is printed.
void Main::handleGlobalErrors(UncaughtErrorEvent& event) {
  if (auto error = event.error.as<flash::errors::Error>()) {
    const std::string id = std::to_string(error->errorID);
    Flox::logError("Error", id + "::" + error->getStackTrace());
    Flurry::getInstance().logError(id, error->getStackTrace());
  } else if (auto errorEvent = event.error.as<ErrorEvent>()) {
    Flox::logError("ErrorEvent", errorEvent->text);
    Flurry::getInstance().logError("ErrorEvent", errorEvent->text);
  } else {
    Flox::logError("UncaughtError", event.toString());
    Flurry::getInstance().logError("UncaughtError", event.toString());
  }
}

void Main::init(Event&) {
  // Taken off at once, so that adding the clip to a stage again does not start a second load.
  removeEventListener(Event::ADDED_TO_STAGE, this, &Main::init);
  Flurry::getInstance().setAppVersion(Constants::version);
  flash::trace("INIT");
  StageProxy::stage = stage();
  // The rectangle must exist before the first fit below, which writes into it through the pointer.
  StageProxy::window = flash::create<flash::geom::Rectangle>(0, 0, 0, 0);
  addEventListener(Event::ENTER_FRAME, this, &Main::enterframeHandler, false, 0, true);
  // Without scaling by the player, stageWidth and stageHeight give the real size of the window,
  // which the fit works from.
  stage()->setScaleMode(flash::display::StageScaleMode::NO_SCALE);
  stage()->setAlign(flash::display::StageAlign::TOP_LEFT);
  stage()->addEventListener(Event::RESIZE,
                            flash::weakly(this, [](Main& main, Event& event) { main.calculateDimnesions(&event); }));
  calculateDimnesions(nullptr);
  xmlLoader = flash::create<flash::net::URLLoader>();
  xmlLoader->load(flash::create<flash::net::URLRequest>("setup.xml"));
  // The document outlives its loader, so the loader holds it weakly: strongly, the two would hold
  // each other for ever.
  xmlLoader->addEventListener(Event::COMPLETE, this, &Main::onXmlLoad, false, 0, true);
  xmlLoader->addEventListener(IOErrorEvent::IO_ERROR, this, &Main::errorAction, false, 0, true);
}

// A missing file counts as an answer too: the flag lets the game start with the built-in settings.
// The cast holds because this handler is registered for IO_ERROR alone.
void Main::errorAction(Event& event) {
  xmlloaded = true;
  tryInit();
  flash::trace("errorAction", static_cast<IOErrorEvent&>(event).text);
}

void Main::onXmlLoad(Event&) {
  // Set before the parsing, so that a file that cannot be parsed does not hold up the start.
  xmlloaded = true;
  std::shared_ptr<flash::XML> setup;
  try {
    setup = flash::XML::parse(xmlLoader->data.toString());
  } catch (...) {
    // A broken file is said on the trace and reported like any error, and the game starts as
    // without a file.
    flash::trace("setup.xml cannot be read, the built-in settings stay:",
                 flash::Runtime::currentExceptionValue().toString());
    flash::Runtime::current().reportCurrentException();
    tryInit();
    return;
  }
  tryInit();
  test->setText(withKeysHidden(*setup));
  Constants::FULL_VERSION = setup->childText("full_version");
  Constants::BRIMSPLASH_FULL = setup->childText("brimsplash_full");
  Constants::BRIMSPLASH_LITE = setup->childText("brimsplash_lite");
  Constants::RATE = setup->childText("rate_url");
  Constants::MUSIC_XML = setup->childText("music_xml");
  // Just the exact text "true" turns this on; "True" or "1" leaves it off.
  Constants::MORE = setup->childText("more") == "true";
  flash::trace("-------------");
  Flox::init(setup->childText("flox_id"), setup->childText("flox_key"), Constants::version);
  const std::string analyticsKey = setup->childText("flurry_id");
  // One key serves both platforms, and it is set before the session starts.
  Flurry::getInstance().setIOSAPIKey(analyticsKey);
  Flurry::getInstance().setAndroidAPIKey(analyticsKey);
  Flurry::getInstance().startSession();
  Flurry::getInstance().setSendEventsOnPause(true);
}

// Runs once, from the script of frame 5. The navigator is added and fitted before its init, and
// published in StageProxy first, so that the screens built there find the stage, the scale and the
// navigator in place.
void Main::initNavigator() {
  flash::trace("initNavigator");
  navigator = flash::create<view::Navigator>();
  addChild(navigator);
  updatePosition(*navigator);
  StageProxy::navigator = navigator;
  navigator->init();
  removeChild(preloaderMc);
  // Cleared so that later fits skip the removed clip.
  preloaderMc = nullptr;
}

// Applies the last fit, so calculateDimnesions must have written StageProxy before. A navigator
// also passes the news on to its screens, which place their edge buttons by the visible window.
void Main::updatePosition(flash::display::Sprite& sprite) {
  sprite.setScaleY(StageProxy::screenScale);
  sprite.setScaleX(StageProxy::screenScale);
  sprite.setX(StageProxy::screenX);
  sprite.setY(StageProxy::screenY);
  if (auto* theNavigator = dynamic_cast<view::Navigator*>(&sprite)) theNavigator->stageUpdate();
}

void Main::preloaderEnded() {
  preloderAni = true;
  tryInit();
}

void Main::enterframeHandler(Event&) {
  const auto info = stage()->loaderInfo();
  // Asked on each frame until the bytes are in; a total of zero counts as loaded.
  if (info->bytesLoaded() < info->bytesTotal()) return;
  removeEventListener(Event::ENTER_FRAME, this, &Main::enterframeHandler);
  loderEnded = true;
  tryInit();
}

// Called after each flag is set, so it is the last of the three that moves the timeline. If the
// setup file answers first and the intro ends last, the earlier calls do nothing.
void Main::tryInit() {
  flash::trace("tryInit");
  if (loderEnded && preloderAni && xmlloaded) gotoAndStop("navigator");
}

void Main::calculateDimnesions(Event*) {
  const double w = stage()->stageWidth();
  const double h = stage()->stageHeight();
  StageProxy::screen_height = h;
  StageProxy::screen_width = w;
  flash::trace("--->-", w, h, StageProxy::screen_width, StageProxy::screen_height);
  // A stage wider than the design ratio is fitted by height, any other by width. The factors above
  // 1 make the design space larger than the stage on that side, so its margins are cut off: a
  // width of 1000 gives a screen_width of about 1183.6 and a screenX of about -91.8.
  if (w / h > Constants::STAGE_RATIO) {
    screen_height = h * 1.1246334310850439;
    screen_width = screen_height * Constants::SCREEN_WIDTH / Constants::SCREEN_HEIGHT;
  } else {
    screen_width = w * 1.18359375;
    screen_height = screen_width * Constants::SCREEN_HEIGHT / Constants::SCREEN_WIDTH;
  }
  StageProxy::screenScale = screen_height / Constants::SCREEN_HEIGHT;
  StageProxy::scale = StageProxy::screenScale;
  StageProxy::screenX = (w - screen_width) * 0.5;
  StageProxy::screenY = (h - screen_height) * 0.5;
  const double s = StageProxy::screenScale;
  flash::geom::Rectangle& window = *StageProxy::window;
  // Turns stage pixels back into design units. At scale 1, with w 1000 and screenX -91.8, the left
  // edge is 91.8 and the right edge, kept in width, is 1091.8.
  window.x = -StageProxy::screenX / s;
  window.y = -StageProxy::screenY / s;
  window.width = (w - StageProxy::screenX) / s;
  window.height = (h - StageProxy::screenY) / s;
  if (preloaderMc) updatePosition(*preloaderMc);
  if (navigator) updatePosition(*navigator);
}

void Main::onActivate(Event&) { SoundManager::getInstance()->unmuteAll(); }

void Main::onDeactivate(Event&) {
  Flurry::getInstance().stopSession();
  flash::trace("stop");
  SoundManager::getInstance()->muteAll();
  // There is no navigator until frame 5 has run, and the application can be sent to the background
  // before that.
  if (navigator) navigator->exit();
}

void Main::frame1() { stop(); }

void Main::frame5() { initNavigator(); }

}  // namespace com::brimwick::vantor
