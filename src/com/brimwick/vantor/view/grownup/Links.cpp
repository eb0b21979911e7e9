/*
 * Asks the system to open an address in a new browser window. A runtime Error thrown on the way is
 * traced and goes no further, so the calling screen carries on.
 */
#include "com/brimwick/vantor/view/grownup/Links.h"

#include "flash/Object.h"
#include "flash/Trace.h"
#include "flash/errors/Error.h"
#include "flash/net/NavigateToURL.h"
#include "flash/net/URLRequest.h"

namespace com::brimwick::vantor::view::grownup {

void openLink(const std::string& address) {
  const auto request = flash::create<flash::net::URLRequest>(address);
  try {
    flash::net::navigateToURL(request, "_blank");
  } catch (const flash::errors::Error&) { flash::trace("Error occurred!"); }
}

}  // namespace com::brimwick::vantor::view::grownup
