#!/usr/bin/env bash
# CI: the browser edition: build the site, compare its pipe mode under node with the native programs,
# and test both pages in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
./run web test
