#include "plot/plot_draw.h"

#include <algorithm>
#include <cmath>

#include "core/fixed_text.h"
#include "core/real6.h"

namespace plot {
namespace {

using platform::Raster;

constexpr int kMarkColour = 14;  // yellow: apart from the grey grid and the white curve

double Store(double v) {
  return core::RoundReal6(v);
}

double SeriesT(const calc::PlotData& d, int p) {
  return d.seriesT[static_cast<std::size_t>(p - 1)];
}
double SeriesX(const calc::PlotData& d, int p) {
  return d.seriesX[static_cast<std::size_t>(p - 1)];
}

// Points that can be drawn: count + 1, or fewer when the series is short.
int PointsToDraw(const calc::PlotData& d) {
  int stored = static_cast<int>(std::min(d.seriesT.size(), d.seriesX.size()));
  return std::min(d.count + 1, stored);
}

// The count the ranges are taken at: the point before the last one drawn.
int RangeCount(const calc::PlotData& d) {
  return std::max(1, PointsToDraw(d) - 1);
}

void WriteAt(Raster& r, int x, int y, const std::string& text) {
  r.MoveTo(x, y);
  r.OutText(text);
}

// The T0 line and one line per molten product (two in a heat plot).
template <typename Legend>
void DrawProductLegend(const calc::PlotData& d, Legend& legend) {
  legend("To = " + PlotNumber(d.initialTemperature, 5, 0) + " K");
  const int products = std::clamp(d.productCount, 0, chem::kMaxTerms);
  for (int i = 0; i < products; ++i) {
    const int k = d.meltOrder[static_cast<std::size_t>(i)] - 1;
    if (k < 0 || k >= products) continue;
    const std::size_t kk = static_cast<std::size_t>(k);
    if (!(d.legendPercent[kk] > 0.00001)) continue;
    const double tm = d.productTm[kk];
    std::string line = d.productFormula[kk] + " Tm" + PlotNumber(tm, 5, 0);
    if (d.kind != 2) {
      legend(line + " K");
      continue;
    }
    legend(line + " K is");
    if (d.adiabaticT > tm)
      legend(PlotNumber(d.legendPercent[kk], 5, 1) + "% molten");
    else if (d.adiabaticT < tm)
      legend("not molten");
    else
      legend(PlotNumber(d.moltenPercent, 5, 1) + "% molten");
  }
}

// The dotted line of the data's mark temperature, clipped to the plot area,
// with its text just above it at the left.
void DrawMark(Raster& r, const PlotState& s, const calc::PlotData& d) {
  if (!(d.markTemperature > s.yLow && d.markTemperature < s.yTop)) return;
  const int y = s.plotH - RndPixel((d.markTemperature - s.yLow) / s.yPerPixel);
  r.SetColour(kMarkColour);
  r.SetLineStyle(platform::LineStyle::kDotted);
  r.Line(0, y, s.plotW, y);
  r.SetLineStyle(platform::LineStyle::kSolid);
  WriteAt(r, 8, y - 10, d.markText);
}

// Steps 3 to 11: everything inside the plot viewport.
void DrawInside(Raster& r, const PlotState& s, const calc::PlotData& d) {
  r.SetColour(15);
  r.Rectangle(0, 0, s.plotW, s.plotH);

  int lx, ly;
  if (d.kind != 1) {
    lx = RndPixel(s.plotW / 11.0);
    ly = RndPixel(s.plotH / 11.0);
  } else {
    lx = RndPixel(s.plotW * 0.65);
    ly = RndPixel(s.plotH * 0.1);
  }
  const int ls = RndPixel(s.plotH / 25.0);

  DrawAxis(r, s, s.xLow, s.xHigh, true, s.gridOn);
  DrawAxis(r, s, s.yLow, s.yTop, false, s.gridOn);

  WriteAt(r, RndPixel(s.plotW / 8.0), RndPixel(s.plotH / 30.0), d.title);
  WriteAt(r, RndPixel(s.plotW / 8.0), RndPixel(s.plotH / 16.0), d.text);

  auto legend = [&](const std::string& line) {
    ly += ls;
    WriteAt(r, lx, ly, line);
  };
  legend(d.name == "QRUN" ? std::string() : "Diluent : " + d.name);
  if (!d.legendLines.empty()) {
    for (const std::string& line : d.legendLines) legend(line);
  } else {
    DrawProductLegend(d, legend);
  }

  r.SetViewport(s.maxX - s.plotW, 0, s.maxX, s.plotH, true);
  DrawMark(r, s, d);

  r.SetColour(15);
  const int points = PointsToDraw(d);
  int previousX = 0;
  for (int p = 1; p <= points && previousX <= s.maxX; ++p) {
    const int xp = RndPixel((SeriesX(d, p) - s.xLow) / s.xPerPixel);
    const int yp = s.plotH - RndPixel((SeriesT(d, p) - s.yLow) / s.yPerPixel);
    if (!s.pointsOn) {
      if (p == 1)
        r.MoveTo(xp, yp);
      else
        r.LineTo(xp, yp);
    } else if (s.plotW / 2.0 > d.count) {
      r.Circle(xp, yp, 0);
    } else {
      r.PutPixel(xp, yp, 15);
    }
    previousX = xp;
  }

  if (d.kind == 2) {
    int ax = RndPixel((-d.adiabaticHeat - s.xLow) / s.xPerPixel);
    int ay = s.plotH - RndPixel((d.adiabaticT - s.yLow) / s.yPerPixel) + 2;
    r.Line(ax, ay, ax, ay + 15);
    r.Line(ax - 5, ay + 5, ax, ay);
    r.Line(ax + 5, ay + 5, ax, ay);
    ax -= 3;
    ay += 25;
    WriteAt(r, ax, ay, "T(ad)= " + PlotNumber(d.adiabaticT, 5, 0) + " K");
    ay += ls;
    WriteAt(r, ax, ay, "Q(ad)= " + PlotNumber(d.adiabaticHeat, 6, 1) + " k" + d.unitName + "/M");
    ay += ls;
    if (d.moltenPercent < 100 && d.moltenPercent > 0.001)
      WriteAt(r, ax, ay, "Molten " + PlotNumber(d.moltenPercent, 5, 1) + " %");
  }
}

}  // namespace

double Rnd(double v) {
  return std::nearbyint(v);
}

int RndPixel(double v) {
  // clamp would let a NaN through, and converting one to int is undefined. The limits of 1e9 keep
  // every other value within int.
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::clamp(Rnd(v), -1e9, 1e9));
}

