// Start-up: the fit, the three readiness conditions in every order, the setup file and what the
// services are told, the build counter, and the intro handing over to the navigator.

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "com/brimwick/vantor/AutoVersion.h"
#include "com/brimwick/vantor/Constants.h"
#include "com/brimwick/vantor/StageProxy.h"
#include "com/brimwick/vantor/view/Navigator.h"
#include "flash/XML.h"
#include "flash/errors/Error.h"
#include "flash/events/Event.h"
#include "flash/media/Audio.h"
#include "flash/media/SoundChannel.h"
#include "flash/media/SoundMixer.h"
#include "flash/net/SharedObject.h"
#include "flash/text/TextField.h"

namespace {

using com::brimwick::vantor::AutoVersion;
using com::brimwick::vantor::Constants;
using com::brimwick::vantor::StageProxy;
using flash::events::Event;
using vantor_test::GameTest;

// Each setting has its own value here, so a value stored under the wrong name shows up in the
// comparisons. The three service keys are plain readable words for the same reason: a leak can be
// found by a simple text search.
constexpr const char* kFullSetup = R"(<?xml version="1.0"?>
<setup>
  <full_version>https://store.example.com/full</full_version>
  <brimsplash_full>https://store.example.com/splash</brimsplash_full>
  <brimsplash_lite>https://store.example.com/splash-lite</brimsplash_lite>
  <rate_url>https://store.example.com/rate</rate_url>
  <music_xml>http://www.example.org/music.xml</music_xml>
  <more>true</more>
  <flox_id>SECRET-GAME-ID</flox_id>
  <flox_key>SECRET-GAME-KEY</flox_key>
  <flurry_id>SECRET-ANALYTICS-KEY</flurry_id>
</setup>)";

// These must stay equal to the flox_id, flox_key and flurry_id texts in kFullSetup. If one side
// changes alone, the searches for leaked keys look for text that was not there to leak and pass
// without proving anything.
const std::array<const char*, 3> kSecrets = {"SECRET-GAME-ID", "SECRET-GAME-KEY", "SECRET-ANALYTICS-KEY"};

// --- the fit -------------------------------------------------------------------------------------

struct Fit {
  // The stage size in pixels, given to the player's resize.
  int32_t width, height;
  // The expected results. screenX and screenY are in stage pixels, while left, top, right and
  // bottom are the visible edges in design units: left = -screenX / scale and right = left + width
  // / scale.
  double scale, screenX, screenY, left, top, right, bottom;
};

// The stage size comes in as a parameter rather than through start(), so each case covers the
// resize path and not the fit made at start-up.
class FitTest : public GameTest, public ::testing::WithParamInterface<Fit> {};

// Starts at the default size, resizes, and reads the fit back from StageProxy after one tick. The
// navigator does not exist yet at this point, so the intro holder is the object whose position and
// scale can be checked.
TEST_P(FitTest, ScalesAndCentresTheDesignBoxOnResize) {
  const Fit& fit = GetParam();
  start();
  player->resize(fit.width, fit.height);
  tick();
  EXPECT_EQ(StageProxy::screen_width, fit.width);
  EXPECT_EQ(StageProxy::screen_height, fit.height);
  EXPECT_NEAR(StageProxy::screenScale, fit.scale, 1e-4);
  EXPECT_EQ(StageProxy::scale, StageProxy::screenScale);
  EXPECT_NEAR(StageProxy::screenX, fit.screenX, 1e-4);
  EXPECT_NEAR(StageProxy::screenY, fit.screenY, 1e-4);
  const auto& window = *StageProxy::window;
  EXPECT_NEAR(window.x, fit.left, 1e-4);
  EXPECT_NEAR(window.y, fit.top, 1e-4);
  // The window's width and height hold the right and bottom edges, not extents. At 1024 x 768 the
  // width is 1118, which is 94 + 1024, so code that adds x to it would count the left offset
  // twice.
  EXPECT_NEAR(window.width, fit.right, 1e-4);
  EXPECT_NEAR(window.height, fit.bottom, 1e-4);
  // The intro holder is fitted with it.
  ASSERT_TRUE(main->preloaderMc);
  EXPECT_NEAR(main->preloaderMc->scaleX(), fit.scale, 1e-4);
  EXPECT_NEAR(main->preloaderMc->x(), fit.screenX, 1e-4);
  EXPECT_NEAR(main->preloaderMc->y(), fit.screenY, 1e-4);
}

