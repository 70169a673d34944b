// The page and the browser edition's goals: the download, the first frame, the start
// without a network after the first visit, the idle cost, the decoder against its
// native build, and what the page offers around the program.
"use strict";
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const zlib = require("node:zlib");
const { execFileSync, spawn } = require("node:child_process");
const { test, before, after } = require("node:test");
const s = require("./support.js");
const results = require("./results.js");

let server, browser;

before(async () => {
  server = await s.startServer();
  browser = await s.launch();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The goal: what a visitor downloads, at most 200 KB gzipped, in every language. A
// visitor downloads the shared files and one language's folder; each file is counted as
// a server sends it: the wasm and the library as the build packed them (the page unpacks
// them), which is what every server sends, and the scripts and pages gzipped (gzip -9),
// as a server that compresses sends them (python3 -m http.server sends them as they
// are, some 60 KB more). The goal is recorded, met or not; the ceiling, a few per cent
// above today's download, fails the run, so that no file grows unnoticed.
const kGoalBytes = 200000;
const kCeilingBytes = 210000;

test("a visitor downloads no more than the ceiling for one language, the goal recorded", () => {
  const sizes = {};
  const gzipped = (name) => {
    const data = fs.readFileSync(path.join(s.site, name));
    const packed = name.endsWith(".gz");
    sizes[name] = { bytes: data.length,
                    gzipped: packed ? data.length : zlib.gzipSync(data, { level: 9 }).length };
    return sizes[name].gzipped;
  };
  let shared = 0;
  for (const name of fs.readdirSync(s.site).sort()) {
    if (!fs.statSync(path.join(s.site, name)).isDirectory()) shared += gzipped(name);
  }
  const totals = {};
  for (const lang of ["fi", "sv", "en"]) {
    totals[lang] = shared;
    for (const name of fs.readdirSync(path.join(s.site, lang)).sort())
      totals[lang] += gzipped(path.join(lang, name));
  }
  const total = Math.max(...Object.values(totals));
  results.record("files", sizes);
  results.record("files gzipped in all, for one language", { bytes: total, perLanguage: totals,
                                                             goal: kGoalBytes,
                                                             goalMet: total <= kGoalBytes,
                                                             ceiling: kCeilingBytes });
  assert.ok(sizes["fi/S0001.LIB.gz"] && sizes["bacsim.wasm.gz"] && sizes["sw.js"], "the site is built");
  assert.ok(total <= kCeilingBytes, `${JSON.stringify(totals)} bytes gzipped`);
});

// Beside the figure, where the time went on the way to it: when the page, the wasm and
// the library had arrived, when the wasm was compiled and instantiated, the library
// unpacked and the program's main began (the page's own marks), each the median over
// the loads.
test("the first frame comes soon after navigation on a fresh load", async () => {
  const times = [];
  const steps = {};
  for (let i = 0; i < 5; ++i) {
    const context = await s.newContext(browser);  // nothing cached, no service worker
    const { page } = await s.openProgram(context, server.url);
    const load = await page.evaluate(() => {
      const at = { "page arrived": performance.getEntriesByType("navigation")[0].responseEnd };
      for (const e of performance.getEntriesByType("resource")) {
        if (e.name.endsWith("/bacsim.wasm.gz")) at["wasm arrived"] = e.responseEnd;
        if (e.name.endsWith("/S0001.LIB.gz")) at["library arrived"] = e.responseEnd;
      }
      for (const e of performance.getEntriesByType("mark"))
        if (e.name.startsWith("bacsim-")) at[e.name.slice(7)] = e.startTime;
      return { first: window.__frames[0], at };
    });
    times.push(load.first);
    for (const [step, t] of Object.entries(load.at)) (steps[step] ??= []).push(t);
    await context.close();
  }
  const breakdown = {};
  for (const [step, t] of Object.entries(steps))
    breakdown[step] = results.percentiles(t, "ms").median;
  results.record("first frame after navigation",
                 { ...results.percentiles(times, "ms"), stepsMedian: breakdown });
  assert.ok(times.every((t) => t > 0));
});

// The site serves the library packed (twice where that gains); the program must read the
// desktop's bytes, also from a server that sends the packed files gzip-encoded, so that
// the browser has unpacked them once before the page sees them.
test("the program reads each language's library byte for byte as the desktop does", async (t) => {
  const encoding = await s.startServer(s.site, (file) =>
    file.endsWith(".gz") ? { "Content-Encoding": "gzip" } : {});
  t.after(() => encoding.close());
  const context = await s.newContext(browser);
  for (const [lang, url] of [["fi", server.url], ["sv", server.url], ["en", server.url],
                             ["sv", encoding.url]]) {
    const page = await context.newPage();
    await page.goto(`${url}${lang}/`);
    await page.waitForFunction(() => window.Module && Module.bacsimStatus.frames > 0, null,
                               { timeout: 20000 });
    const read = Buffer.from(await page.evaluate(
        () => Array.from(Module.FS.readFile("/bacsim/S0001.LIB"))));
    assert.ok(read.equals(fs.readFileSync(path.join(s.hostBuild, lang, "S0001.LIB"))),
              `${lang} from ${url}: ${read.length} bytes read`);
    await page.close();
  }
  await context.close();
});

test("after the first visit the program starts with no server at all", async (t) => {
  const own = await s.startServer();
  t.after(() => own.close());
  const context = await s.newContext(browser);
  const { page } = await s.openProgram(context, own.url);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await own.close();
  await page.reload();
  await page.waitForFunction(() => Module.bacsimStatus.frames > 0, null, { timeout: 20000 });
  await s.settle(page);
  const offline = await page.evaluate(() => window.__frames[0]);
  results.record("first frame offline, from the service worker", Math.round(offline * 10) / 10);
  assert.equal(await page.evaluate(() => Module.bacsimStatus.ended), false);
  await context.close();
});

// The goal: a waiting screen at a blank page's level, under half a per cent of one core
// over all of chromium's processes.
const kGoalIdlePercent = 0.5;

// Every process's parent and its CPU time in clock ticks (/proc/PID/stat).
function processParents() {
  const parents = new Map();
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const text = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
      const fields = text.slice(text.lastIndexOf(")") + 2).split(" ");
      parents.set(Number(entry), { ppid: Number(fields[1]),
                                   ticks: Number(fields[11]) + Number(fields[12]) });
    } catch {}
  }
  return parents;
}

