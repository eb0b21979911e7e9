// The hedgehog game's pieces on the stage of a run of the shipped movie: the plants' watering and
// offering by kind, what a press on their produce gives away, the rain window, the feeding rules, the
// rabbit's choice, the photo's end, the hedgehog's jump and rain, the payload event, and moving an item
// out of its plant.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "com/brimwick/vantor/view/minigame/hedgehog/Symbols.h"
#include "com/brimwick/vantor/view/minigame/hedgehog/player/Augalas.h"
#include "com/brimwick/vantor/view/minigame/hedgehog/player/Hedgehog.h"
#include "com/brimwick/vantor/view/minigame/hedgehog/player/HedgehogWorld.h"
#include "com/brimwick/vantor/view/minigame/hedgehog/player/PlantEvent.h"
#include "com/brimwick/vantor/view/minigame/hedgehog/player/rabbit/RabbitScene.h"
#include "flash/Runtime.h"
#include "flash/display/Classes.h"
#include "flash/display/Stage.h"
#include "flash/events/Event.h"
#include "flash/events/InputEvents.h"
#include "heggehog_minigame_fla/Clips.h"
#include "support/Support.h"

namespace hedgehog_cases {

namespace player = com::brimwick::vantor::view::minigame::hedgehog::player;
using com::brimwick::project::view::minigame::hedgehog::player::rabbit::RabbitScene;
using flash::display::DisplayObject;
using flash::display::MovieClip;
using flash::events::Event;
using flash::events::MouseEvent;
using flash::geom::Point;
using player::Augalas;
using player::DragItem;
using player::Hedgehog;
using player::HedgehogWorld;
using player::PlantEvent;

// The clone shares the payload object itself, since the last check on it compares handles, not
// contents. An event that was never dispatched still prints eventPhase=2.
TEST(PlantEventTest, ACloneKeepsThePayloadWhichItsTextLeavesOut) {
  auto data = flash::create<flash::Object>();
  data->setProperty("dragItem", 7);
  const auto event = flash::create<PlantEvent>(PlantEvent::START_DRAG, data, true, true);
  const auto copy = std::dynamic_pointer_cast<PlantEvent>(event->clone());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->type(), "StartDrag");
  EXPECT_TRUE(copy->bubbles());
  EXPECT_TRUE(copy->cancelable());
  EXPECT_EQ(copy->data.object(), data);
  EXPECT_EQ(copy->toString(), "[PlantEvent type=\"StartDrag\" bubbles=true cancelable=true eventPhase=2]");
}

// The game is up (its sounds known); pieces are made on its stage.
class HedgehogPiecesTest : public ::testing::Test, public vantor_test::GameFolders {
 protected:
  // A constructor cannot use ASSERT, so a failed start is only recorded here and the test body
  // still runs; read this failure first when later ones look odd.
  HedgehogPiecesTest() : run(assets.path(), data.path()) { EXPECT_TRUE(run.waitForHome()); }

  // The symbol of the class, made and put on the stage.
  template <class T>
  std::shared_ptr<T> make() {
    // The activation lasts until the function returns, so it covers both the making of the symbol
    // and its joining the stage.
    const flash::Runtime::Activation active(run.player().runtime());
    auto made = flash::create<T>();
    run.player().stage().addChild(made);
    return made;
  }
  // Takes a maker function instead of a class, so that a table row can choose the plant at run
  // time. With a function argument this overload is picked, because the template above cannot
  // deduce T.
  std::shared_ptr<Augalas> make(std::shared_ptr<Augalas> (*maker)()) {
    const flash::Runtime::Activation active(run.player().runtime());
    auto made = maker();
    run.player().stage().addChild(made);
    return made;
  }
  // Does fn inside the run, as its frame loop would.
  void inRun(const std::function<void()>& fn) {
    const flash::Runtime::Activation active(run.player().runtime());
    fn();
  }
  // A press on the item, as the player delivers it.
  void press(DisplayObject& item) {
    // The event goes straight to the item with no hit test, so whatever lies over the item on the
    // stage does not matter.
    inRun([&] { item.dispatchEvent(flash::create<MouseEvent>(MouseEvent::MOUSE_DOWN)); });
  }

  vantor_test::LiveRun run;
};

// --- plants ---------------------------------------------------------------------------------------

template <class T>
std::shared_ptr<Augalas> plant() {
  // Gives the makers of all plant classes one signature returning the base pointer, which lets
  // plant<Strawberry> and plant<gele> sit in the same table and be passed to make().
  return flash::create<T>();
}