// The values follow scale = min(width / 1024, height / 682) with a box of 1212 x 767 centred on
// the stage. For 960 x 640 that is min(0.9375, 0.9384) = 0.9375, screenX = (960 - 1212 * 0.9375) /
// 2 = -88.125 and top = 39.53125 / 0.9375 = 42.1667. At 1136 x 640 the height decides instead, and
// 640 / 682 gives 0.938416.
INSTANTIATE_TEST_SUITE_P(Stages, FitTest,
                         ::testing::Values(Fit{1024, 768, 1, -94, 0.5, 94, -0.5, 1118, 767.5},
                                           Fit{2048, 1536, 2, -188, 1, 94, -0.5, 1118, 767.5},
                                           Fit{960, 640, 0.9375, -88.125, -39.53125, 94, 42.1667, 1118, 724.8333},
                                           Fit{1136, 640, 0.938416, -0.6804, -39.8827, 0.7250, 42.5, 1211.2750, 724.5},
                                           Fit{1024, 682, 1, -94, -42.5, 94, 42.5, 1118, 724.5}));

// Covers the fit made at start-up, with no resize event. The scale mode and alignment matter to
// the arithmetic: the player must neither scale nor centre the content itself, or the game's own
// scale and offsets would be applied on top.
TEST_F(GameTest, FitsAtStartAndTracesTheStageSize) {
  start(960, 640);
  EXPECT_TRUE(traced("--->- 960 640 960 640"));
  EXPECT_NEAR(StageProxy::screenScale, 0.9375, 1e-12);
  EXPECT_EQ(stage().scaleMode(), "noScale");
  EXPECT_EQ(stage().align(), "TL");
}

TEST_F(GameTest, AnEmptyStageGivesAScaleOfZeroAndAWindowOfNotANumber) {
  start();
  player->resize(0, 0);
  tick();
  EXPECT_EQ(StageProxy::screenScale, 0);
  // The edges are offsets divided by the scale, and 0 / 0 is not a number. isnan is needed because
  // such a value compares unequal even to itself.
  EXPECT_TRUE(std::isnan(StageProxy::window->x));
  EXPECT_TRUE(std::isnan(StageProxy::window->height));
  player->resize(1024, 682);  // and the next resize mends it
  tick();
  // Exact comparison works here because 1 and 42.5 have exact binary forms. It also shows that
  // nothing of the earlier not-a-number values is carried into the next fit.
  EXPECT_EQ(StageProxy::screenScale, 1);
  EXPECT_EQ(StageProxy::window->y, 42.5);
}

// --- readiness -----------------------------------------------------------------------------------

enum class Condition { Loaded, IntroEnded, SetupAnswered };

// Lets a test meet the three start conditions one at a time. The parameter is the order in which
// they arrive. Cases written with TEST_F on this class have no parameter and must not call
// GetParam.
class ReadinessTest : public GameTest, public ::testing::WithParamInterface<std::array<Condition, 3>> {
 protected:
  // The setup file answers when the test says, with the markup given.
  void answerSetup(std::string_view markup) {
    // The data has to be in place before the event goes out, because the listener for COMPLETE
    // reads the loader's data. Dispatching on the real loader runs the game's own handler instead
    // of setting its flags from outside.
    main->xmlLoader->data = std::string(markup);
    main->xmlLoader->dispatchEvent(flash::create<Event>(Event::COMPLETE));
  }
  // Brings about one condition through the route the game itself listens on. Only Loaded needs a
  // tick, since it is found by polling; the other two take effect before the call returns.
  void meet(Condition condition, std::string_view setupMarkup = kFullSetup) {
    switch (condition) {
      case Condition::Loaded:
        runtime().loaderInfo()->setBytes(100, 100);
        tick();  // the load poll sees it on the next frame
        break;
      // Calls the end of the intro directly, so the order does not depend on how many frames the
      // animation lasts.
      case Condition::IntroEnded: main->preloaderEnded(); break;
      case Condition::SetupAnswered: answerSetup(setupMarkup); break;
    }
  }
  // The setup loader answers (here: no file) in the first tick; the test takes that answer back,
  // so that it can give one when it chooses.
  void startWaiting() {
    // Leaves the game with none of the three conditions met. The flag is cleared only after
    // start() has let the missing file be answered; cleared earlier, that answer would set it
    // again.
    start();
    ASSERT_TRUE(main->xmlloaded);
    main->xmlloaded = false;
    // With 10 of 100 bytes the load poll keeps waiting, and the three ticks give it the chance to
    // go wrong. The traces are cleared last, so later counts of tryInit and initNavigator begin at
    // zero.
    runtime().loaderInfo()->setBytes(10, 100);
    tick(3);
    traces.clear();
  }
};

