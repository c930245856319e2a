#!/usr/bin/env bash
# Builds the benchmark program with the build's own tools: ordila assembles
# BENCH68K.ASM and basten links it, in DIR, which then holds BENCH68K.S28 and
# the memory map BENCH68K.MEM beside it. What the tools say is shown only when
# one of them fails.
#   bench/programs/build.sh BIN_DIR DIR
set -euo pipefail
bin=$(cd "${1:?usage: build.sh BIN_DIR DIR}" && pwd)
dir=${2:?usage: build.sh BIN_DIR DIR}
here=$(cd "$(dirname "$0")" && pwd)
for program in ordila basten; do
    [ -x "$bin/$program" ] || { echo "benchmark program: $bin/$program not built" >&2; exit 1; }
done
mkdir -p "$dir"
cp "$here/BENCH68K.ASM" "$here/BENCH68K.MEM" "$dir/"
cd "$dir"
rm -f BENCH68K.OBJ BENCH68K.S28 BENCH68K.MAP
export IDIOMA=2
if ! "$bin/ordila" BENCH68K,,E < /dev/null > ordila.out 2>&1; then
    cat ordila.out >&2
    echo "benchmark program: ordila could not assemble BENCH68K.ASM" >&2
    exit 1
fi
# An absolute module: no load position is asked; Enter ends the list of
# modules and takes BENCH68K.S28 and BENCH68K.MAP.
if ! printf 'BENCH68K\n\n\n\n' | "$bin/basten" > basten.out 2>&1 || [ ! -f BENCH68K.S28 ]; then
    cat basten.out >&2
    echo "benchmark program: basten could not link BENCH68K.OBJ" >&2
    exit 1
fi
