// Keeps every file of the page, so that after the first visit the program starts
// without a network. The build fills in the version and the file lists: the files every
// language shares, and each language's own folder. A page registers the worker with its
// language (sw.js?lang=sv), and the worker keeps the shared files and that language's;
// a page in another language registers it again and adds its own. A new build is a new
// cache, and the old one goes when the new worker takes over.
const CACHE = "bacsim-@VERSION@";
const FILES = @FILES@;
const LANGUAGE = new URL(self.location).searchParams.get("lang");

self.addEventListener("install", (event) => {
  const files = FILES.shared.concat(FILES.languages[LANGUAGE] || []);
  event.waitUntil(
    caches.open(CACHE).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(
        keys.filter((k) => k.startsWith("bacsim-") && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(event.request, {ignoreSearch: true}))
      .then((hit) => hit || fetch(event.request)));
});
