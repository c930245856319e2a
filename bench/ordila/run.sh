#!/usr/bin/env bash
# ordila on a generated source of 100,000 lines with 10,000 labels: both passes with the
# object file and the listing written. Prints the lines assembled per second.
#   bench/ordila/run.sh BIN_DIR
set -euo pipefail
bin=${1:?usage: run.sh BIN_DIR}
[ -x "$bin/ordila" ] || { echo "ordila bench: $bin/ordila not found"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Ten-line blocks, each starting with a label; branches go back to the block's label,
# jumps forward to the next one, so both passes meet known and forward names.
awk 'BEGIN {
    print "\tTITLE\tBENCHMARK"
    for (b = 0; b < 10000; b++) {
        printf "L%05d\tMOVE.L\tD0,D1\n", b
        printf "\tADD.W\t#%d,D2\n", b % 100
        printf "\tMOVE.W\t(A0)+,4(A1)\n"
        printf "\tCMP.L\t#$%X,D3\t; compare\n", b * 16
        printf "\tBNE\tL%05d\n", b
        if (b < 9999) printf "\tJMP\tL%05d\n", b + 1; else printf "\tNOP\n"
        printf "* a comment line\n"
        printf "\tDC.B\t\x27TEXT\x27,%d\n", b % 256
        if (b < 9999) {
            printf "\tLEA\tL%05d,A2\n", b
            printf "\tMOVEM.L\tD0-D3/A6,-(SP)\n"
        }
    }
    print "\tEND"
}' > "$work/BENCH.ASM"

lines=$(wc -l < "$work/BENCH.ASM")
cd "$work"
start=$(date +%s.%N)
"$bin/ordila" BENCH,,D > /dev/null
end=$(date +%s.%N)
[ -s BENCH.OBJ ] && [ -s BENCH.LST ] || { echo "ordila bench: no object file or listing"; exit 1; }
awk -v n="$lines" -v s="$start" -v e="$end" 'BEGIN {
    t = e - s
    printf "ordila: %d lines in %.3f s, %.0f lines/s (target 200000)\n", n, t, n / t
}'
