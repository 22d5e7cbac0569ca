/*
 * Keeps an 80x25 grid of characters and attributes and writes text into a window of it. Write
 * passes each byte to PutChar, which stores a cell and moves the cursor; at the window's bottom
 * LineFeed calls ScrollUp instead of moving down. All cell changes after construction go through
 * SetCell, which alone advances the generation. The cursor is relative to the window, so the
 * window's origin is added whenever a cell is addressed.
 */
#include "platform/screen.h"

namespace platform {

Screen::Screen(std::uint8_t startupAttr) : attr_(startupAttr), startupAttr_(startupAttr) {
  cells_.fill(Cell{' ', startupAttr});
}

Cell Screen::GetCell(int x, int y) const {
  if (x < 1 || x > kCols || y < 1 || y > kRows) return Cell{};
  // Rows follow one another: (80, 25) is 24 * 80 + 79 = 1999, the last of 2000 cells.
  return cells_[static_cast<std::size_t>((y - 1) * kCols + (x - 1))];
}

void Screen::SetCell(int x, int y, Cell c) {
  if (x < 1 || x > kCols || y < 1 || y > kRows) return;
  Cell& cell = cells_[static_cast<std::size_t>((y - 1) * kCols + (x - 1))];
  // Rewriting the same content leaves the generation alone, so back ends can skip the frame.
  if (!(cell == c)) {
    cell = c;
    ++generation_;
  }
}

void Screen::SetWindow(const Rect& r) {
  Rect w = r;
  if (w.x1 < 1) w.x1 = 1;
  if (w.y1 < 1) w.y1 = 1;
  if (w.x2 > kCols) w.x2 = kCols;
  if (w.y2 > kRows) w.y2 = kRows;
  // A window that is empty after trimming is ignored; the old one and its cursor stay, so width
  // and height are at least 1.
  if (w.x1 > w.x2 || w.y1 > w.y2) return;
  window_ = w;
  curX_ = 1;
  curY_ = 1;
}

void Screen::GotoXY(int x, int y) {
  int w = window_.x2 - window_.x1 + 1;
  int h = window_.y2 - window_.y1 + 1;
  if (x < 1 || x > w || y < 1 || y > h) return;
  curX_ = x;
  curY_ = y;
}

void Screen::ScrollUp() {
  // Going from top to bottom copies each row before it is overwritten.
  for (int y = window_.y1; y < window_.y2; ++y)
    for (int x = window_.x1; x <= window_.x2; ++x) SetCell(x, y, GetCell(x, y + 1));
  for (int x = window_.x1; x <= window_.x2; ++x) SetCell(x, window_.y2, Cell{' ', attr_});
}

void Screen::LineFeed() {
  int h = window_.y2 - window_.y1 + 1;
  if (curY_ < h) {
    ++curY_;
  } else {
    ScrollUp();
  }
}

void Screen::PutChar(std::uint8_t ch) {
  int w = window_.x2 - window_.x1 + 1;
  switch (ch) {
    case '\r':
      curX_ = 1;
      return;
    case '\n':
      LineFeed();
      return;
    case 8:
      if (curX_ > 1) --curX_;
      return;
    case 7:
      return;
    default:
      break;
  }
  SetCell(window_.x1 + curX_ - 1, window_.y1 + curY_ - 1, Cell{ch, attr_});
  // Wrapping happens as soon as the last column is filled, so a character in the bottom right cell
  // scrolls the window at once.
  if (++curX_ > w) {
    curX_ = 1;
    LineFeed();
  }
}

void Screen::Write(std::string_view text) {
  // The hook runs once per call, before any cell changes.
  Touch();
  for (char c : text) PutChar(static_cast<std::uint8_t>(c));
}

void Screen::WriteLn(std::string_view text) {
  Write(text);
  PutChar('\r');
  PutChar('\n');
}

void Screen::ClrScr() {
  Touch();
  for (int y = window_.y1; y <= window_.y2; ++y)
    for (int x = window_.x1; x <= window_.x2; ++x) SetCell(x, y, Cell{' ', attr_});
  curX_ = 1;
  curY_ = 1;
}

void Screen::ClrEol() {
  Touch();
  int y = window_.y1 + curY_ - 1;
  for (int x = window_.x1 + curX_ - 1; x <= window_.x2; ++x) SetCell(x, y, Cell{' ', attr_});
}

std::string Screen::RowText(int y) const {
  std::string s;
  s.reserve(kCols);
  for (int x = 1; x <= kCols; ++x) s.push_back(static_cast<char>(GetCell(x, y).ch));
  return s;
}

std::string Screen::Text() const {
  std::string s;
  for (int y = 1; y <= kRows; ++y) {
    s += RowText(y);
    if (y < kRows) s.push_back('\n');
  }
  return s;
}

}  // namespace platform
