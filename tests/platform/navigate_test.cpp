// navigateToURL: only web addresses with a host are opened, each once, through the run's opener;
// the browser opener hands the address to xdg-open as one argument, with no shell in between.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "Fixture.h"
#include "TempDir.h"
#include "flash/net/NavigateToURL.h"
#include "flash/net/URLRequest.h"

namespace {

using namespace std::string_literals;
using flash::create;
using flash::net::navigateToURL;
using flash::net::openedLinks;
using flash::net::openInBrowser;
using flash::net::setOpener;
using flash::net::URLRequest;

class NavigateTest : public vantor_test::PlayerTest {
 protected:
  // Builds a fresh URLRequest for each call and leaves out the window argument, so these tests run
  // with navigateToURL's default for it.
  void open(const std::string& url) { navigateToURL(create<URLRequest>(url)); }
};

TEST_F(NavigateTest, WebAddressesAreRecordedAndHandedToTheOpener) {
  std::vector<std::string> opened;
  // Called before an opener is set: the link is still recorded but handed to nobody, which is why
  // `opened` ends with one address and openedLinks() with two.
  open("https://example.com/parents?lang=lt");
  setOpener([&](const std::string& url) { opened.push_back(url); });
  navigateToURL(create<URLRequest>("http://127.0.0.1:8080/a#b"), "_self");

  EXPECT_EQ(openedLinks(),
            (std::vector<std::string>{"https://example.com/parents?lang=lt", "http://127.0.0.1:8080/a#b"}));
  EXPECT_EQ(opened, (std::vector<std::string>{"http://127.0.0.1:8080/a#b"}));
}

TEST_F(NavigateTest, AnythingElseThrowsAndOpensNothing) {
  bool opened = false;
  setOpener([&](const std::string&) { opened = true; });
  // Each entry breaks a different part of the check: no scheme, another scheme, an option-like
  // dash, an empty host, a space or control character, a port that is not a number, a leading
  // space.
  for (const std::string& url : {""s, "javascript:alert(1)"s, "file:///etc/passwd"s, "-x"s, "--help"s, "mailto:a@b.c"s,
                                 "www.example.com"s, "http://"s, "http:///x"s, "http://a b/"s, "http://a/\nb"s,
                                 "http://a/\x1b[2J"s, "http://a:x/"s, " http://a/"s}) {
    SCOPED_TRACE(url);
    try {
      open(url);
      // Reached only if open() returned. ADD_FAILURE neither throws nor leaves the test, so the
      // remaining addresses are still tried.
      ADD_FAILURE() << "opened";
    } catch (const flash::errors::Error& error) {
      EXPECT_TRUE(error.message.starts_with("Security sandbox violation")) << error.message;
      EXPECT_EQ(error.message.find('\x1b'), std::string::npos);  // shown with its control characters escaped
    }
  }
  EXPECT_THROW(navigateToURL(nullptr), flash::errors::Error);
  EXPECT_FALSE(opened);
  EXPECT_TRUE(openedLinks().empty());
}

TEST_F(NavigateTest, EachRunStartsWithNoLinksAndNoOpener) {
  open("https://example.com/");
  bool opened = false;
  setOpener([&](const std::string&) { opened = true; });
  {
    // A second run nested inside the fixture's own. Links and opener belong to the run, so the
    // outer ones are out of reach until this scope ends and are back unchanged after it.
    player::Player next(nullptr, {});
    EXPECT_TRUE(openedLinks().empty());
    open("https://example.com/other");
    EXPECT_EQ(openedLinks(), (std::vector<std::string>{"https://example.com/other"}));
  }
  EXPECT_FALSE(opened);
  EXPECT_EQ(openedLinks(), (std::vector<std::string>{"https://example.com/"}));
}

// A stand-in xdg-open first on the PATH: it appends its argument count and arguments to a file.
class BrowserTest : public vantor_test::PlayerTest {
 protected:
  BrowserTest() : savedPath(std::getenv("PATH") ? std::getenv("PATH") : "") {
    // `$0` is the path the script was started by, so the log lands beside it in `bin`. The count
    // comes before the first argument: an address split in two would read `2|...`.
    const auto script = bin.write("xdg-open", "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> \"$0.log\"\n");
    chmod(script.c_str(), 0755);
    // Put in front of the old PATH, so the lookup finds this script before an installed xdg-open.
    setenv("PATH", (bin.path().string() + ":" + savedPath).c_str(), 1);
  }
  ~BrowserTest() override { setenv("PATH", savedPath.c_str(), 1); }

  // The lines the stand-in wrote, once there are `count` of them (polling; five minutes mean a fault,
  // even in a sanitizer build on a busy machine).
  std::vector<std::string> linesOnceThereAre(size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    for (;;) {
      std::vector<std::string> lines;
      std::string text = bin.read("xdg-open.log");
      // Only text ended by a newline counts, so a line still being written is left for the next
      // poll: "1|a\n1|b" gives just "1|a".
      for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
      // Past the deadline it returns what there is, so the caller's comparison fails instead of
      // the test hanging.
      if (lines.size() >= count || std::chrono::steady_clock::now() > deadline) return lines;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  vantor_test::TempDir bin;
  std::string savedPath;
};

TEST_F(BrowserTest, TheAddressReachesXdgOpenAsOneArgumentWithNoShell) {
  // A shell would run `touch pwned` from this, with ${IFS} giving the space that the address
  // itself may not contain.
  const std::string tricky = "https://example.com/?q=$(touch${IFS}pwned)&r=`id`;x|y'z\"";
  openInBrowser("-x");  // refused: never reaches xdg-open
  openInBrowser(tricky);
  EXPECT_EQ(linesOnceThereAre(1), (std::vector<std::string>{"1|" + tricky}));
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(BrowserTest, AMissingXdgOpenIsTracedAndTheLinkFailsAsARefusedOneDoes) {
  // Nothing creates this directory, and it is the whole PATH, so no xdg-open can be found. The
  // destructor puts the old PATH back.
  setenv("PATH", (bin.path() / "empty").c_str(), 1);
  flash::net::setOpener(&openInBrowser);
  EXPECT_THROW(flash::net::navigateToURL(flash::create<flash::net::URLRequest>("https://example.com/")),
               flash::errors::Error);
  // Fatal, unlike the EXPECT checks, because the next line indexes traces[0].
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_TRUE(traces[0].starts_with("navigateToURL: cannot start xdg-open: ")) << traces[0];
  EXPECT_TRUE(flash::net::openedLinks().empty()) << "what was not opened is not kept";
}

}  // namespace
