#include "platform/key_translate.h"

#include <array>
#include <cstdint>

#include "platform/cp437.h"
#include "platform/keyboard.h"

namespace platform {
namespace {

// The keys of the editing block and their scan codes, plain / Ctrl / Alt.
enum class EditKey { kUp, kDown, kRight, kLeft, kHome, kEnd, kIns, kDel, kPgUp, kPgDn };

struct EditScans {
  int plain, ctrl, alt;
};
constexpr std::array<EditScans, 10> kEditScans = {{
    {scan::kUp, scan::kCtrlUp, scan::kAltUp},
    {scan::kDown, scan::kCtrlDown, scan::kAltDown},
    {scan::kRight, scan::kCtrlRight, scan::kAltRight},
    {scan::kLeft, scan::kCtrlLeft, scan::kAltLeft},
    {scan::kHome, scan::kCtrlHome, scan::kAltHome},
    {scan::kEnd, scan::kCtrlEnd, scan::kAltEnd},
    {scan::kIns, scan::kCtrlIns, scan::kAltIns},
    {scan::kDel, scan::kCtrlDel, scan::kAltDel},
    {scan::kPgUp, scan::kCtrlPgUp, scan::kAltPgUp},
    {scan::kPgDn, scan::kCtrlPgDn, scan::kAltPgDn},
}};

// xterm's modifier parameter is 1 + (1 shift, 2 alt, 4 ctrl).
struct Mods {
  bool shift = false, alt = false, ctrl = false;
};
Mods ModsFromParam(int p) {
  Mods m;
  if (p < 2) return m;
  int bits = p - 1;
  m.shift = bits & 1;
  m.alt = bits & 2;
  m.ctrl = bits & 4;
  return m;
}

DecodedKey Key(std::size_t used, std::vector<int> codes) {
  return DecodedKey{used, std::move(codes)};
}
DecodedKey Ext(std::size_t used, int scanCode) {
  return Key(used, {0, scanCode});
}
DecodedKey Nothing(std::size_t used) {
  return Key(used, {});
}

DecodedKey Edit(std::size_t used, EditKey k, Mods m) {
  const EditScans& s = kEditScans[static_cast<std::size_t>(k)];
  return Ext(used, m.ctrl ? s.ctrl : m.alt ? s.alt : s.plain);
}

// F1..F12 (n = 1..12) with the PC's shifted, Ctrl and Alt forms.
DecodedKey Function(std::size_t used, int n, Mods m) {
  if (n <= 10) {
    int base = m.ctrl ? scan::kCtrlF1 : m.alt ? scan::kAltF1 : m.shift ? scan::kShiftF1 : scan::kF1;
    return Ext(used, base + n - 1);
  }
  int base = m.ctrl    ? scan::kCtrlF11
             : m.alt   ? scan::kAltF11
             : m.shift ? scan::kShiftF11
                       : scan::kF11;
  return Ext(used, base + n - 11);
}

// Alt with a letter or digit gives 0 and the key's scan code, as on the PC.
int AltScan(char c) {
  static constexpr std::string_view kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr int kFirst[] = {16, 30, 44};
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (int r = 0; r < 3; ++r) {
    std::size_t i = kRows[r].find(c);
    if (i != std::string_view::npos) return kFirst[r] + static_cast<int>(i);
  }
  if (c >= '1' && c <= '9') return 120 + (c - '1');
  if (c == '0') return 129;
  return 0;
}

// The key behind a letter of an SS3 sequence or of a CSI sequence without
// a number (arrows, Home, End, F1..F4).
DecodedKey LetterKey(std::size_t used, char f, Mods m) {
  switch (f) {
    case 'A':
      return Edit(used, EditKey::kUp, m);
    case 'B':
      return Edit(used, EditKey::kDown, m);
    case 'C':
      return Edit(used, EditKey::kRight, m);
    case 'D':
      return Edit(used, EditKey::kLeft, m);
    case 'H':
      return Edit(used, EditKey::kHome, m);
    case 'F':
      return Edit(used, EditKey::kEnd, m);
    case 'P':
      return Function(used, 1, m);
    case 'Q':
      return Function(used, 2, m);
    case 'R':
      return Function(used, 3, m);
    case 'S':
      return Function(used, 4, m);
    default:
      return Nothing(used);
  }
}

// "ESC [ n ~" keys of VT220 and xterm; rxvt's "^" and "@" finals mean Ctrl.
DecodedKey TildeKey(std::size_t used, int n, Mods m) {
  switch (n) {
    case 1:
    case 7:
      return Edit(used, EditKey::kHome, m);
    case 2:
      return Edit(used, EditKey::kIns, m);
    case 3:
      return Edit(used, EditKey::kDel, m);
    case 4:
    case 8:
      return Edit(used, EditKey::kEnd, m);
    case 5:
      return Edit(used, EditKey::kPgUp, m);
    case 6:
      return Edit(used, EditKey::kPgDn, m);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return Function(used, n - 10, m);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return Function(used, n - 11, m);
    case 23:
    case 24:
      return Function(used, n - 12, m);
    default:
      return Nothing(used);  // bracketed paste marks and the like
  }
}

DecodedKey DecodeCsi(std::string_view in, bool complete) {
  // in starts with ESC [.  The Linux console sends F1..F5 as ESC [ [ A..E.
  if (in.size() >= 3 && in[2] == '[') {
    if (in.size() < 4) return complete ? Key(1, {27}) : Nothing(0);
    char c = in[3];
    if (c >= 'A' && c <= 'E') return Function(4, c - 'A' + 1, Mods{});
    return Nothing(4);
  }
  std::size_t i = 2;
  bool privateMarker = false;
  std::array<int, 4> params{};
  std::size_t count = 0;
  bool digits = false;
  for (; i < in.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(in[i]);
    if (b >= '0' && b <= '9') {
      if (count < params.size() && params[count] < 10000)
        params[count] = params[count] * 10 + (b - '0');
      digits = true;
    } else if (b == ';' || b == ':') {
      ++count;
      digits = false;
    } else if (b >= 0x3C && b <= 0x3F) {
      privateMarker = true;  // answers (DA, mouse), never keys
    } else if (b >= 0x20 && b <= 0x2F && (b != '$' || privateMarker)) {
      privateMarker = true;  // intermediates: no key uses them
    } else {
      break;  // the final byte ('$' ends rxvt's shifted keys)
    }
  }
  if (i >= in.size()) return complete ? Key(1, {27}) : Nothing(0);
  unsigned char fin = static_cast<unsigned char>(in[i]);
  std::size_t used = i + 1;
  // A control byte broke the sequence: Esc, and the rest is decoded on its own.
  if ((fin < 0x40 || fin > 0x7E) && fin != '$') return Key(1, {27});
  if (privateMarker) return Nothing(used);
  int n = (count > 0 || digits) ? params[0] : 0;
  int modParam = count >= 1 ? params[1] : 0;
  Mods m = ModsFromParam(modParam);
  switch (fin) {
    case '~':
      return TildeKey(used, n, m);
    case '^':
      m.ctrl = true;
      return TildeKey(used, n, m);
    case '@':
      m.ctrl = true;
      m.shift = true;
      return TildeKey(used, n, m);
    case '$':
      m.shift = true;
      return TildeKey(used, n, m);
    case 'Z':
      return Ext(used, scan::kShiftTab);
    case 'a':
    case 'b':
    case 'c':
    case 'd':
      // rxvt's shifted arrows.
      if (n == 0 && count == 0) return LetterKey(used, static_cast<char>(fin - 'a' + 'A'), Mods{});
      return Nothing(used);
    default:
      if (fin >= 'A' && fin <= 'Z') return LetterKey(used, static_cast<char>(fin), m);
      return Nothing(used);
  }
}

DecodedKey DecodeSs3(std::string_view in, bool complete) {
  // in starts with ESC O.
  if (in.size() < 3) return complete ? Ext(2, AltScan('o')) : Nothing(0);
  std::size_t i = 2;
  int mod = 0;
  // Saturated, as the CSI parameters: a terminal may send any run of digits.
  for (; i < in.size() && in[i] >= '0' && in[i] <= '9'; ++i)
    if (mod < 10000) mod = mod * 10 + (in[i] - '0');
  if (i >= in.size()) return complete ? Key(1, {27}) : Nothing(0);
  char f = in[i];
  std::size_t used = i + 1;
  if (f >= 'a' && f <= 'd') {  // rxvt: Ctrl+arrows
    Mods m;
    m.ctrl = true;
    return LetterKey(used, static_cast<char>(f - 'a' + 'A'), m);
  }
  // The keypad in application mode: give the characters its keys show.
  static constexpr std::string_view kPadFrom = "Mjkmnopqrstuvwxyl";
  static constexpr std::string_view kPadTo = "\r*+-./0123456789,";
  if (std::size_t p = kPadFrom.find(f); p != std::string_view::npos)
    return Key(used, {static_cast<unsigned char>(kPadTo[p])});
  if (f < 0x40 || f > 0x7E) return Key(1, {27});
  return LetterKey(used, f, ModsFromParam(mod));
}

// One UTF-8 character, or Latin-1 byte, to its CP437 code.
DecodedKey DecodeHigh(std::string_view in, bool utf8, bool complete) {
  unsigned char b = static_cast<unsigned char>(in[0]);
  if (!utf8) {
    auto c = UnicodeToCp437(b);
    return c ? Key(1, {*c}) : Nothing(1);
  }
  const std::size_t len = b >= 0xF8 ? 0 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
  if (len == 0) return Nothing(1);  // a stray continuation byte or an invalid lead
  char32_t cp = b & (0x7F >> len);
  for (std::size_t k = 1; k < len; ++k) {
    if (k >= in.size()) return complete ? Nothing(k) : Nothing(0);
    unsigned char c = static_cast<unsigned char>(in[k]);
    if ((c & 0xC0) != 0x80) return Nothing(k);
    cp = (cp << 6) | (c & 0x3F);
  }
  auto code = UnicodeToCp437(cp);
  return code ? Key(len, {*code}) : Nothing(len);
}

// Terminals answer queries with control strings: DCS (ESC P), OSC (ESC ]),
// PM (ESC ^) and APC (ESC _, the kitty graphics answers), each ended by ST
// (ESC \\) and, for OSC, also by BEL.  Such a string is no key.  Until its end
// arrives it may still be a key typed (Alt+Shift+P is ESC P); a string longer
// than any answer, or one cut off, is taken as the keys typed.
constexpr std::size_t kLongestAnswer = 4096;

bool StartsControlString(char c) {
  return c == 'P' || c == ']' || c == '^' || c == '_';
}

// Bytes up to and with the string's end, 0 when the end is not (yet) there.
std::size_t ControlStringLength(std::string_view in) {
  const std::string_view window = in.substr(0, kLongestAnswer);
  for (std::size_t i = 2; i < window.size(); ++i) {
    if (window[i] == '\a' && in[1] == ']') return i + 1;
    if (window[i] == '\x1b' && i + 1 < window.size() && window[i + 1] == '\\') return i + 2;
  }
  return 0;
}

}  // namespace

DecodedKey DecodeKey(std::string_view in, bool utf8, bool complete) {
  if (in.empty()) return Nothing(0);
  unsigned char b = static_cast<unsigned char>(in[0]);
  switch (b) {
    case 0x03:
      return Key(1, {kBreakCode});
    case 0x00:
      return Ext(1, scan::kCtrlAt);
    case 0x7F:
      return Key(1, {8});
    default:
      break;
  }
  if (b >= 0x80) return DecodeHigh(in, utf8, complete);
  if (b != 0x1B) return Key(1, {b});
  if (in.size() == 1) return complete ? Key(1, {27}) : Nothing(0);
  char next = in[1];
  if (next == '[') return DecodeCsi(in, complete);
  if (next == 'O') return DecodeSs3(in, complete);
  if (StartsControlString(next)) {
    if (std::size_t n = ControlStringLength(in)) return Nothing(n);
    if (!complete && in.size() < kLongestAnswer) return Nothing(0);
  }
  if (int s = AltScan(next); s != 0) return Ext(2, s);
  return Key(1, {27});  // Esc, then whatever followed it on its own
}

std::vector<int> DecodeKeys(std::string& buffer, bool utf8, bool complete) {
  std::vector<int> codes;
  std::size_t pos = 0;
  while (pos < buffer.size()) {
    DecodedKey k = DecodeKey(std::string_view(buffer).substr(pos), utf8, complete);
    if (k.consumed == 0) break;
    pos += k.consumed;
    codes.insert(codes.end(), k.codes.begin(), k.codes.end());
  }
  buffer.erase(0, pos);
  return codes;
}

std::optional<GraphicsAnswers> FindGraphicsAnswers(std::string_view input) {
  std::size_t start = input.find("\x1b[?");
  if (start == std::string_view::npos) return std::nullopt;
  std::size_t end = input.find('c', start);
  if (end == std::string_view::npos) return std::nullopt;
  GraphicsAnswers a;
  a.kitty = input.substr(0, start).find("\x1b_Gi=31;OK\x1b\\") != std::string_view::npos;
  std::string_view params = input.substr(start + 3, end - start - 3);
  for (;;) {
    std::size_t semi = params.find(';');
    if (params.substr(0, semi) == "4") {
      a.sixel = true;
      break;
    }
    if (semi == std::string_view::npos) break;
    params.remove_prefix(semi + 1);
  }
  return a;
}

}  // namespace platform
