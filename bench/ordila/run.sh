#!/usr/bin/env bash
# ordila on generated sources, both passes with the object file and the listing written.
#   1. 200,000 lines with 20,000 labels: lines assembled per second (target 2,000,000).
#   2. n labels, each jumping to a random other label, at n = 25,000 and 400,000: the time
#      per line at both sizes and their ratio (target at most 1.3: the symbol table scales
#      linearly, also when its lookups hit names all over the table).
# Times are the best of a few runs; the machine may be shared.
#   bench/ordila/run.sh BIN_DIR
set -euo pipefail
bin=${1:?usage: run.sh BIN_DIR}
[ -x "$bin/ordila" ] || { echo "ordila bench: $bin/ordila not found"; exit 1; }
bin=$(cd "$bin" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Ten-line blocks, each starting with a label; branches go back to the block's label,
# jumps forward to the next one, so both passes meet known and forward names.
awk 'BEGIN {
    blocks = 20000
    print "\tTITLE\tBENCHMARK"
    for (b = 0; b < blocks; b++) {
        printf "L%05d\tMOVE.L\tD0,D1\n", b
        printf "\tADD.W\t#%d,D2\n", b % 100
        printf "\tMOVE.W\t(A0)+,4(A1)\n"
        printf "\tCMP.L\t#$%X,D3\t; compare\n", b * 16
        printf "\tBNE\tL%05d\n", b
        if (b < blocks - 1) printf "\tJMP\tL%05d\n", b + 1; else printf "\tNOP\n"
        printf "* a comment line\n"
        printf "\tDC.B\t\x27TEXT\x27,%d\n", b % 256
        if (b < blocks - 1) {
            printf "\tLEA\tL%05d,A2\n", b
            printf "\tMOVEM.L\tD0-D3/A6,-(SP)\n"
        }
    }
    print "\tEND"
}' > BENCH.ASM

# n lines "Xnnnnnn JMP Xmmmmmm", m random (fixed seed), so that lookups land anywhere.
jumps_source() {  # n file
    awk -v n="$1" 'BEGIN {
        srand(68000)
        for (i = 0; i < n; i++) printf "X%06d\tJMP\tX%06d\n", i, int(rand() * n)
        print "\tEND"
    }' > "$2"
}

# Best wall-clock seconds of `runs` runs of ordila on a source (name without extension).
best_time() {  # name runs
    local best="" start end
    for ((r = 0; r < $2; r++)); do
        start=$(date +%s%N)
        "$bin/ordila" "$1,,D" > /dev/null
        end=$(date +%s%N)
        [ -s "$1.OBJ" ] && [ -s "$1.LST" ] || { echo "ordila bench: $1 gave no object file or listing"; exit 1; }
        if [ -z "$best" ] || [ $((end - start)) -lt "$best" ]; then best=$((end - start)); fi
    done
    awk -v ns="$best" 'BEGIN { printf "%.6f", ns / 1e9 }'
}

lines=$(wc -l < BENCH.ASM)
t=$(best_time BENCH 3)
awk -v n="$lines" -v t="$t" 'BEGIN {
    printf "ordila: %d lines in %.3f s, %.0f lines/s (target 2000000)\n", n, t, n / t
}'

jumps_source 25000 SMALL.ASM
jumps_source 400000 LARGE.ASM
small=$(best_time SMALL 9)
large=$(best_time LARGE 3)
awk -v s="$small" -v l="$large" 'BEGIN {
    ps = s / 25001 * 1e9; pl = l / 400001 * 1e9
    printf "ordila: random jumps, %.0f ns/line at 25000 labels, %.0f ns/line at 400000, ratio %.2f (target <= 1.30)\n", ps, pl, pl / ps
}'
