// The program's entry: the interactive program on the terminal.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/cli.h"
#include "app/graphics_setting.h"
#include "app/main_menu.h"
#include "app/program.h"
#include "core/settings.h"
#include "platform/file_io.h"
#include "platform/presenter.h"
#include "platform/screen.h"
#include "platform/system.h"
#include "platform/terminal.h"
#include "ui/console.h"

namespace {

// Start-up: the window stack, break handling, the defaults, then the main
// menu.  Every way out closes the windows before the terminal is given back:
// the normal end here, a break through the terminal's break handler.
int RunInteractive() {
  if (std::optional<std::string> refusal =
          app::GraphicsSettingRefusal(std::getenv("PYROMA_GRAPHICS"), platform::WindowCanOpen)) {
    std::fprintf(stderr, "%s\n", refusal->c_str());
    return 1;
  }
  platform::Screen screen;
  std::string error;
  std::unique_ptr<platform::Terminal> terminal = platform::Terminal::Create(screen, &error);
  if (!terminal) {
    std::fprintf(stderr, "pyroma: %s\n", error.c_str());
    return 1;
  }
  platform::RealSystemInfo system;
  app::Program program(screen, *terminal, system);
  program.console.graphicsHost = terminal.get();

  ui::InitWindows(program.console);
  terminal->SetBreakHandler([&program] { ui::CloseAllWindows(program.console); });
  core::SetDefaults(program.settings);
  program.leftoversRemoved = platform::RemoveLeftoverTempFiles(program.settings.dataFileName);
  const int code = app::MainMenu(program);
  ui::CloseAllWindows(program.console);
  terminal->Restore();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  // A file size limit makes the write fail with EFBIG, which is reported;
  // the signal would end the program with the terminal raw.
  std::signal(SIGXFSZ, SIG_IGN);
  if (argc > 1) return app::RunCommandLine(argc, argv);
  return RunInteractive();
}
