/*
 * Runs graphics mode: a Starter picks a presenter at each entry, and GraphicsMode hands its raster
 * and the key reads to the one that is active. Without a presenter, showing does nothing and keys
 * come straight from the terminal keyboard. AutoStarter builds the Starter that chooses between a
 * window, terminal pictures and memory only.
 */
#include "platform/presenter.h"

#include "platform/fatal.h"
#include "platform/key_translate.h"

namespace platform {
namespace {

class MemoryPresenter : public Presenter {
 public:
  void Show(const Raster&) override {}
};

}  // namespace

PresenterKind ParsePresenterKind(std::string_view text) {
  if (text == "window") return PresenterKind::kWindow;
  if (text == "kitty") return PresenterKind::kKitty;
  if (text == "sixel") return PresenterKind::kSixel;
  if (text == "cells") return PresenterKind::kCells;
  if (text == "none") return PresenterKind::kNone;
  return PresenterKind::kAuto;
}

std::unique_ptr<Presenter> StartMemoryPresenter() {
  return std::make_unique<MemoryPresenter>();
}

GraphicsMode::GraphicsMode(Starter starter, int adapterHeight)
    : starter_(std::move(starter)), raster_(kRasterWidth, adapterHeight) {}

GraphicsMode::~GraphicsMode() {
  Leave();
}

bool GraphicsMode::Enter() {
  // The old presenter must go before the starter runs: a terminal presenter's destructor removes
  // the host's resize handler and leaves graphics, which would undo what a new one had just set
  // up.
  presenter_.reset();
  raster_.Reset();
  reason_.clear();
  presenter_ = starter_ ? starter_(reason_) : StartMemoryPresenter();
  result_ = presenter_ ? kGraphicsOk : kGraphicsNoPresenter;
  return presenter_ != nullptr;
}

void GraphicsMode::Leave() {
  presenter_.reset();
}

void GraphicsMode::Show() {
  if (presenter_) presenter_->Show(raster_);
}

int GraphicsMode::ReadKey(Keyboard& terminal) {
  for (;;) {
    const int code = presenter_ ? presenter_->ReadKey(terminal) : terminal.ReadKeyCode();
    // A repaint request is not a key: the picture is shown again and the wait goes on, so callers
    // never receive kRepaintCode.
    if (code != kRepaintCode) return code;
    raster_.Touch();
    Show();
  }
}

bool GraphicsMode::KeyWaiting(Keyboard& terminal) {
  return presenter_ ? presenter_->KeyWaiting(terminal) : terminal.KeyPressed();
}

std::string GraphicsMode::ResultText() const {
  if (result_ == kGraphicsOk) return "No error";
  return reason_.empty() ? "Graphics display not available" : reason_;
}

// A null host wins even over a forced window. A forced window that cannot start gives null, so
// Enter fails; only the automatic choice falls back to the terminal.
GraphicsMode::Starter AutoStarter(GraphicsHost* host, PresenterKind forced) {
  return [host, forced](std::string& error) -> std::unique_ptr<Presenter> {
    if (!host || forced == PresenterKind::kNone) return StartMemoryPresenter();
    switch (forced) {
      case PresenterKind::kWindow:
        return StartWindowPresenter(error);
      case PresenterKind::kKitty:
        return StartKittyPresenter(*host);
      case PresenterKind::kSixel:
        return StartSixelPresenter(*host);
      case PresenterKind::kCells:
        return StartCellsPresenter(*host);
      default:
        break;
    }
    if (!DesktopDrivers().empty()) {
      std::string ignored;  // no window: the terminal serves
      if (auto w = StartWindowPresenter(ignored)) return w;
    }
    if (host->SupportsKitty()) return StartKittyPresenter(*host);
    if (host->SupportsSixel()) return StartSixelPresenter(*host);
    return StartCellsPresenter(*host);
  };
}

void GraphicsFatal(std::string_view line) {
  ExitWithMessage(line, kGraphicsExitCode);
}

}  // namespace platform
