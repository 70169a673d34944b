// Updates and the offline copy, against a server that lets the browser keep every file for
// a month (Cache-Control: max-age=2592000, Last-Modified long ago), as a plain static
// server or a CDN may: a changed site shows at the second load, every language visited
// before the update stays offline after it, and without a network a language switch
// goes to a kept language or says that it is not kept, never to the browser's error page.
// The changed site is put together by tools/web/build.sh from a copy of web/ in the
// test's own folder.
"use strict";
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const { test, before, after } = require("node:test");
const s = require("./support.js");

const work = fs.mkdtempSync(path.join(os.tmpdir(), "bacsim-update-"));
const web = path.join(work, "web"), site = path.join(work, "site"), packed = path.join(work, "packed");
let server, browser, context, page;

function buildSite() {
  execFileSync(path.join(s.root, "tools/web/build.sh"), [site], {
    env: { ...process.env, BACSIM_WEB_SITE_ONLY: "1", BACSIM_WEB_DIR: web, BACSIM_WEB_PACKED: packed },
    stdio: ["ignore", "ignore", "inherit"],
  });
}

before(async () => {
  fs.cpSync(path.join(s.root, "web"), web, { recursive: true });
  // The packed program and libraries as the main build made them, so zopfli need not
  // run again; the build only reads them here.
  fs.mkdirSync(packed);
  const store = path.join(s.root, "build-web/packed");
  for (const f of fs.readdirSync(store).filter((f) => f.endsWith(".gz")))
    fs.copyFileSync(path.join(store, f), path.join(packed, f));
  buildSite();
  server = await s.startServer(site, { "Cache-Control": "public, max-age=2592000",
                                       "Last-Modified": "Mon, 01 Jan 2024 00:00:00 GMT" });
  browser = await s.launch();
  context = await s.newContext(browser);
  page = await context.newPage();

});

after(async () => {
  await browser?.close();
  await server?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

async function started(lang) {
  await page.waitForFunction(() => window.Module && Module.bacsimStatus.frames > 0, null,
                             { timeout: 20000 });
  assert.equal(await page.evaluate(() => document.documentElement.lang), lang);
}

// Until an asynchronous condition in the page holds (evaluate waits for its promise).
async function until(condition, arg, what) {
  for (const end = Date.now() + 20000; Date.now() < end;) {
    if (await page.evaluate(condition, arg)) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error("timed out waiting for " + what);
}

// Until the offline copy holds a language's page, with no worker still installing.
async function kept(lang) {
  await until((l) => caches.match(new URL("/" + l + "/", location.href).href).then(Boolean), lang,
              lang + " kept");
  await until(() => navigator.serviceWorker.getRegistration()
    .then((r) => r && r.active && !r.installing && !r.waiting), null, "the worker settled");
}

const cacheNames = () => page.evaluate(() => caches.keys());

test("an update shows at the second load, and the languages visited before stay offline", async () => {
  await page.goto(server.url + "fi/");
  await started("fi");
  await kept("fi");
  await page.goto(server.url + "sv/");
  await started("sv");
  await kept("sv");
  const [old] = await cacheNames();
  assert.equal(await page.evaluate(() => document.documentElement.dataset.build), undefined);

  fs.appendFileSync(path.join(web, "app.js"), '\ndocument.documentElement.dataset.build = "new";\n');
  buildSite();
  await page.goto(server.url + "fi/");
  await started("fi");
  // The new worker takes over once it has its whole copy.
  await until((o) => caches.keys().then((k) => k.length === 1 && k[0] !== o), old, "the new copy");
  await page.goto(server.url + "fi/");
  await started("fi");
  assert.equal(await page.evaluate(() => document.documentElement.dataset.build), "new",
               "the second load shows the new site");

  await context.setOffline(true);
  await page.goto(server.url + "sv/");
  await started("sv");
  assert.equal(await page.evaluate(() => document.documentElement.dataset.build), "new");
});

test("offline, a language switch goes to a kept language or says it is not kept", async () => {
  // Still offline, on the Swedish page: English was never visited.
  await page.locator('#languages a[hreflang="en"]').click();
  const note = page.locator("#offline-note");
  await note.waitFor({ state: "visible" });
  assert.match(await note.textContent(), /inte sparat/);
  assert.equal(new URL(page.url()).pathname, "/sv/");
  await page.locator('#languages a[hreflang="fi"]').click();
  await page.waitForURL(/\/fi\/$/);
  await started("fi");

  // The start page with English remembered goes to a kept language instead.
  await page.evaluate(() => localStorage.setItem("bacsim-language", "en"));
  await page.goto(server.url);
  await page.waitForURL(/\/(fi|sv)\/$/);
  await page.waitForFunction(() => window.Module && Module.bacsimStatus.frames > 0);

  // Asked for by its address, the language not kept answers in its own words.
  await page.goto(server.url + "en/");
  assert.equal(await page.evaluate(() => document.documentElement.lang), "en");
  assert.match(await page.locator("main").textContent(), /not kept on this device/);
  assert.deepEqual(await page.locator("main a").evaluateAll((as) => as.map((a) => a.hreflang)).then((l) => l.sort()),
                   ["fi", "sv"]);
  await context.setOffline(false);
});
