// What the browser tests share: a static server for the built site, Debian's chromium
// driven by playwright-core, and the page's canvas as RGBA.
"use strict";
const fs = require("node:fs");
const http = require("node:http");
const path = require("node:path");
const zlib = require("node:zlib");
const { execFileSync } = require("node:child_process");
const { chromium } = require("playwright-core");

const root = path.resolve(__dirname, "../..");
const site = process.env.BACSIM_WEB_SITE || path.join(root, "build-web/site");
const hostBuild = process.env.BACSIM_HOST_BUILD || path.join(root, "build");

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
  ".png": "image/png", ".LIB": "application/octet-stream", ".gz": "application/gzip",
};

// Serves the site on a free port of the loopback; every request is counted, so a test
// can tell what came from the network and what from the service worker. Extra headers
// go with every answer (or with those a function of the path gives them to).
function startServer(dir = site, headers = {}) {
  const requests = [];
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://localhost");
    requests.push(url.pathname);
    let file = path.join(dir, decodeURIComponent(url.pathname));
    if (!file.startsWith(dir)) { res.writeHead(403).end(); return; }
    if (url.pathname.endsWith("/")) file = path.join(file, "index.html");
    fs.readFile(file, (err, data) => {
      if (err) { res.writeHead(404).end(); return; }
      res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream",
                           "Cache-Control": "no-cache",
                           ...(typeof headers === "function" ? headers(url.pathname) : headers) });
      res.end(data);
    });
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      resolve({ url: `http://localhost:${port}/`, requests,
                close: () => new Promise((r) => { server.closeAllConnections(); server.close(() => r()); }) });
    });
  });
}

function findChromium() {
  if (process.env.BACSIM_CHROMIUM) return process.env.BACSIM_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {}
  }
  throw new Error("no chromium on PATH (set BACSIM_CHROMIUM)");
}

// A browser of its own for each test file, on a fresh profile that Playwright makes:
// nothing cached, no service worker from an earlier run.
async function launch() {
  const browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync"],
  });
  return browser;
}

// The browser speaks Finnish unless a test says otherwise, so the site's first page
// leads to the Finnish edition, the one the desktop references are made from.
async function newContext(browser, options = {}) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 },
                                             deviceScaleFactor: 1, locale: "fi-FI",
                                             ...options });
  // The test's own watch on the page: when each frame reached the canvas, and when each
  // press and key happened, on the page's clock (0 is the navigation).
  await context.addInitScript(() => {
    window.__frames = [];
    window.__inputs = [];
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
      put.apply(this, args);
      window.__frames.push(performance.now());
    };
    for (const type of ["mousedown", "keydown"])
      window.addEventListener(type, (e) => window.__inputs.push({ type, t: e.timeStamp }), true);
  });
  return context;
}

// Opens the page and waits for the program's first frame.
async function openProgram(context, url, existingPage) {
  const page = existingPage || (await context.newPage());
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.bacsimStatus.frames > 0, null,
                             { timeout: 20000 });
  return { page, errors };
}

// Waits until the program has taken every input sent so far and waits for more, with
// the frame unchanged for a moment; then the screen is what the user sees settle. A
// screen that keeps presenting while a button is held (the pointer redrawn) counts as
// settled once no input has been taken for a while.
async function settle(page) {
  await page.waitForFunction(() => {
    const s = Module.bacsimStatus;
    const now = performance.now();
    const w = window.__settle || (window.__settle = { events: -1, frames: -1 });
    if (s.ended) return true;
    if (!s.waiting) return false;
    if (w.events !== s.eventsTaken) {
      w.events = s.eventsTaken;
      w.eventsSince = now;
    }
    if (w.frames !== s.frames) {
      w.frames = s.frames;
      w.framesSince = now;
    }
    return (now - w.eventsSince > 60 && now - w.framesSince > 60) || now - w.eventsSince > 300;
  }, null, { polling: 20, timeout: 10000 });
}

// The canvas's own pixels, RGBA, 640 × 480.
async function canvasPixels(page) {
  const b64 = await page.evaluate(() => {
    const c = document.getElementById("screen");
    const data = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    let s = "";
    for (let i = 0; i < data.length; i += 0x8000)
      s += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return btoa(s);
  });
  return Buffer.from(b64, "base64");
}

// A PNG as RGBA: enough of the format for what chromium writes (8-bit RGB or RGBA,
// no interlace).
function decodePng(png) {
  let pos = 8, width = 0, height = 0, colourType = 0;
  const idat = [];
  while (pos < png.length) {
    const len = png.readUInt32BE(pos);
    const type = png.toString("latin1", pos + 4, pos + 8);
    const body = png.subarray(pos + 8, pos + 8 + len);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error("unsupported PNG");
      colourType = body[9];
    } else if (type === "IDAT") idat.push(body);
    pos += 12 + len;
  }
  const channels = colourType === 6 ? 4 : colourType === 2 ? 3 : 0;
  if (!channels) throw new Error("unsupported PNG colour type " + colourType);
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i];
      const c = i >= channels ? prev[i - channels] : 0;
      let p = 0;
      if (filter === 1) p = a;
      else if (filter === 2) p = b;
      else if (filter === 3) p = (a + b) >> 1;
      else if (filter === 4) {
        const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + p) & 255;
    }
    for (let x = 0; x < width; ++x) {
      out[(y * width + x) * 4] = line[x * channels];
      out[(y * width + x) * 4 + 1] = line[x * channels + 1];
      out[(y * width + x) * 4 + 2] = line[x * channels + 2];
      out[(y * width + x) * 4 + 3] = channels === 4 ? line[x * channels + 3] : 255;
    }
    prev = line;
  }
  return { width, height, rgba: out };
}

module.exports = { root, site, hostBuild, startServer, launch, newContext, openProgram, settle, canvasPixels,
                   decodePng, findChromium };
