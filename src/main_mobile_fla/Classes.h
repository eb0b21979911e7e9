#pragma once

namespace main_mobile_fla {

// Registers the clip classes of the main movie with the runtime's class registry.
void registerClasses();

}  // namespace main_mobile_fla
