/*
 * Feeds byte strings as terminals send them to the key decoder and compares the codes that come
 * out. Most tests are tables run through one helper, which decodes a whole buffer and checks both
 * the codes and the bytes left behind. Two tests call the decoder directly, to see the byte count
 * of a single key and to try a very long input. The last one checks how the start-up answers are
 * read for sixel and kitty support. No terminal is needed, and the tests share no state.
 */
#include "platform/key_translate.h"

#include <gtest/gtest.h>

#include "platform/keyboard.h"

namespace platform {
namespace {

// A row that gives only name, input and codes expects the whole input to be used up, on a UTF-8
// terminal with no more bytes to come.
struct Case {
  const char* name;
  std::string input;
  std::vector<int> codes;
  std::string leftover = {};
  bool complete = true;
  bool utf8 = true;
};

void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // DecodeKeys erases what it uses, so it works on a copy and the const row stays intact.
    std::string buffer = c.input;
    EXPECT_EQ(DecodeKeys(buffer, c.utf8, c.complete), c.codes);
    // Checked as well as the codes: an unfinished sequence must stay in the buffer, or its later
    // bytes would be read as separate keys.
    EXPECT_EQ(buffer, c.leftover);
  }
}

// An extended key arrives as two codes, 0 and then the scan code.
std::vector<int> Ext(int s) {
  return {0, s};
}

// Ctrl+Space is built with std::string(1, '\0') because a literal "\0" would convert to an empty
// string.
TEST(KeyTranslate, OrdinaryAndControlKeys) {
  RunCases({
      {"letter", "a", {'a'}},
      {"text", "1 Ti", {'1', ' ', 'T', 'i'}},
      {"enter", "\r", {13}},
      {"ctrl+enter", "\n", {10}},
      {"backspace del", "\x7f", {8}},
      {"backspace bs", "\b", {8}},
      {"tab", "\t", {9}},
      {"ctrl+a", "\x01", {1}},
      {"ctrl+s reaches the program", "\x13", {19}},
      {"ctrl+space", std::string(1, '\0'), Ext(scan::kCtrlAt)},
      {"ctrl+c is the break", "\x03", {kBreakCode}},
  });
}

// The same bytes give different results by the complete flag. With it false, ESC [ 1 ; 5 uses
// nothing and waits; with it true, only the Esc is taken and the other four bytes decode as
// ordinary characters. ESC O alone is Alt+O: o is at index 8 of the row that starts at 16, so 24.
TEST(KeyTranslate, EscComesAloneOnceNothingFollows) {
  RunCases({
      {"esc, more may follow", "\x1b", {}, "\x1b", false},
      {"esc, nothing follows", "\x1b", {27}},
      {"esc esc", "\x1b\x1b", {27, 27}},
      {"esc then enter", "\x1b\r", {27, 13}},
      {"unfinished csi, more may follow", "\x1b[1;5", {}, "\x1b[1;5", false},
      {"unfinished csi taken as typed", "\x1b[1;5", {27, '[', '1', ';', '5'}},
      {"esc O alone is alt+o", "\x1bO", Ext(24)},
  });
}

// Shift has no scan code of its own on these keys, so the shifted arrows expect the plain code.
TEST(KeyTranslate, CursorAndEditingKeys) {
  RunCases({
      {"up", "\x1b[A", Ext(scan::kUp)},
      {"down", "\x1b[B", Ext(scan::kDown)},
      {"right", "\x1b[C", Ext(scan::kRight)},
      {"left", "\x1b[D", Ext(scan::kLeft)},
      {"up ss3", "\x1bOA", Ext(scan::kUp)},
      {"left ss3", "\x1bOD", Ext(scan::kLeft)},
      {"home", "\x1b[H", Ext(scan::kHome)},
      {"end", "\x1b[F", Ext(scan::kEnd)},
      {"home ss3", "\x1bOH", Ext(scan::kHome)},
      {"end ss3", "\x1bOF", Ext(scan::kEnd)},
      {"home vt", "\x1b[1~", Ext(scan::kHome)},
      {"end vt", "\x1b[4~", Ext(scan::kEnd)},
      {"home rxvt", "\x1b[7~", Ext(scan::kHome)},
      {"end rxvt", "\x1b[8~", Ext(scan::kEnd)},
      {"ins", "\x1b[2~", Ext(scan::kIns)},
      {"del", "\x1b[3~", Ext(scan::kDel)},
      {"pgup", "\x1b[5~", Ext(scan::kPgUp)},
      {"pgdn", "\x1b[6~", Ext(scan::kPgDn)},
      {"shift+up is up", "\x1b[1;2A", Ext(scan::kUp)},
      {"rxvt shift+up is up", "\x1b[a", Ext(scan::kUp)},
      {"shift+tab", "\x1b[Z", Ext(scan::kShiftTab)},
      {"two keys at once", "\x1b[Ab", {0, scan::kUp, 'b'}},
  });
}

