#!/usr/bin/env bash
# The browser edition (called by ./run web, which installs the packages first):
#   web/run.sh build   build both programs into build-web/ and the site into build-web/site/
#   web/run.sh         build, then serve the site on http://127.0.0.1:8080/ (PORT to change it)
#   web/run.sh test    build, then compare with the native programs under node and in headless chromium
#   web/run.sh bench   build, then measure the site's size, the time to the first menu, key latency
set -euo pipefail
cd "$(dirname "$0")/.."

# Debian's emscripten finds acorn, for its JS optimiser, through NODE_PATH.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

build_web() {
    emcmake cmake -S web -B build-web -DCMAKE_BUILD_TYPE=Release -DCALC_WERROR=ON >/dev/null
    cmake --build build-web -j"$(nproc)" >&2
}

build_native() {
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build -j"$(nproc)" --target circuits lines >&2
}

case "${1:-serve}" in
    build)
        build_web
        echo "The site is in build-web/site/" >&2
        ;;
    serve)
        build_web
        port="${PORT:-8080}"
        echo "Serving build-web/site/ on http://127.0.0.1:$port/ (Ctrl-C ends)"
        exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/site
        ;;
    test)
        build_web
        build_native
        node --test web/tests/pipe_parity.test.mjs web/tests/browser.test.mjs
        ;;
    bench)
        build_web
        node bench/web/measure.mjs
        ;;
    *)
        echo "usage: ./run web [build|test|bench]" >&2
        exit 2
        ;;
esac
