// The page around the program: it fetches the picture library into the program's file
// system, fits the canvas to the window by whole multiples, shows the text screen and
// the end of the program, and offers full screen and a saved picture. The program
// itself (bacsim.js, the web backend) draws the canvas and reads its input.
"use strict";

// Where the picture library is served from, and where the program looks for it (beside
// its own file, as on the desktop). The library and the program's wasm are served as the
// build deflated them (zopfli packs them tighter than a server's own gzip does), and the
// page unpacks them; the program reads the library's bytes unchanged.
var LIBRARY_URL = "S0001.LIB.gz";
var LIBRARY_FILE = "/bacsim/S0001.LIB";
var PROGRAM_URL = "../bacsim.wasm.gz";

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

  document.getElementById("save-picture").addEventListener("click", function () {
    canvas.toBlob(function (blob) {
      var link = document.createElement("a");
      link.href = URL.createObjectURL(blob);
      link.download = T.pictureFile;
      link.click();
      setTimeout(function () { URL.revokeObjectURL(link.href); }, 1000);
    }, "image/png");
  });

  // The right button cancels in the program; the page's menu would cover the picture.
  canvas.addEventListener("contextmenu", function (e) { e.preventDefault(); });
  canvas.addEventListener("mousedown", function () { canvas.focus(); });

  restart.addEventListener("click", function () { location.reload(); });

  // The body as it comes, unpacked while it comes when it starts with gzip's mark (a
  // server that marks a .gz file as gzip-encoded has the browser unpack it already).
  function unpacked(response) {
    if (!response.ok) throw new Error(response.status);
    var reader = response.body.getReader();
    return reader.read().then(function (first) {
      var body = new ReadableStream({
        start: function (c) { first.done ? c.close() : c.enqueue(first.value); },
        pull: function (c) {
          return reader.read().then(function (r) { r.done ? c.close() : c.enqueue(r.value); });
        },
      });
      var head = first.value;
      if (head && head[0] === 0x1f && head[1] === 0x8b)
        body = body.pipeThrough(new DecompressionStream("gzip"));
      return new Response(body, {headers: {"Content-Type": "application/wasm"}});
    });
  }

  var library = fetch(LIBRARY_URL).then(unpacked).then(function (r) { return r.arrayBuffer(); });

  window.Module = {
    canvas: canvas,
    // What the program has done so far, for the page and for whoever watches it.
    bacsimStatus: {frames: 0, waiting: false, eventsTaken: 0, ended: false, exitCode: -1},
    page: {
      showGraphics: function (graphics) {
        textScreen.hidden = graphics;
        if (graphics) {
          consoleText.textContent = "";
          canvas.focus();
        }
      },
      started: function () { endNote.hidden = true; },
      console: function (text, clear) {
        if (clear) consoleText.textContent = "";
        consoleText.textContent += text;
      },
      ended: function (code) {
        textScreen.hidden = false;
        endNote.textContent = code === 0 ? T.ended : T.failed.replace("%d", code);
        endNote.hidden = false;
        restart.hidden = false;
        restart.focus();
      },
      toggleFullScreen: toggleFullScreen,
    },
    onRuntimeInitialized: function () { Module.page.started(); },
    instantiateWasm: function (imports, done) {
      // Compiled while it comes, as the runtime itself would.
      WebAssembly.instantiateStreaming(
        fetch(PROGRAM_URL, {credentials: "same-origin"}).then(unpacked), imports)
        .then(function (result) { done(result.instance, result.module); }, function (e) {
          endNote.textContent = T.failed.replace("%d", 1);
          console.warn(e);
        });
      return {};
    },
    preRun: [function () {
      Module.addRunDependency("library");
      library.then(function (bytes) {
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

  if ("serviceWorker" in navigator) {
    window.addEventListener("load", function () {
      navigator.serviceWorker.register("../sw.js?lang=" + encodeURIComponent(language),
                                       { scope: "../" }).catch(function () {});
    });
  }
})();
