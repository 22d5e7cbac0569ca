#include "platform/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/cp437.h"
#include "platform/fatal.h"
#include "platform/key_translate.h"

// term.h defines macros named like terminfo capabilities ("lines",
// "columns"...) that would clash with ordinary names below.
#undef lines
#undef columns

namespace platform {
namespace {

// Waiting this long for the rest of an escape sequence is too short for a
// person to notice and long enough for a terminal's sequence to arrive whole.
constexpr int kEscWaitMs = 25;
// A terminal that does not answer the device-attributes query is given up
// after this long.
constexpr int kGraphicsQueryMs = 300;
// A terminal larger than this either way is used as if it were this size:
// curses keeps several arrays of cells of the whole terminal (gigabytes at
// 10000x10000), and the program draws 80x25 at the top left anyway.
constexpr int kMaxTerminalSize = 1000;
// Long work that writes to the screen without reading keys still shows it
// this often.
constexpr std::int64_t kPresentIntervalMs = 100;

constexpr std::array<int, 5> kBreakSignals = {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGCONT};
constexpr std::array<int, 6> kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};

// Signal-handler state, the only globals of the program: a handler can
// reach nothing else.  The break signal's number and the resize mark are set
// by the handlers; the crash record is written once at start and read by the
// crash handler, which must restore the terminal without curses.
volatile std::sig_atomic_t gPendingSignal = 0;
volatile std::sig_atomic_t gResized = 0;
volatile std::sig_atomic_t gContinued = 0;  // after Ctrl+Z and fg

struct CrashRestore {
  volatile std::sig_atomic_t armed = 0;
  termios savedModes{};
  char bytes[512] = {};
  std::size_t length = 0;
  struct sigaction previous[kCrashSignals.size()] = {};
  struct sigaction previousBreak[kBreakSignals.size()] = {};
};
CrashRestore gCrash;

extern "C" void OnBreakSignal(int sig) {
  if (sig == SIGWINCH) {
    gResized = 1;
  } else if (sig == SIGCONT) {
    gContinued = 1;
  } else if (gPendingSignal == 0) {
    gPendingSignal = sig;
  }
}

extern "C" void OnCrashSignal(int sig, siginfo_t* info, void*) {
  if (gCrash.armed) {
    gCrash.armed = 0;
    ssize_t ignored = ::write(STDOUT_FILENO, gCrash.bytes, gCrash.length);
    (void)ignored;
    tcsetattr(STDIN_FILENO, TCSANOW, &gCrash.savedModes);
  }
  for (std::size_t i = 0; i < kCrashSignals.size(); ++i)
    if (kCrashSignals[i] == sig) sigaction(sig, &gCrash.previous[i], nullptr);
  // A fault re-runs its instruction on return and so reaches the previous
  // action with its own details; a sent signal has to be sent again.
  if (info == nullptr || info->si_code <= 0 || sig == SIGABRT || sig == SIGQUIT) raise(sig);
}

void AppendCap(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return;
  std::size_t n = std::strlen(s);
  if (gCrash.length + n > sizeof(gCrash.bytes)) return;
  std::memcpy(gCrash.bytes + gCrash.length, s, n);
  gCrash.length += n;
}

void InstallHandlers() {
  struct sigaction sa {};
  sa.sa_handler = OnBreakSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;  // poll is interrupted all the same
  for (std::size_t i = 0; i < kBreakSignals.size(); ++i)
    sigaction(kBreakSignals[i], &sa, &gCrash.previousBreak[i]);
  struct sigaction crash {};
  crash.sa_sigaction = OnCrashSignal;
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = SA_SIGINFO;
  for (std::size_t i = 0; i < kCrashSignals.size(); ++i)
    sigaction(kCrashSignals[i], &crash, &gCrash.previous[i]);
}

void RemoveHandlers() {
  for (std::size_t i = 0; i < kCrashSignals.size(); ++i)
    sigaction(kCrashSignals[i], &gCrash.previous[i], nullptr);
  for (std::size_t i = 0; i < kBreakSignals.size(); ++i)
    sigaction(kBreakSignals[i], &gCrash.previousBreak[i], nullptr);
}

sigset_t BreakSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kBreakSignals) sigaddset(&set, s);
  return set;
}

