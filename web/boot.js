// The start of the two big downloads, the program's wasm and the picture library, while
// the page's head is still being read: the wasm is compiled as it arrives, on the
// browser's own threads, and neither waits for the page's other scripts to come and
// run. The build puts this into each language's page itself, so it costs no request.
//
// Both are served as the build deflated them (zopfli packs them tighter than a server's
// own gzip does), and unpacked here as they arrive; the program reads the library's
// bytes unchanged. A server that marks a .gz file as gzip-encoded has had the browser
// unpack it once already, so only a body that starts with gzip's mark is unpacked.
"use strict";
var BACSIM_BOOT = (function () {
  // A body that starts with gzip's mark is unpacked, and what comes out looked at again:
  // the build packs a file twice where the second pass still gains (the picture
  // library's packed bytes repeat further apart than one pass can reach).
  function peeled(stream, depth) {
    var reader = stream.getReader();
    return reader.read().then(function (first) {
      var body = new ReadableStream({
        start: function (c) { first.done ? c.close() : c.enqueue(first.value); },
        pull: function (c) {
          return reader.read().then(function (r) { r.done ? c.close() : c.enqueue(r.value); });
        },
      });
      var head = first.value;
      if (depth < 2 && head && head[0] === 0x1f && head[1] === 0x8b)
        return peeled(body.pipeThrough(new DecompressionStream("gzip")), depth + 1);
      return body;
    });
  }
  function unpacked(response) {
    if (!response.ok) throw new Error(response.status);
    return peeled(response.body, 0).then(function (body) {
      return new Response(body, {headers: {"Content-Type": "application/wasm"}});
    });
  }
  // Each step's end is marked on the page's clock, for whoever times the start.
  function marked(name) {
    return function (value) {
      performance.mark(name);
      return value;
    };
  }
  var boot = {
    library: fetch("S0001.LIB.gz").then(unpacked).then(function (r) { return r.arrayBuffer(); })
      .then(marked("bacsim-library-unpacked")),
    program: null,
  };
  if (typeof WebAssembly === "object") {
    boot.program = WebAssembly.compileStreaming(
        fetch("../bacsim.wasm.gz", {credentials: "same-origin"}).then(unpacked))
      .then(marked("bacsim-wasm-compiled"));
  }
  // Whoever takes them up says what a failure means; until then none is reported twice.
  boot.library.catch(function () {});
  if (boot.program) boot.program.catch(function () {});
  return boot;
})();
