# Sourced by the CI checks: one pipe session of each program against an answer worked by hand.
#   known_answers DIR     DIR holds circuits and lines; fails (non-zero) on a wrong answer
down() { local i; for ((i = 0; i < $1; ++i)); do printf '\033[B'; done; }

known_answers() {
    local dir=$1 out
    # circuits, "Вычисление корней полинома": X^2-3X+2 has the roots 2 and 1
    out=$({ down 10; printf '\r2\r1\r-3\r2\r'; } | "$dir/circuits") || { echo "circuits failed" >&2; return 1; }
    grep -qx 'X( 1 )= 2 +J\* 0' <<<"$out" && grep -qx 'X( 2 )= 1 +J\* 0' <<<"$out" ||
        { echo "circuits: not the roots 2 and 1:" >&2; tail -30 <<<"$out" >&2; return 1; }
    # lines, "Четвертьволновой трансформатор": 50 Ohm to 200 Ohm needs sqrt(50*200) = 100 Ohm
    out=$({ down 11; printf '\r50\r200\r1E8\r'; } | "$dir/lines") || { echo "lines failed" >&2; return 1; }
    grep -q 'Zтр= 100  Ом$' <<<"$out" ||
        { echo "lines: not 100 Ohm:" >&2; tail -30 <<<"$out" >&2; return 1; }
    echo "known answers: $dir/circuits and $dir/lines right" >&2
}
