// What the screen offers, in words rather than pixels: the table the program waits on,
// its buttons and value fields with their rectangles, the values written into the fields,
// the small pictures placed on the screen and the figures a screen shows. The browser's
// page builds its accessible layer from this (a screen reader, the keyboard, big touch
// targets); on the desktop the backend ignores it. The ui layer reports as it draws, so
// no screen's layout is written down a second time.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bacsim::platform {

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const Box&, const Box&) = default;
};

struct DescribedEntry {
  int number = 0;      // the button's number in its table
  Box box;
  bool field = false;  // shows a value only; choosing it does nothing
};

// What a rectangle shows now: a text written into it, or a copy of another rectangle's
// face (the schedule's cells copy the count buttons), or nothing (filled over).
struct DescribedValue {
  Box box;
  std::string text;
  bool copied = false;
  Box from;
};

struct PlacedPicture {
  std::string name;
  int x = 0, y = 0;
};

struct ScreenDescription {
  std::string table;    // the table's name; empty for a wait without one
  std::string picture;  // the screen's library picture
  std::vector<DescribedEntry> entries;  // in reading order
  std::vector<DescribedValue> values;
  std::vector<PlacedPicture> pictures;
  std::vector<std::pair<std::string, std::string>> figures;
  int serial = 0;  // grows with every change
};

// A screen opened over the one before (its own values start empty), or left (the one
// below comes back with what it showed).
void DescribeScreenPushed(std::string_view picture);
void DescribeScreenPopped();
// The screen below came back redrawn from this picture.
void DescribeScreenRenamed(std::string_view picture);
void DescribeText(Box box, std::string_view text);
void DescribeFill(Box box);
void DescribeCopy(Box from, Box to);
void DescribePicture(std::string_view name, int x, int y);
// A named figure of the screen ("peak", "peakTime", …), for the page to say in words.
void DescribeFigure(std::string_view key, std::string_view value);
// The screen waits on these entries: the backend hears of it when anything changed
// since it last heard.
void DescribeWait(std::string_view table, std::vector<DescribedEntry> entries);

// The top screen's description as it stands.
const ScreenDescription& CurrentDescription();
// Back to no screen (part of Attach).
void ResetScreenDescription();

// The description as JSON, as the page reads it.
std::string DescriptionJson(const ScreenDescription& d);

}  // namespace bacsim::platform
