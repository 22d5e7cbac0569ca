// The setup menu: shows and switches the choices in Settings that steer the
// rest of the program (balance check, strict melting model, demonstration
// equation, energy unit), resets them all, and opens the setup help.
#pragma once

#include "core/settings.h"
#include "ui/console.h"

namespace app {

// Runs until Esc; every change shows in the menu at once.
void SetupMenu(ui::Console& c, core::Settings& s);

}  // namespace app
