#!/usr/bin/env bash
# The machine benchmark: simrun runs the benchmark program bench/programs/BENCH68K.ASM
# (assembled and linked by the build's own ordila and basten; 1000 outer iterations,
# about 329 million instructions) a few times; prints the median instructions per second.
# Then the same program with an output port that it never touches (-o 060000, in a
# block of its own) against the same map without it, run in turn: a port must cost
# the accesses that cannot reach it next to nothing. The same with -x (exception
# processing on), and with -H (the hardware-exact mode of kv217, which must stay
# within 5 % of the default mode). Last, when valgrind is at hand, host instructions
# per emulated instruction counted by callgrind over 100,000 instructions of the
# benchmark (a run of 200,000 less a run of 100,000, so that start-up counts for
# nothing), plain, with the port, with -x and with -H: the port and -x must stay
# within 10 % of plain, -H within 5 %.
#   bench/machine/run.sh BIN_DIR [RUNS]
set -euo pipefail
bin=${1:?usage: run.sh BIN_DIR [RUNS]}
runs=${2:-3}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$here/../programs/build.sh" "$bin" "$work/program"
program=$work/program

cat > "$work/bench.state" <<'STATE'
* BENCH68K with 1000 outer iterations, started in supervisor mode
set 001004 000003E8
PC 001000
SR 2700
STATE

# The map of BENCH68K.MEM as state file blocks, and a block for the port.
{
    echo "* BENCH68K.MEM's blocks, a block IO for a port, 1000 outer iterations"
    while read -r first last type name; do
        name=${name%$'\r'}
        [ -n "${name:-}" ] || continue
        printf 'block %s %s %X %s\n' "$name" "$first" $((16#$last - 16#$first + 1)) "$type"
    done < "$program/BENCH68K.MEM"
    echo "block IO 060000 10 RAM"
    cat "$work/bench.state"
} > "$work/ports.state"

# One run of simrun with the given options; prints its instructions per second.
run_once() {
    local start finish count result ending
    start=$(date +%s.%N)
    "$bin/simrun" "$@" -n 2000000000 -d 100C:1013 "$program/BENCH68K.S28" > "$work/out"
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
    awk -v n="$count" -v a="$start" -v b="$finish" 'BEGIN { printf "%.0f", n / (b - a) }'
}

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

rates=()
for ((i = 0; i < runs; i++)); do rates+=("$(run_once -m "$program/BENCH68K.MEM" -s "$work/bench.state")"); done
awk -v r="$(median "${rates[@]}")" -v n="$runs" \
    'BEGIN { printf "machine: %.1f M instructions/s (median of %d runs of BENCH68K, 1000 iterations; target at least 100)\n", r / 1e6, n }'

# In turn, so that a drift of the machine's speed touches both alike.
plain=()
ported=()
for ((i = 0; i < runs; i++)); do
    plain+=("$(run_once -s "$work/ports.state")")
    ported+=("$(run_once -s "$work/ports.state" -o 060000)")
done
awk -v a="$(median "${plain[@]}")" -v b="$(median "${ported[@]}")" -v n="$runs" \
    'BEGIN { printf "machine: %.1f M instructions/s without a port, %.1f M with -o 060000 (%.0f %%; medians of %d runs)\n",
             a / 1e6, b / 1e6, 100 * b / a, n }'

with_x=()
for ((i = 0; i < runs; i++)); do with_x+=("$(run_once -s "$work/ports.state" -x)"); done
awk -v a="$(median "${plain[@]}")" -v b="$(median "${with_x[@]}")" -v n="$runs" \
    'BEGIN { printf "machine: %.1f M instructions/s with -x (%.0f %% of the run without; medians of %d runs)\n",
             b / 1e6, 100 * b / a, n }'

# The two modes in turn, as the port runs are.
rules=()
exact=()
for ((i = 0; i < runs; i++)); do
    rules+=("$(run_once -s "$work/ports.state")")
    exact+=("$(run_once -s "$work/ports.state" -H)")
done
awk -v a="$(median "${rules[@]}")" -v b="$(median "${exact[@]}")" -v n="$runs" \
    'BEGIN { printf "machine: %.1f M instructions/s with the system rules, %.1f M hardware-exact (-H, %.0f %%; medians of %d runs)\n",
             a / 1e6, b / 1e6, 100 * b / a, n }'

# Host instructions that callgrind counts for simrun with the options over n instructions.
host_instructions() {
    local n=$1; shift
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" \
        "$bin/simrun" "$@" -n "$n" "$program/BENCH68K.S28" > /dev/null 2> "$work/callgrind.err"
    awk '/^summary:|^totals:/ { print $2; exit }' "$work/callgrind.out"
}

# Host instructions per emulated instruction over 100,000 instructions.
per_instruction() {
    local short long
    short=$(host_instructions 100000 "$@")
    long=$(host_instructions 200000 "$@")
    awk -v a="$short" -v b="$long" 'BEGIN { printf "%.1f", (b - a) / 100000 }'
}

if command -v valgrind > /dev/null; then
    plain_cost=$(per_instruction -s "$work/ports.state")
    port_cost=$(per_instruction -s "$work/ports.state" -o 060000)
    x_cost=$(per_instruction -s "$work/ports.state" -x)
    exact_cost=$(per_instruction -s "$work/ports.state" -H)
    awk -v a="$plain_cost" -v b="$port_cost" -v c="$x_cost" -v d="$exact_cost" 'BEGIN {
        printf "machine: %.1f host instructions per emulated instruction (callgrind, 100,000 instructions of BENCH68K; target at most 80)\n", a
        printf "machine: %.1f with -o 060000 (%+.1f %%), %.1f with -x (%+.1f %%)\n", b, 100 * (b - a) / a, c, 100 * (c - a) / a
        printf "machine: %.1f hardware-exact with -H (%+.1f %%)\n", d, 100 * (d - a) / a
    }'
else
    echo "machine: valgrind not found: the callgrind figures are skipped"
fi
