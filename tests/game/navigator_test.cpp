// The navigator in the running game: the real document class hands it the screen, the player's
// input reaches the start screen's buttons, the recording audio hears the music and the analytics
// log holds the pages opened. Each sequence checks which screen is shown, what plays and which page
// events were issued, including the edge cases of leaving and re-entering screens.

#include "com/brimwick/vantor/view/Navigator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Inspect.h"
#include "com/brimwick/vantor/StageProxy.h"
#include "com/brimwick/vantor/view/grownup/Classes.h"
#include "com/brimwick/vantor/view/grownup/Grownup.h"
#include "com/brimwick/vantor/view/grownup/More.h"
#include "com/brimwick/vantor/view/home/Classes.h"
#include "com/brimwick/vantor/view/home/Home.h"
#include "com/brimwick/vantor/view/minigame/MiniGame.h"
#include "com/brimwick/vantor/view/tree/Classes.h"
#include "com/brimwick/vantor/view/tree/Tree.h"
#include "com/brimwick/vantor/view/tree/TreePart.h"
#include "flash/display/MovieClip.h"
#include "flash/events/Event.h"
#include "flash/media/Audio.h"
#include "flash/media/SoundChannel.h"
#include "game/GameFixture.h"
#include "support/Games.h"

namespace {

using com::brimwick::vantor::view::Navigator;
using com::brimwick::vantor::view::grownup::Grownup;
using com::brimwick::vantor::view::grownup::More;
using com::brimwick::vantor::view::home::Home;
using com::brimwick::vantor::view::tree::Tree;
using flash::display::DisplayObject;
using flash::display::MovieClip;
using flash::events::Event;
using flash::media::Audio;

// The text starts right after the opening bracket because an XML declaration is allowed only at
// the very beginning of a document.
constexpr const char* kSetup = R"(<?xml version="1.0"?>
<setup>
  <music_xml>promotion.xml</music_xml>
  <flox_id>game</flox_id>
  <flox_key>key</flox_key>
  <flurry_id>analytics</flurry_id>
</setup>)";

// The largest 32-bit count, 2147483647, as the loops value of music that is to go on without end.
constexpr int32_t kForever = std::numeric_limits<int32_t>::max();
// Long enough for the tree's opening scroll to end.
constexpr int kOpeningScroll = 70;

class NavigatorTest : public vantor_test::GameTest {
 protected:
  // The game past its intro: the navigator has taken the screen.
  void SetUp() override {
    // The setup has to be written before start() runs the game. The preloader's end is then called
    // directly, so no test waits for the intro. A failed ASSERT in here makes the test framework
    // skip the test's body.
    writeSetup(kSetup);
    start();
    tick(2);
    main->preloaderEnded();
    nav = main->navigator;
    ASSERT_TRUE(nav);
    ASSERT_TRUE(nav->home);
  }

  // The screens that exist and are shown (exactly one after every step).
  std::vector<std::string> shown() const {
    // The names come in the fixed order of the calls below, not in stacking order. Two screens
    // visible at once give two names, so comparing with a single name also proves the others are
    // hidden or not made.
    std::vector<std::string> names;
    const auto add = [&](const DisplayObject* screen, const char* name) {
      // The tree, the grown-ups screen and the promotion screen are null until opened, and the
      // last two become null again when left.
      if (!screen || !screen->visible()) return;
      EXPECT_EQ(screen->parent().get(), nav.get()) << name;
      names.emplace_back(name);
    };
    add(nav->home.get(), "Home");
    add(nav->tree.get(), "Tree");
    add(nav->grownup.get(), "Grownup");
    add(nav->brim.get(), "More");
    return names;
  }

  // Looked up afresh on each call and not checked for null, so the start screen must exist.
  // Whether this clip plays tells the tests if the start screen is awake.
  MovieClip& playClip() const { return *flash::as<MovieClip>(nav->home->playBut->getChildByName("mc")); }

  std::vector<std::string> pages() const {
    std::vector<std::string> result;
    // The log also holds other operations, so only PageOpen events count. The file is read from
    // its beginning each time, and the result is the whole history since the start, with repeats.
    for (const auto& line : serviceLog("analytics.jsonl"))
      if (line["operation"] == "logEvent" && line["name"] == "PageOpen") result.push_back(line["properties"]["page"]);
    return result;
  }

