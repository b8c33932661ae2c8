#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time; an input that takes longer
# than 10 s (a hang) fails like a crash.
#   fuzz/run.sh [target...]        targets: parse_answer free_format picture keys replies session
#                                  session_file variants
#                                  (default: all)
#   FUZZ_SECONDS=60                seconds per target
#   FUZZ_BUILD=build-fuzz          build directory (relative to the repository root)
#   CXX=clang++                    the compiler (clang++-14 is tried as well)
# The seeds in fuzz/corpus/<target>/ are only read; what a run finds goes to the build directory's
# corpus, and a crashing input to <build>/crashes/. Exits non-zero if any target failed.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${FUZZ_SECONDS:-60}
build=${FUZZ_BUILD:-build-fuzz}
[[ $build = /* ]] || build=$root/$build

cxx=${CXX:-}
if [[ -z $cxx || $cxx != *clang* ]]; then
    cxx=
    for c in clang++ clang++-14 clang++-15 clang++-16; do
        if command -v "$c" >/dev/null; then cxx=$c; break; fi
    done
fi
if [[ -z $cxx ]]; then
    echo "fuzz: clang++ not found (install clang and libclang-rt-dev)" >&2
    exit 2
fi

cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCALC_WERROR=ON \
    >/dev/null || exit 2
cmake --build "$build" -j"$(nproc)" >&2 || exit 2

targets=("$@")
((${#targets[@]})) || targets=(parse_answer free_format picture keys replies session session_file variants)
declare -A dict=([parse_answer]=answer.dict [keys]=keys.dict [session]=session.dict)

failed=()
for t in "${targets[@]}"; do
    bin=$build/fuzz_$t
    [[ -x $bin ]] || { echo "fuzz: no target $t" >&2; failed+=("$t"); continue; }
    work=$build/corpus/$t
    mkdir -p "$work" "$build/crashes"
    opts=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
          -artifact_prefix="$build/crashes/$t-")
    [[ -n ${dict[$t]:-} ]] && opts+=(-dict="fuzz/${dict[$t]}")
    echo "fuzz: $t for ${seconds}s" >&2
    if "$bin" "${opts[@]}" "$work" "fuzz/corpus/$t" 2>"$build/$t.log"; then
        grep -E '^stat::number_of_executed_units' "$build/$t.log" | sed "s/^/fuzz: $t /" >&2
    else
        echo "fuzz: $t FAILED, see $build/$t.log and $build/crashes/" >&2
        grep -E -A15 'check failed|ERROR: (libFuzzer|AddressSanitizer)|runtime error' "$build/$t.log" |
            head -40 >&2
        failed+=("$t")
    fi
done

if ((${#failed[@]})); then
    echo "fuzz: failed: ${failed[*]}" >&2
    exit 1
fi
echo "fuzz: all targets passed" >&2
