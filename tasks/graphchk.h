// Graphics start-up: Graphchk brings the screen from text into the 16-colour
// graphics mode (the driver is built in: entering starts a presenter, see
// platform/presenter.h) and gives the largest coordinates of the mode;
// GraphError reports a mode that cannot be entered at all and ends the
// program with exit code 1.
#pragma once

#include <string_view>

#include "platform/presenter.h"
#include "ui/console.h"

namespace plot {

struct ModeSize {
  int maxX = 0, maxY = 0;  // 639 and 479 on a VGA, 639 and 349 on an EGA
};

// Enters graphics mode; when no presenter can start, GraphError("EGA/VGA").
ModeSize Graphchk(ui::Console& c, platform::GraphicsMode& mode);

// Writes " what: " and the graphics layer's text for its last result on the
// text screen, ends the line and ends the program with exit code 1.
[[noreturn]] void GraphError(ui::Console& c, std::string_view what,
                             const platform::GraphicsMode& mode);

}  // namespace plot