struct Kind {
  const char* name;
  std::shared_ptr<Augalas> (*plant)();
  // What delay holds after init(), and the number of addWater() calls that move the plant one
  // frame each. The call after those completes it.
  int32_t water;
  int completes;      // "Complete"s from the first rain to the end of its growth
  size_t items;       // armed by then
  bool givenAtOffer;  // given away as soon as it offers
};

class PlantKindTest : public HedgehogPiecesTest, public ::testing::WithParamInterface<Kind> {};

// With Musmiremm's water of 5, five calls take it from frame 1 to frame 6 and leave it
// uncompleted; the sixth sets completed and growed and starts it playing.
TEST_P(PlantKindTest, EachRainFrameGrowsItAFrameUntilItsWaterIsSpentThenItGrowsOnItsOwn) {
  const Kind& kind = GetParam();
  const auto plant = make(kind.plant);
  int completes = 0;
  inRun([&] {
    plant->init();
    // The listener is added before any water is given, so the count includes a "Complete" sent
    // early in the growth as well as one sent near its end.
    plant->addEventListener(PlantEvent::COMPLETE, [&](Event&) { ++completes; });
  });
  EXPECT_EQ(plant->delay, kind.water);
  EXPECT_FALSE(plant->puttetInPlace);
  inRun([&] {
    for (int32_t i = 0; i < kind.water; ++i) plant->addWater();
  });
  EXPECT_EQ(plant->currentFrame(), kind.water + 1);
  EXPECT_FALSE(plant->completed);
  inRun([&] { plant->addWater(); });
  EXPECT_TRUE(plant->completed && plant->growed);
  EXPECT_TRUE(plant->isPlaying());
  // Enough for any kind here to play out: the longest plant movie, blackberryTree, has 72 frames.
  run.tick(120);
  EXPECT_FALSE(plant->isPlaying());
  const int32_t grown = plant->currentFrame();
  // The plant stands still by now, so a changed frame could only come from this call.
  inRun([&] { plant->addWater(); });
  EXPECT_EQ(plant->currentFrame(), grown) << "rain after its water is spent does nothing";
  EXPECT_EQ(completes, kind.completes);
  EXPECT_EQ(plant->dragItems.size(), kind.items);
  for (const auto& item : plant->dragItems) {
    EXPECT_EQ(item->type, plant->type);
    EXPECT_TRUE(item->hasEventListener(MouseEvent::MOUSE_DOWN));
  }
  // Nothing has been pressed in this test, so true here means that the offer alone gave the plant
  // away. Musmiremm is the one row expecting it.
  EXPECT_EQ(plant->puttetInPlace, kind.givenAtOffer);
  EXPECT_TRUE(run.uncaught.empty()) << run.uncaught.front().toString();
}

INSTANTIATE_TEST_SUITE_P(
    Plants, PlantKindTest,
    ::testing::Values(Kind{"Strawberry", plant<Strawberry>, 20, 2, 3, false}, Kind{"gele", plant<gele>, 20, 1, 1, false},
                      Kind{"Musmiremm", plant<Musmiremm>, 5, 1, 1, true},
                      Kind{"blackberryTree", plant<blackberryTree>, 20, 1, 5, false},
                      Kind{"raspberryBush", plant<raspberryBush>, 20, 1, 5, false},
                      Kind{"Voveraites", plant<Voveraites>, 20, 3, 3, false},
                      Kind{"baravykas", plant<baravykas>, 20, 1, 1, false},
                      Kind{"Pumpotaukslis", plant<player::Pumpotaukslis>, 50, 1, 1, false},
                      Kind{"Uoga", plant<player::Uoga>, 20, 1, 3, false}),
    [](const auto& param) { return std::string(param.param.name); });

