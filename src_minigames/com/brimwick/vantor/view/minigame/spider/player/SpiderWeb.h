#pragma once
// The play of the spider game, on its own scene. First the weaving: three main lines draw themselves
// between anchors, the small spider walks in to the first anchor (p8, on main line 1), and the child
// drags it about. A thread runs from the last knot to the spider; where it crosses one of the other
// two main lines it is pinned with a knot and a rising tone, and a new thread starts there. The 21st
// knot completes the web: the spider sits up, a burst plays, and a second later the insects come,
// two at a time. An insect dropped within 50 of a pinned thread sticks to it; eighteen come in all,
// and after the last is caught the photo plays and the play ends with a bubbling "gameFinish".
//
// The game's words:
//   voras, spyder     the spider; siulas: its thread; ball: what holds the small spider
//   sparva, muse      a horsefly, a fly; masalas: a midge; uodas: a mosquito; bimbalas: a bumblebee
//   tinklas           the web (an insect's sound as it sticks to it: *_tinklasSND)
//   cached            "caught": an insect has been caught, so no more hint arrows
//   spartPoint        the start of the thread being pulled

#include <cstdint>
#include <optional>
#include <vector>

#include "com/brimwick/vantor/view/minigame/spider/player/Fly.h"
#include "com/brimwick/vantor/view/minigame/spider/player/MainLine.h"
#include "com/brimwick/vantor/view/minigame/spider/player/Threads.h"
#include "flash/Ref.h"
#include "flash/display/Child.h"
#include "flash/display/MovieClip.h"
#include "flash/display/Sprite.h"
#include "flash/events/Event.h"
#include "flash/events/InputEvents.h"
#include "flash/geom/Point.h"

namespace com::brimwick::vantor::view::minigame::spider::player {

class SpiderWeb : public flash::display::MovieClip {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.spider.player.SpiderWeb")

 public:
  // What the thread search finds: the distance (whole, or −1 with no foot point) and the foot point.
  struct Nearest {
    double dist = -1;
    std::optional<flash::geom::Point> poi;
  };

  void construct() override;

  // The end of the photo: the play is over.
  virtual void onCompleteFinal(flash::events::Event& event);
  virtual void init();
  // Ends everything the play still has going: whatever it listens to, its tweens, the photo and the
  // buzzes. The game calls it before it lets the web go.
  virtual void destroy();

  // ---- the insects ----
  virtual void initFlys();
  virtual void moveFlys(flash::events::Event& event);
  // A new insect (none given), unless all have come; or the insect given, launched again.
  virtual void createFly(flash::Ref<Fly> insect = nullptr);
  virtual void onFlyDown(flash::events::MouseEvent& event);
  virtual void onFlysStopDrag(flash::events::MouseEvent& event);
  virtual void showArrows();
  virtual void removeArrows();
  virtual void onFlysMove();
  void onFlysMove(flash::events::MouseEvent&) { onFlysMove(); }

  // ---- the weaving ----
  virtual void crateAnimacion();
  virtual void initLines();
  virtual void completeHandler();
  virtual void ballBeginHandler(flash::events::MouseEvent& event);
  virtual void ballEndHandler();
  void ballEndHandler(flash::events::MouseEvent&) { ballEndHandler(); }
  virtual void enterFrameHandlerSpiderRotation(flash::events::Event& event);
  virtual void ballMoveHandler(flash::events::MouseEvent& event);
  virtual void updateCurrentLine(flash::geom::Point p);
  virtual void createNewLine(flash::geom::Point p);
  virtual std::optional<flash::geom::Point> findIntersection();
  // Where the line through a and b crosses the line through e and f; with `asSegment`, only a
  // crossing on both segments (their ends included). None for parallel or degenerate lines.
  static std::optional<flash::geom::Point> lineIntersectLine(flash::geom::Point a, flash::geom::Point b,
                                                             flash::geom::Point e, flash::geom::Point f,
                                                             bool asSegment = true);
  virtual bool isOnLine();
  virtual bool findLine();
  // The foot of the perpendicular from p on the line through a and b, and p's distance to it, floored;
  // with `asSegment`, no foot when it falls outside the segment (its ends count as inside).
  static Nearest getDistanceFromLine(flash::geom::Point a, flash::geom::Point b, flash::geom::Point p,
                                     bool asSegment = false);
  virtual void drawMainLine(const flash::Ref<flash::display::MovieClip>& clip);

  // The spider in `ball`.
  flash::Ref<flash::display::MovieClip> ballSpider() const;

  // ---- the weaving's state ----
  flash::display::Child<flash::display::MovieClip> spiderLine1{this, "spiderLine1"};
  flash::display::Child<flash::display::MovieClip> spiderLine2{this, "spiderLine2"};
  flash::display::Child<flash::display::MovieClip> spiderLine3{this, "spiderLine3"};
  flash::display::Child<flash::display::Sprite> p1{this, "p1"}, p2{this, "p2"}, p3{this, "p3"}, p4{this, "p4"},
      p5{this, "p5"}, p6{this, "p6"}, p7{this, "p7"}, p8{this, "p8"}, p9{this, "p9"};
  flash::display::Child<flash::display::MovieClip> ball{this, "ball"};
  flash::display::Child<flash::display::MovieClip> arrow{this, "arrow"};
  MainLine line1, line2, line3;
  std::vector<const MainLine*> lines;
  std::vector<flash::Ref<flash::display::Sprite>> testPoints;
  flash::Ref<LineMc> currentLine;
  const MainLine* currentMainLine = nullptr;
  std::vector<flash::Ref<LineMc>> allLines;
  flash::geom::Point spartPoint;
  flash::geom::Point ballPoint;
  flash::geom::Point spiderGhost;
  int32_t maxLines = 22;

  // ---- the insects' state ----
  flash::display::Child<flash::display::MovieClip> finalShot{this, "finalShot"};
  std::vector<flash::Ref<Fly>> flys;  // flying or held; a caught one leaves
  flash::Ref<Fly> dragFly;
  int32_t createdFlys = 0;
  int32_t maxFlys = 18;
  bool cached = false;

 private:
  // The web is complete: the spider sits up and the insects are on their way.
  void completeWeb();
  // The pinned thread nearest the held insect, as the search of isOnLine and findLine finds it.
  std::pair<flash::Ref<LineMc>, Nearest> nearestThread() const;
};

}  // namespace com::brimwick::vantor::view::minigame::spider::player