std::int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// PC colour numbers 0..7 to curses colour numbers.
constexpr std::array<short, 8> kPcToCurses = {COLOR_BLACK,  COLOR_BLUE, COLOR_GREEN,
                                              COLOR_CYAN,   COLOR_RED,  COLOR_MAGENTA,
                                              COLOR_YELLOW, COLOR_WHITE};

// Pair numbers make light grey on black pair 0, the pair curses draws blank
// space with, so the notice and the cleared terminal look like DOS.
short PairNumber(int fg, int bg, int fgCount) {
  return static_cast<short>(bg * fgCount + (fg ^ 7));
}

int CappedSize(int n) {
  return n < kMaxTerminalSize ? n : kMaxTerminalSize;
}

// Curses measures the terminal as it starts and takes LINES and COLUMNS of
// the environment before the measurement; they are set for that moment only,
// and only for a terminal above the cap.
class CappedStartSize {
 public:
  CappedStartSize() {
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) return;
    if (ws.ws_row <= kMaxTerminalSize && ws.ws_col <= kMaxTerminalSize) return;
    Set("LINES", savedLines_, CappedSize(ws.ws_row));
    Set("COLUMNS", savedColumns_, CappedSize(ws.ws_col));
    active_ = true;
  }
  ~CappedStartSize() {
    if (!active_) return;
    Put("LINES", savedLines_);
    Put("COLUMNS", savedColumns_);
  }
  CappedStartSize(const CappedStartSize&) = delete;
  CappedStartSize& operator=(const CappedStartSize&) = delete;

 private:
  static void Set(const char* name, std::optional<std::string>& saved, int value) {
    if (const char* old = std::getenv(name)) saved = old;
    ::setenv(name, std::to_string(value).c_str(), 1);
  }
  static void Put(const char* name, const std::optional<std::string>& saved) {
    if (saved) {
      ::setenv(name, saved->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  bool active_ = false;
  std::optional<std::string> savedLines_, savedColumns_;
};

void RunRestoreAtExit() {
  RunRestoreHook();
}

// True when the terminal that TERM names has cursor addressing.  An unknown
// TERM counts as able here: curses refuses it with its own message.
bool CanAddressCursor() {
  int status = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &status) != OK) return true;
  const char* cup = tigetstr(const_cast<char*>("cup"));
  const bool able = cup != nullptr && cup != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  return able;
}

}  // namespace

std::unique_ptr<Terminal> Terminal::Create(Screen& screen, std::string* error) {
  auto fail = [error](const char* why) {
    if (error != nullptr) *error = why;
    return std::unique_ptr<Terminal>();
  };
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
    return fail("PYROMA needs a terminal: standard input and output must be a terminal");
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) != 0) return fail("PYROMA cannot read the terminal's modes");

  // Windows and menus need the cursor placed anywhere; a terminal that
  // cannot do that (TERM=dumb, an editor's shell buffer) would show a stream
  // of overwritten lines.  Asked before curses takes anything over.
  if (!CanAddressCursor()) {
    const char* term = std::getenv("TERM");
    const std::string line = std::string("TERM=") + (term ? term : "") +
                             " cannot place the cursor; use the command line: pyroma --help";
    return fail(line.c_str());
  }

  // Only the character type: numbers must keep their '.' whatever the locale.
  std::setlocale(LC_CTYPE, "");
  gCrash.savedModes = modes;
  gPendingSignal = 0;
  gResized = 0;
  gContinued = 0;
  // Ours before curses starts, so that curses installs no handlers of its own
  // for these signals.
  InstallHandlers();
  struct screen* curses = nullptr;
  {
    CappedStartSize capped;
    curses = newterm(nullptr, stdout, stdin);
  }
  if (curses == nullptr) {
    RemoveHandlers();
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    return fail("PYROMA cannot use this terminal (is TERM set to a known type?)");
  }
  std::unique_ptr<Terminal> t(new Terminal(screen, curses));
  t->Start();
  return t;
}

Terminal::Terminal(Screen& screen, struct screen* curses) : screen_(screen), curses_(curses) {}

