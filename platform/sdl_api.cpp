#include "platform/sdl_api.h"

#include <dlfcn.h>

namespace platform {
namespace {

template <typename F>
bool Resolve(void* library, const char* symbol, F& function, std::string& error) {
  void* address = dlsym(library, symbol);
  if (!address) {
    error = std::string(symbol) + " missing in the SDL2 library";
    return false;
  }
  // POSIX guarantees that a function's address from dlsym converts back.
  function = reinterpret_cast<F>(address);
  return true;
}

}  // namespace

std::unique_ptr<const SdlApi> LoadSdlApi(const char* name, std::string& error) {
  // RTLD_LOCAL: SDL's names must not stand in for anyone else's.
  void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    error = why ? why : std::string(name) + ": cannot be loaded";
    return nullptr;
  }
  auto api = std::make_unique<SdlApi>();
  bool ok = true;
#define PYROMA_SDL_RESOLVE(name) ok = ok && Resolve(library, "SDL_" #name, api->name, error);
  PYROMA_SDL_FUNCTIONS(PYROMA_SDL_RESOLVE)
#undef PYROMA_SDL_RESOLVE
  if (!ok) {
    dlclose(library);
    return nullptr;
  }
  return api;
}

const SdlApi* Sdl(std::string& error) {
  // Loaded once: the outcome does not change while the process runs.
  struct Loaded {
    std::unique_ptr<const SdlApi> api;
    std::string error;
  };
  static const Loaded kLoaded = [] {
    Loaded l;
    l.api = LoadSdlApi(kSdlLibrary, l.error);
    return l;
  }();
  if (!kLoaded.api) error = kLoaded.error;
  return kLoaded.api.get();
}

}  // namespace platform