// The processes this one has started itself.
const children = () => new Set([...processParents()].filter(([, p]) => p.ppid === process.pid)
                                                    .map(([pid]) => pid));

// The CPU time of every thread of a browser's processes (the browser and all its
// children), in nanoseconds from /proc/PID/task/TID/schedstat, and each process's whole
// time in clock ticks. A tick is 10 ms, a fifth of the goal over a round of a few
// seconds, so the rounds are taken by the nanosecond; the ticks, which also keep the
// time of threads that have ended, are added up over all the rounds of a kind as a
// second figure.
function cpuSnapshot(browserPid) {
  const parents = processParents();
  const mine = new Set([browserPid]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [pid, st] of parents)
      if (!mine.has(pid) && mine.has(st.ppid)) { mine.add(pid); grew = true; }
  }
  const processes = new Map();
  for (const pid of mine) {
    let kind = "browser", threads = new Map();
    try {
      // Chromium writes its whole command line into the first argument.
      const args = fs.readFileSync(`/proc/${pid}/cmdline`, "utf8").split(/[\0 ]/);
      const type = args.find((a) => a.startsWith("--type="));
      const sub = args.find((a) => a.startsWith("--utility-sub-type="));
      if (type) kind = sub ? sub.split(".").pop() : type.slice(7);
      // The renderer of chromium's own pages, not of the one the test opened.
      if (args.includes("--top-chrome-webui")) kind = "chromium's own renderer";
      for (const tid of fs.readdirSync(`/proc/${pid}/task`)) {
        try {
          threads.set(tid, Number(fs.readFileSync(`/proc/${pid}/task/${tid}/schedstat`, "utf8")
                                    .split(" ")[0]));
        } catch {}
      }
    } catch { continue; }
    processes.set(pid, { kind, ticks: parents.get(pid).ticks, threads });
  }
  return { at: process.hrtime.bigint(), processes };
}

