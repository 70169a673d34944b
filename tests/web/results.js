// Figures the browser tests measure, printed and kept in one file for bench/README.md
// (BACSIM_WEB_RESULTS, default build-web/web-results.json).
"use strict";
const fs = require("node:fs");
const path = require("node:path");

const file = process.env.BACSIM_WEB_RESULTS ||
  path.resolve(__dirname, "../../build-web/web-results.json");

function record(name, value) {
  let all = {};
  try { all = JSON.parse(fs.readFileSync(file, "utf8")); } catch {}
  all[name] = value;
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, JSON.stringify(all, null, 2) + "\n");
  console.log(`# ${name}: ${JSON.stringify(value)}`);
}

function percentiles(values, unit) {
  const v = [...values].sort((a, b) => a - b);
  const at = (q) => v[Math.min(v.length - 1, Math.floor(q * v.length))];
  const round = (x) => Math.round(x * 100) / 100;
  return { count: v.length, unit, median: round(at(0.5)), p90: round(at(0.9)),
           max: round(v[v.length - 1]) };
}

module.exports = { record, percentiles };
