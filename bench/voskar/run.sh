#!/usr/bin/env bash
# voskar's run loop benchmark: the benchmark program bench/programs/BENCH68K.ASM
# (assembled and linked by the build's own ordila and basten; 100 outer iterations,
# about 32.9 million instructions) run continuously by run_program on the headless
# console with screen refresh on and off, beside the machine's own loop; the median
# of a few runs of each, in instructions per second.
#   bench/voskar/run.sh BIN_DIR [RUNS] [ITERATIONS]
set -euo pipefail
bin=${1:?usage: run.sh BIN_DIR [RUNS] [ITERATIONS]}
runs=${2:-3}
iterations=${3:-100}
here=$(cd "$(dirname "$0")" && pwd)
[ -x "$bin/voskar_bench" ] || { echo "voskar bench: $bin/voskar_bench not built" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$here/../programs/build.sh" "$bin" "$work/program"

for ((i = 0; i < runs; i++)); do
    "$bin/voskar_bench" "$work/program/BENCH68K.MEM" "$work/program/BENCH68K.S28" "$iterations" >> "$work/out"
done
median() {
    grep "^$1:" "$work/out" | awk '{ print $(NF - 2) }' | sort -n |
        awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
machine=$(median "machine loop")
on=$(median "headless, refresh on")
off=$(median "headless, refresh off")
port=$(median "headless, refresh off, one port")
awk -v m="$machine" -v on="$on" -v off="$off" -v port="$port" -v n="$runs" 'BEGIN {
    printf "voskar run loop (median of %d runs of BENCH68K): refresh on %.1f M instructions/s, refresh off %.1f M instructions/s, machine loop %.1f M instructions/s (refresh off at %.0f %%); with one port %.1f M instructions/s (%.0f %% of the run without)\n", n, on, off, m, 100 * off / m, port, 100 * port / off }'
