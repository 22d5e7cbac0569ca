// GraphicsHost: what the terminal back end lends the graphics presenters
// while graphics mode is on.  Null in tests (the raster is drawn in memory
// only and keys come from the script keyboard).
#pragma once

#include <functional>
#include <string_view>

namespace platform {

class GraphicsHost {
 public:
  virtual ~GraphicsHost() = default;
  // Stop drawing the text screen; the terminal is the presenter's until LeaveGraphics.
  virtual void EnterGraphics() = 0;
  // Take the terminal back and redraw the whole text screen.
  virtual void LeaveGraphics() = 0;
  // Bytes straight to the terminal (sixel or character-cell pictures).
  virtual void WriteRaw(std::string_view bytes) = 0;
  // Terminal size in character cells.
  virtual int Columns() const = 0;
  virtual int Lines() const = 0;
  // The text area in pixels, when the terminal tells it (false otherwise).
  virtual bool PixelSize(int& width, int& height) const {
    (void)width;
    (void)height;
    return false;
  }
  // True when the terminal said it can show sixel graphics.
  virtual bool SupportsSixel() const = 0;
  // True when the terminal answered the kitty graphics query.
  virtual bool SupportsKitty() const { return false; }
  // False when the locale's characters are not UTF-8 (no braille then).
  virtual bool Utf8() const { return true; }
  // Called while a key is awaited in graphics mode, after the terminal
  // changed its size (Columns and Lines are new then); the presenter redraws.
  // An empty function removes it.
  virtual void SetResizeHandler(std::function<void()> handler) { (void)handler; }
};

}  // namespace platform
