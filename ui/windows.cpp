/*
 * Keeps a stack of framed text windows, each storing the screen cells it covers so that closing it
 * can paint them back. Entry 0 stands for the bare screen, so entries holds one more element than
 * count. A window's cursor is saved in its own entry when another opens above it, and is restored
 * when that one closes. Windows must therefore close in reverse order of opening.
 */
#include <cstddef>

#include "ui/console.h"

namespace ui {

namespace {

constexpr std::uint8_t kFrameAttr = 0x0F;
constexpr std::size_t kMaxWindows = 255;

constexpr std::uint8_t kTopLeft = 201, kTopRight = 187, kBottomLeft = 200, kBottomRight = 188,
                       kHorizontal = 205, kVertical = 186;

void Put(platform::Screen& s, int x, int y, std::uint8_t ch) {
  s.SetCell(x, y, platform::Cell{ch, kFrameAttr});
}

// For the bare screen entry this gives (1,1)-(80,25), the full screen, so CloseWindow needs no
// special case for the last window.
platform::Rect InnerArea(const TextWindow& w) {
  return platform::Rect{w.x1 + 1, w.y1 + 1, w.x2 - 1, w.y2 - 1};
}

}  // namespace

void InitWindows(Console& c) {
  c.windows.entries.clear();
  c.windows.entries.push_back(TextWindow{});  // the bare screen, (0,0)-(81,26)
  c.windows.count = 0;
}

void OpenWindow(Console& c, int x1, int y1, int x2, int y2, std::string_view title) {
  // A difference of at least 2 leaves one inner cell between the borders. A refused rectangle
  // returns before anything is touched.
  if (x2 - x1 < 2 || y2 - y1 < 2 || x1 < 1 || y1 < 1 || x2 > 80 || y2 > 25) return;
  if (c.windows.entries.empty()) InitWindows(c);
  if (static_cast<std::size_t>(c.windows.count) >= kMaxWindows) return;
  platform::Screen& s = c.screen;

  s.SetTextAttr(s.StartupAttr());
  // This reference must not be used after the push_back below, which may move the entries.
  TextWindow& below = c.windows.entries[static_cast<std::size_t>(c.windows.count)];
  below.cursorX = static_cast<std::uint8_t>(s.WhereX());
  below.cursorY = static_cast<std::uint8_t>(s.WhereY());

  TextWindow w;
  w.x1 = static_cast<std::uint8_t>(x1);
  w.y1 = static_cast<std::uint8_t>(y1);
  w.x2 = static_cast<std::uint8_t>(x2);
  w.y2 = static_cast<std::uint8_t>(y2);
  w.savedCells.reserve(static_cast<std::size_t>((x2 - x1 + 1) * (y2 - y1 + 1)));
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) w.savedCells.push_back(s.GetCell(x, y));
  c.windows.entries.push_back(std::move(w));
  ++c.windows.count;

  // Straight into the cells: the text layer would scroll after the corner at 80,25.
  Put(s, x1, y1, kTopLeft);
  for (int x = x1 + 1; x < x2; ++x) Put(s, x, y1, kHorizontal);
  Put(s, x2, y1, kTopRight);
  if (!title.empty()) {
    // Centres the title: 50 characters in a frame from 1 to 80 start at 1 + (80 - 50) / 2 = 16.
    int start = x1 + (x2 - x1 + 1 - static_cast<int>(title.size())) / 2;
    for (std::size_t i = 0; i < title.size(); ++i) {
      int x = start + static_cast<int>(i);
      // A title wider than the frame is not supported; never spill beside it.
      if (x >= x1 && x <= x2) Put(s, x, y1, static_cast<std::uint8_t>(title[i]));
    }
  }
  for (int y = y1 + 1; y < y2; ++y) {
    Put(s, x1, y, kVertical);
    Put(s, x2, y, kVertical);
  }
  Put(s, x1, y2, kBottomLeft);
  for (int x = x1 + 1; x < x2; ++x) Put(s, x, y2, kHorizontal);
  Put(s, x2, y2, kBottomRight);

  s.SetWindow(InnerArea(c.windows.entries.back()));
  s.ClrScr();
}

void CloseWindow(Console& c) {
  if (c.windows.count <= 0 || c.windows.entries.size() < 2) return;
  platform::Screen& s = c.screen;
  const TextWindow& top = c.windows.entries.back();
  std::size_t i = 0;
  // Walks row by row in the order OpenWindow saved the cells, so one running index is enough.
  for (int y = top.y1; y <= top.y2; ++y)
    for (int x = top.x1; x <= top.x2; ++x) s.SetCell(x, y, top.savedCells[i++]);
  c.windows.entries.pop_back();
  --c.windows.count;

  s.SetTextAttr(s.StartupAttr());
  const TextWindow& now = c.windows.entries.back();
  // The window comes first because the saved cursor position is relative to it.
  s.SetWindow(InnerArea(now));
  s.GotoXY(now.cursorX, now.cursorY);
}

void CloseAllWindows(Console& c) {
  while (c.windows.count > 0) CloseWindow(c);
}

}  // namespace ui
