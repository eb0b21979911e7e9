/*
 * Computes easing curves as plain functions of the elapsed fraction, without state; the in-out
 * forms join two half-size curves at the middle.
 */
#include "tween/Easing.h"

#include <cmath>

namespace com::greensock::easing {

namespace {

constexpr double overshoot = 1.70158;
constexpr double inOutOvershoot = overshoot * 1.525;

}  // namespace

double Linear::easeNone(double p) { return p; }
double Linear::easeIn(double p) { return p; }

double Quad::easeIn(double p) { return p * p; }
double Quad::easeOut(double p) { return 1 - (1 - p) * (1 - p); }
double Quad::easeInOut(double p) { return p < 0.5 ? 2 * p * p : 1 - 2 * (1 - p) * (1 - p); }

// p must not pass 1, or the root is taken of a negative number.
double Circ::easeIn(double p) { return 1 - std::sqrt(1 - p * p); }
double Circ::easeOut(double p) { return std::sqrt(1 - (p - 1) * (p - 1)); }
double Circ::easeInOut(double p) {
  const double t = 2 * p;
  return t < 1 ? (1 - std::sqrt(1 - t * t)) / 2 : (std::sqrt(1 - (t - 2) * (t - 2)) + 1) / 2;
}

// Negative until p reaches overshoot / (overshoot + 1), about 0.63: at 0.5 it gives about -0.088.
double Back::easeIn(double p) { return p * p * ((overshoot + 1) * p - overshoot); }
double Back::easeOut(double p) {
  // Runs from -1 to 0, mirroring easeIn: at p = 0.5 the result is about 1.088.
  const double q = p - 1;
  return q * q * ((overshoot + 1) * q + overshoot) + 1;
}
double Back::easeInOut(double p) {
  const double t = 2 * p;
  if (t < 1) return t * t * ((inOutOvershoot + 1) * t - inOutOvershoot) / 2;
  const double q = t - 2;
  return (q * q * ((inOutOvershoot + 1) * q + inOutOvershoot) + 2) / 2;
}

}  // namespace com::greensock::easing
