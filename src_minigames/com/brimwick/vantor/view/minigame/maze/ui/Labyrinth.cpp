/*
 * Drives the digging part of the maze as a state machine stepped by the frame event. init() starts
 * state 1, the crawl in; after that the step runs only between a press and a release, steering the
 * head past the walls and testing items and doors at its new point. Touching a worm sets state 4
 * until a delay calls finishEating(), and touching the doors ends the steering and opens MoleHome.
 * construct() must run before init(), since it fills the items list whose first entry
 * startNewWorm() plays.
 */
#include "com/brimwick/vantor/view/minigame/maze/ui/Labyrinth.h"

#include <algorithm>
#include <cmath>

#include "com/brimwick/vantor/SoundsAssets.h"
#include "com/brimwick/vantor/utils/Time.h"
#include "flash/Trace.h"
#include "flash/display/Stage.h"
#include "flash/utils/Utils.h"
#include "lt/qo/lib/sound/SoundManager.h"

namespace com::brimwick::vantor::view::minigame::maze::ui {

using com::brimwick::vantor::utils::Time;
using flash::Ref;
using flash::display::MovieClip;
using flash::events::Event;
using flash::events::MouseEvent;
using flash::geom::Point;
using lt::qo::lib::sound::SoundManager;

namespace {
constexpr double kPi = std::numbers::pi;
// The crawl in heads for this far below the start point and ends within kIntroReach of it.
constexpr double kIntroDepth = 200, kIntroReach = 100;
constexpr int kTrials = 100;
constexpr double kTrialStep = 0.01;
constexpr uint32_t kClear = 0x00FFFFFF;
constexpr int32_t kScreenWidth = 1212, kScreenHeight = 768;
}  // namespace

Ref<MovieClip> Labyrinth::doorsPart(std::string_view name) const {
  return flash::as<MovieClip>(doorsMc->getChildByName(name));
}

void Labyrinth::construct() {
  Sprite::construct();
  body1->setVisible(false);
  body2->setVisible(false);
  mole->setVisible(false);
  items.clear();
  for (int32_t i = 0; i < numChildren(); ++i) {
    const auto item = flash::as<Item>(getChildAt(i));
    if (!item) continue;
    item->id = static_cast<int32_t>(items.size());
    items.push_back(item);
    item->gotoAndStop(item->totalFrames());
    item->addEventListener(Event::COMPLETE, this, &Labyrinth::onKirminasComplete, false, 0, true);
  }
  if (start) start->type = "start";
  doorsPart("efekt")->setVisible(false);
  doorsArr->setVisible(false);
  mole->stop();
  line->setVisible(false);
  burb->setVisible(false);
}

void Labyrinth::init() {
  state = 1;
  startPoint->setVisible(false);
  startNewWorm();
  // The second entry is not put on the display list; it only holds a pose, which sets body1 two
  // poses behind the head instead of one. At the full step of 14, body1 trails by 28 along the
  // path and body2 by 42.
  partsV = {mole.get(), flash::create<Narelis>(), body1.get(), body2.get()};
  const Ref<Narelis> head = mole;
  lastHeadRot = head->rotation() * kPi / 180;
  head->oldX = head->x();
  head->oldY = head->y();
  head->oldRotation = head->rotation();
  nareliaiLen = static_cast<int32_t>(partsV.size());
  // Taken before the loop, because the head is moved first and would leave a zero offset for the
  // parts after it.
  const double dx = startPoint->x() - head->x(), dy = startPoint->y() - head->y();
  for (const Ref<Narelis>& part : partsV) {
    part->setX(part->x() + dx);
    part->setY(part->y() + dy);
    part->oldX = part->x();
    part->oldY = part->y();
    part->oldRotation = part->rotation();
    part->setVisible(true);
  }
  addEventListener(Event::ENTER_FRAME, this, &Labyrinth::onEnterFrameH);
  canvas = flash::create<flash::display::BitmapData>(kScreenWidth, moveH + kScreenHeight, true, kClear);
  cave->addChild(flash::create<flash::display::Bitmap>(canvas));
  const auto brush = flash::as<MovieClip>(flash::utils::getDefinitionByName("SprMc").create());
  rect = flash::geom::Rectangle(0, 0, brush->width(), brush->height());
  spriteSh = flash::create<flash::display::BitmapData>(flash::toInt32(rect.width), flash::toInt32(rect.height), true,
                                                       kClear);
  spriteSh->draw(*brush);
  head->play();
  addChild(burb.get());
}

void Labyrinth::destroy() {
  stopMoleActivity();
  // The finger no longer steers anything here: an eating pause that ends later leaves the mole still.
  molemove = false;
  if (home) {
    const Ref<MoleHome> leaving = home;
    leaving->destroy();
    removeChild(leaving);
    home = nullptr;
  }
  for (const Ref<Item>& item : items) {
    item->stop();
    item->removeEventListener(Event::COMPLETE, this, &Labyrinth::onKirminasComplete);
  }
}

void Labyrinth::onMouseDownH(MouseEvent&) {
  flash::trace("onMouseDownH");
  startMole();
  addEventListener(Event::ENTER_FRAME, this, &Labyrinth::onEnterFrameH);
  line->setVisible(true);
  burb->setX(mouseX());
  burb->setY(mouseY());
}

void Labyrinth::onMouseUpH(MouseEvent&) {
  removeEventListener(Event::ENTER_FRAME, this, &Labyrinth::onEnterFrameH);
  flash::trace("Stop");
  stopMole();
  line->setVisible(false);
  burb->setVisible(false);
}

void Labyrinth::startMole() {
  molemove = true;
  // During an eating pause the clips are left alone; only molemove is noted, and finishEating()
  // acts on it.
  if (state != 4) {
    mole->play();
    body2->play();
  }
}

void Labyrinth::stopMole() {
  molemove = false;
  if (state != 4) {
    mole->stop();
    body2->stop();
  }
}

void Labyrinth::stopMoleActivity() {
  mole->stop();
  removeEventListener(MouseEvent::MOUSE_DOWN, this, &Labyrinth::onMouseDownH);
  if (const auto s = stage()) s->removeEventListener(MouseEvent::MOUSE_UP, this, &Labyrinth::onMouseUpH);
  removeEventListener(Event::ENTER_FRAME, this, &Labyrinth::onEnterFrameH);
}

void Labyrinth::createHome() {
  home = flash::create<MoleHome>();
  addChild(home);
  home->init();
}

void Labyrinth::onEnterFrameH(Event&) {
  burb->setX(mouseX());
  burb->setY(mouseY());
  const Ref<Narelis> head = mole;
  if (state == 1) {
    destP = Point(startPoint->x(), startPoint->y() + kIntroDepth);
  } else if (state == 2) {
    destP = Point(mouseX(), mouseY());
  } else if (state == 4) {
    return;
  }
  const double dx = destP.x - head->x(), dy = destP.y - head->y();
  const double d = std::sqrt(dx * dx + dy * dy);
  if (state == 1 && d < kIntroReach) {
    state = 2;
    removeEventListener(Event::ENTER_FRAME, this, &Labyrinth::onEnterFrameH);
    addEventListener(MouseEvent::MOUSE_DOWN, this, &Labyrinth::onMouseDownH, false, 0, true);
    stage()->addEventListener(MouseEvent::MOUSE_UP, this, &Labyrinth::onMouseUpH, false, 0, true);
    return;
  }
  // Closer than one step the head would overshoot and swing back and forth, so it stays put.
  if (d <= step) return;
  // From 5 the step reaches 14 in nine frames, and lifting the finger does not set it back.
  step = std::min(step + 1, maxstep);

  // Steering: a part of the turn towards the target, never more than a quarter turn.
  const double heading = std::atan2(dy, dx);
  Ad = heading;
  left = heading - lastHeadRot;
  // atan2 gives at most pi either way and lastHeadRot is kept within 2 pi, so the difference is at
  // most 3 pi and one correction is enough to get the shorter way round.
  if (left < -kPi) left += 2 * kPi;
  if (left > kPi) left -= 2 * kPi;
  if (left > maxAngle) left = maxAngle;
  if (left < -maxAngle) left = -maxAngle;
  // With angleSpeed 0.5, a target straight behind asks for 180 degrees, is cut to 90 and turns the
  // heading by 45 in this frame; a remaining 20 would turn it by 10.
  lastHeadRot += left * angleSpeed;
  if (lastHeadRot > 2 * kPi) lastHeadRot -= 2 * kPi;
  if (lastHeadRot < -2 * kPi) lastHeadRot += 2 * kPi;

  head->oldX = head->x();
  head->oldY = head->y();
  head->oldRotation = head->rotation();

  burb->setX(destP.x);
  burb->setY(destP.y);
  line->setX(head->x());
  line->setY(head->y());
  // The width is measured along the parent's axes, so the line is laid flat before it is stretched
  // to d, and turned afterwards.
  line->setRotation(0);
  line->setWidth(d);
  line->setRotation(std::atan2(dy, dx) * 180 / kPi);

  // The walls: the straight heading first, then ever wider turns to either side.
  const Ref<flash::display::Sprite> walls = roots;
  Point p, g;
  double a = 0;
  bool free = false;
  for (int i = 0; i < kTrials; ++i) {
    // The offsets run 0, 0.01, -0.02, 0.03, -0.04 and so on up to 0.99 rad, so the smallest tried
    // turn that clears the walls wins. lastHeadRot keeps the steering heading; only the shown
    // rotation takes the detour.
    a = lastHeadRot + i * kTrialStep * (i % 2 == 1 ? 1 : -1);
    p = Point(head->x() + std::cos(a) * step, head->y() + std::sin(a) * step);
    g = localToGlobal(p);
    if (!walls->hitTestPoint(g.x, g.y, true)) {
      free = true;
      break;
    }
  }
  // Boxed in: the head stays where it is, and body, items, doors and tunnel are left alone for
  // this frame.
  if (!free) return;
  head->setX(p.x);
  head->setY(p.y);
  head->setRotation(a * 180 / kPi);

  // The items under the head. An item that moves into a removed one's place waits for the next frame.
  for (size_t i = 0; i < items.size(); ++i) {
    const Ref<Item> item = items[i];
    if (!item->visible() || !item->hitTestPoint(g.x, g.y, true)) continue;
    if (item->type != "start") {
      item->setVisible(false);
      removeChild(item);
      item->stop();
      state = 4;
      Time::delay([self = self<Labyrinth>()] { self->finishEating(); }, 2);
      mole->gotoAndPlay("eating");
      body2->stop();
      flash::trace("Eating::", item->id, static_cast<double>(i));
    }
    // Erased first, so that startNewWorm() finds the next item at the front. The start marker
    // leaves the list too, but not the screen.
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
    startNewWorm();
  }

  if (doors->hitTestPoint(g.x, g.y, true)) {
    stopMoleActivity();
    const Ref<MovieClip> efekt = doorsPart("efekt");
    efekt->gotoAndPlay(2);
    efekt->setVisible(true);
    Time::delay([self = self<Labyrinth>()] { self->createHome(); }, 0.5);
    SoundManager::getInstance()->play(SoundsAssets::SOUND_Kurmis_Raktas_01, 0, 0, 0, 1);
  }

  // The body: each segment takes the pose the one ahead had before this frame.
  for (int32_t k = 1; k < nareliaiLen; ++k) {
    Narelis& part = *partsV[size_t(k)];
    const Narelis& ahead = *partsV[size_t(k - 1)];
    part.oldX = part.x();
    part.oldY = part.y();
    part.oldRotation = part.rotation();
    part.setX(ahead.oldX);
    part.setY(ahead.oldY);
    part.setRotation(ahead.oldRotation);
  }

  // The tunnel. The brush is square: its half width centres it on both axes.
  const double w = rect.width;
  // The last argument blends by alpha, so the brush's clear pixels do not wipe out tunnel already
  // dug.
  canvas->copyPixels(*spriteSh, rect, Point(head->x() - w / 2, head->y() - w / 2), true);
}

void Labyrinth::startNewWorm() {
  if (!items.empty()) {
    items.front()->gotoAndPlay(1);
    return;
  }
  doorsPart("key")->gotoAndPlay(2);
  doorsArr->setVisible(true);
}

void Labyrinth::onKirminasComplete(Event& event) {
  const auto item = flash::as<Item>(event.currentTarget());
  item->gotoAndStop(item->totalFrames());
  startNewWorm();
}

void Labyrinth::finishEating() {
  // The finger may have gone up or down during the pause, so the clips resume only if molemove
  // says it is down now.
  state = 2;
  if (molemove) {
    mole->play();
    body2->play();
  }
}

}  // namespace com::brimwick::vantor::view::minigame::maze::ui
