// Data-entry masks: a list of EntryField descriptors over one packed values
// record, edited in place by one editor.  Text fields edit like a one-line
// editor with insertion; real fields edit calculator-style, right-aligned,
// digits pushed in from the right.  The record mask edits a ThermoRecord's
// 105 bytes directly, the equation window a one-field record.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "ui/console.h"

namespace ui {

enum class FieldKind : std::uint8_t { kText = 1, kReal = 3 };
enum class FieldAction : int { kEditing = 0, kEnter = 1, kPrevious = 2, kNext = 3 };

struct EntryField {
  std::uint8_t x = 1, y = 1;   // label position in the current window
  std::string label;           // at most 80 characters
  std::uint8_t maxLength = 0;  // text: capacity (value takes maxLength+1 bytes); real: 5
  std::uint8_t width = 0;      // text: screen columns; real: (w << 4) | d
  FieldKind kind = FieldKind::kText;
};

inline constexpr std::uint8_t kFillChar = 250;

// Helpers to build descriptors.
EntryField TextField(int x, int y, std::string label, int maxLength, int width);
EntryField RealField(int x, int y, std::string label, int w, int d);

// Byte offset of field n (0-based) in the values record, and the record size.
std::size_t FieldOffset(std::span<const EntryField> fields, std::size_t n);
std::size_t ValuesSize(std::span<const EntryField> fields);

// `values` is the packed record of all fields: ValuesSize(fields) bytes.
void ShowFields(Console& c, std::span<const std::uint8_t> values,
                std::span<const EntryField> fields);
void EditFields(Console& c, std::span<std::uint8_t> values, std::span<const EntryField> fields,
                int wrapWidth);
// n is 0-based here.
FieldAction EditField(Console& c, std::span<std::uint8_t> values,
                      std::span<const EntryField> fields, std::size_t n, int wrapWidth);
// Text: the stored text.  Real: fixed-point with d decimals, right-aligned
// in w columns; a value too wide for that shows as many decimals as fit
// (rounded), and w stars when even its whole part needs more than w columns.
std::string FormatFieldValue(std::size_t n, std::span<const std::uint8_t> values,
                             std::span<const EntryField> fields);
// 0 when the text was a valid value, which is then stored.  A real that is
// not a number, or beyond the range of a Real6, gives 1 and leaves the
// record as it was (never garbage bytes).  Text fields always succeed; the
// text is cut to maxLength and the bytes behind it are zeroed.
int ParseFieldValue(std::size_t n, std::span<std::uint8_t> values, std::string_view text,
                    std::span<const EntryField> fields);

// Short-string helpers for values records: length byte + characters, `at`
// from the length byte on.  The text read stops at the end of `at`; the
// capacity written must fit in it (capacity + 1 bytes).
std::string GetShortString(std::span<const std::uint8_t> at);
void SetShortString(std::span<std::uint8_t> at, std::string_view text, std::size_t capacity);

}  // namespace ui
