#!/usr/bin/env bash
# CI: the README's Install path, word for word, in a fresh copy of the sources; then the same
# build configured as on a machine without GoogleTest and Google Benchmark. Each installs into a
# temporary prefix and answers one pipe session of each program.
set -euo pipefail
cd "$(dirname "$0")/.."
source .ci/known-answers.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# the sources as committed or added, without any build directory
mkdir "$work/src"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$work/src"
else
    tar -c --exclude='./build*' --exclude='./test-output' . | tar -x -C "$work/src"
fi

# the commands of the README's Install section; "sudo cmake --install build-release" goes to a prefix
mapfile -t commands < <(awk '/^## Install$/ { on = 1; next } on && /^## / { exit }
                             on && /^    [^ ]/ { sub(/^    /, ""); sub(/ +#.*$/, ""); print }' README.md)
((${#commands[@]})) || { echo "install-check: no commands in the README's Install section" >&2; exit 1; }
prefix=$work/prefix
for c in "${commands[@]}"; do
    [[ $c == "sudo cmake --install build-release" ]] && c="cmake --install build-release --prefix '$prefix'"
    echo "install-check: $c" >&2
    (cd "$work/src" && bash -c "$c" >/dev/null)
done
known_answers "$prefix/bin"

# the installed translation: Russian help under a Russian locale (made here where the machine has none)
locale_env=()
if ! locale -a 2>/dev/null | grep -qx 'ru_RU.utf8'; then
    mkdir -p "$work/locale"
    localedef -i ru_RU -f UTF-8 "$work/locale/ru_RU.UTF-8" >/dev/null 2>&1 || true
    locale_env=(LOCPATH="$work/locale")
fi
if ! env -i "${locale_env[@]}" LANG=ru_RU.UTF-8 "$prefix/bin/circuits" --help | grep -q '^Использование: circuits'; then
    echo "install-check: the installed circuits gives no Russian help under LANG=ru_RU.UTF-8" >&2
    exit 1
fi

# no GoogleTest, no Google Benchmark: it configures, builds and installs all the same
echo "install-check: without GTest and benchmark" >&2
(cd "$work/src" &&
    cmake -S . -B build-release --no-warn-unused-cli -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
        -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >/dev/null &&
    cmake --build build-release -j"$(nproc)" >/dev/null &&
    cmake --install build-release --prefix "$work/prefix2" >/dev/null)
known_answers "$work/prefix2/bin"

# the terminal programs need no windowing library
for p in circuits lines; do
    if ldd "$work/prefix2/bin/$p" | grep -Ei 'sdl|x11|xcb|wayland|pulse'; then
        echo "install-check: $p links a windowing library" >&2
        exit 1
    fi
done
echo "install-check: passed" >&2
