// The main movie against what the code asks of it: the document's frames, label and children, the
// intro holder and the intro, the clown's labels, and the frames the clip classes have scripts on.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "movie/Movie.h"

namespace {

// These two names are looked up as exact strings throughout the tests below: the document is found
// under the first, and the intro is recognised by comparing a child's class name with the second.
constexpr std::string_view kMain = "com.brimwick.vantor.Main";
constexpr std::string_view kIntro = "main_mobile_fla:Intro_3";

// The movie is loaded once for the whole suite and shared, so a test must only read it; a change
// made in one would show in the next.
class MainMovieTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* assets = std::getenv("VANTOR_ASSETS");
    // A fatal assertion returns from this function, so a null pointer never reaches the path
    // constructor on the next line.
    ASSERT_NE(assets, nullptr) << "VANTOR_ASSETS is not set";
    library = movie::Library::loadDirectory(std::filesystem::path(assets) / "movie");
  }
  // Drops the library at the end of the suite rather than leaving it to static destruction;
  // symbols taken from it must not outlive this point.
  static void TearDownTestSuite() { library.reset(); }

  static const movie::Symbol& symbol(std::string_view name) {
    // A name the movie lacks is turned into an exception that carries it, so the test ends with a
    // readable reason instead of following a null pointer.
    const movie::Symbol* s = library->symbol(name);
    if (!s) throw std::runtime_error("no symbol " + std::string(name));
    return *s;
  }

  // The child of that name on the frame, or null.
  static const movie::TimelineChild* childOn(const movie::Symbol& owner, std::string_view name, int frame) {
    for (const movie::TimelineChild& child : owner.children) {
      // Name and frame are tested together because a timeline may hold several children of one
      // name on different stretches of frames.
      if (child.name == name && child.onFrame(frame)) return &child;
    }
    return nullptr;
  }

  static std::shared_ptr<movie::Library> library;
};

std::shared_ptr<movie::Library> MainMovieTest::library;

TEST_F(MainMovieTest, DeclaresTheDocumentInTheDesignBoxAt30Fps) {
  EXPECT_EQ(library->documentClass(), kMain);
  EXPECT_EQ(library->width(), 1212);
  EXPECT_EQ(library->height(), 767);
  EXPECT_EQ(library->frameRate(), 30);
}

TEST_F(MainMovieTest, DocumentCarriesTheNavigatorLabelOnFrameFive) {
  const movie::Symbol& main = symbol(kMain);
  EXPECT_EQ(main.base, movie::Base::MovieClip);
  EXPECT_GE(main.frames, 5);
  EXPECT_EQ(main.frameOfLabel("navigator"), 5);
}

TEST_F(MainMovieTest, DocumentHoldsTheIntroHolderAndTheTextFieldOnEveryFrame) {
  const movie::Symbol& main = symbol(kMain);
  struct Case {
    std::string_view name;
    movie::Base base;
  };
  for (const Case& c : {Case{"preloaderMc", movie::Base::MovieClip}, Case{"test", movie::Base::TextField}}) {
    for (int frame = 1; frame <= main.frames; ++frame) {
      const movie::TimelineChild* child = childOn(main, c.name, frame);
      // Fatal, since the child is dereferenced on the next line.
      ASSERT_NE(child, nullptr) << c.name << " missing on frame " << frame;
      EXPECT_EQ(child->symbol->base, c.base) << c.name;
    }
  }
}

// The intro's last frame reaches the document as its grandparent: the holder places the intro
// itself, on every frame it has.
TEST_F(MainMovieTest, IntroHolderPlacesTheIntroDirectly) {
  const movie::TimelineChild* preloaderMc = childOn(symbol(kMain), "preloaderMc", 1);
  ASSERT_NE(preloaderMc, nullptr);
  const movie::Symbol& holder = *preloaderMc->symbol;
  for (int frame = 1; frame <= holder.frames; ++frame) {
    int intros = 0;
    for (const movie::TimelineChild& child : holder.children) {
      // Counts direct children only, so an intro wrapped in a further clip gives 0 here, and the
      // grandparent the last frame reaches would no longer be the document.
      if (child.onFrame(frame) && child.symbol->className == kIntro) ++intros;
    }
    EXPECT_EQ(intros, 1) << "frame " << frame;
  }
}

TEST_F(MainMovieTest, ClipClassesAreClipsWithTheFramesTheirScriptsNeed) {
  struct Case {
    std::string_view name;
    int lastScriptedFrame;
  };
  for (const Case& c : {Case{kIntro, 138}, Case{"main_mobile_fla:introBall_18", 26},
                        Case{"main_mobile_fla:introKlounascopy_4", 28}, Case{"main_mobile_fla:introPlay2_19", 7},
                        Case{"main_mobile_fla:burbuliukai_73", 1}, Case{"main_mobile_fla:slider_27", 2}}) {
    const movie::Symbol& s = symbol(c.name);
    EXPECT_EQ(s.base, movie::Base::MovieClip) << c.name;
    // A lower bound: the art may run on past the last script, but an introBall_18 of 25 frames
    // would never reach its stop on 26.
    EXPECT_GE(s.frames, c.lastScriptedFrame) << c.name;
  }
}

// The intro drives its clown from these frames, by these labels.
TEST_F(MainMovieTest, ClownIsOnTheIntroWhereverItIsDrivenAndCarriesItsLabels) {
  const movie::Symbol& intro = symbol(kIntro);
  const movie::TimelineChild* clown = nullptr;
  // The frames on which the clown is sent to a new label: 9 to eyes, 66 to after, 80 to fall and
  // 90 to smile.
  for (int frame : {9, 66, 80, 90}) {
    const movie::TimelineChild* onFrame = childOn(intro, "clown", frame);
    ASSERT_NE(onFrame, nullptr) << "frame " << frame;
    if (!clown) clown = onFrame;
    // Symbols are compared rather than timeline children, so the clown may be split over several
    // stretches as long as each shows the same art.
    EXPECT_EQ(onFrame->symbol, clown->symbol) << "frame " << frame;
  }
  EXPECT_EQ(clown->symbol->base, movie::Base::MovieClip);
  for (std::string_view label : {"eyes", "after", "fall", "smile"}) {
    // frameOfLabel counts frames from 1, and 0 stands for a label that is not there.
    EXPECT_NE(clown->symbol->frameOfLabel(label), 0) << label;
  }
}

}  // namespace
