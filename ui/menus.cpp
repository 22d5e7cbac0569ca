#include "ui/console.h"

namespace ui {

namespace {

// First code of the editing keys that deliver two codes in a row.
constexpr int kTwoCodePrefix = 17;

// A pending of 0 means the key delivers one code only; any other value is what the following
// ReadEditKey call returns.
struct EditKey {
  int scanCode;
  int first;
  int pending;
};

constexpr EditKey kEditKeys[] = {
    {platform::scan::kUp, 5, 0},
    {platform::scan::kDown, 24, 0},
    {platform::scan::kLeft, 19, 0},
    {platform::scan::kRight, 4, 0},
    {platform::scan::kPgUp, 18, 0},
    {platform::scan::kPgDn, 3, 0},
    {platform::scan::kIns, 22, 0},
    {platform::scan::kDel, 7, 0},
    {platform::scan::kCtrlLeft, 1, 0},
    {platform::scan::kCtrlRight, 6, 0},
    {platform::scan::kHome, kTwoCodePrefix, 19},
    {platform::scan::kEnd, kTwoCodePrefix, 4},
    {platform::scan::kCtrlPgUp, kTwoCodePrefix, 18},
    {platform::scan::kCtrlPgDn, kTwoCodePrefix, 3},
    {platform::scan::kCtrlHome, kTwoCodePrefix, 5},
    {platform::scan::kCtrlEnd, kTwoCodePrefix, 24},
};

}  // namespace

// The mask keeps the background within 0 to 7, so 13 becomes 5. Colours are set before the clear
// because the blank cells take the attribute in effect.
void SetColours(Console& c, int background, int text, bool clear) {
  c.screen.SetTextBackground(background & 0x07);
  c.screen.SetTextColor(text);
  if (clear) c.screen.ClrScr();
}

// hotKeyPosition counts from 1: 17 in "Delete a thermodynamic data record" shows Y. A position
// outside the text shows a blank instead.
void MenuLine(Console& c, int hotKeyPosition, std::string_view text, bool endLine) {
  platform::Screen& s = c.screen;
  s.Write(" (");
  s.SetTextColor(kWhite);
  char hot = ' ';
  if (hotKeyPosition >= 1 && static_cast<std::size_t>(hotKeyPosition) <= text.size())
    hot = static_cast<char>(UpperKey(static_cast<unsigned char>(text[hotKeyPosition - 1])));
  s.Write(std::string_view(&hot, 1));
  s.SetTextColor(kYellow);
  s.Write(")  ");
  s.Write(text);
  if (endLine) s.WriteLn();
}

void SelectPrompt(Console& c, std::string_view what) {
  platform::Screen& s = c.screen;
  s.WriteLn();
  s.SetTextColor(kYellow);
  s.Write("  Press a ");
  s.SetTextColor(kWhite);
  s.Write("white");
  s.SetTextColor(kYellow);
  s.Write(" key to select ");
  s.Write(what);
  s.WriteLn(" or");
  s.Write("  hit <Esc> key to return to main menu ");
}

void Write(Console& c, std::string_view text) {
  c.screen.Write(text);
}
void WriteLn(Console& c, std::string_view text) {
  c.screen.WriteLn(text);
}
void GotoXY(Console& c, int x, int y) {
  c.screen.GotoXY(x, y);
}

int ReadKeyCode(Console& c) {
  return c.keys.ReadKeyCode();
}

int ReadEditKey(Console& c) {
  if (c.pendingEditCode != 0) {
    int code = c.pendingEditCode;
    c.pendingEditCode = 0;
    return code;
  }
  int code = ReadKeyCode(c);
  if (code != 0) return code;
  // With nothing queued behind the 0, another read would wait for a fresh key and take it for a
  // scan code.
  if (!c.keys.KeyPressed()) return 0;
  int scanCode = ReadKeyCode(c);
  for (const EditKey& k : kEditKeys) {
    if (k.scanCode == scanCode) {
      c.pendingEditCode = k.pending;
      return k.first;
    }
  }
  return 0;
}

int UpperKey(int code) {
  return code >= 'a' && code <= 'z' ? code - ('a' - 'A') : code;
}

int ReadMenuKey(Console& c) {
  int code = ReadKeyCode(c);
  if (code != 0) return UpperKey(code);
  if (c.keys.KeyPressed()) ReadKeyCode(c);  // the scan code is no letter
  return 0;
}

// The letters in keys must be upper case, since ReadMenuKey folds the code before the search. Esc
// ends the wait even if keys does not list it.
int WaitForMenuKey(Console& c, std::string_view keys) {
  for (;;) {
    int code = ReadMenuKey(c);
    if (code == EscKey) return code;
    if (code != 0 && keys.find(static_cast<char>(code)) != std::string_view::npos) return code;
  }
}

void WaitForEsc(Console& c) {
  while (ReadMenuKey(c) != EscKey) {
  }
}

void ErrorWindow(Console& c, int x1, int y1, int x2, int y2, std::string_view title,
                 const std::vector<std::string>& lines, bool emptyRowBeforePrompt) {
  OpenWindow(c, x1, y1, x2, y2, title);
  SetColours(c, kRed, kYellow, true);
  WriteLn(c);
  for (const std::string& line : lines) WriteLn(c, line);
  if (emptyRowBeforePrompt) WriteLn(c);
  Write(c, " Hit <esc> to resume ");
  WaitForEsc(c);
  CloseWindow(c);
}

}  // namespace ui
