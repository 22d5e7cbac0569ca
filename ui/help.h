// Help screens: five fixed topics (introduction, setup, utilities,
// calculation, database) shown page by page in a large green window, the
// help menu that offers them, and the paging prompt between pages.  The
// setup, utilities and database menus open their own topic directly.  The
// energy unit in the database topic follows the unit name it is given.
//
// The texts are data (HelpTopicText), so tests can check every page and
// line without driving the window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/console.h"

namespace ui {

enum class HelpTopicId { kAbout, kSetup, kUtilities, kDatabase, kCalculation };

// The rows of one page below its leading empty row.
using HelpPage = std::vector<std::string>;

struct HelpTopic {
  std::string title;  // window title, with its blanks
  std::vector<HelpPage> pages;
};

// The inner area of a topic window is 73 columns by 19 rows: an empty row,
// the page's rows, an empty row and the paging prompt.
inline constexpr int kHelpColumns = 73;
inline constexpr int kHelpPageRows = 16;

// The topic's title and pages, with unitName ("cal" or "J") filled in.
HelpTopic HelpTopicText(HelpTopicId id, std::string_view unitName);

// Ends the line and shows " --- hit <enter> for more, <esc> to return --- ";
// waits for Enter or Esc (all other codes ignored).  Enter clears the window
// and writes an empty row, then returns false; Esc returns true (leave).
bool PageBreak(Console& c);

// Opens the topic window (3,3)-(77,23), shows the pages with a PageBreak
// after each (also after the last) and closes the window.
void ShowHelpTopic(Console& c, const HelpTopic& topic);

void AboutHelp(Console& c);
void SetupHelp(Console& c, std::string_view unitName);
void UtilitiesHelp(Console& c, std::string_view unitName);
void CalculationHelp(Console& c, std::string_view unitName);
void DatabaseHelp(Console& c, std::string_view unitName);

// The help menu (16,3)-(64,16) with its five topics; runs until Esc.
void HelpMenu(Console& c, std::string_view unitName);

}  // namespace ui