// A grown plant of the class, its produce offered.
class ProduceTest : public HedgehogPiecesTest {
 protected:
  // Sixty calls cover the thirstiest kind: Pumpotaukslis takes 50 and one more to complete, and
  // the surplus does nothing. A kind with a water of 60 or more would come back ungrown and break
  // the tests that use this.
  std::shared_ptr<Augalas> grown(std::shared_ptr<Augalas> (*maker)()) {
    const auto plant = make(maker);
    inRun([&] {
      plant->init();
      for (int i = 0; i < 60; ++i) plant->addWater();
    });
    run.tick(120);
    return plant;
  }
  // Tells the presses apart as the garden hears them, and takes each pressed item off its plant.
  void takeWhatIsPressed(Augalas& plant) {
    // Call this before pressing, once for a plant: the listeners do the taking and the counting,
    // and a second call would count the same press twice.
    inRun([&] {
      plant.addEventListener(PlantEvent::START_DRAG, [this](Event& event) {
        ++drags;
        const auto item = static_cast<PlantEvent&>(event).data.object()->getProperty("dragItem").as<DragItem>();
        // Adding the item to the stage removes it from its plant, as a display object has one
        // parent at a time. The berry plants are given away by that departure, so the test needs
        // the move and not just the count.
        run.player().stage().addChild(item);
      });
      plant.addEventListener(PlantEvent::BOOM, [this](Event&) { ++booms; });
    });
  }
  // Shared by all plants of a test, so a test that goes through several must reset them in
  // between.
  int drags = 0, booms = 0;
};

TEST_F(ProduceTest, ABerryPlantIsGivenAwayWhenItsLastBerryLeavesIt) {
  for (const auto maker : {plant<Strawberry>, plant<blackberryTree>, plant<player::Uoga>}) {
    const auto plant = grown(maker);
    SCOPED_TRACE(plant->className());
    takeWhatIsPressed(*plant);
    const auto items = plant->dragItems;
    for (size_t i = 0; i < items.size(); ++i) {
      // Checked ahead of the press, so for three berries it runs with none, one and two of them
      // gone: a plant missing all but one berry is still not given away.
      EXPECT_FALSE(plant->puttetInPlace) << i;
      press(*items[i]);
    }
    EXPECT_TRUE(plant->puttetInPlace);
    EXPECT_EQ(drags, static_cast<int>(items.size()));
    drags = 0;
  }
}

TEST_F(ProduceTest, AFlowerIsGivenAwayAtItsFirstPressAndAToadstoolWhenOffered) {
  const auto flower = grown(plant<gele>);
  takeWhatIsPressed(*flower);
  EXPECT_FALSE(flower->puttetInPlace);
  press(*flower->dragItems.front());
  EXPECT_TRUE(flower->puttetInPlace);
  // The listeners are left off on purpose: the toadstool must be given away with nothing pressed
  // or taken.
  const auto toadstool = grown(plant<Musmiremm>);
  EXPECT_TRUE(toadstool->puttetInPlace) << "before any press";
}

// The burst moves the puff to its second frame and gives the plant away at once. The second press
// is what proves "once": booms stays at 1, and no drag is ever announced.
TEST_F(ProduceTest, APuffballBurstsOnceAndIsNeverDragged) {
  const auto puffball = grown(plant<player::Pumpotaukslis>);
  takeWhatIsPressed(*puffball);
  const auto puff = puffball->dragItems.front();
  press(*puff);
  EXPECT_EQ(puff->currentFrame(), 2);
  EXPECT_TRUE(puffball->puttetInPlace && puffball->completed);
  press(*puff);
  EXPECT_EQ(booms, 1);
  EXPECT_EQ(drags, 0);
}

// A berry taken from a strawberry before its second offer is still its berry there: its field holds
// it, the timeline neither places nor rebuilds it.
TEST_F(ProduceTest, AStrawberryArmsAgainTheBerriesItsFieldsStillHold) {
  // Made by hand instead of through grown(), whose 120 ticks would run past the frames at which
  // the berry has to be taken.
  const auto plant = make<Strawberry>();
  takeWhatIsPressed(*plant);
  inRun([&] {
    plant->init();
    // Twenty calls spend the strawberry's water and the twenty-first sets it growing on its own.
    for (int i = 0; i < 21; ++i) plant->addWater();
  });
  ASSERT_TRUE(run.tickUntil([&] { return plant->currentFrame() >= 46; }, 60));
  const auto berry = plant->dragItems.front();
  press(*berry);
  // Read after the press, because the listener has put the berry on the stage by then; from here
  // on nothing may move it.
  const Point placed(berry->x(), berry->y());
  ASSERT_TRUE(run.tickUntil([&] { return plant->currentFrame() >= 48; }, 5));
  run.tick(20);
  EXPECT_EQ(plant->dragItems.front(), berry);
  EXPECT_EQ(berry->parent().get(), &run.player().stage());
  EXPECT_EQ(berry->x(), placed.x);
  EXPECT_EQ(berry->y(), placed.y);
  EXPECT_EQ(plant->getChildByName("uoga1"), nullptr) << "not built again";
}

