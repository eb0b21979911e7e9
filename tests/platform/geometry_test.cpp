/*
 * Exercises how display objects place, measure and hit-test themselves, using sprites built from a
 * small JSON symbol set. An object's position can be written as properties (x, y, scale, rotation)
 * or as a whole matrix through transform(), and the tests check that each view follows the other.
 * GeometryTest loads the symbols in SetUp; the fixtures derived from it call that first and then
 * hang their own objects on the stage. Bounds, coordinate conversion, reparenting and hit tests
 * then run through the resulting chain of parents.
 */
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "MovieFixture.h"
#include "flash/display/Sprite.h"

using flash::create;
using flash::display::DisplayObject;
using flash::display::Sprite;
using flash::geom::ColorTransform;
using flash::geom::Matrix;
using flash::geom::Point;
using flash::geom::Rectangle;

namespace {

// For values that went through sines, divisions or several matrices. Values expected to be stored
// or snapped exactly are compared with EXPECT_EQ or equals instead.
constexpr double kTolerance = 1e-9;

// A 20 x 10 box from the origin, and a U opening downwards: 30 x 30 with a 10-wide notch from y 10.
const char* kGeometrySymbols = R"([
  { "class": "test.Box", "base": "Sprite",
    "shapes": [ { "type": "rect", "x": 0, "y": 0, "w": 20, "h": 10, "fill": "#f00" } ] },
  { "class": "test.Wide", "base": "Sprite",
    "shapes": [ { "type": "rect", "x": 0, "y": 0, "w": 550, "h": 10, "fill": "#00f" } ] },
  { "class": "test.U", "base": "Sprite",
    "shapes": [ { "type": "polygon", "points": [0, 0, 30, 0, 30, 30, 20, 30, 20, 10, 10, 10, 10, 30, 0, 30],
                  "fill": "#0f0" } ] }
])";