TEST_P(ReadinessTest, TheNavigatorStartsWhenTheLastConditionArrives) {
  startWaiting();
  const auto order = GetParam();
  for (size_t i = 0; i < order.size(); ++i) {
    // Checked before each condition is met, so with i = 2 it proves that two conditions out of
    // three are not enough, whichever two they are.
    EXPECT_FALSE(traced("initNavigator")) << "before condition " << i;
    meet(order[i]);
  }
  // Each arriving condition makes one attempt, and only the third attempt gets through. Three
  // attempts with one initNavigator therefore shows both that no condition is missed and that the
  // navigator is not built twice.
  EXPECT_EQ(count("tryInit"), 3);
  EXPECT_EQ(count("initNavigator"), 1);
  EXPECT_EQ(main->currentFrame(), 5);
  ASSERT_TRUE(main->navigator);
  EXPECT_EQ(main->navigator->parent().get(), main.get());
  EXPECT_EQ(StageProxy::navigator, main->navigator);
  EXPECT_EQ(main->navigator->scaleX(), StageProxy::screenScale);
  // Both the member and the display list are checked: the holder could be dropped from one and
  // linger in the other, staying on screen or being fitted again on the next resize.
  EXPECT_FALSE(main->preloaderMc);
  EXPECT_EQ(main->getChildByName("preloaderMc"), nullptr);
  // Further frames must not start a second navigator, as a poll left running would.
  tick(5);
  EXPECT_EQ(count("initNavigator"), 1);
  EXPECT_TRUE(uncaught.empty());
}

// Three conditions have 3 * 2 * 1 = 6 orders, and all six are listed.
INSTANTIATE_TEST_SUITE_P(
    EveryOrder, ReadinessTest,
    ::testing::Values(std::array{Condition::Loaded, Condition::IntroEnded, Condition::SetupAnswered},
                      std::array{Condition::Loaded, Condition::SetupAnswered, Condition::IntroEnded},
                      std::array{Condition::IntroEnded, Condition::Loaded, Condition::SetupAnswered},
                      std::array{Condition::IntroEnded, Condition::SetupAnswered, Condition::Loaded},
                      std::array{Condition::SetupAnswered, Condition::Loaded, Condition::IntroEnded},
                      std::array{Condition::SetupAnswered, Condition::IntroEnded, Condition::Loaded}),
    [](const auto& test) {
      // The suffix is built from letters only, because a parameterised test name may hold just
      // letters, digits and underscores, and it must be unique within the suite. The order itself
      // serves as the unique part.
      std::string name;
      for (Condition c : test.param)
        name += c == Condition::Loaded ? "Loaded" : c == Condition::IntroEnded ? "IntroEnded" : "SetupAnswered";
      return name;
    });

TEST_F(ReadinessTest, ASetupAnsweringLastStartsTheNavigatorBeforeTheServices) {
  startWaiting();
  meet(Condition::Loaded);
  meet(Condition::IntroEnded);
  meet(Condition::SetupAnswered);
  // The position of each line in the trace stands for the time it happened. Both searches are
  // checked against end() first, since a line that is absent would otherwise take part in the
  // comparison as if it came last.
  const auto order = std::find(traces.begin(), traces.end(), "initNavigator");
  const auto settings = std::find(traces.begin(), traces.end(), "-------------");
  ASSERT_NE(order, traces.end());
  ASSERT_NE(settings, traces.end());
  EXPECT_LT(order, settings);
  EXPECT_EQ(Constants::RATE, "https://store.example.com/rate");
}

TEST_F(ReadinessTest, AMalformedSetupArrivingLastIsReportedAndTheGameStartsWithBuiltInSettings) {
  startWaiting();
  meet(Condition::Loaded);
  meet(Condition::IntroEnded);
  // The rate_url element is complete, and the markup breaks off only after it inside more. RATE
  // still does not take the address, so a document is applied as a whole or not at all, with no
  // half-read settings.
  meet(Condition::SetupAnswered, "<setup><rate_url>https://x.example.com/</rate_url><more>");
  EXPECT_EQ(count("initNavigator"), 1);
  ASSERT_EQ(uncaught.size(), 1u);
  auto error = uncaught[0].as<flash::errors::Error>();
  ASSERT_TRUE(error);
  // 1090 is the runtime's number for markup that cannot be parsed.
  EXPECT_EQ(error->errorID, 1090);
  EXPECT_TRUE(traced("setup.xml cannot be read, the built-in settings stay: " + error->toString()));
  EXPECT_EQ(Constants::RATE, "");
  EXPECT_EQ(Constants::FULL_VERSION, "https://apps.example.com/us/app/brim-vantor/id000000000?ls=1&mt=8");
  // This line is traced when a setup has been read successfully, so its absence shows that the
  // handler left before the settings and the services.
  EXPECT_FALSE(traced("-------------"));
  // Reported to both services, and neither was started.
  tick();
  // The logs may hold the error report, so they are searched for a starting operation instead of
  // being required to be empty.
  const auto backend = serviceLog("backend.jsonl");
  EXPECT_TRUE(std::none_of(backend.begin(), backend.end(),
                           [](const nlohmann::json& line) { return line["operation"] == "init"; }));
  const auto analytics = serviceLog("analytics.jsonl");
  EXPECT_TRUE(std::none_of(analytics.begin(), analytics.end(),
                           [](const nlohmann::json& line) { return line["operation"] == "startSession"; }));
}