// --- the garden ------------------------------------------------------------------------------------

// A garden on the stage in play (at x 408), with the cloud armed.
class GardenTest : public HedgehogPiecesTest {
 protected:
  // The garden's frame listener is not relied on to be there when startGame() returns, so the
  // constructor ticks until it appears, for at most 90 ticks. The tests below start from a garden
  // whose loop is running.
  GardenTest() {
    world = make<HedgehogWorld>();
    inRun([&] {
      world->startPosition();
      world->startGame();
    });
    EXPECT_TRUE(run.tickUntil([&] { return world->hasEventListener(Event::ENTER_FRAME); }, 90));
  }
  // Runs before the base class is destroyed, so the run is still alive when the garden is put back
  // to its starting position.
  ~GardenTest() override {
    inRun([&] { world->startPosition(); });
  }
  // The cloud held at the garden point for one frame of the garden's loop.
  void rainAt(Point cloudAt) {
    inRun([&] {
      world->cloudMoving = true;
      // The offset is the finger's distance from the cloud, so finger minus offset gives the
      // wanted place wherever the pointer is. With the finger at (500, 300) and the cloud wanted
      // at (200, 100), ofs is (300, 200), and 500 - 300, 300 - 200 leads back to (200, 100).
      world->ofs = Point(world->mouseX() - cloudAt.x, world->mouseY() - cloudAt.y);
      Event frame(Event::ENTER_FRAME);
      // The handler is called directly, which gives exactly one pass of the garden's loop without
      // advancing the timelines.
      world->onEnterFrame(frame);
      // Let go again, so that later ticks do not treat the cloud as still held.
      world->cloudMoving = false;
    });
  }
  // The finger at the stage point, as the player reports it.
  void fingerAt(Point at) {
    // The tick lets the garden's loop see the new pointer position before the caller goes on.
    run.player().pointerMove(at.x, at.y);
    run.tick();
  }
  Hedgehog& hgh() { return *world->hgh.get(); }

  std::shared_ptr<HedgehogWorld> world;
};

// The window is 90 to either side and 70 up or down from the point 152 below the cloud, with the
// edges themselves dry. A cloud right on the plant, case (0, 0), rains 152 too low. Five cases
// water the plant, and the smallest water of any kind is 5, so further wet cases could find it
// already spent.
TEST_F(GardenTest, APlantIsWateredStrictlyInsideItsRainWindow) {
  const auto plant = world->augalai.front();
  const double px = plant->x(), py = plant->y();
  const struct {
    double dx, dy;  // the cloud's place from the plant's, its rain 152 below it
    bool watered;
  } cases[] = {{0, -152, true},          {-89.99, -152, true},   {89.99, -152, true},  {0, -152 - 69.99, true},
               {0, -152 + 69.99, true},  {-90, -152, false},     {90, -152, false},    {0, -152 - 70, false},
               {0, -152 + 70, false},    {0, 0, false},          {200, -152, false}};
  for (const auto& c : cases) {
    // Read afresh for every case, since each wet case before it has lowered the delay.
    const int32_t before = plant->delay;
    rainAt({px + c.dx, py + c.dy});
    EXPECT_EQ(plant->delay < before, c.watered) << c.dx << "," << c.dy;
  }
}

TEST_F(GardenTest, RainOnTheHedgehogOnHisStumpMakesHimShiverUntilItStops) {
  // For the hedgehog the rain counts 100 below the cloud, not 152 as for plants, so this cloud
  // rains on the point 112 above his origin.
  const Point over(hgh().x(), hgh().y() - 112 - 100);
  rainAt(over);
  EXPECT_TRUE(hgh().raining);
  EXPECT_EQ(hgh().currentFrame(), 59) << "cold1";
  run.tick(3);
  rainAt({over.x - 300, over.y});
  EXPECT_FALSE(hgh().raining);
  // Moving the cloud 300 aside sends him back to frame 1 within the same pass; no tick follows. On
  // the ground he relaxes to frame 172 instead.
  EXPECT_EQ(hgh().currentFrame(), 1);
}

struct Feeding {
  const char* type;
  const char* over;  // the hit area the finger is released over, or "" for none
  bool gone;         // eaten or taken
  // This and falls are compared only when gone is false; in the other rows their values are not
  // looked at.
  bool inPlace;
  bool falls;
};

