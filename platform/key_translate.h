// Key translation: bytes typed at a terminal into the PC key codes that
// Keyboard delivers.
//
// Pure: it sees only a byte buffer, so every terminal's sequences can be
// table-tested without a terminal.  Escape sequences of xterm, VT220, rxvt
// and the Linux console are understood, with their modifier forms; a lone
// Esc byte is the Esc key as soon as the caller says no more bytes follow,
// which is how Esc comes at once instead of after a curses escape delay.
// The terminal's answers to queries (device attributes, mode reports, DCS,
// OSC and APC strings such as the kitty graphics answers) decode to no key,
// so that no answer ever reaches a dialog as Esc and letters.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Extended keys beyond those the program names in keyboard.h, with the
// scan codes a PC enhanced keyboard gives for them.
namespace scan {
inline constexpr int kShiftTab = 15, kCtrlUp = 141, kCtrlDown = 145, kCtrlIns = 146, kCtrlDel = 147,
                     kAltHome = 151, kAltUp = 152, kAltPgUp = 153, kAltLeft = 155, kAltRight = 157,
                     kAltEnd = 159, kAltDown = 160, kAltPgDn = 161, kAltIns = 162, kAltDel = 163,
                     kF11 = 133, kF12 = 134, kShiftF1 = 84, kCtrlF1 = 94, kAltF1 = 104,
                     kShiftF11 = 135, kCtrlF11 = 137, kAltF11 = 139, kCtrlAt = 3;
}  // namespace scan

// Ctrl+C, standing for Ctrl+Break: not a key code but a request to end.
inline constexpr int kBreakCode = -1;
// Not a key either: the terminal lost its picture (the program was stopped
// with Ctrl+Z and continued), so graphics mode shows it again.  The terminal
// gives it only while graphics mode has it.
inline constexpr int kRepaintCode = -2;

struct DecodedKey {
  // Bytes used from the front of the input.  0 means the input is the
  // unfinished start of a sequence: read more, or call again with
  // complete = true once no more bytes arrive.
  std::size_t consumed = 0;
  // The PC codes: one ordinary code, 0 and a scan code, kBreakCode, or none
  // (a sequence that stands for no key, such as a terminal's answer).
  std::vector<int> codes;
};

// Decodes the first key at the front of `input` (which must not be empty).
// utf8: the terminal sends UTF-8 (characters are mapped to their CP437
// codes, those without one are dropped); otherwise bytes of 128 and more are
// taken as Latin-1.  complete: no more bytes follow for now, so a lone Esc is
// the Esc key and an unfinished sequence is taken as the keys typed so far.
DecodedKey DecodeKey(std::string_view input, bool utf8, bool complete);

// Decodes keys from the front of `buffer` until it is empty or holds only an
// unfinished sequence, erasing what was used; returns the codes in order.
std::vector<int> DecodeKeys(std::string& buffer, bool utf8, bool complete);

// The start-up question to the terminal: the kitty graphics query (a 1x1
// image that is only checked, never stored), then the primary device
// attributes.  Every terminal answers the second; one that speaks the kitty
// protocol answers the first before it, the others ignore it.
inline constexpr std::string_view kGraphicsQuery =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[c";

struct GraphicsAnswers {
  bool sixel = false;  // the device attributes list 4
  bool kitty = false;  // the kitty query was answered OK
};
// Looks in `input` for the answers to kGraphicsQuery ("ESC _ G i=31;OK ESC
// \" and "ESC [ ? 62 ; 4 ; 22 c").  Null while the device attributes have not
// come whole.
std::optional<GraphicsAnswers> FindGraphicsAnswers(std::string_view input);

}  // namespace platform
