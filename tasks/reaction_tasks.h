// The equation input of the calculation task and its windows: the
// " Bad reaction equation " window with the caret under the fault, the
// " Reaction equation unbalanced " window, and the confirmation summary.
// The task itself (calc::ReactionTask) opens the " Reaction equation "
// window once (5,6 - 76,19), runs EquationInputPass inside it, and closes it
// on every way out.
#pragma once

#include <string_view>

#include "chem/reaction.h"
#include "core/settings.h"
#include "ui/console.h"

namespace chem {

// Window 8,13 - 74,20: the equation, `markerCount` blanks and the message
// (its caret under the fault), " Press <esc> to exit, <enter> to resume ".
// Returns the key that closed it, upper-cased; an extended key gives 0 (its
// scan code is swallowed so that it never reaches the next input).
int ShowBadEquation(ui::Console& c, std::string_view equation, int markerCount,
                    std::string_view message);

// Red window 12,12 - 68,22 naming the element and its sum (5 columns, 2 decimals).
void ShowUnbalanced(ui::Console& c, std::string_view symbol, double sum);

// The balance check with its windows: a bad formula gets the " Bad formula "
// window, an unbalanced element ShowUnbalanced, and false comes back; when
// balanced, " Reaction equation balanced" is written as a line at the cursor.
bool CheckElementBalance(ui::Console& c, const Reaction& reaction);

// Writes the summary (" 4 reactants, 3 products,", each diluent product as
// " ZrB2 as a diluent" ending a line) and " ok (Y/N) : " at the cursor and
// reads one key: Y, y or Enter confirm, every other key refuses.
bool ConfirmReaction(ui::Console& c, const Reaction& reaction);

enum class InputResult { kConfirmed, kLeave };

// One input of the equation inside the open " Reaction equation " window,
// repeated in the same window after a syntax error answered with Enter or a
// refused confirmation, until the user either confirms (kConfirmed) or leaves
// (kLeave: empty equation, Esc in the bad-equation window, a bad formula or an
// unbalanced equation).  On kLeave the caller closes the window and ends the task.
//
// Leaves: settings.equationText as typed (the demonstration equation when
// demoEquation is set); on kConfirmed, `reaction` holds the parsed terms
// (formula and coefficient of terms 1..reactantCount and 1..productCount), diluentOf and hasDiluent
// set and every diluent reactant's coefficient negated, and the cursor stands
// behind " ok (Y/N) : " in white on green.  On kLeave `reaction` may hold the
// terms of the last successful parse.
InputResult EquationInputPass(ui::Console& c, core::Settings& settings, Reaction& reaction);

}  // namespace chem
