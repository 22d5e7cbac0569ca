// Screen: the 80x25 text screen the program believes it has, as plain memory.
//
// Each cell is a code page 437 character and an attribute (foreground bits
// 0-3, background 4-6, blink 7).  On top sits the text-output layer the windows
// need: a current window (clip rectangle) in which Write wraps at the right
// edge and scrolls at the bottom, a cursor relative to that window, clearing,
// and the current and start-up attributes.  Back ends (terminal, tests) read
// the cells; the screen knows nothing of terminals.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

struct Rect {
  int x1 = 1, y1 = 1, x2 = 80, y2 = 25;  // 1-based, inclusive
  bool operator==(const Rect&) const = default;
};

class Screen {
 public:
  static constexpr int kCols = 80;
  static constexpr int kRows = 25;

  explicit Screen(std::uint8_t startupAttr = 0x07);

  // Direct cell access, 1-based screen coordinates; out-of-range is ignored / blank.
  Cell GetCell(int x, int y) const;
  void SetCell(int x, int y, Cell c);

  // Text-output layer.  Coordinates of the window are screen coordinates.
  void SetWindow(const Rect& r);  // also puts the cursor at the window's top left
  const Rect& Window() const { return window_; }
  void GotoXY(int x, int y);  // window-relative, 1-based; ignored when outside
  int WhereX() const { return curX_; }
  int WhereY() const { return curY_; }
  // Writes CP437 bytes at the cursor in the current attribute.  CR goes to
  // column 1, LF one row down (scrolling at the bottom), BS one column left,
  // BEL is ignored; any other byte is a character cell.  Past the right edge
  // the cursor wraps; past the bottom the window scrolls up one row.
  void Write(std::string_view text);
  void WriteLn(std::string_view text = {});  // text, then CR LF
  void ClrScr();  // window filled with blanks in the current attribute, cursor (1,1)
  void ClrEol();  // from the cursor to the window's right edge

  std::uint8_t TextAttr() const { return attr_; }
  void SetTextAttr(std::uint8_t a) { attr_ = a; }
  void SetTextColor(int fg) { attr_ = static_cast<std::uint8_t>((attr_ & 0xF0) | (fg & 0x0F)); }
  void SetTextBackground(int bg) {
    attr_ = static_cast<std::uint8_t>((attr_ & 0x8F) | ((bg & 0x07) << 4));
  }
  std::uint8_t StartupAttr() const { return startupAttr_; }

  // Absolute cursor position (for back ends), 1-based.
  int CursorScreenX() const { return window_.x1 + curX_ - 1; }
  int CursorScreenY() const { return window_.y1 + curY_ - 1; }

  // Row y (1-based) as text, trailing blanks kept; characters as bytes.
  std::string RowText(int y) const;
  // The whole screen as 25 lines joined with '\n' (for test snapshots).
  std::string Text() const;

  // Called at every write and clear: the terminal back end checks for a
  // pending break (Ctrl+C, SIGTERM) here, so a break ends the program at its
  // next screen operation.
  void SetOperationHook(std::function<void()> hook) { hook_ = std::move(hook); }

  // Bumped by every change of a cell; lets back ends skip unchanged frames.
  std::uint64_t Generation() const { return generation_; }

 private:
  void PutChar(std::uint8_t ch);
  void LineFeed();
  void ScrollUp();
  void Touch() {
    if (hook_) hook_();
  }

  std::array<Cell, kCols * kRows> cells_{};
  Rect window_{};
  int curX_ = 1, curY_ = 1;
  std::uint8_t attr_;
  std::uint8_t startupAttr_;
  std::function<void()> hook_;
  std::uint64_t generation_ = 0;
};

}  // namespace platform
