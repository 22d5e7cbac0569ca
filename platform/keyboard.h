// Keyboard: one key code a call, as the program expects it.
//
// An ordinary key gives its code page 437 code; an extended key (cursor and
// editing keys, function keys) gives 0 and, at the next call, its scan code:
// Home 71, Up 72, PgUp 73, Left 75, Right 77, End 79, Down 80, PgDn 81,
// Ins 82, Del 83, Ctrl+Left 115, Ctrl+Right 116, Ctrl+End 117, Ctrl+PgDn 118,
// Ctrl+Home 119, Ctrl+PgUp 132, F1..F10 59..68.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

namespace scan {
inline constexpr int kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79,
                     kDown = 80, kPgDn = 81, kIns = 82, kDel = 83, kCtrlLeft = 115,
                     kCtrlRight = 116, kCtrlEnd = 117, kCtrlPgDn = 118, kCtrlHome = 119,
                     kCtrlPgUp = 132, kF1 = 59, kF10 = 68;
}  // namespace scan

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Blocks until a code is available.
  virtual int ReadKeyCode() = 0;
  // True when a code is waiting (the second half of an extended key counts).
  virtual bool KeyPressed() = 0;
};

// Thrown by ScriptKeyboard when a dialog asks for more keys than the test gave.
class ScriptExhausted : public std::runtime_error {
 public:
  ScriptExhausted()
      : std::runtime_error("script keyboard: a dialog read past the end of its keys") {}
};

// Keys from a list, for tests.  Build it with Text() for typed characters and
// Ext() for extended keys: ScriptKeyboard k; k.Text("1 Ti"); k.Key(13); k.Ext(scan::kUp);
class ScriptKeyboard : public Keyboard {
 public:
  ScriptKeyboard() = default;
  explicit ScriptKeyboard(std::string_view text) { Text(text); }

  ScriptKeyboard& Text(std::string_view text) {
    for (char c : text) codes_.push_back(static_cast<unsigned char>(c));
    return *this;
  }
  ScriptKeyboard& Key(int code) {
    codes_.push_back(code);
    return *this;
  }
  ScriptKeyboard& Keys(std::initializer_list<int> codes) {
    codes_.insert(codes_.end(), codes);
    return *this;
  }
  ScriptKeyboard& Ext(int scanCode) {
    codes_.push_back(0);
    codes_.push_back(scanCode);
    return *this;
  }
  ScriptKeyboard& Enter() { return Key(13); }
  ScriptKeyboard& Esc() { return Key(27); }

  int ReadKeyCode() override {
    if (next_ >= codes_.size()) throw ScriptExhausted();
    return codes_[next_++];
  }
  bool KeyPressed() override { return next_ < codes_.size(); }

  std::size_t Remaining() const { return codes_.size() - next_; }

 private:
  std::vector<int> codes_;
  std::size_t next_ = 0;
};

}  // namespace platform
