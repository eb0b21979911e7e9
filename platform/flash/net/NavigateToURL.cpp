/*
 * Checks a link, hands it to the run's opener and then keeps it in the run's list. Links holds
 * both the opener and the list, one of each per run, and openInBrowser is an opener a host can
 * set.
 */
#include "flash/net/NavigateToURL.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "flash/Runtime.h"
#include "flash/Trace.h"
#include "flash/errors/Error.h"
#include "flash/net/Network.h"

extern char** environ;

namespace flash::net {
namespace {

struct Links {
  std::vector<std::string> opened;
  Opener opener;
};

Links& links() { return Runtime::current().extension<Links>(); }

// The address as it may be shown in a message: control characters escaped.
std::string printable(std::string_view url) {
  std::string text;
  for (char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < ' ' || byte == 0x7f) {
      // Four characters and the closing zero: byte 0x0a becomes \x0a.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      text += escaped;
    } else {
      text += c;
    }
  }
  return text;
}

}  // namespace

void navigateToURL(const std::shared_ptr<URLRequest>& request, std::string_view) {
  // A null request becomes an empty address, which isWebAddress refuses.
  const std::string url = request ? request->url : std::string();
  if (!isWebAddress(url))
    throw errors::Error("Security sandbox violation: navigateToURL may not open \"" + printable(url) + "\"");
  Links& run = links();
  if (run.opener) run.opener(url);  // a link that cannot be opened throws, and is not kept
  run.opened.push_back(url);
}

void setOpener(Opener opener) { links().opener = std::move(opener); }

const std::vector<std::string>& openedLinks() { return links().opened; }

void openInBrowser(const std::string& url) {
  if (!isWebAddress(url)) return;  // never an option or a file for xdg-open
  std::string address = url;
  char program[] = "xdg-open";
  // The argument array takes writable strings, hence the local copies of the name and the address.
  char* const arguments[] = {program, address.data(), nullptr};
  pid_t child = 0;
  if (const int error = posix_spawnp(&child, program, nullptr, nullptr, arguments, environ); error != 0) {
    const std::string why = std::string("navigateToURL: cannot start xdg-open: ") + std::strerror(error);
    traceLine(why);
    throw errors::Error(why);
  }
  // Waiting on the child keeps it from staying a zombie, and a wait that a signal interrupts
  // starts again. The child's id is captured by value because this function returns first.
  std::thread([child] {
    while (waitpid(child, nullptr, 0) == -1 && errno == EINTR) {}
  }).detach();
}

}  // namespace flash::net