// A round's CPU share of one core, in all and by kind of process. Whatever started during
// the round counts whole; a process that ended takes its time along.
function cpuRound(before, after) {
  const seconds = Number(after.at - before.at) / 1e9;
  const byKind = {};
  let ns = 0, ticks = 0;
  for (const [pid, p] of after.processes) {
    const was = before.processes.get(pid);
    let used = 0;
    for (const [tid, t] of p.threads) used += t - (was?.threads.get(tid) ?? 0);
    ns += used;
    ticks += p.ticks - (was?.ticks ?? 0);
    byKind[p.kind] = (byKind[p.kind] ?? 0) + used;
  }
  const percent = (x) => Math.round(1e4 * x / seconds) / 1e4;
  for (const k of Object.keys(byKind)) byKind[k] = percent(100 * byKind[k] / 1e9);
  return { percent: percent(100 * ns / 1e9), seconds, ticks, byKind };
}

// The page's own wake-ups, counted by the test: every timer and animation frame callback
// that runs, beside the program's frames and the wakes of its wait.
const countCallbacks = () => {
  window.__callbacks = 0;
  for (const name of ["setTimeout", "setInterval", "requestAnimationFrame"]) {
    const original = window[name];
    window[name] = function (callback, ...rest) {
      if (typeof callback !== "function") return original.call(this, callback, ...rest);
      return original.call(this, function (...a) {
        window.__callbacks++;
        return callback.apply(this, a);
      }, ...rest);
    };
  }
};

// Blank page and waiting main menu take turns in the same tab, a round each and in the
// order blank, menu, menu, blank, blank, menu..., so that chromium's own timed work (some
// of it comes tens of seconds after its start, some again and again) and the machine's
// other load fall on either kind alike rather than on the one that keeps its place in the
// turn; the median round of each kind is the figure. Every round loads its page anew and
// starts a while after it has settled, past the work of loading it.
//
// Nothing of ours may run while the menu waits: no wake of the program's wait, no frame,
// no timer or animation frame callback of the page, no CSS animation. That is asserted,
// as no load of the machine can change it; the share of a core is recorded beside the
// goal. The rounds have a browser of their own, started for them, so that whatever the
// other tests left going in theirs falls in no round.
test("a waiting screen costs what a blank page costs", async (t) => {
  const kRounds = 7, kRoundMs = 4000, kSettleMs = 2000;
  const started = children();
  const own = await s.launch();
  t.after(() => own.close());
  const [browserPid, ...others] = [...children()].filter((pid) => !started.has(pid));
  assert.ok(browserPid && others.length === 0, "the rounds' browser is known");
  const context = await s.newContext(own);
  await context.addInitScript(countCallbacks);
  // A first visit, unmeasured, installs the service worker, as any visit after it finds.
  const { page } = await s.openProgram(context, server.url);
  await page.evaluate(() => navigator.serviceWorker.ready);
  const rounds = { blankPage: [], mainMenuWaiting: [] };
  const measure = async (kind) => {
    await sleep(kSettleMs);
    const before = cpuSnapshot(browserPid);
    await sleep(kRoundMs);
    const round = cpuRound(before, cpuSnapshot(browserPid));
    rounds[kind].push(round);
  };
  const ownWork = () => page.evaluate(() => ({ wakes: Module.bacsimStatus.wakes,
                                               frames: Module.bacsimStatus.frames,
                                               callbacks: window.__callbacks,
                                               waiting: !!Module.bacsimStatus.waiting,
                                               animations: document.getAnimations().length }));
  const blankRound = async () => {
    await page.goto("about:blank");
    await measure("blankPage");
  };
  const waitingRound = async () => {
    await s.openProgram(context, server.url, page);
    const box = await page.locator("#screen").boundingBox();
    await page.mouse.click(box.x + 320, box.y + 240);  // on to the main menu, which waits
    await s.settle(page);
    const before = await ownWork();
    assert.equal(before.waiting, true);
    assert.equal(before.animations, 0, "a CSS animation or transition runs on the menu");
    await measure("mainMenuWaiting");
    const after = await ownWork();
    assert.deepEqual(after, before, `round ${rounds.mainMenuWaiting.length}: ours ran while waiting`);
  };
  for (let r = 0; r < kRounds; ++r) {
    for (const round of r % 2 ? [waitingRound, blankRound] : [blankRound, waitingRound])
      await round();
  }
  await context.close();
  const median = (list) => {
    const v = list.map((x) => x.percent).sort((a, b) => a - b);
    return Math.round(100 * v[v.length >> 1]) / 100;
  };
  const hz = Number(execFileSync("getconf", ["CLK_TCK"], { encoding: "utf8" }));
  const sum = (kind, field) => rounds[kind].reduce((t, x) => t + x[field], 0);
  const tickShare = (kind) =>
    Math.round(100 * 100 * sum(kind, "ticks") / hz / sum(kind, "seconds")) / 100;
  const waiting = median(rounds.mainMenuWaiting);
  results.record("idle, % of a core over all of chromium's processes", {
    blankPage: median(rounds.blankPage), mainMenuWaiting: waiting, goal: kGoalIdlePercent,
    goalMet: waiting < kGoalIdlePercent,
    allRoundsByTicks: { blankPage: tickShare("blankPage"),
                        mainMenuWaiting: tickShare("mainMenuWaiting") },
    rounds: Object.fromEntries(Object.entries(rounds).map(([k, list]) => [k, list.map((x) => ({
      percent: Math.round(100 * x.percent) / 100,
      byKind: Object.fromEntries(Object.entries(x.byKind).filter(([, v]) => v >= 0.005)
                                   .map(([n, v]) => [n, Math.round(100 * v) / 100])) }))])),
  });
  assert.ok(rounds.mainMenuWaiting.every((x) => Number.isFinite(x.percent) && x.percent > 0),
            "the rounds were measured");
});