class FeedingTest : public GardenTest, public ::testing::WithParamInterface<Feeding> {};

TEST_P(FeedingTest, WhatHappensToAnItemByItsTypeAndWhereItIsReleased) {
  const Feeding& f = GetParam();
  // He stands on the ground, his areas where his frames show them there.
  inRun([&] { hgh().gotoAndStop("stops"); });
  std::shared_ptr<DragItem> item;
  inRun([&] {
    // One class serves all the rows, because the type string set on the next line decides how the
    // item is treated, not its picture.
    item = flash::create<GeleMc>();
    item->type = f.type;
    world->addChild(item);
    auto payload = flash::create<flash::Object>();
    payload->setProperty("dragItem", item);
    PlantEvent press(PlantEvent::START_DRAG, payload, true, true);
    // The payload carries the item under "dragItem", the same property a plant's own event uses,
    // so the drag starts as it would from a real press.
    world->onAugalaStartDrag(press);
  });
  // The default lies off all three areas and serves the rows with an empty over. A misspelt area
  // name would also end up here.
  Point at(40, 40);
  if (std::string(f.over) == "mouth") at = run.centreOf(*hgh().mouseHit.get());
  // The areas sit close together on one body, mouseHit 62 to the left of hit and hedgeHit 28 right
  // and 30 up. The body and back points are therefore offset from the centres, in the area's own
  // coordinates.
  if (std::string(f.over) == "body") at = run.onStage(*hgh().hit.get(), {30, 40});
  if (std::string(f.over) == "back") at = run.onStage(*hgh().hedgeHit.get(), {30, -20});
  fingerAt(at);
  inRun([&] {
    MouseEvent up(MouseEvent::MOUSE_UP);
    world->stopDragItem(up);
  });
  // An item that is gone must have left both the display list and dropItems; being absent from one
  // of them is not enough.
  EXPECT_EQ(item->parent() == nullptr, f.gone);
  EXPECT_EQ(world->dropItems->indexOf(item) < 0, f.gone);
  if (!f.gone) {
    EXPECT_EQ(item->puttetInPlace, f.inPlace);
    EXPECT_EQ(item->dropping, f.falls);
  }
  // Holds for every row: whatever became of the item, the drag is over and no release listener is
  // left behind for the next press.
  EXPECT_FALSE(world->dragItem);
  EXPECT_FALSE(world->hasEventListener(MouseEvent::MOUSE_UP));
}

// A berry is taken only at the mouth and falls even from his back, while a mushroom stays put on
// his back. The toadstool ends the same over his body as over nothing: in place, yet falling.
INSTANTIATE_TEST_SUITE_P(
    Rules, FeedingTest,
    ::testing::Values(Feeding{"uoga", "mouth", true, false, false}, Feeding{"uoga", "", false, false, true},
                      Feeding{"uoga", "back", false, false, true}, Feeding{"typeGele", "body", true, false, false},
                      Feeding{"typeGele", "", false, false, true}, Feeding{"grybas", "back", false, true, false},
                      Feeding{"grybas", "", false, false, true}, Feeding{"typeMusmire", "body", false, true, true},
                      Feeding{"typeMusmire", "", false, true, true}, Feeding{"PUMPOTAUKSLIS", "mouth", false, false, true}),
    [](const auto& param) {
      // Test names may hold only letters, digits and underscores and must be unique, so an empty
      // area is spelled out, as in uoga_over_nothing.
      return std::string(param.param.type) + "_over_" + (*param.param.over ? param.param.over : "nothing");
    });

// --- the hedgehog ----------------------------------------------------------------------------------

class HedgehogTest : public HedgehogPiecesTest {
 protected:
  // The base class is built first, so the run is already up when make() needs it.
  HedgehogTest() : hgh(make<Hedgehog>()) {}
  std::shared_ptr<Hedgehog> hgh;
};

