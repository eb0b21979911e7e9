/*
 * Checks four small value types, Matrix, Rectangle, Point and ColorTransform, against worked
 * numbers, with no display list involved. Mostly each test runs a table of cases through one
 * operation and prints the failing input. Results that pass through sines or inversion are
 * compared with the near overloads or EXPECT_NEAR, while results expected to come out bit for bit
 * go through equals. Several tests pin down the order of operations, which differs between the
 * types: Matrix::concat puts its argument after the current transform, ColorTransform::concat puts
 * it before.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "flash/geom/ColorTransform.h"
#include "flash/geom/Matrix.h"
#include "flash/geom/Point.h"
#include "flash/geom/Rectangle.h"

using flash::geom::ColorTransform;
using flash::geom::Matrix;
using flash::geom::Point;
using flash::geom::Rectangle;

namespace {

constexpr double pi = std::numbers::pi;
// Tighter than the 1e-9 used in near, for single coordinates that come straight from sine and
// cosine. cos(pi / 2) is about 6e-17 in doubles, so an exact comparison with 0 would fail.
constexpr double eps = 1e-12;

::testing::AssertionResult near(const Matrix& actual, const Matrix& expected) {
  const double diffs[] = {actual.a - expected.a, actual.b - expected.b,   actual.c - expected.c,
                          actual.d - expected.d, actual.tx - expected.tx, actual.ty - expected.ty};
  for (double diff : diffs) {
    // Written as a negated <= so that a NaN difference, which compares false with everything, is a
    // failure instead of slipping through.
    if (!(std::abs(diff) <= 1e-9)) {
      return ::testing::AssertionFailure() << actual.toString() << " is not " << expected.toString();
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult near(const Rectangle& actual, const Rectangle& expected) {
  const double diffs[] = {actual.x - expected.x, actual.y - expected.y, actual.width - expected.width,
                          actual.height - expected.height};
  for (double diff : diffs) {
    if (!(std::abs(diff) <= 1e-9)) {
      return ::testing::AssertionFailure() << actual.toString() << " is not " << expected.toString();
    }
  }
  return ::testing::AssertionSuccess();
}

// ---------------------------------------------------------------------------------------------
// Matrix

TEST(Matrix, ConcatAppliesThisThenTheArgument) {
  struct Case {
    Matrix first, second, expected;
  };
  // In the third case a = 1·7 + 2·9 = 25 and tx = 5·7 + 6·9 + 11 = 100. The fourth swaps the
  // operands and gets a different matrix, so an implementation with the order reversed cannot pass
  // both.
  const Case cases[] = {
      // Translate then scale: the translation is scaled too.
      {{1, 0, 0, 1, 10, 0}, {2, 0, 0, 2, 0, 0}, {2, 0, 0, 2, 20, 0}},
      // Scale then translate: the translation is not.
      {{2, 0, 0, 2, 0, 0}, {1, 0, 0, 1, 10, 0}, {2, 0, 0, 2, 10, 0}},
      {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}, {25, 28, 57, 64, 100, 112}},
      {{7, 8, 9, 10, 11, 12}, {1, 2, 3, 4, 5, 6}, {31, 46, 39, 58, 52, 76}},
  };
  for (const Case& c : cases) {
    // A copy, because concat changes the matrix in place and the case is needed unchanged for the
    // product and the stepwise check below.
    Matrix m = c.first;
    m.concat(c.second);
    EXPECT_TRUE(m.equals(c.expected)) << m.toString();
    EXPECT_TRUE((c.first * c.second).equals(c.expected));
    const Point p(3, -7);
    const Point viaBoth = m.transformPoint(p);
    const Point stepByStep = c.second.transformPoint(c.first.transformPoint(p));
    EXPECT_DOUBLE_EQ(viaBoth.x, stepByStep.x);
    EXPECT_DOUBLE_EQ(viaBoth.y, stepByStep.y);
  }
}

TEST(Matrix, InvertWorkedValues) {
  EXPECT_TRUE(Matrix(2, 0, 0, 4, 10, 20).inverted().equals(Matrix(0.5, 0, 0, 0.25, -5, -5)));
  // The determinant is 1·4 − 2·3 = −2, so a = 4 / −2 = −2 and c = −3 / −2 = 1.5. The translation
  // is the old one sent through the inverted part and negated: tx = −(5·−2 + 6·1.5) = 1.
  EXPECT_TRUE(Matrix(1, 2, 3, 4, 5, 6).inverted().equals(Matrix(-2, 1, 1.5, -0.5, 1, -2)));
}

TEST(Matrix, InvertUndoesRotationScaleAndTranslation) {
  Matrix rotated;
  rotated.rotate(0.7);
  Matrix everything;
  everything.scale(2, -0.5);
  everything.rotate(-2.3);
  everything.translate(40, -12.5);
  const Matrix cases[] = {rotated, {3, 0, 0, -0.25, 0, 0}, {1, 0, 0, 1, 5, -3}, everything, {1, 2, 3, 4, 5, 6}};
  for (const Matrix& m : cases) {
    // The product is checked both ways round, since operator* depends on the order of its
    // operands.
    EXPECT_TRUE(near(m.inverted() * m, Matrix())) << m.toString();
    EXPECT_TRUE(near(m * m.inverted(), Matrix())) << m.toString();
    const Point p = m.inverted().transformPoint(m.transformPoint({17, -4}));
    EXPECT_NEAR(p.x, 17, 1e-9);
    EXPECT_NEAR(p.y, -4, 1e-9);
  }
}

TEST(Matrix, InvertOfSingularMatrixZeroesAllButTheNegatedTranslation) {
  // Three ways to a zero determinant: proportional rows (1·4 − 2·2 = 0), a vanished x axis, and
  // nothing but translation. The translation (7, −3) comes out as (−7, 3) in each, with no
  // division by zero leaking infinities or NaN.
  const Matrix cases[] = {{1, 2, 2, 4, 7, -3}, {0, 0, 0, 5, 7, -3}, {0, 0, 0, 0, 7, -3}};
  for (Matrix m : cases) {
    m.invert();
    EXPECT_TRUE(m.equals(Matrix(0, 0, 0, 0, -7, 3))) << m.toString();
  }
}

TEST(Matrix, RotateAndScaleComeAfterTheCurrentTransform) {
  Matrix m(1, 0, 0, 1, 10, 0);
  m.rotate(pi / 2);
  EXPECT_TRUE(near(m, Matrix(0, 1, -1, 0, 0, 10)));  // the translation turned with the rest
  // The point (1, 0) first moves to (11, 0) and then turns a quarter to (0, 11). A positive angle
  // takes the x axis towards the y axis.
  Point p = m.transformPoint({1, 0});
  EXPECT_NEAR(p.x, 0, eps);
  EXPECT_NEAR(p.y, 11, eps);

  Matrix s(1, 2, 3, 4, 10, 5);
  s.scale(2, 3);
  // Scaling by (2, 3) doubles a, c and tx, which feed x, and triples b, d and ty, which feed y. So
  // tx goes from 10 to 20 and ty from 5 to 15.
  EXPECT_TRUE(s.equals(Matrix(2, 6, 6, 12, 20, 15)));

  // Rotation then scale differs from scale then rotation when the scale is not uniform.
  Matrix rs;
  rs.rotate(pi / 2);
  rs.scale(2, 3);
  // The opposite order would give (0, 2, −3, 0, 0, 0), so this result tells the two apart.
  EXPECT_TRUE(near(rs, Matrix(0, 3, -2, 0, 0, 0)));
}

TEST(Matrix, CreateBoxIsIdentityRotateScaleTranslate) {
  // Filled with nines so that any field createBox failed to overwrite would show up in the result.
  Matrix m(9, 9, 9, 9, 9, 9);
  m.createBox(2, 3, pi / 2, 10, 20);
  EXPECT_TRUE(near(m, Matrix(0, 3, -2, 0, 10, 20)));
  // (1, 0) turns to (0, 1), scales to (0, 3) and moves to (10, 23).
  const Point p = m.transformPoint({1, 0});
  EXPECT_NEAR(p.x, 10, eps);
  EXPECT_NEAR(p.y, 23, eps);

  // The arguments left out mean no rotation and no offset; the 10 and 20 from the call before must
  // not survive.
  m.createBox(2, 3);
  EXPECT_TRUE(m.equals(Matrix(2, 0, 0, 3, 0, 0)));

  struct Box {
    double sx, sy, r, dx, dy;
  };
  for (const Box& box : {Box{1.5, -0.5, 0.3, 4, 5}, Box{-2, 0.25, -2.9, -100, 0.5}}) {
    Matrix built;
    built.createBox(box.sx, box.sy, box.r, box.dx, box.dy);
    Matrix stepwise;
    // This order has to match createBox. Both boxes scale unevenly, so exchanging rotate and scale
    // would give another matrix.
    stepwise.rotate(box.r);
    stepwise.scale(box.sx, box.sy);
    stepwise.translate(box.dx, box.dy);
    EXPECT_TRUE(near(built, stepwise));
  }
}

TEST(Matrix, TransformRectGivesTheBoundsOfTheTransformedCorners) {
  Matrix quarter;
  quarter.rotate(pi / 2);
  // (10, 0) lands on (0, 10) and (0, 20) on (−20, 0), so the box runs from x −20 to 0 and y 0 to
  // 10.
  EXPECT_TRUE(near(quarter.transformRect({0, 0, 10, 20}), Rectangle(-20, 0, 20, 10)));

  Matrix eighth;
  eighth.rotate(pi / 4);
  eighth.translate(100, 50);
  // Half the diagonal of the 10 x 10 square. Turned by 45° its corners lie at (0, 0), (h, h), (0,
  // 2h) and (−h, h) before the move by (100, 50).
  const double h = 10 / std::sqrt(2.0);
  EXPECT_TRUE(near(eighth.transformRect({0, 0, 10, 10}), Rectangle(100 - h, 50, 2 * h, 2 * h)));

  // A mirror turns the corners around; the box still has a positive size.
  EXPECT_TRUE(near(Matrix(-2, 0, 0, 1, 0, 0).transformRect({1, 2, 3, 4}), Rectangle(-8, 2, 6, 4)));
}

TEST(Matrix, TextForm) {
  EXPECT_EQ(Matrix().toString(), "(a=1, b=0, c=0, d=1, tx=0, ty=0)");
  // Whole values print without a decimal point, and 1e21 takes the exponent form with an explicit
  // plus sign.
  EXPECT_EQ(Matrix(0.5, -2, 1e21, 3, -5, 0.25).toString(), "(a=0.5, b=-2, c=1e+21, d=3, tx=-5, ty=0.25)");
}

// ---------------------------------------------------------------------------------------------
// Rectangle

TEST(Rectangle, ContainsIncludesLeftAndTopButNotRightAndBottom) {
  const Rectangle r(10, 20, 30, 40);
  struct Case {
    double x, y;
    bool inside;
  };
  // The ranges are half open: x from 10 up to but not including 40, y from 20 up to but not
  // including 60. Two rectangles laid side by side therefore never both contain a point on their
  // shared edge.
  const Case cases[] = {
      {10, 20, true},  {39.999, 59.999, true}, {25, 40, true},     {40, 30, false},
      {20, 60, false}, {40, 60, false},        {9.999, 30, false}, {20, 19.999, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(r.contains(c.x, c.y), c.inside) << c.x << "," << c.y;
    EXPECT_EQ(r.containsPoint({c.x, c.y}), c.inside);
  }
  // With zero size the left edge is also the excluded right edge, so not even its own corner is
  // inside.
  EXPECT_FALSE(Rectangle(5, 5, 0, 0).contains(5, 5));
}

TEST(Rectangle, Intersection) {
  struct Case {
    Rectangle a, b, expected;
  };
  // Without overlap the expected result is the default rectangle, not a degenerate one at the
  // meeting place: sharing an edge gives (0, 0, 0, 0), not (10, 0, 0, 5).
  const Case cases[] = {
      {{0, 0, 10, 10}, {5, 6, 10, 10}, {5, 6, 5, 4}},
      {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}},  // one inside the other
      {{0, 0, 10, 10}, {10, 0, 5, 5}, {}},           // sharing only an edge
      {{0, 0, 10, 10}, {20, 20, 5, 5}, {}},          // apart
      {{0, 0, 10, 10}, {2, 2, 0, 5}, {}},            // empty
      {{0, 0, 10, 10}, {2, 2, 5, -1}, {}},           // negative size is empty
  };
  for (const Case& c : cases) {
    // Both orders are tried because intersection and intersects must be symmetric. The pairs hold
    // pointers so the rectangles are not copied.
    for (const auto& [a, b] : {std::pair{&c.a, &c.b}, std::pair{&c.b, &c.a}}) {
      EXPECT_TRUE(a->intersection(*b).equals(c.expected)) << a->intersection(*b).toString();
      EXPECT_EQ(a->intersects(*b), !c.expected.isEmpty()) << a->toString() << " " << b->toString();
    }
  }
}

TEST(Rectangle, UnionIgnoresEmptyRectangles) {
  struct Case {
    Rectangle a, b, expected;
  };
  // In the second case x covers −5..−4 and 20..22, giving −5 with width 27, and y covers 2..3 and
  // −3..−1, giving −3 with height 6. When both inputs are empty the result is the default
  // rectangle, and neither input's position is kept.
  const Case cases[] = {
      {{0, 0, 10, 10}, {5, 6, 10, 10}, {0, 0, 15, 16}},
      {{-5, 2, 1, 1}, {20, -3, 2, 2}, {-5, -3, 27, 6}},
      {{0, 0, 10, 10}, {100, 100, 0, 5}, {0, 0, 10, 10}},
      {{0, 0, 10, 10}, {-100, -100, 50, -1}, {0, 0, 10, 10}},
      {{3, 4, 0, 0}, {100, 100, -1, 5}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.a.unionWith(c.b).equals(c.expected)) << c.a.unionWith(c.b).toString();
    EXPECT_TRUE(c.b.unionWith(c.a).equals(c.expected)) << c.b.unionWith(c.a).toString();
  }
}

TEST(Rectangle, InflateGrowsEverySide) {
  Rectangle r(10, 20, 30, 40);
  // Each side moves by the amount given, so the size changes by twice as much: width 30 + 2·5 =
  // 40, height 40 − 2·2 = 36. A negative amount shrinks.
  r.inflate(5, -2);
  EXPECT_TRUE(r.equals(Rectangle(5, 22, 40, 36)));
}

TEST(Rectangle, TextForm) {
  EXPECT_EQ(Rectangle(0, 0, 10, 20).toString(), "(x=0, y=0, w=10, h=20)");
  EXPECT_EQ(Rectangle(-1.5, 2, 0.1, 3).toString(), "(x=-1.5, y=2, w=0.1, h=3)");
}

// ---------------------------------------------------------------------------------------------
// Point

TEST(Point, LengthAndDistance) {
  EXPECT_DOUBLE_EQ(Point(3, -4).length(), 5);
  EXPECT_DOUBLE_EQ(Point::distance({1, 1}, {-2, -3}), 5);
  EXPECT_DOUBLE_EQ(Point::distance({-2, -3}, {1, 1}), 5);
  EXPECT_DOUBLE_EQ(Point::distance({7, 7}, {7, 7}), 0);
}

TEST(Point, InterpolateRunsFromTheSecondPointToTheFirst) {
  const Point a(10, 20), b(-2, 4);
  struct Case {
    double f, x, y;
  };
  // The factor is the weight of the first point: at 0.25, x = −2 + 0.25·12 = 1 and y = 4 + 0.25·16
  // = 8. It is not clamped, so 2 runs past the first point to (22, 36).
  for (const Case& c : {Case{0, -2, 4}, Case{1, 10, 20}, Case{0.5, 4, 12}, Case{0.25, 1, 8}, Case{2, 22, 36}}) {
    const Point p = Point::interpolate(a, b, c.f);
    EXPECT_DOUBLE_EQ(p.x, c.x) << c.f;
    EXPECT_DOUBLE_EQ(p.y, c.y) << c.f;
  }
}

TEST(Point, Polar) {
  struct Case {
    double len, angle, x, y;
  };
  for (const Case& c :
       {Case{2, 0, 2, 0}, Case{2, pi / 2, 0, 2}, Case{1, pi, -1, 0}, Case{4, -pi / 6, 2 * std::sqrt(3.0), -2}}) {
    // The angle is in radians. Length 4 at −30° gives x = 4·cos 30° = 2√3 and y = −2.
    const Point p = Point::polar(c.len, c.angle);
    EXPECT_NEAR(p.x, c.x, eps);
    EXPECT_NEAR(p.y, c.y, eps);
  }
}

TEST(Point, NormalizeScalesToTheGivenLength) {
  Point p(3, 4);
  p.normalize(10);
  EXPECT_DOUBLE_EQ(p.x, 6);
  EXPECT_DOUBLE_EQ(p.y, 8);
  Point zero;
  zero.normalize(10);
  // A zero point has no direction to stretch. It must stay as it is, where dividing by its length
  // would give NaN.
  EXPECT_TRUE(zero.equals(Point()));
}

TEST(Point, TextForm) { EXPECT_EQ(Point(1.5, -2).toString(), "(x=1.5, y=-2)"); }

// ---------------------------------------------------------------------------------------------
// ColorTransform

TEST(ColorTransform, ApplyClampsAndDropsTheFraction) {
  struct Case {
    ColorTransform t;
    uint32_t in, out;
  };
  // Colours are packed as 0xAARRGGBB, while a transform lists its multipliers, then its offsets,
  // as red, green, blue, alpha. In the fourth case alpha is 128 − 129 = −1 and stops at 0, yet the
  // colour channels keep their values under zero alpha.
  const Case cases[] = {
      {{}, 0x80FF4020, 0x80FF4020},
      // 255 · 0.5 = 127.5 → 127; 3 · 0.5 + 0.9 = 2.4 → 2.
      {{0.5, 0.5, 0.5, 0.5, 0, 0, 0.9, 0}, 0xFFFF1003, 0x7F7F0802},
      // Offsets push past either end.
      {{1, 1, 1, 1, 200, -300, 0, 0}, 0x80804020, 0x80FF0020},
      {{1, 1, 1, 1, 0, 0, 0, -129}, 0x80FFFFFF, 0x00FFFFFF},
      {{1, 1, 1, 2, 0, 0, 0, 0}, 0x90000000, 0xFF000000},
      // A negative multiplier gives 0 rather than wrapping.
      {{-1, 1, 1, 1, 0, 0, 0, 0}, 0xFF406080, 0xFF006080},
      // Fading to white.
      {{0.5, 0.5, 0.5, 1, 128, 128, 128, 0}, 0xCC000000, 0xCC808080},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.t.apply(c.in), c.out) << std::hex << c.in << " through " << c.t.toString();
  }
}

TEST(ColorTransform, ColorSetsTheOffsetsAndClearsTheColourMultipliers) {
  ColorTransform t(0.5, 0.6, 0.7, 0.8, 1, 2, 3, 4);
  // The three bytes become the red, green and blue offsets and those multipliers drop to 0, so the
  // source colour no longer contributes. The alpha multiplier and offset stay at 0.8 and 4.
  t.setColor(0x336699);
  EXPECT_TRUE(t.equals(ColorTransform(0, 0, 0, 0.8, 0x33, 0x66, 0x99, 4)));
  EXPECT_EQ(t.color(), 0x336699u);
  // Whatever the source colour, only its alpha shows through.
  EXPECT_EQ(t.apply(0xFF123456), 0xD0336699u);  // alpha 0xFF · 0.8 + 4 = 208
}

TEST(ColorTransform, ColorReadsOffsetsAsIntegers) {
  // Fractions are cut off, not rounded: 1.7, 2.2 and 3.9 read as 1, 2 and 3.
  EXPECT_EQ(ColorTransform(1, 1, 1, 1, 1.7, 2.2, 3.9, 0).color(), 0x010203u);
  // Offsets outside 0..255 spill over, as the shifts of the runtime let them.
  EXPECT_EQ(ColorTransform(1, 1, 1, 1, 0, 0, -1, 0).color(), 0xFFFFFFFFu);
  // 256 shifted left by 8 is 0x10000, so what overflows from green arrives as 1 in the red byte.
  EXPECT_EQ(ColorTransform(1, 1, 1, 1, 0, 256, 0, 0).color(), 0x010000u);
}

TEST(ColorTransform, ConcatEqualsApplyingTheArgumentFirst) {
  const ColorTransform darken(0.5, 0.5, 0.5, 1, 0, 0, 0, 0);
  const ColorTransform tint(1, 0.5, 0, 1, 20, 10, 100, -16);
  const ColorTransform boost(2, 1, 1, 0.5, 10, 0, 0, 8);
  const ColorTransform pairs[][2] = {{darken, tint}, {tint, darken}, {boost, tint}, {tint, boost}};
  // Channels chosen so that no intermediate step clamps or drops a fraction.
  const uint32_t colours[] = {0x40204060, 0x80100000, 0xA0604020};
  for (const auto& [outer, inner] : pairs) {
    ColorTransform combined = outer;
    combined.concat(inner);
    for (uint32_t c : colours) {
      // The combined transform clamps once, the two separate steps twice. With offsets +200 and
      // then −100, an input of 100 would give 155 in two steps but 200 combined, so the equality
      // holds only for channels that stay in range throughout.
      EXPECT_EQ(combined.apply(c), outer.apply(inner.apply(c)))
          << std::hex << c << ": " << outer.toString() << " after " << inner.toString();
    }
  }
  ColorTransform combined = boost;
  combined.concat(tint);
  // The outer multiplier also scales the inner offset: red is 2·20 + 10 = 50 and alpha 0.5·−16 + 8
  // = 0.
  EXPECT_TRUE(combined.equals(ColorTransform(2, 0.5, 0, 0.5, 50, 10, 100, 0))) << combined.toString();
}

TEST(ColorTransform, IdentityAndTextForm) {
  EXPECT_TRUE(ColorTransform().isIdentity());
  // One non-zero offset is enough to stop a transform being the identity, even with all
  // multipliers at 1.
  EXPECT_FALSE(ColorTransform(1, 1, 1, 1, 0, 0, 0, 1).isIdentity());
  EXPECT_EQ(ColorTransform().toString(),
            "(redMultiplier=1, greenMultiplier=1, blueMultiplier=1, alphaMultiplier=1, redOffset=0, "
            "greenOffset=0, blueOffset=0, alphaOffset=0)");
  EXPECT_EQ(ColorTransform(0.5, 0, 2, 1, -10, 0, 255, 0.25).toString(),
            "(redMultiplier=0.5, greenMultiplier=0, blueMultiplier=2, alphaMultiplier=1, redOffset=-10, "
            "greenOffset=0, blueOffset=255, alphaOffset=0.25)");
}

}  // namespace