// The modifier parameter less one is a bit set: 5 gives 4, Ctrl; 3 gives 2, Alt; 6 gives 5, Shift
// and Ctrl, where Ctrl wins.
TEST(KeyTranslate, CtrlForms) {
  RunCases({
      {"ctrl+left", "\x1b[1;5D", Ext(scan::kCtrlLeft)},
      {"ctrl+right", "\x1b[1;5C", Ext(scan::kCtrlRight)},
      {"ctrl+home", "\x1b[1;5H", Ext(scan::kCtrlHome)},
      {"ctrl+end", "\x1b[1;5F", Ext(scan::kCtrlEnd)},
      {"ctrl+pgup", "\x1b[5;5~", Ext(scan::kCtrlPgUp)},
      {"ctrl+pgdn", "\x1b[6;5~", Ext(scan::kCtrlPgDn)},
      {"ctrl+up", "\x1b[1;5A", Ext(scan::kCtrlUp)},
      {"ctrl+down", "\x1b[1;5B", Ext(scan::kCtrlDown)},
      {"ctrl+ins", "\x1b[2;5~", Ext(scan::kCtrlIns)},
      {"ctrl+del", "\x1b[3;5~", Ext(scan::kCtrlDel)},
      {"ctrl+shift+left", "\x1b[1;6D", Ext(scan::kCtrlLeft)},
      {"rxvt ctrl+left", "\x1bOd", Ext(scan::kCtrlLeft)},
      {"rxvt ctrl+right", "\x1bOc", Ext(scan::kCtrlRight)},
      {"rxvt ctrl+home", "\x1b[7^", Ext(scan::kCtrlHome)},
      {"rxvt ctrl+end", "\x1b[8^", Ext(scan::kCtrlEnd)},
      {"rxvt ctrl+pgup", "\x1b[5^", Ext(scan::kCtrlPgUp)},
      {"rxvt ctrl+pgdn", "\x1b[6^", Ext(scan::kCtrlPgDn)},
      {"rxvt shift+del", "\x1b[3$", Ext(scan::kDel)},
      {"alt+left", "\x1b[1;3D", Ext(scan::kAltLeft)},
  });
}

// The tilde numbers skip 16 and 22, so 15 is F5 but 17 is F6, and 21 is F10 but 23 is F11.
// Ctrl+F10 is 94 + 10 - 1 = 103.
TEST(KeyTranslate, FunctionKeys) {
  RunCases({
      {"f1 ss3", "\x1bOP", Ext(scan::kF1)},
      {"f2 ss3", "\x1bOQ", Ext(60)},
      {"f3 ss3", "\x1bOR", Ext(61)},
      {"f4 ss3", "\x1bOS", Ext(62)},
      {"f1 vt", "\x1b[11~", Ext(scan::kF1)},
      {"f4 vt", "\x1b[14~", Ext(62)},
      {"f5", "\x1b[15~", Ext(63)},
      {"f6", "\x1b[17~", Ext(64)},
      {"f9", "\x1b[20~", Ext(67)},
      {"f10", "\x1b[21~", Ext(scan::kF10)},
      {"f11", "\x1b[23~", Ext(scan::kF11)},
      {"f12", "\x1b[24~", Ext(scan::kF12)},
      {"f1 linux", "\x1b[[A", Ext(scan::kF1)},
      {"f5 linux", "\x1b[[E", Ext(63)},
      {"shift+f1", "\x1b[1;2P", Ext(scan::kShiftF1)},
      {"ctrl+f10", "\x1b[21;5~", Ext(103)},
      {"alt+f4", "\x1b[1;3S", Ext(107)},
  });
}

// Some literals are split because a hex escape takes every hex digit after it, so "\x1ba" would
// not be Esc and a. Alt+X is 44 + 1 = 45.
TEST(KeyTranslate, AltKeys) {
  RunCases({
      {"alt+x", "\x1bx", Ext(45)},
      {"alt+q upper", "\x1bQ", Ext(16)},
      {"alt+a",
       "\x1b"
       "a",
       Ext(30)},
      {"alt+m", "\x1bm", Ext(50)},
      {"alt+1",
       "\x1b"
       "1",
       Ext(120)},
      {"alt+0",
       "\x1b"
       "0",
       Ext(129)},
      {"esc then a symbol", "\x1b-", {27, '-'}},
  });
}

