#pragma once
// What the game's test programs share: a headless play of the shipped game through the real host (for
// the whole-visit tests), a run played from the test frame by frame (for each minigame's play test),
// the tree's pages with the games written for them, what a run still holds of a dropped object, and
// the art contract of a movie's symbols.

#include "support/Art.h"
#include "support/Games.h"
#include "support/Hooks.h"
#include "support/Live.h"
#include "support/Play.h"