TEST_F(ReadinessTest, AMovieReportingNoBytesAtAllCountsAsLoaded) {
  startWaiting();
  // With both numbers at zero, loaded has reached total, although no byte has arrived. A poll that
  // insisted on a total above zero would wait for ever here.
  runtime().loaderInfo()->setBytes(0, 0);
  tick();
  EXPECT_TRUE(main->loderEnded);
  // Only one condition is met, so there is one attempt and no navigator.
  EXPECT_EQ(count("tryInit"), 1);
  tick();
  EXPECT_EQ(count("tryInit"), 1);  // the poll has stopped
}

// --- the setup file ------------------------------------------------------------------------------

TEST_F(GameTest, AFullSetupFileSetsTheLinksAndStartsBothServicesWithoutShowingAKey) {
  // The file has to exist before start(), since the loader asks for it in the first tick.
  writeSetup(kFullSetup);
  start();
  tick(2);
  EXPECT_TRUE(main->xmlloaded);
  EXPECT_EQ(Constants::FULL_VERSION, "https://store.example.com/full");
  EXPECT_EQ(Constants::BRIMSPLASH_FULL, "https://store.example.com/splash");
  EXPECT_EQ(Constants::BRIMSPLASH_LITE, "https://store.example.com/splash-lite");
  EXPECT_EQ(Constants::RATE, "https://store.example.com/rate");
  EXPECT_EQ(Constants::MUSIC_XML, "http://www.example.org/music.xml");
  EXPECT_TRUE(Constants::MORE);
  EXPECT_EQ(Constants::BRIM_WEB, "https://www.example.com/");  // not in the file: kept

  // The text field shows the document, its keys hidden.
  const std::string shown = main->test->text();
  // The address checks that masking is limited to the keys: the rest of the document must remain
  // readable in the text field.
  EXPECT_NE(shown.find("<rate_url>https://store.example.com/rate</rate_url>"), std::string::npos) << shown;
  EXPECT_NE(shown.find("<flox_key>********</flox_key>"), std::string::npos) << shown;

  const auto backend = serviceLog("backend.jsonl");
  ASSERT_FALSE(backend.empty());
  EXPECT_EQ(backend[0]["operation"], "init");
  EXPECT_EQ(backend[0]["version"], "1.0.2");
  const auto analytics = serviceLog("analytics.jsonl");
  std::vector<std::string> operations;
  for (const auto& line : analytics) operations.push_back(line["operation"]);
  // Only the end of the log is compared, so other calls may come before these four. Their order is
  // part of the check: both keys are set before the session starts.
  const std::vector<std::string> tail = {"setIOSAPIKey", "setAndroidAPIKey", "startSession", "setSendEventsOnPause"};
  // Guards the subtraction below. With fewer than four operations, end() - 4 would point before
  // the start of the vector.
  ASSERT_GE(operations.size(), tail.size());
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), operations.end() - tail.size()));

  // Looks for the keys in the three places they could leak to: the files the run stored, the text
  // field and the trace lines.
  const std::string stored = everythingStored();
  for (const char* secret : kSecrets) {
    EXPECT_EQ(stored.find(secret), std::string::npos) << secret;
    EXPECT_EQ(shown.find(secret), std::string::npos) << secret;
    for (const auto& line : traces) EXPECT_EQ(line.find(secret), std::string::npos) << line;
  }
}

// The element is put into the setup as it stands, so a case can also leave it out.
struct MoreCase {
  const char* element;
  bool more;
};

class MoreTest : public GameTest, public ::testing::WithParamInterface<MoreCase> {};

