#pragma once
// Robert Penner's easing curves in the form the tweens use: the elapsed fraction of the tween (0 to 1)
// to the fraction of the change applied. Each starts at 0 and ends at 1.

namespace com::greensock::easing {

struct Linear {
  static double easeNone(double p);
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

// Backs away before setting off (in) or overshoots before settling (out), by 1.70158.
struct Back {
  static double easeIn(double p);
  static double easeOut(double p);
  static double easeInOut(double p);
};

}  // namespace com::greensock::easing