void Terminal::Start() {
  const char* codeset = nl_langinfo(CODESET);
  utf8_ = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;

  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  typeahead(-1);  // keys waiting must not cut a frame short
  set_escdelay(kEscWaitMs);
  // Ctrl+S, Ctrl+Q, Ctrl+V, Ctrl+O and Ctrl+\ are keys of the program, not
  // of the terminal driver; Ctrl+C stays a signal so that it breaks long work.
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
    modes.c_lflag &= ~static_cast<tcflag_t>(IEXTEN);
    modes.c_cc[VQUIT] = _POSIX_VDISABLE;
    // A signal key must not flush the keys already typed: between the poll
    // that saw them and the read, a flush leaves the read blocking, and a
    // Ctrl+C after that would not be seen until some other key came.
    modes.c_lflag |= NOFLSH;
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    def_prog_mode();
  }

  if (has_colors() && start_color() == OK) {
    int fgCount = (COLORS >= 16 && COLOR_PAIRS >= 16 * 8) ? 16 : 8;
    if (COLOR_PAIRS >= fgCount * 8) {
      colours_ = fgCount == 16 ? ColourMode::k16 : ColourMode::k8;
      assume_default_colors(COLOR_WHITE, COLOR_BLACK);
      for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < fgCount; ++fg) {
          short pair = PairNumber(fg, bg, fgCount);
          if (pair == 0) continue;
          short cfg = static_cast<short>(kPcToCurses[static_cast<std::size_t>(fg & 7)] + (fg & 8));
          init_pair(pair, cfg, kPcToCurses[static_cast<std::size_t>(bg)]);
        }
    }
  }
  curs_set(1);
  MeasureSize();

  // What endwin would send, for the crash handler, which cannot use curses.
  gCrash.length = 0;
  AppendCap("sgr0");
  AppendCap("op");
  AppendCap("cnorm");
  AppendCap("rmcup");
  gCrash.armed = 1;

  SetRestoreHook([this] { Restore(); });
  static const bool kAtExitRegistered = std::atexit(RunRestoreAtExit) == 0;
  (void)kAtExitRegistered;

  screen_.SetOperationHook([this] {
    CheckBreak();
    PresentIfStale();
  });
  erase();
  refresh();
  QueryGraphics();
}

Terminal::~Terminal() {
  Restore();
  screen_.SetOperationHook(nullptr);
}

void Terminal::Restore() {
  if (restored_) return;
  restored_ = true;
  gCrash.armed = 0;
  SetRestoreHook(nullptr);
  if (graphics_) {
    std::fflush(stdout);
    graphics_ = false;
  }
  attrset(A_NORMAL);
  curs_set(1);
  endwin();
  std::fflush(stdout);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &gCrash.savedModes);
  RemoveHandlers();
}

void Terminal::CheckBreak() {
  if (handlingBreak_ || restored_ || gPendingSignal == 0) return;
  int sig = gPendingSignal;
  handlingBreak_ = true;
  if (breakHandler_) breakHandler_();
  Restore();
  std::exit(128 + sig);
}

void Terminal::TakeContinue() {
  if (!gContinued) return;
  gContinued = 0;
  // Curses has drawn its own screen over the picture: graphics mode shows it
  // again; the text screen is drawn whole.
  if (graphics_) {
    queue_.push_back(kRepaintCode);
  } else {
    shadowValid_ = false;
    clearok(curscr, TRUE);
  }
}

void Terminal::PresentIfStale() {
  if (restored_ || graphics_ || handlingBreak_) return;
  if (NowMs() - lastPresentMs_ >= kPresentIntervalMs) Present();
}

void Terminal::MeasureSize() {
  getmaxyx(stdscr, lines_, columns_);
  tooSmall_ = lines_ < Screen::kRows || columns_ < Screen::kCols;
}

void Terminal::ApplyResize() {
  if (!gResized) return;
  gResized = 0;
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    resize_term(CappedSize(ws.ws_row), CappedSize(ws.ws_col));
  MeasureSize();
  shadowValid_ = false;
  noticeShown_ = false;
  if (!graphics_) {
    erase();
    clearok(curscr, TRUE);
  }
}

