// ErrorText: what an error says, as rows of text.
//
// The pure layers describe their errors with it and never place them: a
// dialog puts the title on its window's frame and the rows inside, the
// command line prints the title and the same rows.  So every text of an
// error exists once.
#pragma once

#include <string>
#include <vector>

namespace core {

struct ErrorText {
  std::string title;              // with its framing blanks, " Bad formula "
  std::vector<std::string> rows;  // each with its leading blank, as the window shows it
};

}  // namespace core