// The built-in value of MORE is true, so a false result also proves that the file was read and
// replaced it. The match allows no other case, no number and no surrounding space.
TEST_P(MoreTest, OnlyTheExactTextTrueTurnsItOn) {
  writeSetup(std::string("<setup>") + GetParam().element + "</setup>");
  start();
  tick(2);
  EXPECT_EQ(Constants::MORE, GetParam().more);
}

INSTANTIATE_TEST_SUITE_P(Texts, MoreTest,
                         ::testing::Values(MoreCase{"<more>true</more>", true}, MoreCase{"<more>TRUE</more>", false},
                                           MoreCase{"<more>1</more>", false}, MoreCase{"<more> true</more>", false},
                                           MoreCase{"", false}));

TEST_F(GameTest, AMissingElementEmptiesItsSetting) {
  // The root has another name than in the usual file and rate_url is still found, so the root's
  // name is not checked.
  writeSetup("<anyRoot><rate_url>https://r.example.com/</rate_url></anyRoot>");
  start();
  tick(2);
  EXPECT_EQ(Constants::RATE, "https://r.example.com/");
  // A file that can be read replaces each setting it is responsible for, even where it says
  // nothing: FULL_VERSION loses its built-in address and MORE falls from true to false. A file
  // that is absent or malformed changes none of them.
  EXPECT_EQ(Constants::FULL_VERSION, "");
  EXPECT_EQ(Constants::MUSIC_XML, "");
  EXPECT_FALSE(Constants::MORE);
  EXPECT_EQ(Constants::BRIM_FACEBOOK, "https://www.example.org/Brimwick");  // never from the file
}

TEST_F(GameTest, WithoutASetupFileTheBuiltInSettingsStayAndNoServiceStarts) {
  start();
  tick(2);
  // A failed load counts as an answer too. Without that, the third start condition would not be
  // met and the game would stay on the intro.
  EXPECT_TRUE(main->xmlloaded);
  EXPECT_TRUE(traced("errorAction Error #2032: Stream Error. URL: setup.xml"));
  EXPECT_EQ(Constants::FULL_VERSION, "https://apps.example.com/us/app/brim-vantor/id000000000?ls=1&mt=8");
  EXPECT_EQ(Constants::MUSIC_XML, "https://www.example.com/wp-content/themes/music.xml");
  EXPECT_TRUE(Constants::MORE);
  // Every built-in address goes over https: on plain http, anyone on the way chooses what comes.
  for (const std::string* link : {&Constants::FULL_VERSION, &Constants::BRIM_NEWSLETTER, &Constants::BRIM_WEB,
                                  &Constants::BRIM_FACEBOOK, &Constants::VIDEO_URL, &Constants::MUSIC_XML})
    EXPECT_TRUE(link->starts_with("https://")) << *link;
  EXPECT_TRUE(serviceLog("backend.jsonl").empty());
  EXPECT_TRUE(serviceLog("analytics.jsonl").empty());
}

TEST_F(GameTest, TheShippedSetupFileHoldsEveryElementAndPlaceholderLinksOnly) {
  // Reads the file that ships with the game, not one written by the test, and parses it with the
  // same XML class as the rest of the program.
  const auto setup = flash::XML::parse([] {
    std::ifstream in(vantor_test::shippedAssets() / "setup.xml");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }());
  for (const char* element : {"full_version", "brimsplash_full", "brimsplash_lite", "rate_url", "music_xml", "more",
                              "flox_id", "flox_key", "flurry_id"})
    EXPECT_FALSE(setup->childText(element).empty()) << element;
  for (const char* link : {"full_version", "brimsplash_full", "brimsplash_lite", "rate_url", "music_xml"}) {
    const std::string address = setup->childText(link);
    // The leading dot and closing slash keep the match on a subdomain of a reserved example
    // domain, so a longer host name that merely begins the same way does not match.
    EXPECT_TRUE(address.find(".example.com/") != std::string::npos ||
                address.find(".example.org/") != std::string::npos)
        << address;
    EXPECT_TRUE(address.starts_with("https://")) << address;
  }
}

// --- uncaught errors -----------------------------------------------------------------------------