std::vector<std::string> SmallTerminalNotice(int columns, int lines) {
  const std::size_t width = columns > 0 ? static_cast<std::size_t>(columns) : 1;
  const std::string sentences[] = {
      "PYROMA needs 80x25.",
      "This terminal is " + std::to_string(columns) + "x" + std::to_string(lines) + ".",
      "Please enlarge it."};
  std::vector<std::string> rows;
  for (const std::string& sentence : sentences) {
    std::string row;
    for (std::size_t at = 0; at < sentence.size();) {
      const std::size_t end = std::min(sentence.find(' ', at), sentence.size());
      std::string_view word = std::string_view(sentence).substr(at, end - at);
      at = end + 1;
      if (!row.empty() && row.size() + 1 + word.size() > width) {
        rows.push_back(row);
        row.clear();
      }
      if (!row.empty()) row += ' ';
      while (row.size() + word.size() > width) {
        const std::size_t room = width - row.size();
        row += word.substr(0, room);
        word.remove_prefix(room);
        rows.push_back(row);
        row.clear();
      }
      row += word;
    }
    if (!row.empty()) rows.push_back(row);
  }
  return rows;
}

void Terminal::DrawNotice() {
  erase();
  const std::vector<std::string> rows = SmallTerminalNotice(columns_, lines_);
  for (int y = 0; y < static_cast<int>(rows.size()) && y < lines_; ++y)
    mvaddnstr(y, 0, rows[static_cast<std::size_t>(y)].c_str(), columns_);
  move(0, 0);
  refresh();
  noticeShown_ = true;
}

void Terminal::DrawCell(int x, int y, Cell c) {
  int fg = c.attr & 0x0F;
  int bg = (c.attr >> 4) & 0x07;
  attr_t attrs = A_NORMAL;
  short pair = 0;
  switch (colours_) {
    case ColourMode::k16:
      pair = PairNumber(fg, bg, 16);
      break;
    case ColourMode::k8:
      pair = PairNumber(fg & 7, bg, 8);
      if (fg & 8) attrs |= A_BOLD;
      break;
    case ColourMode::kNone:
      if (fg & 8) attrs |= A_BOLD;
      if (bg != 0) attrs |= A_REVERSE;
      break;
  }
  if (utf8_) {
    wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(c.ch)), 0};
    cchar_t cc;
    setcchar(&cc, text, attrs, pair, nullptr);
    mvadd_wch(y - 1, x - 1, &cc);
  } else {
    char acs = Cp437ToAcsLetter(c.ch);
    chtype ch = acs != 0 ? NCURSES_ACS(acs)
                         : static_cast<chtype>(static_cast<unsigned char>(Cp437ToAscii(c.ch)));
    mvaddch(y - 1, x - 1, ch | attrs | static_cast<chtype>(COLOR_PAIR(pair)));
  }
}

void Terminal::Present() {
  if (restored_ || graphics_) return;
  lastPresentMs_ = NowMs();
  ApplyResize();
  if (tooSmall_) {
    if (!noticeShown_) DrawNotice();
    return;
  }
  int cx = screen_.CursorScreenX(), cy = screen_.CursorScreenY();
  if (shadowValid_ && screen_.Generation() == drawnGeneration_ && cx == drawnCursorX_ &&
      cy == drawnCursorY_)
    return;
  for (int y = 1; y <= Screen::kRows; ++y)
    for (int x = 1; x <= Screen::kCols; ++x) {
      Cell c = screen_.GetCell(x, y);
      Cell& old = shadow_[static_cast<std::size_t>((y - 1) * Screen::kCols + (x - 1))];
      if (shadowValid_ && old == c) continue;
      old = c;
      DrawCell(x, y, c);
    }
  shadowValid_ = true;
  drawnGeneration_ = screen_.Generation();
  drawnCursorX_ = cx;
  drawnCursorY_ = cy;
  move(cy - 1, cx - 1);
  refresh();
}

void Terminal::TakeCodes(bool complete) {
  for (int code : DecodeKeys(input_, utf8_, complete)) {
    if (code == kBreakCode) {
      if (gPendingSignal == 0) gPendingSignal = SIGINT;
    } else if (!tooSmall_ || !queue_.empty()) {
      // While the notice shows nobody sees what the keys would do; only the
      // second half of a key already begun is kept.
      queue_.push_back(code);
    }
  }
}

