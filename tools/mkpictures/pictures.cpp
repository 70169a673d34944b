// The library's pictures: every screen, the small pictures the program places at computed
// positions, and the icon. All words the user reads are drawn here: written in Finnish,
// drawn in the language of the catalogue in use (Tr); every button face, field and cell
// is drawn on the rectangle of the program's own table. Every text has a room it must
// fit in, so that a longer translation wraps or shrinks instead of running into things.
#include "pictures.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "catalogue.h"
#include "icons.h"
#include "person/person.h"
#include "screens/graph_geometry.h"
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
  c.SetTitle(text);
}

void HelpButton(Canvas& c, const ButtonEntry& e) {
  BevelButton(c, e, Tr("Ohje"));
}
void LeaveButton(Canvas& c, const ButtonEntry& e, const std::string& label = Tr("Takaisin")) {
  BevelButton(c, e, label);
}

// A label ending at `right`, vertically centred on a row `height` pixels high, starting
// no further left than `left`.
void LabelLeftOf(Canvas& c, int left, int right, int centre_y, int height, const std::string& text,
                 TextStyle s) {
  TextMiddle(c, left, centre_y - height / 2, right - left, height, text, Aligned(s, Align::kRight));
}

int CentreY(const ButtonEntry& e) {
  return e.y + e.cy / 2;
}

// ---------------------------------------------------------------------------------------
// Start, quit, main menu, help and about.

Picture Speli() {
  const ButtonTable& t = TableOf("Speli.pcx");
  Canvas c(kW, kH, kScreen);
  // TRANSLATORS: the name a screen reader gives the start picture, which is one button.
  c.Name(t[1], Tr("Aloita"));
  TextIn(c, 16, 70, 608, 64, Tr("Promillelaskuri"), TextStyle{52, kYellow, true, Align::kCentre});
  TextIn(c, 16, 140, 608, 40, Tr("Alkoholi, elimistö ja terveys"),
         TextStyle{24, kWhite, false, Align::kCentre});
  Fill(c, 120, 196, 400, 150, kLightGrey);
  Outline(c, 120, 196, 519, 345, kBlack);
  DrawDrink(c, Drink::kBeer, 150, 216, 90, 110);
  DrawDrink(c, Drink::kWine, 275, 216, 90, 110);
  DrawDrink(c, Drink::kSpirits, 400, 216, 90, 110);
  TextIn(c, 80, 370, 480, 50,
         Tr("Laske, miten veren alkoholipitoisuus muuttuu illalla, ja arvioi viikon "
            "juomisesi terveysriskit."),
         Wrapped(Aligned(kProse, Align::kCentre), 480));
  TextIn(c, 16, 436, 608, 40, Tr("Aloita napsauttamalla hiirellä tai painamalla Enter-näppäintä."),
         TextStyle{16, kYellow, true, Align::kCentre});
  return c.Finish("Speli.pcx");
}

Picture Lopetus() {
  const ButtonTable& t = TableOf("Lopetus.pcx");
  Canvas c(kW, kH, kScreen);
  TextIn(c, 16, 60, 608, 56, Tr("Promillelaskuri"), TextStyle{40, kYellow, true, Align::kCentre});
  DrawDrink(c, Drink::kBeer, 200, 150, 70, 90);
  DrawDrink(c, Drink::kWine, 285, 150, 70, 90);
  DrawDrink(c, Drink::kSpirits, 370, 150, 70, 90);
  TextIn(c, 16, 280, 608, 40, Tr("Haluatko lopettaa ohjelman?"),
         TextStyle{26, kWhite, true, Align::kCentre});
  // TRANSLATORS: "Päävalikkoon" is the button's label: use its translation here.
  TextIn(c, 100, 324, 440, 60,
         Tr("Päävalikkoon-painike vie takaisin ohjelmaan.\nKiitos, että käytit Promillelaskuria!"),
         Wrapped(Aligned(kProse, Align::kCentre), 440));
  BevelButton(c, t[1], Tr("Päävalikkoon"));
  BevelButton(c, t[2], Tr("Lopeta"));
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
  Title(c, Tr("Promillelaskuri – päävalikko"));
  TextIn(c, 24, 48, 600, 24, Tr("Valitse toiminto napsauttamalla sen kuvaa."), kProse);

  const ButtonEntry& sim = t[3];
  PictureButton(c, sim, kLightGrey);
  DrawDrink(c, Drink::kBeer, sim.x + 10, sim.y + 14, 44, 56);
  DrawDrink(c, Drink::kWine, sim.x + 60, sim.y + 14, 44, 56);
  DrawCurve(c, sim.x + 112, sim.y + 14, 48, 56);
  // Each activity has one name: its button says it, and the hub's title repeats it.
  TextIn(c, sim.x + 8, sim.y + 80, sim.cx - 14, 34, Tr("Illan promillet"),
         TextStyle{18, kBlack, true, Align::kCentre});
  TextIn(c, 224, sim.y + 8, 400, 104,
         Tr("Merkitse illan juomat tunneittain. Ohjelma laskee veren alkoholipitoisuuden "
            "vuorokauden ajalta ja piirtää sen käyräksi."),
         Wrapped(kProse, 400));

  const ButtonEntry& week = t[4];
  PictureButton(c, week, kLightGrey);
  DrawCalendar(c, week.x + 14, week.y + 10, 66, 66);
  DrawDrink(c, Drink::kWineBottle, week.x + 88, week.y + 10, 34, 66);
  DrawDrink(c, Drink::kBeer, week.x + 122, week.y + 20, 40, 56);
  TextIn(c, week.x + 8, week.y + 80, week.cx - 14, 34, Tr("Viikon kulutus"),
         TextStyle{18, kBlack, true, Align::kCentre});
  TextIn(c, 224, week.y + 8, 400, 104,
         Tr("Merkitse viikon juomat päivittäin. Ohjelma laskee viikon annokset ja vertaa niitä "
            "omiin riskirajoihisi."),
         Wrapped(kProse, 400));

  BevelButton(c, t[5], Tr("Tietoja ohjelmasta"), 15);
  HelpButton(c, t[1]);
  LeaveButton(c, t[2], Tr("Lopeta"));
  return c.Finish("pms.pcx");
}

