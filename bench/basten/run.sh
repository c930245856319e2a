#!/usr/bin/env bash
# Links 500 generated relocatable modules of 200 globals each; every module
# calls the 200 globals of the next one through external references. Prints
# the time of the link (best of three runs).
#   bench/basten/run.sh BIN_DIR
set -euo pipefail
bin=$(cd "${1:?usage: run.sh BIN_DIR}" && pwd)
basten=$bin/basten
export IDIOMA=2
[ -x "$basten" ] || { echo "basten: $basten not built, benchmark skipped"; exit 0; }

modules=500
globals=200
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for ((m = 1; m <= modules; m++)); do
    next=$(( m % modules + 1 ))
    awk -v m="$m" -v next_m="$next" -v n="$globals" 'BEGIN {
        # Symbol lines, sorted by name below: the module globals and the
        # externals it uses.
        for (j = 0; j < n; j++) {
            printf "%-15s %08X 5\n", sprintf("G%02d_%03d", m, j), 6 * j > "/dev/stdout"
            printf "%-15s %08X 2\n", sprintf("G%02d_%03d", next_m, j), 0 > "/dev/stdout"
        }
    }' | LC_ALL=C sort > "$work/symbols"
    {
        printf '1\r\n1\r\n%d\r\n0\r\n' $(( 6 * globals ))
        sed 's/$/\r/' "$work/symbols"
        printf ';\r\n'
        for ((j = 0; j < globals; j++)); do
            printf 'KKKK\r\nG%02d_%03d+2\r\n4EB900000000' "$next" "$j"
        done
        printf 'LLLL'
    } > "$work/M$m.OBJ"
done

answers=$work/answers
: > "$answers"
for ((m = 1; m <= modules; m++)); do printf 'M%d\n\n' "$m" >> "$answers"; done
printf '\nLINK\n\n' >> "$answers"

best=
for run in 1 2 3; do
    start=$(date +%s%N)
    (cd "$work" && "$basten" < "$answers" > "$work/out.txt")
    end=$(date +%s%N)
    ms=$(( (end - start) / 1000000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
done
grep -q 'Number of errors = 0' "$work/out.txt" || { echo "basten: the link failed"; tail -5 "$work/out.txt"; exit 1; }
records=$(grep -c '^S2' "$work/LINK.S28")
printf 'basten: %d modules, %d globals, %d references, %d S2 records linked in %d.%03d s (target < 0.3 s)\n' \
    "$modules" $(( modules * globals )) $(( modules * globals )) "$records" $(( best / 1000 )) $(( best % 1000 ))
