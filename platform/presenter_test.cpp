/*
 * Checks how a raster becomes terminal output (sixel, kitty or character cells) or an SDL window,
 * and how graphics mode picks among these. A raster is drawn first, then either encoded directly
 * and compared byte for byte, or shown through a presenter on a fake terminal whose recorded
 * writes are examined. The presenter tests put the presenter in an inner block or reset it,
 * because part of what they check happens in its destructor. Tests that depend on a display set or
 * clear the environment variables themselves, and these belong to the whole process, so such a
 * test must not count on what an earlier one left.
 */
#include "platform/presenter.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/key_translate.h"
#include "platform/sdl_api.h"

namespace platform {
namespace {

// A terminal in memory. It keeps only the latest write, while the log takes just entering and
// leaving, so a test must look at the bytes before the next write replaces them. The fields are
// open so that a test can change the size and then call the stored resize handler itself.
class FakeHost : public GraphicsHost {
 public:
  void EnterGraphics() override { log += "[enter]"; }
  void LeaveGraphics() override { log += "[leave]"; }
  void WriteRaw(std::string_view bytes) override {
    ++writes;
    last = std::string(bytes);
  }
  int Columns() const override { return columns; }
  int Lines() const override { return lines; }
  bool SupportsSixel() const override { return sixel; }
  bool Utf8() const override { return utf8; }
  // With the default size of 0 this answers false, and the sixel presenter then stays at one dot a
  // pixel.
  bool PixelSize(int& width, int& height) const override {
    width = pixelWidth;
    height = pixelHeight;
    return pixelWidth > 0;
  }
  // Assigning nullptr empties the stored function, which lets a test see that a presenter has
  // withdrawn its handler.
  void SetResizeHandler(std::function<void()> handler) override { resized = std::move(handler); }
  std::string log, last;
  int writes = 0;
  int columns = 80, lines = 24;
  int pixelWidth = 0, pixelHeight = 0;  // 0: the terminal gives no pixel size
  bool sixel = false, utf8 = true;
  std::function<void()> resized;
};

// Names match by exact case: "Window" is as unknown as the empty text, and both give the automatic
// choice.
TEST(Presenter, KindNamesOfTheEnvironmentVariable) {
  const std::pair<const char*, PresenterKind> cases[] = {
      {"window", PresenterKind::kWindow}, {"sixel", PresenterKind::kSixel},
      {"kitty", PresenterKind::kKitty},   {"cells", PresenterKind::kCells},
      {"none", PresenterKind::kNone},     {"", PresenterKind::kAuto},
      {"Window", PresenterKind::kAuto},
  };
  for (const auto& [text, kind] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ParsePresenterKind(text), kind);
  }
}

// A sixel character is '?' plus six bits, the top row being bit 0. With one row a set dot is
// therefore '@' and an empty one '?'. Colour 0 stops after its last dot, giving "?@" and not
// "?@?"; '$' goes back to the start of the band for the next colour.
TEST(Presenter, SixelImageOfATinyRaster) {
  Raster r(3, 1);
  r.PutPixel(0, 0, 15);
  r.PutPixel(2, 0, 15);
  std::string s = EncodeSixel(r);
  EXPECT_EQ(s.substr(0, 17), "\x1bP0;1;0q\"1;1;3;1#");
  // Palette parts are rounded percentages: 170 gives (170 * 100 + 127) / 255 = 67, and 85 gives
  // 33. The closing '#' makes sure the last number ends there.
  EXPECT_NE(s.find("#1;2;0;0;67#"), std::string::npos);
  EXPECT_NE(s.find("#8;2;33;33;33#"), std::string::npos);
  // Colour 0 where the middle pixel is, colour 15 at both ends, one band.
  EXPECT_EQ(s.substr(s.find("#15;2;100;100;100") + 17), "#0?@$#15@?@-\x1b\\");

  // Seven rows need two bands. In the first all six bits are set, '?' + 63 = '~'; the second has
  // only its top row, '@'. Runs of four or more are shortened, so ten become "!10".
  Raster run(10, 7);
  run.SetFillStyle(FillPattern::kSolid, 15);
  run.Bar(0, 0, 9, 6);
  s = EncodeSixel(run);
  EXPECT_EQ(s.substr(s.find("#15;2;100;100;100") + 17), "#15!10~-#15!10@-\x1b\\");
}

TEST(Presenter, SixelImageScaledByAWholeFactor) {
  // Each pixel a square of dots: the same image as the raster drawn that
  // much larger, pixel by pixel.
  Raster r(5, 4);
  // Neighbours differ by 3 across and 5 down, modulo 16, so a pixel taken from the wrong column or
  // row changes the bytes.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) r.PutPixel(x, y, (x * 3 + y * 5) % 16);
  // The 4 rows become 4, 8 and 12, so factors 2 and 3 also cross from one band of six into a
  // second.
  for (int factor : {1, 2, 3}) {
    SCOPED_TRACE(factor);
    Raster big(5 * factor, 4 * factor);
    for (int y = 0; y < big.Height(); ++y)
      for (int x = 0; x < big.Width(); ++x)
        big.PutPixel(x, y, r.ShownColour(x / factor, y / factor));
    EXPECT_EQ(EncodeSixel(r, factor), EncodeSixel(big));
  }
  struct Case {
    int areaWidth, areaHeight, factor;
  };
  // The smaller of the two whole quotients wins: 2000 / 640 = 3 and 2000 / 480 = 4 give 3. One
  // pixel short of double, 1279 or 959, falls back to 1, and a quotient of 0 is raised to 1.
  for (const Case& c : {Case{1280, 960, 2}, Case{1279, 960, 1}, Case{1280, 959, 1},
                        Case{2000, 2000, 3}, Case{300, 200, 1}, Case{0, 0, 1}}) {
    EXPECT_EQ(SixelFactor(640, 480, c.areaWidth, c.areaHeight), c.factor)
        << c.areaWidth << "x" << c.areaHeight;
  }
}

TEST(Presenter, SixelPictureFillsTheTerminalsPixelsAboveItsLastLine) {
  Raster r;
  r.PutPixel(0, 0, 15);
  FakeHost host;
  auto p = StartSixelPresenter(host);
  p->Show(r);
  EXPECT_NE(host.last.find("\"1;1;640;480#"), std::string::npos);  // no pixel size told
  // 25 lines of 40 pixels: 960 above the last line, twice the picture.
  host.pixelWidth = 1600;
  host.pixelHeight = 1000;
  // 1000 / 25 = 40 is kept free, leaving 960. Both 1600 / 640 and 960 / 480 are 2.
  host.lines = 25;
  // The raster is unchanged, so a plain Show would write nothing; the handler first forgets the
  // shown picture. It draws through a pointer to the raster, which must still exist here.
  host.resized();
  EXPECT_NE(host.last.find("\"1;1;1280;960#"), std::string::npos);
  // The line height is cut to a whole number, 990 / 25 = 39, which leaves 951, and 951 / 480 = 1.
  host.pixelHeight = 990;  // 951 above the last line: once
  host.resized();
  EXPECT_NE(host.last.find("\"1;1;640;480#"), std::string::npos);
}

TEST(Presenter, CellPictureOfATinyRaster) {
  Raster r(4, 8);
  r.PutPixel(0, 0, 15);
  r.PutPixel(3, 7, 12);
  // Four by eight pixels on two by two cells make each pixel one braille dot. Pixel (0, 0) is the
  // upper left dot, U+2801; pixel (3, 7) is the lower right dot of the last cell, U+2880. Each
  // line sets its own cursor position and ends with a colour reset.
  EXPECT_EQ(RenderCells(r, 2, 2),
            "\x1b[1;1H\x1b[0;97;40m\xe2\xa0\x81\x1b[0;30;40m \x1b[0m"
            "\x1b[2;1H\x1b[0;30;40m \x1b[0;91;40m\xe2\xa2\x80\x1b[0m");
}

TEST(Presenter, CellPictureFillsTheTerminalUnlessThatStretchesItTooFar) {
  struct Case {
    int columns, lines;
    int left, width, height;  // the cells the picture covers
  };
  // A cell holds 2 x 4 dots. At 300x60, 240 columns are 480 dots, 1.33 pixels wide against 2 high;
  // the 60 columns left over are split, 30 on each side. At 80x50, 45 lines are 180 dots, 2.67
  // pixels high against 4 wide.
  const Case cases[] = {
      {80, 25, 0, 80, 25},     // 4 x 4.8 pixels a dot
      {200, 60, 0, 200, 60},   // 1.6 x 2
      {300, 60, 30, 240, 60},  // narrowed to half again as high as wide
      {80, 50, 0, 80, 45},     // shortened likewise
  };
  Raster r;
  r.SetFillStyle(FillPattern::kSolid, 15);
  // The whole raster is filled, so the cells that are not blank mark exactly the area the picture
  // covers.
  r.Bar(0, 0, r.MaxX(), r.MaxY());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.lines));
    const CellPicture pic = LayoutCells(r, c.columns, c.lines, true);
    // -1 means no drawn cell found yet, so an empty picture fails the comparisons below instead of
    // passing as column 0.
    int left = -1, right = -1, bottom = -1;
    for (int y = 0; y < pic.lines; ++y)
      for (int x = 0; x < pic.columns; ++x)
        if (pic.At(x, y).ch != U' ') {
          if (left < 0 || x < left) left = x;
          right = std::max(right, x);
          bottom = std::max(bottom, y);
        }
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(right - left + 1, c.width);
    EXPECT_EQ(bottom + 1, c.height);
  }
}

