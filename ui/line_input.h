// The one-line editor for names typed at the cursor (the data file to change
// to): free text, unlike the fixed-width entry fields.
#pragma once

#include <cstddef>
#include <string>

#include "ui/console.h"

namespace ui {

// One line typed at the cursor, up to maxLength characters, with insertion,
// Backspace, Del, Left/Right and Home/End; Esc clears the line; Enter ends it
// and moves the cursor to the start of the line below the text.
std::string ReadLineInput(Console& c, std::size_t maxLength);

}  // namespace ui
