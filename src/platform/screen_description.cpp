// The screens' descriptions, one level per open screen, and the one hand-over to the
// backend when a screen starts to wait with something changed.
#include "platform/screen_description.h"

#include "platform/platform.h"

namespace bacsim::platform {
namespace {

struct DescriptionState {
  std::vector<ScreenDescription> levels;
  int serial = 0;
  int sent = -1;  // the serial the backend heard of last
  ScreenDescription none;
};
DescriptionState State;

ScreenDescription& Top() {
  if (State.levels.empty()) State.levels.emplace_back();
  return State.levels.back();
}

void Changed() {
  Top().serial = ++State.serial;
}

bool Inside(const Box& box, int x, int y) {
  return x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h;
}

// Whatever is drawn over a rectangle covers the small pictures placed in it (a diary
// cell's count picture under the fill that empties the cell).
void DropPicturesIn(const Box& box) {
  if (std::erase_if(Top().pictures, [&](const PlacedPicture& p) { return Inside(box, p.x, p.y); }))
    Changed();
}

DescribedValue& ValueAt(Box box) {
  ScreenDescription& d = Top();
  for (DescribedValue& v : d.values)
    if (v.box == box) return v;
  d.values.push_back(DescribedValue{box, {}, false, {}});
  return d.values.back();
}

// Written out by hand: the formatting calls of the C library would bring all of printf
// into the browser's download for a few numbers.
void AppendInt(std::string* out, int v) {
  if (v < 0) {
    *out += '-';
    v = -v;
  }
  char digits[12];
  int n = 0;
  do {
    digits[n++] = char('0' + v % 10);
    v /= 10;
  } while (v > 0);
  while (n > 0) *out += digits[--n];
}

void AppendJsonString(std::string* out, std::string_view text) {
  *out += '"';
  for (unsigned char ch : text) {
    if (ch == '"' || ch == '\\') {
      *out += '\\';
      *out += char(ch);
    } else if (ch < 0x20) {
      *out += "\\u00";
      *out += "0123456789abcdef"[ch >> 4];
      *out += "0123456789abcdef"[ch & 15];
    } else {
      *out += char(ch);
    }
  }
  *out += '"';
}

void AppendBox(std::string* out, const Box& b) {
  *out += '[';
  AppendInt(out, b.x);
  *out += ',';
  AppendInt(out, b.y);
  *out += ',';
  AppendInt(out, b.w);
  *out += ',';
  AppendInt(out, b.h);
  *out += ']';
}

}  // namespace

void DescribeScreenPushed(std::string_view picture) {
  State.levels.emplace_back();
  Top().picture = std::string(picture);
  Changed();
}

void DescribeScreenPopped() {
  if (!State.levels.empty()) State.levels.pop_back();
  Changed();
}

void DescribeScreenRenamed(std::string_view picture) {
  Top().picture = std::string(picture);
  Changed();
}

void DescribeText(Box box, std::string_view text) {
  DropPicturesIn(box);
  DescribedValue& v = ValueAt(box);
  if (!v.copied && v.text == text) return;
  v.text = std::string(text);
  v.copied = false;
  Changed();
}

void DescribeFill(Box box) {
  DescribeText(box, {});
}

void DescribeCopy(Box from, Box to) {
  DropPicturesIn(to);
  DescribedValue& v = ValueAt(to);
  if (v.copied && v.from == from) return;
  v.text.clear();
  v.copied = true;
  v.from = from;
  Changed();
}

void DescribePicture(std::string_view name, int x, int y) {
  ScreenDescription& d = Top();
  // A picture put at the corner is a whole screen's (the diary drawn afresh by its
  // clearing): it covers every value and picture the screen showed.
  if (x == 0 && y == 0 && (!d.values.empty() || !d.pictures.empty())) {
    d.values.clear();
    d.pictures.clear();
    Changed();
  }
  // A picture placed where another lay covers it.
  for (PlacedPicture& p : d.pictures) {
    if (p.x == x && p.y == y) {
      if (p.name == name) return;
      p.name = std::string(name);
      Changed();
      return;
    }
  }
  d.pictures.push_back(PlacedPicture{std::string(name), x, y});
  Changed();
}

void DescribeFigure(std::string_view key, std::string_view value) {
  ScreenDescription& d = Top();
  for (auto& [k, v] : d.figures) {
    if (k == key) {
      if (v == value) return;
      v = std::string(value);
      Changed();
      return;
    }
  }
  d.figures.emplace_back(std::string(key), std::string(value));
  Changed();
}

void DescribeWait(std::string_view table, std::vector<DescribedEntry> entries) {
  ScreenDescription& d = Top();
  bool same = d.table == table && d.entries.size() == entries.size();
  for (size_t i = 0; same && i < entries.size(); ++i)
    same = d.entries[i].number == entries[i].number && d.entries[i].box == entries[i].box &&
           d.entries[i].field == entries[i].field;
  if (!same) {
    d.table = std::string(table);
    d.entries = std::move(entries);
    Changed();
  }
  if (State.sent == d.serial) return;
  State.sent = d.serial;
  CurrentBackend().DescribeScreen(d);
}

const ScreenDescription& CurrentDescription() {
  return State.levels.empty() ? State.none : State.levels.back();
}

void ResetScreenDescription() {
  State = DescriptionState{};
}

std::string DescriptionJson(const ScreenDescription& d) {
  std::string out = "{\"table\":";
  AppendJsonString(&out, d.table);
  out += ",\"picture\":";
  AppendJsonString(&out, d.picture);
  out += ",\"entries\":[";
  for (size_t i = 0; i < d.entries.size(); ++i) {
    const DescribedEntry& e = d.entries[i];
    if (i) out += ',';
    out += '[';
    AppendInt(&out, e.number);
    out += ',';
    AppendBox(&out, e.box);
    out += e.field ? ",1]" : ",0]";
  }
  out += "],\"values\":[";
  for (size_t i = 0; i < d.values.size(); ++i) {
    const DescribedValue& v = d.values[i];
    if (i) out += ',';
    out += '[';
    AppendBox(&out, v.box);
    out += ',';
    AppendJsonString(&out, v.text);
    if (v.copied) {
      out += ',';
      AppendBox(&out, v.from);
    }
    out += ']';
  }
  out += "],\"pictures\":[";
  for (size_t i = 0; i < d.pictures.size(); ++i) {
    if (i) out += ',';
    out += '[';
    AppendJsonString(&out, d.pictures[i].name);
    out += ',';
    AppendInt(&out, d.pictures[i].x);
    out += ',';
    AppendInt(&out, d.pictures[i].y);
    out += ']';
  }
  out += "],\"figures\":{";
  for (size_t i = 0; i < d.figures.size(); ++i) {
    if (i) out += ',';
    AppendJsonString(&out, d.figures[i].first);
    out += ':';
    AppendJsonString(&out, d.figures[i].second);
  }
  out += "},\"serial\":";
  AppendInt(&out, d.serial);
  out += '}';
  return out;
}

}  // namespace bacsim::platform