Picture Ohjes() {
  const ButtonTable& t = TableOf("ohjes.pcx");
  Canvas c(kW, kH, kScreen);
  Title(c, Tr("Ohje"), 6);
  // What matters most stands on the title's row.
  TextIn(c, 110, 14, 624 - 110, 18,
         Tr("Tulos on vain arvio: älä koskaan päätä sen perusteella, voitko ajaa."),
         TextStyle{13, kYellow, true});
  const ButtonEntry& ok = t[2];
  const ButtonEntry& back = t[1];
  // Left column: the evening, how to read its graph, what the calculation assumes and
  // whom it holds for. Right column above the middle button: the week and its result;
  // below it, the keys.
  const int lx = 16, lw = ok.x - 14 - lx;
  const int rx = ok.x, rw = 624 - ok.x;
  auto section = [&](int x, int w, int& y, int limit, const std::string& head,
                     const std::string& text) {
    TextSize h = TextIn(c, x, y, w, 20, head, TextStyle{15, kYellow, true});
    y += h.height;
    TextSize s = TextIn(c, x, y, w, limit - y, text, Wrapped(TextStyle{13, kWhite}, w, 0));
    y += s.height + 5;
  };
  // No-break spaces keep a figure with its unit ("0,5 ‰") and "1 = tasatunnilla" on one
  // line, and a word joiner keeps a range ("0–2") whole. A line may not begin with a letter
  // whose ink reaches left of the margin ("v", "j"): the fit check counts that as overflow.
  int y = 38;
  section(lx, lw, y, 476, Tr("Illan promillet"),
          Tr("Anna sukupuoli, pituus ja paino, valitse ruutu ja sitten annosmäärä. Ateria "
             "hidastaa imeytymistä: 1 = tasatunnilla, 2–5 = puoli tuntia myöhemmin."));
  section(lx, lw, y, 476, Tr("Käyrän lukeminen"),
          Tr("Käyrä näyttää veren alkoholipitoisuuden klo 16:sta seuraavaan päivään klo 16, "
             "asteikolla 0–⁠2 ‰ tai 0–⁠4 ‰. Oikean reunan nuolet osoittavat Suomen "
             "rattijuopumusrajat: 0,5 ‰ ja törkeän rattijuopumuksen 1,2 ‰. Noin 3 promillesta "
             "alkaen alkoholimyrkytys voi johtaa kuolemaan. Laskenta pysähtyy 4 promilleen."));
  section(lx, lw, y, 476, Tr("Laskelman oletukset"),
          Tr("Annos on 12 g alkoholia: 0,33 l keskiolutta, 12 cl viiniä tai 4 cl väkevää "
             "(40 %). Alkoholi jakautuu vain osaan kehon painosta: osuus eli jakautumiskerroin "
             "riippuu sukupuolesta, pituudesta ja painosta. Maksa poistaa noin 0,1 g alkoholia "
             "painokiloa kohti tunnissa."));
  // Whom the figures hold for closes the column, so that it is read with the assumptions.
  section(lx, lw, y, 476, Tr("Kenelle laskelma sopii"),
          Tr("Laskelma ja rajat koskevat terveitä aikuisia, eivät nuoria eivätkä raskaana "
             "olevia, eikä niihin voi luottaa sairauden tai lääkityksen aikana."));
  int ry = 38;
  section(rx, rw, ry, ok.y - 3, Tr("Viikon kulutus"),
          // TRANSLATORS: "Käypä hoito" is the Finnish Current Care guideline: use the
          // name it has in your language (Swedish "God medicinsk praxis"); keep its figures.
          Tr("Tuloksen viiva näyttää viikon annokset; kolme rajaa jakaa asteikon neljään "
             "riskitasoon. Rajat ovat ohjelman oma skaalaus kehon koon mukaan, isokokoisella "
             "suuremmat. Ne eivät ole Käypä hoito -suosituksen riskitasoja: niissä terveen "
             "työikäisen kohtalainen riski alkaa miehillä 14 ja naisilla 7 annoksesta "
             "viikossa, korkea 23–⁠24 ja 12–⁠16 annoksesta."));
  // The saving keys close the column above the middle button, so that the keys under it
  // can name every key that moves about a screen or a keypad dialog; what the back
  // button does stands beside it.
  TextIn(c, rx, ry, rw, ok.y - 3 - ry,
         // TRANSLATORS: "Kuvat" is the desktop's pictures folder: use its name in your
         // language.
         Tr("F12 tallentaa näytön kuvana ja Ctrl+P tuloksen PDF-tiedostona Kuvat-kansioon."),
         Wrapped(TextStyle{13, kWhite}, rw, 0));
  int ry2 = ok.y + ok.cy + 5;
  section(rx, rw, ry2, back.y - 3, Tr("Näppäimet"),
          Tr("Nuolet siirtävät osoitinta, + ja − muuttavat askelta, Ctrl+nuoli vie "
             "viereiseen painikkeeseen, Tab ja Vaihto+Tab seuraavaan ja edelliseen. Enter "
             "valitsee. Numerot valitsevat ruudun annosmäärän ja pituus- ja painoikkunan "
             "luvun, askelpalautin pyyhkii."));
  // Beside the back button, from under the keys to the screen's foot.
  const int by = std::min(ry2, int(back.y));
  // TRANSLATORS: "Takaisin" is the back button's label: use its name in your language.
  TextMiddle(c, rx, by, back.x - 3 - rx, kH - 3 - by, Tr("Takaisin vie edelliseen näkymään."),
             Wrapped(TextStyle{13, kYellow, true}, back.x - 3 - rx, 0));
  BevelButton(c, ok, Tr("Selvä"));
  LeaveButton(c, back);
  return c.Finish("ohjes.pcx");
}

