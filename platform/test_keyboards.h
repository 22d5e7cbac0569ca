// The keyboard of the dialog tests: keys from a script, and ways to look at
// the screen while the dialog runs, so that windows that close again before
// the dialog returns can still be compared row by row.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/keyboard.h"
#include "platform/screen.h"

namespace platform {

// At every key read: the screen's text goes to shots, and onRead (when set)
// sees the live screen.  Snap() marks the next key given; the whole screen
// is copied into snaps just before that key is read (before every key read
// when snapEvery is set).
class TestKeyboard : public Keyboard {
 public:
  explicit TestKeyboard(const Screen& screen, ScriptKeyboard script = {})
      : screen_(screen), script_(std::move(script)), count_(script_.Remaining()) {}

  TestKeyboard& Text(std::string_view text) {
    script_.Text(text);
    count_ += text.size();
    return *this;
  }
  TestKeyboard& Key(int code) {
    script_.Key(code);
    ++count_;
    return *this;
  }
  TestKeyboard& Keys(std::initializer_list<int> codes) {
    for (int c : codes) Key(c);
    return *this;
  }
  TestKeyboard& Ext(int scanCode) {
    script_.Ext(scanCode);
    count_ += 2;
    return *this;
  }
  TestKeyboard& Enter() { return Key(13); }
  TestKeyboard& Esc() { return Key(27); }
  TestKeyboard& Snap() {
    marks_.insert(count_);
    return *this;
  }
  // Keys for a whole entry mask: each value typed into its emptied field,
  // then Enter; the last Enter ends the mask.
  TestKeyboard& Mask(const std::vector<std::string>& values) {
    for (const std::string& v : values) Esc().Text(v).Enter();
    return *this;
  }

  int ReadKeyCode() override {
    shots.push_back(screen_.Text());
    if (snapEvery || marks_.count(read_) != 0) snaps.push_back(screen_);
    if (onRead) onRead(screen_);
    ++read_;
    return script_.ReadKeyCode();
  }
  bool KeyPressed() override { return script_.KeyPressed(); }
  std::size_t Remaining() const { return script_.Remaining(); }

  std::vector<std::string> shots;  // the screen's text before each key was read
  std::vector<Screen> snaps;       // the whole screen at the marked keys
  std::function<void(const Screen&)> onRead;
  bool snapEvery = false;

 private:
  const Screen& screen_;
  ScriptKeyboard script_;
  std::size_t count_;
  std::set<std::size_t> marks_;
  std::size_t read_ = 0;
};

}  // namespace platform