// The goal: the decoder in the browser within 1.25 times the same source built natively
// at the browser's vector width, 128 bits (the SSE4 kernels), screen by screen. The
// desktop's own choice (AVX2 where the CPU has it) is a second figure beside the goal's:
// twice the width, which wasm SIMD does not have.
const kGoalDecodeRatio = 1.25;

// The native runs and the browser take turns, a round each (every full screen decoded
// 40 times), 30 rounds each, so that whatever else the machine does slows all of them
// alike; for each screen the fastest round of each counts.
test("the decoder in the browser against its native build, taking turns", async (t) => {
  const kRounds = 30;
  const library = path.join(s.hostBuild, "S0001.LIB");
  // A native build in --rounds form: one round for each line it is sent.
  const startNative = (name, options = []) => {
    const child = spawn(path.join(s.hostBuild, "bench", name), [...options, "--rounds", library],
                        { stdio: ["pipe", "pipe", "inherit"] });
    t.after(() => child.kill());
    let text = "", ended = null, waiting = () => {};
    child.stdout.setEncoding("utf8");
    child.stdout.on("data", (d) => { text += d; waiting(); });
    child.on("exit", (code) => { ended = new Error(`${name} ended (${code})`); waiting(); });
    // What it prints up to the next `end`, once it has.
    const until = (end) => new Promise((resolve, reject) => {
      waiting = () => {
        const at = text.indexOf(end);
        if (at >= 0) {
          waiting = () => {};
          resolve(text.slice(0, at));
          text = text.slice(at + end.length);
        } else if (ended) {
          reject(ended);
        }
      };
      waiting();
    });
    return { ready: until("ready\n"),
             round: () => { child.stdin.write("\n"); return until("round end\n"); } };
  };
  const natives = { native128Us: startNative("bacsim-decode-timing", ["--kernels", "SSE4"]),
                    nativeBestUs: startNative("bacsim-decode-timing") };

  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "bacsim-decode-"));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  const wasm = path.join(s.root, "build-web/wasm/bench");
  for (const f of ["bacsim-decode-timing.js", "bacsim-decode-timing.wasm"])
    fs.copyFileSync(path.join(wasm, f), path.join(dir, f));
  fs.copyFileSync(library, path.join(dir, "S0001.LIB"));
  fs.writeFileSync(path.join(dir, "index.html"), `<!doctype html><script>
    var Module = { lines: [], print: (t) => Module.lines.push(t),
      preRun: [() => { Module.addRunDependency("lib");
        fetch("S0001.LIB").then((r) => r.arrayBuffer()).then((b) => {
          Module.FS.mkdirTree("/bacsim");
          Module.FS.writeFile("/bacsim/S0001.LIB", new Uint8Array(b));
          Module.removeRunDependency("lib"); }); }] };
    </script><script src="bacsim-decode-timing.js"></script>`);
  // Cross-origin isolated, the page's clock ticks in microseconds rather than in tenths
  // of a millisecond: the rounds are then timed as finely as the native ones.
  const own = await s.startServer(dir, { "Cross-Origin-Opener-Policy": "same-origin",
                                         "Cross-Origin-Embedder-Policy": "require-corp" });
  t.after(() => own.close());
  const context = await s.newContext(browser);
  t.after(() => context.close());
  const page = await context.newPage();
  await page.goto(own.url);
  await page.waitForFunction(() => Module.lines.includes("ready"), null, { timeout: 30000 });
  const isolated = await page.evaluate(() => crossOriginIsolated);
  await page.evaluate(() => Module._bacsim_decode_warm_up());
  for (const n of Object.values(natives)) await n.ready;

  const parse = (text) => text.split("\n").filter((l) => l.startsWith("decode "))
    .map((l) => l.split(" ")).map(([, name, us]) => [name, Number(us)]);
  const best = {};
  const keep = (figure, text) => {
    for (const [name, us] of parse(text)) {
      best[name] ??= {};
      best[name][figure] = Math.min(best[name][figure] ?? Infinity, us);
    }
  };
  for (let r = 0; r < kRounds; ++r) {
    for (const [figure, n] of Object.entries(natives)) keep(figure, await n.round());
    keep("browserUs", await page.evaluate(() => {
      Module.lines = [];
      Module._bacsim_decode_round();
      return Module.lines.join("\n");
    }));
  }

  const round2 = (x) => Math.round(100 * x) / 100;
  const rows = Object.entries(best).map(([name, b]) => ({
    name, native128Us: b.native128Us, browserUs: b.browserUs,
    ratio: round2(b.browserUs / b.native128Us),
    nativeBestUs: b.nativeBestUs, ratioToBest: round2(b.browserUs / b.nativeBestUs) }));
  const worst = Math.max(...rows.map((r) => r.ratio));
  results.record("decode per screen, browser against native at 128 bits, taking turns", rows);
  results.record("decode, worst ratio", { ratio: worst, goal: kGoalDecodeRatio,
                                          goalMet: worst <= kGoalDecodeRatio,
                                          againstBest: Math.max(...rows.map((r) => r.ratioToBest)),
                                          rounds: kRounds, clockIsolated: isolated });
  assert.ok(rows.length >= 10, "every screen decoded");
  for (const r of rows)
    assert.ok(r.native128Us > 0 && r.browserUs > 0 && r.nativeBestUs > 0, `${r.name} timed by all`);
});

