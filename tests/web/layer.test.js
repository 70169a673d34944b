// The accessible layer over the picture, in headless Chromium: a walk through the evening
// and the week by the layer alone (its buttons found in the accessibility tree by their
// names and chosen with the keyboard, no canvas coordinates) reaches the same result
// screens, pixel for pixel, as the desktop program's mouse walk (bacsim-web-replay); the
// live region says what changed; axe-core finds nothing against WCAG 2.1 AA on any screen
// of the walk, in every language; and the layer's update stays cheap.
"use strict";
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const { test, before, after } = require("node:test");
const { default: AxeBuilder } = require("@axe-core/playwright");
const s = require("./support.js");
const results = require("./results.js");

const reference = fs.mkdtempSync(path.join(os.tmpdir(), "bacsim-layer-"));
let server, browser, layerFigure;

before(async () => {
  execFileSync(path.join(s.hostBuild, "tests/web/bacsim-web-replay"),
               [path.join(s.hostBuild, "S0001.LIB"), path.join(__dirname, "walk.txt"), reference]);
  server = await s.startServer();
  browser = await s.launch();
});

after(async () => {
  await browser?.close();
  await server?.close();
  fs.rmSync(reference, { recursive: true, force: true });
});

// The mouse walk's evening and week (walk.txt), as a layer user does them: each step a
// button's number in its table and its Finnish name; "shot" compares with the desktop's
// frame of that name.
const walk = [
  [1, "Aloita"],
  [1, "Ohje"], [1, "Takaisin"],
  [5, "Tietoja ohjelmasta"], [2, "Takaisin"],
  [3, "Illan promillet"],
  [3, "Sukupuoli"],
  [4, "Pituus"], [2, "1"], [7, "6"], [9, "8"], [11, "Pyyhi"], [6, "5"], [12, "OK"],
  [5, "Paino"], [6, "5"], [9, "8"], [12, "OK"],
  [6, "Illan juomat"],
  [4, "Olut klo 16"], [55, "3"], [6, "Olut klo 18"], [54, "2"], [45, "Viini"], [53, "1"],
  [47, "Ateria"], [54, "2"],
  [3, "Tulos"], ["shot", "result"],
  [2, "Takaisin"], [2, "Takaisin"], [2, "Takaisin"],
  [4, "Viikon kulutus"],
  [4, "Pituus"], [2, "1"], [9, "8"], [1, "0"], [12, "OK"],
  [5, "Paino"], [9, "8"], [1, "0"], [12, "OK"],
  [6, "Viikon juomat"],
  [4, "3"], [36, "Keskiolut 0,33 l, ke"], [11, "10"], [30, "Viinipullo 0,75 l"], [16, "15"],
  [18, "Valmis"],
  [7, "Riskin arvio"], ["shot", "week-result"],
  [1, "Ohje"], [1, "Takaisin"],
  [2, "Takaisin"],
  // After the frames: a count set and taken back to 0, and the whole diary cleared, leave
  // the cells saying no count (the count pictures covered are no longer read out).
  [6, "Viikon juomat"],
  [37, "Keskiolut 0,33 l, to"], [6, "5"], [1, "0"], ["unset", 37],
  [17, "Tyhjennä"], ["unset", 34], ["unset", 36], ["unset", 48], ["unset", 68],
  [18, "Valmis"],
  [2, "Takaisin"],
  [2, "Lopeta"], [2, "Lopeta"],
];

function differingPixels(a, b) {
  let n = 0;
  for (let i = 0; i < a.length; i += 4)
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) ++n;
  return n;
}

// Everything the live region said, in order.
async function watchAnnouncements(context) {
  await context.addInitScript(() => {
    window.__said = [];
    document.addEventListener("DOMContentLoaded", () => {
      const region = document.getElementById("announce");
      new MutationObserver(() => window.__said.push(region.textContent.trim()))
        .observe(region, { childList: true, characterData: true, subtree: true });
    });
  });
}

// Walks the layer in a language; by name in Finnish, by number in the others (their
// names are the translations). onScreen runs on every new screen.
async function walkByLayer(page, lang, onScreen) {
  let title = null;
  const shots = {};
  for (const [number, name] of walk) {
    const now = await page.locator("#layer-title").textContent();
    if (now !== title) {
      title = now;
      await onScreen(title);
    }
    if (number === "shot") {
      shots[name] = await s.canvasPixels(page);
      continue;
    }
    if (number === "unset") {
      // The cell's button says its label alone, in every language.
      const said = await page.evaluate((n) => {
        const button = document.querySelector(`#layer-items > :not(.off) button[data-number="${n}"]`);
        return [button && button.textContent, BACSIM_LAYER["aik21s.pcx"][0][n]];
      }, name);
      assert.equal(said[0], said[1], `cell ${name} on "${title}"`);
      continue;
    }
    const button = lang === "fi"
      ? page.getByRole("button", { name, exact: true })
      : page.locator(`#layer-items > :not(.off) button:not([hidden])[data-number="${number}"]`);
    assert.equal(await button.count(), 1, `one button ${name} (${number}) on "${title}"`);
    assert.equal(await button.getAttribute("data-number"), String(number), name);
    await button.press("Enter");
    await s.settle(page);
  }
  return shots;
}

