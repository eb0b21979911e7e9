#pragma once

namespace com::brimwick::vantor::view::grownup {

// Registers the grown-ups, parents' web and promotion screens with the runtime's class registry.
void registerClasses();

}  // namespace com::brimwick::vantor::view::grownup
