// The evening's key times, read off a curve alone, and their words.
#include "sim/curve_figures.h"

#include <string_view>

#include "imaging/edition.h"

namespace bacsim {
namespace {

constexpr int kStepMinutes = 60 / kStepsPerHour;

// The first step from which the computed curve stays below line (strictly: stays at or
// below 0 for the line 0), found from the last step that is not.
LineCrossing CrossingOf(std::span<const double, kLastCurveStep + 1> levels, bool stopped,
                        double line, bool strict) {
  LineCrossing c;
  int last = -1;
  for (int k = 0; k < kLastCurveStep; ++k) {
    const double v = levels[size_t(k)];
    if (strict ? v > line : v >= line) last = k;
  }
  c.reached = last >= 0;
  if (!c.reached || stopped) return c;
  if (last < kLastCurveStep - 1) c.below = last + 1;
  return c;
}

}  // namespace

CurveFigures FiguresOfCurve(std::span<const double, kLastCurveStep + 1> levels) {
  CurveFigures f;
  // The first of equal highest steps, as the model keeps its peak.
  for (int k = 0; k < kLastCurveStep; ++k)
    if (levels[size_t(k)] > f.peak) {
      f.peak = levels[size_t(k)];
      f.peakStep = k;
    }
  f.stopped = f.peak >= kDeadlyLevel;
  f.below12 = CrossingOf(levels, f.stopped, 1.2, false);
  f.below05 = CrossingOf(levels, f.stopped, 0.5, false);
  f.zero = CrossingOf(levels, f.stopped, 0.0, true);
  for (int k = 0; k < kLastCurveStep; ++k) {
    if (levels[size_t(k)] >= 0.5) ++f.stepsAtOrAbove05;
    if (!f.reachesPoisoning && levels[size_t(k)] >= kPoisoningLevel) f.reachesPoisoning = k;
  }
  return f;
}

using edition::Tr;

namespace {

// A Finnish format, translated and filled in: each %s, %d or %02d takes the next text as
// it is (the caller writes its numbers), %% is a percent sign. Written out by hand, as the screen
// description's numbers are: the C library's formatting would bring all of printf into
// the browser edition for these few lines.
std::string TrFill(const char* finnish, std::initializer_list<std::string_view> texts) {
  const std::string format = Tr(finnish);
  std::string out;
  auto next = texts.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 == format.size()) {
      out += format[i];
      continue;
    }
    const std::string_view rest = std::string_view(format).substr(i + 1);
    size_t length = rest.starts_with("s") || rest.starts_with("d") ? 1
                    : rest.starts_with("02d")                      ? 3
                                                                   : 0;
    if (rest.starts_with("%")) {
      out += '%';
      ++i;
    } else if (length > 0 && next != texts.end()) {
      out += *next++;
      i += length;
    } else {
      out += '%';
    }
  }
  return out;
}

std::string TwoDigits(int n) {
  return {char('0' + n / 10 % 10), char('0' + n % 10)};
}

}  // namespace

std::string StepTime(int step, bool* nextDay) {
  int minutes = 16 * 60 + step * kStepMinutes;
  if (nextDay) *nextDay = minutes >= 24 * 60;
  // TRANSLATORS: a time of day, hours and minutes: "17.45" in Finnish and Swedish.
  return TrFill("%d.%02d", {std::to_string((minutes / 60) % 24), TwoDigits(minutes % 60)});
}

std::string StepTimeText(int step) {
  bool next = false;
  std::string t = StepTime(step, &next);
  return next ? TrFill("klo %s seuraavana päivänä", {t}) : TrFill("klo %s", {t});
}

std::string DurationText(int steps) {
  int minutes = steps * kStepMinutes;
  std::string text;
  if (minutes >= 60) (text = std::to_string(minutes / 60)) += " h ";
  return (text += std::to_string(minutes % 60)) += " min";
}

namespace {

std::string NotComputed() {
  return Tr("ei laskettu (laskenta pysähtyi 4 promillessa)");
}

std::string LineText(const LineCrossing& c, bool stopped, const std::string& line) {
  if (!c.reached) return TrFill("ei nouse %s promilleen", {line});
  if (stopped) return NotComputed();
  if (!c.below) return Tr("ei vuorokauden aikana");
  return StepTimeText(*c.below);
}

}  // namespace

std::array<FigureLine, 5> KeyTimeLines(const CurveFigures& f) {
  std::array<FigureLine, 5> lines;
  const std::string peakLabel = Tr("Korkein pitoisuus");
  if (f.stopped) {
    // The model stopped at the deadly level, so its last figure is where the calculation
    // ended, not the evening's peak: the true peak may be higher still.
    lines[0] = {peakLabel, TrFill("vähintään %s ‰ (laskenta pysähtyi %s)",
                                  {edition::Decimal(f.peak, 2), StepTimeText(f.peakStep)})};
  } else if (f.peak > 0) {
    lines[0] = {peakLabel, edition::Decimal(f.peak, 2) + " ‰ " + StepTimeText(f.peakStep)};
  } else {
    lines[0] = {peakLabel, Tr("0 ‰ (alkoholia ei kerry vereen)")};
  }
  const std::string line12 = edition::Decimal(1.2, 1), line05 = edition::Decimal(0.5, 1);
  lines[1] = {TrFill("Laskee alle %s ‰", {line12}), LineText(f.below12, f.stopped, line12)};
  lines[2] = {TrFill("Laskee alle %s ‰", {line05}), LineText(f.below05, f.stopped, line05)};
  lines[3].first = Tr("Nolla promillea");
  if (!f.zero.reached)
    lines[3].second = Tr("pitoisuus pysyy nollassa");
  else if (f.stopped)
    lines[3].second = NotComputed();
  else if (!f.zero.below)
    lines[3].second = Tr("ei vuorokauden aikana");
  else
    lines[3].second = StepTimeText(*f.zero.below);
  const std::string duration = DurationText(f.stepsAtOrAbove05);
  lines[4] = {TrFill("Kesto vähintään %s ‰", {line05}),
              f.stopped ? TrFill("ainakin %s ennen laskennan pysähtymistä", {duration})
              : f.stepsAtOrAbove05 == 0 ? Tr("ei lainkaan")
                                        : duration};
  return lines;
}

}  // namespace bacsim
