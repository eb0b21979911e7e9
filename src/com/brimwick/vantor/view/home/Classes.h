#pragma once

namespace com::brimwick::vantor::view::home {

// Registers the navigator, the start screen and its parental gate with the runtime's class registry.
void registerClasses();

}  // namespace com::brimwick::vantor::view::home