bool Terminal::ReadAvailable(int timeoutMs) {
  // The break signals are held off between the last look at their flags and
  // the wait, so that one arriving in between still ends the wait.
  sigset_t block = BreakSignalSet(), old;
  sigprocmask(SIG_BLOCK, &block, &old);
  if (gPendingSignal != 0 || gResized != 0 || gContinued != 0) {
    sigprocmask(SIG_SETMASK, &old, nullptr);
    return false;
  }
  pollfd p{STDIN_FILENO, POLLIN, 0};
  timespec ts{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
  int r = ppoll(&p, 1, timeoutMs < 0 ? nullptr : &ts, &old);
  sigprocmask(SIG_SETMASK, &old, nullptr);
  if (r <= 0) {
    if (r < 0 && errno != EINTR && errno != EAGAIN && gPendingSignal == 0) gPendingSignal = SIGHUP;
    return false;
  }
  // Curses flushes the typed keys when it resumes from Ctrl+Z: the keys the
  // poll saw may be gone, and a read must not block for the next one.
  int waiting = 0;
  if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0 &&
      ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting == 0)
    return false;
  char buf[256];
  ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
  if (n <= 0) {
    // End of input or a dead terminal: nobody is left to press a key.
    if ((n == 0 || (errno != EINTR && errno != EAGAIN)) && gPendingSignal == 0)
      gPendingSignal = SIGHUP;
    return false;
  }
  input_.append(buf, static_cast<std::size_t>(n));
  return true;
}

void Terminal::ReadInput(int timeoutMs) {
  if (!ReadAvailable(timeoutMs)) {
    if (!input_.empty() && gPendingSignal == 0 && gResized == 0 && gContinued == 0) TakeCodes(true);
    return;
  }
  TakeCodes(false);
  // An unfinished sequence: give its rest a moment, then take it as typed.
  while (!input_.empty()) {
    if (!ReadAvailable(kEscWaitMs)) {
      if (gPendingSignal != 0 || gResized != 0 || gContinued != 0) return;
      TakeCodes(true);
      return;
    }
    TakeCodes(false);
  }
}

int Terminal::ReadKeyCode() {
  for (;;) {
    if (restored_) return 27;
    CheckBreak();
    TakeContinue();
    if (!queue_.empty()) {
      int code = queue_.front();
      queue_.pop_front();
      return code;
    }
    Present();
    ApplyGraphicsResize();
    ReadInput(-1);
  }
}

bool Terminal::KeyPressed() {
  if (restored_) return false;
  CheckBreak();
  TakeContinue();
  if (!queue_.empty()) return true;
  Present();
  ApplyGraphicsResize();
  ReadInput(0);
  CheckBreak();
  TakeContinue();
  if (gResized) {
    Present();
    ApplyGraphicsResize();
  }
  return !queue_.empty();
}

void Terminal::ApplyGraphicsResize() {
  if (!graphics_ || restored_ || !gResized) return;
  ApplyResize();
  if (resizeHandler_) resizeHandler_();
}

void Terminal::EnterGraphics() {
  if (restored_ || graphics_) return;
  erase();
  move(0, 0);
  curs_set(0);
  refresh();
  graphics_ = true;
}

void Terminal::LeaveGraphics() {
  if (restored_ || !graphics_) return;
  resizeHandler_ = nullptr;
  std::fflush(stdout);
  graphics_ = false;
  curs_set(1);
  clearok(curscr, TRUE);
  shadowValid_ = false;
  noticeShown_ = false;
  erase();
  Present();
}

void Terminal::WriteRaw(std::string_view bytes) {
  if (restored_) return;
  std::fflush(stdout);
  while (!bytes.empty()) {
    ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

bool Terminal::PixelSize(int& width, int& height) const {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_xpixel == 0 || ws.ws_ypixel == 0)
    return false;
  width = ws.ws_xpixel;
  height = ws.ws_ypixel;
  return true;
}

void Terminal::QueryGraphics() {
  // The answers stay in the input, where the key decoder drops them as no
  // keys; keys typed meanwhile stay there too.
  WriteRaw(kGraphicsQuery);
  std::int64_t deadline = NowMs() + kGraphicsQueryMs;
  for (;;) {
    if (std::optional<GraphicsAnswers> answers = FindGraphicsAnswers(input_)) {
      sixel_ = answers->sixel;
      kitty_ = answers->kitty;
      break;
    }
    std::int64_t left = deadline - NowMs();
    if (left <= 0) break;
    ReadAvailable(static_cast<int>(left));
    if (gPendingSignal != 0) break;
    // A resize during the wait would make every later wait return at once.
    ApplyResize();
  }
  // A terminal that does not know the kitty query may have printed it.
  clearok(curscr, TRUE);
}

}  // namespace platform
