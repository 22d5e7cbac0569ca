// What a presenter last put on the screen, so that Show can skip a raster
// that is already there.  The terminal presenters that fit the picture to
// the terminal's cells also pass its size: a resize makes the picture stale.
#pragma once

#include <cstdint>

#include "platform/raster.h"

namespace platform {

class ShownPicture {
 public:
  // True when this raster, as drawn now, is not the one on the screen.
  bool Stale(const Raster& raster, int columns = 0, int lines = 0) const {
    return !shown_ || raster.Generation() != generation_ || columns != columns_ || lines != lines_;
  }
  // The size of the last picture shown differs (also before the first).
  bool SizeChanged(int columns, int lines) const { return columns != columns_ || lines != lines_; }
  void Mark(const Raster& raster, int columns = 0, int lines = 0) {
    shown_ = true;
    generation_ = raster.Generation();
    columns_ = columns;
    lines_ = lines;
  }
  // The screen lost the picture: the next Show draws it whatever it is.
  void Forget() { shown_ = false; }

 private:
  bool shown_ = false;
  std::uint64_t generation_ = 0;
  int columns_ = 0, lines_ = 0;
};

}  // namespace platform