  const std::vector<Audio::Entry>& audio() const { return sounds.entries(); }
  // The sounds started since the audio had that many entries.
  std::vector<std::string> startedSince(size_t mark) const {
    std::vector<std::string> names;
    // The mark is an earlier size of the log. With 3 entries then and 5 now, entries 3 and 4 are
    // looked at, and of those only the starts are kept.
    for (size_t i = mark; i < audio().size(); ++i)
      if (audio()[i].kind == Audio::Entry::Start) names.push_back(audio()[i].sound);
    return names;
  }
  // What sounds at this moment, as opposed to the history in startedSince: music that simply goes
  // on is listed here but adds no start there.
  static std::vector<std::string> playing() {
    std::vector<std::string> names;
    for (const auto* channel : Audio::current().playing()) names.push_back(channel->sound().className);
    return names;
  }
  // The latest start of a sound, which must play from its beginning, for good.
  void expectStartedFromTheBeginning(const std::string& sound) const {
    // Searched from the end, so after a restart the new start is checked and not the first one.
    for (auto entry = audio().rbegin(); entry != audio().rend(); ++entry) {
      if (entry->kind != Audio::Entry::Start || entry->sound != sound) continue;
      EXPECT_EQ(entry->startTime, 0);
      EXPECT_EQ(entry->loops, kForever);
      EXPECT_EQ(entry->volume, 1);
      return;
    }
    ADD_FAILURE() << sound << " never started";
  }

  // Presses and releases at the middle of the object's bounds on the stage: x 100 and width 40
  // give 120. It goes through the player's input, so the object must be shown and not covered
  // there; for hidden ones the tests use ask. The tick lets the game take a step before anything
  // is checked.
  void click(const DisplayObject& object) {
    const auto bounds = object.getBounds(&stage());
    const double x = bounds.x + bounds.width / 2, y = bounds.y + bounds.height / 2;
    player->pointerDown(x, y);
    player->pointerUp(x, y);
    tick();
  }
  // A screen asks for another (also while its buttons are hidden).
  static void ask(DisplayObject& screen, const char* type) { screen.dispatchEvent(std::make_shared<Event>(type)); }

  void openTree() {
    click(*nav->home->playBut.get());
    ASSERT_TRUE(nav->tree);
    tick(kOpeningScroll);
  }

  std::shared_ptr<Navigator> nav;
};

TEST_F(NavigatorTest, StartsOnTheStartScreenWithItsMusicAndPage) {
  EXPECT_EQ(shown(), std::vector<std::string>{"Home"});
  // A higher child index is drawn in front, so the guides lie over the start screen.
  EXPECT_GT(nav->getChildIndex(nav->guides.get()), nav->getChildIndex(nav->home));
  // Counted from entry 0, so this one piece of music is the only sound started since the game
  // began, intro included.
  EXPECT_EQ(startedSince(0), std::vector<std::string>{"Paukstukai"});
  expectStartedFromTheBeginning("Paukstukai");
  EXPECT_EQ(pages(), std::vector<std::string>{"Home"});
  EXPECT_EQ(count("Home init"), 1);
  EXPECT_TRUE(playClip().isPlaying());
  EXPECT_TRUE(uncaught.empty());
}

TEST_F(NavigatorTest, TheFirstPlayBuildsTheTreeAndALaterOneOnlyWakesItUp) {
  const size_t mark = audio().size();
  click(*nav->home->playBut.get());
  ASSERT_TRUE(nav->tree);
  // The trace prints the tree as it was before the call: null on the first play, the existing
  // object on the second.
  EXPECT_TRUE(traced("-showTree null"));
  EXPECT_GT(nav->getChildIndex(nav->tree), nav->getChildIndex(nav->home));
  EXPECT_EQ(shown(), std::vector<std::string>{"Tree"});
  EXPECT_FALSE(playClip().isPlaying());
  EXPECT_EQ(pages(), (std::vector<std::string>{"Home", "Tree"}));
  EXPECT_EQ(audio().size(), mark) << "the start screen's music goes on";

  tick(kOpeningScroll);
  const auto tree = nav->tree;
  nav->exit();
  EXPECT_EQ(shown(), std::vector<std::string>{"Home"});
  // The count covers all traces so far, so the second opening is measured as one more than this.
  const int wakes = count("---enableNavigation");
  click(*nav->home->playBut.get());
  EXPECT_EQ(nav->tree, tree);
  EXPECT_TRUE(traced("-showTree [object Tree]"));
  EXPECT_EQ(count("---enableNavigation"), wakes + 1);
  EXPECT_EQ(shown(), std::vector<std::string>{"Tree"});
  EXPECT_EQ(pages(), (std::vector<std::string>{"Home", "Tree", "Home", "Tree"}));
  // The same pointer shows that the tree was reused; counting the children also rules out a second
  // tree left behind on the navigator.
  int trees = 0;
  for (const auto& child : nav->children()) trees += flash::is<Tree>(child);
  EXPECT_EQ(trees, 1);
  EXPECT_TRUE(uncaught.empty());
}