TEST_F(GameTest, UncaughtErrorsAreReportedToBothServicesByKind) {
  // Three values of different kind go through the same report: an error object, an error event and
  // a plain string. Each kind gets its own name and message in the logs.
  writeSetup(kFullSetup);
  start();
  tick(2);
  runtime().reportUncaught(flash::Value(std::make_shared<flash::errors::TypeError>(
      "Error #1009: Cannot access a property or method of a null object reference.", 1009)));
  runtime().reportUncaught(flash::Value(flash::create<flash::events::IOErrorEvent>("ioError", false, false, "lost")));
  runtime().reportUncaught(flash::Value("just text"));
  const auto backend = serviceLog("backend.jsonl");
  const auto analytics = serviceLog("analytics.jsonl");
  // The setup also starts the services, which writes other operations to the same logs. Filtering
  // leaves the reports in the order they were made, so index 0, 1 and 2 match the three calls.
  auto errors = [](const std::vector<nlohmann::json>& lines) {
    std::vector<nlohmann::json> found;
    for (const auto& line : lines)
      if (line["operation"] == "logError") found.push_back(line);
    return found;
  };
  const auto backendErrors = errors(backend);
  const auto analyticsErrors = errors(analytics);
  ASSERT_EQ(backendErrors.size(), 3u);
  ASSERT_EQ(analyticsErrors.size(), 3u);
  EXPECT_EQ(backendErrors[0]["name"], "Error");
  // rfind with position 0 can match only at the start, so this is a prefix test. The message is
  // the error number, two colons and the error's own text; analytics gets the number as the name
  // instead.
  EXPECT_EQ(backendErrors[0]["message"].get<std::string>().rfind("1009::TypeError: Error #1009", 0), 0u)
      << backendErrors[0]["message"];
  EXPECT_EQ(analyticsErrors[0]["name"], "1009");
  EXPECT_EQ(backendErrors[1]["name"], "ErrorEvent");
  EXPECT_EQ(backendErrors[1]["message"], "lost");
  EXPECT_EQ(analyticsErrors[1]["name"], "ErrorEvent");
  EXPECT_EQ(backendErrors[2]["name"], "UncaughtError");
  // A value that is neither an error nor an error event is described by the text of the event that
  // carried it.
  EXPECT_NE(backendErrors[2]["message"].get<std::string>().find("UncaughtErrorEvent"), std::string::npos);
}

// --- the build counter ---------------------------------------------------------------------------

TEST_F(GameTest, EveryStartWritesTheFirstRunRecord) {
  start();
  const auto first =
      std::find(traces.begin(), traces.end(), "Prepping AutoVersion for First Run.. you should uncomment EMBED now.");
  ASSERT_NE(first, traces.end());
  // There must be a line after the one found before it is read through first + 1.
  ASSERT_NE(first + 1, traces.end());
  EXPECT_EQ(*(first + 1), "Writing out:<VER>1|0|0|0|0</VER>");
  // The pieces are major, minor, revision, build and total builds, so a first run of version 1.0.0
  // has both counts at 0. The stored text must be the same as the traced one.
  EXPECT_EQ(flash::net::SharedObject::getLocal("AutoVersion", "/")->data->getProperty("version").toString(),
            "<VER>1|0|0|0|0</VER>");
}

TEST_F(GameTest, TheRecordIsKeptAcrossRuns) {
  start();
  // Something the next start does not write itself: it can only come from the stored file.
  const auto stored = flash::net::SharedObject::getLocal("AutoVersion", "/");
  stored->data->setProperty("note", "from the first run");
  // Writes the added note to disk before the run is torn down, so the second start can find it in
  // the file.
  stored->flush();
  player.reset();
  main.reset();
  start();
  const auto kept = flash::net::SharedObject::getLocal("AutoVersion", "/")->data;
  EXPECT_EQ(kept->getProperty("note").toString(), "from the first run");
  // After two starts the text still ends in 0|0: a stored record does not by itself raise the
  // build count.
  EXPECT_EQ(kept->getProperty("version").toString(), "<VER>1|0|0|0|0</VER>");
}