TEST(Presenter, CellPictureWritesTextsAsCharactersWithoutTheirDots) {
  Raster r(160, 100);  // 1 x 1 pixels a dot at 80x25: 2x4 pixels a cell
  r.SetBackground(8);
  r.SetColour(14);
  r.MoveTo(40, 20);        // its first letter at (56, 20): cell (28, 6)
  // Letters are 8 pixels wide, so the two blanks move the first visible one from 40 to 56, and 56
  // / 2 is column 28.
  r.OutText("  Tm 3058");  // the blanks in front take no cells
  r.MoveTo(56, 22);        // on the same line as the first: moves to the next
  r.OutText("AB");
  r.SetColour(15);
  r.Line(0, 99, 159, 99);  // the bottom line, in braille
  const CellPicture pic = LayoutCells(r, 80, 25, true);
  // Row gives UTF-8 bytes, so cutting at 28 finds column 28 only because the cells before it are
  // plain blanks.
  EXPECT_EQ(pic.Row(6).substr(28, 7), "Tm 3058");
  EXPECT_EQ(pic.At(28, 6).fg, 14);
  EXPECT_EQ(pic.At(28, 6).bg, 8);
  EXPECT_TRUE(pic.At(28, 6).text);
  EXPECT_FALSE(pic.At(27, 6).text);
  EXPECT_EQ(pic.Row(7).substr(28, 2), "AB");
  // No dots of the letters anywhere: only the bottom line is drawn.
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 80; ++x)
      if (!pic.At(x, y).text) {
        EXPECT_EQ(pic.At(x, y).ch, U' ') << x << "," << y;
      }
  EXPECT_EQ(pic.At(0, 24).ch, U'\u28c0');  // the lowest two dots
}

