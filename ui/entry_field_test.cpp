/*
 * Runs the field editor on an in-memory screen with scripted keys, and checks the packed record it
 * leaves behind as well as the text, colours and cursor on the screen. Most tests are tables: each
 * row is fed to a fresh keyboard or record, and SCOPED_TRACE names the row that failed. FieldWatch
 * hooks into the keyboard, so that the look of a field can be compared key by key and not just at
 * the end. The later tests call the formatting, parsing and layout functions directly, without
 * keys.
 */
#include "ui/entry_field.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/real6.h"
#include "platform/test_keyboards.h"

namespace ui {
namespace {

namespace scan = platform::scan;

// Records, at every key read, the columns of one field and the cursor.
struct FieldWatch {
  // The callback keeps a pointer to this object, so the watch must stay where it was made and
  // outlive the last key read. col counts from 1, the string from 0.
  FieldWatch(platform::TestKeyboard& keys, int row, int col, int width) {
    keys.onRead = [this, row, col, width](const platform::Screen& s) {
      looks.push_back(s.RowText(row).substr(static_cast<std::size_t>(col - 1),
                                            static_cast<std::size_t>(width)));
      cursor.push_back({s.WhereX(), s.WhereY()});
    };
  }
  // The field before each key of codes (1000 + scan code: an extended key,
  // whose second half is no new look at the screen).
  std::vector<std::string> Shown(const std::vector<int>& codes) const {
    std::vector<std::string> shown;
    std::size_t read = 0;
    for (int code : codes) {
      // If the editor stopped early there are fewer looks than keys; the list then comes out short
      // and the comparison fails, instead of reading past the end.
      if (read < looks.size()) shown.push_back(looks[read]);
      // An extended key costs two reads. For {'4', kUp} the looks used are 0 and 1, and look 2,
      // taken at the scan code, is passed over.
      read += code >= 1000 ? 2 : 1;
    }
    return shown;
  }

