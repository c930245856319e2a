#!/usr/bin/env bash
# The machine benchmark: simrun runs bench68k (1000 outer iterations, about 329
# million instructions) a few times; prints the median instructions per second.
#   bench/machine/run.sh BIN_DIR [RUNS]
set -euo pipefail
bin=${1:?usage: run.sh BIN_DIR [RUNS]}
runs=${2:-3}
here=$(cd "$(dirname "$0")" && pwd)
# The shared folder lies beside the checkout (one level further up from a worktree).
shared=""
for candidate in "$here/../../../shared/bench" "$here/../../../../shared/bench"; do
    [ -f "$candidate/bench68k.s28" ] && { shared=$(cd "$candidate" && pwd); break; }
done
[ -n "$shared" ] || { echo "machine bench: shared/bench not found beside the checkout" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/bench.state" <<'STATE'
* bench68k with 1000 outer iterations, started in supervisor mode
set 001004 000003E8
PC 001000
SR 2700
STATE

rates=()
for ((i = 0; i < runs; i++)); do
    start=$(date +%s.%N)
    "$bin/simrun" -m "$shared/bench68k.mem" -s "$work/bench.state" -n 2000000000 -d 100C:1013 \
        "$shared/bench68k.s28" > "$work/out"
    finish=$(date +%s.%N)
    count=$(awk '$1 == "instructions" { print $2 }' "$work/out")
    result=$(awk '$1 == "memory" { print $2 " " $3 $4 $5 $6 " " $7 $8 $9 $10 }' "$work/out")
    ending=$(awk '$1 == "end" { print $2 }' "$work/out")
    # The program ends in its STOP; any other end makes the count no measure of it.
    if [ "$result" != "00100C B1D2E9D2 000003E8" ] || [ "$ending" != "stopped" ]; then
        echo "machine bench: wrong results: $result" >&2
        cat "$work/out" >&2
        exit 1
    fi
    rates+=("$(awk -v n="$count" -v a="$start" -v b="$finish" 'BEGIN { printf "%.0f", n / (b - a) }')")
done
median=$(printf '%s\n' "${rates[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
awk -v r="$median" -v n="$runs" 'BEGIN { printf "machine: %.1f M instructions/s (median of %d runs of bench68k, 1000 iterations)\n", r / 1e6, n }'