TEST(Presenter, CellPictureWithoutUtf8UsesAsciiByDensity) {
  struct Case {
    std::vector<std::pair<int, int>> dots;  // in one 2x4 cell
    char32_t ch;
  };
  // Few dots are told apart by place: one or two high up give an apostrophe, while a dot in the
  // lowest row gives a full stop even beside a high one. Three give a colon, six of the eight a
  // hash.
  const Case cases[] = {
      {{}, U' '},
      {{{0, 0}}, U'\''},
      {{{1, 1}, {0, 0}}, U'\''},
      {{{0, 3}}, U'.'},
      {{{0, 0}, {1, 3}}, U'.'},
      {{{0, 0}, {0, 1}, {0, 2}}, U':'},
      {{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}}, U'#'},
  };
  for (const Case& c : cases) {
    // The raster is exactly one cell in size, so each pixel is one dot and no scaling blurs the
    // count.
    Raster r(2, 4);
    for (auto [x, y] : c.dots) r.PutPixel(x, y, 15);
    const CellPicture pic = LayoutCells(r, 1, 1, false);
    EXPECT_EQ(pic.At(0, 0).ch, c.ch) << c.dots.size();
  }
  Raster r(16, 4);
  r.OutText("A\x82");  // CP437 e-acute
  // The letters stand in neighbouring cells although each is 8 pixels, or four cells, wide.
  // Without UTF-8 the accent is dropped; with it the second letter takes two bytes, hence three
  // bytes are compared below.
  EXPECT_EQ(LayoutCells(r, 8, 1, false).Row(0).substr(0, 2), "Ae");
  EXPECT_EQ(LayoutCells(r, 8, 1, true).Row(0).substr(0, 3), "A\xc3\xa9");
}