// An answer is skipped up to its own terminator, so an arrow sequence inside it gives no key.
TEST(KeyTranslate, TerminalAnswersAreNoKeys) {
  RunCases({
      {"device attributes", "\x1b[?62;4;22c", {}},
      {"answer between keys", "x\x1b[?1;2cy", {'x', 'y'}},
      {"paste marks", "\x1b[200~ab\x1b[201~", {'a', 'b'}},
      {"focus in", "\x1b[I", {}},
      {"keypad enter", "\x1bOM", {13}},
      {"keypad digit", "\x1bOq", {'1'}},
      {"mode report", "\x1b[?2026;2$y", {}},
      {"kitty graphics answer", "\x1b_Gi=31;OK\x1b\\", {}},
      {"kitty graphics refusal", "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\x", {'x'}},
      {"dcs answer", "\x1bP>|term 1.0\x1b\\", {}},
      {"osc colour answer, bel", "\x1b]11;rgb:0000/0000/0000\a", {}},
      {"osc colour answer, st", "a\x1b]10;rgb:ffff/ffff/ffff\x1b\\b", {'a', 'b'}},
      {"kitty then device attributes", "\x1b_Gi=31;OK\x1b\\\x1b[?62;4c", {}},
      {"answer in pieces waits for its end", "\x1b_Gi=31;O", {}, "\x1b_Gi=31;O", false},
      {"answer with an escape inside", "\x1bPx\x1b[Ay\x1b\\", {}},
      // Without an end it was typed: Alt+Shift+P, or Esc and the characters.
      {"alt+shift+p", "\x1bP", Ext(25)},
      {"alt+shift+p and keys", "\x1bPab", {0, 25, 'a', 'b'}},
      {"esc then underscore", "\x1b_G", {27, '_', 'G'}},
      {"esc then bracket", "\x1b]", {27, ']'}},
  });
}

// The input must exceed the 4096-byte limit. Below it, with complete false, the decoder would keep
// waiting and return no codes.
TEST(KeyTranslate, AnswerLongerThanAnyTerminalSendsIsTyped) {
  // A paste of a megabyte must not be held back waiting for an end.
  std::string buffer = "\x1b_" + std::string(5000, 'k');
  std::vector<int> codes = DecodeKeys(buffer, true, false);
  // Esc, the underscore and 5000 letters. ASSERT stops here on a mismatch, before the codes are
  // indexed.
  ASSERT_EQ(codes.size(), 5002u);
  EXPECT_EQ(codes[0], 27);
  EXPECT_EQ(codes[1], '_');
  EXPECT_EQ(buffer, "");
}

// C3 A9 joins to (3 << 6) | 0x29 = E9, the same character as the single Latin-1 byte, so both rows
// expect 130.
TEST(KeyTranslate, CharactersBecomeCp437) {
  RunCases({
      {"e acute", "\xc3\xa9", {130}},
      {"degree and a",
       "\xc2\xb0"
       "a",
       {248, 'a'}},
      {"mu", "\xc2\xb5", {230}},
      {"euro has no code", "\xe2\x82\xac", {}},
      {"half a character, more may follow", "\xc3", {}, "\xc3", false},
      {"half a character, nothing follows", "\xc3", {}},
      {"stray continuation byte",
       "\xa9"
       "b",
       {'b'}},
      {"latin-1 terminal", "\xe9", {130}, "", true, false},
  });
}

// The x after the tilde must not be counted.
TEST(KeyTranslate, DecodeKeyReportsBytesUsed) {
  DecodedKey k = DecodeKey("\x1b[5;5~x", true, false);
  EXPECT_EQ(k.consumed, 6u);
  EXPECT_EQ(k.codes, Ext(scan::kCtrlPgUp));
  EXPECT_EQ(DecodeKey("\x1b[", true, false).consumed, 0u);
}

// Attributes are compared as whole numbers, so 14 and 44 do not count as 4.
TEST(KeyTranslate, StartAnswersTellSixelAndKitty) {
  struct Row {
    const char* input;
    std::optional<GraphicsAnswers> answers;  // {sixel, kitty}
  };
  const Row rows[] = {
      {"\x1b[?62;4;22c", GraphicsAnswers{true, false}},
      {"\x1b[?4c", GraphicsAnswers{true, false}},
      {"\x1b[?62;22;4c", GraphicsAnswers{true, false}},
      {"\x1b[?1;2c", GraphicsAnswers{false, false}},
      {"\x1b[?62;14;44c", GraphicsAnswers{false, false}},
      {"ab\x1b[?64;4c", GraphicsAnswers{true, false}},
      {"\x1b_Gi=31;OK\x1b\\\x1b[?62;c", GraphicsAnswers{false, true}},
      {"\x1b_Gi=31;OK\x1b\\\x1b[?62;4c", GraphicsAnswers{true, true}},
      {"\x1b_Gi=31;EINVAL:bad\x1b\\\x1b[?62c", GraphicsAnswers{false, false}},
      // An OK after the attributes belongs to nothing we asked.
      {"\x1b[?62c\x1b_Gi=31;OK\x1b\\", GraphicsAnswers{false, false}},
      {"\x1b_Gi=31;OK\x1b\\", std::nullopt},
      {"\x1b[?62;4", std::nullopt},
      {"", std::nullopt},
      {"\x1b[A", std::nullopt},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::PrintToString(std::string(r.input)));
    std::optional<GraphicsAnswers> got = FindGraphicsAnswers(r.input);
    // Both must be present or both absent before either is dereferenced below.
    ASSERT_EQ(got.has_value(), r.answers.has_value());
    if (!got) continue;
    EXPECT_EQ(got->sixel, r.answers->sixel);
    EXPECT_EQ(got->kitty, r.answers->kitty);
  }
}

}  // namespace
}  // namespace platform
