#!/usr/bin/env bash
# Builds the browser edition: a folder of static files that any web server can serve.
#
#   tools/web/build.sh [OUTPUT_DIR]      (default: build-web/site)
#
# The picture library and the icon come from the desktop build (BACSIM_HOST_BUILD,
# default build/), which is configured here when it is not there yet; the program is
# built with Debian's emscripten into build-web/wasm.
#
# BACSIM_WEB_SITE_ONLY=1 puts the site together from what is built already, writing
# nothing but OUTPUT_DIR and BACSIM_WEB_PACKED (the packed files' store, default
# build-web/packed); BACSIM_WEB_DIR takes the page's files from another folder than web/.
# The update test makes a changed site that way.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="$(mkdir -p "${1:-$root/build-web/site}" && cd "${1:-$root/build-web/site}" && pwd)"
host="${BACSIM_HOST_BUILD:-$root/build}"
wasm="$root/build-web/wasm"
jobs="${BACSIM_JOBS:-$(nproc)}"
web="${BACSIM_WEB_DIR:-$root/web}"
packed="${BACSIM_WEB_PACKED:-$root/build-web/packed}"
mkpictures="$host/tools/mkpictures/bacsim-mkpictures"

if [ -z "${BACSIM_WEB_SITE_ONLY:-}" ]; then
"$root/tools/web/setup.sh" --build-only
# emcc's optimiser needs acorn; a Node.js that is not Debian's does not look in Debian's
# module folder by itself.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

[ -f "$host/build.ninja" ] || cmake -S "$root" -B "$host" -G Ninja >/dev/null
cmake --build "$host" -j"$jobs" --target bacsim_pictures bacsim-mkpictures
"$mkpictures" --icon "$host/web-icon.png" 192 >/dev/null
"$mkpictures" --icon "$host/web-icon-512.png" 512 >/dev/null
"$mkpictures" --maskable-icon "$host/web-icon-maskable.png" 512 >/dev/null

[ -f "$wasm/build.ninja" ] || emcmake cmake -S "$root" -B "$wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBACSIM_TESTS=OFF >/dev/null
# Asyncify names each pattern of the remove list that matches nothing in a target; the
# list is shared by the program and the decoder's timing page, which has none of the
# screens, so those lines say nothing is wrong. Everything else the build says shows.
cmake --build "$wasm" -j"$jobs" 2>&1 | { grep -v "^warning: Asyncify removelist contained a non-matching pattern" || true; }
# Each function named to catch is still one of the program's: a renamed one would leave
# its catch catching nothing in the browser (web/exception-catchers.txt).
grep '^_Z' "$root/web/exception-catchers.txt" | while read -r name; do
  grep -rqaF --include='*.o' "$name" "$wasm/src" ||
    { echo "web build: $name (web/exception-catchers.txt) is none of the program's functions" >&2; exit 1; }
done
fi
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

