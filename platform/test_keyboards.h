// Keyboards for dialog tests that also look at the screen while the dialog
// runs: windows that close again before the dialog returns can still be
// compared row by row.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/keyboard.h"
#include "platform/screen.h"

namespace platform {

// Keys from a script; the screen is kept as text at every key read.
class RecordingKeyboard : public Keyboard {
 public:
  RecordingKeyboard(const Screen& s, ScriptKeyboard script)
      : screen_(s), script_(std::move(script)) {}
  int ReadKeyCode() override {
    shots.push_back(screen_.Text());
    return script_.ReadKeyCode();
  }
  bool KeyPressed() override { return script_.KeyPressed(); }
  std::size_t Remaining() const { return script_.Remaining(); }

  std::vector<std::string> shots;  // the screen before each key was read

 private:
  const Screen& screen_;
  ScriptKeyboard script_;
};

// Keys given one by one; Snap() marks the next key given, and the whole
// screen is copied just before that key is read.
class SnapshotKeyboard : public Keyboard {
 public:
  explicit SnapshotKeyboard(const Screen& screen) : screen_(screen) {}

  SnapshotKeyboard& Text(std::string_view text) {
    script_.Text(text);
    count_ += text.size();
    return *this;
  }
  SnapshotKeyboard& Key(int code) {
    script_.Key(code);
    ++count_;
    return *this;
  }
  SnapshotKeyboard& Ext(int scanCode) {
    script_.Ext(scanCode);
    count_ += 2;
    return *this;
  }
  SnapshotKeyboard& Enter() { return Key(13); }
  SnapshotKeyboard& Esc() { return Key(27); }
  SnapshotKeyboard& Snap() {
    marks_.insert(count_);
    return *this;
  }
  // Keys for a whole entry mask: each value typed into its emptied field,
  // then Enter; the last Enter ends the mask.
  SnapshotKeyboard& Mask(const std::vector<std::string>& values) {
    for (const std::string& v : values) Esc().Text(v).Enter();
    return *this;
  }

  int ReadKeyCode() override {
    if (marks_.count(read_) != 0) snaps.push_back(screen_);
    ++read_;
    return script_.ReadKeyCode();
  }
  bool KeyPressed() override { return script_.KeyPressed(); }
  std::size_t Remaining() const { return script_.Remaining(); }

  std::vector<Screen> snaps;

 private:
  const Screen& screen_;
  ScriptKeyboard script_;
  std::set<std::size_t> marks_;
  std::size_t count_ = 0;
  std::size_t read_ = 0;
};

}  // namespace platform
