#!/usr/bin/env bash
# CI: builds the Debian package (./run package, lintian included), installs it, answers one pipe
# session of each installed program, removes it and checks that nothing of it is left.
set -euo pipefail
cd "$(dirname "$0")/.."
source .ci/known-answers.sh
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

deb=$(./run package)
name=$(dpkg-deb -f "$deb" Package)
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "./$deb" >/dev/null
for f in circuits lines circuits-window lines-window; do
    [[ -x /usr/bin/$f ]] || { echo "package-check: no /usr/bin/$f" >&2; exit 1; }
done
known_answers /usr/bin
man -w circuits lines >/dev/null
files=$(dpkg -L "$name")

DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get remove -y -qq "$name" >/dev/null
if dpkg -s "$name" >/dev/null 2>&1; then
    echo "package-check: $name still known to dpkg after removal:" >&2
    dpkg -s "$name" | grep Status >&2
    exit 1
fi
left=()
while IFS= read -r f; do
    [[ -e $f && ! -d $f ]] && left+=("$f")
    # the package's own directories (not /usr, /usr/share, ...) go with it
    [[ -d $f && $f == */"$name" ]] && left+=("$f")
done <<<"$files"
if ((${#left[@]})); then
    echo "package-check: left behind: ${left[*]}" >&2
    exit 1
fi
echo "package-check: passed ($deb)" >&2
