/*
 * Enters graphics mode and hands back its largest coordinates; a failed entry goes to GraphError,
 * which does not return, so the size is read after success alone.
 */
#include "tasks/graphchk.h"

#include <string>

namespace plot {

ModeSize Graphchk(ui::Console& c, platform::GraphicsMode& mode) {
  if (!mode.Enter()) GraphError(c, "EGA/VGA", mode);
  return {mode.raster().MaxX(), mode.raster().MaxY()};
}

void GraphError(ui::Console& c, std::string_view what, const platform::GraphicsMode& mode) {
  std::string line = " " + std::string(what) + ": " + mode.ResultText();
  ui::WriteLn(c, line);
  platform::GraphicsFatal(line);
}

}  // namespace plot
