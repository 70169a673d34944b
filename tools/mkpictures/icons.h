// Small pictograms shared by several pictures: drinks, person data, the activities.
// Each is drawn into a box whose top-left corner and size are given; shapes scale with it.
// Also the program's desktop icon, which is drawn with the same shapes.
#pragma once

#include <string>

#include "canvas.h"

namespace bacsim::pictures {

enum class Drink { kBeer, kWine, kSpirits, kMeal, kCider, kWineBottle, kSpiritsBottle };

void DrawDrink(Canvas& c, Drink d, int x, int y, int w, int h);
void DrawPerson(Canvas& c, int x, int y, int w, int h);    // man and woman side by side
void DrawRuler(Canvas& c, int x, int y, int w, int h);     // height
void DrawScales(Canvas& c, int x, int y, int w, int h);    // weight
void DrawCalendar(Canvas& c, int x, int y, int w, int h);  // the week
void DrawCurve(Canvas& c, int x, int y, int w, int h);     // a rising and falling level
void DrawSkull(Canvas& c, int x, int y, int w, int h);

// The desktop icon: a wine glass and a blood-alcohol curve on a rounded tile, in colours of
// its own (the icon sits on any desktop, not on the pictures' palette), anti-aliased.
// Drawn into a size × size square of any cairo surface, raster or vector.
void DrawAppIcon(cairo_t* cr, double size);
// The icon as a size × size PNG, and as a scalable SVG; both throw on a write failure.
void WriteAppIconPng(const std::string& path, int size);
void WriteAppIconSvg(const std::string& path);

}  // namespace bacsim::pictures
