/*
 * Shows the setup window and changes the settings directly in the caller's object. The loop draws
 * the current values, waits for a key, applies it and draws again, so a change is seen at once.
 * There is no way to cancel: Esc only closes the window.
 */
#include "app/setup_menu.h"

#include "ui/help.h"

namespace app {
namespace {

const char* TrueFalse(bool v) {
  return v ? "TRUE" : "FALSE";
}

void DrawSetupMenu(ui::Console& c, const core::Settings& s) {
  ui::SetColours(c, ui::kMagenta, ui::kYellow, true);
  ui::WriteLn(c);
  // The false keeps the cursor on the line, so that the value can be written behind the text;
  // entries without a value pass true.
  ui::MenuLine(c, 1, "Check balance         : ", false);
  ui::WriteLn(c, TrueFalse(s.checkBalance));
  ui::MenuLine(c, 1, "Strict use of cp(m)   : ", false);
  ui::WriteLn(c, TrueFalse(s.strictCpm));
  ui::MenuLine(c, 1, "Demo equation on      : ", false);
  ui::WriteLn(c, TrueFalse(s.demoEquation));
  ui::MenuLine(c, 1, "Units based on        : ", false);
  ui::WriteLn(c, s.unitName + "/mol");
  ui::MenuLine(c, 1, "Reset all setup parameters to default", true);
  ui::MenuLine(c, 1, "Help on setup", true);
  ui::MenuLine(c, 1, "Model of calculation  : ", false);
  ui::WriteLn(c, s.phasesModel ? "PHASES" : "RECORD");
  ui::SelectPrompt(c, "option");
}

}  // namespace

void SetupMenu(ui::Console& c, core::Settings& s) {
  ui::OpenWindow(c, 10, 4, 55, 16, " Setup menu ");
  for (;;) {
    DrawSetupMenu(c, s);
    switch (ui::WaitForMenuKey(c, "CDHMRSU")) {
      case ui::EscKey:
        ui::CloseWindow(c);
        return;
      case 'C':
        s.checkBalance = !s.checkBalance;
        break;
      case 'S':
        s.strictCpm = !s.strictCpm;
        break;
      case 'D':
        s.demoEquation = !s.demoEquation;
        break;
      case 'U':
        core::SetUnitsCal(s, !s.unitsCal);
        break;
      case 'R':
        // This also restores the default data file name and marks the index for reloading, which
        // the main menu does once this window is closed.
        core::SetDefaults(s);
        break;
      case 'M':
        s.phasesModel = !s.phasesModel;
        break;
      case 'H':
        ui::SetupHelp(c, s.unitName);
        break;
    }
  }
}

}  // namespace app
