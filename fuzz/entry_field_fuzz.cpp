// The entry-field editor fed random key codes, over the masks the program
// uses (the record mask, the equation field, a one-field prompt) and over
// random but well-formed descriptors.
//
// Input: a mode byte, a wrap width, a field number, for random masks their
// descriptors, optionally the starting values bytes, then the keys (a 0 byte
// is an extended key whose scan code is the next byte).
//
// Invariants: the editor never writes outside the values record (guard bytes
// on both sides), a single-field edit never touches another field's bytes,
// and every field it did write holds a value it can show again: a text with
// its length within capacity and zeros behind it, or a finite 6-byte real in
// its canonical bytes.
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "core/real6.h"
#include "fuzz/fuzz_support.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "tasks/db_tasks.h"
#include "ui/console.h"
#include "ui/entry_field.h"

namespace {

constexpr std::size_t kGuard = 64;
constexpr std::uint8_t kGuardByte = 0xA5;

std::vector<ui::EntryField> RecordMask() {
  const auto& fields = db::RecordMaskFields();
  return std::vector<ui::EntryField>(fields.begin(), fields.end());
}

std::vector<ui::EntryField> RandomMask(fuzz::Input& in) {
  std::vector<ui::EntryField> fields;
  const int n = 1 + in.Byte() % 4;
  for (int i = 0; i < n; ++i) {
    const std::uint8_t kind = in.Byte();
    const int x = 1 + in.Byte() % 80, y = 1 + in.Byte() % 25;
    const std::string label(in.Byte() % 40, 'L');
    if (kind & 1) {
      fields.push_back(ui::RealField(x, y, label, 1 + in.Byte() % 15, in.Byte() % 10));
    } else {
      fields.push_back(ui::TextField(x, y, label, 1 + in.Byte() % 80, 1 + in.Byte() % 80));
    }
  }
  return fields;
}

// A field's bytes as the editor may leave them after writing.
bool Canonical(const ui::EntryField& f, const std::uint8_t* at) {
  if (f.kind == ui::FieldKind::kReal) {
    double v = core::DecodeReal6(std::span<const std::uint8_t, 6>(at, 6));
    std::optional<core::Real6Bytes> again = core::EncodeReal6(v);
    return again && std::memcmp(again->data(), at, again->size()) == 0;
  }
  if (at[0] > f.maxLength) return false;
  for (std::size_t i = 1u + at[0]; i <= f.maxLength; ++i)
    if (at[i] != 0) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const std::uint8_t mode = in.Byte();
  const int wrapWidth = 1 + in.Byte() % 80;
  const std::uint8_t fieldSeed = in.Byte();

  std::vector<ui::EntryField> fields;
  switch (mode & 3) {
    case 0:
    case 1:
      fields = RecordMask();
      break;
    case 2:
      fields = {ui::TextField(2, 5, ">", 66, 66)};
      break;
    default:
      fields = RandomMask(in);
      break;
  }
  const std::size_t valuesSize = ui::ValuesSize(fields);
  std::vector<std::uint8_t> buffer(kGuard + valuesSize + kGuard, kGuardByte);
  std::uint8_t* values = buffer.data() + kGuard;
  if (mode & 0x80) {
    std::string_view start = in.Bytes(valuesSize);
    std::memcpy(values, start.data(), start.size());
    std::memset(values + start.size(), 0, valuesSize - start.size());
  } else {
    std::memset(values, 0, valuesSize);
  }
  const std::vector<std::uint8_t> before(values, values + valuesSize);

  platform::ScriptKeyboard keys;
  for (std::uint8_t b : in.Rest()) keys.Key(b);
  // Enough Enters to leave every field, even when the last key byte made
  // the first of them a scan code.
  for (std::size_t i = 0; i < fields.size() + 2; ++i) keys.Enter();

  platform::Screen screen;
  ui::Console console(screen, keys);
  ui::InitWindows(console);
  ui::OpenWindow(console, 1, 1, 80, 12, " Fuzz ");

  const bool single = (mode & 3) == 1 || ((mode & 3) == 3 && (mode & 4));
  const std::size_t n = fieldSeed % fields.size();
  bool finished = true;
  try {
    if (single) {
      ui::FieldAction action = ui::EditField(console, {values, valuesSize}, fields, n, wrapWidth);
      FUZZ_CHECK(action == ui::FieldAction::kEnter || action == ui::FieldAction::kPrevious ||
                 action == ui::FieldAction::kNext);
    } else {
      ui::EditFields(console, {values, valuesSize}, fields, wrapWidth);
    }
  } catch (const platform::ScriptExhausted&) {
    finished = false;  // Up and Down moved between fields until the keys ran out
  }

  for (std::size_t i = 0; i < kGuard; ++i) {
    FUZZ_CHECK(buffer[i] == kGuardByte);
    FUZZ_CHECK(buffer[kGuard + valuesSize + i] == kGuardByte);
  }
  for (std::size_t k = 0; k < fields.size(); ++k) {
    const std::size_t off = ui::FieldOffset(fields, k);
    const std::size_t len = fields[k].maxLength + 1u;
    const bool untouched = std::memcmp(values + off, before.data() + off, len) == 0;
    if (single && k != n) {
      FUZZ_CHECK(untouched);
    } else if (single && finished && fields[k].kind == ui::FieldKind::kText) {
      FUZZ_CHECK(Canonical(fields[k], values + off));
    } else {
      FUZZ_CHECK(untouched || Canonical(fields[k], values + off));
    }
    // Whatever the field holds now, the editor can show it.
    const std::string shown = ui::FormatFieldValue(k, {values, valuesSize}, fields);
    FUZZ_CHECK(shown.size() <= std::max<std::size_t>(fields[k].maxLength, 15));
  }
  return 0;
}
