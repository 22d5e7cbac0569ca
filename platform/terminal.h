// Terminal: the back end that makes the Screen and the Keyboard real in a
// Unix terminal, through ncursesw.
//
// The Screen is drawn at the terminal's top left, only the cells that
// changed since the last frame, whenever the program waits for or asks about
// a key.  CP437 becomes Unicode (ASCII and line-drawing pieces when the locale
// is not UTF-8) and the 16 PC colours become the terminal's.  Keys are read
// as raw bytes and translated by key_translate, so Esc arrives at once.
//
// Ctrl+C stands for Ctrl+Break; SIGTERM and SIGHUP (and the terminal going
// away) count the same.  Each only raises a flag; the break is taken at the
// program's next screen or keyboard operation: the break handler runs (the
// program closes its windows there), the terminal is given back and the
// process exits with 128 + the signal number (130 for Ctrl+C).  The terminal
// is given back exactly as it was on every way out: Restore or the
// destructor, std::exit (an atexit hook), the fatal path (the restore hook of
// fatal.h) and crash signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT,
// SIGQUIT: restored, then the signal goes on to its previous action).
//
// One Terminal a process; it owns the process's signal dispositions for
// SIGINT, SIGTERM, SIGHUP, SIGWINCH and the crash signals while it lives.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics_host.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

struct screen;  // ncurses' SCREEN

namespace platform {

// The rows shown instead of the screen in a terminal smaller than it, one
// sentence a row, each broken at blanks to the terminal's width (a word wider
// than that is cut) so that no figure is lost at the edge.
std::vector<std::string> SmallTerminalNotice(int columns, int lines);

class Terminal final : public Keyboard, public GraphicsHost {
 public:
  // Takes over the terminal on standard input and output and installs the
  // screen's operation hook.  Returns null, with a one-line reason in
  // *error, when either is not a terminal, the terminal cannot place the
  // cursor (the line names the command line instead), or curses cannot start (unknown TERM);
  // nothing is changed then.  `screen` must outlive the Terminal.
  static std::unique_ptr<Terminal> Create(Screen& screen, std::string* error);

  ~Terminal() override;  // Restore()
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Runs when a break is taken, before the terminal is given back; it should
  // close the program's windows and return (if it calls std::exit instead,
  // the terminal is still given back).  Runs at most once.
  void SetBreakHandler(std::function<void()> handler) { breakHandler_ = std::move(handler); }

  // Gives the terminal back: leaves curses and the alternate screen, shows
  // the cursor, puts back the terminal modes and the signal dispositions.
  // Idempotent; afterwards nothing is drawn and key reads return Esc.
  void Restore();

  // Draws the screen now if anything changed (the key reads do it anyway).
  void Present();

  // Keyboard
  int ReadKeyCode() override;
  bool KeyPressed() override;

  // GraphicsHost
  void EnterGraphics() override;
  void LeaveGraphics() override;
  void WriteRaw(std::string_view bytes) override;
  int Columns() const override { return columns_; }
  int Lines() const override { return lines_; }
  bool PixelSize(int& width, int& height) const override;
  bool SupportsSixel() const override { return sixel_; }
  bool SupportsKitty() const override { return kitty_; }
  bool Utf8() const override { return utf8_; }
  void SetResizeHandler(std::function<void()> handler) override {
    resizeHandler_ = std::move(handler);
  }

 private:
  Terminal(Screen& screen, struct screen* curses);
  void Start();
  void CheckBreak();
  void PresentIfStale();
  void MeasureSize();  // columns_, lines_ and tooSmall_ from curses
  void ApplyResize();
  // In graphics mode a resize is the presenter's to draw: Present draws
  // nothing there, and the mark left standing would end every wait at once.
  void ApplyGraphicsResize();
  void TakeContinue();  // after a stop: kRepaintCode in graphics mode, else a full redraw
  void DrawNotice();
  void DrawCell(int x, int y, Cell c);
  // Waits up to timeoutMs (-1: until something happens) for bytes, reads and
  // decodes them into queue_.  Returns early on a signal.
  void ReadInput(int timeoutMs);
  bool ReadAvailable(int timeoutMs);  // false on timeout or signal
  void TakeCodes(bool complete);
  void QueryGraphics();  // sixel_ and kitty_ from the terminal's answers

  enum class ColourMode { kNone, k8, k16 };

  Screen& screen_;
  struct screen* curses_;
  std::function<void()> breakHandler_;
  std::function<void()> resizeHandler_;
  bool restored_ = false;
  bool handlingBreak_ = false;
  bool graphics_ = false;
  bool utf8_ = false;
  bool sixel_ = false;
  bool kitty_ = false;
  bool tooSmall_ = false;
  bool shadowValid_ = false;
  bool noticeShown_ = false;
  ColourMode colours_ = ColourMode::kNone;
  int columns_ = 0, lines_ = 0;
  std::array<Cell, Screen::kCols * Screen::kRows> shadow_{};
  std::uint64_t drawnGeneration_ = 0;
  int drawnCursorX_ = 0, drawnCursorY_ = 0;
  std::int64_t lastPresentMs_ = 0;
  std::string input_;      // bytes read but not yet decoded
  std::deque<int> queue_;  // decoded codes not yet delivered
};

}  // namespace platform