// He finishes his jump in the rain, and shivers in it only once he has landed.
TEST_F(HedgehogTest, RainDuringTheJumpWaitsUntilHeHasLanded) {
  inRun([&] {
    // There is no garden here to bring him to the jump, so his state is set by hand before
    // jumpIn().
    hgh->state = 1;
    hgh->jumpIn();
  });
  // The jump starts at frame 71 and he is on the ground from 98, so ten ticks in he is still on
  // his way.
  run.tick(10);
  inRun([&] { hgh->rain(); });
  EXPECT_FALSE(hgh->raining);
  ASSERT_TRUE(run.tickUntil([&] { return !hgh->jumping; }, 60));
  EXPECT_EQ(hgh->currentFrame(), 110);
  EXPECT_EQ(hgh->kunas->currentFrame(), 2) << "on the ground";
  // The call made in mid-jump did not set raining, so the shiver is asked for again after the
  // landing.
  inRun([&] { hgh->rain(); });
  EXPECT_TRUE(hgh->raining);
  EXPECT_EQ(hgh->currentFrame(), 288) << "cold";
  inRun([&] { hgh->stopRain(); });
  run.tick(3);
  EXPECT_EQ(hgh->currentFrame(), 172) << "he relaxes after the rain";
  EXPECT_FALSE(hgh->raining);
}

// Produce dragged or dropped on him while he jumps cuts the jump short: that ends it, and the rain
// after it makes him shiver.
TEST_F(HedgehogPiecesTest, AReactionThatCutsHisJumpShortEndsIt) {
  // Plain function pointers are enough, as none of these lambdas captures anything; each gets its
  // hedgehog as an argument. onUp is given an event because its signature needs one.
  const struct {
    const char* name;
    void (*react)(Hedgehog&);
  } reactions[] = {
      {"eating", [](Hedgehog& h) { h.eating(); }},
      {"takeFlower", [](Hedgehog& h) { h.takeFlower(); }},
      {"yes", [](Hedgehog& h) { h.yes(); }},
      {"moveOut", [](Hedgehog& h) { h.moveOut(); }},
      {"uogaOver", [](Hedgehog& h) { h.uogaOver(); }},
      {"flowerOver", [](Hedgehog& h) { h.flowerOver(); }},
      {"mosmireOver", [](Hedgehog& h) { h.mosmireOver(); }},
      {"onUp", [](Hedgehog& h) {
         MouseEvent up(MouseEvent::MOUSE_UP);
         h.onUp(up);
       }},
  };
  for (const auto& r : reactions) {
    SCOPED_TRACE(r.name);
    // A new hedgehog for each reaction, so that no state left by the previous one can end or
    // prevent the jump.
    const auto hgh = make<Hedgehog>();
    inRun([&] {
      hgh->state = 1;
      hgh->jumpIn();
    });
    run.tick(10);
    // Without this a jump that had already ended would let the checks below pass without testing
    // the reaction.
    ASSERT_TRUE(hgh->jumping);
    inRun([&] { r.react(*hgh); });
    run.tick(2);
    EXPECT_FALSE(hgh->jumping);
    inRun([&] { hgh->rain(); });
    EXPECT_TRUE(hgh->raining) << "deaf to the rain";
    EXPECT_EQ(hgh->currentFrame(), 288) << "cold";
    inRun([&] {
      hgh->stopRain();
      // Taken off the stage so that the earlier hedgehogs do not go on playing beside the next
      // one.
      run.player().stage().removeChild(hgh);
    });
  }
}

// A jump left pending from an earlier play is carried out only while he sits on his stump.
TEST_F(GardenTest, APendingJumpIsCarriedOutOnlyFromTheStump) {
  inRun([&] { world->hghJump(); });
  EXPECT_TRUE(hgh().jumped);
  ASSERT_TRUE(run.tickUntil([&] { return !hgh().jumping; }, 60));
  run.tick(5);
  // The first jump has left its own line in the trace, so the search starts after it. A result
  // equal to the trace's size means the line was not found.
  const size_t before = run.trace.size();
  inRun([&] { world->hghJump(); });
  EXPECT_EQ(run.at("-----------------jumpIn", before), run.trace.size());
  EXPECT_FALSE(hgh().jumping);
  EXPECT_NE(hgh().currentFrame(), 71);
}

// The reactions run one after another on the same hedgehog, so the flower has to survive all of
// them and not only the first. Frame 2 of arm2 is the hand with the flower.
TEST_F(HedgehogTest, WhenHeHoldsTheFlowerEveryReactionShowsItInHisHand) {
  inRun([&] { hgh->takeFlower(); });
  for (const auto& reaction : std::vector<std::function<void()>>{
           [&] { hgh->uogaOver(); }, [&] { hgh->mosmireOver(); }, [&] { hgh->yes(); }, [&] { hgh->moveOut(); }}) {
    inRun([&] { reaction(); });
    run.tick(2);
    EXPECT_EQ(hgh->arm2->currentFrame(), 2);
  }
}

