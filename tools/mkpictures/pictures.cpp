// The library's pictures: every screen, the small pictures the program places at computed
// positions, and the icon. All words the user reads are drawn here, in Finnish; every
// button face, field and cell is drawn on the rectangle of the program's own table.
#include "pictures.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "icons.h"
#include "person/person.h"
#include "tables.h"

namespace bacsim::pictures {
namespace {

constexpr int kW = 640, kH = 480;

// Screens share a blue background, a yellow title and white prose.
constexpr Colour kScreen = kBlue;
const TextStyle kTitle{26, kYellow, true};
const TextStyle kHeading{20, kYellow, true};
const TextStyle kProse{16, kWhite};
const TextStyle kLabel{16, kWhite, true};
const TextStyle kSmall{13, kWhite};

TextStyle Wrapped(TextStyle s, int width, int gap = 2) {
  s.width = width;
  s.line_gap = gap;
  return s;
}
TextStyle Aligned(TextStyle s, Align a) {
  s.align = a;
  return s;
}
TextStyle Coloured(TextStyle s, Colour c) {
  s.colour = c;
  return s;
}

ButtonEntry At(int x, int y, int cx, int cy) {
  ButtonEntry e;
  e.x = uint16_t(x);
  e.y = uint16_t(y);
  e.cx = uint16_t(cx);
  e.cy = uint16_t(cy);
  return e;
}

void Title(Canvas& c, const std::string& text, int y = 10) {
  TextIn(c, 24, y, 592, 40, text, kTitle);
}

void HelpButton(Canvas& c, const ButtonEntry& e) {
  BevelButton(c, e, "Ohje");
}
void LeaveButton(Canvas& c, const ButtonEntry& e, const std::string& label = "Takaisin") {
  BevelButton(c, e, label);
}

// A label to the left of a point, vertically centred on a row.
void LabelLeftOf(Canvas& c, int right, int centre_y, const std::string& text, TextStyle s) {
  TextSize size = MeasureText(text, s);
  if (right - size.width < 0) throw std::runtime_error("label \"" + text + "\" runs off");
  Text(c, right - size.width, centre_y - size.height / 2, text, s);
}

int CentreY(const ButtonEntry& e) {
  return e.y + e.cy / 2;
}

// ---------------------------------------------------------------------------------------
// Start, quit, main menu, help and about.

Picture Speli() {
  Canvas c(kW, kH, kScreen);
  Text(c, 320, 70, "Promillelaskuri", TextStyle{52, kYellow, true, Align::kCentre});
  Text(c, 320, 140, "Alkoholi, elimistö ja terveys", TextStyle{24, kWhite, false, Align::kCentre});
  Fill(c, 120, 196, 400, 150, kLightGrey);
  Outline(c, 120, 196, 519, 345, kBlack);
  DrawDrink(c, Drink::kBeer, 150, 216, 90, 110);
  DrawDrink(c, Drink::kWine, 275, 216, 90, 110);
  DrawDrink(c, Drink::kSpirits, 400, 216, 90, 110);
  TextIn(c, 80, 370, 480, 50,
         "Laske, miten alkoholi nousee vereen illan aikana, ja arvioi viikon juomisesi "
         "terveysriskit.",
         Wrapped(Aligned(kProse, Align::kCentre), 480));
  Text(c, 320, 436, "Aloita napsauttamalla hiirellä tai painamalla Enter-näppäintä.",
       TextStyle{16, kYellow, true, Align::kCentre});
  return c.Finish("Speli.pcx");
}

Picture Lopetus() {
  const ButtonTable& t = TableOf("Lopetus.pcx");
  Canvas c(kW, kH, kScreen);
  Text(c, 320, 60, "Promillelaskuri", TextStyle{40, kYellow, true, Align::kCentre});
  DrawDrink(c, Drink::kBeer, 200, 150, 70, 90);
  DrawDrink(c, Drink::kWine, 285, 150, 70, 90);
  DrawDrink(c, Drink::kSpirits, 370, 150, 70, 90);
  Text(c, 320, 280, "Haluatko lopettaa ohjelman?", TextStyle{26, kWhite, true, Align::kCentre});
  TextIn(c, 100, 324, 440, 60,
         "Painike Päävalikkoon vie takaisin ohjelmaan.\nKiitos, että käytit Promillelaskuria!",
         Wrapped(Aligned(kProse, Align::kCentre), 440));
  BevelButton(c, t[1], "Päävalikkoon");
  BevelButton(c, t[2], "Lopeta");
  return c.Finish("Lopetus.pcx");
}

// The picture face of a large style-3 button: it is inverted as a whole while pressed.
void PictureButton(Canvas& c, const ButtonEntry& e, Colour face) {
  Outline(c, e.x, e.y, e.x + e.cx, e.y + e.cy, kBlack);
  Outline(c, e.x + 1, e.y + 1, e.x + e.cx - 1, e.y + e.cy - 1, kWhite);
  Fill(c, e.x + 2, e.y + 2, e.cx - 3, e.cy - 3, face);
}

Picture Pms() {
  const ButtonTable& t = TableOf("pms.pcx");
  Canvas c(kW, kH, kScreen);
  Title(c, "Promillelaskuri – päävalikko");
  TextIn(c, 24, 48, 600, 24, "Valitse toiminto napsauttamalla sen kuvaa.", kProse);

  const ButtonEntry& sim = t[3];
  PictureButton(c, sim, kLightGrey);
  DrawDrink(c, Drink::kBeer, sim.x + 10, sim.y + 14, 44, 56);
  DrawDrink(c, Drink::kWine, sim.x + 60, sim.y + 14, 44, 56);
  DrawCurve(c, sim.x + 112, sim.y + 14, 48, 56);
  // Each activity has one name: its button says it, and the hub's title repeats it.
  TextIn(c, sim.x + 8, sim.y + 80, sim.cx - 14, 34, "Illan promillet",
         TextStyle{18, kBlack, true, Align::kCentre});
  TextIn(c, 224, sim.y + 8, 400, 104,
         "Merkitse illan juomat tunneittain. Ohjelma laskee veren alkoholipitoisuuden "
         "vuorokauden ajalta ja piirtää sen käyräksi.",
         Wrapped(kProse, 400));

  const ButtonEntry& week = t[4];
  PictureButton(c, week, kLightGrey);
  DrawCalendar(c, week.x + 14, week.y + 10, 66, 66);
  DrawDrink(c, Drink::kWineBottle, week.x + 88, week.y + 10, 34, 66);
  DrawDrink(c, Drink::kBeer, week.x + 122, week.y + 20, 40, 56);
  TextIn(c, week.x + 8, week.y + 80, week.cx - 14, 34, "Viikon kulutus",
         TextStyle{18, kBlack, true, Align::kCentre});
  TextIn(c, 224, week.y + 8, 400, 104,
         "Merkitse viikon juomat päivittäin. Ohjelma laskee viikon annokset ja vertaa niitä "
         "omiin riskirajoihisi.",
         Wrapped(kProse, 400));

  BevelButton(c, t[5], "Tietoja ohjelmasta", 15);
  HelpButton(c, t[1]);
  LeaveButton(c, t[2], "Lopeta");
  return c.Finish("pms.pcx");
}

Picture Ohjes() {
  const ButtonTable& t = TableOf("ohjes.pcx");
  Canvas c(kW, kH, kScreen);
  Title(c, "Ohje", 6);
  // What matters most stands on the title's row.
  TextIn(c, 110, 14, 624 - 110, 18,
         "Tulos on arvio: sen perusteella ei voi päättää, voiko ajaa autoa.",
         TextStyle{13, kYellow, true});
  const ButtonEntry& ok = t[2];
  const ButtonEntry& back = t[1];
  // Left column: the evening and how to read its graph. Right column above the middle
  // button: the week and its result; below it, what the calculation assumes and the keys.
  const int lx = 16, lw = ok.x - 14 - lx;
  const int rx = ok.x, rw = 624 - ok.x;
  auto section = [&](int x, int w, int& y, int limit, const char* head, const char* text) {
    TextSize h = TextIn(c, x, y, w, 20, head, TextStyle{15, kYellow, true});
    y += h.height;
    TextSize s = TextIn(c, x, y, w, limit - y, text, Wrapped(TextStyle{13, kWhite}, w, 0));
    y += s.height + 5;
  };
  // No-break spaces and hyphens keep "1 = tunnin" and "Ateria-rivi" on one line.
  int y = 38;
  section(lx, lw, y, 476, "Illan promillet",
          "Anna sukupuoli, pituus ja paino. Valitse taulukosta ruutu ja sitten annosmäärä. "
          "Ateria‑rivi merkitsee ruokailun, joka hidastaa imeytymistä: 1 = tunnin alussa "
          "(esim. 18.00), 2 = puoli tuntia myöhemmin (18.30); 3–5 toimivat kuten 2.");
  section(lx, lw, y, 476, "Käyrän lukeminen",
          "Käyrä näyttää veren alkoholipitoisuuden promilleina (‰) klo 16:sta seuraavan "
          "päivän klo 16:een. Asteikko on 0–2 ‰ tai, jos huippu nousee 2 promilleen, "
          "0–4 ‰. Huipun arvo näkyy käyrän yllä. Oikean reunan nuolet osoittavat "
          "rattijuopumuksen rajan 0,5 ‰ ja törkeän rattijuopumuksen rajan 1,2 ‰. Käyrä "
          "päättyy, jos pitoisuus nousee 4 promilleen: se on hengenvaarallinen taso eikä "
          "laskentaa jatketa.");
  section(lx, lw, y, 476, "Laskennan oletukset",
          "Annos on 12 g alkoholia, esim. 0,33 l keskiolutta, 12 cl viiniä tai 4 cl "
          "väkevää alkoholijuomaa (40 %). Alkoholi jakautuu kehon nesteisiin, joiden "
          "osuus arvioidaan sukupuolen, pituuden ja painon perusteella. Maksa poistaa "
          "alkoholia noin 0,1 g painokiloa kohti tunnissa.");
  int ry = 38;
  section(rx, rw, ry, ok.y - 3, "Viikon kulutus",
          "Valitse ruutu ja merkitse, montako juomaa joit sinä päivänä. Ohjelma vertaa "
          "viikon annoksia henkilökohtaisiin rajoihisi. Tuloksen asteikolla viiva näyttää "
          "viikon annoksesi. Kolme rajaa jakaa asteikon neljään riskitasoon matalasta "
          "erittäin korkeaan. Rajat on suhteutettu kehon kokoon tämän ohjelman omalla "
          "tavalla; ne eivät ole virallinen taulukko. Päiväraja koskee yhden päivän "
          "annoksia.");
  TextIn(c, rx, ry + 3, rw, ok.y - 3 - (ry + 3), "Takaisin palaa edelliseen näkymään.",
         Wrapped(TextStyle{13, kYellow, true}, rw, 0));
  int ry2 = ok.y + ok.cy + 5;
  section(rx, rw, ry2, back.y - 3, "Näppäimet",
          "Nuolinäppäimet siirtävät osoitinta, + ja – muuttavat askeleen pituutta. Tab "
          "vie seuraavaan painikkeeseen, Enter valitsee. F12 tallentaa näytön kuvana ja "
          "Ctrl+P tuloksen PDF-tiedostona Kuvat-kansioon.");
  BevelButton(c, ok, "Selvä");
  LeaveButton(c, back);
  return c.Finish("ohjes.pcx");
}

Picture Abouts() {
  const ButtonTable& t = TableOf("abouts.pcx");
  Canvas c(kW, kH, kScreen);
  Title(c, "Tietoja ohjelmasta");
  Fill(c, 60, 70, 520, 330, kLightGrey);
  Outline(c, 60, 70, 579, 399, kBlack);
  DrawDrink(c, Drink::kWine, 84, 90, 64, 80);
  Text(c, 170, 92, "Promillelaskuri", TextStyle{34, kBlack, true});
  char version[64];
  std::snprintf(version, sizeof version, "Versio %s", BACSIM_VERSION);
  Text(c, 172, 138, version, TextStyle{18, kBlack});
  const TextStyle prose = Wrapped(Coloured(TextStyle{14, kWhite}, kBlack), 472, 1);
  TextSize s = TextIn(c, 84, 184, 472, 80,
         "Terveyskasvatusohjelma alkoholista. Illan promillet näyttää, miten veren "
         "alkoholipitoisuus muuttuu juomien mukaan. Viikon kulutus arvioi juomisen "
         "terveysriskit henkilökohtaisten rajojen avulla.",
         prose);
  int y = 184 + s.height + 8;
  s = TextIn(c, 84, y, 472, 396 - y,
         "Laskennan luvut ovat yleisesti käytettyjä arvioita alkoholin imeytymisestä, "
         "jakautumisesta elimistöön ja poistumisesta. Riskirajat ovat ohjelman omia, "
         "kehon kokoon suhteutettuja ohjearvoja; ne eivät ole virallinen taulukko. "
         "Tulokset ovat arvioita, eivät mittauksia.",
         prose);
  y += s.height + 8;
  TextIn(c, 84, y, 472, 396 - y,
         "Lisenssi: MIT. Ohjelmaa saa käyttää, kopioida, muuttaa ja levittää vapaasti. "
         "Ohjelma toimitetaan ilman takuuta.",
         prose);
  HelpButton(c, t[1]);
  LeaveButton(c, t[2]);
  return c.Finish("abouts.pcx");
}

// ---------------------------------------------------------------------------------------
// The two hubs and their dialogs.

void PersonButtons(Canvas& c, const ButtonEntry& sex, const ButtonEntry& height,
                   const ButtonEntry& weight) {
  // Drawings keep 3 pixels of face inside the bevel's two light or dark lines.
  Bevel(c, sex);
  DrawPerson(c, sex.x + 6, sex.y + 6, sex.cx - 11, sex.cy - 11);
  Bevel(c, height);
  DrawRuler(c, height.x + 6, height.y + 6, height.cx - 11, height.cy - 11);
  Bevel(c, weight);
  DrawScales(c, weight.x + 6, weight.y + 6, weight.cx - 11, weight.cy - 11);
}

void Unit(Canvas& c, const ButtonEntry& field, const std::string& unit) {
  TextSize s = MeasureText(unit, kLabel);
  Text(c, field.x + field.cx + 8, CentreY(field) - s.height / 2, unit, kLabel);
}

// The hub's fields and labels; shared by the hub and its dialogs.
struct HubRow {
  const ButtonEntry* button;
  const ButtonEntry* field;  // may be null
  std::string label, unit;
};

void HubRows(Canvas& c, const std::vector<HubRow>& rows) {
  for (const HubRow& r : rows) {
    LabelLeftOf(c, r.button->x - 12, CentreY(*r.button), r.label, TextStyle{18, kWhite, true});
    if (r.field) {
      Field(c, *r.field, kWhite);
      if (!r.unit.empty()) Unit(c, *r.field, r.unit);
    }
  }
}

Picture Sim11s(const std::string& name = "Sim11s.pcx") {
  const ButtonTable& t = TableOf("Sim11s.pcx");
  Canvas c(kW, kH, kScreen);
  Title(c, "Illan promillet");
  // Kept left of the buttons, so that a dialog's panel hides all of it.
  TextIn(c, 24, 48, 376, 64,
         "Alkoholin vaikutus riippuu sukupuolesta, pituudesta ja painosta. Muuta tietoja "
         "napsauttamalla kuvaa tai kenttää.",
         Wrapped(kProse, 376));
  PersonButtons(c, t[3], t[4], t[5]);
  Bevel(c, t[6]);
  DrawDrink(c, Drink::kBeer, t[6].x + 8, t[6].y + 6, t[6].cx - 17, t[6].cy - 11);
  HubRows(c, {{&t[3], &t[7], "Sukupuoli", ""},
              {&t[4], &t[8], "Pituus", "cm"},
              {&t[5], &t[9], "Paino", "kg"},
              {&t[6], nullptr, "Illan juomat", ""}});
  TextIn(c, 24, 364, 376, 50, "Kun tiedot ovat kohdallaan, merkitse illan juomat tuopin kuvasta.",
         Wrapped(kProse, 376));
  HelpButton(c, t[1]);
  LeaveButton(c, t[2]);
  return c.Finish(name);
}

Picture Aik11s(const std::string& name = "aik11s.pcx") {
  const ButtonTable& t = TableOf("aik11s.pcx");
  Canvas c(kW, kH, kScreen);
  Title(c, "Viikon kulutus");
  TextIn(c, 24, 44, 376, 44, "Riskirajat riippuvat sukupuolesta, pituudesta ja painosta.",
         Wrapped(kProse, 376));
  PersonButtons(c, t[3], t[4], t[5]);
  Bevel(c, t[6]);
  DrawCalendar(c, t[6].x + 6, t[6].y + 6, t[6].cx - 11, t[6].cy - 11);
  Bevel(c, t[7]);
  DrawCurve(c, t[7].x + 7, t[7].y + 8, 28, t[7].cy - 15);
  TextIn(c, t[7].x + 40, CentreY(t[7]) - 10, t[7].cx - 43, 22, "Tulos",
         TextStyle{17, kBlack, true});
  HubRows(c, {{&t[3], &t[8], "Sukupuoli", ""},
              {&t[4], &t[9], "Pituus", "cm"},
              {&t[5], &t[10], "Paino", "kg"},
              {&t[6], &t[11], "Viikon juomat", "annosta"},
              {&t[7], nullptr, "Riskin arvio", ""}});
  TextIn(c, 24, 404, 300, 24, "Annos = 12 g alkoholia.", kProse);
  HelpButton(c, t[1]);
  LeaveButton(c, t[2]);
  return c.Finish(name);
}

// The keypad panel covers the hub from below its title to above its help button, so
// every hub text but the title lies wholly under it or wholly outside it.
constexpr int kPanelLeft = 16, kPanelTop = 44, kPanelRight = 404, kPanelBottom = 428;

// A hub with the keypad panel of its height or weight dialog over its left part.
Picture Dialog(Picture hub, const std::string& table_picture, const std::string& title,
               const std::string& range, const std::vector<const ButtonEntry*>& idle_fields) {
  const ButtonTable& t = TableOf(table_picture);
  Canvas c(kW, kH, kScreen);
  c.Place(hub, 0, 0);
  int left = t[1].x, right = t[1].x, top = t[1].y, bottom = t[1].y;
  for (int n = 1; n <= 12; ++n) {
    left = std::min<int>(left, t[n].x);
    right = std::max<int>(right, t[n].x + t[n].cx);
    top = std::min<int>(top, t[n].y);
    bottom = std::max<int>(bottom, t[n].y + t[n].cy);
  }
  if (top - kPanelTop < 8 || bottom + 30 > kPanelBottom || right + 8 > kPanelRight) {
    throw std::runtime_error("keypad outside its panel");
  }
  Fill(c, kPanelLeft, kPanelTop, kPanelRight - kPanelLeft + 1, kPanelBottom - kPanelTop + 1,
       kDarkGrey);
  Outline(c, kPanelLeft, kPanelTop, kPanelRight, kPanelBottom, kBlack);
  Outline(c, kPanelLeft + 1, kPanelTop + 1, kPanelRight - 1, kPanelBottom - 1, kWhite);
  for (int n = 1; n <= 10; ++n) BevelButton(c, t[n], std::to_string(n - 1), 22);
  BevelButton(c, t[11], "←", 22);
  BevelButton(c, t[12], "OK", 18);
  // The heading and the hints in a column left of the keys, level with their top row.
  const int tx = kPanelLeft + 12, tw = left - 12 - tx;
  TextSize head = TextIn(c, tx, top, tw, 30, title, TextStyle{20, kYellow, true});
  TextIn(c, tx, top + head.height + 12, tw, bottom - top - head.height - 12,
         "Näppäile luku.\n\n← pyyhkii viimeisen numeron.\n\nOK hyväksyy luvun.",
         Wrapped(TextStyle{15, kWhite}, tw, 1));
  TextIn(c, left, bottom + 8, kPanelRight - 8 - left, 22, range, TextStyle{15, kWhite});
  // The hub's other values are not shown while a number is typed: their fields are
  // greyed, and the value being typed appears in the hub's own field in a yellow frame.
  for (const ButtonEntry* e : idle_fields) Field(c, *e, kLightGrey, kDarkGrey);
  const ButtonEntry& f = t[13];
  Field(c, f, kWhite);
  Outline(c, f.x - 2, f.y - 2, f.x + f.cx + 2, f.y + f.cy + 2, kYellow);
  Outline(c, f.x - 3, f.y - 3, f.x + f.cx + 3, f.y + f.cy + 3, kYellow);
  return c.Finish(hub.name);
}

// A whole range sentence as one format, filled in with the dialog's own limits.
std::string Range(const char* format, double low, double high) {
  char text[96];
  std::snprintf(text, sizeof text, format, int(low), int(high));
  return text;
}

// ---------------------------------------------------------------------------------------
// The drink schedule.

constexpr Drink kEveningDrinks[4] = {Drink::kBeer, Drink::kWine, Drink::kSpirits, Drink::kMeal};
const char* const kEveningRows[4] = {"Olut", "Viini", "Väkevät", "Ateria"};

// What a schedule cell shows for a count: colour 4 with edges in the unmark colour 7 when
// empty; a count's face otherwise. The count buttons carry exactly these faces.
void ScheduleCell(Canvas& c, const ButtonEntry& e, int count) {
  Outline(c, e.x, e.y, e.x + e.cx, e.y + e.cy, kLightGrey);
  Fill(c, e.x + 1, e.y + 1, e.cx - 1, e.cy - 1, count == 0 ? kRed : kYellow);
  if (count > 0) {
    Text(c, e.x + e.cx / 2 + 1, e.y + 6, std::to_string(count),
         TextStyle{28, kBlack, true, Align::kCentre});
  }
}

// JUOMA1..4: the selected row's drink, 96 × 49, left of the count buttons.
Picture Juoma(int kind) {
  Canvas c(96, 49, kScreen);
  // The plate is narrower than a glass, which leaves the meal's longer words their room.
  const bool meal = kind == 4;
  // Three pixels are kept clear before the count buttons that follow at x 112.
  const int tx = meal ? 19 : 28, tw = 96 - 3 - tx;
  DrawDrink(c, kEveningDrinks[kind - 1], 1, 6, meal ? 16 : 24, 38);
  const char* line2[4] = {"1 annos =", "1 annos =", "1 annos =", "hidastaa"};
  const char* line3[4] = {"0,33 l", "12 cl", "4 cl", "imeytymistä"};
  TextIn(c, tx, 1, tw, 17, kEveningRows[kind - 1], TextStyle{14, kYellow, true});
  TextIn(c, tx, 18, tw, 15, line2[kind - 1], TextStyle{12, kWhite});
  TextIn(c, tx, 33, tw, 15, line3[kind - 1], TextStyle{12, kWhite});
  return c.Finish("JUOMA" + std::to_string(kind) + ".PCX");
}

const int kTekstiW = 448, kTekstiH = 18;
Picture Teksti(int n) {
  Canvas c(kTekstiW, kTekstiH, kScreen);
  // Raised by the layout's blank top, so that its last three rows stay empty above the
  // count buttons the picture stands on.
  TextIn(c, 0, -2, kTekstiW, kTekstiH,
         n == 1 ? "Annosta tunnissa (1 annos = 12 g alkoholia):"
                : "Ateria: 1 = tunnin alussa, 2 = puoli tuntia myöhemmin",
         TextStyle{14, kYellow, true});
  return c.Finish(n == 1 ? "Teksti1.pcx" : "Teksti2.pcx");
}

std::string HourText(int hour) {
  char text[4];
  std::snprintf(text, sizeof text, "%02d", hour % 24);
  return text;
}

Picture Sim21s() {
  const ButtonTable& t = TableOf("Sim21s.pcx");
  Canvas c(kW, kH, kScreen);
  Title(c, "Illan juomat", 6);
  TextIn(c, 24, 40, 600, 22, "Valitse ruutu ja sitten annosmäärä. Sarakkeet ovat illan tunteja.",
         kProse);
  // Cells last: where a selector or a total shares an edge with a cell, the edge is the
  // cells' light grey, as the selection frame leaves it.
  for (int n = 48; n <= 51; ++n) Field(c, t[n], kRed);
  for (int r = 0; r < 4; ++r) {
    const ButtonEntry& e = t[44 + r];
    PictureButton(c, e, kLightGrey);
    // The name ends at least 3 pixels inside the button's white inner edge.
    DrawDrink(c, kEveningDrinks[r], e.x + 5, e.y + 6, 22, 37);
    TextIn(c, e.x + 29, CentreY(e) - 10, e.cx - 29 - 5, 22, kEveningRows[r],
           TextStyle{14, kBlack, true});
  }
  for (int n = 4; n <= 43; ++n) ScheduleCell(c, t[n], 0);
  // Hour labels above the first row's cells.
  for (int col = 0; col < 10; ++col) {
    const ButtonEntry& e = t[4 + col];
    Text(c, e.x + e.cx / 2 + 1, 80, HourText(16 + col),
         TextStyle{15, kWhite, true, Align::kCentre});
  }
  TextIn(c, t[44].x, 80, 90, 20, "Kello", TextStyle{15, kWhite, true});
  Text(c, t[48].x + t[48].cx / 2 + 1, 80, "Yht.", TextStyle{13, kWhite, true, Align::kCentre});
  for (int n = 52; n <= 57; ++n) {
    ScheduleCell(c, t[n], n - 52);
    Text(c, t[n].x + t[n].cx / 2 + 1, t[n].y + t[n].cy + 3, n == 52 ? "tyhjä" : "",
         TextStyle{13, kWhite, false, Align::kCentre});
  }
  BevelButton(c, t[3], "Tulos", 20);
  HelpButton(c, t[1]);
  LeaveButton(c, t[2]);
  // The first row's pictures, which the screen draws only after another row's.
  c.Place(Juoma(1), 16, 354);
  c.Place(Teksti(1), 16, 336);
  return c.Finish("Sim21s.pcx");
}

// Count faces for the schedule, drawn alone: they are what the count buttons copy.
// ---------------------------------------------------------------------------------------
// The result graph.

constexpr int kGraphLeft = 32, kGraphTop = 84, kGraphRight = 608, kGraphBottom = 276;

void Triangle(Canvas& c, int x, int y, Colour colour) {
  cairo_t* cr = c.cr();
  cairo_move_to(cr, x, y);
  cairo_line_to(cr, x + 9, y - 6);
  cairo_line_to(cr, x + 9, y + 7);
  cairo_close_path(cr);
  SetColour(cr, colour);
  cairo_fill(cr);
}

Picture Sim3(bool magnified) {
  const std::string name = magnified ? "Sim31s.pcx" : "Sim32s.pcx";
  const ButtonTable& t = TableOf(name);
  Canvas c(kW, kH, kScreen);
  // Above the graph the program writes the peak's value and, from 4.0 per mille on,
  // places the warning picture up to 35 pixels over the peak: everything between the
  // title row and the graph stays empty, so the legends share the title's row.
  TextSize title = TextIn(c, 16, 8, 592, 40, "Veren alkoholipitoisuus", TextStyle{23, kYellow, true});
  // The graph area stays plain: the program draws the frame, the lines and the curve.
  Fill(c, kGraphLeft, kGraphTop, kGraphRight - kGraphLeft + 1, kGraphBottom - kGraphTop + 1,
       kBlack);
  // The level labels end left of x 22, where the peak's label begins for the earliest
  // peak the curve can have.
  constexpr int kLevelRight = 21;
  struct Level {
    int y;
    const char* text;
  };
  const Level two[] = {{84, "2,0"}, {132, "1,5"}, {180, "1,0"}, {228, "0,5"}, {276, "0"}};
  const Level four[] = {{84, "4,0"}, {132, "3,0"}, {204, "1,5"}, {252, "0,5"}, {276, "0"}};
  const Level* levels = magnified ? two : four;
  int limit_y = 0;
  for (int i = 0; i < 5; ++i) {
    const TextStyle style{12, kWhite, true};
    TextSize s = MeasureText(levels[i].text, style);
    if (s.width > kLevelRight) throw std::runtime_error("level labels run off the screen");
    Text(c, kLevelRight - s.width, levels[i].y - s.height / 2, levels[i].text, style);
    if (std::string(levels[i].text) == "0,5") limit_y = levels[i].y;
  }
  TextSize permille = Text(c, 1, 60, "‰", TextStyle{14, kWhite, true});
  if (1 + permille.width > kLevelRight) throw std::runtime_error("‰ runs into the peak's place");
  // The two drink-driving limits, pointed at from the right margin and named top right:
  // one arrowhead for the limit, two for the aggravated limit, so that the shape and not
  // only the colour tells them apart.
  const int aggravated_y = kGraphBottom - int(1.2 * (magnified ? 96 : 48) + 0.5);
  Triangle(c, kGraphRight + 3, limit_y, kYellow);
  Triangle(c, kGraphRight + 3, aggravated_y, kYellow);
  Triangle(c, kGraphRight + 12, aggravated_y, kYellow);
  const TextStyle legend{13, kWhite, false, Align::kRight};
  TextSize limit = Text(c, 624, 6, "0,5 ‰ = rattijuopumuksen raja", legend);
  TextSize aggravated = Text(c, 624, 25, "1,2 ‰ = törkeän rattijuopumuksen raja", legend);
  const int legend_left = 624 - std::max(limit.width, aggravated.width) - 23;
  if (16 + title.width + 12 > legend_left || 25 + aggravated.height > 47) {
    throw std::runtime_error("the graph's legends run into the title or below its row: " +
                             std::to_string(title.width) + " " + std::to_string(legend_left));
  }
  Triangle(c, 624 - limit.width - 13, 6 + limit.height / 2, kYellow);
  Triangle(c, 624 - aggravated.width - 22, 25 + aggravated.height / 2, kYellow);
  Triangle(c, 624 - aggravated.width - 13, 25 + aggravated.height / 2, kYellow);
  // What the time axis spans, under its clock times.
  Text(c, kGraphRight, 295, "klo 16 – seuraavana päivänä klo 16",
       TextStyle{12, kWhite, false, Align::kRight});
  // Clock times under the hour lines: hour h at x = 32 + 24 (h - 16).
  for (int h = 18; h <= 39; h += 3) {
    int x = kGraphLeft + 24 * (h - 16);
    Text(c, x + 1, 279, HourText(h), TextStyle{13, kWhite, true, Align::kCentre});
  }

  // The schedule as entered: four rows of ten small fields, and the row totals.
  for (int n = 3; n <= 42; ++n) Field(c, t[n], kRed, kLightGrey);
  for (int n = 43; n <= 46; ++n) Field(c, t[n], kRed, kLightGrey);
  for (int r = 0; r < 4; ++r) {
    const ButtonEntry& e = t[3 + 10 * r];
    DrawDrink(c, kEveningDrinks[r], 8, e.y + 3, 18, 19);
  }
  Text(c, t[43].x + t[43].cx / 2 + 1, 297, "Yht.", TextStyle{12, kWhite, true, Align::kCentre});
  TextIn(c, 312, 312, 124, 100, "Illan juomat annoksina tunneittain. Ateria näkyy lukuna 1.",
         Wrapped(TextStyle{13, kWhite}, 124, 1));
  // The person: sex ("Henkilö: mies") and height side by side with their labels above
  // them, the weight below the height with its label to the left.
  const TextStyle person_label{13, kWhite, true};
  TextIn(c, t[47].x, t[47].y - 18, t[48].x - 4 - t[47].x, 17, "Henkilö", person_label);
  TextIn(c, t[48].x, t[48].y - 18, 80, 17, "Pituus", person_label);
  Field(c, t[47], kRed, kWhite);
  Field(c, t[48], kRed, kWhite);
  Field(c, t[49], kRed, kWhite);
  Unit(c, t[48], "cm");
  Unit(c, t[49], "kg");
  LabelLeftOf(c, t[49].x - 6, CentreY(t[49]), "Paino", person_label);
  HelpButton(c, t[1]);
  LeaveButton(c, t[2]);
  return c.Finish(name);
}

// Drawn at (PeakX + 32, PeakY - 35) when the peak reaches 4.0: with PeakX at most 370
// and the peak near the graph's top, it must stay within the screen.
Picture Kallo() {
  Canvas c(144, 60, kRed);
  Outline(c, 0, 0, 143, 59, kWhite);
  DrawSkull(c, 6, 6, 46, 48);
  TextIn(c, 58, 10, 82, 22, "HENGEN-", TextStyle{15, kWhite, true});
  TextIn(c, 58, 30, 82, 22, "VAARA!", TextStyle{15, kWhite, true});
  return c.Finish("Kallo.pcx");
}

// ---------------------------------------------------------------------------------------
// The weekly diary.

struct WeekKind {
  const char* name;
  const char* size;
  Drink drink;
};
// Portions per drink match the program's factors 1, 1.5, 1.25, 1, 6.5, 10.5, 1, 14, with a
// portion of 12 g of alcohol (0.789 g per ml): 0.33 l of 4.7 % beer 12.2 g; 0.5 l 18.5 g;
// 0.33 l of 5.5-6 % cider 14.3-15.6 g; 12 cl of 12.5 % wine 11.8 g; 0.75 l of 13 % wine
// 77 g; 0.75 l of 21 % fortified wine 124 g; 4 cl of 40 % spirits 12.6 g; 0.7 l of 30 %
// spirits 166 g.
const WeekKind kWeekKinds[8] = {
    {"Keskiolut", "0,33 l", Drink::kBeer},
    {"Keskiolut", "0,5 l", Drink::kBeer},
    {"Lonkero tai", "siideri 0,33 l", Drink::kCider},
    {"Viinilasi", "12 cl", Drink::kWine},
    {"Viinipullo", "0,75 l", Drink::kWineBottle},
    {"Väkevä viini", "0,75 l", Drink::kWineBottle},
    {"Viinaryyppy", "4 cl", Drink::kSpirits},
    {"Viinapullo", "0,7 l, 30 %", Drink::kSpiritsBottle},
};
const char* const kDays[7] = {"ma", "ti", "ke", "to", "pe", "la", "su"};

void DiaryEmptyCell(Canvas& c, const ButtonEntry& e) {
  Outline(c, e.x, e.y, e.x + e.cx, e.y + e.cy, kDarkGrey);
  Fill(c, e.x + 1, e.y + 1, e.cx - 1, e.cy - 1, kLightRed);
}

// A count's face: yellow like the schedule's, inside a black ring, so that the light cyan
// selection frame on its dark grey edge always borders black.
Picture Ann(int count) {
  Canvas c(49, 49, kYellow);
  Outline(c, 0, 0, 48, 48, kDarkGrey);
  Outline(c, 1, 1, 47, 47, kBlack);
  Text(c, 25, 7, std::to_string(count),
       TextStyle{count < 10 ? 28 : 24, kBlack, true, Align::kCentre});
  char name[16];
  std::snprintf(name, sizeof name, "ANN%02d.PCX", count);
  return c.Finish(name);
}

Picture Aik21s() {
  const ButtonTable& t = TableOf("aik21s.pcx");
  Canvas c(kW, kH, kScreen);
  TextIn(c, 8, 2, 420, 22, "Viikon juomat", TextStyle{17, kYellow, true});
  TextIn(c, 4, 30, 90, 20, "Juoma", TextStyle{14, kWhite, true});
  TextIn(c, 48, 50, 46, 20, "Päivä", TextStyle{13, kWhite});
  for (int d = 0; d < 7; ++d) {
    const ButtonEntry& e = t[19 + d];
    PictureButton(c, e, kLightGrey);
    Text(c, e.x + e.cx / 2 + 1, e.y + 12, kDays[d], TextStyle{20, kBlack, true, Align::kCentre});
  }
  for (int k = 0; k < 8; ++k) {
    const ButtonEntry& e = t[26 + k];
    PictureButton(c, e, kLightGrey);
    TextIn(c, e.x + 5, e.y + 7, e.cx - 7, 18, kWeekKinds[k].name, TextStyle{13, kBlack, true});
    TextIn(c, e.x + 5, e.y + 26, e.cx - 7, 18, kWeekKinds[k].size, TextStyle{13, kBlack});
  }
  for (int n = 34; n <= 89; ++n) DiaryEmptyCell(c, t[n]);
  // The count keys: 1..15 and 0.
  for (int n = 1; n <= 16; ++n) BevelButton(c, t[n], std::to_string(n - 1), 20);
  BevelButton(c, t[17], "Tyhjennä", 14);
  BevelButton(c, t[18], "Valmis", 16);
  const int kx = t[2].x;
  TextIn(c, kx, 28, kW - kx - 6, 160,
         "Valitse päivä ja juoma ruudusta, sitten juomien määrä alta. Luku on juomien "
         "määrä, ei annoksia.",
         Wrapped(TextStyle{14, kWhite}, kW - kx - 6, 1));
  TextIn(c, kx, 166, kW - kx - 6, 22, "Montako juomaa?", TextStyle{15, kYellow, true});
  return c.Finish("aik21s.pcx");
}

// ---------------------------------------------------------------------------------------
// The weekly result and the risk pictures.

constexpr int kRiskX = 8, kRiskY = 229, kRiskW = 632, kRiskH = 202;
constexpr Colour kBandColour[4] = {kLightGreen, kYellow, kBrown, kMagenta};
const char* const kBandName[4] = {"matala", "kohonnut", "korkea", "erittäin korkea"};
// The scale's x at 0 portions, at the three limits and at its end.
constexpr int kScale[5] = {153, 297, 393, 489, 608};

Picture Aik31s() {
  const ButtonTable& t = TableOf("aik31s.pcx");
  Canvas c(kW, kH, kScreen);
  Title(c, "Viikon kulutuksen riski", 6);
  TextIn(c, 24, 40, 600, 22, "Viikon annokset asteikolla: viiva näyttää oman kohtasi.", kProse);
  // The person.
  TextIn(c, t[8].x, 104, 100, 22, "Henkilö", TextStyle{15, kYellow, true});
  Field(c, t[8], kRed, kWhite);
  Field(c, t[9], kRed, kWhite);
  Field(c, t[10], kRed, kWhite);
  TextSize cm = MeasureText("cm", kSmall);
  Text(c, t[9].x + t[9].cx + 5, CentreY(t[9]) - cm.height / 2, "cm", kSmall);
  Text(c, t[10].x + t[10].cx + 5, CentreY(t[10]) - cm.height / 2, "kg", kSmall);
  // The scale: a dark strip where the marker's top shows, then the four bands, ending
  // four pixels above the limit fields. The marker runs from y 121 to 160 anywhere from
  // x 152 to 609, so the band names stand above the strip and the "0" left of it.
  Fill(c, kScale[0] - 1, 116, kScale[4] - kScale[0] + 3, 44, kBlack);
  for (int b = 0; b < 4; ++b) {
    int x = kScale[b], x2 = kScale[b + 1];
    Fill(c, x, 136, x2 - x, 20, kBandColour[b]);
    Text(c, (x + x2) / 2, 97, kBandName[b], TextStyle{13, kWhite, true, Align::kCentre});
  }
  {
    const TextStyle zero{13, kWhite, true};
    TextSize z = MeasureText("0", zero);
    Text(c, kScale[0] - 6 - z.width, 146 - z.height / 2, "0", zero);
  }
  const char* const limit_names[3] = {"1. raja", "2. raja", "3. raja"};
  for (int n = 3; n <= 5; ++n) {
    Field(c, t[n], kRed, kWhite);
    Text(c, t[n].x + t[n].cx / 2 + 1, t[n].y + t[n].cy + 3, limit_names[n - 3],
         TextStyle{13, kWhite, false, Align::kCentre});
  }
  TextSize lim = MeasureText("Viikkorajasi (annosta):", kSmall);
  if (t[3].x - 6 - lim.width < t[8].x + t[8].cx + 8) throw std::runtime_error("limit label");
  Text(c, t[3].x - 6 - lim.width, CentreY(t[3]) - lim.height / 2,
       "Viikkorajasi (annosta):", kSmall);
  // The risk area stays empty here: a risk picture always covers it.
  Fill(c, kRiskX, kRiskY, kRiskW, kRiskH, kBlack);
  Outline(c, kRiskX, kRiskY, kRiskX + kRiskW - 1, kRiskY + kRiskH - 1, kLightGrey);
  Field(c, t[6], kLightBlue, kWhite);
  Field(c, t[7], kBlue, kWhite);
  HelpButton(c, t[1]);
  LeaveButton(c, t[2]);
  return c.Finish("aik31s.pcx");
}

// The risk picture's prose, all of it starting at one left margin.
constexpr int kRiskMargin = 12;
const TextStyle kRiskProse{15, kWhite};

// A line of prose with a field in it: the words before start at the margin and a dotted
// leader takes the eye on to the field; the words after begin just right of it.
void SentenceAround(Canvas& c, const ButtonEntry& field, const char* before, const char* after,
                    Colour inside) {
  int fx = field.x - kRiskX, fy = field.y - kRiskY;
  TextSize b = MeasureText(before, kRiskProse);
  const int centre = fy + field.cy / 2;
  if (kRiskMargin + b.width + 12 > fx) throw std::runtime_error(std::string("risk text runs into its field: ") + before);
  Text(c, kRiskMargin, centre - b.height / 2, before, kRiskProse);
  for (int x = kRiskMargin + b.width + 6; x <= fx - 6; x += 4) Fill(c, x, centre + 4, 1, 1, kLightGrey);
  TextSize a = MeasureText(after, kRiskProse);
  if (fx + field.cx + 6 + a.width > kRiskW - 6)
    throw std::runtime_error(std::string("risk text runs off: ") + after);
  Text(c, fx + field.cx + 6, centre - a.height / 2, after, kRiskProse);
  ButtonEntry local = At(fx, fy, field.cx, field.cy);
  Field(c, local, inside, kWhite);
}

Picture Riski(int level, bool heavy_day) {
  const ButtonTable& t = TableOf("aik31s.pcx");
  const ButtonEntry& f6 = t[6];
  const ButtonEntry& f7 = t[7];
  Canvas c(kRiskW, kRiskH, kBlack);
  Outline(c, 0, 0, kRiskW - 1, kRiskH - 1, kLightGrey);
  const char* heads[4] = {"Matala riski", "Kohonnut riski", "Korkea riski",
                          "Erittäin korkea riski"};
  Fill(c, 10, 10, 22, 22, kBandColour[level - 1]);
  Outline(c, 10, 10, 31, 31, kWhite);
  TextIn(c, 42, 8, 400, 28, heads[level - 1], TextStyle{22, kWhite, true});
  const char* prose[4] = {
      "Viikon annosmääräsi jää ensimmäisen rajasi alle. Alkoholin terveyshaitat ovat "
      "todennäköisesti vähäisiä, mutta täysin riskitöntä juomista ei ole.",
      "Viikon annosmääräsi ylittää ensimmäisen rajasi. Sairauksien ja tapaturmien riski "
      "on kohonnut ja juomisen vähentäminen kannattaa.",
      "Viikon annosmääräsi ylittää toisen rajasi. Alkoholi vaarantaa jo terveytesi. "
      "Vähennä juomistasi selvästi: tavoitteeksi kannattaa ottaa ensimmäinen rajasi.",
      "Viikon annosmääräsi ylittää kolmannen rajasi. Terveytesi on vakavassa vaarassa. "
      "Puhu juomisestasi lääkärin tai terveydenhoitajan kanssa. Tavoitteeksi kannattaa "
      "ottaa ensimmäinen rajasi.",
  };
  const int prose_bottom = f6.y - kRiskY - 4;
  TextIn(c, kRiskMargin, 40, kRiskW - 2 * kRiskMargin, prose_bottom - 40, prose[level - 1],
         Wrapped(kRiskProse, kRiskW - 2 * kRiskMargin, 1));
  // The program writes the second limit into field 6 from level 3 on: it is the way
  // down, while the first limit stays the goal the prose names.
  if (level >= 3) {
    SentenceAround(c, f6, "Välitavoite: juo viikossa enintään", "annosta.", kLightBlue);
  } else {
    TextIn(c, kRiskMargin, f6.y - kRiskY + 2, kRiskW - 2 * kRiskMargin, 24,
           level == 1 ? "Pysy jatkossakin ensimmäisen rajasi alapuolella."
                      : "Pyri jäämään ensimmäisen rajasi alapuolelle.",
           kRiskProse);
  }
  if (heavy_day) {
    SentenceAround(c, f7, "Ainakin yhtenä päivänä joit yli päivärajasi, joka on", "annosta.",
                   kBlue);
    const int top = f7.y - kRiskY + f7.cy + 6;
    TextIn(c, kRiskMargin, top, kRiskW - 2 * kRiskMargin, kRiskH - 4 - top,
           "Humalajuominen lisää tapaturmien, väkivallan ja alkoholimyrkytyksen vaaraa.",
           kRiskProse);
  } else {
    TextIn(c, kRiskMargin, f7.y - kRiskY + 2, kRiskW - 2 * kRiskMargin, 24,
           "Yksikään päivä ei ylittänyt päivärajaasi.", kRiskProse);
  }
  return c.Finish("RISKI" + std::to_string(level) + (heavy_day ? "1" : "0") + ".PCX");
}

}  // namespace

std::vector<Picture> MakePictures() {
  std::vector<Picture> all;
  all.push_back(Speli());
  all.push_back(Lopetus());
  all.push_back(Pms());
  all.push_back(Ohjes());
  all.push_back(Abouts());
  all.push_back(Sim11s());
  all.push_back(Sim21s());
  for (int k = 1; k <= 4; ++k) all.push_back(Juoma(k));
  all.push_back(Teksti(1));
  all.push_back(Teksti(2));
  all.push_back(Sim3(true));
  all.push_back(Sim3(false));
  all.push_back(Kallo());
  {
    const ButtonTable& hub = TableOf("aik11s.pcx");
    const std::string height = Range("Sallittu pituus %d–%d cm", kHeightMin, kHeightMax);
    const std::string weight = Range("Sallittu paino %d–%d kg", kWeightMin, kWeightMax);
    all.push_back(Dialog(Aik11s("aik12.pcx"), "aik12.pcx", "Pituus (cm)", height,
                         {&hub[8], &hub[10], &hub[11]}));
    all.push_back(Dialog(Aik11s("aik13.pcx"), "aik13.pcx", "Paino (kg)", weight,
                         {&hub[8], &hub[9], &hub[11]}));
    const ButtonTable& sim = TableOf("Sim11s.pcx");
    all.push_back(
        Dialog(Sim11s("sim12.pcx"), "sim12.pcx", "Pituus (cm)", height, {&sim[7], &sim[9]}));
    all.push_back(
        Dialog(Sim11s("sim13.pcx"), "sim13.pcx", "Paino (kg)", weight, {&sim[7], &sim[8]}));
  }
  all.push_back(Aik11s());
  all.push_back(Aik21s());
  for (int n = 1; n <= 15; ++n) all.push_back(Ann(n));
  all.push_back(Aik31s());
  for (int level = 1; level <= 4; ++level) {
    all.push_back(Riski(level, false));
    all.push_back(Riski(level, true));
  }
  return all;
}

Picture MakeIcon(int size) {
  Canvas c(size, size, kBlue);
  Outline(c, 0, 0, size - 1, size - 1, kBlack);
  DrawDrink(c, Drink::kWine, size / 10, size / 10, size * 8 / 10, size * 8 / 10);
  return c.Finish("icon");
}

}  // namespace bacsim::pictures