Picture Abouts() {
  const ButtonTable& t = TableOf("abouts.pcx");
  Canvas c(kW, kH, kScreen);
  Title(c, Tr("Tietoja ohjelmasta"));
  Fill(c, 60, 70, 520, 330, kLightGrey);
  Outline(c, 60, 70, 579, 399, kBlack);
  DrawDrink(c, Drink::kWine, 84, 90, 64, 80);
  TextIn(c, 170, 92, 400, 44, Tr("Promillelaskuri"), TextStyle{34, kBlack, true});
  TextIn(c, 172, 138, 380, 26, TrFormat("Versio %s", BACSIM_VERSION), TextStyle{18, kBlack});
  const TextStyle prose = Wrapped(Coloured(TextStyle{14, kWhite}, kBlack), 472, 1);
  TextSize s = TextIn(c, 84, 184, 472, 80,
                      Tr("Terveyskasvatusohjelma alkoholista. Illan promillet näyttää, miten veren "
                         "alkoholipitoisuus muuttuu juomien mukaan. Viikon kulutus arvioi juomisen "
                         "terveysriskit henkilökohtaisten rajojen avulla."),
                      prose);
  int y = 184 + s.height + 8;
  s = TextIn(c, 84, y, 472, 396 - y,
             Tr("Laskennan luvut ovat yleisesti käytettyjä arvioita alkoholin imeytymisestä, "
                "jakautumisesta elimistöön ja poistumisesta. Riskirajat ovat ohjelman oma, "
                "kehon kokoon perustuva skaalaus; ne poikkeavat Käypä hoito -suosituksen "
                "riskitasoista. Malli ja rajat koskevat terveitä aikuisia. Tulokset ovat "
                "arvioita, eivät mittauksia: niiden perusteella ei saa koskaan päättää, voiko "
                "ajaa."),
             prose);
  y += s.height + 8;
  TextIn(c, 84, y, 472, 396 - y,
         Tr("Lisenssi: MIT. Ohjelmaa saa käyttää, kopioida, muuttaa ja levittää vapaasti. "
            "Ohjelma toimitetaan ilman takuuta."),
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

// A unit right of a field, up to `right`, on a row as high as the hub's buttons.
void Unit(Canvas& c, const ButtonEntry& field, const std::string& unit, int right = kW - 4,
          TextStyle style = kLabel, int gap = 8) {
  TextMiddle(c, field.x + field.cx + gap, CentreY(field) - 22, right - (field.x + field.cx + gap),
             44, unit, style);
}

// The hub's fields and labels; shared by the hub and its dialogs.
struct HubRow {
  const ButtonEntry* button;
  const ButtonEntry* field;  // may be null
  std::string label, unit;
};

void HubRows(Canvas& c, const std::vector<HubRow>& rows) {
  for (const HubRow& r : rows) {
    LabelLeftOf(c, 24, r.button->x - 12, CentreY(*r.button), r.button->cy, r.label,
                TextStyle{18, kWhite, true});
    c.Name(*r.button, r.label);
    if (r.field) {
      c.Name(*r.field, r.label, r.unit);
      Field(c, *r.field, kWhite);
      if (!r.unit.empty()) Unit(c, *r.field, r.unit);
    }
  }
}

Picture Sim11s(const std::string& name = "Sim11s.pcx") {
  const ButtonTable& t = TableOf("Sim11s.pcx");
  Canvas c(kW, kH, kScreen);
  Title(c, Tr("Illan promillet"));
  // Kept left of the buttons, so that a dialog's panel hides all of it.
  TextIn(c, 24, 48, 376, 64,
         Tr("Veren alkoholipitoisuus riippuu sukupuolesta, pituudesta ja painosta. Muuta "
            "tietoja napsauttamalla kuvaa tai kenttää."),
         Wrapped(kProse, 376));
  PersonButtons(c, t[3], t[4], t[5]);
  Bevel(c, t[6]);
  DrawDrink(c, Drink::kBeer, t[6].x + 8, t[6].y + 6, t[6].cx - 17, t[6].cy - 11);
  HubRows(c, {{&t[3], &t[7], Tr("Sukupuoli"), ""},
              {&t[4], &t[8], Tr("Pituus"), Tr("cm")},
              {&t[5], &t[9], Tr("Paino"), Tr("kg")},
              {&t[6], nullptr, Tr("Illan juomat"), ""}});
  TextIn(c, 24, 364, 376, 50,
         Tr("Kun tiedot ovat kohdallaan, merkitse illan juomat tuopin kuvasta."),
         Wrapped(kProse, 376));
  HelpButton(c, t[1]);
  LeaveButton(c, t[2]);
  return c.Finish(name);
}

Picture Aik11s(const std::string& name = "aik11s.pcx") {
  const ButtonTable& t = TableOf("aik11s.pcx");
  Canvas c(kW, kH, kScreen);
  Title(c, Tr("Viikon kulutus"));
  TextIn(c, 24, 44, 376, 44,
         Tr("Ohjelman riskirajat riippuvat sukupuolesta, pituudesta ja painosta."),
         Wrapped(kProse, 376));
  PersonButtons(c, t[3], t[4], t[5]);
  Bevel(c, t[6]);
  DrawCalendar(c, t[6].x + 6, t[6].y + 6, t[6].cx - 11, t[6].cy - 11);
  Bevel(c, t[7]);
  DrawCurve(c, t[7].x + 7, t[7].y + 8, 28, t[7].cy - 15);
  // TRANSLATORS: the short label of the button that opens the weekly risk result.
  TextMiddle(c, t[7].x + 40, t[7].y + 4, t[7].cx - 45, t[7].cy - 7,
             TrCtx("the weekly result's button", "Tulos"), TextStyle{17, kBlack, true});
  HubRows(c, {{&t[3], &t[8], Tr("Sukupuoli"), ""},
              {&t[4], &t[9], Tr("Pituus"), Tr("cm")},
              {&t[5], &t[10], Tr("Paino"), Tr("kg")},
              {&t[6], &t[11], Tr("Viikon juomat"), Tr("annosta")},
              {&t[7], nullptr, Tr("Riskin arvio"), ""}});
  TextIn(c, 24, 404, 300, 24, Tr("Annos = 12 g alkoholia."), kProse);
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
  // TRANSLATORS: what a screen reader says for the keypad's ← key.
  c.Name(t[11], Tr("Pyyhi"));
  BevelButton(c, t[12], Tr("OK"), 18);
  c.SetTitle(title);
  // The heading and the hints in a column left of the keys, level with their top row.
  const int tx = kPanelLeft + 12, tw = left - 12 - tx;
  TextSize head = TextIn(c, tx, top, tw, 30, title, TextStyle{20, kYellow, true});
  TextIn(c, tx, top + head.height + 12, tw, bottom - top - head.height - 12,
         Tr("Näppäile luku.\n\n← pyyhkii viimeisen numeron.\n\nOK hyväksyy luvun."),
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

// ---------------------------------------------------------------------------------------
// The drink schedule.

constexpr Drink kEveningDrinks[4] = {Drink::kBeer, Drink::kWine, Drink::kSpirits, Drink::kMeal};
const char* const kEveningRows[4] = {TrMark("Olut"), TrMark("Viini"), TrMark("Väkevät"),
                                     TrMark("Ateria")};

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
  DrawDrink(c, kEveningDrinks[kind - 1], 1, 6, meal ? 15 : 24, 38);
  const char* line2[4] = {TrMark("1 annos ="), TrMark("1 annos ="), TrMark("1 annos ="),
                          TrMark("hidastaa")};
  const char* line3[4] = {TrMark("0,33 l"), TrMark("12 cl"), TrMark("4 cl"), TrMark("imeytymistä")};
  TextIn(c, tx, 1, tw, 17, Tr(kEveningRows[kind - 1]), TextStyle{14, kYellow, true});
  TextIn(c, tx, 18, tw, 15, Tr(line2[kind - 1]), TextStyle{12, kWhite});
  TextIn(c, tx, 33, tw, 15, Tr(line3[kind - 1]), TextStyle{12, kWhite});
  return c.Finish("JUOMA" + std::to_string(kind) + ".PCX");
}

const int kTekstiW = 448, kTekstiH = 18;
Picture Teksti(int n) {
  Canvas c(kTekstiW, kTekstiH, kScreen);
  // Raised by the layout's blank top, so that its last three rows stay empty above the
  // count buttons the picture stands on.
  TextIn(c, 0, -2, kTekstiW, kTekstiH,
         n == 1 ? Tr("Annosta tunnissa (1 annos = 12 g alkoholia):")
                : Tr("Ateria: 1 = tasatunnilla, 2–5 = puoli tuntia myöhemmin"),
         TextStyle{14, kYellow, true});
  return c.Finish(n == 1 ? "Teksti1.pcx" : "Teksti2.pcx");
}

std::string HourText(int hour) {
  char text[4];
  std::snprintf(text, sizeof text, "%02d", hour % 24);
  return text;
}

// The schedule's grid as a screen reader names it: each cell by its row's drink and its
// hour, each total by its row; a value in them counts portions.
void NameScheduleCells(Canvas& c, const ButtonTable& t, int first_cell, int first_total) {
  for (int r = 0; r < 4; ++r) {
    const std::string row = Tr(kEveningRows[r]);
    for (int col = 0; col < 10; ++col) {
      // TRANSLATORS: a cell of the evening's schedule: the drink and the hour ("Olut klo 18").
      c.Name(t[first_cell + 10 * r + col], TrFormat("%s klo %s", row.c_str(),
                                                    HourText(16 + col).c_str()),
             r < 3 ? Tr("annosta") : "");
    }
    // TRANSLATORS: a row's total in the evening's schedule ("Olut yhteensä").
    c.Name(t[first_total + r], TrFormat("%s yhteensä", row.c_str()), r < 3 ? Tr("annosta") : "");
  }
}

Picture Sim21s() {
  const ButtonTable& t = TableOf("Sim21s.pcx");
  Canvas c(kW, kH, kScreen);
  Title(c, Tr("Illan juomat"), 6);
  TextIn(c, 24, 40, 600, 22,
         Tr("Valitse ruutu ja sitten annosmäärä. Sarakkeet ovat illan tunteja."), kProse);
  // Cells last: where a selector or a total shares an edge with a cell, the edge is the
  // cells' light grey, as the selection frame leaves it.
  for (int n = 48; n <= 51; ++n) Field(c, t[n], kRed);
  for (int r = 0; r < 4; ++r) {
    const ButtonEntry& e = t[44 + r];
    PictureButton(c, e, kLightGrey);
    // The name ends at least 3 pixels inside the button's white inner edge.
    DrawDrink(c, kEveningDrinks[r], e.x + 5, e.y + 6, 22, 37);
    TextMiddle(c, e.x + 29, e.y + 5, e.cx - 29 - 5, e.cy - 9, Tr(kEveningRows[r]),
               TextStyle{14, kBlack, true});
  }
  for (int n = 4; n <= 43; ++n) ScheduleCell(c, t[n], 0);
  NameScheduleCells(c, t, 4, 48);
  // Hour labels above the first row's cells.
  for (int col = 0; col < 10; ++col) {
    const ButtonEntry& e = t[4 + col];
    Text(c, e.x + e.cx / 2 + 1, 80, HourText(16 + col),
         TextStyle{15, kWhite, true, Align::kCentre});
  }
  TextIn(c, t[44].x, 80, 90, 20, Tr("Kello"), TextStyle{15, kWhite, true});
  // The total's heading may be as wide as the column and the margin right of it.
  TextIn(c, t[48].x - 6, 80, kW - (t[48].x - 6) - 2, 20, Tr("Yht."),
         TextStyle{13, kWhite, true, Align::kCentre});
  ScheduleCell(c, t[52], 0);
  c.Name(t[52], Tr("tyhjä"));
  TextIn(c, t[52].x, t[52].y + t[52].cy + 3, t[52].cx + 1, 18, Tr("tyhjä"),
         TextStyle{13, kWhite, false, Align::kCentre});
  for (int n = 53; n <= 57; ++n) {
    ScheduleCell(c, t[n], n - 52);
    c.Name(t[n], std::to_string(n - 52));
  }
  BevelButton(c, t[3], Tr("Tulos"), 20);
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

constexpr int kGraphLeft = graph::kLeft, kGraphTop = graph::kTop, kGraphRight = graph::kRight,
              kGraphBottom = graph::kBottom;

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
  TextSize title =
      TextIn(c, 16, 8, 330, 40, Tr("Veren alkoholipitoisuus"), TextStyle{23, kYellow, true});
  c.SetTitle(Tr("Veren alkoholipitoisuus"));
  // The graph area stays plain: the program draws the frame, the lines and the curve.
  Fill(c, kGraphLeft, kGraphTop, kGraphRight - kGraphLeft + 1, kGraphBottom - kGraphTop + 1,
       kBlack);
  // The level labels end left of x 22, where the peak's label begins for the earliest
  // peak the curve can have, and keep a margin from the screen's edge.
  constexpr int kLevelRight = graph::kLeft + graph::kPeakLabelDx - 1, kLevelLeft = 2;
  // TRANSLATORS: the scale's levels, with the language's decimal sign.
  struct Level {
    int y;
    const char* text;
    bool limit;  // the drink-driving limit
  };
  // Beside the level lines the result screen draws (84, 132, 180, 228, 276 magnified;
  // 84, 132, 204, 252, 276 plain).
  constexpr auto magnified_y = [](int n) { return kGraphTop + graph::kMagnifiedLineGap * n; };
  constexpr auto plain_y = [](int n) {
    return kGraphTop + graph::kPlainLineGap * (graph::kPlainLines[n] - 1);
  };
  const Level two[] = {{magnified_y(0), TrMark("2,0"), false},
                       {magnified_y(1), TrMark("1,5"), false},
                       {magnified_y(2), TrMark("1,0"), false},
                       {magnified_y(3), TrMark("0,5"), true},
                       {magnified_y(4), TrMark("0"), false}};
  const Level four[] = {{plain_y(0), TrMark("4,0"), false},
                        {plain_y(1), TrMark("3,0"), false},
                        {plain_y(2), TrMark("1,5"), false},
                        {plain_y(3), TrMark("0,5"), true},
                        {plain_y(4), TrMark("0"), false}};
  const Level* levels = magnified ? two : four;
  int limit_y = 0;
  for (int i = 0; i < 5; ++i) {
    const TextStyle style{12, kWhite, true};
    // A pixel less between the figures leaves the labels a margin from the screen's edge
    // without reaching the peak's place.
    const std::string text =
        "<span letter_spacing=\"-1024\">" + std::string(Tr(levels[i].text)) + "</span>";
    TextSize s = MeasureText(text, style);
    if (kLevelRight - s.width < kLevelLeft) {
      throw std::runtime_error("level labels leave no margin at the screen's edge");
    }
    Text(c, kLevelRight - s.width, levels[i].y - s.height / 2, text, style);
    if (levels[i].limit) limit_y = levels[i].y;
  }
  // The per mille sign ends where the labels end; at 13 px it leaves the same margin.
  const TextStyle permille_style{13, kWhite, true};
  const int permille_x = kLevelRight - MeasureText("‰", permille_style).width;
  if (permille_x < kLevelLeft) throw std::runtime_error("‰ leaves no margin at the screen's edge");
  Text(c, permille_x, 60, "‰", permille_style);
  // The two drink-driving limits, pointed at from the right margin and named top right:
  // one arrowhead for the limit, two for the aggravated limit, so that the shape and not
  // only the colour tells them apart.
  const int aggravated_y =
      kGraphBottom -
      int(1.2 * (magnified ? 2 * graph::kPixelsPerMille : graph::kPixelsPerMille) + 0.5);
  Triangle(c, kGraphRight + 3, limit_y, kYellow);
  Triangle(c, kGraphRight + 3, aggravated_y, kYellow);
  Triangle(c, kGraphRight + 12, aggravated_y, kYellow);
  const TextStyle legend{13, kWhite, false, Align::kRight};
  // The legends take what the title leaves of its row, and shrink to fit it.
  const int legend_room = 624 - (16 + title.width + 12) - 23;
  TextSize limit =
      TextIn(c, 624 - legend_room, 6, legend_room, 19, Tr("0,5 ‰ = rattijuopumuksen raja"), legend);
  TextSize aggravated = TextIn(c, 624 - legend_room, 25, legend_room, 19,
                               Tr("1,2 ‰ = törkeän rattijuopumuksen raja"), legend);
  const int legend_left = 624 - std::max(limit.width, aggravated.width) - 23;
  if (16 + title.width + 12 > legend_left || 25 + aggravated.height > 47) {
    throw std::runtime_error("the graph's legends run into the title or below its row: " +
                             std::to_string(title.width) + " " + std::to_string(legend_left));
  }
  Triangle(c, 624 - limit.width - 13, 6 + limit.height / 2, kYellow);
  Triangle(c, 624 - aggravated.width - 22, 25 + aggravated.height / 2, kYellow);
  Triangle(c, 624 - aggravated.width - 13, 25 + aggravated.height / 2, kYellow);
  // What the time axis spans, under its clock times.
  TextIn(c, 300, 295, kGraphRight - 300, 16, Tr("klo 16 – seuraavana päivänä klo 16"),
         TextStyle{12, kWhite, false, Align::kRight});
  // Clock times under the hour lines: hour h at x = 32 + 24 (h - 16).
  for (int h = 18; h <= 39; h += graph::kHourLineEvery) {
    int x = kGraphLeft + graph::kPixelsPerHour * (h - graph::kFirstHour);
    Text(c, x + 1, 279, HourText(h), TextStyle{13, kWhite, true, Align::kCentre});
  }

  // The schedule as entered: four rows of ten small fields, and the row totals.
  for (int n = 3; n <= 42; ++n) Field(c, t[n], kRed, kLightGrey);
  for (int n = 43; n <= 46; ++n) Field(c, t[n], kRed, kLightGrey);
  NameScheduleCells(c, t, 3, 43);
  for (int r = 0; r < 4; ++r) {
    const ButtonEntry& e = t[3 + 10 * r];
    DrawDrink(c, kEveningDrinks[r], 8, e.y + 3, 18, 19);
  }
  TextIn(c, t[43].x - 6, 297, t[43].cx + 13, 15, Tr("Yht."),
         TextStyle{12, kWhite, true, Align::kCentre});
  TextIn(c, 312, 312, 124, 100, Tr("Illan juomat annoksina tunneittain. Ateria näkyy lukuna 1."),
         Wrapped(TextStyle{13, kWhite}, 124, 1));
  // The person: sex ("Henkilö: mies") and height side by side with their labels above
  // them, the weight below the height with its label to the left.
  // The labels end 4 pixels above the fields, so that a descender keeps 3 pixels clear.
  const TextStyle person_label{13, kWhite, true};
  TextIn(c, t[47].x, t[47].y - 21, t[48].x - 4 - t[47].x, 17, Tr("Henkilö"), person_label);
  TextIn(c, t[48].x, t[48].y - 21, 80, 17, Tr("Pituus"), person_label);
  Field(c, t[47], kRed, kWhite);
  Field(c, t[48], kRed, kWhite);
  Field(c, t[49], kRed, kWhite);
  c.Name(t[47], Tr("Sukupuoli"));
  c.Name(t[48], Tr("Pituus"), Tr("cm"));
  c.Name(t[49], Tr("Paino"), Tr("kg"));
  Unit(c, t[48], Tr("cm"));
  Unit(c, t[49], Tr("kg"));
  LabelLeftOf(c, t[47].x, t[49].x - 6, CentreY(t[49]), t[49].cy, Tr("Paino"), person_label);
  HelpButton(c, t[1]);
  LeaveButton(c, t[2]);
  return c.Finish(name);
}

// Drawn at (PeakX + 32, PeakY - 35) when the peak reaches 4.0: with PeakX at most 370
// and the peak near the graph's top, it must stay within the screen.
constexpr int kKalloWidth = 144, kKalloHeight = 60;
static_assert(graph::kPeakLabelMaxX + graph::kWarningDx + kKalloWidth <= kW,
              "the warning picture beside the rightmost peak leaves the screen");
Picture Kallo() {
  Canvas c(kKalloWidth, kKalloHeight, kRed);
  Outline(c, 0, 0, 143, 59, kWhite);
  DrawSkull(c, 6, 6, 46, 48);
  // TRANSLATORS: "danger to life", in two lines of at most about eight capitals.
  TextIn(c, 58, 10, 82, 20, Tr("HENGEN-"), TextStyle{15, kWhite, true});
  TextIn(c, 58, 30, 82, 20, Tr("VAARA!"), TextStyle{15, kWhite, true});
  return c.Finish("Kallo.pcx");
}

// ---------------------------------------------------------------------------------------
// The weekly diary.

struct WeekKind {
  const char* name;
  const char* size_context;  // the size's catalogue context: other languages may say the
  const char* size;          // kind again on the size's line, as English does
  Drink drink;
};
// Portions per drink match the program's factors 1, 1.5, 1.25, 1, 6.5, 10.5, 1, 14, with a
// portion of 12 g of alcohol (0.789 g per ml): 0.33 l of 4.7 % beer 12.2 g; 0.5 l 18.5 g;
// 0.33 l of 5.5-6 % cider 14.3-15.6 g; 12 cl of 12.5 % wine 11.8 g; 0.75 l of 13 % wine
// 77 g; 0.75 l of 21 % fortified wine 124 g; 4 cl of 40 % spirits 12.6 g; 0.7 l of 30 %
// spirits 166 g.
// TRANSLATORS: a diary drink's name and, below it, its size; the two lines may be read
// as one ("Lonkero tai / siideri 0,33 l").
const WeekKind kWeekKinds[8] = {
    {TrMark("Keskiolut"), "a diary drink's size", TrMarkCtx("a diary drink's size", "0,33 l"),
     Drink::kBeer},
    {TrMark("Keskiolut"), "a diary drink's size", TrMarkCtx("a diary drink's size", "0,5 l"),
     Drink::kBeer},
    {TrMark("Lonkero tai"), "a diary drink's size",
     TrMarkCtx("a diary drink's size", "siideri 0,33 l"), Drink::kCider},
    {TrMark("Viinilasi"), "a diary drink's size", TrMarkCtx("a diary drink's size", "12 cl"),
     Drink::kWine},
    {TrMark("Viinipullo"), "a diary drink's size", TrMarkCtx("a diary drink's size", "0,75 l"),
     Drink::kWineBottle},
    {TrMark("Väkevä viini"), "a fortified wine's size",
     TrMarkCtx("a fortified wine's size", "pullo 0,75 l"), Drink::kWineBottle},
    {TrMark("Viinaryyppy"), "a diary drink's size", TrMarkCtx("a diary drink's size", "4 cl"),
     Drink::kSpirits},
    {TrMark("Viinapullo"), "a diary drink's size", TrMarkCtx("a diary drink's size", "0,7 l, 30 %"),
     Drink::kSpiritsBottle},
};
// TRANSLATORS: the days of the week, Monday first, as short as a calendar writes them.
const char* const kDays[7] = {TrMark("ma"), TrMark("ti"), TrMark("ke"), TrMark("to"),
                              TrMark("pe"), TrMark("la"), TrMark("su")};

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
  // The title keeps 3 pixels clear of the day headers, which start at y 24.
  TextIn(c, 8, 0, 420, 20, Tr("Viikon juomat"), TextStyle{17, kYellow, true});
  c.SetTitle(Tr("Viikon juomat"));
  TextIn(c, 4, 30, 90, 20, Tr("Juoma"), TextStyle{14, kWhite, true});
  TextIn(c, 4, 50, 90, 20, Tr("Päivä"), TextStyle{13, kWhite, false, Align::kRight});
  for (int d = 0; d < 7; ++d) {
    const ButtonEntry& e = t[19 + d];
    PictureButton(c, e, kLightGrey);
    TextIn(c, e.x + 4, e.y + 12, e.cx - 6, 30, Tr(kDays[d]),
           TextStyle{20, kBlack, true, Align::kCentre});
  }
  for (int k = 0; k < 8; ++k) {
    const ButtonEntry& e = t[26 + k];
    PictureButton(c, e, kLightGrey);
    TextIn(c, e.x + 5, e.y + 7, e.cx - 7, 18, Tr(kWeekKinds[k].name), TextStyle{13, kBlack, true});
    TextIn(c, e.x + 5, e.y + 26, e.cx - 7, 18,
           TrCtx(kWeekKinds[k].size_context, kWeekKinds[k].size), TextStyle{13, kBlack});
  }
  for (int n = 34; n <= 89; ++n) DiaryEmptyCell(c, t[n]);
  for (int k = 0; k < 8; ++k)
    for (int d = 0; d < 7; ++d)
      c.Name(t[34 + 7 * k + d], Tr(kWeekKinds[k].name) + " " +
                                    TrCtx(kWeekKinds[k].size_context, kWeekKinds[k].size) + ", " +
                                    Tr(kDays[d]));
  // The count keys: 1..15 and 0.
  for (int n = 1; n <= 16; ++n) BevelButton(c, t[n], std::to_string(n - 1), 20);
  BevelButton(c, t[17], Tr("Tyhjennä"), 14);
  BevelButton(c, t[18], Tr("Valmis"), 16);
  const int kx = t[2].x;
  // The hint ends 3 pixels above the question under it, so that a longer one shrinks
  // instead of running into it.
  const int ask_y = 166;
  TextIn(c, kx, 28, kW - kx - 6, ask_y - 3 - 28,
         Tr("Valitse ruutu ja sitten juomien määrä alta. Luku on juomien, ei "
            "annosten määrä: pullo on yksi juoma. Viinipullo on 6,5 annosta, väkevän viinin pullo "
            "10,5 ja viinapullo 14."),
         Wrapped(TextStyle{14, kWhite}, kW - kx - 6, 1));
  TextIn(c, kx, ask_y, kW - kx - 6, 22, Tr("Montako juomaa?"), TextStyle{15, kYellow, true});
  return c.Finish("aik21s.pcx");
}

// ---------------------------------------------------------------------------------------
// The weekly result and the risk pictures.

constexpr int kRiskX = 8, kRiskY = 229, kRiskW = 632, kRiskH = 202;
constexpr Colour kBandColour[4] = {kLightGreen, kYellow, kBrown, kMagenta};
const char* const kBandName[4] = {TrMark("matala"), TrMark("kohonnut"), TrMark("korkea"),
                                  TrMark("erittäin korkea")};
// The scale's x at 0 portions, at the three limits and at its end.
constexpr int kScale[5] = {153, 297, 393, 489, 608};

Picture Aik31s() {
  const ButtonTable& t = TableOf("aik31s.pcx");
  Canvas c(kW, kH, kScreen);
  Title(c, Tr("Viikon kulutuksen riski"), 6);
  TextIn(c, 24, 40, 600, 22, Tr("Viikon annokset asteikolla: viiva näyttää oman kohtasi."), kProse);
  // The person.
  TextIn(c, t[8].x, 104, 100, 22, Tr("Henkilö"), TextStyle{15, kYellow, true});
  Field(c, t[8], kRed, kWhite);
  Field(c, t[9], kRed, kWhite);
  Field(c, t[10], kRed, kWhite);
  c.Name(t[8], Tr("Sukupuoli"));
  c.Name(t[9], Tr("Pituus"), Tr("cm"));
  c.Name(t[10], Tr("Paino"), Tr("kg"));
  Unit(c, t[9], Tr("cm"), t[9].x + t[9].cx + 30, kSmall, 5);
  Unit(c, t[10], Tr("kg"), t[10].x + t[10].cx + 30, kSmall, 5);
  // The scale: a dark strip where the marker's top shows, then the four bands, ending
  // four pixels above the limit fields. The marker runs from y 121 to 160 anywhere from
  // x 152 to 609, so the band names stand above the strip and the "0" left of it.
  Fill(c, kScale[0] - 1, 116, kScale[4] - kScale[0] + 3, 44, kBlack);
  for (int b = 0; b < 4; ++b) {
    int x = kScale[b], x2 = kScale[b + 1];
    Fill(c, x, 136, x2 - x, 20, kBandColour[b]);
    TextIn(c, x + 2, 97, x2 - x - 4, 17, Tr(kBandName[b]),
           TextStyle{13, kWhite, true, Align::kCentre});
  }
  {
    const TextStyle zero{13, kWhite, true};
    TextSize z = MeasureText("0", zero);
    Text(c, kScale[0] - 6 - z.width, 146 - z.height / 2, "0", zero);
  }
  const char* const limit_names[3] = {TrMark("1. raja"), TrMark("2. raja"), TrMark("3. raja")};
  for (int n = 3; n <= 5; ++n) {
    Field(c, t[n], kRed, kWhite);
    TextIn(c, t[n].x - 20, t[n].y + t[n].cy + 3, t[n].cx + 41, 18, Tr(limit_names[n - 3]),
           TextStyle{13, kWhite, false, Align::kCentre});
    c.Name(t[n], Tr(limit_names[n - 3]), Tr("annosta"));
  }
  // Level with the limit fields, below the scale; a longer label wraps downwards, where
  // nothing else stands left of the fields.
  TextIn(c, t[8].x + t[8].cx + 8, t[3].y + 4, t[3].x - 6 - (t[8].x + t[8].cx + 8), 40,
         Tr("Viikkorajasi (annosta):"), Aligned(kSmall, Align::kRight));
  // The risk area stays empty here: a risk picture always covers it.
  Fill(c, kRiskX, kRiskY, kRiskW, kRiskH, kBlack);
  Outline(c, kRiskX, kRiskY, kRiskX + kRiskW - 1, kRiskY + kRiskH - 1, kLightGrey);
  Field(c, t[6], kLightBlue, kWhite);
  Field(c, t[7], kBlue, kWhite);
  // The risk pictures say what these two are, in the sentences around them.
  c.Name(t[6], Tr("Välitavoite: vähennä viikon juomat enintään"),
         TrCtx("after the weekly goal", "annokseen."));
  c.Name(t[7], Tr("Ainakin yhtenä päivänä joit yli päivärajasi, joka on"),
         TrCtx("after the day limit", "annosta."));
  HelpButton(c, t[1]);
  LeaveButton(c, t[2]);
  return c.Finish("aik31s.pcx");
}

// The risk picture's prose, all of it starting at one left margin.
constexpr int kRiskMargin = 12;
const TextStyle kRiskProse{15, kWhite};

// A line of prose with a field in it: the words before start at the margin and a dotted
// leader takes the eye on to the field; the words after begin just right of it.
void SentenceAround(Canvas& c, const ButtonEntry& field, const std::string& before,
                    const std::string& after, Colour inside) {
  int fx = field.x - kRiskX, fy = field.y - kRiskY;
  const int centre = fy + field.cy / 2;
  TextSize b =
      TextMiddle(c, kRiskMargin, centre - 12, fx - 12 - kRiskMargin, 24, before, kRiskProse);
  for (int x = kRiskMargin + b.width + 6; x <= fx - 6; x += 4)
    Fill(c, x, centre + 4, 1, 1, kLightGrey);
  // The words after the field may take two lines, as high as the rows around allow.
  TextMiddle(c, fx + field.cx + 6, centre - 17, kRiskW - 6 - (fx + field.cx + 6), 34, after,
             kRiskProse);
  ButtonEntry local = At(fx, fy, field.cx, field.cy);
  Field(c, local, inside, kWhite);
}

Picture Riski(int level, bool heavy_day) {
  const ButtonTable& t = TableOf("aik31s.pcx");
  const ButtonEntry& f6 = t[6];
  const ButtonEntry& f7 = t[7];
  Canvas c(kRiskW, kRiskH, kBlack);
  Outline(c, 0, 0, kRiskW - 1, kRiskH - 1, kLightGrey);
  const std::string heads[4] = {Tr("Matala riski"), Tr("Kohonnut riski"), Tr("Korkea riski"),
                                Tr("Erittäin korkea riski")};
  Fill(c, 10, 10, 22, 22, kBandColour[level - 1]);
  Outline(c, 10, 10, 31, 31, kWhite);
  // Two pixels higher than the square, so that a descender ("Hög risk") ends within its rows.
  TextIn(c, 42, 6, 400, 28, heads[level - 1], TextStyle{22, kWhite, true});
  // Below the second limit the program's scale may read lower than the Finnish risk
  // levels (a woman's first limit is near 10, the guideline's moderate risk begins at 7),
  // so the first two levels name those levels too.
  const std::string prose[4] = {
      // TRANSLATORS: "Käypä hoito" is the Finnish Current Care guideline, as in the help.
      Tr("Viikon annosmääräsi ei ylitä ensimmäistä rajaasi: ohjelman asteikolla riski on "
         "matala. Riskitöntä juomista ei ole: Käypä hoito -suosituksessa kohtalainen riski "
         "alkaa jo 14 annoksesta viikossa miehillä ja 7 naisilla."),
      Tr("Viikon annosmääräsi ylittää ensimmäisen rajasi: sairauksien ja tapaturmien riski "
         "on kohonnut. Käypä hoito -suosituksessa korkea riski alkaa miehillä 23–⁠24 ja "
         "naisilla 12–⁠16 annoksesta viikossa."),
      Tr("Viikon annosmääräsi ylittää toisen rajasi. Alkoholi vaarantaa jo terveytesi. "
         "Vähennä juomistasi selvästi: tavoitteeksi kannattaa ottaa ensimmäinen rajasi."),
      Tr("Viikon annosmääräsi ylittää kolmannen rajasi. Terveytesi on vakavassa vaarassa. "
         "Puhu juomisestasi lääkärin tai terveydenhoitajan kanssa. Tavoitteeksi kannattaa "
         "ottaa ensimmäinen rajasi."),
  };
  const int prose_bottom = f6.y - kRiskY - 4;
  TextIn(c, kRiskMargin, 40, kRiskW - 2 * kRiskMargin, prose_bottom - 40, prose[level - 1],
         Wrapped(kRiskProse, kRiskW - 2 * kRiskMargin, 1));
  // The program writes the second limit into field 6 from level 3 on: it is the way
  // down, while the first limit stays the goal the prose names.
  if (level >= 3) {
    // TRANSLATORS: a sentence around the field with the weekly goal's number.
    SentenceAround(c, f6, Tr("Välitavoite: vähennä viikon juomat enintään"),
                   TrCtx("after the weekly goal", "annokseen."), kLightBlue);
  } else {
    TextIn(c, kRiskMargin, f6.y - kRiskY + 2, kRiskW - 2 * kRiskMargin, 24,
           level == 1 ? Tr("Pysy jatkossakin ensimmäisen rajasi alapuolella.")
                      : Tr("Pyri jäämään ensimmäisen rajasi alapuolelle."),
           kRiskProse);
  }
  if (heavy_day) {
    // TRANSLATORS: a sentence around the field with the day limit's number.
    SentenceAround(c, f7, Tr("Ainakin yhtenä päivänä joit yli päivärajasi, joka on"),
                   TrCtx("after the day limit", "annosta."), kBlue);
    const int top = f7.y - kRiskY + f7.cy + 6;
    TextIn(c, kRiskMargin, top, kRiskW - 2 * kRiskMargin, kRiskH - 4 - top,
           Tr("Humalajuominen lisää tapaturmien, väkivallan ja alkoholimyrkytyksen vaaraa."),
           kRiskProse);
  } else {
    TextIn(c, kRiskMargin, f7.y - kRiskY + 2, kRiskW - 2 * kRiskMargin, 24,
           Tr("Et ylittänyt päivärajaasi yhtenäkään päivänä."), kRiskProse);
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
    // The ranges are the dialogs' own limits.
    const std::string height =
        TrFormat("Sallittu pituus %d–%d cm", int(kHeightMin), int(kHeightMax));
    const std::string weight =
        TrFormat("Sallittu paino %d–%d kg", int(kWeightMin), int(kWeightMax));
    const std::string height_title = Tr("Pituus (cm)"), weight_title = Tr("Paino (kg)");
    all.push_back(Dialog(Aik11s("aik12.pcx"), "aik12.pcx", height_title, height,
                         {&hub[8], &hub[10], &hub[11]}));
    all.push_back(Dialog(Aik11s("aik13.pcx"), "aik13.pcx", weight_title, weight,
                         {&hub[8], &hub[9], &hub[11]}));
    const ButtonTable& sim = TableOf("Sim11s.pcx");
    all.push_back(
        Dialog(Sim11s("sim12.pcx"), "sim12.pcx", height_title, height, {&sim[7], &sim[9]}));
    all.push_back(
        Dialog(Sim11s("sim13.pcx"), "sim13.pcx", weight_title, weight, {&sim[7], &sim[8]}));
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

Picture MakeMaskableIcon(int size) {
  Canvas c(size, size, kBlue);
  // A square whose corners touch that circle: 0.8 / sqrt(2) of the side, a little less.
  const int inner = size * 14 / 25;
  c.Place(MakeIcon(inner), (size - inner) / 2, (size - inner) / 2);
  return c.Finish("maskable icon");
}

}  // namespace bacsim::pictures
