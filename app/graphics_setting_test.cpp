#include "app/graphics_setting.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(GraphicsSetting, UnknownValuesAndAWindowThatCannotOpenAreRefused) {
  struct Case {
    const char* value;
    // The probe's answer. It is true for the misspelt values, so their refusal can't come from the
    // probe, and false for the other modes, which must pass without a window.
    bool windowOpens;
    std::optional<std::string> refusal;
  } cases[] = {
      {nullptr, false, std::nullopt},
      {"", false, std::nullopt},
      {"sixel", false, std::nullopt},
      {"kitty", false, std::nullopt},
      {"cells", false, std::nullopt},
      {"none", false, std::nullopt},
      {"window", true, std::nullopt},
      {"Window", true,
       "pyroma: PYROMA_GRAPHICS=Window is not known: use window, kitty, sixel, cells or none, or "
       "leave it unset for the automatic choice"},
      {"sdl", true,
       "pyroma: PYROMA_GRAPHICS=sdl is not known: use window, kitty, sixel, cells or none, or "
       "leave it unset for the automatic choice"},
      {"window", false,
       "pyroma: PYROMA_GRAPHICS=window, but cannot open a graphics window: no display; use kitty, "
       "sixel, cells or none, or leave it unset for the automatic choice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "unset");
    int asked = 0;
    auto windowCanOpen = [&](std::string& reason) {
      ++asked;
      // Set even when the answer is true, so the accepted "window" row also shows that a reason
      // alone refuses nothing.
      reason = "cannot open a graphics window: no display";
      return c.windowOpens;
    };
    EXPECT_EQ(GraphicsSettingRefusal(c.value, windowCanOpen), c.refusal);
    EXPECT_EQ(asked, c.value && std::string_view(c.value) == "window" ? 1 : 0);
  }
}

}  // namespace
}  // namespace app
