// What opaque rectangles paint over wholly, checked on its own: the pixels a rectangle covers, what of a box
// they leave, and that drawing shapes only where no later rectangle hides them leaves every pixel as drawing
// them all does.

#include "player/render/Shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using player::render::Clip;
using player::render::Tint;

// Side of the square test buffer, and also its row length in pixels: the pixel at (x, y) is at y *
// kCanvas + x, which the loops below rely on.
constexpr int32_t kCanvas = 120;

// The points keep width and height as given, signs included, while the bounds are put in order: x
// 40 with width -30 gives bounds from 10 to 40.
movie::Shape rectShape(double x, double y, double w, double h, uint32_t fill) {
  movie::Shape s;
  s.kind = movie::Shape::Kind::Rect;
  s.points = {x, y, w, h};
  s.fill = fill;
  s.bounds = {std::min(x, x + w), std::min(y, y + h), std::max(x, x + w), std::max(y, y + h)};
  return s;
}
// The bounds take in half the line's width on each side: centre (60, 20), radii 15 and 12 and a
// line of 2 give 44, 7, 76, 33. With a line of 0 the shape still has a stroke, of no width.
movie::Shape ellipseShape(double cx, double cy, double rx, double ry, uint32_t fill, double line) {
  movie::Shape s;
  s.kind = movie::Shape::Kind::Ellipse;
  s.points = {cx, cy, rx, ry};
  s.fill = fill;
  s.stroke = movie::Stroke{line, 0xff203040};
  s.bounds = {cx - rx - line / 2, cy - ry - line / 2, cx + rx + line / 2, cy + ry + line / 2};
  return s;
}
// Points are x, y pairs in one flat list. No fill is set, so this can't be used where a test reads
// the fill's colour.
movie::Shape polylineShape(std::vector<double> points, double line) {
  movie::Shape s;
  s.kind = movie::Shape::Kind::Polyline;
  s.stroke = movie::Stroke{line, 0xff2e7d32};
  // Starts inside out, so that the first point replaces all four sides.
  s.bounds = {INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (size_t i = 0; i + 1 < points.size(); i += 2) {
    s.bounds = {std::min(s.bounds.left, points[i] - line / 2), std::min(s.bounds.top, points[i + 1] - line / 2),
                std::max(s.bounds.right, points[i] + line / 2), std::max(s.bounds.bottom, points[i + 1] + line / 2)};
  }
  // Moved only now, since the loop above still reads the points.
  s.points = std::move(points);
  return s;
}

// Cairo's clip to the rectangle, as a frame drawn by what changed sets it.
void clipTo(cairo_t* cr, const Clip& clip) {
  // The rectangle goes through the context's current matrix, so this has to be called before a
  // case's matrix is set; afterwards the clip would be scaled or turned along with the shapes.
  cairo_rectangle(cr, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top);
  cairo_clip(cr);
}

// The pixels of a kCanvas square buffer, first filled with an opaque grey, after `draw`.
template <class Draw>
std::vector<uint32_t> drawnOnCanvas(Draw&& draw) {
  std::vector<uint32_t> pixels(size_t(kCanvas) * kCanvas, 0xff808080);
  // Cairo draws straight into the vector's memory, so the vector must neither grow nor go away
  // before the surface is finished.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                                 CAIRO_FORMAT_ARGB32, kCanvas, kCanvas, kCanvas * 4);
  cairo_t* cr = cairo_create(surface);
  draw(cr);
  cairo_destroy(cr);
  // Finishing completes any drawing still pending on the surface, so the vector holds the final
  // pixels when it is returned.
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  return pixels;
}

// The order is cairo's, column by column: x' = xx * x + xy * y + x0 and y' = yx * x + yy * y + y0.
// So (0.96, 0.28, -0.28, 0.96) is a pure turn, as 0.96² + 0.28² = 1.
cairo_matrix_t linearMatrix(double xx, double yx, double xy, double yy, double x0, double y0) {
  cairo_matrix_t m;
  cairo_matrix_init(&m, xx, yx, xy, yy, x0, y0);
  return m;
}

// The pixel check works in one direction: a cover may be smaller than the rectangle, but each
// pixel it claims must have exactly the rectangle's colour.
TEST(RenderCoversTest, ARectangleCoversThePixelsItPaintsOverWhollyAndNoOthers) {
  struct Case {
    const char* what;
    movie::Shape shape;
    cairo_matrix_t m;
    Tint tint;
    bool coversSome;
  };
  Tint half;
  half.am = 0.5;
  Tint tinted;
  tinted.rm = 0.5;
  tinted.bo = 40;
  // Worked through, the mirrored case takes x 40 to 40.4 and x 10 to 85.4, so its negative width
  // and negative scale cancel out. The thin one spans 10.2 to 10.7, inside column 10, and so fills
  // no column wholly.
  const std::vector<Case> cases = {
      {"on whole pixels", rectShape(10, 20, 30, 40, 0xff336699), linearMatrix(1, 0, 0, 1, 0, 0), {}, true},
      {"between pixels", rectShape(10.3, 20.6, 30, 40, 0xff336699), linearMatrix(1, 0, 0, 1, 0.2, 0.7), {}, true},
      {"scaled, at parts of a pixel", rectShape(-3, 5, 20, 13, 0xff336699), linearMatrix(3.167, 0, 0, 3.167, 0.7, 2136.25 - 2100),
       {}, true},
      {"mirrored, of negative width", rectShape(40, 10, -30, 50, 0xff336699), linearMatrix(-1.5, 0, 0, 1.25, 100.4, 3.3), {}, true},
      {"tinted, still opaque", rectShape(10, 20, 30, 40, 0xff336699), linearMatrix(1, 0, 0, 1, 0.5, 0.5), tinted, true},
      {"a thin one within a pixel", rectShape(10.2, 20, 0.5, 40, 0xff336699), linearMatrix(1, 0, 0, 1, 0, 0), {}, false},
      {"of half alpha", rectShape(10, 20, 30, 40, 0xff336699), linearMatrix(1, 0, 0, 1, 0, 0), half, false},
      {"of a colour that lets through", rectShape(10, 20, 30, 40, 0x80336699), linearMatrix(1, 0, 0, 1, 0, 0), {}, false},
      {"turned", rectShape(10, 20, 30, 40, 0xff336699), linearMatrix(0.96, 0.28, -0.28, 0.96, 30, 0), {}, false},
      {"an ellipse", ellipseShape(50, 50, 30, 30, 0xff336699, 0), linearMatrix(1, 0, 0, 1, 0, 0), {}, false},
  };
  const Clip whole{0, 0, kCanvas, kCanvas};
  for (const Case& c : cases) {
    const Clip covered = player::render::coveredBy(c.shape, c.m, c.tint, whole);
    EXPECT_EQ(!covered.empty(), c.coversSome) << c.what;
    // Over a background of another colour, each pixel it covers shows its colour alone.
    const std::vector<uint32_t> alone = drawnOnCanvas([&](cairo_t* cr) {
      cairo_set_matrix(cr, &c.m);
      player::render::drawShape(cr, c.shape, c.tint, false);
    });
    // The buffer holds premultiplied colours, so the tinted fill is converted before comparing.
    // The fill is read unchecked: each case's shape must have one.
    const uint32_t colour = player::render::premultiply(c.tint.apply(*c.shape.fill));
    for (int32_t y = covered.top; y < covered.bottom; ++y) {
      for (int32_t x = covered.left; x < covered.right; ++x) {
        ASSERT_EQ(alone[size_t(y) * kCanvas + size_t(x)], colour) << c.what << ", at " << x << "," << y;
      }
    }
    // Within the clip it is given.
    const Clip part{15, 25, 30, 200};
    // The part reaches down to row 200, past the canvas. A new case whose rectangle went below row
    // 120 would therefore get a lower bottom here than in the cover found for the whole canvas,
    // and the comparison would fail.
    const Clip within = player::render::coveredBy(c.shape, c.m, c.tint, part);
    if (!within.empty()) EXPECT_EQ(within, covered.within(part)) << c.what;
  }
}

// Each pixel in and just around the box is tested against the pieces by itself, so the test
// doesn't depend on how the rest of the box is cut up or in what order the pieces come.
TEST(RenderCoversTest, WhatCoversLeaveOfABoxIsEveryPixelNoneOfThemHidesOnce) {
  struct Case {
    const char* what;
    Clip box;
    std::vector<Clip> covers;
  };
  // Twenty teeth one pixel wide, at 2, 5 and so on to 59, leave twenty gaps two pixels wide.
  std::vector<Clip> comb;  // teeth across the box: too many pieces to keep apart
  for (int32_t x = 2; x < 60; x += 3) comb.push_back({x, 0, x + 1, 50});
  const std::vector<Case> cases = {
      {"nothing covers it", {10, 10, 50, 40}, {}},
      {"a cover elsewhere", {10, 10, 50, 40}, {{60, 0, 70, 100}}},
      {"one hides it all", {10, 10, 50, 40}, {{0, 0, 100, 100}}},
      {"two hide it together", {10, 10, 50, 40}, {{0, 0, 100, 25}, {0, 25, 100, 100}}},
      {"a hole in the middle", {10, 10, 50, 40}, {{20, 20, 30, 30}}},
      {"steps of a gradient", {0, 0, 80, 60}, {{0, 5, 80, 60}, {0, 12, 80, 60}, {0, 40, 80, 60}}},
      {"overlapping covers", {0, 0, 80, 60}, {{10, 10, 50, 50}, {30, 30, 70, 70}, {0, 0, 20, 20}}},
      {"a comb", {0, 0, 60, 40}, comb},
      {"an empty box", {10, 10, 10, 40}, {{60, 0, 70, 100}}},
  };
  // Shared by all the cases, so each call has to replace what the one before left in it; the empty
  // box at the end would show up pieces left over from the comb.
  std::vector<Clip> shown;
  for (const Case& c : cases) {
    player::render::uncovered(c.box, c.covers, shown);
    // Counts hidden pixels that a piece still holds: wasted drawing, but not a wrong picture.
    int32_t hiddenShown = 0;
    // Goes two pixels beyond the box on each side, to catch pieces that stick out.
    for (int32_t y = c.box.top - 2; y < c.box.bottom + 2; ++y) {
      for (int32_t x = c.box.left - 2; x < c.box.right + 2; ++x) {
        const Clip pixel{x, y, x + 1, y + 1};
        const auto in = std::ranges::count_if(shown, [&](const Clip& r) { return r.overlaps(pixel); });
        const bool inBox = c.box.overlaps(pixel);
        const bool hidden = std::ranges::any_of(c.covers, [&](const Clip& r) { return r.overlaps(pixel); });
        ASSERT_LE(in, 1) << c.what << ": pieces overlap at " << x << "," << y;
        if (!inBox) ASSERT_EQ(in, 0) << c.what << ": beyond the box at " << x << "," << y;
        // Holds for the comb too: pieces may be merged over hidden pixels, but a pixel that shows
        // may not be lost.
        if (inBox && !hidden) ASSERT_EQ(in, 1) << c.what << ": lost at " << x << "," << y;
        hiddenShown += int32_t(inBox && hidden && in == 1);
      }
    }
    // Only the comb may keep hidden pixels, since its twenty gaps are too many to hold as separate
    // pieces.
    if (std::string(c.what) != "a comb") EXPECT_EQ(hiddenShown, 0) << c.what << ": all it could leave out";
    // The pixel loop sees no further than two pixels from the box and can't notice an empty piece,
    // so here the list itself must be empty.
    if (std::string(c.what) == "one hides it all" || std::string(c.what) == "two hide it together") {
      EXPECT_TRUE(shown.empty()) << c.what;
    }
  }
}

TEST(RenderCoversTest, ShapesDrawnWhereNothingLaterHidesThemLeaveThePixelsOfDrawingThemAll) {
  // A sky of stacked steps (each from lower down to the same bottom), with a sun and a branch beneath some
  // steps and a bird and an outlined box over them; then, as a later object, a rectangle over part of it.
  std::vector<movie::Shape> art = {
      ellipseShape(60, 20, 15, 12, 0xffffd54f, 2),
      rectShape(5.37, -3, 107.4, 120, 0xff63c1f5),
      polylineShape({-10, 30, 40, 45.5, 90, 38, 130, 60}, 3.5),
      rectShape(5.37, 24.3, 107.4, 93, 0xff70c5f5),
      rectShape(5.37, 51, 107.4, 66, 0xff7ccbf8),
      ellipseShape(30, 70, 10, 6, 0xff3e2723, 1.5),
      rectShape(5.37, 77.7, 107.4, 39.3, 0xff8fd4fa),
      rectShape(20, 60, 30, 20, 0xffa2dbf5),
      polylineShape({10, 90, 50, 85}, 2),
      ellipseShape(90, 50, 8, 5, 0x80ffffff, 0),
  };
  // Picks the rectangle at (20, 60) by its place in the list; a shape put in before it would shift
  // the index.
  art[7].stroke = movie::Stroke{2, 0xff101010};
  // These point into the list of art, which must not grow or be reordered from here on.
  std::vector<const movie::Shape*> shapes;
  for (const movie::Shape& s : art) shapes.push_back(&s);
  const movie::Shape later = rectShape(40, 30, 45.5, 50.25, 0xff1b5e20);

  struct Case {
    const char* what;
    cairo_matrix_t m;
    Tint tint;
  };
  Tint half;
  half.am = 0.5;
  Tint tinted;
  tinted.gm = 0.25;
  tinted.ro = 60;
  const std::vector<Case> cases = {
      {"as it is", linearMatrix(1, 0, 0, 1, 0, 0), {}},
      {"between pixels", linearMatrix(1, 0, 0, 1, 0.3, 0.6), {}},
      {"scaled, at parts of a pixel", linearMatrix(1.0557, 0, 0, 1.0557, -3.3, 2.137), {}},
      {"mirrored", linearMatrix(-0.9, 0, 0, 1.1, 118.4, -1.75), {}},
      {"turned", linearMatrix(0.96, 0.28, -0.28, 0.96, 12, -8), {}},
      {"of half alpha", linearMatrix(1, 0, 0, 1, 0.5, 0.25), half},
      {"tinted", linearMatrix(1, 0, 0, 1, 0.5, 0.25), tinted},
  };
  const std::vector<Clip> clips = {{0, 0, kCanvas, kCanvas}, {13, 7, 97, 88}};
  for (const Case& c : cases) {
    for (const Clip& clip : clips) {
      auto drawLater = [&](cairo_t* cr) {
        cairo_set_matrix(cr, &c.m);
        player::render::drawShape(cr, later, c.tint, false);
      };
      const std::vector<uint32_t> all = drawnOnCanvas([&](cairo_t* cr) {
        clipTo(cr, clip);
        cairo_set_matrix(cr, &c.m);
        for (const movie::Shape* s : shapes) player::render::drawShape(cr, *s, c.tint, false);
        drawLater(cr);
      });
      // Where the rectangle hides nothing, as when turned or at half alpha, this is empty and is
      // still passed on below; it must then leave out nothing.
      const Clip cover = player::render::coveredBy(later, c.m, c.tint, clip);
      const std::vector<uint32_t> shown = drawnOnCanvas([&](cairo_t* cr) {
        clipTo(cr, clip);
        player::render::drawShapes(cr, shapes, c.m, c.tint, false, clip, std::vector<Clip>{cover});
        // Needed for the comparison: the shapes were left out beneath this rectangle, and only
        // drawing it fills those pixels.
        drawLater(cr);
      });
      for (size_t i = 0; i < all.size(); ++i) {
        // Exact, with no tolerance for rounding. The index is turned back into a place: 1330 is
        // column 10, row 11.
        ASSERT_EQ(shown[i], all[i]) << c.what << ", clip " << clip.left << "," << clip.top << ": at " << i % kCanvas
                                    << "," << i / kCanvas;
      }
    }
  }
}

// Here no later covers are passed, so a difference can only come from how drawShapes treats the
// list itself.
TEST(RenderCoversTest, AStackOfRectanglesPutDownTogetherLeavesThePixelsOfFillingThemOneByOne) {
  // A sky of translucent steps from lower down to the same bottom, reaching past the sides, over a sun and a
  // branch, with a band on whole pixels among them and a bird over them: under a fade or tint nothing hides
  // anything, and the steps are put down in one pass.
  std::vector<movie::Shape> art = {
      ellipseShape(60, 30, 25, 18, 0xffffd54f, 2),
      polylineShape({-10, 30, 40, 45.5, 90, 38, 130, 60}, 3.5),
      rectShape(-20, -3.3, 170, 130, 0xcc63c1f5),
      rectShape(-20, 24.3, 170, 103, 0xb070c5f5),
      rectShape(-20, 51.6, 170, 76, 0x907ccbf8),
      rectShape(20, 40, 60, 50, 0x60ff8040),  // (upright edges on whole pixels as it is)
      rectShape(-20, 77.7, 170, 49.3, 0xff8fd4fa),
      rectShape(-20, 98.15, 170, 30, 0x408fd4fa),
      ellipseShape(90, 50, 8, 5, 0x80ffffff, 0),
  };
  std::vector<const movie::Shape*> shapes;
  for (const movie::Shape& s : art) shapes.push_back(&s);
  struct Case {
    const char* what;
    cairo_matrix_t m;
    Tint tint;
  };
  auto alpha = [](double a) {
    Tint t;
    t.am = a;
    return t;
  };
  Tint tinted;
  tinted.gm = 0.25;
  tinted.ro = 60;
  tinted.am = 0.8;
  // The steps run from -20 to 150, so their upright edges stay off the canvas in each case, even
  // shifted or scaled. The band's edges do not: moved by 0.3 they fall at 20.3 and 80.3, partway
  // through a column.
  const std::vector<Case> cases = {
      {"as it is", linearMatrix(1, 0, 0, 1, 0, 0), {}},
      {"fading in", linearMatrix(1, 0, 0, 1, 0, 0), alpha(0.13)},
      {"half faded, between pixels down", linearMatrix(1, 0, 0, 1, 0, 0.6), alpha(0.5)},
      {"between pixels across (the band is drawn as it is)", linearMatrix(1, 0, 0, 1, 0.3, 0.6), alpha(0.7)},
      {"scaled, at parts of a pixel", linearMatrix(1.0557, 0, 0, 1.0557, -3.3, 2.137), alpha(0.9)},
      {"upside down", linearMatrix(1, 0, 0, -1.1, 0, 118.4), alpha(0.6)},
      {"tinted", linearMatrix(1, 0, 0, 1, 0, 0.25), tinted},
  };
  // The second clip cuts through the art, ending at row 88 inside the band, which reaches row 90
  // when unmoved.
  const std::vector<Clip> clips = {{0, 0, kCanvas, kCanvas}, {13, 7, 97, 88}};
  for (const Case& c : cases) {
    for (const Clip& clip : clips) {
      const std::vector<uint32_t> oneByOne = drawnOnCanvas([&](cairo_t* cr) {
        clipTo(cr, clip);
        cairo_set_matrix(cr, &c.m);
        for (const movie::Shape* s : shapes) player::render::drawShape(cr, *s, c.tint, false);
      });
      const std::vector<uint32_t> together = drawnOnCanvas([&](cairo_t* cr) {
        clipTo(cr, clip);
        player::render::drawShapes(cr, shapes, c.m, c.tint, false, clip);
      });
      for (size_t i = 0; i < oneByOne.size(); ++i) {
        // With several translucent layers on one pixel, a rounding difference in any of them that
        // reaches the result fails here, even by one step of one channel.
        ASSERT_EQ(together[i], oneByOne[i]) << c.what << ", clip " << clip.left << "," << clip.top << ": at "
                                            << i % kCanvas << "," << i / kCanvas;
      }
    }
  }
}

}  // namespace