test("the page fits common window sizes without scroll bars, at whole multiples", async () => {
  const context = await s.newContext(browser);
  const { page } = await s.openProgram(context, server.url);
  const seen = [];
  for (const [w, h, scale] of [[800, 600, 1], [1024, 768, 1], [1280, 720, 1], [1366, 768, 1],
                               [1440, 900, 1], [1920, 1080, 2], [2560, 1440, 2]]) {
    await page.setViewportSize({ width: w, height: h });
    // The page fits the canvas on its resize event, which comes with the next frame at
    // the latest: two frames on, however loaded the machine.
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    const m = await page.evaluate(() => {
      const d = document.documentElement, c = document.getElementById("screen");
      return { scrolls: d.scrollWidth > d.clientWidth || d.scrollHeight > d.clientHeight,
               width: c.getBoundingClientRect().width };
    });
    seen.push(`${w}x${h}: ${m.scrolls ? "scroll bars" : "no scroll bars"}, scale ${m.width / 640}`);
    assert.equal(m.scrolls, false, `${w}x${h}`);
    assert.equal(m.width, 640 * scale, `${w}x${h}`);
  }
  assert.equal(await page.locator("#screen").evaluate((c) => getComputedStyle(c).cursor), "none");
  assert.equal(await page.title(), "Promillelaskuri");
  assert.match(await page.locator("footer").textContent(), /Enter valitsee/);
  await context.close();
});

