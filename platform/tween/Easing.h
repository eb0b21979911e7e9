#pragma once
// Robert Penner's easing curves in the form the tweens use: the elapsed fraction of the tween (0 to 1)
// to the fraction of the change applied. Each starts at 0 and ends at 1.

namespace com::greensock::easing {

// No easing: the change goes at an even pace (easeIn is the same curve under another name).
struct Linear {
  static double easeNone(double p);
  static double easeIn(double p);
};

struct Quad {
  static double easeIn(double p);
  static double easeOut(double p);
  static double easeInOut(double p);
};

struct Circ {
  static double easeIn(double p);
  static double easeOut(double p);
  static double easeInOut(double p);
};

// Backs away before setting off (in) or overshoots before settling (out), by 1.70158; in-out does both,
// by 1.70158 × 1.525.
struct Back {
  static double easeIn(double p);
  static double easeOut(double p);
  static double easeInOut(double p);
};

}  // namespace com::greensock::easing