std::string PlotNumber(double v, int width, int decimals) {
  std::string t = core::FixedText(v, width, decimals);
  // Text that is too long loses its right end: 1200.00 at width 5 becomes "1200.".
  if (t.size() > static_cast<std::size_t>(width)) t.resize(static_cast<std::size_t>(width));
  return t;
}

bool PlotDataUsable(const calc::PlotData& data, std::string& why) {
  if (data.count < 1 || PointsToDraw(data) < 2) {
    why = "the series has fewer than two points";
    return false;
  }
  return true;
}

PlotState StartState(const calc::PlotData& d) {
  PlotState s;
  const int n = RangeCount(d);
  if (PointsToDraw(d) < 1) return s;
  if (d.kind != 1) {  // the temperature rises along the series
    s.yHigh = Store(SeriesT(d, n));
    s.yLow = Store(SeriesT(d, 1));
  } else {
    s.yHigh = Store(SeriesT(d, 1));
    s.yLow = Store(SeriesT(d, n));
  }
  s.xLow = Store(SeriesX(d, 1));
  s.xHigh = Store(SeriesX(d, n));
  // A series that runs the other way, or whose range is empty, would divide
  // by zero or draw nothing: turn it round, or reach to the last point, or
  // give it one unit.
  if (s.yHigh < s.yLow) std::swap(s.yHigh, s.yLow);
  if (s.xHigh < s.xLow) std::swap(s.xHigh, s.xLow);
  // A preheating series that stays on a melting plateau is flat: from its
  // own temperature up, its line would lie on the frame's bottom edge.  It
  // gets the same margin below as the 5 % above, so it stands in the middle.
  if (d.kind == 3 && s.yHigh == s.yLow) s.yLow = Store(s.yLow - s.yLow * 0.05);
  if (s.xHigh == s.xLow) {
    const double last = Store(SeriesX(d, PointsToDraw(d)));
    s.xHigh = last > s.xLow ? last : Store(s.xLow + 1);
  }
  return s;
}

double TickSpacing(double roundedRange) {
  struct Row {
    double from, spacing;
  };
  static constexpr Row kTable[] = {{30001, 10000}, {10001, 5000}, {5001, 1000}, {1251, 250},
                                   {501, 100},     {181, 20},     {101, 10},    {51, 5},
                                   {12, 2},        {6, 1},        {0, 0.2}};
  // The first match wins, so the rows must stay in descending order. A range of 1500 passes 5001
  // and stops at 1251, giving 250; a negative or NaN range matches no row and gives 0.
  for (const Row& row : kTable)
    if (roundedRange >= row.from) return row.spacing;
  return 0;
}

