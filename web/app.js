// The page around the program: it puts the picture library (fetched by web/boot.js
// from the page's head) into the program's file system, fits the canvas to the window,
// shows the text screen and the end of the program, offers full screen and a saved
// picture, and keeps the accessible layer over the picture: the waiting screen's buttons
// and values as HTML, from what the program tells of its screen (the web backend) and the
// words of the pictures (BACSIM_LAYER, written by the picture tool). The program itself
// (bacsim.js, the web backend) draws the canvas and reads its input.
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
  var layer = document.getElementById("layer");
  var language = document.documentElement.lang;

  document.title = T.title;
  document.querySelectorAll("[data-text]").forEach(function (element) {
    element.textContent = T[element.getAttribute("data-text")];
  });
  canvas.setAttribute("aria-label", T.canvasLabel);
  endNote.textContent = T.loading;
  endNote.hidden = false;

  // The largest whole multiple of device pixels that fits (125 % and 150 % displays
  // counted, so every picture pixel is the same number of screen pixels); where not even
  // one fits, the picture takes the width or height there is. The corner stays on a
  // whole device pixel, so a page position maps to one picture pixel exactly.
  function fit() {
    var w = stage.clientWidth, h = stage.clientHeight;
    var ratio = window.devicePixelRatio || 1;
    var scale = Math.floor(Math.min(w * ratio / 640, h * ratio / 480)) / ratio;
    if (scale * ratio < 1 || w < 640) scale = Math.max(0.25, Math.min(w / 640, h / 480));
    var cw = Math.floor(640 * scale * ratio) / ratio, ch = Math.floor(480 * scale * ratio) / ratio;
    var left = Math.max(0, Math.floor((w - cw) / 2 * ratio) / ratio) + "px";
    var top = Math.max(0, Math.floor((h - ch) / 2 * ratio) / ratio) + "px";
    [canvas, textScreen, layer].forEach(function (element) {
      element.style.width = cw + "px";
      element.style.height = ch + "px";
      element.style.left = left;
      element.style.top = top;
    });
  }
  window.addEventListener("resize", fit);
  if (window.matchMedia) {
    // A move to a display of another scale changes the ratio without resizing.
    var watchRatio = function () {
      var query = matchMedia("(resolution: " + (window.devicePixelRatio || 1) + "dppx)");
      query.addEventListener("change", function () { fit(); watchRatio(); }, {once: true});
    };
    watchRatio();
  }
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

  // ---- The accessible layer -------------------------------------------------------
  var WORDS = window.BACSIM_LAYER || {};
  var layerTitle = document.getElementById("layer-title");
  var layerNote = document.getElementById("layer-note");
  var layerItems = document.getElementById("layer-items");
  var announcer = document.getElementById("announce");
  var offlineNote = document.getElementById("offline-note");
  var shown = null;  // the last description, as the layer shows it
  var layerTimes = [];

  // The program writes its numbers with its edition's decimal sign already (and pads the
  // peak to the graph's width); only its clock times, "18.30" in every edition, take a
  // colon in English.
  function number(text) {
    return text.trim();
  }
  function clock(text) {
    return language === "en" ? text.replace(".", ":") : text;
  }
  function say(parts) {
    var text = parts.filter(Boolean).join(" ");
    if (!text) return;
    // The same words again are still news (a count set twice): the region hears a change.
    write(announcer, announcer.textContent === text ? text + "\u00a0" : text);
  }
  // A text written into the text node it has, where it has one: the node stays, so the
  // page neither drops nor makes one.
  function write(element, text) {
    var node = element.firstChild;
    if (node && node.nodeType === 3 && !node.nextSibling) {
      if (node.data !== text) node.data = text;
    } else if (element.textContent !== text) {
      element.textContent = text;
    }
  }
  // A rectangle as one number, for looking it up; its corner as another.
  function boxKey(b) {
    return ((b[0] * 1024 + b[1]) * 1024 + b[2]) * 1024 + b[3];
  }
  function same(a, b) {
    return a[0] === b[0] && a[1] === b[1] && a[2] === b[2] && a[3] === b[3];
  }

  // The screen as words: every entry with its label and value, the notes (the small
  // pictures placed on it that are no entry's value) and the figures in sentences.
  function read(d) {
    // A screen picture put over the whole screen is the screen (the start picture lies
    // over the quit screen's).
    d.pictures.forEach(function (p) {
      if (!p[1] && !p[2] && WORDS[p[0]] && WORDS[p[0]][0].length > 1) d.picture = p[0];
    });
    var words = WORDS[d.picture] || [[""], {}];
    var labels = words[0], units = words[1];
    // The entries by their rectangles and by their corners, where values land.
    var byBox = new Map(), byCorner = [];
    var entries = d.entries.map(function (e) {
      var entry = {number: e[0], box: e[1], field: !!e[2], label: labels[e[0]] || "",
                   unit: units[e[0]] || "", value: ""};
      byBox.set(boxKey(e[1]), entry);
      byCorner[e[1][0] * 1024 + e[1][1]] = entry;
      return entry;
    });
    function at(box) {
      return byBox.get(boxKey(box)) || null;
    }
    d.values.forEach(function (v) {
      var entry = at(v[0]);
      if (!entry) return;
      var from = v[2] && at(v[2]);
      entry.value = from ? from.label : number(v[1]);
    });
    var notes = [];
    d.pictures.forEach(function (p) {
      var words = WORDS[p[0]] || [[""]];
      if (words[0].length > 1) return;
      var title = words[0][0];
      var entry = byCorner[p[1] * 1024 + p[2]];
      if (entry) entry.value = title;
      else if (title) notes.push(title);
    });
    var f = d.figures, figures = [];
    if (f.peakTime) figures.push(T.resultPeak.replace("%s", number(f.peak)).replace("%s", clock(f.peakTime)));
    if (f.below12Time) figures.push(T.resultBelow12.replace("%s", clock(f.below12Time)));
    if (f.below05Time) figures.push(T.resultBelow.replace("%s", clock(f.below05Time)));
    if (f.zeroTime) figures.push(T.resultZero.replace("%s", clock(f.zeroTime)));
    if (f.above05Minutes) {
      var m = Number(f.above05Minutes), h = Math.floor(m / 60);
      figures.push(T.resultAbove05.replace("%s", (h ? h + " h " : "") + (m % 60) + " min"));
    }
    entries.forEach(function (e) {
      e.text = e.value ? (e.label ? e.label + ": " : "") + e.value + (e.unit ? " " + e.unit : "")
                       : e.label;
    });
    return {picture: d.picture, title: labels[0], entries: entries, notes: notes.concat(figures)};
  }

  // Each screen's elements live in a panel of their own, made on the screen's first visit
  // and kept: a screen change hides one panel and shows another, two changes to the page
  // however many buttons come and go (taking ninety buttons out one by one was the
  // costliest part of a change). A panel away is only invisible: it stays laid out and
  // styled, so the focus handed to a button of the panel coming makes the page restyle
  // little more than that one panel's visibility. A panel is a screen's picture and its entries' numbers,
  // kinds and places; what an entry or note says is written into its element, and an
  // element with nothing to say is hidden in place.
  var panels = new Map(), current = null, pool = {BUTTON: [], P: []};
  function make(tag) {
    var element = document.createElement(tag);
    if (tag === "P") {
      element.className = "sr";
    } else {
      element.type = "button";
      element.appendChild(document.createElement("span")).className = "sr";
    }
    return element;
  }
  // Elements made while the page is idle, for the panels still to come.
  function stock() {
    while (pool.BUTTON.length < 96) pool.BUTTON.push(make("BUTTON"));
    while (pool.P.length < 96) pool.P.push(make("P"));
  }
  function take(tag) {
    return pool[tag].pop() || make(tag);
  }
  function panelKey(screen) {
    var key = screen.picture;
    screen.entries.forEach(function (e) {
      key += "|" + e.number + (e.field ? "f" : "b") + e.box;
    });
    return key;
  }
  function makePanel(screen) {
    var panel = {element: document.createElement("div"), entries: [], notes: []};
    panel.element.className = "off";
    screen.entries.forEach(function (e) {
      var element = take(e.field ? "P" : "BUTTON"), b = e.box;
      if (!e.field) {
        element.setAttribute("data-number", e.number);
        element.style.cssText = "left:" + (b[0] + b[2] / 2) / 6.4 + "%;top:" +
          (b[1] + b[3] / 2) / 4.8 + "%;width:" + b[2] / 6.4 + "%;height:" + b[3] / 4.8 + "%";
      }
      panel.entries.push(element);
      panel.element.appendChild(element);
    });
    layerItems.appendChild(panel.element);
    (window.requestIdleCallback || setTimeout)(stock);
    return panel;
  }
  function put(element, text) {
    if (element.bacsimText !== text) {
      element.bacsimText = text;
      write(element.firstChild || element, text);
    }
    if (element.hidden !== !text) element.hidden = !text;
  }

  function show(screen) {
    var key = panelKey(screen), panel = panels.get(key);
    if (!panel) panels.set(key, panel = makePanel(screen));
    screen.entries.forEach(function (e, i) { put(panel.entries[i], e.text); });
    // The notes after the entries, as many as the screen has at most.
    while (panel.notes.length < screen.notes.length)
      panel.notes.push(panel.element.appendChild(take("P")));
    panel.notes.forEach(function (element, i) { put(element, screen.notes[i] || ""); });
    write(layerTitle, screen.title);
    write(layerNote, [screen.title].concat(screen.notes).join(". "));
    if (panel === current) return;
    // A focused button of the panel going away hands the focus to the new screen's first.
    var focused = document.activeElement;
    var hadFocus = !!current && !!focused && focused.tagName === "BUTTON" &&
                   focused.parentNode === current.element;
    if (current) current.element.className = "off";
    panel.element.className = "";
    current = panel;
    // The focus moves in the next frame, when the page restyles for the change anyway:
    // moved now, it would make the page restyle the panel there and then, and again.
    if (hadFocus) requestAnimationFrame(function () { handFocus(panel, focused); });
  }
  function handFocus(panel, from) {
    var now = document.activeElement;
    // Not if the screen has changed again, or the focus has gone somewhere else.
    if (panel !== current || (now !== from && now !== document.body)) return;
    for (var i = 0; i < panel.entries.length; ++i) {
      var element = panel.entries[i];
      if (element.tagName === "BUTTON" && !element.hidden) {
        element.focus({preventScroll: true});
        return;
      }
    }
  }

  function describe(json) {
    var started = performance.now();
    var screen = read(JSON.parse(json));
    var before = shown;
    shown = screen;
    show(screen);
    if (!before || before.picture !== screen.picture) {
      say([screen.title + "."].concat(screen.notes));
    } else {
      var news = [];
      screen.entries.forEach(function (e, i) {
        var old = before.entries[i];
        if (e.value && (!old || old.number !== e.number || old.value !== e.value)) news.push(e.text + ".");
      });
      screen.notes.forEach(function (n) { if (before.notes.indexOf(n) < 0) news.push(n); });
      say(news);
    }
    layerTimes.push(performance.now() - started);
  }

  // A layer button chosen (a click, Enter or Space, a tap, a screen reader's action): the
  // program gets a click at the centre of the picture's button.
  layerItems.addEventListener("click", function (e) {
    var button = e.target.closest("button");
    // Only the shown screen's buttons choose (a button of the screen before may still have
    // the focus until the next frame).
    if (!button || !current || button.parentNode !== current.element ||
        !Module._bacsim_layer_click || !shown) return;
    var number = +button.getAttribute("data-number");
    shown.entries.forEach(function (entry) {
      if (entry.number !== number) return;
      var b = entry.box;
      // The same centre as the program's Tab finds: the inclusive edges' middle.
      Module._bacsim_layer_click(b[0] + ((b[2] - 1) >> 1), b[1] + ((b[3] - 1) >> 1));
    });
  });

  restart.addEventListener("click", function () { location.reload(); });

  window.Module = {
    canvas: canvas,
    // What the program has done so far, for the page and for whoever watches it.
    bacsimStatus: {frames: 0, waiting: false, eventsTaken: 0, wakes: 0, ended: false,
                   exitCode: -1, layerTimes: layerTimes},
    page: {
      describe: describe,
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
        (window.requestIdleCallback || setTimeout)(stock);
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
        // The canvas is hidden behind the end note: what it still holds is no screen, and
        // the layer's buttons would choose nothing.
        savePicture.disabled = true;
        layer.hidden = true;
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
  document.querySelectorAll("#languages a").forEach(function (link) {
    if (link.hreflang === language) link.setAttribute("aria-current", "page");
    function remember() {
      try {
        localStorage.setItem("bacsim-language", link.hreflang);
      } catch (e) {
        // Without storage the next visit follows the browser's language again.
      }
    }
    link.addEventListener("click", function (e) {
      if (navigator.onLine !== false || !window.caches) return remember();
      // Without a network only a language this device keeps can start; another one says
      // so here, and the choice is not remembered.
      e.preventDefault();
      caches.match(link.href).then(function (hit) {
        if (hit) {
          remember();
          location.href = link.href;
        } else {
          offlineNote.textContent = T.notOffline.replace(/:$/, ".");
          offlineNote.hidden = false;
        }
      });
    });
  });

  // The service worker that keeps the files for a start without a network, registered
  // once the program has started: registering costs the page some milliseconds, which
  // are better spent after the first picture than before it (the program runs to its
  // first wait, and so to its first frame, in the task that starts it).
  function keepForOffline() {
    if (!("serviceWorker" in navigator)) return;
    setTimeout(function () {
      // Never the worker's script from the HTTP cache: a server that lets the browser keep
      // files for a month would keep an old worker, and with it the old site, for as long.
      navigator.serviceWorker.register("../sw.js?lang=" + encodeURIComponent(language),
                                       { scope: "../", updateViaCache: "none" })
        .catch(function () {});
    }, 0);
  }
})();
