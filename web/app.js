// The page around the program: it puts the picture library (fetched by web/boot.js
// from the page's head) into the program's file system, fits the canvas to the window
// by whole multiples, shows the text screen and the end of the program, and offers full
// screen and a saved picture. The program itself (bacsim.js, the web backend) draws the canvas and reads its input.
"use strict";

// Where the program looks for the picture library: beside its own file, as on the
// desktop.
var LIBRARY_FILE = "/bacsim/S0001.LIB";

(function () {
  var T = BACSIM_TEXTS;
  var stage = document.getElementById("stage");
  var canvas = document.getElementById("screen");
  var textScreen = document.getElementById("text-screen");
  var consoleText = document.getElementById("console");
  var endNote = document.getElementById("end-note");
  var restart = document.getElementById("restart");

  document.title = T.title;
  document.querySelectorAll("[data-text]").forEach(function (element) {
    element.textContent = T[element.getAttribute("data-text")];
  });
  canvas.setAttribute("aria-label", T.canvasLabel);
  endNote.textContent = T.loading;
  endNote.hidden = false;

  // The largest whole multiple that fits; below the picture's own size it shrinks to
  // fit. The corner stays on whole CSS pixels, so a page position maps to one picture
  // pixel exactly.
  function fit() {
    var w = stage.clientWidth, h = stage.clientHeight;
    var scale = Math.floor(Math.min(w / 640, h / 480));
    if (scale < 1) scale = Math.max(0.25, Math.min(w / 640, h / 480));
    var cw = Math.floor(640 * scale), ch = Math.floor(480 * scale);
    var left = Math.max(0, Math.floor((w - cw) / 2)) + "px";
    var top = Math.max(0, Math.floor((h - ch) / 2)) + "px";
    [canvas, textScreen].forEach(function (element) {
      element.style.width = cw + "px";
      element.style.height = ch + "px";
      element.style.left = left;
      element.style.top = top;
    });
  }
  window.addEventListener("resize", fit);
  document.addEventListener("fullscreenchange", fit);
  fit();

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    // The whole page, so its buttons stay at hand; the canvas grows by whole multiples.
    else if (document.documentElement.requestFullscreen)
      document.documentElement.requestFullscreen().catch(function () {});
    canvas.focus();
  }
  document.getElementById("full-screen").addEventListener("click", toggleFullScreen);

  var savePicture = document.getElementById("save-picture");
  savePicture.addEventListener("click", function () {
    canvas.toBlob(function (blob) {
      var link = document.createElement("a");
      link.href = URL.createObjectURL(blob);
      link.download = T.pictureFile;
      link.click();
      setTimeout(function () { URL.revokeObjectURL(link.href); }, 1000);
    }, "image/png");
    // The keys go back to the program, as after the full-screen button; left on the
    // button, Enter would save again and the arrows would do nothing.
    canvas.focus();
  });

  // The right button belongs to the program (the screens ignore it); the page's menu
  // would cover the picture.
  canvas.addEventListener("contextmenu", function (e) { e.preventDefault(); });
  canvas.addEventListener("mousedown", function () { canvas.focus(); });

  restart.addEventListener("click", function () { location.reload(); });

  window.Module = {
    canvas: canvas,
    // What the program has done so far, for the page and for whoever watches it.
    bacsimStatus: {frames: 0, waiting: false, eventsTaken: 0, wakes: 0, ended: false,
                   exitCode: -1},
    page: {
      showGraphics: function (graphics) {
        textScreen.hidden = graphics;
        if (graphics) {
          consoleText.textContent = "";
          canvas.focus();
        }
      },
      started: function () {
        endNote.hidden = true;
        keepForOffline();
      },
      console: function (text, clear) {
        if (clear) consoleText.textContent = "";
        consoleText.textContent += text;
      },
      ended: function (code) {
        textScreen.hidden = false;
        endNote.textContent = code === 0 ? T.ended : T.failed.replace("%d", code);
        endNote.hidden = false;
        restart.hidden = false;
        // The canvas is hidden behind the end note: what it still holds is no screen.
        savePicture.disabled = true;
        restart.focus();
      },
      toggleFullScreen: toggleFullScreen,
    },
    onRuntimeInitialized: function () {
      performance.mark("bacsim-main");
      Module.page.started();
    },
    instantiateWasm: function (imports, done) {
      // The page's head started the wasm and its compiling (web/boot.js).
      BACSIM_BOOT.program.then(function (module) {
        return WebAssembly.instantiate(module, imports).then(function (instance) {
          performance.mark("bacsim-wasm-instantiated");
          return {instance: instance, module: module};
        });
      }).then(function (result) { done(result.instance, result.module); }, function (e) {
        endNote.textContent = T.failed.replace("%d", 1);
        console.warn(e);
      });
      return {};
    },
    preRun: [function () {
      Module.addRunDependency("library");
      BACSIM_BOOT.library.then(function (bytes) {
        Module.FS.mkdirTree(LIBRARY_FILE.replace(/\/[^\/]*$/, ""));
        Module.FS.writeFile(LIBRARY_FILE, new Uint8Array(bytes));
      }).catch(function () {
        // Without its library the program says so itself, on the text screen.
      }).then(function () {
        Module.removeRunDependency("library");
      });
    }],
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
  };

  if (typeof WebAssembly !== "object") {
    endNote.textContent = T.noWebAssembly;
  }

  // The language links: the current one marked, a choice remembered for the next visit
  // (the site's first page otherwise follows the browser's language). Following a link
  // loads the page in that language's folder, which starts the program again beside
  // that language's library.
  var language = document.documentElement.lang;
  document.querySelectorAll("#languages a").forEach(function (link) {
    if (link.hreflang === language) link.setAttribute("aria-current", "page");
    link.addEventListener("click", function () {
      try {
        localStorage.setItem("bacsim-language", link.hreflang);
      } catch (e) {
        // Without storage the next visit follows the browser's language again.
      }
    });
  });

  // The service worker that keeps the files for a start without a network, registered
  // once the program has started: registering costs the page some milliseconds, which
  // are better spent after the first picture than before it (the program runs to its
  // first wait, and so to its first frame, in the task that starts it).
  function keepForOffline() {
    if (!("serviceWorker" in navigator)) return;
    setTimeout(function () {
      navigator.serviceWorker.register("../sw.js?lang=" + encodeURIComponent(language),
                                       { scope: "../" }).catch(function () {});
    }, 0);
  }
})();
