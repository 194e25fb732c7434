// Region rasterisation: pixel centres inside the shape, nonzero winding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ShapeRegion.h"

namespace qen {
namespace {

// Draws the region as text, one character per pixel and a newline after each row. Right and Bottom
// are exclusive, so an area of 6 by 4 gives four rows of six characters.
std::string Rows(const ShapeRegion& r, const TRect& area) {
    std::string s;
    for (int32_t y = area.Top; y < area.Bottom; ++y) {
        for (int32_t x = area.Left; x < area.Right; ++x) s += r.Contains(x, y) ? '#' : '.';
        s += '\n';
    }
    return s;
}

// The right and bottom edges are outside: Rect(2, 1, 5, 3) covers columns 2 to 4 and rows 1 to 2.
// A box of zero width holds no pixel, whatever its height.
TEST(ShapeRegion, RectangleIsItsBox) {
    const ShapeRegion r = ShapeRegion::FromRect(Rect(2, 1, 5, 3));
    EXPECT_EQ(r.Bounds(), Rect(2, 1, 5, 3));
    EXPECT_EQ(Rows(r, Rect(0, 0, 6, 4)), "......\n..###.\n..###.\n......\n");
    EXPECT_TRUE(ShapeRegion::FromRect(Rect(3, 3, 3, 9)).IsEmpty());
}

// The centre is (4, 3) with radii 4 and 3. Row 0 has its pixel centres at y 0.5, where the half
// width is about 2.2, so only columns 2 to 5 lie inside.
TEST(ShapeRegion, EllipseInscribedInItsBox) {
    const ShapeRegion r = ShapeRegion::FromEllipse(Rect(0, 0, 8, 6));
    EXPECT_EQ(Rows(r, Rect(0, 0, 8, 6)),
              "..####..\n"
              ".######.\n"
              "########\n"
              "########\n"
              ".######.\n"
              "..####..\n");
    EXPECT_EQ(r.Bounds(), Rect(0, 0, 8, 6));
}

TEST(ShapeRegion, PolygonNonzeroWindingFillsTheStarCentre) {
    // A five-pointed star drawn in one stroke: even-odd would leave the
    // centre pentagon empty, nonzero winding fills it.
    const std::vector<TPoint> star = {{10, 0}, {16, 20}, {0, 7}, {20, 7}, {4, 20}};
    const ShapeRegion r = ShapeRegion::FromPolygon(star);
    EXPECT_TRUE(r.Contains(10, 10));  // the centre
    EXPECT_TRUE(r.Contains(10, 2));   // the top arm
    EXPECT_FALSE(r.Contains(10, 18)); // between the two lower arms
    EXPECT_FALSE(r.Contains(1, 1));
    // The bounds are checked as limits only, since a sharp tip may cover no pixel centre.
    EXPECT_LE(r.Bounds().Right, 20);
    EXPECT_GE(r.Bounds().Left, 0);
}

// No points, two points and three points on the line y = 3 all enclose no area.
TEST(ShapeRegion, DegeneratePolygonsAreEmpty) {
    const std::vector<TPoint> none, line = {{0, 0}, {5, 5}}, flat = {{0, 3}, {9, 3}, {4, 3}};
    EXPECT_TRUE(ShapeRegion::FromPolygon(none).IsEmpty());
    EXPECT_TRUE(ShapeRegion::FromPolygon(line).IsEmpty());
    EXPECT_TRUE(ShapeRegion::FromPolygon(flat).IsEmpty());
}

TEST(ShapeRegion, RunsStayInsideTheClip) {
    const ShapeRegion r = ShapeRegion::FromEllipse(Rect(-50, -50, 60, 60));
    int pixels = 0;
    r.ForEachRun(Rect(0, 0, 10, 10), [&](int32_t y, int32_t left, int32_t right) {
        EXPECT_GE(left, 0);
        EXPECT_LE(right, 10);
        EXPECT_TRUE(y >= 0 && y < 10);
        pixels += right - left;
    });
    // The circle has centre (5, 5) and radius 55, so it covers the whole 10 by 10 clip and the run
    // lengths add up to 100.
    EXPECT_EQ(pixels, 100);
}

}  // namespace
}  // namespace qen