// --- the rabbit and the photo ----------------------------------------------------------------------

TEST_F(HedgehogPiecesTest, TheRabbitChoosesByWhatHasHappenedInTheGarden) {
  const flash::Value undefined;
  // Only amazing set to true with no boom gives "wow": the number 1 does not count as true, and a
  // boom outweighs amazing. The {true, true} row also shows that the boom is cleared once the
  // rabbit has chosen.
  const struct {
    flash::Value amazing, boom;
    const char* label;
    bool boomAfter;
  } cases[] = {{undefined, undefined, "nothing", false}, {false, false, "nothing", false}, {true, false, "wow", false},
               {true, true, "nothing", false},           {false, true, "nothing", false}, {1, undefined, "nothing", false}};
  for (const auto& c : cases) {
    const auto scene = make<RabbitScene>();
    inRun([&] {
      scene->setProperty("amazing", c.amazing);
      scene->setProperty("boom", c.boom);
      scene->gotoAndPlay(2);
    });
    // Frame 24 is one short of the scene's last; by then the rabbit has made his choice and his
    // label can be read.
    ASSERT_TRUE(run.tickUntil([&] { return scene->currentFrame() == 24; }, 30));
    EXPECT_EQ(scene->rabbitDO->currentLabel(), c.label) << c.amazing.toString() << " " << c.boom.toString();
    EXPECT_EQ(scene->getProperty("boom").toBoolean(), c.boomAfter);
    ASSERT_TRUE(run.tickUntil([&] { return scene->currentFrame() == 1; }, 120)) << "the door closes again";
    EXPECT_FALSE(scene->isPlaying());
  }
}

TEST_F(HedgehogPiecesTest, ThePhotoIsCompleteOncePerPass) {
  const auto photo = make<heggehog_minigame_fla::photoFinal_73>();
  int completes = 0;
  inRun([&] { photo->addEventListener(Event::COMPLETE, [&](Event&) { ++completes; }); });
  for (int pass = 1; pass <= 2; ++pass) {
    inRun([&] { photo->gotoAndPlay(2); });
    // From frame 2 to 118 is 116 frames, so the photo rests on its last frame for the remaining
    // ticks and must not report completion again there. The second pass shows that a replay
    // reports exactly one more.
    run.tick(130);
    EXPECT_EQ(completes, pass);
    EXPECT_EQ(photo->currentFrame(), 118);
  }
}

// --- moving an item out of its plant ---------------------------------------------------------------

TEST_F(HedgehogPiecesTest, AnItemMovedToAnotherParentStaysWhereItIsOnScreen) {
  const auto holder = make<heggehog_minigame_fla::photoFinal_73>();
  const auto target = make<heggehog_minigame_fla::photoFinal_73>();
  std::shared_ptr<DragItem> item;
  // The uneven scale under a rotation, seen from a parent with a scale of its own, leaves a skew
  // that x, y, scale and rotation alone cannot express. Simpler numbers would let a move that
  // copies only those pass.
  inRun([&] {
    holder->setX(100);
    holder->setY(50);
    holder->setScaleX(2);
    holder->setScaleY(0.5);
    holder->setRotation(30);
    target->setX(-40);
    target->setScaleX(0.5);
    item = flash::create<GeleMc>();
    item->setX(20);
    item->setY(10);
    item->setScaleX(1.5);
    holder->addChild(item);
  });
  // A point away from the item's origin is followed, since the origin alone would not show a wrong
  // scale or rotation.
  const Point before = run.onStage(*item, {5, 5});
  inRun([&] { HedgehogWorld::changeParent(item, target); });
  EXPECT_EQ(item->parent().get(), target.get());
  const Point after = run.onStage(*item, {5, 5});
  EXPECT_NEAR(after.x, before.x, 1e-9);
  EXPECT_NEAR(after.y, before.y, 1e-9);
  // Its own scale now says what the old parents' did: read back from the matrix it was given.
  const auto m = item->transform().matrix();
  // Worked through: 1.5 x 2 at 30 degrees gives (2.598, 1.5), and the target's scaleX of 0.5
  // doubles the first to 5.196, so scaleX reads about 5.408, no longer the 1.5 it was given.
  EXPECT_NEAR(item->scaleX(), std::hypot(m.a, m.b), 1e-12);
}

}  // namespace hedgehog_cases
