#include "tasks/rescale_dialog.h"

#include <array>
#include <cstdint>
#include <vector>

#include "core/real6.h"
#include "ui/entry_field.h"

namespace plot {
namespace {

constexpr int kNumberWidth = 12;

// Prompt at column 2 of `row`, the rest of the line cleared, then a number
// typed into the field behind it; again until the text reads as a number.
double AskNumber(ui::Console& c, int row, const std::string& label) {
  const std::array<ui::EntryField, 1> field = {
      ui::TextField(2, row, label, kNumberWidth, kNumberWidth)};
  const std::array<ui::EntryField, 1> number = {ui::RealField(1, 1, "", 15, 0)};
  for (;;) {
    ui::SetColours(c, ui::kLightGreen, ui::kYellow, false);
    ui::GotoXY(c, 2, row);
    ui::Write(c, label);
    c.screen.ClrEol();
    std::vector<std::uint8_t> values(ui::ValuesSize(field), 0);
    ui::EditFields(c, values, field, 53);
    std::array<std::uint8_t, 6> bytes{};
    if (ui::ParseFieldValue(0, bytes, ui::GetShortString(values), number) == 0)
      return core::DecodeReal6(bytes);
  }
}

void AskRange(ui::Console& c, int row, const std::string& word, const std::string& lowLabel,
              const std::string& highLabel, double& low, double& high) {
  low = AskNumber(c, row, lowLabel);
  for (;;) {
    high = AskNumber(c, row + 1, highLabel);
    const std::string refusal = RangeRefusal(word, low, high);
    if (refusal.empty()) return;
    ui::SetColours(c, ui::kLightGreen, ui::kYellow, false);
    ui::GotoXY(c, 1, row + 2);
    ui::Write(c, refusal);
    c.screen.ClrEol();  // a shorter message must not keep the end of a longer one
    ui::WriteLn(c);
  }
}

}  // namespace

std::string RangeRefusal(const std::string& word, double low, double high) {
  if (low > high) return "  " + word + "(min) is greater than " + word + "(max) ....";
  // An empty range would divide the axis by zero.
  if (low == high) return "  " + word + "(min) is equal to " + word + "(max) ....";
  return {};
}

std::string RangePrompt(const std::string& word, const std::string& end, const std::string& unit) {
  std::string prompt = " Enter " + word + "(" + end + ") in " + unit;
  if (prompt.size() < 21) prompt.resize(21, ' ');
  return prompt + ": ";
}

void RescaleDialog(ui::Console& c, double& yLow, double& yHigh, double& xLow, double& xHigh,
                   const std::string& xWord, const std::string& xUnit) {
  ui::OpenWindow(c, 16, 5, 58, 13, " Rescale plot ");
  ui::SetColours(c, ui::kLightGreen, ui::kYellow, true);
  AskRange(c, 2, "T", RangePrompt("T", "min", "K"), RangePrompt("T", "max", "K"), yLow, yHigh);
  AskRange(c, 4, xWord, RangePrompt(xWord, "min", xUnit), RangePrompt(xWord, "max", xUnit), xLow,
           xHigh);
  ui::CloseWindow(c);
}

}  // namespace plot
