// Graphics mode and its presenters.
//
// The plot is always drawn into a Raster in memory; a Presenter shows it.
// GraphicsMode is the built-in "driver": entering it starts a presenter and
// gives a fresh raster of the adapter's size, leaving it closes the
// presenter (the window goes away, the terminal gets its text screen back).
//
// The presenter is chosen at every entry, in this order:
//   1. a window (SDL2) when a display is there (DISPLAY or WAYLAND_DISPLAY
//      set) and the video system starts; 640x480 scaled by a whole factor;
//   2. kitty graphics (a PNG) when the terminal answered the kitty query,
//      else sixel graphics when the terminal said it shows them;
//   3. a character-cell picture scaled to the terminal's size: the texts as
//      characters, the rest braille dots (ASCII without UTF-8) in the 16
//      terminal colours.
// The terminal presenters draw the picture again when the terminal is resized.
// PYROMA_GRAPHICS=window|kitty|sixel|cells|none forces one ("none": drawn in memory
// only).  Without a terminal (tests) the raster is drawn in memory only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics_host.h"
#include "platform/keyboard.h"
#include "platform/raster.h"

namespace platform {

class Presenter {
 public:
  virtual ~Presenter() = default;  // leaving graphics mode: window closed, terminal given back
  // Shows the raster as it is now (cheap when nothing changed).
  virtual void Show(const Raster& raster) = 0;
  // Blocks until a key arrives, in ReadKeyCode's codes.  A window reads its
  // own keys and the terminal's; the others read the terminal keyboard.
  virtual int ReadKey(Keyboard& terminal) { return terminal.ReadKeyCode(); }
  // True when ReadKey would not wait (the second half of an extended key counts).
  virtual bool KeyWaiting(Keyboard& terminal) { return terminal.KeyPressed(); }
};

enum class PresenterKind { kAuto, kWindow, kKitty, kSixel, kCells, kNone };
// "window", "kitty", "sixel", "cells", "none"; anything else (also empty) is kAuto.
PresenterKind ParsePresenterKind(std::string_view text);

// Each returns null with the reason in error when it cannot start.
std::unique_ptr<Presenter> StartWindowPresenter(std::string& error);
// Whether a window could open (display, SDL2, its video system), asked
// without opening one; false with the reason in error.
bool WindowCanOpen(std::string& error);
// The SDL video drivers the window may use when SDL_VIDEODRIVER is not set:
// "x11" with DISPLAY, "wayland" with WAYLAND_DISPLAY, comma-separated; empty
// without either (never SDL's offscreen or dummy driver, which show nothing).
std::string DesktopDrivers();
std::unique_ptr<Presenter> StartSixelPresenter(GraphicsHost& host);
std::unique_ptr<Presenter> StartKittyPresenter(GraphicsHost& host);
std::unique_ptr<Presenter> StartCellsPresenter(GraphicsHost& host);
std::unique_ptr<Presenter> StartMemoryPresenter();

// The picture encoders, pure so that they can be tested.
// A complete sixel image (DCS ... ST) of the raster, each pixel a square of
// factor x factor dots.
std::string EncodeSixel(const Raster& raster, int factor = 1);
// The largest whole factor (at least 1) by which a picture of width x height
// pixels fits a text area of the given pixels.
int SixelFactor(int width, int height, int areaWidth, int areaHeight);
// Where a picture of width x height pixels stands in a terminal of columns
// x lines: as large as fits, its shape kept (a cell taken as twice as high
// as wide), at the top, centred.
struct KittyPlace {
  int left = 0, columns = 1, lines = 1;
};
KittyPlace PlaceKittyPicture(int width, int height, int columns, int lines);
// A PNG as kitty graphics escape strings: transmitted and shown at the
// cursor over columns x lines cells as picture `id`, quietly, the cursor
// left where it is; base64 in pieces of at most 4096 characters.
std::string EncodeKitty(const std::string& png, int id, int columns, int lines);

// One character cell of a terminal picture.
struct PictureCell {
  char32_t ch = U' ';
  int fg = 15, bg = 0;  // PC colour numbers
  bool dim = false;     // texture only (grid, strip dots): drawn faint
  bool text = false;    // a letter of one of the raster's texts
};
struct CellPicture {
  int columns = 0, lines = 0;
  std::vector<PictureCell> cells;  // row by row
  const PictureCell& At(int x, int y) const {
    return cells[static_cast<std::size_t>(y) * columns + x];
  }
  std::string Row(int y) const;  // the row's characters, UTF-8
};
// The raster for a terminal of columns x lines: its texts as characters at
// the cells where they stand (a text that would cover another moves to the
// nearest free line), the rest braille dots, or with utf8 false ASCII
// characters by density (' . : #').  It fills the terminal unless that
// would stretch it by more than half again one way; then it is narrowed and
// centred.
CellPicture LayoutCells(const Raster& raster, int columns, int lines, bool utf8);
// The same as the bytes for the terminal: cursor placed on each row,
// 16-colour SGR codes (faint for texture), UTF-8 when utf8.
std::string RenderCells(const Raster& raster, int columns, int lines, bool utf8 = true);
// Key codes for an SDL key (SDL_Keycode value): one code, or 0 and a scan
// code for cursor and function keys; empty for keys the program has no use for.
std::vector<int> WindowKeyCodes(int sdlKey, bool shift);

// Result codes of the graphics layer and their texts.
inline constexpr int kGraphicsOk = 0;
inline constexpr int kGraphicsNoPresenter = -2;

class GraphicsMode {
 public:
  // Called at each entry; returns the presenter or null with a reason.
  using Starter = std::function<std::unique_ptr<Presenter>(std::string& error)>;
  explicit GraphicsMode(Starter starter, int adapterHeight = kVgaHeight);
  ~GraphicsMode();
  GraphicsMode(const GraphicsMode&) = delete;
  GraphicsMode& operator=(const GraphicsMode&) = delete;

  // Starts a presenter and resets the raster (640 x adapterHeight).  False
  // when no presenter could start: Result() and ResultText() say why.
  bool Enter();
  // Closes the presenter; the raster keeps its last picture.
  void Leave();
  bool Active() const { return presenter_ != nullptr; }

  Raster& raster() { return raster_; }
  const Raster& raster() const { return raster_; }
  void Show();                      // nothing outside graphics mode
  int ReadKey(Keyboard& terminal);  // the presenter's keys, or the terminal's
  bool KeyWaiting(Keyboard& terminal);

  int Result() const { return result_; }
  std::string ResultText() const;

 private:
  Starter starter_;
  Raster raster_;
  std::unique_ptr<Presenter> presenter_;
  int result_ = kGraphicsOk;
  std::string reason_;
};

// The automatic choice described above; `forced` is the PYROMA_GRAPHICS value.
// With a null host everything is drawn in memory only.
GraphicsMode::Starter AutoStarter(GraphicsHost* host, PresenterKind forced);

// Ends the program for a graphics failure: the terminal is given back, the
// line goes to standard error, exit code 1.
[[noreturn]] void GraphicsFatal(std::string_view line);
inline constexpr int kGraphicsExitCode = 1;

}  // namespace platform