test("keys reach the program only while the canvas has the focus", async () => {
  const context = await s.newContext(browser);
  const { page } = await s.openProgram(context, server.url);
  await s.settle(page);
  const taken = () => page.evaluate(() => Module.bacsimStatus.eventsTaken);
  await page.locator("#save-picture").focus();
  const before = await taken();
  await page.keyboard.press("ArrowRight");
  await sleep(200);
  assert.equal(await taken(), before, "a key with the focus on a page button");
  await page.locator("#screen").focus();
  await page.keyboard.press("ArrowRight");
  await s.settle(page);
  assert.equal(await taken(), before + 1, "a key with the focus on the canvas");
  await context.close();
});

test("the picture is saved as PNG, and the full-screen button fills the screen", async () => {
  const context = await s.newContext(browser);
  const { page } = await s.openProgram(context, server.url);
  await s.settle(page);
  const [download] = await Promise.all([page.waitForEvent("download"),
                                        page.locator("#save-picture").click()]);
  assert.equal(download.suggestedFilename(), "promillelaskuri.png");
  const png = s.decodePng(fs.readFileSync(await download.path()));
  assert.equal(png.width, 640);
  assert.equal(png.height, 480);
  assert.ok(png.rgba.equals(await s.canvasPixels(page)), "the PNG holds the canvas's pixels");
  // The keys are the program's again, not the button's.
  assert.equal(await page.evaluate(() => document.activeElement.id), "screen");
  const taken = await page.evaluate(() => Module.bacsimStatus.eventsTaken);
  await page.keyboard.press("ArrowRight");
  await s.settle(page);
  assert.equal(await page.evaluate(() => Module.bacsimStatus.eventsTaken), taken + 1);

  await page.locator("#full-screen").click();
  await page.waitForFunction(() => document.fullscreenElement === document.documentElement, null,
                             { timeout: 5000 });
  await page.locator("#full-screen").click();
  await page.waitForFunction(() => !document.fullscreenElement, null, { timeout: 5000 });
  await context.close();
});

test("a start-up failure shows on the text screen with the end state", async (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "bacsim-nolib-"));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  fs.cpSync(s.site, dir, { recursive: true, filter: (f) => path.basename(f) !== "S0001.LIB.gz" });
  const own = await s.startServer(dir);
  t.after(() => own.close());
  const context = await s.newContext(browser);
  const page = await context.newPage();
  await page.goto(own.url);
  await page.waitForFunction(() => window.Module && Module.bacsimStatus.ended, null,
                             { timeout: 20000 });
  assert.equal(await page.evaluate(() => Module.bacsimStatus.exitCode), 1);
  assert.equal(await page.locator("#console").textContent(),
               "\n\nError: file /bacsim/S0001.LIB not found.\n");
  assert.equal(await page.locator("#end-note").textContent(),
               "Ohjelma päättyi virheeseen (koodi 1).");
  assert.equal(await page.locator("#restart").isVisible(), true);
  assert.equal(await page.locator("#save-picture").isDisabled(), true, "nothing left to save");
  await context.close();
});