TEST(Presenter, CellPictureDrawsTheGridFaintAndTheCurveBright) {
  Raster r(160, 100);
  r.SetColour(7);
  r.Line(0, 10, 159, 10);
  r.SetColour(15);
  r.Line(0, 50, 159, 50);
  const CellPicture pic = LayoutCells(r, 80, 25, true);
  EXPECT_TRUE(pic.At(3, 2).dim);
  EXPECT_EQ(pic.At(3, 2).fg, 7);
  EXPECT_FALSE(pic.At(3, 12).dim);
  EXPECT_EQ(pic.At(3, 12).fg, 15);
  // The 2 asks for faint and 37 is colour 7, so the mark on the cell also reaches the bytes sent.
  EXPECT_NE(RenderCells(r, 80, 25).find("\x1b[0;2;37;40m"), std::string::npos);
}

TEST(Presenter, WindowKeysBecomeKeyboardCodes) {
  struct Case {
    int key;
    bool shift;
    std::vector<int> codes;
  };
  // Keys without a character give two codes, 0 and then the scan code, as a DOS keyboard read
  // does. Shift matters only for letters, and a shift key pressed alone gives no code, so it
  // cannot be taken for an answer.
  const Case cases[] = {
      {SDLK_ESCAPE, false, {27}}, {SDLK_g, false, {'g'}},        {SDLK_g, true, {'G'}},
      {SDLK_RETURN, false, {13}}, {SDLK_5, false, {'5'}},        {SDLK_UP, false, {0, 72}},
      {SDLK_F1, false, {0, 59}},  {SDLK_DELETE, false, {0, 83}}, {SDLK_LSHIFT, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(WindowKeyCodes(c.key, c.shift), c.codes);
  }
}

TEST(Presenter, TerminalPresentersBorrowTheTerminalAndSkipUnchangedFrames) {
  FakeHost host;
  Raster r;
  {
    auto p = StartSixelPresenter(host);
    EXPECT_EQ(host.log, "[enter]");
    // Starting the presenter already writes, to hide the cursor and clear the screen, so writes
    // are counted from here.
    int before = host.writes;
    p->Show(r);
    p->Show(r);
    EXPECT_EQ(host.writes, before + 1);
    r.PutPixel(1, 1, 4);
    p->Show(r);
    EXPECT_EQ(host.writes, before + 2);
    // Cursor home and picture go out in a single write, which is why one drawn frame counts as
    // one.
    EXPECT_EQ(host.last.substr(0, 5), "\x1b[H\x1bP");
  }
  // Leaving happens in the destructor, so this can only be checked after the block.
  EXPECT_EQ(host.log, "[enter][leave]");
}

TEST(Presenter, TerminalPresentersDrawAgainAtTheNewSizeAfterAResize) {
  using Start = std::unique_ptr<Presenter> (*)(GraphicsHost&);
  const std::pair<const char*, Start> presenters[] = {
      {"sixel", StartSixelPresenter},
      {"kitty", StartKittyPresenter},
      {"cells", StartCellsPresenter},
  };
  Raster r;
  r.SetColour(15);
  // A line along the bottom row gives the cell picture something to draw in its last line at
  // either size.
  r.Line(0, 479, 639, 479);
  for (const auto& [name, start] : presenters) {
    SCOPED_TRACE(name);
    // The host must outlive the presenter, whose destructor still writes to it and takes its
    // handler back.
    FakeHost host;
    {
      auto p = start(host);
      // Calling an empty std::function throws, so the test stops here if no handler was set.
      ASSERT_TRUE(static_cast<bool>(host.resized));
      p->Show(r);
      const std::string before = host.last;
      const int writes = host.writes;
      host.columns = 200;
      host.lines = 60;
      host.resized();
      EXPECT_GT(host.writes, writes);
      if (std::string(name) == "kitty") {
        EXPECT_NE(host.last.find(",c=160,r=60,"), std::string::npos);  // the new size in cells
      } else if (std::string(name) == "cells") {
        EXPECT_NE(host.last.find("\x1b[60;1H"), std::string::npos);  // the new last line
        EXPECT_NE(host.last, before);
      } else {
        // This host tells no pixel size, so the factor stays 1 and more columns and lines do not
        // change the sixel bytes.
        EXPECT_EQ(host.last, before);  // the same picture, sent again
      }
    }
    EXPECT_FALSE(static_cast<bool>(host.resized));  // no presenter left to call
  }
}

// The bytes of the base64 text (test side: written from the alphabet).
std::string FromBase64(const std::string& text) {
  // A character's place in this text is its six-bit value.
  const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned bits = 0;
  int count = 0;
  for (char c : text) {
    if (c == '=') break;
    // Old bits may run off the top; only the lowest count bits are still to be used.
    bits = bits << 6 | static_cast<unsigned>(digits.find(c));
    count += 6;
    // For "TW", 19 << 6 | 22 = 1238 holds 12 bits; shifted right by 4 it gives 77, 'M', and 4 bits
    // wait for the next character. Bits left at the end are padding and are dropped.
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return out;
}

TEST(Presenter, KittyPictureIsThePngInQuietPiecesOfAtMost4096) {
  // 3072 bytes become exactly 4096 characters, one full piece; 3073 become 4100 and need a second.
  // 3071 fills a piece with padding, 10000 takes four pieces, and size 0 must still give one.
  for (std::size_t size : {0u, 1u, 2u, 3u, 3071u, 3072u, 3073u, 10000u}) {
    SCOPED_TRACE(size);
    std::string png;
    // 37 is odd, so the bytes run through all 256 values before repeating, including zero and
    // those above 127.
    for (std::size_t i = 0; i < size; ++i) png += static_cast<char>(i * 37 % 256);
    const std::string s = EncodeKitty(png, 7, 67, 25);
    std::string data;
    std::vector<std::string> keys;
    // Takes the pieces apart one after another; the check at the top requires each to begin right
    // where the last one ended, with nothing between.
    for (std::size_t at = 0; at < s.size();) {
      ASSERT_EQ(s.compare(at, 3, "\x1b_G"), 0) << at;
      const std::size_t semi = s.find(';', at), end = s.find("\x1b\\", at);
      ASSERT_LT(semi, end);
      keys.push_back(s.substr(at + 3, semi - at - 3));
      EXPECT_LE(end - semi - 1, 4096u);
      data += s.substr(semi + 1, end - semi - 1);
      at = end + 2;
    }
    EXPECT_EQ(FromBase64(data), png);
    EXPECT_EQ(data.size() % 4, 0u);
    ASSERT_FALSE(keys.empty());
    // The last key differs from piece to piece, so it is cut off here and checked below.
    EXPECT_EQ(keys[0].substr(0, keys[0].rfind(',') + 1), "a=T,f=100,t=d,i=7,q=2,C=1,c=67,r=25,");
    for (std::size_t k = 0; k < keys.size(); ++k) {
      // If a piece has no comma, rfind gives npos, and npos + 1 wraps to 0, so the whole text is
      // taken.
      const std::string m = keys[k].substr(keys[k].rfind(',') + 1);
      // Each piece but the last says that more follow; a picture in one piece says m=0 at once.
      EXPECT_EQ(m, k + 1 < keys.size() ? "m=1" : "m=0") << k;
    }
  }
  EXPECT_EQ(FromBase64("TWFu"), "Man");  // the decoder itself
}

TEST(Presenter, KittyPictureKeepsItsShapeInTheCells) {
  struct Case {
    int columns, lines;
    KittyPlace place;
  };
  // The numbers fit cells twice as high as wide: 25 lines are 50 widths high, times 640 / 480 is
  // 67 columns, with (80 - 67) / 2 = 6 to the left. At 80x60 the width is the limit, and 80
  // columns need only 30 lines.
  const Case cases[] = {
      {80, 25, {6, 67, 25}},
      {200, 60, {20, 160, 60}},
      {80, 60, {0, 80, 30}},
  };
  for (const Case& c : cases) {
    const KittyPlace p = PlaceKittyPicture(640, 480, c.columns, c.lines);
    EXPECT_EQ(p.left, c.place.left) << c.columns << "x" << c.lines;
    EXPECT_EQ(p.columns, c.place.columns) << c.columns << "x" << c.lines;
    EXPECT_EQ(p.lines, c.place.lines) << c.columns << "x" << c.lines;
  }
}

TEST(Presenter, KittyPresenterSendsAPngAndDeletesItWhenGraphicsModeEnds) {
  FakeHost host;
  Raster r(8, 4);
  r.PutPixel(1, 1, 14);
  {
    auto p = StartKittyPresenter(host);
    p->Show(r);
    // A reference, so it changes with the host's next write; positions found in it hold only until
    // then.
    const std::string& s = host.last;
    ASSERT_NE(s.find("\x1b_Ga=T,f=100"), std::string::npos);
    // The search starts at the picture's own sequence, so a semicolon in an earlier one is not
    // taken for the start of the data.
    const std::size_t semi = s.find(';', s.find("\x1b_Ga=T"));
    // The PNG signature, base64.
    EXPECT_EQ(s.substr(semi + 1, 8), "iVBORw0K");
    const int writes = host.writes;
    p->Show(r);
    EXPECT_EQ(host.writes, writes);  // unchanged: not sent again
  }
  // The delete is the presenter's last write, so it is still there to be read after the block.
  EXPECT_NE(host.last.find("\x1b_Ga=d,d=I,i=7261,q=2\x1b\\"), std::string::npos);
  EXPECT_EQ(host.log, "[enter][leave]");
}

TEST(GraphicsMode, TheTerminalsAnswersChooseKittyBeforeSixelBeforeCells) {
  // FakeHost leaves this question to its base class, so the test adds an answer it can switch.
  struct KittyHost : FakeHost {
    bool SupportsKitty() const override { return kitty; }
    bool kitty = false;
  };
  struct Case {
    bool kitty, sixel;
    const char* opening;  // the first bytes of the picture
  };
  const Case cases[] = {
      {true, true, "\x1b_G"},
      {false, true, "\x1bP"},
      {false, false, "\x1b[1;1H"},
  };
  for (const Case& c : cases) {
    KittyHost host;
    host.kitty = c.kitty;
    host.sixel = c.sixel;
    // With no display named, the choice rests on the terminal's answers even when the test runs on
    // a desktop.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    GraphicsMode mode(AutoStarter(&host, PresenterKind::kAuto));
    ASSERT_TRUE(mode.Enter());
    mode.raster().PutPixel(0, 0, 15);
    mode.Show();
    // Searched for and not expected at the front, since the sixel presenter puts a cursor move
    // before its image.
    EXPECT_NE(host.last.find(c.opening), std::string::npos) << c.kitty << c.sixel;
    mode.Leave();
  }
}

TEST(GraphicsMode, EnterResetsTheRasterAndReportsAPresenterThatCannotStart) {
  ScriptKeyboard keys("g");
  GraphicsMode mode(AutoStarter(nullptr, PresenterKind::kWindow), kEgaHeight);
  EXPECT_FALSE(mode.Active());
  ASSERT_TRUE(mode.Enter());  // no terminal: drawn in memory, whatever is forced
  EXPECT_EQ(mode.raster().MaxY(), 349);
  mode.raster().PutPixel(0, 0, 5);
  // With no host to draw on, the key still comes from the keyboard passed in.
  EXPECT_EQ(mode.ReadKey(keys), 'g');
  mode.Leave();
  EXPECT_EQ(mode.raster().Pixel(0, 0), 5);  // the picture stays for whoever looks
  ASSERT_TRUE(mode.Enter());
  // Entering again clears the raster, while leaving did not.
  EXPECT_EQ(mode.raster().Pixel(0, 0), 0);

  GraphicsMode broken([](std::string& error) -> std::unique_ptr<Presenter> {
    error = "no screen";
    return nullptr;
  });
  EXPECT_FALSE(broken.Enter());
  EXPECT_EQ(broken.Result(), kGraphicsNoPresenter);
  EXPECT_EQ(broken.ResultText(), "no screen");
  // Each mode keeps its own result; the failure of the other one does not show here.
  EXPECT_EQ(mode.ResultText(), "No error");
}

// After Ctrl+Z and fg the terminal has lost the picture: the same picture
// is written again before the next key, with nothing drawn anew.
TEST(GraphicsMode, APictureTheTerminalLostIsShownAgain) {
  for (PresenterKind kind : {PresenterKind::kSixel, PresenterKind::kCells}) {
    FakeHost host;
    host.sixel = true;
    GraphicsMode mode(AutoStarter(&host, kind));
    ASSERT_TRUE(mode.Enter());
    mode.raster().PutPixel(3, 3, 4);
    mode.Show();
    const int shown = host.writes;
    const std::string picture = host.last;
    ScriptKeyboard keys;
    // The repaint code is used up inside ReadKey, which shows the picture again and goes on to the
    // next key, so the caller gets 'L' first.
    keys.Key(kRepaintCode).Key('L').Key('G');
    EXPECT_EQ(mode.ReadKey(keys), 'L');
    EXPECT_EQ(host.writes, shown + 1);
    EXPECT_EQ(host.last, picture);
    EXPECT_EQ(mode.ReadKey(keys), 'G');
    EXPECT_EQ(host.writes, shown + 1);  // an ordinary key shows nothing again
    mode.Leave();
  }
}

TEST(GraphicsMode, AutomaticChoiceWithoutADisplay) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  for (bool sixel : {true, false}) {
    SCOPED_TRACE(sixel ? "sixel terminal" : "plain terminal");
    FakeHost host;
    host.sixel = sixel;
    GraphicsMode mode(AutoStarter(&host, PresenterKind::kAuto));
    ASSERT_TRUE(mode.Enter());
    mode.Show();
    EXPECT_EQ(host.last.find("\x1bP") != std::string::npos, sixel);
    // An untouched raster gives blank cells, so a blank is enough to know the cell picture; the
    // sixel encoder writes neither blanks nor braille.
    EXPECT_EQ(
        host.last.find("\xe2\xa0") != std::string::npos || host.last.find(" ") != std::string::npos,
        !sixel);
    mode.Leave();
    EXPECT_EQ(host.log, "[enter][leave]");
  }
  FakeHost host;
  GraphicsMode none(AutoStarter(&host, PresenterKind::kNone));
  ASSERT_TRUE(none.Enter());
  none.Show();
  // With no presenter chosen, entering and showing succeed and the terminal is left untouched.
  EXPECT_EQ(host.writes, 0);
}

TEST(GraphicsMode, TheWindowUsesOnlyTheDesktopsWhoseDisplayIsSet) {
  struct Case {
    const char* display;
    const char* wayland;
    const char* drivers;
  };
  // A variable that is set but empty counts as not set. With both set, x11 is listed first, and
  // the comma appears only between two names.
  const Case cases[] = {{"", "", ""},
                        {":0", "", "x11"},
                        {"", "wayland-0", "wayland"},
                        {":0", "wayland-0", "x11,wayland"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.display) + "|" + c.wayland);
    setenv("DISPLAY", c.display, 1);
    setenv("WAYLAND_DISPLAY", c.wayland, 1);
    EXPECT_EQ(DesktopDrivers(), c.drivers);
  }
  // Without a display the window does not open at all (SDL would have
  // opened an offscreen one), and never touches SDL; a forced window then
  // takes the fatal path of a graphics mode that cannot be entered.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  // A driver named here would skip the test for a display, and the window would be tried after
  // all.
  unsetenv("SDL_VIDEODRIVER");
  std::string error;
  EXPECT_FALSE(StartWindowPresenter(error));
  EXPECT_EQ(error, "cannot open a graphics window: no display");
  FakeHost host;
  GraphicsMode forced(AutoStarter(&host, PresenterKind::kWindow));
  EXPECT_FALSE(forced.Enter());
  EXPECT_EQ(forced.ResultText(), "cannot open a graphics window: no display");
  // A forced window that fails does not fall back to the terminal, which was not even entered.
  EXPECT_EQ(host.log, "");
}

