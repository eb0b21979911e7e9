#pragma once
// What the test programs share: a headless play of the shipped game through the real host (for the
// whole-visit tests), a run played from the test frame by frame (for each minigame's play test), and
// the art contract of a movie's symbols.

#include "support/Art.h"
#include "support/Live.h"
#include "support/Play.h"
