// Every word the page itself shows, in one place (the program's words are in its
// pictures).
var BACSIM_TEXTS = {
  title: "Promillelaskuri",
  fullScreen: "Koko näyttö",
  savePicture: "Tallenna kuva (PNG)",
  pictureFile: "promillelaskuri.png",
  canvasLabel: "Promillelaskurin näyttö",
  howTo:
    "Hiiri: napsauta painiketta, oikea painike peruuttaa. Näppäimistö: nuolinäppäimet " +
    "siirtävät osoitinta, + ja - muuttavat askelta, Enter valitsee ja Esc peruuttaa.",
  loading: "Ladataan…",
  ended: "Ohjelma on päättynyt.",
  failed: "Ohjelma päättyi virheeseen (koodi %d).",
  noWebAssembly: "Tämä selain ei pysty ajamaan ohjelmaa (WebAssembly puuttuu).",
  restart: "Käynnistä uudelleen",
};