for (const lang of ["fi", "sv", "en"]) {
  test(`the layer alone walks the evening and the week in ${lang}, with no WCAG 2.1 AA ` +
       "violation on any screen", async () => {
    const context = await s.newContext(browser);
    await watchAnnouncements(context);
    const { page, errors } = await s.openProgram(context, server.url + lang + "/");
    await s.settle(page);
    const violations = [];
    let screens = 0;
    const shownPanels = [];
    const shots = await walkByLayer(page, lang, async (title) => {
      ++screens;
      shownPanels.push(await page.evaluate(() =>
        document.querySelectorAll("#layer-items > :not(.off)").length));
      const scan = await new AxeBuilder({ page })
        .withTags(["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"]).analyze();
      for (const v of scan.violations)
        violations.push(`${title}: ${v.id} (${v.nodes.map((n) => n.target.join(" ")).join(", ")})`);
    });
    // The end of the program: the page's own end note and its new start.
    await page.waitForFunction(() => Module.bacsimStatus.ended);
    assert.equal(await page.getByRole("button").filter({ hasText: /./ }).count(), 3,
                 "the page's own buttons alone: full screen, save and a new start");
    const end = await new AxeBuilder({ page })
      .withTags(["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"]).analyze();
    for (const v of end.violations) violations.push(`the end: ${v.id}`);
    assert.ok(screens >= 14, `${screens} screens scanned`);
    // One screen's buttons at a time, and a screen seen again is the panel made before.
    assert.deepEqual(shownPanels, shownPanels.map(() => 1), "one panel shown on every screen");
    const panels = await page.evaluate(() => document.getElementById("layer-items").children.length);
    assert.ok(panels < screens, `${panels} panels for ${screens} screens on the way`);
    assert.deepEqual(violations, []);
    assert.deepEqual(errors, []);
    if (lang === "fi") {
      for (const name of ["result", "week-result"]) {
        const want = fs.readFileSync(path.join(reference, name + ".rgba"));
        assert.equal(differingPixels(shots[name], want), 0, `${name}: the mouse walk's frame`);
      }
      const said = await page.evaluate(() => window.__said);
      assert.ok(said.some((t) => /Huippu \d+,\d ‰ klo \d\d\.\d\d\./.test(t)),
                `the peak in the edition's own figures: ${said.join(" | ")}`);
      for (const words of ["Illan promillet.", "Olut klo 18: 2 annosta.", "Pituus: 165 cm.",
                           "Huippu", "Vähintään 0,5 ‰ yhteensä", "Veren alkoholipitoisuus.", " riski"])
        assert.ok(said.some((t) => t.includes(words)), `the live region said "${words}": ${said.join(" | ")}`);
      const times = await page.evaluate(() => Module.bacsimStatus.layerTimes);
      assert.ok(times.length >= walk.length / 2, `${times.length} updates`);
      layerFigure = results.percentiles(times, "ms");
      results.record("layer update after a screen change", layerFigure);
    }
    await context.close();
  });
}

// The goal, apart from the walk: every description of the Finnish walk timed on the page's
// clock (0.1 ms steps), the diary's ninety buttons coming and going among them.
test("the layer's update after a screen change costs < 1 ms p90 on the main thread", () => {
  assert.ok(layerFigure, "measured on the Finnish walk");
  assert.ok(layerFigure.p90 < 1, `p90 ${layerFigure.p90} ms`);
});

