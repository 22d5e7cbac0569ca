/*
 * Draws and edits a mask of fields laid over one packed byte record, where a text is a length byte
 * plus characters and a real is six bytes. FormatFieldValue turns bytes into screen text and
 * ParseFieldValue turns text back into bytes; both find their place through FieldOffset, so the
 * order of the descriptors is the layout of the record. EditFields shows the mask, then runs
 * EditField on one field at a time and moves on by the action it returns. No key abandons an edit:
 * Esc only resets the content of the field.
 */
#include "ui/entry_field.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <vector>

#include "core/fixed_text.h"
#include "core/real6.h"

namespace ui {

namespace {

constexpr char kFill = static_cast<char>(kFillChar);
constexpr std::size_t kRealBytes = 6;
// Shown in every column of a real whose whole part does not fit: a cut
// number would look like a different, valid value.
constexpr char kTooWide = '*';

bool IsReal(const EntryField& f) {
  return f.kind == FieldKind::kReal;
}
// The width byte of a real holds both numbers: 0x83 is 8 columns with 3 decimals. A width of 0
// counts as 1, because EditField looks at the first and last character and needs at least one
// column.
int RealWidth(const EntryField& f) {
  return std::max(1, f.width >> 4);
}
int RealDecimals(const EntryField& f) {
  return f.width & 0x0F;
}

// The editor never accepts more than the value can hold.
int EditWidth(const EntryField& f) {
  return IsReal(f) ? RealWidth(f) : std::min<int>(f.width, f.maxLength);
}

// The number syntax of real fields: leading blanks (never the last
// character), an optional minus, digits with at most one point, and one
// trailing point that is dropped.
std::optional<long double> ReadNumber(std::string_view t) {
  // The last character stays even when it is blank, so "   " ends as " " and is refused by the
  // scan below.
  std::size_t i = 0;
  while (i + 1 < t.size() && t[i] == ' ') ++i;
  t.remove_prefix(i);
  // Only one point goes: "12.." becomes "12.", which from_chars still reads as 12, while "."
  // becomes empty and fails on the digit count.
  if (!t.empty() && t.back() == '.') t.remove_suffix(1);
  std::size_t k = 0;
  if (k < t.size() && t[k] == '-') ++k;
  int digits = 0, points = 0;
  // Stricter than from_chars, which by itself would take "1e5" or "inf".
  for (; k < t.size(); ++k) {
    if (t[k] >= '0' && t[k] <= '9') {
      ++digits;
    } else if (t[k] == '.') {
      if (++points > 1) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0) return std::nullopt;
  long double v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
  return v;
}

// Keeps the length, so the text stays right-aligned: "   12.5" becomes "    12.".
void ShiftRight(std::string& t) {
  if (t.empty()) return;
  t.pop_back();
  t.insert(t.begin(), ' ');
}

// Pushes c in from the right; a lone 0 is replaced rather than shifted.
void Push(std::string& t, char c) {
  // Blanks and the minus are skipped, so 5 typed on "     -0" gives "     -5". A point is pushed
  // in behind the lone 0 instead, giving "0.".
  std::size_t first = t.find_first_not_of(" -");
  if (first != std::string::npos && first + 1 == t.size() && t[first] == '0' && c != '.') {
    t[first] = c;
    return;
  }
  // The first character falls off to make room. For digits EditField checks beforehand that it may
  // go; a point typed on "12345" does drop the 1 and gives "2345.".
  if (!t.empty()) t.erase(t.begin());
  t.push_back(c);
}

// The value, and behind a text field's value the fill up to its width.
void WriteValue(platform::Screen& s, const EntryField& f, const std::string& text) {
  s.Write(text);
  const auto w = static_cast<std::size_t>(EditWidth(f));
  if (!IsReal(f) && text.size() < w) s.Write(std::string(w - text.size(), kFill));
}

// Code 32 passes for reals too, but matches nothing in EditField's real branch. Codes 1, 4, 6, 7
// and 19 move or delete inside a text; a real refuses them, as its cursor stays behind the last
// digit.
bool Accepted(int code, bool real) {
  switch (code) {
    case 5:
    case 8:
    case 10:
    case 13:
    case 24:
    case 27:
    case 32:
      return true;
    default:
      break;
  }
  if (real) return code == '-' || code == '.' || (code >= '0' && code <= '9');
  return code == 1 || code == 4 || code == 6 || code == 7 || code == 19 ||
         (code >= 32 && code <= 255);
}

}  // namespace

EntryField TextField(int x, int y, std::string label, int maxLength, int width) {
  EntryField f;
  f.x = static_cast<std::uint8_t>(x);
  f.y = static_cast<std::uint8_t>(y);
  f.label = std::move(label);
  f.maxLength = static_cast<std::uint8_t>(maxLength);
  f.width = static_cast<std::uint8_t>(width);
  f.kind = FieldKind::kText;
  return f;
}

EntryField RealField(int x, int y, std::string label, int w, int d) {
  EntryField f;
  f.x = static_cast<std::uint8_t>(x);
  f.y = static_cast<std::uint8_t>(y);
  f.label = std::move(label);
  // One less than the bytes taken, as for a text with its length byte, so FieldOffset needs no
  // separate case for reals.
  f.maxLength = kRealBytes - 1;
  f.width = static_cast<std::uint8_t>(((w & 0x0F) << 4) | (d & 0x0F));
  f.kind = FieldKind::kReal;
  return f;
}

std::size_t FieldOffset(std::span<const EntryField> fields, std::size_t n) {
  std::size_t offset = 0;
  // With n equal to the number of fields the sum is the whole record, which ValuesSize relies on.
  for (std::size_t i = 0; i < n && i < fields.size(); ++i) offset += fields[i].maxLength + 1u;
  return offset;
}

std::size_t ValuesSize(std::span<const EntryField> fields) {
  return FieldOffset(fields, fields.size());
}

std::string GetShortString(std::span<const std::uint8_t> at) {
  const std::size_t len = std::min<std::size_t>(at[0], at.size() - 1);
  return std::string(reinterpret_cast<const char*>(at.data() + 1), len);
}

void SetShortString(std::span<std::uint8_t> at, std::string_view text, std::size_t capacity) {
  std::size_t n = std::min({text.size(), capacity, std::size_t{255}});
  at[0] = static_cast<std::uint8_t>(n);
  std::memcpy(at.data() + 1, text.data(), n);
  // No stale characters behind the text: records are compared and written whole.
  std::memset(at.subspan(1 + n, capacity - n).data(), 0, capacity - n);
}

std::string FormatFieldValue(std::size_t n, std::span<const std::uint8_t> values,
                             std::span<const EntryField> fields) {
  if (n >= fields.size()) return {};
  const EntryField& f = fields[n];
  const std::span<const std::uint8_t> at = values.subspan(FieldOffset(fields, n));
  if (!IsReal(f)) {
    // A length byte above the capacity is cut here, or the text would run on into the bytes of the
    // next field.
    std::size_t len = std::min<std::size_t>(at[0], f.maxLength);
    return std::string(reinterpret_cast<const char*>(at.data() + 1), len);
  }
  // A melting temperature of 2327 K is "2327.00" with two decimals, one
  // column more than its field: give up decimals before the number itself.
  const int w = RealWidth(f);
  const double v = core::DecodeReal6(at.first<kRealBytes>());
  // Rounding can widen the number, so each result is measured anew: 999.96 in 5 columns is too
  // long as "999.96" and as "1000.0", and fits as " 1000".
  for (int d = RealDecimals(f); d >= 0; --d) {
    std::string text = core::FixedText(v, w, d);
    if (text.size() <= static_cast<std::size_t>(w)) return text;
  }
  return std::string(static_cast<std::size_t>(w), kTooWide);
}

int ParseFieldValue(std::size_t n, std::span<std::uint8_t> values, std::string_view text,
                    std::span<const EntryField> fields) {
  if (n >= fields.size()) return 1;
  const EntryField& f = fields[n];
  const std::span<std::uint8_t> at = values.subspan(FieldOffset(fields, n), f.maxLength + 1u);
  if (!IsReal(f)) {
    SetShortString(at, text, f.maxLength);
    return 0;
  }
  // A real descriptor with a smaller maxLength has a shorter span, and the copy of six bytes would
  // run past it.
  if (f.maxLength + 1u < kRealBytes) return 1;
  std::optional<long double> v = ReadNumber(text);
  if (!v) return 1;
  // Beyond the range of the format: refused, never stored as wrapped bytes.
  std::optional<core::Real6Bytes> bytes = core::EncodeReal6(*v);
  if (!bytes) return 1;
  std::memcpy(at.data(), bytes->data(), kRealBytes);
  return 0;
}

void ShowFields(Console& c, std::span<const std::uint8_t> values,
                std::span<const EntryField> fields) {
  platform::Screen& s = c.screen;
  for (std::size_t n = 0; n < fields.size(); ++n) {
    const EntryField& f = fields[n];
    s.SetTextBackground(kGreen);
    s.GotoXY(f.x, f.y);
    s.SetTextColor(kYellow);
    s.Write(f.label);
    s.SetTextBackground(kLightGrey);
    WriteValue(s, f, FormatFieldValue(n, values, fields));
  }
}

FieldAction EditField(Console& c, std::span<std::uint8_t> values,
                      std::span<const EntryField> fields, std::size_t n, int wrapWidth) {
  if (n >= fields.size()) return FieldAction::kEnter;
  platform::Screen& s = c.screen;
  const EntryField& f = fields[n];
  const bool real = IsReal(f);
  const int w = EditWidth(f);
  const int col0 = f.x + static_cast<int>(f.label.size());
  const int wrap = std::max(1, wrapWidth);
  const std::span<std::uint8_t> at = values.subspan(FieldOffset(fields, n), f.maxLength + 1u);
  // parses() writes to the record while the user types, so the bytes from before the edit are set
  // aside for the restore at the end.
  const std::vector<std::uint8_t> stored(at.begin(), at.end());

  s.SetTextBackground(kLightGrey);
  s.SetTextColor(kYellow);
  // pos counts from 1; k is the column counted from 0 across wrapped rows. For a value starting in
  // column 3, pos 8 gives k = 9, which is column 10 of the field's own row.
  auto place = [&](int pos) {
    int k = col0 + pos - 2;
    s.GotoXY(k % wrap + 1, f.y + k / wrap);
  };
  std::string text = FormatFieldValue(n, values, fields);
  auto redraw = [&] {
    place(1);
    WriteValue(s, f, text);
  };
  // Not a mere test: on success the value is already in the record. A refused text leaves the
  // record alone, and the callers then put the old text back.
  auto parses = [&] { return ParseFieldValue(n, values, text, fields) == 0; };

  if (real) {
    // Zeros go only while there is a point, so " 12.500" becomes "   12.5" but "  1500" keeps its
    // zeros. As this happens before the loop, it does not count as a change.
    while (text.find('.') != std::string::npos && !text.empty() && text.back() == '0')
      ShiftRight(text);
    if (!text.empty() && text.back() == '.') ShiftRight(text);
    redraw();
  }
  const std::string zero = std::string(static_cast<std::size_t>(w - 1), ' ') + "0";
  bool changed = false;
  int pos = static_cast<int>(text.size()) + 1;
  FieldAction action = FieldAction::kEditing;

  while (action == FieldAction::kEditing) {
    place(pos);
    int code = ReadEditKey(c);
    if (!Accepted(code, real)) continue;
    const std::string before = text;
    int len = static_cast<int>(text.size());
    switch (code) {
      case 13:
        action = FieldAction::kEnter;
        break;
      case 5:
        action = FieldAction::kPrevious;
        break;
      case 24:
        action = FieldAction::kNext;
        break;
      // Without this case a line feed would reach the default branch and be inserted into a text.
      case 10:
        break;
      case 27:
        if (real) {
          text = zero;
          redraw();
          pos = w + 1;
        } else {
          text.clear();
          redraw();
          pos = 1;
        }
        break;
      default:
        if (real) {
          if (code == 8) {
            ShiftRight(text);
            // A blank or a bare minus is no number: "     -5" shifts to "      -" and ends as "
            // 0".
            if (text.back() == ' ' || text.back() == '-') text.back() = '0';
            // Only a text that never was a number (a too-wide value) can fail here.
            if (!ReadNumber(text)) text = zero;
            redraw();
          } else if (code == '-') {
            if (text[0] == ' ' || text[0] == '-') {
              // The minus goes directly before the first character, "    123" to "   -123", and a
              // second press blanks it again.
              std::size_t i = text.find_first_not_of(' ');
              if (i != std::string::npos && text[i] == '-') {
                text[i] = ' ';
              } else if (i != std::string::npos && i > 0) {
                text[i - 1] = '-';
              }
              if (!parses()) text = before;
              redraw();
            }
          } else if (code == '.') {
            if (text.find('.') == std::string::npos) {
              Push(text, '.');
              if (!parses()) text = before;
              redraw();
            }
          } else if (code >= '0' && code <= '9') {
            // A digit needs a blank in the first column, or Push would drop a digit or the sign. A
            // field one column wide has no blank to offer, so its lone 0 counts as free.
            if (text[0] == ' ' || (w == 1 && text == "0")) {
              Push(text, static_cast<char>(code));
              if (!parses()) text = before;
              redraw();
            }
          }
          break;
        }
        // Only text fields come here. pos stays between 1 and len + 1, which keeps pos - 1 a valid
        // place to insert.
        switch (code) {
          case 1:
            pos = 1;
            break;
          case 6:
            pos = len + 1;
            break;
          case 19:
            if (pos > 1) --pos;
            break;
          case 4:
            // Stepping right stops on the last column of a full field, while code 6 and typing can
            // put the cursor one behind it.
            if (pos <= len && pos < w) ++pos;
            break;
          case 8:
          case 7:
            if (code == 8) {
              if (pos <= 1) break;
              --pos;
              // The writes below start at the cursor, which the top of the loop placed for the old
              // pos.
              place(pos);
            }
            // Nothing under the cursor: writing a fill there could land past the field.
            if (pos <= len) {
              // The rest moves one left and a single fill covers the old last character: deleting
              // c from "abcd" writes "d" and a fill.
              text.erase(static_cast<std::size_t>(pos - 1), 1);
              s.Write(text.substr(static_cast<std::size_t>(pos - 1)));
              s.Write(std::string(1, kFill));
            }
            break;
          default:
            if (len < w) {
              text.insert(static_cast<std::size_t>(pos - 1), 1, static_cast<char>(code));
              s.Write(text.substr(static_cast<std::size_t>(pos - 1)));
              ++pos;
            }
            break;
        }
        break;
    }
    // Stays set even when later keys bring the first text back, so a value typed again counts as
    // the user's.
    if (text != before) changed = true;
  }

  if (!real) {
    ParseFieldValue(n, values, text, fields);
    return action;
  }
  // A value the user did not touch keeps its exact bytes: the text shown is
  // rounded to the decimals that fit, or only stars when the number is too wide.
  if (!changed || ParseFieldValue(n, values, text, fields) != 0)
    std::memcpy(at.data(), stored.data(), stored.size());
  text = FormatFieldValue(n, values, fields);
  redraw();
  return action;
}

void EditFields(Console& c, std::span<std::uint8_t> values, std::span<const EntryField> fields,
                int wrapWidth) {
  // Without this return, size() - 1 would wrap round to a huge index.
  if (fields.empty()) return;
  ShowFields(c, values, fields);
  const std::size_t last = fields.size() - 1;
  std::size_t current = 0;
  for (;;) {
    switch (EditField(c, values, fields, current, wrapWidth)) {
      case FieldAction::kEnter:
        // Enter ends the mask only on the last field. The other two actions go round, and with a
        // single field they start the same one again.
        if (current == last) return;
        ++current;
        break;
      case FieldAction::kPrevious:
        current = current == 0 ? last : current - 1;
        break;
      case FieldAction::kNext:
        current = current == last ? 0 : current + 1;
        break;
      case FieldAction::kEditing:
        break;
    }
  }
}

}  // namespace ui
