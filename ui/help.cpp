// The help window, its paging and the help menu.
#include "ui/help.h"

namespace ui {
namespace {

struct HelpMenuChoice {
  int key;
  // Counted from 1 within text: the 9 in "Program setup" points at the s of "setup".
  int hotKeyPosition;
  const char* text;
  HelpTopicId topic;
};

constexpr HelpMenuChoice kHelpMenu[] = {
    {'A', 1, "About PYROMA", HelpTopicId::kAbout},
    {'S', 9, "Program setup", HelpTopicId::kSetup},
    {'U', 9, "Program utilities", HelpTopicId::kUtilities},
    {'D', 1, "Data entry and data base management", HelpTopicId::kDatabase},
    {'C', 1, "Calculation of adiabatic temperature", HelpTopicId::kCalculation},
};

// A line of exactly the window's width already leaves the cursor on the next
// row; ending it again would push an empty row in between.
void WriteHelpLine(Console& c, const std::string& line) {
  Write(c, line);
  // An empty line also leaves the cursor in column 1, so it is tested apart; without that its row
  // would vanish.
  if (line.empty() || c.screen.WhereX() != 1) WriteLn(c);
}

}  // namespace

bool PageBreak(Console& c) {
  WriteLn(c);
  Write(c, " --- hit <enter> for more, <esc> to return --- ");
  for (;;) {
    int key = ReadMenuKey(c);
    if (key == kEnterKey) {
      c.screen.ClrScr();
      // The first page gets this empty row from ShowHelpTopic; later pages get it here.
      WriteLn(c);
      return false;
    }
    if (key == EscKey) return true;
  }
}

void ShowHelpTopic(Console& c, const HelpTopic& topic) {
  OpenWindow(c, 3, 3, 77, 23, topic.title);
  SetColours(c, kGreen, kWhite, true);
  WriteLn(c);
  // A page of n rows takes n + 3 rows of the window, so 16 rows fill its 19 exactly.
  for (const HelpPage& page : topic.pages) {
    for (const std::string& line : page) WriteHelpLine(c, line);
    // Esc leaves the loop and not the function, so CloseWindow runs on both ways out.
    if (PageBreak(c)) break;
  }
  CloseWindow(c);
}

void AboutHelp(Console& c) {
  // The introduction holds no units, so "cal" just fills the parameter.
  ShowHelpTopic(c, HelpTopicText(HelpTopicId::kAbout, "cal"));
}
void SetupHelp(Console& c, std::string_view unitName) {
  ShowHelpTopic(c, HelpTopicText(HelpTopicId::kSetup, unitName));
}
void UtilitiesHelp(Console& c, std::string_view unitName) {
  ShowHelpTopic(c, HelpTopicText(HelpTopicId::kUtilities, unitName));
}
void CalculationHelp(Console& c, std::string_view unitName) {
  ShowHelpTopic(c, HelpTopicText(HelpTopicId::kCalculation, unitName));
}
void DatabaseHelp(Console& c, std::string_view unitName) {
  ShowHelpTopic(c, HelpTopicText(HelpTopicId::kDatabase, unitName));
}

void HelpMenu(Console& c, std::string_view unitName) {
  OpenWindow(c, 16, 3, 64, 16, " Help menu ");
  // Each pass draws the whole menu again after a topic has been closed; Esc is the way out.
  for (;;) {
    SetColours(c, kMagenta, kYellow, true);
    WriteLn(c);
    WriteLn(c, "  HELP is available on following topics :");
    WriteLn(c);
    for (const HelpMenuChoice& m : kHelpMenu) MenuLine(c, m.hotKeyPosition, m.text, true);
    SelectPrompt(c, "topic");
    const HelpMenuChoice* chosen = nullptr;
    while (!chosen) {
      int key = ReadMenuKey(c);
      if (key == EscKey) {
        CloseWindow(c);
        return;
      }
      // The keys in the table differ, so at most one entry matches; a key that matches none leaves
      // chosen null and the menu waits on.
      for (const HelpMenuChoice& m : kHelpMenu)
        if (m.key == key) chosen = &m;
    }
    ShowHelpTopic(c, HelpTopicText(chosen->topic, unitName));
  }
}

}  // namespace ui