// Phones and tablets (touch) and a 150 % display: no sideways scroll, the header's buttons
// on screen, the picture in even device pixels where it fits whole, and on touch every
// layer button at least 44 × 44 CSS pixels, a tap on it acting as a click does.
const viewports = [
  ["phone", { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 }],
  ["tablet", { viewport: { width: 1024, height: 768 }, hasTouch: true }],
  ["150 % scale", { viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1.5 }],
  ["narrowest phone", { viewport: { width: 320, height: 640 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 }],
];
for (const [name, options] of viewports) {
  test(`on a ${name} the page fits its width and every button is reachable`, async () => {
    const context = await s.newContext(browser, options);
    const { page, errors } = await s.openProgram(context, server.url + "fi/");
    await s.settle(page);
    const layout = await page.evaluate(() => {
      const box = (id) => document.getElementById(id).getBoundingClientRect();
      return { scroll: document.documentElement.scrollWidth, width: innerWidth, height: innerHeight,
               ratio: devicePixelRatio, canvas: box("screen").width,
               buttons: ["full-screen", "save-picture"].map((id) => {
                 const b = box(id);
                 return b.left >= 0 && b.right <= innerWidth && b.top >= 0 && b.bottom <= innerHeight;
               }) };
    });
    assert.ok(layout.scroll <= layout.width, `scrolls sideways: ${layout.scroll} > ${layout.width}`);
    assert.deepEqual(layout.buttons, [true, true], "full screen and save on screen");
    // A phone held upright is asked to turn; otherwise the hint is not there.
    const upright = layout.width < 640 && layout.height > layout.width;
    assert.equal(await page.locator("#turn").isVisible(), upright, "the hint to turn the phone");
    // The header's buttons stand out from the page by at least 3:1.
    const contrast = await page.evaluate(() => {
      const rgb = (c) => c.match(/\d+/g).slice(0, 3).map(Number);
      const lum = ([r, g, b]) => [r, g, b].map((v) => {
        v /= 255;
        return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
      }).reduce((sum, v, i) => sum + v * [0.2126, 0.7152, 0.0722][i], 0);
      const page = lum(rgb(getComputedStyle(document.body).backgroundColor));
      return [...document.querySelectorAll("header button")].map((b) => {
        const border = lum(rgb(getComputedStyle(b).borderTopColor));
        return (Math.max(border, page) + 0.05) / (Math.min(border, page) + 0.05);
      });
    });
    assert.ok(Math.min(...contrast) >= 3, `button borders ${contrast.join(", ")}:1`);
    assert.ok(layout.canvas <= layout.width);
    if (layout.width >= 640) {
      const pixels = layout.canvas * layout.ratio / 640;
      // Layout keeps sizes in 1/64 CSS pixel steps.
      assert.ok(Math.abs(pixels - Math.round(pixels)) < 0.01 && pixels >= 1,
                `${pixels} device pixels a picture pixel`);
    }
    if (options.hasTouch) {
      await page.locator("#layer-items > :not(.off) button:not([hidden])").first().tap();
      await s.settle(page);
      const sizes = await page.evaluate(() => [...document.querySelectorAll("#layer-items > :not(.off) button:not([hidden])")]
        .map((b) => b.getBoundingClientRect()).map((r) => Math.min(r.width, r.height)));
      assert.ok(sizes.length >= 5, "the main menu's buttons after a tap on the start");
      assert.ok(Math.min(...sizes) >= 44, `smallest target ${Math.min(...sizes)} px`);
      await page.getByRole("button", { name: "Ohje", exact: true }).tap();
      await s.settle(page);
      assert.equal(await page.locator("#layer-title").textContent(), "Ohje", "the tap chose help");
    }
    assert.deepEqual(errors, []);
    await context.close();
  });
}

test("Tab and Shift+Tab go through the layer's buttons in reading order, focus visible", async () => {
  const context = await s.newContext(browser);
  const { page } = await s.openProgram(context, server.url + "fi/");
  await s.settle(page);
  await page.getByRole("button", { name: "Aloita", exact: true }).press("Enter");
  await s.settle(page);
  // The focus goes on with the screen: to the new screen's first button, never to the page.
  await page.waitForFunction(() => document.activeElement.tagName === "BUTTON");
  assert.equal(await page.evaluate(() => document.activeElement.textContent), "Illan promillet",
               "the focus on the new screen's first button");
  assert.ok(await page.evaluate(() => !document.activeElement.closest(".off")),
            "the focused button is on the shown screen");
  await page.getByRole("button", { name: "Illan promillet", exact: true }).focus();
  const names = [];
  for (let i = 0; i < 5; ++i) {
    names.push(await page.evaluate(() => document.activeElement.textContent));
    const outline = await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle);
    assert.equal(outline, "solid", "the focused button shows its focus");
    await page.keyboard.press("Tab");
  }
  assert.deepEqual(names, ["Illan promillet", "Viikon kulutus", "Tietoja ohjelmasta", "Ohje", "Lopeta"]);
  await page.keyboard.press("Shift+Tab");
  assert.equal(await page.evaluate(() => document.activeElement.textContent), "Lopeta");
  await context.close();
});
