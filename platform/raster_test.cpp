/*
 * Draws on small rasters and compares the whole picture, written as rows of hex digits, with the
 * expected one, so that a stray pixel fails as surely as a missing one. Kept texts, the position
 * and the checksum are read back through their own accessors. Each raster test builds its own
 * rasters, and the font test uses GlyphOf alone.
 */
#include "platform/raster.h"

#include <gtest/gtest.h>

#include "platform/font8x8.h"

namespace platform {
namespace {

std::string Table(const Raster& r) {
  return r.DigitTable(0, 0, r.MaxX(), r.MaxY());
}

TEST(Raster, FreshModeIsBlankWithWhiteSolidDefaults) {
  Raster r(4, 2);
  // A pixel and a background are set first, so the blank table shows that Reset undid both.
  r.PutPixel(1, 1, 3);
  r.SetBackground(8);
  r.Reset();
  EXPECT_EQ(Table(r), "0000\n0000\n");
  EXPECT_EQ(r.Colour(), 15);
  EXPECT_EQ(r.MaxX(), 3);
  EXPECT_EQ(r.MaxY(), 1);
}

TEST(Raster, LinesSolidDottedAndRectangles) {
  struct Case {
    const char* name;
    int w, h;
    void (*draw)(Raster&);
    const char* expected;
  };
  const Case cases[] = {
      {"shallow diagonal", 8, 4, [](Raster& r) { r.Line(0, 0, 5, 2); },
       "FF000000\n00FF0000\n0000FF00\n00000000\n"},
      {"drawn backwards gives the same pixels", 8, 4, [](Raster& r) { r.Line(5, 2, 0, 0); },
       "FF000000\n00FF0000\n0000FF00\n00000000\n"},
      {"dotted: one on, two off from the start", 10, 1,
       [](Raster& r) {
         r.SetLineStyle(LineStyle::kDotted);
         r.Line(0, 0, 9, 0);
       },
       "F00F00F00F\n"},
      {"dotted vertical in colour 7, then solid over it", 2, 5,
       [](Raster& r) {
         r.SetColour(7);
         r.SetLineStyle(LineStyle::kDotted);
         r.MoveTo(0, 0);
         r.LineTo(0, 4);
         r.SetLineStyle(LineStyle::kSolid);
         r.SetColour(15);
         // The position is (0,4) although the dotted line left that pixel dark at step 4; the
         // solid line starts there.
         r.LineTo(1, 4);
       },
       "70\n00\n00\n70\nFF\n"},
      {"rectangle", 5, 4, [](Raster& r) { r.Rectangle(0, 0, 3, 2); },
       "FFFF0\nF00F0\nFFFF0\n00000\n"},
      {"circle of radius 0 is one pixel", 3, 3, [](Raster& r) { r.Circle(1, 1, 0); },
       "000\n0F0\n000\n"},
      {"circle of radius 2", 5, 5, [](Raster& r) { r.Circle(2, 2, 2); },
       "0FFF0\nF000F\nF000F\nF000F\n0FFF0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Raster r(c.w, c.h);
    c.draw(r);
    EXPECT_EQ(Table(r), c.expected);
  }
}

TEST(Raster, ViewportClipsOrNotAtItsEdges) {
  for (bool clip : {true, false}) {
    SCOPED_TRACE(clip ? "clipping" : "not clipping");
    Raster r(10, 6);
    // The viewport is columns 2 to 6 of rows 1 to 4, so the first line spans absolute columns 0 to
    // 10 of row 1 and the second rows 0 to 6 of column 2. Without clipping, the raster's own edge
    // still drops column 10 and row 6.
    r.SetViewport(2, 1, 6, 4, clip);
    r.Line(-2, 0, 8, 0);
    r.Line(0, -1, 0, 5);
    EXPECT_EQ(Table(r),
              clip ? "0000000000\n00FFFFF000\n00F0000000\n00F0000000\n00F0000000\n0000000000\n"
                   : "00F0000000\nFFFFFFFFFF\n00F0000000\n00F0000000\n00F0000000\n00F0000000\n");
  }
}

TEST(Raster, LinesFarOutsideCostNothingAndStillMeetTheScreen) {
  Raster r(6, 3);
  // A span of 4000000000 passes the limit of 4 * (6 + 3) = 36, so the line is cut to columns -1 to
  // 6 before it is walked.
  r.Line(-2000000000, 1, 2000000000, 1);
  r.Line(3, -2000000000, 3, -1000000000);  // wholly outside
  EXPECT_EQ(Table(r), "000000\nFFFFFF\n000000\n");
}

TEST(Raster, BarsWithCloseDotsAreAnchoredToTheScreenAndClipped) {
  Raster r(8, 4);
  r.SetBackground(8);
  // Dots fall on even rows where x + y divides by 4: columns 0 and 4 in row 0, 2 and 6 in row 2.
  // The gaps hold 0 and show background 8.
  r.SetFillStyle(FillPattern::kCloseDots, 13);
  r.Bar(0, 0, 7, 3);
  EXPECT_EQ(Table(r), "D888D888\n88888888\n88D888D8\n88888888\n");

  r.SetFillStyle(FillPattern::kSolid, 1);
  r.Bar(7, 3, 0, 0);  // corners in any order
  r.SetViewport(1, 0, 6, 2, true);
  r.SetFillStyle(FillPattern::kCloseDots, 13);
  // Cut to columns 1 to 6 and rows 0 to 2, the dots stay at the screen's columns; counted from the
  // viewport, row 0 would have them at 1 and 5.
  r.Bar(-3, -3, 20, 20);
  EXPECT_EQ(Table(r), "1888D881\n18888881\n18D888D1\n11111111\n");
}

TEST(Raster, ClearViewportUsesTheBackgroundAndHomesThePosition) {
  Raster r(4, 4);
  r.SetFillStyle(FillPattern::kSolid, 1);
  r.Bar(0, 0, 3, 3);
  r.SetViewport(1, 1, 2, 2, true);
  r.MoveTo(1, 1);
  // Changed after the bar, so that the cleared pixels show 8 while the stored 1s around them keep
  // their colour.
  r.SetBackground(8);
  r.ClearViewport();
  EXPECT_EQ(Table(r), "1111\n1881\n1881\n1111\n");
  EXPECT_EQ(r.CurrentX(), 0);
  EXPECT_EQ(r.CurrentY(), 0);
}

TEST(Raster, TextIsTopLeftAnchoredTransparentAndAdvancesThePosition) {
  Raster r(12, 9);
  r.SetFillStyle(FillPattern::kSolid, 2);
  r.Bar(0, 0, 11, 8);
  r.MoveTo(1, 1);
  r.OutText("T");
  EXPECT_EQ(Table(r),
            "222222222222\n"
            "22FFFFF22222\n"
            "2222F2222222\n"
            "2222F2222222\n"
            "2222F2222222\n"
            "2222F2222222\n"
            "2222F2222222\n"
            "2222F2222222\n"
            "222222222222\n");
  EXPECT_EQ(r.CurrentX(), 9);
  EXPECT_EQ(r.CurrentY(), 1);

  Raster clipped(12, 3);
  clipped.SetViewport(0, 0, 10, 1, true);
  clipped.SetColour(14);
  // The second T starts at column 9 and its glyph lights from column 10, the viewport's last, so
  // one pixel of it remains.
  clipped.MoveTo(1, 0);
  clipped.OutText("TT");  // the second T is cut at the viewport's right edge, both at its bottom
  EXPECT_EQ(Table(clipped), "00EEEEE000E0\n0000E0000000\n000000000000\n");
}

TEST(Raster, KeepsTheTextsShownUntilTheyAreDrawnOverOrCleared) {
  Raster r(200, 100);
  r.SetViewport(50, 10, 199, 99, true);
  r.SetColour(14);
  // Kept anchors are absolute: (5,5) becomes (55,15) with the viewport at (50,10).
  r.MoveTo(5, 5);
  r.OutText("old");
  r.MoveTo(5, 5);
  r.OutText("new");  // the same place: replaces
  r.MoveTo(-40, 20);
  r.OutText("cut");  // left of a clipping viewport: not shown, not kept
  r.SetViewport(50, 10, 199, 99, false);
  r.MoveTo(-40, 20);
  r.OutText("1250");  // outside a viewport that does not clip: shown
  r.MoveTo(20, 60);
  r.OutText("T(ad)");
  const std::vector<RasterText> drawn = {
      {55, 15, "new", 14}, {10, 30, "1250", 14}, {70, 70, "T(ad)", 14}};
  EXPECT_EQ(r.Texts(), drawn);

  r.SetViewport(50, 10, 199, 99, true);
  r.ClearViewport();  // the plot area drawn again: its texts go, the margin's stay
  EXPECT_EQ(r.Texts(), std::vector<RasterText>({{10, 30, "1250", 14}}));
  r.SetViewport(0, 0, 199, 99, true);
  // Covers the anchor (10,30), which is enough to drop the whole text.
  r.Bar(0, 25, 20, 40);
  EXPECT_TRUE(r.Texts().empty());
  r.OutText("x");
  r.Reset();
  EXPECT_TRUE(r.Texts().empty());
}

TEST(Font, PrintableGlyphsAreDistinctAndOthersAreABox) {
  for (int a = 33; a <= 126; ++a) {
    EXPECT_NE(GlyphOf(static_cast<unsigned char>(a)), GlyphOf(' ')) << "code " << a;
    for (int b = a + 1; b <= 126; ++b)
      EXPECT_NE(GlyphOf(static_cast<unsigned char>(a)), GlyphOf(static_cast<unsigned char>(b)))
          << "codes " << a << " and " << b;
  }
  EXPECT_EQ(GlyphOf(200), GlyphOf(7));
  EXPECT_EQ(GlyphOf(' '), (Glyph{}));
}

TEST(Raster, ChecksumFollowsTheShownColours) {
  Raster a(8, 8), b(8, 8);
  EXPECT_EQ(a.Checksum(), b.Checksum());
  b.SetBackground(8);
  EXPECT_NE(a.Checksum(), b.Checksum());
  a.SetFillStyle(FillPattern::kSolid, 8);
  a.Bar(0, 0, 7, 7);
  EXPECT_EQ(a.Checksum(), b.Checksum());  // same picture, other pixel numbers
  // Both hold 64 pixels of 0, so only the size mixed into the checksum tells them apart.
  EXPECT_NE(Raster(8, 8).Checksum(), Raster(4, 16).Checksum());
}

}  // namespace
}  // namespace platform
