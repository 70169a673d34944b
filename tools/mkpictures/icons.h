// Small pictograms shared by several pictures: drinks, person data, the activities.
// Each is drawn into a box whose top-left corner and size are given; shapes scale with it.
#pragma once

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

}  // namespace bacsim::pictures
