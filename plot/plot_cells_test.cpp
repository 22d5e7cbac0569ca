// The plots as a terminal without pixels shows them: every text of the plot
// must come out as characters that a reader (or this test) can read.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/presenter.h"
#include "plot/plot_draw.h"
#include "plot/test_series.h"

namespace plot {
namespace {

// The screen as text rows; ASCII pictures keep one byte a cell.
std::vector<std::string> Rows(const platform::CellPicture& pic) {
  std::vector<std::string> rows;
  for (int y = 0; y < pic.lines; ++y) rows.push_back(pic.Row(y));
  return rows;
}

// Where the number stands in the row as a number of its own (750 is not the
// end of 1750), or npos.
std::size_t NumberAt(const std::string& row, const std::string& number) {
  for (std::size_t at = row.find(number); at != std::string::npos; at = row.find(number, at + 1)) {
    const bool before = at > 0 && std::isdigit(static_cast<unsigned char>(row[at - 1]));
    const std::size_t end = at + number.size();
    const bool after = end < row.size() && std::isdigit(static_cast<unsigned char>(row[end]));
    if (!before && !after) return at;
  }
  return std::string::npos;
}

bool Shows(const std::vector<std::string>& rows, const std::string& text) {
  for (const std::string& row : rows)
    if (row.find(text) != std::string::npos) return true;
  return false;
}

TEST(PlotCells, DemoHeatPlotReadsAsTextAt80x25AndAt200x60) {
  const platform::Raster r = DrawFirstPlot(LoadTestSeries("demo_T_melting_model.csv"));
  // As the drawn picture shows them (plot/testdata/demo_T_plot.png); the
  // heats are cut to five characters.
  const std::vector<std::string> texts = {
      "Reaction temperature (K) vs heat of reaction (-kcal/mol)",
      "1 ZrB2 + 2 Al + 1 WO3 + 1 C = 1 ZrB2 + 1 Al2O3 + 1 WC",
      "To =   298 K",
      "Al2O3 Tm 2327 K is",
      "100.0% molten",
      "WC Tm 3058 K is",
      "41.5% molten",
      "ZrB2 Tm 3518 K is",
      "not molten",
      "T(ad)=  3058 K",
      "Q(ad)= -208.6 kcal/M",
      "Molten  41.5 %",
      "750",
      "1250",
      "1750",
      "2250",
      "2750",
      "3250",
      "3750",
      "40.00",
      "80.00",
      "120.0",
      "160.0",
      "200.0",
      "240.0",
      "280.0",
      "<esc> to exit",
      "(R) to rescale",
      "(L) line/point data",
      "(G) grid on/off",
  };
  struct Size {
    int columns, lines;
    bool utf8;
  };
  for (const Size& size : {Size{80, 25, true}, Size{80, 25, false}, Size{200, 60, true}}) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.lines) +
                 (size.utf8 ? " UTF-8" : " ASCII"));
    const platform::CellPicture pic = platform::LayoutCells(r, size.columns, size.lines, size.utf8);
    const std::vector<std::string> rows = Rows(pic);
    std::string screen;
    for (const std::string& row : rows) screen += row + "\n";
    for (const std::string& text : texts) EXPECT_TRUE(Shows(rows, text)) << text << "\n" << screen;
    // Each text whole: as many letter cells as the texts have letters.
    int letters = 0, expected = 0;
    for (const platform::PictureCell& c : pic.cells) letters += c.text;
    for (const platform::RasterText& t : r.Texts()) {
      const auto first = t.text.find_first_not_of(' ');
      if (first != std::string::npos)
        expected += static_cast<int>(t.text.find_last_not_of(' ') - first + 1);
    }
    EXPECT_EQ(letters, expected) << screen;
    if (!size.utf8) {
      for (char ch : screen) EXPECT_LT(static_cast<unsigned char>(ch), 0x80) << screen;
    }
  }
}

TEST(PlotCells, AxisNumbersStandBesideTheirTicks) {
  const platform::Raster r = DrawFirstPlot(LoadTestSeries("demo_T_melting_model.csv"));
  // In ASCII, so that a byte of a row is a cell.
  const platform::CellPicture pic = platform::LayoutCells(r, 80, 25, false);
  const std::vector<std::string> rows = Rows(pic);
  // The temperatures at the left edge, highest at the top; the heats on the
  // line above the key line, left to right.
  int lastRow = -1;
  for (const char* t : {"3750", "3250", "2750", "2250", "1750", "1250", "750"}) {
    int found = -1;
    for (int y = 0; y < pic.lines; ++y) {
      if (NumberAt(rows[static_cast<std::size_t>(y)], t) < 6) found = y;
    }
    EXPECT_GT(found, lastRow) << t;
    lastRow = found;
  }
  const std::string& axis = rows[23];
  std::size_t lastColumn = 0;
  for (const char* t : {"40.00", "80.00", "120.0", "160.0", "200.0", "240.0", "280.0"}) {
    const auto at = NumberAt(axis, t);
    ASSERT_NE(at, std::string::npos) << t << "\n" << axis;
    EXPECT_GT(at, lastColumn) << t;
    lastColumn = at;
  }
  EXPECT_NE(rows[24].find("<esc> to exit"), std::string::npos) << rows[24];
}

}  // namespace
}  // namespace plot
