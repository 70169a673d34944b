// The page's languages in headless Chromium: the site's first page follows the browser's
// language, each language lives under its own path with its own words and picture
// library, and the language links start the program again in the chosen language, which
// the next visit keeps. The start picture on the canvas is compared with the desktop
// program's first frame beside that language's library (bacsim-web-replay).
"use strict";
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const { test, before, after } = require("node:test");
const s = require("./support.js");

const reference = fs.mkdtempSync(path.join(os.tmpdir(), "bacsim-languages-"));
const start = {};
let server, browser;

before(async () => {
  const walk = path.join(reference, "start.txt");
  fs.writeFileSync(walk, "shot start\n");
  for (const lang of ["fi", "sv", "en"]) {
    const out = path.join(reference, lang);
    fs.mkdirSync(out);
    execFileSync(path.join(s.hostBuild, "tests/web/bacsim-web-replay"),
                 [path.join(s.hostBuild, lang, "S0001.LIB"), walk, out]);
    start[lang] = fs.readFileSync(path.join(out, "start.rgba"));
  }
  server = await s.startServer();
  browser = await s.launch();
});

after(async () => {
  await browser?.close();
  await server?.close();
  fs.rmSync(reference, { recursive: true, force: true });
});

// Pixels of a frame that differ from a language's start picture.
function offStartPicture(frame, lang) {
  const want = start[lang];
  assert.equal(frame.length, want.length);
  let n = 0;
  for (let i = 0; i < frame.length; i += 4) {
    if (frame[i] !== want[i] || frame[i + 1] !== want[i + 1] || frame[i + 2] !== want[i + 2]) ++n;
  }
  return n;
}

async function shows(page, lang) {
  await page.waitForFunction(() => window.Module && Module.bacsimStatus.frames > 0, null,
                             { timeout: 20000 });
  await s.settle(page);
  return offStartPicture(await s.canvasPixels(page), lang);
}

test("the start pictures of the languages differ, so the comparison tells them apart", () => {
  for (const lang of ["sv", "en"]) {
    const off = offStartPicture(start.fi, lang);
    assert.ok(off > 2000, `the ${lang} start picture differs from the Finnish in ${off} pixels`);
  }
});

// browser language | the folder the first visit lands in
const firstVisits = [
  ["sv-FI", "sv"],
  ["en-GB", "en"],
  ["fi-FI", "fi"],
  ["de-DE", "fi"],
];
for (const [locale, lang] of firstVisits) {
  test(`a first visit with the browser in ${locale} starts in ${lang}`, async () => {
    const context = await s.newContext(browser, { locale });
    const page = await context.newPage();
    await page.goto(server.url);
    await page.waitForURL(new RegExp(`/${lang}/$`));
    assert.equal(await page.evaluate(() => document.documentElement.lang), lang);
    const off = await shows(page, lang);
    assert.equal(off, 0, `${off} pixels off the ${lang} start picture`);
    await context.close();
  });
}

test("the language links restart the program in the chosen language, and it is kept", async () => {
  const context = await s.newContext(browser, { locale: "sv-FI" });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.goto(server.url);
  await page.waitForURL(/\/sv\/$/);
  assert.equal(await shows(page, "sv"), 0);
  assert.equal(await page.locator("h1").textContent(), "Promilleräknaren");
  assert.equal(await page.locator('#languages a[aria-current="page"]').getAttribute("hreflang"),
               "sv");

  await page.locator('#languages a[hreflang="en"]').click();
  await page.waitForURL(/\/en\/$/);
  assert.equal(await shows(page, "en"), 0, "off the English start picture");
  assert.equal(await page.locator("h1").textContent(), "Blood Alcohol Calculator");

  // The next visit to the site's first page keeps the choice over the browser's language.
  const again = await context.newPage();
  await again.goto(server.url);
  await again.waitForURL(/\/en\/$/);
  assert.equal(await shows(again, "en"), 0);
  assert.deepEqual(errors, []);
  await context.close();
});
