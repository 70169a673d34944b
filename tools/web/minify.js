// Shrinks one of the page's scripts for the visitor's download with Debian's terser
// (node-terser): local names shortened, dead code and comments dropped. Names at the
// top of a script and every property stay as written, since the page's scripts, the
// program's runtime and the worker reach each other through them.
//
//   node tools/web/minify.js IN.js > OUT.js
"use strict";
const fs = require("node:fs");
const { minify } = require("terser");

minify(fs.readFileSync(process.argv[2], "utf8"), { compress: true, mangle: true, ecma: 2017 })
  .then((result) => process.stdout.write(result.code))
  .catch((error) => {
    console.error(`minify.js: ${process.argv[2]}: ${error.message}`);
    process.exit(1);
  });
