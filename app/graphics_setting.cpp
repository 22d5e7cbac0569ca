/*
 * Turns the raw setting into null or a finished refusal line. Empty input passes first, an unknown
 * word is refused next, and the window probe runs last. Both messages list values from the table
 * that also does the checking.
 */
#include "app/graphics_setting.h"

#include <string_view>
#include <vector>

namespace app {
namespace {

// "window, kitty, sixel, cells or none", without the one left out.
std::string ValueList(std::string_view without = {}) {
  std::vector<std::string_view> values;
  for (const char* v : kGraphicsValues) {
    if (v != without) values.push_back(v);
  }
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The last value is joined with " or ": without "window" the text is "kitty, sixel, cells or
    // none".
    if (i > 0) text += i + 1 == values.size() ? " or " : ", ";
    text += values[i];
  }
  return text;
}

}  // namespace

std::optional<std::string> GraphicsSettingRefusal(
    const char* value, const std::function<bool(std::string& reason)>& windowCanOpen) {
  // Null must be caught before the dereference and before a string_view is built from it.
  if (value == nullptr || *value == '\0') return std::nullopt;
  const std::string_view v(value);
  bool known = false;
  for (const char* allowed : kGraphicsValues) known = known || v == allowed;
  if (!known) {
    return "pyroma: PYROMA_GRAPHICS=" + std::string(v) + " is not known: use " + ValueList() +
           ", or leave it unset for the automatic choice";
  }
  std::string reason;
  if (v == "window" && !windowCanOpen(reason)) {
    return "pyroma: PYROMA_GRAPHICS=window, but " + reason + "; use " + ValueList("window") +
           ", or leave it unset for the automatic choice";
  }
  return std::nullopt;
}

}  // namespace app
