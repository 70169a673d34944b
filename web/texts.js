// Every word the page itself shows, in one place (the program's words are in its
// pictures), written in Finnish: the build writes each language's copy with every marked
// text replaced by its translation from the catalogues (po/).
var BACSIM_TEXTS = {
  title: _("Promillelaskuri"),
  fullScreen: _("Koko näyttö"),
  savePicture: _("Tallenna kuva (PNG)"),
  pictureFile: _("promillelaskuri.png"),
  canvasLabel: _("Promillelaskurin näyttö"),
  // Esc and the right button do nothing on the screens; the back buttons go back.
  howTo: _("Hiiri: napsauta painiketta. Näppäimistö: nuolinäppäimet siirtävät osoitinta, + ja – muuttavat askelta ja Enter valitsee. Takaisin palaa edelliseen näkymään."),
  loading: _("Ladataan…"),
  ended: _("Ohjelma on päättynyt."),
  failed: _("Ohjelma päättyi virheeseen (koodi %d)."),
  noWebAssembly: _("Tämä selain ei pysty ajamaan ohjelmaa (WebAssembly puuttuu)."),
  restart: _("Käynnistä uudelleen"),
};