::testing::AssertionResult nearly(const Point& actual, const Point& expected) {
  // A NaN coordinate makes the comparison false and so falls through to the failure below.
  if (std::abs(actual.x - expected.x) <= kTolerance && std::abs(actual.y - expected.y) <= kTolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not (" << expected.x << ", "
                                       << expected.y << ")";
}

::testing::AssertionResult nearly(const Rectangle& actual, const Rectangle& expected) {
  const double diffs[] = {actual.x - expected.x, actual.y - expected.y, actual.width - expected.width,
                          actual.height - expected.height};
  for (double diff : diffs) {
    // The negated <= makes a NaN difference count as a failure.
    if (!(std::abs(diff) <= kTolerance)) {
      return ::testing::AssertionFailure() << actual.toString() << " is not " << expected.toString();
    }
  }
  return ::testing::AssertionSuccess();
}

class GeometryTest : public moviefixture::MovieTest {
 protected:
  // make("test.Box") and the like need these symbols, so a derived fixture has to run this before
  // creating its objects.
  void SetUp() override { load(kGeometrySymbols); }
};

TEST_F(GeometryTest, RotationIsKeptAsSetButWrappedOnceIntoPlusMinus180) {
  struct Case {
    double set, read;
  };
  for (const Case& c : {Case{45, 45}, Case{180, 180}, Case{-180, -180}, Case{190, -170}, Case{540, 180},
                        Case{-190, 170}, Case{-540, -180}, Case{359.5, -0.5}}) {
    // A fresh sprite for each case, so the wrapped angle cannot depend on the one before. 190 −
    // 360 = −170 and 540 − 360 = 180; both 180 and −180 are kept with the sign they were given.
    auto s = create<Sprite>();
    s->setRotation(c.set);
    EXPECT_DOUBLE_EQ(s->rotation(), c.read) << "set " << c.set;
    // The same value goes in again by property name, which must lead to the same wrapping as the
    // typed setter.
    s->setProperty("rotation", c.set);
    EXPECT_DOUBLE_EQ(s->rotation(), c.read) << "set by name " << c.set;
  }
}

// stage > outer (at 100, 50, scaled 2 x 3) > inner (at 10, 0, turned 90°).
class ChainTest : public GeometryTest {
 protected:
  void SetUp() override {
    GeometryTest::SetUp();
    outer = create<Sprite>();
    outer->setX(100);
    outer->setY(50);
    outer->setScaleX(2);
    outer->setScaleY(3);
    inner = create<Sprite>();
    inner->setX(10);
    inner->setRotation(90);
    outer->addChild(inner);
    stage().addChild(outer);
  }
  // Kept by the fixture so that tests can hang content under inner and ask for results in outer's
  // space.
  std::shared_ptr<Sprite> outer, inner;
};

TEST_F(ChainTest, LocalToGlobalAndBackGoThroughEveryTransformOfTheChain) {
  struct Case {
    Point local, global;
  };
  // inner (x, y) -> outer (10 - y, x) -> stage (100 + 2 (10 - y), 50 + 3 x)
  for (const Case& c :
       {Case{{0, 0}, {120, 50}}, Case{{5, 0}, {120, 65}}, Case{{0, 5}, {110, 50}}, Case{{-4, 2}, {116, 38}}}) {
    // For local (5, 0): a quarter turn and the offset give (10, 5) in outer, then 100 + 2·10 = 120
    // and 50 + 3·5 = 65 on the stage. The line after this runs the same pair backwards.
    EXPECT_TRUE(nearly(inner->localToGlobal(c.local), c.global)) << c.local.x << ", " << c.local.y;
    EXPECT_TRUE(nearly(inner->globalToLocal(c.global), c.local)) << c.global.x << ", " << c.global.y;
  }
}

TEST_F(ChainTest, GetBoundsGivesTheContentBoxInTheSpaceAsked) {
  auto box = make("test.Box");
  inner->addChild(box);
  box->setX(1);  // the box spans x 1..21, y 0..10 in inner's space

  // In its own space the box ignores its own x of 1, and a null target gives the same answer.
  // Asked in inner's space, the box does include that offset.
  EXPECT_TRUE(nearly(box->getBounds(box.get()), {0, 0, 20, 10}));
  EXPECT_TRUE(nearly(box->getBounds(nullptr), {0, 0, 20, 10}));
  EXPECT_TRUE(nearly(box->getBounds(inner.get()), {1, 0, 20, 10}));
  EXPECT_TRUE(nearly(inner->getBounds(inner.get()), {1, 0, 20, 10}));
  // In outer: x' = 10 - y, y' = x  -> x 0..10, y 1..21
  EXPECT_TRUE(nearly(box->getBounds(outer.get()), {0, 1, 10, 20}));
  // On the stage: x 100..120, y 53..113
  EXPECT_TRUE(nearly(box->getBounds(&stage()), {100, 53, 20, 60}));
  // From the stage into the box's own space.
  EXPECT_TRUE(nearly(stage().getBounds(box.get()), {0, 0, 20, 10}));
}

TEST_F(GeometryTest, WidthAndHeightAreTheContentBoundsInTheParentSpace) {
  struct Case {
    double scaleX, scaleY, rotation, width, height;
  };
  for (const Case& c : {Case{1, 1, 0, 20, 10}, Case{2, 3, 0, 40, 30}, Case{1, 1, 90, 10, 20}, Case{2, 1, -90, 10, 40},
                        Case{-1, 1, 0, 20, 10}}) {
    // A quarter turn swaps the sides after scaling: with scaleX 2 and −90° the 40 long side stands
    // upright, so width is 10 and height 40. A mirrored box still reports a positive width.
    auto box = make("test.Box");
    box->setScaleX(c.scaleX);
    box->setScaleY(c.scaleY);
    box->setRotation(c.rotation);
    EXPECT_NEAR(box->width(), c.width, kTolerance) << c.scaleX << " " << c.scaleY << " " << c.rotation;
    EXPECT_NEAR(box->height(), c.height, kTolerance) << c.scaleX << " " << c.scaleY << " " << c.rotation;
  }
}

TEST_F(GeometryTest, WidthAndHeightOfAContainerIncludeItsChildren) {
  auto holder = create<Sprite>();
  auto box = make("test.Box");
  holder->addChild(box);
  // Moves the box to x −5..15 in the holder. The holder's width is the 20 its content spans, times
  // 3; the distance from the holder's origin does not count.
  box->setX(-5);
  box->setScaleY(2);
  holder->setScaleX(3);
  EXPECT_NEAR(holder->width(), 60, kTolerance);
  EXPECT_NEAR(holder->height(), 20, kTolerance);
}

TEST_F(GeometryTest, SettingWidthAndHeightRescalesFromTheUnscaledContent) {
  auto box = make("test.Box");
  // The scale is the wanted size over the unscaled size: 50 / 20 = 2.5 and 5 / 10 = 0.5.
  box->setWidth(50);
  box->setHeight(5);
  EXPECT_NEAR(box->scaleX(), 2.5, kTolerance);
  EXPECT_NEAR(box->scaleY(), 0.5, kTolerance);

  // A size of 0 leaves a scale of 0, so the later sizes cannot be worked out from the current
  // width. They have to start from the unscaled 20 x 10, giving 30 / 20 = 1.5 and 40 / 10 = 4.
  box->setWidth(0);
  box->setHeight(0);
  EXPECT_EQ(box->width(), 0);
  EXPECT_EQ(box->height(), 0);
  box->setWidth(30);
  box->setHeight(40);
  EXPECT_NEAR(box->width(), 30, kTolerance);
  EXPECT_NEAR(box->height(), 40, kTolerance);
  EXPECT_NEAR(box->scaleX(), 1.5, kTolerance);
  EXPECT_NEAR(box->scaleY(), 4, kTolerance);
}

TEST_F(GeometryTest, WidthAndHeightReadBackInWholeTwips) {
  struct Case {
    double scale, width;
  };
  // 550 x 0.9975 is 548.625: a twip and a half, which the runtime keeps as 548.6.
  for (const Case& c : {Case{0.9975, 548.6}, Case{1.0 / 3, 183.35}, Case{0.0001, 0.05}, Case{0.00001, 0}}) {
    auto wide = make("test.Wide");
    wide->setScaleX(c.scale);
    wide->setScaleY(c.scale);
    EXPECT_EQ(wide->width(), c.width) << c.scale;
    // There are 20 twips to a pixel. nearbyint, in its default mode, takes an exact half to the
    // even neighbour, which is how 10972.5 twips of width become 10972, or 548.6. A third of 550
    // is 3666.67 twips, which go up to 3667, or 183.35.
    EXPECT_EQ(wide->height(), std::nearbyint(10 * c.scale * 20) / 20) << c.scale;
  }

  // A twip added to the width at a time, from 0.
  auto box = make("test.Box");
  box->setWidth(0);
  for (double expected : {0.05, 0.1, 0.15, 0.2}) {
    // Each step builds on the value read back, so rounding errors must not pile up. In doubles 0.1
    // + 0.05 is slightly more than 0.15, and EXPECT_EQ passes only because the width is snapped to
    // a whole twip again.
    box->setWidth(box->width() + 1.0 / 20);
    EXPECT_EQ(box->width(), expected);
  }
}

TEST_F(GeometryTest, ANegativeOrNaNWidthOrHeightIsIgnored) {
  for (double bad : {-1.0, -100.0, std::numeric_limits<double>::quiet_NaN()}) {
    auto box = make("test.Box");
    // A scale other than 1 shows that a bad value leaves the current scale alone and does not
    // reset it: the width stays at 2 · 20 = 40.
    box->setScaleX(2);
    box->setWidth(bad);
    box->setHeight(bad);
    EXPECT_NEAR(box->width(), 40, kTolerance) << bad;
    EXPECT_NEAR(box->height(), 10, kTolerance) << bad;
    EXPECT_EQ(box->scaleX(), 2);
    EXPECT_EQ(box->scaleY(), 1);
  }
}

TEST_F(GeometryTest, TransformMatrixSetIsReadBackWithScaleAndRotationDerived) {
  struct Case {
    double scaleX, scaleY, degrees, x, y;
  };
  for (const Case& c :
       {Case{1, 1, 0, 0, 0}, Case{2, 3, 30, 5, -7}, Case{0.5, 4, -120, 1, 2}, Case{1, 1, 180, 10, 10}}) {
    const double r = c.degrees * std::numbers::pi / 180;
    // (a, b) is where the x axis goes and (c, d) where the y axis goes, each as long as its scale.
    const Matrix m(c.scaleX * std::cos(r), c.scaleX * std::sin(r), -c.scaleY * std::sin(r), c.scaleY * std::cos(r), c.x,
                   c.y);
    auto s = create<Sprite>();
    s->transform().setMatrix(m);
    const Matrix back = s->transform().matrix();
    // Compared exactly: the matrix must come back as it was set. One rebuilt from the derived
    // scale and rotation could differ in the last bits.
    EXPECT_TRUE(back.equals(m)) << back.toString() << " is not " << m.toString();
    EXPECT_NEAR(s->scaleX(), c.scaleX, kTolerance);
    EXPECT_NEAR(s->scaleY(), c.scaleY, kTolerance);
    EXPECT_NEAR(s->rotation(), c.degrees, kTolerance);
    EXPECT_EQ(s->x(), c.x);
    EXPECT_EQ(s->y(), c.y);
  }
}

// The matrix of scale, rotation (degrees) and translation, as the properties make it.
Matrix placed(double scaleX, double scaleY, double degrees, double x = 0, double y = 0) {
  // Degrees, as the rotation property takes them, become the radians the standard functions want.
  const double r = degrees * std::numbers::pi / 180;
  return Matrix(scaleX * std::cos(r), scaleX * std::sin(r), -scaleY * std::sin(r), scaleY * std::cos(r), x, y);
}

::testing::AssertionResult nearly(const Matrix& actual, const Matrix& expected) {
  const double diffs[] = {actual.a - expected.a, actual.b - expected.b,   actual.c - expected.c,
                          actual.d - expected.d, actual.tx - expected.tx, actual.ty - expected.ty};
  for (double diff : diffs) {
    if (!(std::abs(diff) <= kTolerance)) {
      return ::testing::AssertionFailure() << actual.toString() << " is not " << expected.toString();
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_F(GeometryTest, AMirroringMatrixReadsANegativeScaleYAndAnAxisOfLengthZeroTakesNoAngle) {
  struct Case {
    const char* name;
    Matrix m;
    double scaleX, scaleY, rotation;
  };
  // A matrix cannot tell which axis was mirrored, so the flip is read as a negative scaleY and the
  // angle follows the x axis. That is why scale (−2, 3) at 30° reads back as (2, −3) at 30 − 180 =
  // −150°. When the x axis has no length, the angle comes from the y axis: (−1, 0) is a y axis
  // turned by 90°.
  for (const Case& c : {
           Case{"flipped upside down", Matrix(1, 0, 0, -1, 5, 6), 1, -1, 0},
           Case{"flipped sideways", Matrix(-1, 0, 0, 1, 5, 6), 1, -1, 180},
           Case{"turned, y mirrored", placed(2, -3, 30, 7, 8), 2, -3, 30},
           Case{"turned, x mirrored", placed(-2, 3, 30, 7, 8), 2, -3, -150},
           Case{"no x axis", Matrix(0, 0, -1, 0, 0, 0), 0, 1, 90},
           Case{"no y axis", Matrix(0, 2, 0, 0, 0, 0), 2, 0, 90},
           Case{"nothing", Matrix(0, 0, 0, 0, 1, 2), 0, 0, 0},
       }) {
    auto s = create<Sprite>();
    s->transform().setMatrix(c.m);
    EXPECT_TRUE(s->transform().matrix().equals(c.m)) << c.name;
    EXPECT_NEAR(s->scaleX(), c.scaleX, kTolerance) << c.name;
    EXPECT_NEAR(s->scaleY(), c.scaleY, kTolerance) << c.name;
    EXPECT_NEAR(s->rotation(), c.rotation, kTolerance) << c.name;
    // The matrix the properties make again is the same.
    s->setX(s->x());
    // Tolerance is needed here, unlike in the exact check above, because the matrix has now been
    // made from the derived scale and angle.
    EXPECT_TRUE(nearly(s->transform().matrix(), c.m)) << c.name;
  }
}

TEST_F(GeometryTest, ASkewedMatrixIsKeptAndThePropertiesChangeItAroundTheSkew) {
  const Matrix skewed(1, 0, 0.5, 1, 3, 4);  // the y axis leans right
  auto s = create<Sprite>();
  s->transform().setMatrix(skewed);
  EXPECT_TRUE(s->transform().matrix().equals(skewed));
  EXPECT_NEAR(s->scaleX(), 1, kTolerance);
  // scaleY is the length of the y axis (0.5, 1), about 1.118, and not the d entry of 1.
  EXPECT_NEAR(s->scaleY(), std::hypot(0.5, 1), kTolerance);
  EXPECT_NEAR(s->rotation(), 0, kTolerance);

  // Turning turns the whole skewed shape; scaling x stretches only the x axis.
  s->setRotation(90);
  // The translation is left out at first because Matrix::rotate would turn it too. Setting the
  // rotation property pivots around the object's own origin, so 3 and 4 are added back afterwards
  // and stay the same.
  Matrix turned(1, 0, 0.5, 1, 0, 0);
  turned.rotate(std::numbers::pi / 2);
  turned.translate(3, 4);
  EXPECT_TRUE(nearly(s->transform().matrix(), turned));
  s->setScaleX(2);
  // Going from scale 1 to 2 doubles a and b alone; the leaning y axis in c and d keeps both its
  // length and direction.
  EXPECT_TRUE(nearly(s->transform().matrix(), Matrix(2 * turned.a, 2 * turned.b, turned.c, turned.d, 3, 4)));
}

TEST_F(GeometryTest, PropertiesMakeTheMatrix) {
  auto s = create<Sprite>();
  s->setX(3);
  s->setY(4);
  s->setScaleX(2);
  s->setRotation(90);
  const Matrix m = s->transform().matrix();
  // Scale 2 along an x axis turned by 90° gives (a, b) = (0, 2), and the unscaled y axis points to
  // (−1, 0).
  EXPECT_NEAR(m.a, 0, kTolerance);
  EXPECT_NEAR(m.b, 2, kTolerance);
  EXPECT_NEAR(m.c, -1, kTolerance);
  EXPECT_NEAR(m.d, 0, kTolerance);
  EXPECT_EQ(m.tx, 3);
  EXPECT_EQ(m.ty, 4);
  // A later property change is seen by the matrix.
  s->setRotation(0);
  // With the rotation gone the x scale of 2 shows up in a again, although m was read earlier from
  // the same object.
  EXPECT_NEAR(s->transform().matrix().a, 2, kTolerance);
}

TEST_F(GeometryTest, AlphaIsTheColourTransformsAlphaMultiplier) {
  auto parent = create<Sprite>();
  auto child = create<Sprite>();
  parent->addChild(child);

  child->setAlpha(0.5);
  EXPECT_EQ(child->transform().colorTransform().alphaMultiplier, 0.5);

  // Starts as the identity, so just the red offset and the alpha multiplier differ from no change.
  ColorTransform tint;
  tint.redOffset = 40;
  tint.alphaMultiplier = 0.25;
  child->transform().setColorTransform(tint);
  EXPECT_EQ(child->alpha(), 0.25);
  EXPECT_EQ(child->transform().colorTransform().redOffset, 40);
  EXPECT_EQ(child->transform().colorTransform().alphaMultiplier, 0.25);

  // Writes the alpha multiplier alone; replacing the whole transform would lose the red offset set
  // above.
  child->setAlpha(0.5);
  EXPECT_EQ(child->transform().colorTransform().redOffset, 40);  // the tint stays
  parent->setAlpha(0.5);
  // The parent's alpha multiplies in: 0.5 · 0.5 = 0.25.
  EXPECT_DOUBLE_EQ(child->transform().concatenatedColorTransform().alphaMultiplier, 0.25);
}

// The game's screen on the stage, scaled to fit and centred as the navigator is, holding a turned
// and unevenly scaled sprite, a mirrored one, and one nested in the turned one.
class ReparentTest : public GeometryTest {
 protected:
  void SetUp() override {
    GeometryTest::SetUp();
    // The stage goes in under a name too, so that a move can start or end there like in any other
    // container.
    parents["stage"] = &stage();
    auto screen = holder("screen", stage(), 1.35, 1.35, 0, -40, 25);
    // Created before "nested", which hangs inside it. Its uneven scale and its turn are what bring
    // skew into the conversions between parents.
    auto turned = holder("turned", *screen, 2, 0.5, 30, 120, 80);
    holder("mirrored", *screen, -1.5, 0.8, -75, 300, 150);
    holder("nested", *turned, 0.7, 0.7, 110, 15, -10);
  }

  // Makes an empty sprite with the given placement, adds it to the container and records it under
  // its name for the table of moves.
  std::shared_ptr<Sprite> holder(const std::string& name, flash::display::DisplayObjectContainer& in, double scaleX,
                                 double scaleY, double rotation, double x, double y) {
    auto s = create<Sprite>();
    s->setScaleX(scaleX);
    s->setScaleY(scaleY);
    s->setRotation(rotation);
    s->setX(x);
    s->setY(y);
    in.addChild(s);
    parents[name] = s.get();
    return s;
  }

  // Plain pointers that do not own anything. The sprites are kept alive by the display list they
  // were added to, so the entries hold as long as that tree stays in place.
  std::map<std::string, flash::display::DisplayObjectContainer*> parents;
};

TEST_F(ReparentTest, MovingToAnotherParentThroughTheMatricesKeepsTheObjectWhereItIsOnTheStage) {
  // The moves go sideways between branches, down into a child, up to an ancestor, and from and to
  // the stage itself.
  const std::pair<const char*, const char*> moves[] = {
      {"turned", "mirrored"}, {"mirrored", "nested"}, {"nested", "screen"},
      {"screen", "turned"},   {"turned", "stage"},    {"stage", "nested"},
  };
  const Point corners[] = {{0, 0}, {20, 0}, {0, 10}, {20, 10}};
  for (const auto& [from, to] : moves) {
    auto box = make("test.Box");
    box->setX(10);
    box->setY(20);
    box->setRotation(15);
    box->setScaleX(1.2);
    parents[from]->addChild(box);
    std::vector<Point> before;
    // Taken while the box is still under its old parent; these stage positions are what the move
    // has to preserve.
    for (const Point& p : corners) before.push_back(box->localToGlobal(p));
    const Rectangle bounds = box->getBounds(&stage());

    auto* newParent = parents[to];
    // Has to be read before addChild, since afterwards it would already contain the new parent's
    // transform.
    Matrix m = box->transform().concatenatedMatrix();
    Matrix inv = newParent->transform().concatenatedMatrix();
    inv.invert();
    // concat appends, so a point goes from the box to the stage and then back into the new
    // parent's space. The result is the local matrix that cancels the new parent's transform.
    m.concat(inv);
    box->transform().setMatrix(m);
    newParent->addChild(box);

    const std::string move = std::string(from) + " to " + to;
    // An ASSERT, because the position checks below would say nothing about the move if the box had
    // not changed parents.
    ASSERT_EQ(box->parentRaw(), newParent) << move;
    for (size_t i = 0; i < before.size(); ++i) EXPECT_TRUE(nearly(box->localToGlobal(corners[i]), before[i])) << move;
    EXPECT_TRUE(nearly(box->getBounds(&stage()), bounds)) << move;
    // Exact equality: adding to the new parent must not touch the matrix. m can be skewed here,
    // which a scale and a rotation alone could not express.
    EXPECT_TRUE(box->transform().matrix().equals(m)) << move;
    // Leaves the containers empty again, so a box from one move is not part of the next.
    newParent->removeChild(box);
  }
}

// The U at 100, 100 on the stage: arms x 100..110 and 120..130, notch x 110..120 below y 110.
class HitTest : public GeometryTest {
 protected:
  void SetUp() override {
    GeometryTest::SetUp();
    u = make("test.U");
    u->setX(100);
    u->setY(100);
    stage().addChild(u);
  }
  // Held by the fixture so that the object survives being taken off the stage in some of the
  // tests.
  std::shared_ptr<DisplayObject> u;
};

TEST_F(HitTest, WithoutTheShapeFlagTheBoundingBoxIsHitWithItOnlyTheShape) {
  struct Case {
    double x, y;
    bool box, shape;
  };
  for (const Case& c :
       {Case{105, 105, true, true}, Case{115, 105, true, true}, Case{105, 125, true, true}, Case{115, 120, true, false},
        Case{115, 129, true, false}, Case{135, 105, false, false}, Case{99, 120, false, false}}) {
    // (115, 120) lies in the notch between the arms: inside the bounding box but outside the
    // shape. (115, 105) is in the bar above it, so both tests hit.
    EXPECT_EQ(u->hitTestPoint(c.x, c.y), c.box) << c.x << ", " << c.y;
    EXPECT_EQ(u->hitTestPoint(c.x, c.y, true), c.shape) << c.x << ", " << c.y;
  }
}

TEST_F(HitTest, TheShapeTestGoesThroughTheTransformsAndIntoChildren) {
  auto holder = create<Sprite>();
  stage().addChild(holder);
  // Takes u from the stage into the holder, so the holder's scale now applies to it.
  holder->addChild(u);
  holder->setScaleX(2);  // the U's arms on the stage: x 200..220 and 240..260, y 100..130
  // Stage x 210 is 105 in the holder, which falls in the left arm. Stage x 230 is 115, which falls
  // in the notch, so just the box test hits there.
  EXPECT_TRUE(holder->hitTestPoint(210, 120, true));
  EXPECT_FALSE(holder->hitTestPoint(230, 120, true));
  EXPECT_TRUE(holder->hitTestPoint(230, 120, false));
  // The point where u used to be: in the holder it is x 57.5, left of the U, which starts at 100.
  EXPECT_FALSE(u->hitTestPoint(115, 105, true));
}

TEST_F(HitTest, AHiddenShapeStillCounts) {
  u->setVisible(false);
  EXPECT_TRUE(u->hitTestPoint(105, 105, true));
  EXPECT_TRUE(u->hitTestPoint(105, 105, false));
}

TEST_F(HitTest, OffTheListTheBoxTestGoesThroughTheObjectsOwnTransform) {
  stage().removeChild(u);
  struct Case {
    double x, y, scale, rotation;
    std::vector<std::pair<Point, bool>> points;
  };
  // At (50, 0) with scale 2 the U covers x 50..110 and y 0..60, so (109, 59) hits and (111, 5)
  // misses. Turned by 90° at the origin it covers x −30..0 and y 0..30. The misses at (5, 5) and
  // (15, 15) would be hits if the object's own transform were ignored.
  const Case cases[] = {
      {100, 100, 1, 0, {{{105, 105}, true}, {{129, 129}, true}, {{5, 5}, false}, {{131, 105}, false}}},
      {50, 0, 2, 0, {{{109, 59}, true}, {{45, 5}, false}, {{111, 5}, false}}},
      {0, 0, 1, 90, {{{-15, 15}, true}, {{15, 15}, false}}},
  };
  for (const Case& c : cases) {
    // The same object serves all cases, so each one sets every property it relies on and nothing
    // carries over from the case before.
    u->setX(c.x);
    u->setY(c.y);
    u->setScaleX(c.scale);
    u->setScaleY(c.scale);
    u->setRotation(c.rotation);
    for (const auto& [p, hit] : c.points) {
      EXPECT_EQ(u->hitTestPoint(p.x, p.y), hit) << "at " << c.x << ", " << c.y << " scale " << c.scale << " rotation "
                                                << c.rotation << ": " << p.x << ", " << p.y;
    }
  }
}

TEST_F(HitTest, AnObjectOffTheStageIsNeverHitWithTheShapeFlag) {
  stage().removeChild(u);
  // At the origin the point (5, 5) lies in the U's top bar, so a miss can come only from the
  // object being off the stage.
  u->setX(0);
  u->setY(0);
  EXPECT_FALSE(u->hitTestPoint(5, 5, true));
  auto holder = create<Sprite>();
  holder->addChild(u);
  // Having a parent is not enough: the holder is not on the stage either, so its child cannot be
  // hit.
  EXPECT_FALSE(holder->hitTestPoint(5, 5, true));
}

}  // namespace