TEST_F(GameTest, ADamagedRecordIsKeptAsideAndTheGameStarts) {
  // A record 40,000 levels deep: reading it once overran the stack at every start.
  std::string damaged;
  // Each level adds five characters here and one closing brace below, so the record is 40,000 * 6
  // + 1 = 240,001 characters. It is valid JSON and well under the 4 MB limit, which leaves the
  // depth limit of 256 as the one reason to refuse it.
  for (int level = 0; level < 40'000; ++level) damaged += "{\"a\":";
  damaged += "1" + std::string(40'000, '}');
  data.write("shared/AutoVersion.json", damaged);
  start();
  tick(5);
  EXPECT_EQ(count("SharedObject: cannot read AutoVersion.json: nested deeper than 256 levels; kept as "
                  "AutoVersion.json.corrupt"),
            1);
  EXPECT_TRUE(traced("INIT"));
  // The refused record is moved aside unchanged, so its content can still be examined or
  // recovered.
  EXPECT_EQ(data.read("shared/AutoVersion.json.corrupt"), damaged);
  // Compares parsed values, so spacing in the written file does not matter. The note of the
  // damaged record is gone: the game began a fresh one.
  EXPECT_EQ(nlohmann::json::parse(data.read("shared/AutoVersion.json")),
            nlohmann::json::parse(R"({"version": "<VER>1|0|0|0|0</VER>"})"));
}

// What could once stop every start: a large record, read whole before the first frame, ran out of
// memory; a link to an endless device was read until memory ran out; a pipe could hold the start up.
TEST_F(GameTest, ARecordThatIsNoFileOrTooLargeIsKeptAsideAndTheGameStarts) {
  const std::filesystem::path record = data.path() / "shared" / "AutoVersion.json";
  // Each case pairs a way of making the record with the reason expected in the trace. The
  // functions refer to the path above, which must outlive them.
  const struct {
    const char* what;
    std::string why;
    std::function<void()> make;
  } cases[] = {
      {"a 50 MB record", "larger than 4 MB",
       [&] {
         // The temporary stream is closed at the end of this statement, so its text is on disk
         // before the file is stretched.
         std::ofstream{record} << R"({"version": ")";
         std::filesystem::resize_file(record, 50'000'000);  // sparse
       }},
      {"a link to an endless device", "not a regular file", [&] { std::filesystem::create_symlink("/dev/zero", record); }},
      {"a pipe", "not a regular file", [&] { ASSERT_EQ(::mkfifo(record.c_str(), 0600), 0); }},
      {"a folder", "not a regular file", [&] { std::filesystem::create_directory(record); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous run has to end before its folder is removed, or it could still write there.
    player.reset();
    main.reset();
    traces.clear();
    // Clears the record and the set-aside copy of the case before. A leftover copy would let the
    // check for it pass even if this case had produced none.
    std::filesystem::remove_all(data.path() / "shared");
    std::filesystem::create_directories(record.parent_path());
    // The obstacle must be in place before start(), because the record is read during start-up.
    c.make();
    start();
    tick(5);
    EXPECT_EQ(count("SharedObject: cannot read AutoVersion.json: " + c.why + "; kept as AutoVersion.json.corrupt"), 1);
    EXPECT_TRUE(traced("INIT"));
    // symlink_status looks at the entry itself, without following a link, so the link case is
    // judged by what was set aside and not by the device behind it.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(record.parent_path() / "AutoVersion.json.corrupt")));
    // Reading this back also proves that an ordinary file now stands where the pipe, link or
    // folder was.
    EXPECT_EQ(nlohmann::json::parse(data.read("shared/AutoVersion.json")),
              nlohmann::json::parse(R"({"version": "<VER>1|0|0|0|0</VER>"})"));
  }
}

struct Record {
  // The record as it would be embedded in the program.
  const char* text;
  // The version the program claims to be now, which is compared with the one in the record.
  int32_t major, minor, revision;
  // The expected counts. The build restarts when the version changes, while the total goes on
  // across versions: 7 and 20 become 8 and 21 for the same version, but 1 and 21 for a new one.
  uint32_t build, total;
};

class RecordTest : public GameTest, public ::testing::WithParamInterface<Record> {};

TEST_P(RecordTest, CountsTheBuildFromTheRecord) {
  start();
  // Static, so the lambda below can use it without a capture and it remains valid for as long as
  // EmbeddedVersion holds that lambda, even after this test has returned.
  static std::string text;
  text = GetParam().text;
  AutoVersion::EmbeddedVersion = [] { return text; };
  // start() makes a counter of its own and traces it. Without this, the check for exactly one line
  // would fail.
  traces.clear();
  auto version = flash::create<AutoVersion>(GetParam().major, GetParam().minor, GetParam().revision);
  EXPECT_EQ(version->build, GetParam().build);
  EXPECT_EQ(version->totalBuilds, GetParam().total);
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_EQ(traces[0], "Writing out:" + version->toParserString());
}

INSTANTIATE_TEST_SUITE_P(
    Records, RecordTest,
    ::testing::Values(Record{"<VER>1|0|0|7|20</VER>", 1, 0, 0, 8, 21},          // the same version: one more build
                      Record{"<VER>1|0|0|7|20</VER>", 1, 1, 0, 1, 21},          // a new version starts at build 1
                      Record{"\t<VER>1|\n0|0\r|7|20</VER>\n", 1, 0, 0, 8, 21},  // layout characters skipped
                      Record{"<VER>1|0|0</VER>", 1, 0, 0, 1, 1},                // missing pieces read as 0
                      Record{"<VER>1|0|0|x|y</VER>", 1, 0, 0, 1, 1},            // so do pieces that are not numbers
                      Record{"junk", 0, 0, 0, 1, 1},                            // no tags: the first characters
                      Record{"", 0, 0, 0, 1, 1}));

TEST(AutoVersionText, ReadsAsMajorMinorRevisionAndBuild) {
  flash::Runtime run(nullptr, 10, 10);  // a run with no data folder: nothing is stored
  std::vector<std::string> traces;
  // The sink writes into a local vector. It is taken off again before that vector goes out of
  // scope, because the runtime declared earlier is destroyed after it and could still trace.
  flash::setTraceSink([&](std::string_view line) { traces.emplace_back(line); });
  auto version = flash::create<AutoVersion>(1, 0, 0);
  // With no folder to store in, the shared object is refused, yet the counter is still made and
  // usable.
  EXPECT_EQ(traces.back(), "Server path '/' was invalid.");
  flash::setTraceSink(nullptr);
  // A version without revision and build shows neither. Later, minor 2 is padded to two digits as
  // 02, revision 3 to 03 and build 45 to three digits as 045.
  EXPECT_EQ(version->toString(), "1.0");
  version->minor = 10;
  EXPECT_EQ(version->toString(), "1.10");
  version->minor = 2;
  version->revision = 3;
  version->build = 45;
  EXPECT_EQ(version->toString(), "1.02.03 r045");
  EXPECT_EQ(AutoVersion::zeroPad(5, 3), "005");
  // Padding only lengthens: a number already wider than asked for is not cut.
  EXPECT_EQ(AutoVersion::zeroPad(1234, 3), "1234");
}

// --- the intro hands over ------------------------------------------------------------------------

TEST_F(GameTest, TheIntroEndsOnItsLastFrameAndTheNavigatorTakesOver) {
  writeSetup(kFullSetup);
  start();
  // Keeps its own reference, since main drops the holder when the intro ends and the test still
  // has to see that it has left the display list.
  auto holder = main->preloaderMc;
  ASSERT_TRUE(holder);
  // Loading and setup are finished long before this, so the intro is the last condition. It ends
  // somewhere between tick 130 and tick 150.
  tick(130);
  EXPECT_FALSE(main->preloderAni);
  EXPECT_FALSE(traced("initNavigator"));
  tick(20);
  EXPECT_TRUE(main->preloderAni);
  EXPECT_EQ(count("initNavigator"), 1);
  EXPECT_EQ(holder->parent(), nullptr);
  EXPECT_TRUE(uncaught.empty());
  tick(30);
  EXPECT_EQ(count("initNavigator"), 1);
  EXPECT_EQ(count("tryInit"), 3);
}

TEST_F(GameTest, ResizesAfterTheIntroFitOnlyTheNavigator) {
  start();
  tick(150);
  ASSERT_TRUE(main->navigator);
  // The intro holder no longer exists by now, so the resize must not reach for it. The position is
  // (2048 - 1212 * 2) / 2 = -188.
  player->resize(2048, 1536);
  tick();
  EXPECT_EQ(main->navigator->scaleX(), 2);
  EXPECT_EQ(main->navigator->x(), -188);
}

TEST_F(GameTest, DeactivationStopsTheAnalyticsSession) {
  writeSetup(kFullSetup);
  start();
  tick(2);
  player->deactivate();
  tick();
  EXPECT_TRUE(traced("stop"));
  const auto analytics = serviceLog("analytics.jsonl");
  ASSERT_FALSE(analytics.empty());
  // stopSession must be the last entry, so nothing is sent to the service after the session has
  // been closed.
  EXPECT_EQ(analytics.back()["operation"], "stopSession");
}

TEST_F(GameTest, DeactivationSilencesEverySoundAndActivationBringsItBack) {
  start();
  EXPECT_EQ(flash::media::SoundMixer::audioPlaybackMode, "ambient");
  tick(2);
  main->preloaderEnded();  // the start screen, with its music
  // Asks for the playing channels anew on each call. The comparison covers their number as well:
  // one entry at volume 0 means that the music is muted but still playing, so it can continue
  // after activation.
  auto volumes = [] {
    std::vector<double> result;
    for (const auto* channel : flash::media::Audio::current().playing()) result.push_back(channel->volume());
    return result;
  };
  ASSERT_EQ(volumes(), std::vector<double>{1});
  player->deactivate();
  tick();
  EXPECT_EQ(volumes(), std::vector<double>{0});
  player->deactivate();  // not counted: one activation is enough
  tick();
  player->activate();
  tick();
  EXPECT_EQ(volumes(), std::vector<double>{1});
}

}  // namespace