  std::vector<std::string> looks;
  std::vector<std::pair<int, int>> cursor;
};

// The result is dereferenced unchecked, so v must lie within the range of the format.
std::array<std::uint8_t, 6> Real(double v) {
  return *core::EncodeReal6(v);
}
double Value(std::span<const std::uint8_t, 6> at) {
  return core::DecodeReal6(at);
}

class EntryFieldTest : public ::testing::Test {
 protected:
  // The console holds references to the two members before it, so they must be declared first.
  // InitWindows sets up the bare screen that the window calls count on.
  EntryFieldTest() : console(screen, keys) { InitWindows(console); }
  platform::Screen screen;
  platform::ScriptKeyboard keys;
  Console console;
};

// One real field "V " at column 1, row 1: the value starts in column 3.
struct RealCase {
  const char* name;
  int w, d;
  double initial;
  std::vector<int> keys;           // 1000 + scan code stands for an extended key
  std::vector<std::string> shown;  // the field before each key
  // The field after it was left, when the decimals are back: "   12.5" while editing, " 12.500"
  // here.
  std::string finalShown;
  double stored;
};

// The offset of 1000 keeps scan codes apart from plain codes, which stay below it in these tables;
// 1000 is taken off again before the key is queued.
void Feed(platform::ScriptKeyboard& k, const std::vector<int>& codes) {
  for (int code : codes) {
    if (code >= 1000)
      k.Ext(code - 1000);
    else
      k.Key(code);
  }
}

constexpr int kBs = 8, kEsc = 27, kEnter = 13;
// In the text cases below, Home and Left step one back and End one forward, while Ctrl+Left and
// Ctrl+Right go to the front and the end of the text. Up and Ctrl+Home leave for the previous
// field, Down and Ctrl+End for the next.
constexpr int kHome = 1000 + scan::kHome, kEnd = 1000 + scan::kEnd, kUp = 1000 + scan::kUp,
              kDown = 1000 + scan::kDown, kCtrlHome = 1000 + scan::kCtrlHome,
              kCtrlEnd = 1000 + scan::kCtrlEnd, kLeft = 1000 + scan::kLeft,
              kDel = 1000 + scan::kDel, kPgUp = 1000 + scan::kPgUp, kPgDn = 1000 + scan::kPgDn,
              kIns = 1000 + scan::kIns, kCtrlLeft = 1000 + scan::kCtrlLeft,
              kCtrlRight = 1000 + scan::kCtrlRight;

TEST_F(EntryFieldTest, RealFieldKeySequences) {
  // Since shown holds the look before each key, its first entry is the starting value without its
  // trailing zeros, and the effect of a key appears one entry later. In the first row 1 replaces
  // the lone 0, 2 pushes it left, and the last look, "   12.5", is the one Enter finds.
  const RealCase cases[] = {
      {"typing 1 2 point 5 after Esc",
       7,
       3,
       0,
       {kEsc, '1', '2', '.', '5', kEnter},
       {"      0", "      0", "      1", "     12", "    12.", "   12.5"},
       " 12.500",
       12.5},
      {"a trailing point is dropped",
       7,
       3,
       0,
       {kEsc, '1', '2', '.', kEnter},
       {"      0", "      0", "      1", "     12", "    12."},
       " 12.000",
       12},
      {"zeros behind the point are not edited", 7, 3, 1.5, {kEnter}, {"    1.5"}, "  1.500", 1.5},
      {"Backspace on -5 gives 0", 7, 3, -5, {kBs, kEnter}, {"     -5", "      0"}, "  0.000", 0},
      {"Backspace drops the last character",
       7,
       2,
       12.5,
       {kBs, kBs, kBs, kEnter},
       {"   12.5", "    12.", "     12", "      1"},
       "   1.00",
       1},
      {"point in a full field drops the first digit",
       5,
       0,
       12345,
       {'.', kEnter},
       {"12345", "2345."},
       " 2345",
       2345},
      {"no digit while the first column is taken",
       3,
       0,
       123,
       {'4', kEnter},
       {"123", "123"},
       "123",
       123},
      {"minus does nothing on a full field",
       5,
       0,
       12345,
       {'-', kEnter},
       {"12345", "12345"},
       "12345",
       12345},
      {"minus toggles the sign",
       7,
       0,
       123,
       {'-', '-', '-', kEnter},
       {"    123", "   -123", "    123", "   -123"},
       "   -123",
       -123},
      {"minus before the first digit of zero",
       7,
       1,
       0,
       {'-', '5', kEnter},
       {"      0", "     -0", "     -5"},
       "   -5.0",
       -5},
      {"Esc shows 0 and stores it",
       7,
       3,
       1.5,
       {kEsc, kEnter},
       {"    1.5", "      0"},
       "  0.000",
       0},
      {"a field one wide takes one digit", 1, 0, 0, {'7', '8', kEnter}, {"0", "7", "7"}, "7", 7},
      {"keys outside the set do nothing",
       7,
       2,
       2,
       {'a', ' ', 25, 10, kHome, kEnd, kLeft, kDel, kPgUp, kPgDn, kIns, kEnter},
       {"      2", "      2", "      2", "      2", "      2", "      2", "      2", "      2",
        "      2", "      2", "      2", "      2"},
       "   2.00",
       2},
      {"Up leaves the field", 7, 2, 0, {'4', kUp}, {"      0", "      4"}, "   4.00", 4},
  };
  for (const RealCase& k : cases) {
    SCOPED_TRACE(k.name);
    // Each row gets its own screen, keyboard and console in place of the fixture's, so nothing
    // carries over from the row before.
    platform::Screen s;
    platform::ScriptKeyboard script;
    Feed(script, k.keys);
    // The script is moved into the keyboard, which is why the count of unread keys is asked of the
    // keyboard further down.
    platform::TestKeyboard keyboard(s, std::move(script));
    FieldWatch spy(keyboard, 1, 3, k.w);
    Console c(s, keyboard);
    InitWindows(c);
    const EntryField fields[] = {RealField(1, 1, "V ", k.w, k.d)};
    auto values = Real(k.initial);
    ShowFields(c, values, fields);
    // EditField and not EditFields, because one row ends with Up: in a mask of one field that
    // would start the same field again and go on reading keys.
    EditField(c, values, fields, 0, 70);
    EXPECT_EQ(spy.Shown(k.keys), k.shown);
    EXPECT_EQ(s.RowText(1).substr(2, static_cast<std::size_t>(k.w)), k.finalShown);
    // The expected value takes the same trip through the six-byte format, so the two can be
    // compared exactly.
    EXPECT_EQ(Value(values), core::RoundReal6(k.stored));
    // A key left over would mean that the editor returned too early.
    EXPECT_EQ(keyboard.Remaining(), 0u);
    // The cursor waits just right of the field.
    EXPECT_EQ(spy.cursor.front(), (std::pair<int, int>{3 + k.w, 1}));
  }
}

TEST_F(EntryFieldTest, UntouchedRealKeepsItsExactValue) {
  const EntryField fields[] = {RealField(1, 1, "V ", 7, 3)};
  // More digits than the three decimals show, so storing the text "  6.789" would alter the bytes.
  auto values = Real(6.7891234);
  const auto stored = values;
  keys.Enter();
  EditFields(console, values, fields, 70);
  EXPECT_EQ(values, stored);
  EXPECT_EQ(screen.RowText(1).substr(2, 7), "  6.789");

  // Typed, the value is what the user typed.
  keys.Esc().Text("6.789").Enter();
  // The text ends up as it began, "  6.789", but Esc changed it on the way. That counts as an
  // edit, and the record now takes the shorter number.
  EditFields(console, values, fields, 70);
  EXPECT_EQ(Value(values), core::RoundReal6(6.789));
}

TEST_F(EntryFieldTest, TooWideRealShowsStarsAndIsNeverCut) {
  const EntryField fields[] = {RealField(1, 1, "V ", 7, 3)};
  // Even without decimals this needs eight columns, one more than the field has.
  auto values = Real(12345678.5);
  const auto stored = values;
  EXPECT_EQ(FormatFieldValue(0, values, fields), "*******");
  keys.Text("5.-").Enter();  // no room for a digit, a point or a sign
  EditFields(console, values, fields, 70);
  // The stars fill the first column, so the digit and the minus are not taken. The point is pushed
  // in, fails to parse and is taken back. With no change left, the old bytes return.
  EXPECT_EQ(values, stored);
  EXPECT_EQ(screen.RowText(1).substr(0, 9), "V *******");

  // Backspace turns the stars into " ******", which is no number, so the text restarts as a lone 0
  // that the 7 replaces.
  keys.Key(8).Text("7").Enter();  // Backspace makes room, from 0
  EditFields(console, values, fields, 70);
  EXPECT_EQ(Value(values), 7.0);
  EXPECT_EQ(screen.RowText(1).substr(0, 9), "V   7.000");
}

TEST_F(EntryFieldTest, MeltingTemperatureWithTooManyDecimalsStaysVisible) {
  // Width 6 with 2 decimals, as in the record mask: 2327.46 needs 7 columns.
  const EntryField fields[] = {RealField(1, 1, "V ", 6, 2)};
  auto values = Real(2327.46);
  const auto stored = values;
  ShowFields(console, values, fields);
  EXPECT_EQ(screen.RowText(1).substr(0, 8), "V 2327.5");
  keys.Enter();
  EditFields(console, values, fields, 70);
  EXPECT_EQ(values, stored);  // untouched: the exact value, not the shown one
  EXPECT_EQ(screen.RowText(1).substr(0, 8), "V 2327.5");

  // Formatted as "2327.0", since "2327.00" needs seven columns; the editor then strips that to "
  // 2327". After the keys the text is " 232.5", and leaving the field adds the second decimal.
  values = Real(2327);
  keys.Key(8).Text(".5").Enter();  // edited from "  2327": Backspace leaves 232
  EditFields(console, values, fields, 70);
  EXPECT_EQ(Value(values), core::RoundReal6(232.5));
  EXPECT_EQ(screen.RowText(1).substr(0, 8), "V 232.50");
}

struct TextCase {
  const char* name;
  std::string initial;
  std::vector<int> keys;
  std::string stored;
  std::string finalShown;  // the 10 columns of the field
};

TEST_F(EntryFieldTest, TextFieldKeySequences) {
  // The same code as kFillChar, 250, written out so that the expected strings do not depend on the
  // constant.
  auto fill = [&](int n) { return std::string(n, '\xFA'); };
  // The cursor starts behind the last character, so typing appends. With "abcd", Ctrl+Left and End
  // put it on the b, and X is inserted before that: "aXbcd".
  const TextCase cases[] = {
      {"typing appends in the case typed",
       "",
       {'T', 'i', 'O', '2', kEnter},
       "TiO2",
       "TiO2" + fill(6)},
      {"Esc empties the field", "hello", {kEsc, kEnter}, "", fill(10)},
      {"Esc then typing starts at the front", "hello", {kEsc, 'a', kEnter}, "a", "a" + fill(9)},
      {"Home moves one left", "abcd", {kHome, 'X', kEnter}, "abcXd", "abcXd" + fill(5)},
      {"End moves one right", "abcd", {kCtrlLeft, kEnd, 'X', kEnter}, "aXbcd", "aXbcd" + fill(5)},
      {"Ctrl+Left and Ctrl+Right",
       "abcd",
       {kCtrlLeft, 'Z', kCtrlRight, 'Y', kEnter},
       "ZabcdY",
       "ZabcdY" + fill(4)},
      {"Left then Del", "abcd", {kLeft, kLeft, kDel, kEnter}, "abd", "abd" + fill(7)},
      {"Backspace", "abcd", {kBs, kBs, kEnter}, "ab", "ab" + fill(8)},
      {"Backspace at the front does nothing", "ab", {kCtrlLeft, kBs, kEnter}, "ab", "ab" + fill(8)},
      {"a full field refuses characters", "abcdefghij", {'k', kEnter}, "abcdefghij", "abcdefghij"},
      {"Del behind a full field writes nothing",
       "abcdefghij",
       {kDel, kEnter},
       "abcdefghij",
       "abcdefghij"},
      {"blanks, signs and high codes are characters",
       "",
       {' ', '-', '.', 250, 200, kEnter},
       " -.\xFA\xC8",
       " -.\xFA\xC8" + fill(5)},
      {"control codes and PgUp/PgDn/Ins do nothing",
       "ab",
       {25, 9, kPgUp, kPgDn, kIns, 10, kEnter},
       "ab",
       "ab" + fill(8)},
      {"Right stops behind the text",
       "ab",
       {kCtrlLeft, kEnd, kEnd, kEnd, 'X', kEnter},
       "abX",
       "abX" + fill(7)},
  };
  for (const TextCase& k : cases) {
    SCOPED_TRACE(k.name);
    platform::Screen s;
    s.SetCell(13, 1, platform::Cell{'|', 0x07});  // just behind the field
    platform::ScriptKeyboard script;
    Feed(script, k.keys);
    Console c(s, script);
    InitWindows(c);
    // Label in columns 1 and 2, value in 3 to 12. The bar set in column 13 must survive each row,
    // which catches a fill or character written one column too far.
    const EntryField fields[] = {TextField(1, 1, "T ", 10, 10)};
    std::array<std::uint8_t, 11> values{};
    SetShortString(values, k.initial, 10);
    EditFields(c, values, fields, 70);
    EXPECT_EQ(GetShortString(values), k.stored);
    // Eleven columns: the ten of the field and the bar behind it.
    EXPECT_EQ(s.RowText(1).substr(2, 11), k.finalShown + "|");
    EXPECT_EQ(script.Remaining(), 0u);
  }
}

TEST_F(EntryFieldTest, MovingBetweenFields) {
  const EntryField fields[] = {TextField(1, 1, "A ", 5, 5), TextField(1, 2, "B ", 5, 5),
                               TextField(1, 3, "C ", 5, 5)};
  // Three texts of 5 characters, each with a length byte: offsets 0, 6 and 12.
  std::array<std::uint8_t, 18> values{};
  // Up on the first goes to the last, Down on the last to the first,
  // Ctrl+End / Ctrl+Home to the next / previous, Enter on the last ends.
  Feed(keys, {kUp, 'c', kDown, 'a', kCtrlEnd, 'b', kCtrlHome, 'x', kEnter, kEnter, kEnter});
  // Up goes from A to C, which takes c; Down wraps to A for a; Ctrl+End moves to B for b;
  // Ctrl+Home returns to A, where x lands behind the a. Three Enters then pass A and B and end on
  // C.
  EditFields(console, values, fields, 70);
  EXPECT_EQ(GetShortString(values), "ax");
  EXPECT_EQ(GetShortString(std::span(values).subspan(6)), "b");
  EXPECT_EQ(GetShortString(std::span(values).subspan(12)), "c");
  EXPECT_EQ(keys.Remaining(), 0u);
  // No second half of a key may be left waiting for the next reader.
  EXPECT_EQ(console.pendingEditCode, 0);
}

TEST_F(EntryFieldTest, EditFieldReportsHowTheFieldWasLeft) {
  const EntryField fields[] = {TextField(1, 1, "A ", 5, 5), RealField(1, 2, "B ", 5, 1)};
  std::array<std::uint8_t, 12> values{};
  const struct {
    int key;
    FieldAction action;
  } cases[] = {{kEnter, FieldAction::kEnter},  {kUp, FieldAction::kPrevious},
               {kDown, FieldAction::kNext},    {kCtrlHome, FieldAction::kPrevious},
               {kCtrlEnd, FieldAction::kNext}, {5, FieldAction::kPrevious},
               {24, FieldAction::kNext}};
  // Both kinds of field must report the same action for the same key. One key is queued for each
  // call, so a key that failed to leave the field would find nothing behind it.
  for (std::size_t n = 0; n < 2; ++n)
    for (const auto& k : cases) {
      SCOPED_TRACE(std::to_string(n) + ":" + std::to_string(k.key));
      Feed(keys, {k.key});
      EXPECT_EQ(EditField(console, values, fields, n, 70), k.action);
    }
}

TEST_F(EntryFieldTest, CursorFollowsTheWrapWidth) {
  const EntryField fields[] = {TextField(60, 3, "L ", 15, 15)};  // value from column 62
  std::array<std::uint8_t, 16> values{};
  SetShortString(values, "abcdefghi", 15);
  // Two keys give two looks at the cursor: before the j, behind nine characters, and before Enter,
  // behind ten.
  platform::TestKeyboard watched(screen, platform::ScriptKeyboard("j\r"));
  FieldWatch spy(watched, 3, 62, 15);
  // A second console on the fixture's screen, because the fixture's own one reads from the
  // unwatched keyboard.
  Console c(screen, watched);
  InitWindows(c);
  EditFields(c, values, fields, 70);
  // pos 10: column ((62 + 10 - 2) mod 70) + 1 = 1, one row down; then pos 11.
  ASSERT_EQ(spy.cursor.size(), 2u);
  EXPECT_EQ(spy.cursor[0], (std::pair<int, int>{1, 4}));
  EXPECT_EQ(spy.cursor[1], (std::pair<int, int>{2, 4}));
}

TEST_F(EntryFieldTest, ShowFieldsColoursAndFill) {
  const EntryField fields[] = {TextField(2, 2, "Name ", 6, 6), RealField(2, 3, "Tm ", 7, 2)};
  std::array<std::uint8_t, 13> values{};
  SetShortString(values, "CO", 6);
  auto r = Real(1500.5);
  // The real starts at offset 7, behind the 6 characters of the name and their length byte.
  std::copy(r.begin(), r.end(), values.begin() + 7);
  ShowFields(console, values, fields);
  EXPECT_EQ(screen.RowText(2).substr(0, 14), " Name CO\xFA\xFA\xFA\xFA  ");
  EXPECT_EQ(screen.RowText(3).substr(0, 12), " Tm 1500.50 ");
  // The background is in the upper four bits of an attribute, the text colour in the lower four.
  const std::uint8_t label = (kGreen << 4) | kYellow, value = (kLightGrey << 4) | kYellow;
  EXPECT_EQ(screen.GetCell(2, 2).attr, label);
  EXPECT_EQ(screen.GetCell(6, 2).attr, label);
  // The name's value runs from column 7 to 12: the label takes 2 to 6, then come "CO" and four
  // fills, which have the value's colours too.
  EXPECT_EQ(screen.GetCell(7, 2).attr, value);
  EXPECT_EQ(screen.GetCell(12, 2).attr, value);
  EXPECT_EQ(screen.GetCell(13, 2).attr, 0x07);  // no fill behind the width
  EXPECT_EQ(screen.GetCell(4, 3).attr, label);
  EXPECT_EQ(screen.GetCell(5, 3).attr, value);
  EXPECT_EQ(screen.GetCell(12, 3).attr, 0x07);  // a real gets no fill
  // ShowFields does not restore the colours; those of the last value stay set.
  EXPECT_EQ(screen.TextAttr(), value);
}

TEST(EntryFieldRecord, TenFieldsCoverOneThermoRecord) {
  const EntryField fields[] = {
      TextField(3, 2, "Valid chemical formula      ", 10, 10),
      RealField(3, 3, "Heat of formation dHf(298K)  -", 8, 3),
      RealField(3, 4, "a ", 7, 3),
      RealField(15, 4, "b/10E-3 ", 7, 3),
      RealField(34, 4, "c/10E+5 ", 7, 3),
      RealField(53, 4, "d/10E-6 ", 7, 3),
      RealField(3, 5, "Melting temperature ", 6, 2),
      RealField(30, 5, "(K)     Heat of fusion (dHm)   ", 7, 2),
      RealField(3, 6, "Cp of melt          ", 6, 2),
      TextField(3, 7, "Comments            ", 45, 45),
  };
  // The two texts take 11 and 46 bytes and the eight reals 6 each: 11 + 48 + 46 = 105. A change to
  // a field's capacity or to the order shifts the offsets below.
  EXPECT_EQ(ValuesSize(fields), 105u);
  const std::size_t offsets[] = {0, 11, 17, 23, 29, 35, 41, 47, 53, 59};
  for (std::size_t n = 0; n < 10; ++n) EXPECT_EQ(FieldOffset(fields, n), offsets[n]) << n;
  EXPECT_EQ(fields[1].width, 0x83);
  EXPECT_EQ(fields[1].maxLength, 5);
}

TEST(EntryFieldParse, RealSyntax) {
  const EntryField fields[] = {RealField(1, 1, "", 7, 3)};
  const struct {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"   12.5", true, 12.5},
      {"12.", true, 12},
      {"  -0.25", true, -0.25},
      {"0", true, 0},
      {".5", true, 0.5},
      {"-7", true, -7},
      {"007", true, 7},
      {"", false, 0},
      {"   ", false, 0},
      {"1.2.3", false, 0},
      {"1-2", false, 0},
      {"- 5", false, 0},
      {"12 ", false, 0},
      {"-", false, 0},
      {".", false, 0},
      {"1e5", false, 0},
      {"+5", false, 0},
      {"12..", true, 12},
      {"1,5", false, 0},
      {"9999999999999999999999999999999999999999", false, 0},  // beyond the format's range
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.text);
    // Starts at 42, a value no row produces, so a refused text that still wrote something would
    // show.
    auto values = Real(42);
    int error = ParseFieldValue(0, values, k.text, fields);
    EXPECT_EQ(error == 0, k.ok);
    // A refused text leaves the record as it was.
    EXPECT_EQ(Value(values), k.ok ? core::RoundReal6(k.value) : 42.0);
  }
}

