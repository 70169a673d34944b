// Shrinks one of the page's scripts for the visitor's download with Debian's terser
// (node-terser): local names shortened, dead code and comments dropped. Names at the
// top of a script and every property stay as written, since the page's scripts, the
// program's runtime and the worker reach each other through them; with --toplevel
// (the program's runtime, which the others reach only through its Module) the names at
// its top are shortened too and the functions nothing calls are dropped.
//
//   node tools/web/minify.js [--toplevel] IN.js > OUT.js
//   node tools/web/minify.js --html IN.html > OUT.html
"use strict";
const fs = require("node:fs");
const { minify } = require("terser");

// A page: its comments and the indentation of its lines go, the style sheet's comments
// and line breaks too; what the visitor reads and the scripts stay as they are.
function page(html) {
  return html.replace(/<!--[\s\S]*?-->\n?/g, "").replace(/\n[ \t]+/g, "\n")
    .replace(/<style>[\s\S]*?<\/style>/, (css) =>
      css.replace(/\/\*[\s\S]*?\*\//g, "").replace(/\s*\n\s*/g, " ")
        .replace(/\s*([{};,>])\s*/g, "$1").replace(/:\s+/g, ":").replace(/;}/g, "}"));
}
if (process.argv[2] === "--html") {
  process.stdout.write(page(fs.readFileSync(process.argv[3], "utf8")));
  process.exit(0);
}

const toplevel = process.argv[2] === "--toplevel";
const file = process.argv[toplevel ? 3 : 2];
const options = toplevel
  ? { compress: { toplevel: true, passes: 2 }, mangle: { toplevel: true, reserved: ["Module"] },
      toplevel: true, ecma: 2017 }
  : { compress: true, mangle: true, ecma: 2017 };
minify(fs.readFileSync(file, "utf8"), options)
  .then((result) => process.stdout.write(result.code))
  .catch((error) => {
    console.error(`minify.js: ${file}: ${error.message}`);
    process.exit(1);
  });
