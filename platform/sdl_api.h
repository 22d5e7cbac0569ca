// The SDL2 functions the window presenter uses, looked up in the library
// when the first window is to open rather than linked: SDL2 and the display,
// audio and codec libraries it needs are loaded only by a run that shows a
// window, and a machine without SDL2 runs everything else.  The SDL headers
// give the types only.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

namespace platform {

// The library's name as a program linked to it records it.
inline constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

// Every function the presenter (and its test) calls, by its name without "SDL_".
// clang-format off
#define PYROMA_SDL_FUNCTIONS(X) \
  X(SetHint) \
  X(InitSubSystem) \
  X(QuitSubSystem) \
  X(Quit) \
  X(GetError) \
  X(GetDisplayUsableBounds) \
  X(CreateWindow) \
  X(DestroyWindow) \
  X(CreateRenderer) \
  X(DestroyRenderer) \
  X(RenderSetLogicalSize) \
  X(SetRenderDrawColor) \
  X(RenderClear) \
  X(RenderCopy) \
  X(RenderPresent) \
  X(CreateTexture) \
  X(DestroyTexture) \
  X(UpdateTexture) \
  X(PollEvent) \
  X(PushEvent) \
  X(WaitEventTimeout)
// clang-format on

struct SdlApi {
#define PYROMA_SDL_FIELD(name) decltype(&SDL_##name) name = nullptr;
  PYROMA_SDL_FUNCTIONS(PYROMA_SDL_FIELD)
#undef PYROMA_SDL_FIELD
};

// Opens the library `name` and resolves every function above.  Null, with
// the loader's reason in `error`, when the library or a function is missing.
// The library stays loaded for the life of the process.
std::unique_ptr<const SdlApi> LoadSdlApi(const char* name, std::string& error);

// The process's SdlApi from kSdlLibrary, loaded at the first call and kept;
// null (with the reason) when SDL2 cannot be loaded.
const SdlApi* Sdl(std::string& error);

}  // namespace platform
