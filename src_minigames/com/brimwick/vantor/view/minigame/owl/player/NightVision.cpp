/*
 * Runs the night as a series of rounds. The black screen fades in, initEyes opens the eyes with
 * the spot and beam, and initVision lets the walking animals out one by one through nextAnimal. A
 * touch swaps the walking clip for a fresh copy of its body, which the finger then drags to a
 * slot; endSnapping either starts the next round at initEyes or ends the night. The rounds share
 * `animals` with its `next` index, the spot's `maskeVisible`, and the pair `dragItem` and
 * `dragPoint_`. Much of the rest travels as named properties on the clips, so init must run before
 * an animal can be caught.
 */
#include "com/brimwick/vantor/view/minigame/owl/player/NightVision.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <numbers>
#include <string_view>

#include "com/brimwick/vantor/utils/Time.h"
#include "com/brimwick/vantor/view/minigame/ChangeParent.h"
#include "com/brimwick/vantor/view/minigame/MiniGameEvent.h"
#include "flash/Math.h"
#include "flash/Runtime.h"
#include "flash/Trace.h"
#include "flash/display/Stage.h"
#include "flash/system/System.h"
#include "flash/utils/Utils.h"
#include "lt/qo/lib/sound/SoundManager.h"
#include "owl_minigame_fla/Clips.h"
#include "tween/Color.h"
#include "tween/Easing.h"
#include "tween/TintPlugin.h"
#include "tween/TweenLite.h"
#include "tween/TweenMax.h"

