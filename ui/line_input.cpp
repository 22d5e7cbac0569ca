#include "ui/line_input.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace ui {

std::string ReadLineInput(ui::Console& c, std::size_t maxLength) {
  platform::Screen& s = c.screen;
  const platform::Rect win = s.Window();
  const int width = win.x2 - win.x1 + 1;
  const int height = win.y2 - win.y1 + 1;
  const int startX = s.WhereX(), startY = s.WhereY();
  // The line may wrap down to the window's last cell; a longer text is shown
  // by its part around the cursor, so typing never scrolls the window.
  const std::size_t room =
      static_cast<std::size_t>((width - startX + 1) + width * (height - startY));
  const std::size_t view = room > 1 ? room - 1 : 1;
  auto cellOf = [&](std::size_t i) {
    int linear = startX - 1 + static_cast<int>(i);
    return std::pair<int, int>{linear % width + 1, startY + linear / width};
  };
  std::string text;
  std::size_t pos = 0, shown = 0;
  auto draw = [&]() {
    std::size_t first = pos > view ? pos - view : 0;
    std::size_t now = std::min(text.size() - first, view);
    for (std::size_t i = 0; i < std::max(now, shown); ++i) {
      auto [x, y] = cellOf(i);
      std::uint8_t ch = i < now ? static_cast<std::uint8_t>(text[first + i]) : ' ';
      s.SetCell(win.x1 + x - 1, win.y1 + y - 1, platform::Cell{ch, s.TextAttr()});
    }
    shown = now;
    auto [cx, cy] = cellOf(pos - first);
    s.GotoXY(cx, cy);
  };
  draw();
  for (;;) {
    int code = ReadKeyCode(c);
    if (code == kEnterKey) break;
    if (code == 0) {
      switch (ReadKeyCode(c)) {
        case platform::scan::kLeft:
          if (pos > 0) --pos;
          break;
        case platform::scan::kRight:
          if (pos < text.size()) ++pos;
          break;
        case platform::scan::kHome:
          pos = 0;
          break;
        case platform::scan::kEnd:
          pos = text.size();
          break;
        case platform::scan::kDel:
          if (pos < text.size()) text.erase(pos, 1);
          break;
        default:
          break;
      }
    } else if (code == 8) {
      if (pos > 0) text.erase(--pos, 1);
    } else if (code == EscKey) {
      text.clear();
      pos = 0;
    } else if (code >= 32 && code <= 255 && text.size() < maxLength) {
      text.insert(pos++, 1, static_cast<char>(code));
    }
    draw();
  }
  s.GotoXY(1, shown == 0 ? startY : cellOf(shown - 1).second);
  s.Write("\r\n");
  return text;
}

}  // namespace ui
