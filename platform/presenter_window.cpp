// The window presenter: SDL2, the raster scaled by the largest whole factor
// that fits the desktop, keys from the window and from the terminal.  SDL2
// is loaded when the first window is to open (sdl_api.h).
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/presenter.h"
#include "platform/sdl_api.h"
#include "platform/shown_picture.h"

namespace platform {
namespace {

// A variable that is set but empty counts as unset, since its first character is then the
// terminating zero.
bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

}  // namespace

// Builds the comma-separated list that SDL tries from left to right: with both variables set it is
// "x11,wayland", so X11 gets the first try. An empty result means no display, and Start gives up
// on it before touching SDL's video system.
std::string DesktopDrivers() {
  std::string list;
  if (EnvSet("DISPLAY")) list = "x11";
  if (EnvSet("WAYLAND_DISPLAY")) list += list.empty() ? "wayland" : ",wayland";
  return list;
}

namespace {

class WindowPresenter : public Presenter {
 public:
  explicit WindowPresenter(const SdlApi& sdl) : sdl_(sdl) {}
  ~WindowPresenter() override {
    if (texture_) sdl_.DestroyTexture(texture_);
    if (renderer_) sdl_.DestroyRenderer(renderer_);
    if (window_) sdl_.DestroyWindow(window_);
    sdl_.QuitSubSystem(SDL_INIT_VIDEO);
    sdl_.Quit();
  }

  bool Start(std::string& error) {
    // The terminal back end owns Ctrl+C and the other signals.
    sdl_.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl_.SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // Left to itself SDL falls back to its offscreen driver when no display
    // answers (a stale DISPLAY, say): a window no one sees, and the wayland
    // library's complaints written across the text screen.  Unless the user
    // named a driver, try only the desktops whose display is set (there is
    // one: StartWindowPresenter asked).
    if (!EnvSet("SDL_VIDEODRIVER")) sdl_.SetHint(SDL_HINT_VIDEODRIVER, DesktopDrivers().c_str());
    if (sdl_.InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail(error);
    int factor = 1;
    SDL_Rect usable;
    if (sdl_.GetDisplayUsableBounds(0, &usable) == 0)
      factor = std::max(1, std::min(usable.w / kRasterWidth, (usable.h - 40) / kVgaHeight));
    // Resizable: the renderer scales the picture to the new size, keeping its
    // shape, and every window event paints it again.
    window_ = sdl_.CreateWindow("PYROMA", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                kRasterWidth * factor, kVgaHeight * factor,
                                SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!window_) return Fail(error);
    renderer_ = sdl_.CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = sdl_.CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return Fail(error);
    return true;
  }

  void Show(const Raster& raster) override {
    if (!shown_.Stale(raster)) return;
    if (!texture_ || texW_ != raster.Width() || texH_ != raster.Height()) {
      if (texture_) sdl_.DestroyTexture(texture_);
      texW_ = raster.Width();
      texH_ = raster.Height();
      texture_ = sdl_.CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_STREAMING, texW_, texH_);
      if (!texture_) return;
      sdl_.RenderSetLogicalSize(renderer_, kRasterWidth, kVgaHeight);
    }
    const auto& pal = StandardPalette();
    std::vector<Uint32> argb(static_cast<std::size_t>(texW_) * texH_);
    for (int y = 0; y < texH_; ++y)
      for (int x = 0; x < texW_; ++x) {
        const Rgb& c = pal[raster.ShownColour(x, y)];
        argb[static_cast<std::size_t>(y) * texW_ + x] =
            0xFF000000u | (Uint32{c.r} << 16) | (Uint32{c.g} << 8) | c.b;
      }
    sdl_.UpdateTexture(texture_, nullptr, argb.data(), texW_ * 4);
    shown_.Mark(raster);
    Repaint();
  }

  // Polling here also handles repaints, so a plot loop that checks for keys keeps the window
  // alive.
  bool KeyWaiting(Keyboard& terminal) override {
    PollEvents();
    return !pending_.empty() || terminal.KeyPressed();
  }

