// Every word the page itself shows, in one place (the program's words are in its
// pictures), written in Finnish: the build writes each language's copy with every marked
// text replaced by its translation from the catalogues (po/).
var BACSIM_TEXTS = {
  title: _("Promillelaskuri"),
  fullScreen: _("Koko näyttö"),
  savePicture: _("Tallenna kuva (PNG)"),
  pictureFile: _("promillelaskuri.png"),
  canvasLabel: _("Promillelaskurin näyttö"),
  // Esc and the right button do nothing on the screens; the back buttons go back. The
  // help screen's saving keys and its Tab are the desktop's: here they are the browser's.
  howTo: _("Hiiri: napsauta painiketta. Näppäimistö: nuolinäppäimet siirtävät osoitinta, + ja − muuttavat askelta ja Enter valitsee. Takaisin vie edelliseen näkymään. Selaimessa F12, Ctrl+P ja Tab ovat selaimen omia näppäimiä: näytön kuvan tallentaa Tallenna kuva (PNG) -painike."),
  // What the program's figures are for and what they must never be used for: the page
  // says it once beside the picture, in the same words as the help screen.
  healthNote: _("Laskelmat ja rajat ovat arvioita terveille aikuisille: ne eivät koske nuoria, eivätkä ne päde raskauden, sairauden tai lääkityksen aikana. Noin 3 promillesta alkaen alkoholimyrkytys voi johtaa kuolemaan. Älä koskaan päätä tuloksen perusteella, voitko ajaa: Suomessa rattijuopumuksen raja on 0,5 ‰ ja törkeän 1,2 ‰."),
  loading: _("Ladataan…"),
  ended: _("Ohjelma on päättynyt."),
  failed: _("Ohjelma päättyi virheeseen (koodi %d)."),
  noWebAssembly: _("Tämä selain ei pysty käyttämään ohjelmaa (WebAssembly puuttuu)."),
  restart: _("Käynnistä uudelleen"),
  // What search engines and installers show of the site.
  description: _("Promillelaskuri näyttää, miten veren alkoholipitoisuus nousee ja laskee illan juomien mukaan, ja arvioi viikon juomisen terveysriskit."),
  turnPhone: _("Käännä puhelin vaakasuoraan, niin kuva on suurempi."),
  // The result screen's graph in words, for a screen reader.
  resultPeak: _("Huippu %s ‰ klo %s."),
  resultBelow12: _("Alle 1,2 ‰ klo %s."),
  resultBelow: _("Alle 0,5 ‰ klo %s."),
  resultAbove05: _("Vähintään 0,5 ‰ yhteensä %s."),
  resultZero: _("Alkoholi on poistunut verestä klo %s."),
  // A language link followed without a network to a language not kept on this device.
  notOffline: _("Tätä kieltä ei ole tallennettu tälle laitteelle, eikä verkkoyhteyttä ole. Valitse tallennettu kieli:"),
};