TEST(EntryFieldParse, TextIsStoredWholeAndCutToCapacity) {
  const EntryField fields[] = {TextField(1, 1, "", 4, 4)};
  std::array<std::uint8_t, 5> values{};
  // Filled with a byte that is neither a blank nor zero, so that a position the first store
  // skipped would be seen.
  values.fill(0xEE);
  EXPECT_EQ(ParseFieldValue(0, values, "  ab", fields), 0);
  EXPECT_EQ(values, (std::array<std::uint8_t, 5>{4, ' ', ' ', 'a', 'b'}));
  // Shorter than the text before it: the rest of "  ab" must be zeroed, not merely hidden by the
  // length byte.
  EXPECT_EQ(ParseFieldValue(0, values, "x", fields), 0);
  EXPECT_EQ(values, (std::array<std::uint8_t, 5>{1, 'x', 0, 0, 0}));
  EXPECT_EQ(ParseFieldValue(0, values, "abcdef", fields), 0);
  EXPECT_EQ(GetShortString(values), "abcd");
}

TEST(EntryFieldFormat, RealsAreRoundedAndRightAligned) {
  const struct {
    int w, d;
    double v;
    const char* text;
  } cases[] = {{7, 3, 12.5, " 12.500"},
               {7, 2, -0.125, "  -0.13"},
               {6, 0, 1500.5, "  1501"},
               {7, 3, 0, "  0.000"},
               {4, 0, -1234, "****"},
               {4, 0, 1234, "1234"},
               // Too wide with d decimals: fewer decimals, rounded, before any stars.
               {6, 2, 2327, "2327.0"},
               {6, 2, 2327.46, "2327.5"},
               {5, 3, 12.5, "12.50"},
               {5, 2, 999.96, " 1000"},
               {6, 2, 123456.7, "123457"},
               {6, 2, -12345.5, "-12346"},
               {6, 2, 1234567, "******"},
               {7, 3, 12345678.5, "*******"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.text);
    const EntryField fields[] = {RealField(1, 1, "", k.w, k.d)};
    auto values = Real(k.v);
    EXPECT_EQ(FormatFieldValue(0, values, fields), k.text);
  }
}

}  // namespace
}  // namespace ui
