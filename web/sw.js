// Keeps every file of the page, so that after the first visit the program starts
// without a network. The build fills in the version (a digest of every file it serves)
// and the file lists: the files every language shares, and each language's own folder.
// A page registers the worker with its language (sw.js?lang=sv); the worker keeps the
// shared files, that language's and every language an earlier copy kept, so a new build
// keeps each visited language offline. Every file is fetched past the browser's HTTP
// cache: a server that lets the browser keep files for a month must not leave an old
// file in a new copy.
const CACHE = "bacsim-@VERSION@";
const FILES = @FILES@;
const NOT_OFFLINE = @NOT_OFFLINE@;
const LANGUAGE = new URL(self.location).searchParams.get("lang");

// The languages the copies already here hold.
function keptLanguages() {
  return caches.keys().then((keys) => Promise.all(
    keys.filter((k) => k.startsWith("bacsim-")).map((k) => caches.open(k).then((cache) =>
      Promise.all(Object.keys(FILES.languages).map((lang) =>
        cache.match(lang + "/").then((hit) => (hit ? lang : null))))))))
    .then((found) => [].concat(...found).filter(Boolean));
}

self.addEventListener("install", (event) => {
  event.waitUntil(keptLanguages().then((kept) => {
    const wanted = new Set(kept.concat(LANGUAGE in FILES.languages ? [LANGUAGE] : []));
    let files = FILES.shared;
    for (const lang of wanted) files = files.concat(FILES.languages[lang]);
    return caches.open(CACHE).then((cache) => Promise.all(files.map((file) =>
      fetch(new Request(file, {cache: "reload"})).then((response) => {
        if (!response.ok) throw new Error(file + ": " + response.status);
        return cache.put(file, response);
      }))));
  }).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(
        keys.filter((k) => k.startsWith("bacsim-") && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

// A page of a language this device does not keep, asked for without a network: a short
// page in that language that names the languages it does keep.
function notKept(url) {
  const lang = Object.keys(FILES.languages).find((l) => url.pathname.endsWith("/" + l + "/"));
  return keptLanguages().then((kept) => {
    const links = kept.map((l) => `<a href="../${l}/" hreflang="${l}">${FILES.names[l]}</a>`);
    const body = `<!doctype html><html lang="${lang || "fi"}"><meta charset="utf-8">` +
      `<meta name="viewport" content="width=device-width, initial-scale=1">` +
      `<title>${FILES.names[lang] || ""}</title>` +
      `<style>body{background:#000;color:#ccc;font:15px/1.4 system-ui,sans-serif;margin:16px}` +
      `a{color:#aac;margin-right:12px}</style>` +
      `<main><p>${NOT_OFFLINE[lang] || NOT_OFFLINE.fi}</p><p>${links.join(" ")}</p></main>`;
    return new Response(body, {headers: {"Content-Type": "text/html; charset=utf-8"}});
  });
}

self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  const url = new URL(event.request.url);
  // Looked up by name, never opened: a worker that is being replaced must not make its
  // cache again once the new one has deleted it.
  event.respondWith(
    caches.match(event.request, {ignoreSearch: true, cacheName: CACHE})
      .then((hit) => hit || fetch(event.request).catch((error) => {
        if (event.request.mode === "navigate") return notKept(url);
        throw error;
      })));
});