TEST_F(NavigatorTest, LeavingTheTreeShowsTheStartScreenWithoutTouchingTheMusic) {
  openTree();
  // Taken once the tree is open and its scroll is over, so only sounds caused by leaving could
  // change the log.
  const size_t mark = audio().size();
  const auto before = playing();
  ask(*nav->tree, Tree::EXIT);
  EXPECT_EQ(shown(), std::vector<std::string>{"Home"});
  EXPECT_TRUE(playClip().isPlaying());
  // Frames count from 1, so the clip was rewound as well as started. ask does not tick, which is
  // why it has not moved on yet.
  EXPECT_EQ(playClip().currentFrame(), 1);
  EXPECT_EQ(audio().size(), mark);
  EXPECT_EQ(playing(), before);
  EXPECT_EQ(pages().back(), "Home");
}

TEST_F(NavigatorTest, TheGrownUpsScreenPlaysItsOwnMusicAndIsMadeOnlyOnce) {
  click(*nav->home->growBut.get());
  const auto grownup = nav->grownup;
  ASSERT_TRUE(grownup);
  EXPECT_EQ(shown(), std::vector<std::string>{"Grownup"});
  EXPECT_FALSE(playClip().isPlaying());
  EXPECT_EQ(playing(), std::vector<std::string>{"Tevams"});
  expectStartedFromTheBeginning("Tevams");
  EXPECT_EQ(pages(), (std::vector<std::string>{"Home", "Grown-Ups Stuff"}));

  // Asked again while open: the music restarts and the page is logged again, on the same screen.
  const size_t mark = audio().size();
  // The start screen is hidden now and its button cannot be clicked, so the request is sent as an
  // event.
  ask(*nav->home, Home::SHOW_GROWNUP);
  EXPECT_EQ(nav->grownup, grownup);
  EXPECT_EQ(startedSince(mark), std::vector<std::string>{"Tevams"});
  // One entry, not two: the earlier playback has to end when the music starts again.
  EXPECT_EQ(playing(), std::vector<std::string>{"Tevams"});
  EXPECT_EQ(shown(), std::vector<std::string>{"Grownup"});
  EXPECT_EQ(pages(), (std::vector<std::string>{"Home", "Grown-Ups Stuff", "Grown-Ups Stuff"}));
  int screens = 0;
  for (const auto& child : nav->children()) screens += flash::is<Grownup>(child);
  EXPECT_EQ(screens, 1);
}

TEST_F(NavigatorTest, LeavingTheGrownUpsScreenDropsItAndRestartsTheStartMusic) {
  openTree();
  // Opened over a tree that already exists, which shows that leaving leads to the start screen and
  // not back to the tree.
  ask(*nav->home, Home::SHOW_GROWNUP);
  EXPECT_EQ(shown(), std::vector<std::string>{"Grownup"});
  // This pointer keeps the screen alive after the navigator lets go of it, so its parent can be
  // checked and a second exit sent from it.
  const auto grownup = nav->grownup;
  ASSERT_TRUE(grownup);
  ask(*grownup, Grownup::EXIT);
  EXPECT_EQ(nav->grownup, nullptr);
  EXPECT_EQ(grownup->parent(), nullptr);
  EXPECT_EQ(shown(), std::vector<std::string>{"Home"});
  EXPECT_EQ(playing(), std::vector<std::string>{"Paukstukai"});
  expectStartedFromTheBeginning("Paukstukai");
  EXPECT_TRUE(playClip().isPlaying());
  EXPECT_EQ(pages().back(), "Home");

  // The dropped screen is no longer heard.
  const size_t pagesBefore = pages().size();
  // A listener still attached would show the start screen again and log one more Home page.
  ask(*grownup, Grownup::EXIT);
  EXPECT_EQ(pages().size(), pagesBefore);
}

TEST_F(NavigatorTest, ThePromotionScreenKeepsTheMusicAndLeavingItRestartsIt) {
  const size_t mark = audio().size();
  click(*nav->home->brim.get());
  const auto more = nav->brim;
  ASSERT_TRUE(more);
  EXPECT_EQ(shown(), std::vector<std::string>{"More"});
  EXPECT_FALSE(playClip().isPlaying());
  // No new entry of any kind: the start screen's music is neither stopped nor restarted on the way
  // in.
  EXPECT_EQ(audio().size(), mark);
  EXPECT_EQ(playing(), std::vector<std::string>{"Paukstukai"});
  EXPECT_EQ(pages(), (std::vector<std::string>{"Home", "More From Brim Wick"}));

  ask(*more, More::EXIT);
  EXPECT_EQ(nav->brim, nullptr);
  EXPECT_EQ(more->parent(), nullptr);
  EXPECT_EQ(shown(), std::vector<std::string>{"Home"});
  // The music never stopped, yet leaving starts it once more. The single name in playing() below
  // shows that the two do not overlap.
  EXPECT_EQ(startedSince(mark), std::vector<std::string>{"Paukstukai"});
  EXPECT_EQ(playing(), std::vector<std::string>{"Paukstukai"});
  expectStartedFromTheBeginning("Paukstukai");
  EXPECT_EQ(pages().back(), "Home");
}

