/*
 * Runs one play as two phases driven by listeners, which share allLines. init reads the anchors
 * and starts the walk-in, whose end calls initLines; from then on ballMoveHandler stretches the
 * current thread and pins it at crossings until allLines holds maxLines, when completeWeb ends the
 * dragging and sends for the insects. moveFlys then flies them frame by frame, while onFlyDown,
 * onFlysMove and onFlysStopDrag carry one in dragFly and measure it against the threads that were
 * given an end in the weaving. destroy has to run while the web is still on the stage.
 */
#include "com/brimwick/vantor/view/minigame/spider/player/SpiderWeb.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string_view>

#include "com/brimwick/vantor/SoundsAssets.h"
#include "com/brimwick/vantor/utils/ArrayUtil.h"
#include "com/brimwick/vantor/utils/Time.h"
#include "com/brimwick/vantor/view/minigame/MiniGameEvent.h"
#include "com/brimwick/vantor/view/minigame/Pop.h"
#include "com/brimwick/vantor/view/minigame/spider/player/fly/Kinds.h"
#include "flash/Math.h"
#include "flash/Trace.h"
#include "flash/display/Stage.h"
#include "flash/media/Sound.h"
#include "lt/qo/lib/sound/SoundManager.h"
#include "tween/TweenLite.h"

