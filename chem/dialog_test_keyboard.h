// Test keyboard for the chemistry dialogs: scripted keys, and a copy of the
// screen taken when a marked key is read, so that a window that closes again
// before the dialog returns can still be compared row by row.
#pragma once

#include <set>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"
#include "platform/screen.h"

namespace chem::testing {

class SnapshotKeyboard : public platform::Keyboard {
 public:
  explicit SnapshotKeyboard(const platform::Screen& screen) : screen_(screen) {}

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
  SnapshotKeyboard& Enter() { return Key(13); }
  SnapshotKeyboard& Esc() { return Key(27); }
  // The screen is copied just before the next key given is read.
  SnapshotKeyboard& Snap() {
    marks_.insert(count_);
    return *this;
  }

  int ReadKeyCode() override {
    if (marks_.count(read_) != 0) snaps.push_back(screen_);
    ++read_;
    return script_.ReadKeyCode();
  }
  bool KeyPressed() override { return script_.KeyPressed(); }
  std::size_t Remaining() const { return script_.Remaining(); }

  std::vector<platform::Screen> snaps;

 private:
  const platform::Screen& screen_;
  platform::ScriptKeyboard script_;
  std::set<std::size_t> marks_;
  std::size_t count_ = 0;
  std::size_t read_ = 0;
};

}  // namespace chem::testing