TEST(GraphicsMode, WindowOnTheDummyVideoDriverReadsWindowAndTerminalKeys) {
  // Naming a driver lets the start pass without a display, and dummy needs no desktop.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string error;
  auto w = StartWindowPresenter(error);
  ASSERT_TRUE(w) << error;
  Raster r;
  w->Show(r);
  const SdlApi* sdl = Sdl(error);
  ASSERT_TRUE(sdl) << error;
  // Zeroed, so no shift or caps lock is set and the L key gives a small letter.
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_l;
  // SDL copies the event into its queue, so the same variable can be changed and pushed again.
  sdl->PushEvent(&e);
  e.key.keysym.sym = SDLK_LEFT;
  sdl->PushEvent(&e);
  // This key waits from the start, yet comes last: ReadKey empties its own codes and polls the
  // window before it asks the terminal.
  ScriptKeyboard terminal("r");
  EXPECT_EQ(w->ReadKey(terminal), 'l');
  // The left arrow gives two codes, 0 and 75, handed out by two calls; the second waits inside the
  // presenter in between.
  EXPECT_EQ(w->ReadKey(terminal), 0);
  EXPECT_EQ(w->ReadKey(terminal), 75);
  EXPECT_EQ(w->ReadKey(terminal), 'r');  // the terminal's key when the window has none
  e = SDL_Event{};
  e.type = SDL_QUIT;
  sdl->PushEvent(&e);
  EXPECT_EQ(w->ReadKey(terminal), 27);  // closing the window leaves like Esc
  // The presenter shuts SDL down here, before the driver's name is taken away.
  w.reset();
  unsetenv("SDL_VIDEODRIVER");
}

TEST(GraphicsMode, MissingSdlLibraryIsNoWindow) {
  std::string error;
  EXPECT_FALSE(LoadSdlApi("libSDL2-missing.so.0", error));
  EXPECT_NE(error.find("libSDL2-missing.so.0"), std::string::npos) << error;
  // A library without SDL's functions is refused by name, not crashed on.
  error.clear();
  // The C library itself loads, so this gets as far as looking up the functions; the message names
  // the one not found.
  EXPECT_FALSE(LoadSdlApi("libc.so.6", error));
  EXPECT_EQ(error, "SDL_SetHint missing in the SDL2 library");
}

}  // namespace
}  // namespace platform
