// Console: the screen, the keyboard and the window stack every dialog works
// with, made once in main (or in a test) and passed by reference.  Declares
// the text windows and the small screen services that every dialog is built
// from: colours, menu lines, the selection prompt, the error window and the
// two ways of reading keys.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics_host.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace ui {

inline constexpr int EscKey = 27;
inline constexpr int kEnterKey = 13;

// PC colours.
enum Colour : int {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kLightGrey = 7,
  kDarkGrey = 8,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kWhite = 15,
};

struct TextWindow {
  std::uint8_t x1 = 0, y1 = 0, x2 = 81, y2 = 26;  // frame corners
  std::uint8_t cursorX = 1, cursorY = 1;          // saved when a window opens on top
  std::vector<platform::Cell> savedCells;         // frame included, row by row
};

// Entry 0 is the bare screen (0,0)-(81,26); entries 1..count are open windows.
struct WindowStack {
  std::vector<TextWindow> entries;  // entries[0] exists after InitWindows
  int count = 0;                    // 0..255
};

struct Console {
  Console(platform::Screen& s, platform::Keyboard& k) : screen(s), keys(k) {}
  platform::Screen& screen;
  platform::Keyboard& keys;
  WindowStack windows;
  int pendingEditCode = 0;                         // ReadEditKey's second code, 0 when none
  platform::GraphicsHost* graphicsHost = nullptr;  // the terminal, when there is one
};

// --- Text windows -------------------------------------------------------
void InitWindows(Console& c);
// Ignored when x2-x1 < 2, y2-y1 < 2, x1 < 1, y1 < 1, x2 > 80 or y2 > 25.
void OpenWindow(Console& c, int x1, int y1, int x2, int y2, std::string_view title);
void CloseWindow(Console& c);      // nothing when none is open
void CloseAllWindows(Console& c);  // topmost first, until the bare screen is back

// --- Colours, menus, prompts -------------------------------------------
// Background reduced to 0..7; with clear, the current window is cleared.
void SetColours(Console& c, int background, int text, bool clear);
// " (" + upper-cased hot key in white + ")  " + text in yellow; endLine: CR LF.
void MenuLine(Console& c, int hotKeyPosition, std::string_view text, bool endLine = true);
void SelectPrompt(Console& c, std::string_view what);

// Convenience output at the cursor of the current window.
void Write(Console& c, std::string_view text);
void WriteLn(Console& c, std::string_view text = {});
void GotoXY(Console& c, int x, int y);

// --- Keys ---------------------------------------------------------------
int ReadKeyCode(Console& c);
int ReadEditKey(Console& c);
int UpperKey(int code);  // 'a'..'z' to 'A'..'Z', every other code unchanged

// Red error window: empty row, the lines (each begins with a blank, as the
// owner gives it), optionally an empty row, then " Hit <esc> to resume ";
// waits for Esc alone, then closes.
void ErrorWindow(Console& c, int x1, int y1, int x2, int y2, std::string_view title,
                 const std::vector<std::string>& lines, bool emptyRowBeforePrompt);

// Reads codes until Esc (every other code ignored; the scan code behind an
// extended key is swallowed, so it is never taken for a character).
void WaitForEsc(Console& c);

// One key for a menu: letters upper-cased; an extended key gives 0 and its
// scan code is swallowed, so that Up (scan code 72) never passes for "H".
int ReadMenuKey(Console& c);
// The menu loop: reads keys until Esc or one of `keys` (upper-case letters,
// digits); returns that code.  Every other key is ignored without a sound.
int WaitForMenuKey(Console& c, std::string_view keys);

}  // namespace ui