  int ReadKey(Keyboard& terminal) override {
    for (;;) {
      if (!pending_.empty()) {
        int code = pending_.front();
        pending_.erase(pending_.begin());
        return code;
      }
      PollEvents();
      if (!pending_.empty()) continue;
      if (terminal.KeyPressed()) return terminal.ReadKeyCode();
      sdl_.WaitEventTimeout(nullptr, 30);
    }
  }

 private:
  void PollEvents() {
    SDL_Event e;
    while (sdl_.PollEvent(&e)) {
      if (e.type == SDL_QUIT ||
          (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
        pending_.push_back(27);  // closing the window leaves the plot like Esc
      } else if (e.type == SDL_WINDOWEVENT) {
        Repaint();
      } else if (e.type == SDL_KEYDOWN) {
        bool shift = (e.key.keysym.mod & (KMOD_SHIFT | KMOD_CAPS)) != 0;
        auto codes = WindowKeyCodes(e.key.keysym.sym, shift);
        pending_.insert(pending_.end(), codes.begin(), codes.end());
      }
    }
  }
  bool Fail(std::string& error) {
    error = std::string("cannot open a graphics window: ") + sdl_.GetError();
    return false;
  }
  void Repaint() {
    if (!texture_) return;
    sdl_.SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    sdl_.RenderClear(renderer_);
    sdl_.RenderCopy(renderer_, texture_, nullptr, nullptr);
    sdl_.RenderPresent(renderer_);
  }

  const SdlApi& sdl_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texW_ = 0, texH_ = 0;
  ShownPicture shown_;
  std::vector<int> pending_;
};

}  // namespace

std::vector<int> WindowKeyCodes(int sdlKey, bool shift) {
  switch (sdlKey) {
    case SDLK_ESCAPE:
      return {27};
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return {13};
    case SDLK_BACKSPACE:
      return {8};
    case SDLK_TAB:
      return {9};
    case SDLK_HOME:
      return {0, scan::kHome};
    case SDLK_UP:
      return {0, scan::kUp};
    case SDLK_PAGEUP:
      return {0, scan::kPgUp};
    case SDLK_LEFT:
      return {0, scan::kLeft};
    case SDLK_RIGHT:
      return {0, scan::kRight};
    case SDLK_END:
      return {0, scan::kEnd};
    case SDLK_DOWN:
      return {0, scan::kDown};
    case SDLK_PAGEDOWN:
      return {0, scan::kPgDn};
    case SDLK_INSERT:
      return {0, scan::kIns};
    case SDLK_DELETE:
      return {0, scan::kDel};
    default:
      break;
  }
  if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F10) return {0, scan::kF1 + (sdlKey - SDLK_F1)};
  if (sdlKey >= 'a' && sdlKey <= 'z') return {shift ? sdlKey - 'a' + 'A' : sdlKey};
  if (sdlKey >= 32 && sdlKey < 127) return {sdlKey};
  return {};
}

std::unique_ptr<Presenter> StartWindowPresenter(std::string& error) {
  // Without a display there is nothing to load SDL2 for.
  if (!EnvSet("SDL_VIDEODRIVER") && DesktopDrivers().empty()) {
    error = "cannot open a graphics window: no display";
    return nullptr;
  }
  std::string why;
  const SdlApi* sdl = Sdl(why);
  if (!sdl) {
    error = "cannot open a graphics window: " + why;
    return nullptr;
  }
  auto w = std::make_unique<WindowPresenter>(*sdl);
  if (!w->Start(error)) return nullptr;
  return w;
}

bool WindowCanOpen(std::string& error) {
  if (!EnvSet("SDL_VIDEODRIVER") && DesktopDrivers().empty()) {
    error = "cannot open a graphics window: no display";
    return false;
  }
  std::string why;
  const SdlApi* sdl = Sdl(why);
  if (!sdl) {
    error = "cannot open a graphics window: " + why;
    return false;
  }
  if (!EnvSet("SDL_VIDEODRIVER")) sdl->SetHint(SDL_HINT_VIDEODRIVER, DesktopDrivers().c_str());
  if (sdl->InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot open a graphics window: ") + sdl->GetError();
    return false;
  }
  sdl->QuitSubSystem(SDL_INIT_VIDEO);
  return true;
}

}  // namespace platform
