#pragma once
// Opening the maker's pages in the system browser, for the parents' screens.

#include <string>

namespace com::brimwick::vantor::view::grownup {

// Opens the address in a new browser window. An address the opener refuses (the empty one among
// them) writes "Error occurred!" to the trace log and does nothing else.
void openLink(const std::string& address);

}  // namespace com::brimwick::vantor::view::grownup