AxisLayout LayoutAxis(double low, double high, bool horizontal, int plotW, int plotH) {
  AxisLayout a;
  const double range = high - low;
  if (!(range > 0) || !std::isfinite(range)) return a;
  const double scale = (horizontal ? plotW : plotH) / range;
  a.spacing = TickSpacing(Rnd(range));
  const double fine = range < 100 ? 0.2 : 1;
  double v = Rnd(low);
  bool found = false;
  // The fine search ends within spacing / fine steps; the limit only guards
  // against values so large that a step no longer changes them.
  for (int guard = 0; v < high - a.spacing && a.ticks.size() < kMaxTicks && guard < 1000000;
       ++guard) {
    const double next = v + (found ? a.spacing : fine);
    if (next == v) break;
    v = next;
    const double ratio = v / a.spacing;
    const double frac = std::fabs(ratio - std::trunc(ratio));
    if (frac < 0.0001 || frac > 0.9999) {
      found = true;
      v = Rnd(ratio) * a.spacing;  // the multiple itself, free of the fine steps' drift
      // A multiple between rnd(low) and low would stand outside the frame.
      if (v >= low) a.ticks.push_back({v, RndPixel((v - low) * scale)});
    }
  }
  const int n = static_cast<int>(a.ticks.size());
  const int step = n <= 11 ? 1 : 2;
  const int labels = static_cast<int>(Rnd((n + 1.0) / step)) - 1;
  for (int k = 1; k <= labels && k * step <= n; ++k) {
    const AxisTick& t = a.ticks[static_cast<std::size_t>(k * step - 1)];
    if (horizontal)
      a.labels.push_back({PlotNumber(t.value, 5, 2), t.q - 20, plotH + 12});
    else
      a.labels.push_back({PlotNumber(t.value, 5, 0), -55, plotH - t.q - 3});
  }
  return a;
}

void DrawAxis(Raster& r, const PlotState& s, double low, double high, bool horizontal, bool grid) {
  const AxisLayout a = LayoutAxis(low, high, horizontal, s.plotW, s.plotH);
  for (const AxisTick& t : a.ticks) {
    if (horizontal) {
      r.MoveTo(t.q, 0);
      r.LineTo(t.q, 5);
      if (grid) {
        r.SetColour(7);
        r.SetLineStyle(platform::LineStyle::kDotted);
        r.LineTo(t.q, s.plotH);
        r.SetLineStyle(platform::LineStyle::kSolid);
        r.SetColour(15);
        r.LineTo(t.q, s.plotH + 5);
      }
    } else {
      // Tick offsets count up from the low end, while raster rows count down from the top.
      const int y = s.plotH - t.q;
      r.MoveTo(0, y);
      r.LineTo(-5, y);
      if (grid) {
        r.SetColour(7);
        r.SetLineStyle(platform::LineStyle::kDotted);
        r.LineTo(s.plotW, y);
      } else {
        // Without a grid line the pen must be moved to the right edge, where the closing LineTo
        // draws the inner tick.
        r.MoveTo(s.plotW, y);
      }
      r.SetLineStyle(platform::LineStyle::kSolid);
      r.SetColour(15);
      r.LineTo(s.plotW - 5, y);
    }
  }
  for (const AxisLabel& l : a.labels) WriteAt(r, l.x, l.y, l.text);
}

void DrawFull(Raster& r, PlotState& s, const calc::PlotData& d) {
  // Leaves 5% of headroom unless the user's range is in force: 2000 becomes 2100.
  s.yTop = s.rescaled ? s.yHigh : Store(s.yHigh + s.yHigh * 0.05);
  if (!(s.yTop > s.yLow)) s.yTop = Store(s.yLow + 1);  // an empty temperature range
  s.maxX = r.MaxX();
  s.maxY = r.MaxY();
  // Integer division: 639 - 58 = 581 wide and 479 - 47 = 432 high on a 640x480 raster.
  s.plotW = s.maxX - s.maxX / 11;
  s.plotH = s.maxY - s.maxY / 10;
  s.xPerPixel = Store((s.xHigh - s.xLow) / s.plotW);
  s.yPerPixel = Store((s.yTop - s.yLow) / s.plotH);

  r.SetBackground(8);
  r.SetFillStyle(platform::FillPattern::kCloseDots, 13);
  // The margins are in whole-raster coordinates, so r must arrive with its full viewport;
  // DrawInside leaves the plot's viewport set. They are painted before the axis labels, which
  // stand on top of them.
  r.Bar(0, s.plotH, s.maxX, s.maxY);
  r.Bar(0, 0, s.maxX - s.plotW, s.plotH);
  WriteAt(r, s.maxX / 15, s.maxY - 10, kKeyLine);
  r.Rectangle(0, 0, s.maxX, s.maxY);
  r.SetViewport(s.maxX - s.plotW, 0, s.maxX, s.plotH, false);
  DrawInside(r, s, d);
}

void DrawPartial(Raster& r, const PlotState& s, const calc::PlotData& d) {
  // Clipping is on from the start, so the margins and the labels drawn there by DrawFull stay as
  // they are.
  r.SetViewport(s.maxX - s.plotW, 0, s.maxX, s.plotH, true);
  r.ClearViewport();
  DrawInside(r, s, d);
}

Raster DrawFirstPlot(const calc::PlotData& data, int height) {
  Raster r(platform::kRasterWidth, height);
  PlotState s = StartState(data);
  // With fewer than two points the raster is returned without a plot.
  if (PointsToDraw(data) >= 2) DrawFull(r, s, data);
  return r;
}

}  // namespace plot
