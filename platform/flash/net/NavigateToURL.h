#pragma once
// Outward links: opens a web address in the user's browser.
//
// Only absolute http: and https: addresses with a host and no spaces, backslashes or control
// characters are opened (so an address can never start with "-" and be read as an option). Every
// accepted address is kept in the run's list of opened links, then handed to the run's opener.
//
// The opener is per run and opens nothing by default: tests and --headless never start a browser.
// The window host switches the browser on with setOpener(openInBrowser); a host that wants to log
// links sets its own opener.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "flash/net/URLRequest.h"

namespace flash::net {

// Opens the request's address. Throws flash::errors::Error (a security sandbox violation) for a null
// request, an empty address or one that may not be opened, and whatever the opener throws when it
// cannot open it; nothing is opened or kept then. The window name
// is accepted and has no effect: the browser decides where the page opens.
void navigateToURL(const std::shared_ptr<URLRequest>& request, std::string_view window = "_blank");

using Opener = std::function<void(const std::string& url)>;
// Sets how this run opens links; a null opener opens nothing.
void setOpener(Opener opener);
// The links navigateToURL accepted in this run, in order.
const std::vector<std::string>& openedLinks();

// The browser opener: starts `xdg-open <url>` (the address is one argument, no shell) and reaps it
// on a thread of its own, so nothing waits for the browser. When xdg-open cannot be started, it
// traces why and throws flash::errors::Error, as navigateToURL does for a link it may not open.
void openInBrowser(const std::string& url);

}  // namespace flash::net
