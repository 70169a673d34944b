// What installers and search engines read: each language's manifest (its name,
// description and language from that language's catalogue), the icons it names at their
// sizes, and the page's description. Read from the built site as a server gives it.
"use strict";
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { test } = require("node:test");
const s = require("./support.js");

const manifest = (lang) =>
  JSON.parse(fs.readFileSync(path.join(s.site, lang, "manifest.webmanifest"), "utf8"));
const page = (lang) => fs.readFileSync(path.join(s.site, lang, "index.html"), "utf8");

test("each language has its own manifest, in its own words, with the installers' icons", () => {
  const names = new Set(), descriptions = new Set();
  for (const lang of ["fi", "sv", "en"]) {
    const m = manifest(lang);
    assert.equal(m.lang, lang);
    assert.ok(m.name && m.short_name && m.description, lang);
    assert.match(m.theme_color, /^#[0-9a-f]{6}$/i);
    names.add(m.name);
    descriptions.add(m.description);
    assert.match(page(lang), new RegExp(`<link rel="manifest" href="manifest.webmanifest">`));
    // The page's description is the manifest's, for search engines.
    const meta = page(lang).match(/<meta name="description" content="([^"]*)">/);
    assert.ok(meta, `${lang} has a description`);
    assert.equal(meta[1].replace(/&quot;/g, '"').replace(/&amp;/g, "&"), m.description);
    const sizes = {};
    for (const icon of m.icons) {
      const png = s.decodePng(fs.readFileSync(path.join(s.site, lang, icon.src)));
      assert.equal(`${png.width}x${png.height}`, icon.sizes, icon.src);
      sizes[icon.purpose + " " + icon.sizes] = true;
    }
    assert.deepEqual(Object.keys(sizes).sort(), ["any 192x192", "any 512x512", "maskable 512x512"]);
  }
  assert.equal(names.size, 3, "three names");
  assert.equal(descriptions.size, 3, "three descriptions");
});

test("the maskable icon keeps its drawing inside the circle a launcher may cut", () => {
  const m = manifest("fi");
  const src = m.icons.find((i) => i.purpose === "maskable").src;
  const png = s.decodePng(fs.readFileSync(path.join(s.site, "fi", src)));
  const at = (x, y) => png.rgba.readUInt32BE((y * png.width + x) * 4);
  const background = at(0, 0);
  // Everything outside the safe circle (radius 40 % of the side) is the background.
  let outside = 0;
  const c = png.width / 2, r = png.width * 0.4;
  for (let y = 0; y < png.height; y += 2)
    for (let x = 0; x < png.width; x += 2)
      if (Math.hypot(x - c, y - c) > r && at(x, y) !== background) ++outside;
  assert.equal(outside, 0);
});