# One folder per language with the page, its words and its picture library; the program
# and what does not speak is shared one folder up. The site's own first page sends a
# visitor on to a language.
#
# The page's own scripts go without their comments (they are for the source's readers,
# not the visitor's download). The wasm and the picture libraries are deflated
# here with zopfli, some 6 % tighter than gzip -9, and unpacked by the page; a library
# packed once is kept beside its source (build-web/packed), since zopfli takes seconds.
# The scripts are also shortened by terser (tools/web/minify.js): local names, comments
# and spaces, some 4 KB of the download, most of it in Emscripten's runtime.
minified() { node "$root/tools/web/minify.js" "$1"; }
mkdir -p "$packed"
# A second pass packs the packed picture library some 2 % tighter still (its members'
# packed bytes repeat at distances that one pass's window does not reach); it is kept
# only where it gains, and the page unpacks as often as it finds gzip's mark.
deflated() {  # SOURCE TARGET
  local key
  key=$(sha256sum "$1" | cut -c1-16).p2  # .p2: the store of packings that try a second pass
  if [ ! -f "$packed/$key.gz" ]; then
    zopfli -c --i15 "$1" >"$packed/$key.once"
    zopfli -c --i15 "$packed/$key.once" >"$packed/$key.twice"
    if [ "$(stat -c %s "$packed/$key.twice")" -lt "$(stat -c %s "$packed/$key.once")" ]; then
      mv "$packed/$key.twice" "$packed/$key.gz"
      rm "$packed/$key.once"
    else
      mv "$packed/$key.once" "$packed/$key.gz"
      rm "$packed/$key.twice"
    fi
  fi
  cp "$packed/$key.gz" "$2"
}
rm -rf "$out"/*
minified "$web/app.js" >"$out/app.js"
node "$root/tools/web/minify.js" --html "$web/languages.html" >"$out/index.html"
node "$root/tools/web/minify.js" --toplevel "$wasm/bacsim.js" >"$out/bacsim.js"
deflated "$wasm/bacsim.wasm" "$out/bacsim.wasm.gz" &
cp "$host/web-icon.png" "$out/icon.png"
# The installers' icons, which a visit does not load: the offline copy leaves them out.
mkdir -p "$out/icons"
cp "$host/web-icon.png" "$out/icons/icon-192.png"
cp "$host/web-icon-512.png" "$out/icons/icon-512.png"
cp "$host/web-icon-maskable.png" "$out/icons/maskable-512.png"
# The downloads' start goes into the page itself (web/boot.js), ahead of its scripts.
{ echo "<script>"; minified "$web/boot.js"; echo; echo "</script>"; } >"$packed/boot.html"
# One of a language's page words, from its translated texts.js, as HTML or JSON text.
word() {  # TEXTS.js KEY html|json
  node -e 'const fs = require("fs"); eval(fs.readFileSync(process.argv[1], "utf8") + "; global.T = BACSIM_TEXTS");
    const t = T[process.argv[2]];
    process.stdout.write(process.argv[3] === "json" ? JSON.stringify(t)
      : t.replace(/&/g, "&amp;").replace(/"/g, "&quot;").replace(/</g, "&lt;"));' "$@"
}
not_offline=""
for lang in fi sv en; do
  mkdir -p "$out/$lang"
  "$mkpictures" --catalogue "$host/po/$lang.mo" \
    --translate-js "$web/texts.js" "$out/$lang/texts.all.js"
  # The accessible layer's words for every screen, from the same catalogue as the pictures.
  "$mkpictures" --catalogue "$host/po/$lang.mo" --layer "$out/$lang/layer.js"
  cat "$out/$lang/texts.all.js" "$out/$lang/layer.js" >"$out/$lang/texts.both.js"
  minified "$out/$lang/texts.both.js" >"$out/$lang/texts.js"
  rm "$out/$lang/texts.both.js" "$out/$lang/texts.all.js" "$out/$lang/layer.js"
  # As sed's replacement: its own &, | and \ taken as they stand.
  description=$(word "$out/$lang/texts.js" description html | sed 's/[&|\\]/\\&/g')
  sed -e "s|@LANG@|$lang|" -e "s|@DESCRIPTION@|$description|" \
    -e "/<!-- @BOOT@ -->/{r $packed/boot.html" -e "d}" "$web/index.html" >"$packed/index.$lang.html"
  node "$root/tools/web/minify.js" --html "$packed/index.$lang.html" >"$out/$lang/index.html"
  # The manifest in the language, for an installer.
  "$mkpictures" --catalogue "$host/po/$lang.mo" \
    --translate-js "$web/manifest.webmanifest" "$out/$lang/manifest.all"
  sed -e "s|@LANG@|$lang|" "$out/$lang/manifest.all" >"$out/$lang/manifest.webmanifest"
  rm "$out/$lang/manifest.all"
  not_offline="$not_offline${not_offline:+, }\"$lang\": $(word "$out/$lang/texts.js" notOffline json)"
  deflated "$host/$lang/S0001.LIB" "$out/$lang/S0001.LIB.gz" &
done
wait

# The service worker keeps the shared files and the visited languages' folders; its
# version is the files' own digest, so each build that changes anything is a new cache.
files=$(cd "$out" && find . -type f | sed 's|^\./||' | sort)
version=$(cd "$out" && sha256sum $files | sha256sum | cut -c1-16)
shared=$(printf '"./"'; for f in $(cd "$out" && ls -p | grep -v /); do printf ', "%s"' "$f"; done)
languages=$(sep=""; for lang in fi sv en; do
  printf '%s"%s": ["%s/"' "$sep" "$lang" "$lang"
  for f in $(cd "$out/$lang" && ls); do printf ', "%s/%s"' "$lang" "$f"; done
  printf ']'
  sep=", "
done)
names='"names": {"fi": "Suomi", "sv": "Svenska", "en": "English"}'
sed -e "s|@VERSION@|$version|" \
  -e "s|@FILES@|{\"shared\": [$shared], \"languages\": {$languages}, $names}|" \
  -e "s|@NOT_OFFLINE@|{$not_offline}|" "$web/sw.js" >"$packed/sw.js"
minified "$packed/sw.js" >"$out/sw.js"
files=$(cd "$out" && find . -type f | sed 's|^\./||' | sort)

# What a visitor downloads: the shared files and one language's folder (the installers'
# icons only when installing). The packed files count as they are, since that is what
# any server sends; the others as a server that compresses sends them (gzip -9).
shared_gz=0
declare -A language_gz=([fi]=0 [sv]=0 [en]=0)
for f in $files; do
  raw=$(stat -c %s "$out/$f")
  case "$f" in
    *.gz) gz=$raw ;;
    *) gz=$(gzip -9c "$out/$f" | wc -c) ;;
  esac
  case "$f" in
    fi/*|sv/*|en/*) language_gz[${f%%/*}]=$((language_gz[${f%%/*}] + gz)) ;;
    icons/*) ;;
    *) shared_gz=$((shared_gz + gz)) ;;
  esac
  printf '  %-26s %8d bytes, %7d gzipped\n' "$f" "$raw" "$gz"
done
largest=0
for lang in fi sv en; do
  n=$((shared_gz + language_gz[$lang]))
  [ "$n" -gt "$largest" ] && largest=$n
done
echo "web build: $out; a visitor downloads $largest bytes gzipped at most for one language" \
  "(fi $((shared_gz + language_gz[fi])), sv $((shared_gz + language_gz[sv])), en $((shared_gz + language_gz[en])))"
