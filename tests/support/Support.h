#pragma once
// What the test programs share: a headless play of the shipped game through the real host (for the
// whole-visit tests and each minigame's play test), and the art contract of a movie's symbols.

#include "support/Art.h"
#include "support/Play.h"