TEST_F(NavigatorTest, SentAwayWithTheGrownUpsScreenOpenAndATreeItComesBackOnTheStartScreen) {
  openTree();
  ask(*nav->home, Home::SHOW_GROWNUP);
  const auto grownup = nav->grownup;
  ASSERT_TRUE(grownup);
  EXPECT_EQ(shown(), std::vector<std::string>{"Grownup"});
  const size_t mark = audio().size();
  // By now Home, Tree and Grown-Ups Stuff. The start screen comes up during the deactivation, but
  // no second Home may join them.
  const auto reported = pages();
  player->deactivate();
  tick();
  EXPECT_EQ(nav->grownup, nullptr);
  EXPECT_EQ(grownup->parent(), nullptr);
  EXPECT_EQ(shown(), std::vector<std::string>{"Home"});
  EXPECT_TRUE(startedSince(mark).empty());
  EXPECT_EQ(playing(), std::vector<std::string>{"Tevams"}) << "kept, muted";
  EXPECT_EQ(pages(), reported) << "the analytics session ended first";
  player->activate();
  tick();
  EXPECT_EQ(shown(), std::vector<std::string>{"Home"});
  EXPECT_TRUE(uncaught.empty());
}

// The grown-ups test above leaves from a screen over the tree; here a game is running inside it,
// which has to be ended before the start screen can show.
TEST_F(NavigatorTest, SentAwayDuringAPlayTheGameEndsAsByItsExitButtonAndTheStartScreenShows) {
  openTree();
  // A tap on what starts the game in view.
  const auto start = vantor::findByPath(stage(), vantor_test::startPath(nav->tree->currentPartId + 1));
  ASSERT_TRUE(start);
  click(*start);
  ASSERT_TRUE(nav->tree->minigameOn) << "the game started";
  player->deactivate();
  tick();
  EXPECT_TRUE(traced("::exitHandler"));
  EXPECT_FALSE(nav->tree->minigameOn);
  EXPECT_EQ(shown(), std::vector<std::string>{"Home"});
  player->activate();
  tick();
  // The tree must still open after the forced end of the game, with no error left uncaught.
  click(*nav->home->playBut.get());
  EXPECT_EQ(shown(), std::vector<std::string>{"Tree"});
  EXPECT_TRUE(uncaught.empty());
}

TEST_F(NavigatorTest, ExitBeforeAnyTreeChangesNothing) {
  // The start screen is already up, and a further Home in the log would show that the call had
  // done something.
  nav->exit();
  EXPECT_EQ(pages(), std::vector<std::string>{"Home"});

  click(*nav->home->growBut.get());
  const auto grownup = nav->grownup;
  const size_t mark = audio().size();
  // Without a tree the call must leave the grown-ups screen open, with its music and the page log
  // as they were.
  nav->exit();
  EXPECT_EQ(nav->grownup, grownup);
  EXPECT_EQ(shown(), std::vector<std::string>{"Grownup"});
  EXPECT_EQ(audio().size(), mark);
  EXPECT_EQ(pages(), (std::vector<std::string>{"Home", "Grown-Ups Stuff"}));
}

TEST_F(NavigatorTest, AResizeWithThePromotionScreenOpenRefitsEveryScreenButIt) {
  openTree();
  ask(*nav->home, Home::SHOW_VOVOZAVO);
  ASSERT_TRUE(nav->brim);
  // Noted before the resize: the promotion screen's button has to keep these exact values, while
  // the start screen's button has to move.
  const double moreExitX = nav->brim->exitButt->x(), moreExitY = nav->brim->exitButt->y();
  const double growButX = nav->home->growBut->x();
  player->resize(1600, 768);
  tick();
  EXPECT_NE(nav->home->growBut->x(), growButX);
  // The button's right edge keeps 25 from the window's right side: at a window width of 1600 it
  // would lie at 1575. This holds although the start screen is hidden during the resize.
  EXPECT_DOUBLE_EQ(nav->home->growBut->x() + nav->home->growBut->width(),
                   com::brimwick::vantor::StageProxy::window->width - 25);
  EXPECT_EQ(nav->brim->exitButt->x(), moreExitX);
  EXPECT_EQ(nav->brim->exitButt->y(), moreExitY);
  EXPECT_EQ(shown(), std::vector<std::string>{"More"});
  EXPECT_TRUE(uncaught.empty());
}

}  // namespace