namespace com::brimwick::vantor::view::minigame::spider::player {

using com::brimwick::vantor::utils::Time;
using com::greensock::TweenLite;
using flash::Ref;
using flash::display::MovieClip;
using flash::events::Event;
using flash::events::MouseEvent;
using flash::geom::Point;
using lt::qo::lib::sound::SoundManager;

namespace {
constexpr double kDegrees = 180 / std::numbers::pi;
// The entry: the small spider comes from out of sight above.
constexpr double kEntryX = 1233, kEntryY = 142;
constexpr double kLowest = 1000;  // at completion the spider is brought back up to here
// Insects: their sides, their heights, and how a held one is kept on the web.
constexpr double kLeftSide = 100, kRightSide = 1500;
constexpr double kFlyTop = 480, kFlyHeights = 500;
constexpr double kHeldAbove = 30, kHeldTop = 445, kHeldLeft = 370, kHeldRight = 1350;
// Compared with a floored distance, so an insect 49.9 away sticks and one 50 away does not.
constexpr double kNear = 50;
constexpr double kFlyScale = 0.6;
constexpr std::string_view kBuzzes[] = {"bimbalasSND", "museSND", "shirseSND", "uodasSND"};
// Silences whichever insect is buzzing.
void stopBuzzes() {
  for (const std::string_view buzz : kBuzzes) SoundManager::getInstance()->stopSfx(buzz);
}

// The listeners with a form that is also called directly.
void (SpiderWeb::*const kBallEnd)(MouseEvent&) = &SpiderWeb::ballEndHandler;
// The declared type picks the overload that takes the event; adding and removing must both name
// this same one.
void (SpiderWeb::*const kFlysMove)(MouseEvent&) = &SpiderWeb::onFlysMove;

double squared(Point a, Point b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }
Point at(const flash::display::DisplayObject& o) { return {o.x(), o.y()}; }
}  // namespace

Ref<MovieClip> SpiderWeb::ballSpider() const { return flash::as<MovieClip>(ball->getChildByName("spider")); }

void SpiderWeb::construct() {
  MovieClip::construct();
  maxLines = 22;
  allLines.clear();
  spiderGhost = Point(0, 0);
  ball->setVisible(false);
  testPoints = {p1.get(), p2.get(), p3.get(), p4.get(), p5.get(), p6.get(), p7.get(), p8.get(), p9.get()};
  for (const auto& p : testPoints) p->setVisible(false);
  maxFlys = 18;
  flys.clear();
  // Added here and not in init, so after destroy this web would not report the end of its photo
  // again.
  finalShot->addEventListener(Event::COMPLETE, this, &SpiderWeb::onCompleteFinal);
}

void SpiderWeb::init() {
  // The lambda copies the clip's reference, as the list in this loop is gone when the delay ends.
  for (const Ref<MovieClip>& line : {spiderLine1.get(), spiderLine2.get(), spiderLine3.get()})
    Time::delay(flash::weakly(this, [line](SpiderWeb& web) { web.drawMainLine(line); }), 0.9);
  line1 = MainLine(at(*p1.get()), at(*p2.get()));
  line2 = MainLine(at(*p3.get()), at(*p4.get()));
  line3 = MainLine(at(*p5.get()), at(*p6.get()));
  // Addresses of the members, so that findIntersection can compare them with currentMainLine.
  lines = {&line1, &line2, &line3};
  ballPoint = Point(0, 0);
  crateAnimacion();
  finalShot->setVisible(false);
  cached = false;
}

// Covers both phases at once, as removing a listener that was not added does nothing. Delays still
// waiting are left alone here; SpiderGame::startState clears them afterwards.
void SpiderWeb::destroy() {
  if (const auto s = stage()) {
    s->removeEventListener(MouseEvent::MOUSE_MOVE, this, &SpiderWeb::ballMoveHandler);
    s->removeEventListener(MouseEvent::MOUSE_UP, this, kBallEnd);
    s->removeEventListener(MouseEvent::MOUSE_MOVE, this, kFlysMove);
    s->removeEventListener(MouseEvent::MOUSE_UP, this, &SpiderWeb::onFlysStopDrag);
  }
  removeEventListener(Event::ENTER_FRAME, this, &SpiderWeb::enterFrameHandlerSpiderRotation);
  removeEventListener(Event::ENTER_FRAME, this, &SpiderWeb::moveFlys);
  ball->removeEventListener(MouseEvent::MOUSE_DOWN, this, &SpiderWeb::ballBeginHandler);
  for (const Ref<Fly>& insect : flys) insect->removeEventListener(MouseEvent::MOUSE_DOWN, this, &SpiderWeb::onFlyDown);
  finalShot->removeEventListener(Event::COMPLETE, this, &SpiderWeb::onCompleteFinal);
  TweenLite::killTweensOf(ball.get());
  TweenLite::killTweensOf(ballSpider());
  finalShot->gotoAndStop(1);
  stopBuzzes();
}

// ---- the weaving -----------------------------------------------------------------------------

void SpiderWeb::drawMainLine(const Ref<MovieClip>& clip) { clip->gotoAndPlay(2); }

void SpiderWeb::crateAnimacion() {
  ball->setVisible(true);
  ball->setX(kEntryX);
  ball->setY(kEntryY);
  // Sets out after 2 s, when the main lines have been drawing since 0.9 s, and arrives at 2.8 s.
  TweenLite::to(ball.get(), 0.8,
                {.to = {{"x", p8->x()}, {"y", p8->y()}},
                 .delay = 2,
                 .onComplete = flash::weakly(this, [](SpiderWeb& web) { web.initLines(); })});
  ballSpider()->gotoAndPlay("going2");
  addEventListener(Event::ENTER_FRAME, this, &SpiderWeb::enterFrameHandlerSpiderRotation);
  ballSpider()->play();
}

// spiderGhost trails the ball, closing a fifth of the gap each frame, and the spider is turned
// along the line from ghost to ball, which smooths jerky drags. The clip faces down at rotation 0:
// moving straight down gives 90 - 90 = 0, moving right gives 0 - 90 = -90.
void SpiderWeb::enterFrameHandlerSpiderRotation(Event&) {
  spiderGhost.x += (ball->x() - spiderGhost.x) * 0.2;
  spiderGhost.y += (ball->y() - spiderGhost.y) * 0.2;
  ballSpider()->setRotation(std::atan2(ball->y() - spiderGhost.y, ball->x() - spiderGhost.x) * kDegrees - 90);
}

// The ball now stands on p8, so the first thread has no length yet. It starts on line1, which is
// therefore marked as the line not to test. The ball can be dragged only from here on.
void SpiderWeb::initLines() {
  ballSpider()->stop();
  createNewLine(at(*p8.get()));
  currentMainLine = &line1;
  completeHandler();
  arrow->play();
}

void SpiderWeb::completeHandler() {
  ball->addEventListener(MouseEvent::MOUSE_DOWN, this, &SpiderWeb::ballBeginHandler, false, 0, true);
  ballSpider()->stop();
}

void SpiderWeb::createNewLine(Point p) {
  spartPoint = p;
  const auto thread = flash::create<LineMc>();
  addChild(thread);
  // Adding a child again moves it to the top, which keeps the spider above the new thread.
  addChild(ball.get());
  allLines.push_back(thread);
  thread->setX(p.x);
  thread->setY(p.y);
  thread->setWidth(Point::distance(p, at(*ball.get())));
  thread->setRotation(std::atan2(ball->y() - p.y, ball->x() - p.x) * kDegrees);
  currentLine = thread;
}

void SpiderWeb::updateCurrentLine(Point p) {
  // Width is measured along the parent's axes, so the thread is laid flat before it is sized and
  // turned only afterwards. It is made 1% longer than the gap: 200 becomes 202.
  currentLine->setRotation(0);
  currentLine->setWidth(Point::distance(spartPoint, p) * 1.01);
  currentLine->setRotation(std::atan2(p.y - spartPoint.y, p.x - spartPoint.x) * kDegrees);
}

void SpiderWeb::ballBeginHandler(MouseEvent&) {
  ballSpider()->play();
  // On the stage and not on the ball, so the drag goes on when the pointer gets ahead of the ball
  // or is released elsewhere.
  stage()->addEventListener(MouseEvent::MOUSE_MOVE, this, &SpiderWeb::ballMoveHandler, false, 0, true);
  stage()->addEventListener(MouseEvent::MOUSE_UP, this, kBallEnd, false, 0, true);
}

void SpiderWeb::ballEndHandler() {
  ballSpider()->stop();
  if (const auto s = stage()) {
    s->removeEventListener(MouseEvent::MOUSE_MOVE, this, &SpiderWeb::ballMoveHandler);
    s->removeEventListener(MouseEvent::MOUSE_UP, this, kBallEnd);
  }
}

void SpiderWeb::ballMoveHandler(MouseEvent&) {
  // Set before findIntersection, which tests the stretch from spartPoint to ballPoint. One event
  // pins at most one knot; a quick stroke over two lines leaves the second to a later move.
  ballPoint = Point(mouseX(), mouseY());
  ball->setX(ballPoint.x);
  ball->setY(ballPoint.y);
  updateCurrentLine(ballPoint);
  if (const auto pt = findIntersection()) {
    updateCurrentLine(*pt);
    arrow->setVisible(false);
    // nearestThread later counts only threads that have this end.
    currentLine->endX = pt->x;
    currentLine->endY = pt->y;
    createNewLine(*pt);
    const auto knot = flash::create<Pin>();
    knot->setX(pt->x);
    knot->setY(pt->y);
    addChild(knot);
    const auto n = static_cast<int32_t>(allLines.size());
    // The new thread is already in the list, so the first knot makes n 2 and plays tone 0, and the
    // 21st makes n 22 and plays tone 20.
    if (n - 2 < 21) SoundsAssets::pinSounds.at(size_t(n - 2))->play();
    addChild(ball.get());
  }
  if (static_cast<int32_t>(allLines.size()) >= maxLines) completeWeb();
}

void SpiderWeb::completeWeb() {
  ballEndHandler();
  ball->removeEventListener(MouseEvent::MOUSE_DOWN, this, &SpiderWeb::ballBeginHandler);
  // It would set the rotation every frame and fight the tween to 0 below.
  removeEventListener(Event::ENTER_FRAME, this, &SpiderWeb::enterFrameHandlerSpiderRotation);
  const auto burst = flash::create<pop>();
  burst->setX(ball->x());
  burst->setY(ball->y());
  addChild(burst);
  const Ref<MovieClip> spider = ballSpider();
  TweenLite::to(spider, 0.5, {.to = {{"rotation", 0}, {"scaleX", 1}, {"scaleY", 1}}});
  if (ball->y() > kLowest) {
    TweenLite::to(ball.get(), 0.5, {.to = {{"y", kLowest}}});
    burst->setY(kLowest);
  }
  spider->gotoAndStop("part2");
  // Taken off the display only: it stays in allLines as the one entry without an end.
  removeChild(currentLine);
  Time::delay(flash::weakly(this, [](SpiderWeb& web) { web.initFlys(); }), 1);
}

// Skips the line the thread starts on, which it would otherwise cross at once at its own start.
// The others are tried in the order of lines and the first crossing wins, even if another lies
// nearer the start. A hit also changes currentMainLine, so this is more than a query.
std::optional<Point> SpiderWeb::findIntersection() {
  for (const MainLine* line : lines) {
    if (line == currentMainLine) continue;
    if (const auto r = lineIntersectLine(line->A, line->B, spartPoint, ballPoint, true)) {
      currentMainLine = line;
      return r;
    }
  }
  return std::nullopt;
}

std::optional<Point> SpiderWeb::lineIntersectLine(Point A, Point B, Point E, Point F, bool asSegment) {
  // Each line is written as a*x + b*y + c = 0. For (0,0)-(10,0) and (5,-5)-(5,5) this gives b1 =
  // -10, a2 = 10, c2 = -50 and d = 100, so the crossing is (500 / 100, 0) = (5, 0). A pointer
  // still on spartPoint makes a2 and b2 zero, so d is 0 and nothing is found.
  const double a1 = B.y - A.y, b1 = A.x - B.x, c1 = B.x * A.y - A.x * B.y;
  const double a2 = F.y - E.y, b2 = E.x - F.x, c2 = F.x * E.y - E.x * F.y;
  const double d = a1 * b2 - a2 * b1;
  if (d == 0) return std::nullopt;
  const Point ip((b1 * c2 - b2 * c1) / d, (a2 * c1 - a1 * c2) / d);
  if (asSegment) {
    // A point on the line lies within a segment when it is no farther from either end than the
    // ends are from each other. Squares compare the same way and need no roots.
    const double ab = squared(A, B), ef = squared(E, F);
    if (squared(ip, B) > ab || squared(ip, A) > ab || squared(ip, F) > ef || squared(ip, E) > ef) return std::nullopt;
  }
  return ip;
}

// ---- the insects -----------------------------------------------------------------------------

void SpiderWeb::initFlys() {
  addEventListener(Event::ENTER_FRAME, this, &SpiderWeb::moveFlys, false, 0, true);
  createFly();
  // Makes the second of the pair; after that each catch brings one more, which keeps two going
  // until maxFlys is reached.
  Time::delay(flash::weakly(this, [](SpiderWeb& web) { web.createFly(); }), 0.2);
  SoundManager::getInstance()->stopMusic(SoundsAssets::MUZIC_VORASMUZ);
  SoundManager::getInstance()->playMusic(SoundsAssets::MUZIC_VORASMUZGALAS, 0, INT32_MAX, 1);
}

void SpiderWeb::createFly(Ref<Fly> insect) {
  if (!insect) {
    if (createdFlys >= maxFlys) return;
    // The product stays below 3.95, so kind is 0 to 3, with 3 slightly rarer than the rest.
    const int kind = static_cast<int>(std::floor(flash::Math::random() * 3.95));
    // Counts insects made; one launched again skips this block and does not use up the total.
    ++createdFlys;
    switch (kind) {
      case 0: insect = flash::create<fly::Sparva>(); break;
      case 1: insect = flash::create<fly::Muse>(); break;
      case 2: insect = flash::create<fly::Masalas>(); break;
      default: insect = flash::create<fly::Uodas>(); break;
    }
    insect->setScaleY(kFlyScale);
    insect->addEventListener(MouseEvent::MOUSE_DOWN, this, &SpiderWeb::onFlyDown, false, 0, true);
    flys.push_back(insect);
  }
  const double side = flash::Math::random();
  // A whole step from 5 to 11 per frame.
  const double speed = std::floor(flash::Math::random() * 7 + 5);
  insect->setY(flash::Math::random() * kFlyHeights + kFlyTop);
  if (side < 0.5) {
    insect->setX(kLeftSide);
    insect->destX = speed;
    insect->endX = kRightSide;
    insect->setScaleX(kFlyScale);
  } else {
    insect->setX(kRightSide);
    insect->destX = -speed;
    insect->setScaleX(-kFlyScale);
    insect->endX = kLeftSide;
  }
  addChild(insect);
  showArrows();
}

void SpiderWeb::moveFlys(Event&) {
  // A launch again changes no list: the loop may go on over it.
  for (size_t i = 0; i < flys.size(); ++i) {
    const Ref<Fly> insect = flys[i];
    if (!insect->draging) insect->setX(insect->x() + insect->destX);
    // The turning zone is almost 20 wide and a step is at most 11, so an insect cannot jump over
    // it. It then starts again with a new side, height and speed.
    if (std::abs(std::abs(insect->x()) - std::abs(insect->endX)) < 10) createFly(insect);
  }
}

void SpiderWeb::showArrows() {
  removeArrows();
  // Only the insect longest in the list shows the hint.
  if (!cached && !flys.empty()) flys.front()->arrow->setVisible(true);
}

void SpiderWeb::removeArrows() {
  for (const Ref<Fly>& insect : flys) insect->arrow->setVisible(false);
}

void SpiderWeb::onFlyDown(MouseEvent& event) {
  dragFly = flash::as<Fly>(event.currentTarget());
  // Stops moveFlys from stepping it, so that only the pointer moves it.
  dragFly->draging = true;
  dragFly->gotoAndStop(2);
  stage()->addEventListener(MouseEvent::MOUSE_MOVE, this, kFlysMove, false, 0, true);
  stage()->addEventListener(MouseEvent::MOUSE_UP, this, &SpiderWeb::onFlysStopDrag, false, 0, true);
  addChild(dragFly);
  SoundManager::getInstance()->playSfx(dragFly->sound, 0, INT32_MAX, 1);
  // Called at once, so the insect jumps to the pointer and the thread under it lights up before
  // the mouse has moved.
  onFlysMove();
  dragFly->arrow->setVisible(false);
  removeArrows();
}

void SpiderWeb::onFlysMove() {
  dragFly->setX(mouseX());
  // The limits come before isOnLine, so the search uses the place where the insect is shown: a
  // pointer at (200, 460) puts it at (370, 445). They also keep a held insect away from the
  // turning zones near 100 and 1500.
  dragFly->setY(mouseY() - kHeldAbove);
  if (dragFly->y() < kHeldTop) dragFly->setY(kHeldTop);
  if (dragFly->x() < kHeldLeft) dragFly->setX(kHeldLeft);
  if (dragFly->x() > kHeldRight) dragFly->setX(kHeldRight);
  isOnLine();
}

std::pair<Ref<LineMc>, SpiderWeb::Nearest> SpiderWeb::nearestThread() const {
  std::pair<Ref<LineMc>, Nearest> best{nullptr, Nearest{.dist = 1000, .poi = std::nullopt}};
  const Point p = at(*dragFly);
  for (const Ref<LineMc>& thread : allLines) {
    if (!thread->endX || !thread->endY) continue;  // the stub left at completion
    const Nearest r = getDistanceFromLine(at(*thread), Point(*thread->endX, *thread->endY), p, true);
    // Drops the -1 of a thread with no foot point; on a tie the earlier thread is kept.
    if (r.dist >= 0 && r.dist < best.second.dist) best = {thread, r};
  }
  return best;
}

// Shows frame 2 of the thread a drop would stick to right now. findLine uses the same search and
// limit, so the two agree.
bool SpiderWeb::isOnLine() {
  for (const Ref<LineMc>& thread : allLines) thread->gotoAndStop(1);
  const auto [thread, near] = nearestThread();
  if (!thread || near.dist >= kNear) return false;
  thread->gotoAndStop(2);
  return true;
}

bool SpiderWeb::findLine() {
  for (const Ref<LineMc>& thread : allLines) thread->gotoAndStop(1);
  const auto [thread, near] = nearestThread();
  if (thread && near.dist < kNear) {
    dragFly->setX(near.poi->x);
    dragFly->setY(near.poi->y);
    // A caught insect cannot be picked up again.
    dragFly->removeEventListener(MouseEvent::MOUSE_DOWN, this, &SpiderWeb::onFlyDown);
    dragFly->setRotation(flash::Math::random() * 90);
    dragFly->gotoAndPlay(2);
    SoundManager::getInstance()->play(dragFly->cathsound, 0, 0, 0, 1);
    SoundManager::getInstance()->play(SoundsAssets::SOUND_DROPPIN, 0, 0, 0, 0.6);
    return true;
  }
  // Back to its flight look; moveFlys carries it on from where it was dropped, at its new height.
  dragFly->gotoAndStop(1);
  return false;
}

void SpiderWeb::onFlysStopDrag(MouseEvent&) {
  stopBuzzes();
  stage()->removeEventListener(MouseEvent::MOUSE_MOVE, this, kFlysMove);
  stage()->removeEventListener(MouseEvent::MOUSE_UP, this, &SpiderWeb::onFlysStopDrag);
  if (findLine()) {
    // Set before createFly, whose showArrows would otherwise bring the hint back.
    cached = true;
    removeArrows();
    // Removed before createFly adds the next, so the list is empty below only when all have come
    // and the last is caught. The caught insect stays on display, stuck to its thread.
    std::erase(flys, dragFly);
    createFly();
    if (flys.empty()) {
      flash::trace("Final");
      addChild(finalShot.get());
      finalShot->setVisible(true);
      finalShot->gotoAndPlay(2);
    }
  }
  dragFly->draging = false;
  // Lifts the insects still flying above the caught ones.
  for (const Ref<Fly>& insect : std::vector<Ref<Fly>>(flys)) addChild(insect);
  // Until the first catch, a missed drop puts the hint on the insect just released.
  if (!cached) dragFly->arrow->setVisible(true);
}

SpiderWeb::Nearest SpiderWeb::getDistanceFromLine(Point a, Point b, Point p, bool asSegment) {
  Nearest r;
  if (a.x == b.x && a.y == b.y) return r;
  const double dx = b.x - a.x, dy = b.y - a.y;
  // t is how far along a to b the foot lies: for a (0,0), b (100,0) and p (30,40.7) it is 0.3, so
  // the foot is (30,0) and the distance 40. With p.x at 120 it is 1.2, past the end, and the
  // segment search gets -1. Equal ends were turned away above, as they would divide by zero.
  const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
  if (asSegment && (t < 0 || t > 1)) return r;
  const Point f(a.x + t * dx, a.y + t * dy);
  r.poi = f;
  r.dist = std::floor(Point::distance(p, f));
  return r;
}

void SpiderWeb::onCompleteFinal(Event&) {
  // The hub resets the game while this runs, and the game lets the web go: it stays until this returns.
  const auto keep = self<SpiderWeb>();
  dispatchEvent(flash::create<MiniGameEvent>(MiniGameEvent::GAME_FINISH, true, false));
}

}  // namespace com::brimwick::vantor::view::minigame::spider::player
