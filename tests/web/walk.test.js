// The whole program in headless Chromium, walked through every screen with the mouse
// and the keys, each frame compared pixel for pixel with what the desktop program
// presents for the same input (bacsim-web-replay, the headless backend); then the quit.
"use strict";
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const { test, before, after } = require("node:test");
const s = require("./support.js");
const results = require("./results.js");

const reference = fs.mkdtempSync(path.join(os.tmpdir(), "bacsim-walk-"));
let server, browser, context, page, errors;

before(async () => {
  execFileSync(path.join(s.hostBuild, "tests/web/bacsim-web-replay"),
               [path.join(s.hostBuild, "S0001.LIB"), path.join(__dirname, "walk.txt"), reference]);
  server = await s.startServer();
  browser = await s.launch();
  context = await s.newContext(browser);
  ({ page, errors } = await s.openProgram(context, server.url));
});

after(async () => {
  await browser?.close();
  await server?.close();
  fs.rmSync(reference, { recursive: true, force: true });
});

// The files in the program's current directory, as the in-memory file system has them.
function temporaryFiles(p) {
  return p.evaluate(() => {
    const fsys = Module.FS;
    return fsys.readdir(fsys.cwd()).filter((n) => n !== "." && n !== "..").sort();
  });
}

function differingPixels(a, b) {
  let n = 0;
  for (let i = 0; i < a.length; i += 4)
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) ++n;
  return n;
}

const steps = () => JSON.parse(fs.readFileSync(path.join(reference, "steps.json"), "utf8"));

test("every screen of the walk is the desktop program's frame, pixel for pixel", async () => {
  const box = await page.locator("#screen").boundingBox();
  assert.equal(box.width, 640, "the walk runs at scale 1");
  // A picture pixel is the CSS pixel at the canvas's corner plus its coordinates.
  const at = (x, y) => [box.x + x, box.y + y];
  const mismatches = [];
  let shots = 0;
  for (const [index, step] of steps().entries()) {
    try {
      await perform(step);
    } catch (e) {
      const status = await page.evaluate(() => JSON.stringify(Module.bacsimStatus));
      throw new Error(`step ${index + 1} ${JSON.stringify(step)}: ${e.message} (${status})`);
    }
  }
  async function perform(step) {
    if (step.op === "move" || step.op === "click" || step.op === "rclick") {
      await page.mouse.move(...at(step.x, step.y));
      await s.settle(page);
      if (step.op === "move") return;
      const button = step.op === "click" ? "left" : "right";
      await page.mouse.down({ button });
      await s.settle(page);
      await page.mouse.up({ button });
      await s.settle(page);
    } else if (step.op === "key") {
      await page.keyboard.press(step.key);
      await s.settle(page);
    } else if (step.op === "shot") {
      ++shots;
      const want = fs.readFileSync(path.join(reference, step.name + ".rgba"));
      const canvas = await s.canvasPixels(page);
      const shot = s.decodePng(await page.locator("#screen").screenshot());
      const files = await temporaryFiles(page);
      const wantFiles = fs.readFileSync(path.join(reference, step.name + ".files"), "utf8")
        .split("\n").filter(Boolean);
      const inCanvas = differingPixels(canvas, want);
      const onScreen = shot.width === 640 && shot.height === 480
        ? differingPixels(shot.rgba, want) : -1;
      if (inCanvas || onScreen)
        mismatches.push(`${step.name}: ${inCanvas} pixels differ in the canvas, ` +
                        `${onScreen} in the screenshot`);
      if (files.join() !== wantFiles.join())
        mismatches.push(`${step.name}: files ${files.join(" ") || "none"}, ` +
                        `the desktop has ${wantFiles.join(" ") || "none"}`);
      if (inCanvas || onScreen) fs.writeFileSync(path.join(s.site, "..", `walk-${step.name}.png`),
                                                 await page.locator("#screen").screenshot());
    }
  }
  assert.ok(shots >= 30, "the walk has its shots");
  assert.deepEqual(mismatches, []);
  assert.deepEqual(errors, []);

  // Each press and key against the first frame that reached the canvas after it.
  const { frames, inputs } = await page.evaluate(() => ({ frames: window.__frames,
                                                         inputs: window.__inputs }));
  const latencies = [];
  inputs.forEach((input, i) => {
    const until = i + 1 < inputs.length ? inputs[i + 1].t : Infinity;
    const next = frames.find((t) => t >= input.t);
    if (next !== undefined && next < until) latencies.push(next - input.t);
  });
  assert.ok(latencies.length > inputs.length / 2,
            `a changed frame after most inputs (${latencies.length} of ${inputs.length})`);
  results.record("input to changed frame", results.percentiles(latencies, "ms"));
});

test("the quit ends the program, leaves no file, and the page offers a new start", async () => {
  await page.waitForFunction(() => Module.bacsimStatus.ended, null, { timeout: 10000 });
  const end = JSON.parse(fs.readFileSync(path.join(reference, "end.json"), "utf8"));
  assert.equal(end.exitCode, 0);
  assert.equal(await page.evaluate(() => Module.bacsimStatus.exitCode), 0);
  assert.deepEqual(await temporaryFiles(page), []);
  assert.equal(await page.locator("#text-screen").isVisible(), true);
  assert.equal(await page.locator("#end-note").textContent(), "Ohjelma on päättynyt.");
  const restart = page.locator("#restart");
  assert.equal(await restart.isVisible(), true);
  assert.equal(await page.locator("#save-picture").isDisabled(), true, "nothing left to save");
  await restart.click();
  await page.waitForFunction(() => window.Module && Module.bacsimStatus.frames > 0 &&
                             !Module.bacsimStatus.ended, null, { timeout: 20000 });
  await s.settle(page);
  const want = fs.readFileSync(path.join(reference, "start.rgba"));
  assert.equal(differingPixels(await s.canvasPixels(page), want), 0, "started again");
});
