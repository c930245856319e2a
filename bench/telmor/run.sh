#!/usr/bin/env bash
# telmor's line: Files/Transmit of a 30 KB S28 file to kv217 (its time at 9600
# baud computed from the protocol's bytes and silences, a pty having no baud
# rate), and a 3,000-byte burst into a capture with XOFF/XON at work.
#   bench/telmor/run.sh BIN_DIR
set -euo pipefail
bin=${1:?usage: run.sh BIN_DIR}
for program in telmor_bench kv217; do
    [ -x "$bin/$program" ] || { echo "telmor bench: $bin/$program not built" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/telmor_bench" "$bin/kv217" "$work"
