// The PYROMA_GRAPHICS setting, checked once when the interactive program
// starts: a misspelt value would otherwise be the automatic choice without a
// word, and a forced window that cannot open would end the program only at
// the first plot, after the user has typed the equation and temperatures.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace app {

// The values the setting takes; unset or empty is the automatic choice.
inline constexpr const char* kGraphicsValues[] = {"window", "kitty", "sixel", "cells", "none"};

// Null when the value can be used; otherwise the line for standard error
// that refuses it.  windowCanOpen is asked only for "window" and gives its
// reason when it returns false.
std::optional<std::string> GraphicsSettingRefusal(
    const char* value, const std::function<bool(std::string& reason)>& windowCanOpen);

}  // namespace app
