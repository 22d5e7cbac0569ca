// A small program on the terminal back end alone, for the end-to-end tests:
// a framed screen in the program's colours that shows and logs (one a line,
// to the file named by its argument) every key code it reads.  "q" ends it
// with exit code 0, "!" aborts it, "f" takes the fatal path; a break writes
// "break" to the log.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/fatal.h"
#include "platform/screen.h"
#include "platform/terminal.h"

namespace {

void Log(const char* path, const char* text) {
  if (std::FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%s\n", text);
    std::fclose(f);
  }
}

void DrawFrame(platform::Screen& screen) {
  for (int x = 1; x <= 80; ++x) {
    screen.SetCell(x, 1, {205, 0x0F});
    screen.SetCell(x, 25, {205, 0x0F});
  }
  for (int y = 1; y <= 25; ++y) {
    screen.SetCell(1, y, {186, 0x0F});
    screen.SetCell(80, y, {186, 0x0F});
  }
  screen.SetCell(1, 1, {201, 0x0F});
  screen.SetCell(80, 1, {187, 0x0F});
  screen.SetCell(1, 25, {200, 0x0F});
  screen.SetCell(80, 25, {188, 0x0F});
  const std::string title = " terminal probe ";
  for (std::size_t i = 0; i < title.size(); ++i)
    screen.SetCell(33 + static_cast<int>(i), 1, {static_cast<std::uint8_t>(title[i]), 0x0F});
}

}  // namespace

int main(int argc, char** argv) {
  const char* logPath = argc > 1 ? argv[1] : "/dev/null";
  platform::Screen screen;
  std::string error;
  auto terminal = platform::Terminal::Create(screen, &error);
  if (!terminal) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  terminal->SetBreakHandler([&] {
    // Stands for closing the windows: the screen goes back to blank.
    screen.SetWindow(platform::Rect{});
    screen.SetTextAttr(screen.StartupAttr());
    screen.ClrScr();
    Log(logPath, "break");
  });

  DrawFrame(screen);
  screen.SetWindow(platform::Rect{2, 2, 79, 24});
  screen.SetTextAttr(0x1E);
  screen.ClrScr();
  char line[64];
  std::snprintf(line, sizeof line, "size %dx%d sixel %d kitty %d", terminal->Columns(),
                terminal->Lines(), terminal->SupportsSixel() ? 1 : 0,
                terminal->SupportsKitty() ? 1 : 0);
  screen.WriteLn(line);
  screen.Write("\x82\xf8\xe1 keys:");  // é°ß: CP437 beyond ASCII
  for (;;) {
    int code = terminal->ReadKeyCode();
    if (code == 'q') break;
    if (code == '!') std::abort();
    if (code == 'f') platform::FatalIoError(ENOSPC, "writing PROBE.TRD");
    std::snprintf(line, sizeof line, "%d", code);
    Log(logPath, line);
    screen.Write(" ");
    screen.Write(line);
  }
  terminal->Restore();
  return 0;
}
