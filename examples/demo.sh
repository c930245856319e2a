#!/usr/bin/env bash
# The road of the toolchain on the programs of this folder: ordila assembles
# them, basten links them into S28 files, simrun runs each one and prints its
# final state, and voskar loads one when a terminal is there to show it.
# The files are left in BIN_DIR/../demo.
#   examples/demo.sh BIN_DIR
set -uo pipefail
bin=$(cd "${1:?usage: demo.sh BIN_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(cd "$bin/.." && pwd)/demo
export IDIOMA=${IDIOMA:-2}

missing=0
have() {  # program, what is lost without it
    if [ -x "$bin/$1" ]; then return 0; fi
    echo "demo: $1 is not built ($bin/$1): $2"
    missing=1
    return 1
}
step() { printf '\n== %s\n' "$*"; }

programs=(MAIN SUM BLOCKS PORTS)

# Only the files of an earlier demo go, so that a stale one is never taken for
# this run's and nothing else in the folder is touched.
mkdir -p "$work" && cd "$work" || exit 1
for p in "${programs[@]}"; do rm -f "$p.ASM" "$p.OBJ" "$p.LST" "$p.S28" "$p.MAP"; done
cp "$here"/*.ASM . || exit 1
if have ordila "nothing can be assembled"; then
    for p in "${programs[@]}"; do
        step "ordila $p.ASM"
        "$bin/ordila" "$p" || echo "demo: ordila could not assemble $p.ASM"
    done
fi

# Each link: the S28 file's name and the answers basten is given.
declare -A answers=(
    [MAIN]=$'MAIN\n25000\nSUM\n\n\n\n\n'   # MAIN.OBJ at 25000, SUM.OBJ in the next gap
    [BLOCKS]=$'BLOCKS\n\n\n\n'             # absolute: no position asked
    [PORTS]=$'PORTS\n\n\n\n'
)
if have basten "nothing can be linked"; then
    for s in MAIN BLOCKS PORTS; do
        step "basten -> $s.S28"
        if [ ! -f "$s.OBJ" ]; then echo "demo: $s.OBJ is missing, not linked"; continue; fi
        printf '%s' "${answers[$s]}" | "$bin/basten"
        echo "(exit code $?)"
    done
    [ -f MAIN.MAP ] && { step "MAIN.MAP"; cat MAIN.MAP; }
fi

# Each run: the options simrun is given besides the S28 file (start address,
# most instructions, memory to show, ports).
declare -A runs=(
    [MAIN]="-p 25000 -n 1000 -d 25028:2502B"
    [BLOCKS]="-p 25000 -n 1000 -d 27000:2700B"
    [PORTS]="-p 25000 -n 1000 -o 60001 -q 60003:3,14,7,0"
)
if have simrun "the programs are linked but not run"; then
    for s in MAIN BLOCKS PORTS; do
        step "simrun $s.S28"
        if [ ! -f "$s.S28" ]; then echo "demo: $s.S28 is missing, not run"; continue; fi
        # shellcheck disable=SC2086
        "$bin/simrun" ${runs[$s]} "$s.S28"
        echo "(exit code $?)"
    done
fi

if [ -t 0 ] && [ -t 1 ] && [ -f BLOCKS.S28 ] && have voskar "the simulator's screen is not shown"; then
    step "voskar -f BLOCKS"
    echo "Keys: E (EXECUTION), S (Step/Step), Enter (start at the PC), Space for each step,"
    echo "      ESC to stop and to go back, Alt-X (or ESC then X) to leave voskar."
    printf 'Press Enter to start voskar... '
    read -r _ || true
    "$bin/voskar" -f BLOCKS
fi

echo
echo "demo: the files are in $work"
[ "$missing" = 0 ] || echo "demo: some steps were skipped, see above"