namespace com::brimwick::vantor::view::minigame::owl::player {

using com::brimwick::vantor::utils::Time;
using com::greensock::TweenLite;
using com::greensock::TweenMax;
using flash::Ref;
using flash::Value;
using flash::display::DisplayObject;
using flash::display::MovieClip;
using flash::events::Event;
using flash::events::TouchEvent;
using flash::geom::Point;
using lt::qo::lib::sound::SoundManager;
namespace easing = com::greensock::easing;

namespace {

// The panel's two resting heights in the night's space. y grows downwards, so the panel rises by
// 226 units when it comes up.
constexpr double kPanelDown = 817, kPanelUp = 591;
constexpr uint32_t kWhite = 16777215;
constexpr uint32_t kSlotTint = 6767;
constexpr double kSpotAboveFinger = 130;

// One slot of the puzzle and the pose its animal takes there.
struct PuzzlePiece {
  const char* slot;
  const char* type;
  // The resting place in the panel's own space. stopDragItem adds the panel's position: with the
  // panel up at 591, a desty of 82 is a y of 673 in the night.
  int32_t destx, desty;
  double destscale, destrot;
};
// The entries follow the slot names, not the parade, so nothing may index this table with a place
// in `animals`; slot and animal are matched by `type`.
constexpr PuzzlePiece kPuzzle[] = {
    {"animal1", "siksnosparnis", 62, 82, 0.62, 180}, {"animal2", "driezas", 668, 70, 0.93, 5.3506},
    {"animal3", "drugelis", 542, 54, 0.56, -17},     {"animal4", "ziogas", 372, 49, 1.06, -12.4},
    {"animal5", "meskenas", 224, 70, 0.42, 32.7},    {"animal6", "paukstis", -94, 52, 0.99, 0.9},
    {"animal7", "peliukas", 778, 58, 0.67, 3.227},
};

// The callers use the result without a check, so the art has to carry a movie clip under each name
// asked for.
Ref<MovieClip> clipNamed(const flash::display::DisplayObjectContainer& holder, std::string_view name) {
  return flash::as<MovieClip>(holder.getChildByName(name));
}

// The colour record of a tint tween: {tint, tintAmount}.
Value tintOf(uint32_t colour, double amount) {
  // An amount of 1 covers the clip with the colour, and 0 gives it back its own colours.
  auto record = flash::create<flash::Object>();
  record->setProperty("tint", colour);
  record->setProperty("tintAmount", amount);
  return Value(record);
}

// Reads the `type` property that init puts on the slots, initVision on the walking clips and
// onAnimalFinded on the caught ones.
std::string typeOf(const DisplayObject& clip) { return clip.getProperty("type").toString(); }

// The clip down a dotted path of child names from `clip` ("" is the clip itself).
Ref<MovieClip> clipAt(const Ref<MovieClip>& clip, std::string_view path) {
  Ref<MovieClip> at = clip;
  // "head.h1.e1" takes three turns: head, then h1 inside it, then e1 inside that. Every name but
  // the last must be found, since the next turn searches inside it.
  while (!path.empty()) {
    const size_t dot = path.find('.');
    at = clipNamed(*at, path.substr(0, dot));
    path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
  }
  return at;
}

// Gives every body class a function of the same type, so that the table below can hold them all in
// its `fresh` field.
template <class Animal>
Ref<MovieClip> makeAnimal() {
  return flash::create<Animal>();
}

// How the caught clip is turned at the start: not at all, as the body, or as the walk and the body
// together.
enum class Turn { none, body, walkAndBody };

// How each animal of the parade is caught, in the parade's order (an entry's index is the animal's
// place in `animals`). The touched walking clip holds the animal's body `depth` levels down, each level
// the "animal" of the one above (0: the walking clip is the body). Parts are named by dotted paths. A
// fresh clip of the body's class, posed still, goes to the puzzle, starting where the body was: at the
// body's `destp` where it has one, else at the walk's and the body's positions added up.
struct AnimalPose {
  const char* type;
  int depth = 1;
  std::array<const char*, 3> walkStops = {};  // what of the walk stops, from the walking clip ("": itself)
  const char* walkHides = nullptr;            // what of the walk hides
  Ref<MovieClip> (*fresh)() = nullptr;        // the caught clip
  const char* label = nullptr;                // where it rests: a label, or else `frame` when not 0
  int32_t frame = 0;
  const char* hides = nullptr;            // its parts hidden,
  std::array<const char*, 3> stops = {};  // stopped where they are
  std::array<const char*, 2> rests = {};  // and stopped on their frame 1
  bool atDestp = false;
  Turn turn = Turn::body;
  bool scaled = true;              // as the body
  const char* endLabel = nullptr;  // where it goes once it flies
};
// For paukstis, depth 2 makes the walk three clips long: the walking clip, its "animal", and the
// "animal" inside that, which is the body. Its walkStops name only the middle one. An entry moved
// here without the same move in `animals` would mark the wrong animal as caught.
const AnimalPose kPoses[] = {
    {.type = "driezas",
     .walkStops = {"", "animal.head", "animal.hands"},
     .walkHides = "animal.arrow",
     .fresh = makeAnimal<owl_minigame_fla::driezasInside>,
     .hides = "arrow",
     .stops = {"head"},
     .rests = {"head.h1.e1", "head.h1.e2"},
     .scaled = false},
    {.type = "drugelis",
     .walkStops = {"", "animal"},
     .fresh = makeAnimal<owl_minigame_fla::drugelisInside>,
     .frame = 1,
     .rests = {"e1", "e2"}},
    {.type = "meskenas",
     .walkStops = {"", "animal"},
     .fresh = makeAnimal<owl_minigame_fla::meskenasInside>,
     .label = "on",
     .atDestp = true,
     .turn = Turn::walkAndBody,
     .endLabel = "end"},
    {.type = "siksnosparnis",
     .depth = 0,
     .walkStops = {""},
     .fresh = makeAnimal<owl_minigame_fla::sisknosparnisInside>,
     .label = "on",
     .rests = {"head.e1", "head.e2"},
     .atDestp = true,
     .turn = Turn::none},
    {.type = "paukstis",
     .depth = 2,
     .walkStops = {"animal"},
     .fresh = makeAnimal<owl_minigame_fla::paukstisInside>,
     .frame = 1,
     .stops = {"head", "wing1", "wing2"},
     .rests = {"head.e1"}},
    {.type = "peliukas",
     .walkStops = {"animal"},
     .fresh = makeAnimal<owl_minigame_fla::peliukasInside>,
     .label = "on",
     .rests = {"akis1", "akis2"}},
    {.type = "ziogas",
     .walkStops = {"", "animal"},
     .fresh = makeAnimal<owl_minigame_fla::ziogasInside>,
     .label = "on",
     .rests = {"e1"}},
};

}  // namespace

// The art's children are held from here on: a caught animal's walking clip leaves the display list,
// and the teardown still stops it.
void NightVision::construct() {
  Sprite::construct();
  maske = flash::as<flash::display::Sprite>(getChildByName("maske"));
  blackScreen = clipNamed(*this, "blackScreen");
  eyes = clipNamed(*this, "eyes");
  light = clipNamed(*this, "light");
  driezas = clipNamed(*this, "driezas");
  drugelis = clipNamed(*this, "drugelis");
  meskenas = clipNamed(*this, "meskenas");
  ziogas = clipNamed(*this, "ziogas");
  siksnosparnis = clipNamed(*this, "siksnosparnis");
  peliukas = clipNamed(*this, "peliukas");
  paukstis = clipNamed(*this, "paukstis");
  panel = clipNamed(*this, "panel");
  owlBurna = clipNamed(*this, "owlBurna");
  owl = clipNamed(*this, "owl");

  // The tint tweens of a catch need this plugin, so it is switched on before one can start.
  com::greensock::plugins::TintPlugin::activate();
  // The starting point of init's fade, which raises the alpha to 1.
  blackScreen->setAlpha(0);
  eyes->setVisible(false);
  // Flash sends touch events only in this input mode, and the whole night is played by touch. The
  // setting is static, so it holds for the program and not just for this clip.
  flash::ui::Multitouch::inputMode = flash::ui::MultitouchInputMode::TOUCH_POINT;
}

void NightVision::init() {
  TweenLite::to(blackScreen, 0.5,
                {.to = {{"alpha", 1}},
                 .ease = easing::Linear::easeNone,
                 .onComplete = flash::weakly(this, [](NightVision& night) { night.initEyes(); })});
  light->setVisible(false);
  // The spot lights up with the owl's eyes, once the night has fallen, not over the day.
  maske->setVisible(false);
  panel->setVisible(false);
  // Emptied first, so that a second init does not list the slots twice.
  panelItems.clear();
  for (const PuzzlePiece& piece : kPuzzle) panelItems.push_back(clipNamed(*panel, piece.slot));
  for (size_t i = 0; i < panelItems.size(); ++i) {
    panelItems[i]->setProperty("type", kPuzzle[i].type);
    // Set to true by stopDragItem once the slot has its animal; from then on dragItemEnterFrame
    // leaves the slot's colour alone.
    panelItems[i]->setProperty("finded", false);
  }
  for (size_t i = 0; i < panelItems.size(); ++i) {
    const PuzzlePiece& piece = kPuzzle[i];
    panelItems[i]->setProperty("destx", piece.destx);
    panelItems[i]->setProperty("desty", piece.desty);
    // The place belongs to the slot, but size and turn go on the walking clip, where
    // onAnimalFinded reads them at the catch. Every type in kPuzzle must be known to animalClip,
    // as the result is used at once.
    const Ref<MovieClip> animal = animalClip(piece.type);
    animal->setProperty("destscale", piece.destscale);
    animal->setProperty("destrot", piece.destrot);
  }
}

// The beam from the owl's eyes to the spot: unturned while its width is set, so that the width is its
// length.
static void pointBeam(DisplayObject& light, const DisplayObject& maske) {
  light.setRotation(0);
  // The angle runs from the spot back to the beam's origin. With the origin 30 to the right of the
  // spot and 40 below it, the width becomes 50 and the rotation about 53 degrees.
  const double dx = light.x() - maske.x(), dy = light.y() - maske.y();
  light.setWidth(std::sqrt(dx * dx + dy * dy));
  light.setRotation(std::atan2(dy, dx) * 180 / std::numbers::pi);
}

// Runs once after the fade and again after each fitted animal that leaves others to find. It
// therefore sets every start value anew, among them the spot's place, which maskeOff had moved
// away.
void NightVision::initEyes() {
  flash::trace("initEyes");
  owl->gotoAndPlay("eyes");
  eyes->setScaleY(0.01);
  eyes->setVisible(true);
  // From here startMoveMask accepts a finger again.
  maskeVisible = true;
  light->setScaleY(0.1);
  maske->setScaleX(0.1);
  maske->setScaleY(0.1);
  maske->setVisible(true);
  light->setVisible(true);
  maske->setX(440);
  maske->setY(320);
  // Needs the spot's new place, so it comes after setX and setY. It sets only the beam's width and
  // rotation, so the scaleY tween below can run while a finger moves the spot.
  pointBeam(*light, *maske);
  TweenLite::to(maske, 0.3, {.to = {{"scaleX", 1.35}, {"scaleY", 1.35}}, .ease = easing::Linear::easeIn});
  TweenLite::to(eyes, 0.3, {.to = {{"scaleY", 1}}, .ease = easing::Linear::easeIn});
  TweenLite::to(light, 0.3, {.to = {{"scaleY", 1.35}}, .ease = easing::Linear::easeIn});
  // The spot takes no touch itself, so a touch on it can reach an animal underneath.
  maske->setMouseEnabled(false);
  maske->setCacheAsBitmap(true);
  panel->setMouseEnabled(false);
  // The opening tweens last 0.3 seconds, so they are over before the first animal of the round
  // comes out.
  Time::delay(flash::weakly(this, [](NightVision& night) { night.initVision(); }), 0.5);
  addEventListener(Event::ENTER_FRAME, this, &NightVision::dragItemEnterFrame, false, 0, true);
}

void NightVision::initVision() {
  flash::trace("initVision");
  stage()->addEventListener(TouchEvent::TOUCH_BEGIN, this, &NightVision::startMoveMask, false, 0, true);
  // Must keep the order of `animals`, because the loop gives each clip the type found at the same
  // index.
  const Ref<MovieClip> parade[] = {driezas, drugelis, meskenas, siksnosparnis, paukstis, peliukas, ziogas};
  for (size_t i = 0; i < std::size(parade); ++i) {
    // This runs every round and for all seven clips, the caught ones too. Those have left the
    // display list, so no touch reaches them.
    parade[i]->addEventListener(TouchEvent::TOUCH_BEGIN, this, &NightVision::onAnimalFinded, false, 0, true);
    parade[i]->setProperty("type", animals[i].type);
  }
  // createAnimal shows one clip and hides none, so the round starts with all of them hidden.
  for (const auto& animal : parade) animal->setVisible(false);
  flash::trace("initVision-end");
  nextAnimal();
}

void NightVision::nextAnimal(bool) {
  flash::trace("nextAnimal");
  // initN counts the calls. On the first it is 0 and the arrow stays as it is; from the second on
  // the arrow is hidden. This also works after driezas is caught, since the member still holds its
  // clip.
  if (initN > 0) flash::as<MovieClip>(clipNamed(*driezas, "animal")->getChildByName("arrow"))->setVisible(false);
  ++initN;
  const int32_t count = static_cast<int32_t>(animals.size());
  // The first pass runs from `next` to the end of the list, the second from the start. With `next`
  // at 5 and the last two caught, the first pass looks at 5 and 6, and the second begins at 0.
  for (int pass = 0; pass < 2; ++pass) {
    while (next < count) {
      const Animal& animal = animals[size_t(next)];
      // Moved on before the animal comes out, so an animal that gets away is followed by another
      // one. When only one is left, the search goes round and finds it again.
      next = (next + 1) % count;
      if (animal.onStage) return createAnimal(animal.type);
      // The modulo keeps `next` below `count`, so without this break the inner loop would never
      // end once every animal is caught.
      if (next == 0) break;
    }
  }
  Time::delay(flash::weakly(this, [](NightVision& night) { night.finish(); }), 2);
}

// Searches in a circle like nextAnimal, but stops on the animal found instead of past it, so the
// next nextAnimal brings out that one. With `next` at 6, ziogas caught and driezas free, it wraps
// to 0 and returns true with `next` at 0.
bool NightVision::isAnuAnimalOnStage() {
  const int32_t count = static_cast<int32_t>(animals.size());
  for (int pass = 0; pass < 2; ++pass) {
    while (next < count) {
      if (animals[size_t(next)].onStage) return true;
      if (++next == count) {
        next = 0;
        break;
      }
    }
  }
  next = 0;
  return false;
}

void NightVision::createAnimal(const std::string& name) {
  flash::trace("--Create:", name);
  // Picks between frame 2 and the label "socond". The clip passed in is the one whose timeline has
  // both walks: the walking clip for ziogas and siksnosparnis, its "animal" for meskenas and
  // paukstis.
  const auto toss = [&](const Ref<MovieClip>& clip) {
    const double random = coin ? coin() : flash::Math::random();
    if (random > 0.5)
      clip->gotoAndPlay(2);
    else
      clip->gotoAndPlay("socond");
  };
  if (name == "driezas") {
    driezas->setVisible(true);
    driezas->gotoAndPlay(2);
  } else if (name == "drugelis") {
    drugelis->setVisible(true);
    drugelis->gotoAndPlay(2);
  } else if (name == "ziogas") {
    ziogas->setVisible(true);
    toss(ziogas);
  } else if (name == "meskenas") {
    meskenas->setVisible(true);
    toss(clipNamed(*meskenas, "animal"));
  } else if (name == "peliukas") {
    peliukas->setVisible(true);
    clipNamed(*peliukas, "animal")->gotoAndPlay(2);
  } else if (name == "siksnosparnis") {
    siksnosparnis->setVisible(true);
    toss(siksnosparnis);
  } else if (name == "paukstis") {
    paukstis->setVisible(true);
    toss(clipNamed(*paukstis, "animal"));
  }
}

// Only hides the clip and leaves `onStage` true, so the parade comes back to this animal later.
void NightVision::hideAnimal(const Ref<MovieClip>& animal) {
  flash::trace("----Hide:", animal->getProperty("type"));
  animal->setVisible(false);
  nextAnimal();
}

void NightVision::maskeOff() {
  maske->setX(-250.1);
  maske->setY(542.15);
  light->setVisible(false);
  maskeVisible = false;
}

void NightVision::finish() { dispatchEvent(flash::create<MiniGameEvent>(MiniGameEvent::GAME_FINISH, false, false)); }

void NightVision::startMoveMask(TouchEvent& event) {
  // Only the primary finger leads the spot, and only between initEyes and maskeOff.
  if (!maskeVisible || !event.isPrimaryTouchPoint || !stage()) return;
  addEventListener(TouchEvent::TOUCH_MOVE, this, &NightVision::moveMask);
  addEventListener(TouchEvent::TOUCH_END, this, &NightVision::stopMoveMask);
  // The spot jumps to the finger at the touch itself, without waiting for the first move.
  moveMask(event);
}

void NightVision::moveMask(TouchEvent& event) {
  if (!event.isPrimaryTouchPoint) return;
  const Point at = globalToLocal({event.stageX, event.stageY});
  maske->setX(at.x);
  // A finger at y 500 puts the spot at 370, clear of the fingertip.
  maske->setY(at.y - kSpotAboveFinger);
  pointBeam(*light, *maske);
}

// The spot stays where the finger left it, and the beam with it.
void NightVision::stopMoveMask(TouchEvent& event) {
  if (!event.isPrimaryTouchPoint) return;
  removeEventListener(TouchEvent::TOUCH_MOVE, this, &NightVision::moveMask);
  removeEventListener(TouchEvent::TOUCH_END, this, &NightVision::stopMoveMask);
}

// --- the catch and the puzzle ---------------------------------------------------------------------

void NightVision::panelOn() {
  panel->setVisible(true);
  // Set low before the tween, so the panel rises from the same height each time it is called up.
  panel->setY(kPanelDown);
  TweenLite::to(panel, 0.3, {.to = {{"y", kPanelUp}}, .delay = 0.3});
}

// The panel only slides down and stays visible. Fitted animals are its children by now and go down
// with it.
void NightVision::panelOff() { TweenLite::to(panel, 0.3, {.to = {{"y", kPanelDown}}}); }

// Returns null for a name it does not know. The clip is returned even after its catch, when it is
// no longer on the display list.
Ref<MovieClip> NightVision::animalClip(const std::string& name) const {
  if (name == "driezas") return driezas;
  if (name == "drugelis") return drugelis;
  if (name == "meskenas") return meskenas;
  if (name == "siksnosparnis") return siksnosparnis;
  if (name == "paukstis") return paukstis;
  if (name == "peliukas") return peliukas;
  if (name == "ziogas") return ziogas;
  return nullptr;
}

// Converts through the night's own space, so the clip must be a direct child of the night. A
// caught clip is one until endSnapping moves it into the panel.
Point NightVision::onStage(const DisplayObject& clip) const { return localToGlobal({clip.x(), clip.y()}); }

void NightVision::pulse(const Ref<MovieClip>& clip, double destscale, double delay) {
  // A destscale of 0.62 swells to 0.744 and back, without end, until the tweens of the clip are
  // killed.
  const double scale = destscale * yoyoScale;
  TweenMax::to(clip, 0.3, {.to = {{"scaleX", scale}, {"scaleY", scale}}, .delay = delay, .repeat = -1, .yoyo = true});
}

void NightVision::onAnimalFinded(TouchEvent& event) {
  // Keeps the catching touch from going on to the stage, where startMoveMask listens.
  event.stopPropagation();
  const auto walking = flash::as<MovieClip>(event.currentTarget());
  walking->removeEventListener(TouchEvent::TOUCH_BEGIN, this, &NightVision::onAnimalFinded);
  const std::string type = typeOf(*walking);
  flash::trace("Click", type);
  SoundManager::getInstance()->play("Droppin", 0, 0, 0, 1);

  const auto pose = std::find_if(std::begin(kPoses), std::end(kPoses), [&](const auto& p) { return p.type == type; });
  if (pose != std::end(kPoses)) {
    const size_t position = static_cast<size_t>(pose - std::begin(kPoses));
    // The walk, from the walking clip down to the body.
    std::vector<Ref<MovieClip>> walk{walking};
    for (int level = 0; level < pose->depth; ++level) walk.push_back(clipNamed(*walk.back(), "animal"));
    const Ref<MovieClip>& body = walk.back();
    // Unused places in the array are null and skipped, while "" stands for the walking clip
    // itself. Stopping a clip does not stop the clips inside it, so each moving part is named.
    for (const char* path : pose->walkStops)
      if (path) clipAt(walking, path)->stop();
    if (pose->walkHides) clipAt(walking, pose->walkHides)->setVisible(false);

    const Ref<MovieClip> caught = pose->fresh();
    if (pose->label)
      caught->gotoAndStop(pose->label);
    else if (pose->frame)
      caught->gotoAndStop(pose->frame);
    if (pose->hides) clipAt(caught, pose->hides)->setVisible(false);
    for (const char* path : pose->stops)
      if (path) clipAt(caught, path)->stop();
    for (const char* path : pose->rests)
      if (path) clipAt(caught, path)->gotoAndStop(1);

    // Its pose, all worked out while the walking clip is still on the stage.
    Point at;
    if (pose->atDestp) {
      // A point of the body, through the stage, in the night's space.
      const Ref<MovieClip> destp = clipNamed(*body, "destp");
      // Goes through every parent up to the stage, which works only until removeChild below takes
      // the walking clip off it.
      at = globalToLocal(body->localToGlobal({destp->x(), destp->y()}));
    } else {
      at = Point(walking->x(), walking->y());
      // A plain sum of positions: a walk at 300 with its body at 40 gives 340. Turns and scales of
      // the parents are not counted in.
      for (size_t level = 1; level < walk.size(); ++level) {
        at.x += walk[level]->x();
        at.y += walk[level]->y();
      }
    }
    // An empty value leaves the fresh clip with the rotation or scale it was made with.
    std::optional<double> rotation, scale;
    if (pose->turn == Turn::body) rotation = body->rotation();
    if (pose->turn == Turn::walkAndBody) rotation = walking->rotation() + body->rotation();
    if (pose->scaled) scale = body->scaleX();

    // Cleared at the catch and not at the fit, so when endSnapping asks whether an animal is left,
    // this one no longer counts.
    animals[position].onStage = false;
    removeChild(walking);
    caught->setX(at.x);
    caught->setY(at.y);
    if (rotation) caught->setRotation(*rotation);
    if (scale) {
      caught->setScaleX(*scale);
      caught->setScaleY(*scale);
    }
    addChild(caught);
    caught_.push_back(caught);
    // Read from the walking clip and copied to the caught one below, because the drag handlers see
    // only the caught clip.
    const double destscale = walking->getProperty("destscale").toNumber();
    TweenMax::to(caught, 0.5,
                 {.to = {{"scaleX", destscale},
                         {"scaleY", destscale},
                         {"x", centerPoint.x},
                         {"y", centerPoint.y},
                         {"rotation", walking->getProperty("destrot")}}});
    // The catch flashes white: 0.1 seconds up to full tint, then tintBack takes as long to clear
    // it.
    TweenMax::to(caught, 0.1,
                 {.to = {{"tint", kWhite}, {"colorTransform", tintOf(kWhite, 1)}},
                  .onComplete = flash::weakly(this, [clip = caught](NightVision& night) { night.tintBack(clip); })});
    caught->addEventListener(TouchEvent::TOUCH_BEGIN, this, &NightVision::startDragItem, false, 0, true);
    addEventListener(TouchEvent::TOUCH_END, this, &NightVision::stopDragItem, false, 0, true);
    // Waits out the 0.5 seconds of the flight, which tweens the same scaleX and scaleY.
    pulse(caught, destscale, 0.5);
    caught->setProperty("destscale", destscale);
    caught->setProperty("type", type);
    if (pose->endLabel) caught->gotoAndStop(pose->endLabel);
  }
  SoundManager::getInstance()->playSfx("Zvereliu_Pagavimas", 0, 0, 1);
  panelOn();
  maskeOff();
}

void NightVision::tintBack(const Ref<MovieClip>& clip) {
  TweenMax::to(clip, 0.1, {.to = {{"tint", kWhite}, {"colorTransform", tintOf(kWhite, 0)}}});
}

void NightVision::startDragItem(TouchEvent& event) {
  // One drag at a time: another finger's touch on a caught clip waits for it to end. A finger that
  // came up unheard, or the same finger pressing anew, holds nothing any more.
  if (dragPoint_ && *dragPoint_ != event.touchPointID && flash::Runtime::current().stage()->touchPointDown(*dragPoint_))
    return;
  const auto clip = flash::as<MovieClip>(event.currentTarget());
  // Ends the flight or the endless pulse, which would otherwise go on changing the clip under the
  // finger.
  TweenMax::killTweensOf(clip);
  const double destscale = clip->getProperty("destscale").toNumber();
  // The pulse may have been stopped anywhere between destscale and 1.2 times it, so the size is
  // set outright.
  clip->setScaleX(destscale);
  clip->setScaleY(destscale);
  dragItem = clip;
  dragPoint_ = event.touchPointID;
  // With false the clip keeps its distance from the finger instead of jumping to be centred on it.
  clip->startTouchDrag(event.touchPointID, false);
  flash::Runtime::current().stage()->addEventListener(TouchEvent::TOUCH_END, this, &NightVision::dropOnLift, false, 0,
                                                      true);
}

// The night's own stopDragItem may hear the same lift first. It clears `dragItem`, so this second
// call does nothing and the clip is dropped once.
void NightVision::dropOnLift(TouchEvent& event) {
  if (dragItem && event.touchPointID == dragPoint_) stopDragItem(event);
}

void NightVision::dragItemEnterFrame(Event&) {
  if (!dragItem) return;
  TweenMax::killTweensOf(dragItem);
  const Point at = onStage(*dragItem);
  for (const auto& slot : panelItems) {
    if (slot->getProperty("finded").toBoolean()) continue;
    fl::motion::Color tint;
    // Any open slot under the clip gets the weaker tint, whether or not it is the right one, so
    // the colour shows where a drop would land and not if it fits.
    tint.setTint(kSlotTint, slot->hitTestPoint(at.x, at.y, false) ? 0.3 : 0.8);
    slot->transform().setColorTransform(tint);
  }
}

void NightVision::stopDragItem(TouchEvent& event) {
  flash::trace("--dragItem:", dragItem);
  // Only the end of the dragging finger drops the clip.
  if (!dragItem || event.touchPointID != dragPoint_) return;
  dragItem->stopTouchDrag(event.touchPointID);
  // The test point is the clip's own origin, not the finger.
  const Point at = onStage(*dragItem);
  bool found = false;
  for (const auto& slot : panelItems) {
    // Tests the slot's bounding box, not its drawn shape. A drop on another animal's slot counts
    // as a miss. Each type has one slot, so at most one gets past this line.
    if (!slot->hitTestPoint(at.x, at.y, false) || typeOf(*slot) != typeOf(*dragItem)) continue;
    TweenLite::killTweensOf(dragItem);
    // The tween's callback keeps its own reference to the clip, since `dragItem` is emptied below,
    // long before the tween ends.
    TweenLite::to(
        dragItem, 0.2,
        {.to = {{"x", slot->getProperty("destx").toNumber() + panel->x()},
                {"y", slot->getProperty("desty").toNumber() + panel->y()}},
         .onComplete = flash::weakly(this, [clip = dragItem](NightVision& night) { night.endSnapping(clip); })});
    TweenLite::to(slot, 0.2, {.to = {{"alpha", 0}}});
    slot->setProperty("finded", true);
    // A fitted animal can no longer be picked up.
    dragItem->removeEventListener(TouchEvent::TOUCH_BEGIN, this, &NightVision::startDragItem);
    SoundManager::getInstance()->playSfx("Zvereliu_Puzle", 0, 0, 1);
    flash::trace("---fnd", true);
    found = true;
  }
  if (!found) {
    flash::trace("---!fnd");
    const double destscale = dragItem->getProperty("destscale").toNumber();
    dragItem->setScaleX(destscale);
    dragItem->setScaleY(destscale);
    // Must come before the two tweens below, or it would kill them as well.
    TweenMax::killTweensOf(dragItem);
    TweenMax::to(dragItem, 0.5, {.to = {{"x", centerPoint.x}, {"y", centerPoint.y}}});
    // The way back to the middle takes 0.5 seconds, so the pulse starts just after the clip
    // arrives.
    pulse(dragItem, destscale, 0.6);
  }
  dragItem = nullptr;
  dragPoint_.reset();
  flash::Runtime::current().stage()->removeEventListener(TouchEvent::TOUCH_END, this, &NightVision::dropOnLift);
}

void NightVision::endSnapping(const Ref<MovieClip>& clip) {
  flash::trace("---endSnapping");
  // Comes before changeParent: the clip's x and y are still in the night's space here, the space
  // the burst is placed in. Afterwards they are the panel's.
  createPop({clip->x(), clip->y() - 20});
  changeParent(clip, panel);
  Time::delay(flash::weakly(this, [](NightVision& night) { night.owlReaction(); }), 0.3);
  // The delays all count from now. The owl reacts at 0.3, the panel starts down at 1 and is low by
  // 1.3, the eyes open at 1.7, and initVision follows half a second later, at 2.2.
  if (isAnuAnimalOnStage()) {
    Time::delay(flash::weakly(this, [](NightVision& night) { night.panelOff(); }), 1);
    Time::delay(flash::weakly(this, [](NightVision& night) { night.initEyes(); }), 1.7);
  } else {
    Time::delay(flash::weakly(this, [](NightVision& night) { night.finish(); }), 1.5);
  }
}

void NightVision::owlReaction() {
  owl->gotoAndPlay("happy");
  owlBurna->gotoAndPlay("happy");
}

// The burst is made from the class registered as "pop" and lies on top of the night for one
// second. The timer holds both the night and the burst, so they live at least until it fires.
void NightVision::createPop(Point at) {
  const auto burst = flash::as<MovieClip>(flash::utils::getDefinitionByName("pop").create());
  burst->setX(at.x);
  burst->setY(at.y);
  addChild(burst);
  burst->gotoAndPlay(2);
  // Not one of the night's delays: it goes also when the night is torn down meanwhile.
  flash::utils::setTimeout([self = self<NightVision>(), burst] { self->removeMovieclip(burst); }, 1000);
}

void NightVision::removeMovieclip(const Ref<DisplayObject>& object) { removeChild(object); }

void NightVision::changeParent(const Ref<DisplayObject>& child,
                               const Ref<flash::display::DisplayObjectContainer>& parent) {
  // The qualified name is needed: a bare changeParent would be this method calling itself.
  minigame::changeParent(child, parent);
}

// --- the teardown ---------------------------------------------------------------------------------

void NightVision::destroy() {
  flash::trace("destroy");
  // Done first, so that no waiting step, such as the next opening of the eyes, starts while the
  // rest is taken down.
  Time::clearAllDelays();
  TweenLite::killTweensOf(blackScreen);
  // The night may be off the stage already, and then stage() is null.
  if (const auto s = stage()) s->removeEventListener(TouchEvent::TOUCH_BEGIN, this, &NightVision::startMoveMask);
  if (driezas) {
    driezas->stop();
    // The head and hands run on timelines of their own, which stopping driezas leaves playing.
    const auto animal = clipNamed(*driezas, "animal");
    clipNamed(*animal, "head")->stop();
    clipNamed(*animal, "hands")->stop();
  }
  drugelis->stop();
  ziogas->stop();
  meskenas->stop();
  clipNamed(*meskenas, "animal")->stop();
  siksnosparnis->stop();
  if (paukstis) {
    paukstis->stop();
    clipNamed(*paukstis, "animal")->stop();
  }
  clipNamed(*peliukas, "animal")->stop();

  // Nothing of the night runs after it: its tweens, its drag and its own listeners end here.
  for (const Ref<DisplayObject>& target :
       {Ref<DisplayObject>(maske), Ref<DisplayObject>(eyes), Ref<DisplayObject>(light), Ref<DisplayObject>(panel)})
    TweenMax::killTweensOf(target);
  for (const auto& slot : panelItems) TweenMax::killTweensOf(slot);
  // The pulse of a caught clip repeats for ever, so it has to be killed by hand. `caught_` also
  // lists the clips that now lie in the panel.
  for (const auto& clip : caught_) TweenMax::killTweensOf(clip);
  // Needs both the clip and its touch point, so it comes before the two are cleared.
  if (dragItem && dragPoint_) dragItem->stopTouchDrag(*dragPoint_);
  dragItem = nullptr;
  dragPoint_.reset();
  // Takes the stage from the runtime, as startDragItem did when adding the listener, so it does
  // not depend on the night still being on the stage.
  flash::Runtime::current().stage()->removeEventListener(TouchEvent::TOUCH_END, this, &NightVision::dropOnLift);
  removeEventListener(Event::ENTER_FRAME, this, &NightVision::dragItemEnterFrame);
  removeEventListener(TouchEvent::TOUCH_END, this, &NightVision::stopDragItem);
  removeEventListener(TouchEvent::TOUCH_MOVE, this, &NightVision::moveMask);
  removeEventListener(TouchEvent::TOUCH_END, this, &NightVision::stopMoveMask);
}

}  // namespace com::brimwick::vantor::view::minigame::owl::player
