#!/usr/bin/env bash
# The project's one entry point.
#   ./do demo      set up, build, assemble + link + run the bundled example
#   ./do test      set up, build optimised (build-release), run every test (and the fuzzers
#                  briefly, with clang)
#   ./do sanitize  build and run the tests under AddressSanitizer and UBSan
#   ./do bench     build optimised (the same build-release) and run the benchmarks
#   ./do build     set up and build only (build, with debug information)
#   ./do install [PREFIX]  build (as ./do build) and install into PREFIX (default /usr/local):
#                  the programs into bin, HELP.HLP into share/m68k-toolchain, the manual
#                  pages into share/man/man1
set -euo pipefail
cd "$(dirname "$0")"
top=$(pwd)
jobs=$(nproc 2>/dev/null || echo 2)

# Debian packages the build and the tests need; the second list is optional:
# the tests that use them are skipped where they are missing.
required=(cmake ninja-build g++ libncurses-dev googletest libgtest-dev)
optional=(clang binutils-m68k-linux-gnu srecord tmux qemu-user man-db groff-base gdb-multiarch valgrind)

missing_packages() {
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
    done
}

setup() {
    command -v dpkg-query >/dev/null || return 0
    local need
    need=$(missing_packages "${required[@]}" "${optional[@]}")
    [ -z "$need" ] && return 0
    if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
        echo "Installing: $need"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq >/dev/null || echo "apt-get update failed; trying the lists at hand" >&2
        local req opt
        req=$(missing_packages "${required[@]}")
        opt=$(missing_packages "${optional[@]}")
        # shellcheck disable=SC2086
        [ -z "$req" ] || apt-get install -y -qq $req >/dev/null
        # shellcheck disable=SC2086
        [ -z "$opt" ] || apt-get install -y -qq $opt >/dev/null \
            || echo "Optional packages not installed (some tests will be skipped): $opt" >&2
    else
        local req
        req=$(missing_packages "${required[@]}")
        if [ -n "$req" ]; then
            echo "Please install these Debian packages (as root: apt-get install $req)" >&2
            exit 1
        fi
        echo "Optional packages missing (some tests will be skipped): $need" >&2
    fi
}

configure_and_build() {  # dir, extra cmake args...
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
}

run_fuzzers() {  # seconds per fuzzer
    command -v clang++ >/dev/null || { echo "clang not found: fuzzers skipped"; return 0; }
    CC=clang CXX=clang++ configure_and_build build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DM68K_FUZZ=ON -DM68K_WERROR=OFF
    local f name corpus
    mkdir -p build-fuzz/artifacts
    for f in build-fuzz/fuzz/bin/*; do
        [ -x "$f" ] || continue
        name=$(basename "$f")
        corpus="build-fuzz/corpus/$name"
        mkdir -p "$corpus"
        [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$corpus/"
        echo "fuzz: $name for $1 s"
        UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
            "$f" -max_total_time="$1" -timeout=10 -rss_limit_mb=2048 \
             -artifact_prefix=build-fuzz/artifacts/ "$corpus" 2>build-fuzz/"$name".log \
            || { tail -n 40 build-fuzz/"$name".log; echo "fuzz: $name failed"; return 1; }
    done
}

demo() {
    bin=$top/build/bin
    if [ -x examples/demo.sh ]; then
        exec bash examples/demo.sh "$bin"
    fi
    cd examples
    exec "$bin/voskar" -f DEMO
}

case "${1:-}" in
    build)
        setup; configure_and_build build ;;
    demo)
        setup; configure_and_build build; demo ;;
    test)
        # The optimised build, tests included, so that ./do bench finds it built.
        setup; configure_and_build build-release -DCMAKE_BUILD_TYPE=Release
        ctest --test-dir build-release --output-on-failure -j "$jobs"
        run_fuzzers "${FUZZ_SECONDS:-10}" ;;
    sanitize)
        setup; configure_and_build build-asan -DCMAKE_BUILD_TYPE=Debug -DM68K_SANITIZE=ON
        ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
            ctest --test-dir build-asan --output-on-failure -j "$jobs" ;;
    bench)
        setup; configure_and_build build-release -DCMAKE_BUILD_TYPE=Release
        for b in bench/*/run.sh; do
            [ -f "$b" ] && bash "$b" "$top/build-release/bin"
        done ;;
    install)
        setup; configure_and_build build
        cmake --install build --prefix "${2:-/usr/local}" ;;
    *)
        sed -n '2,11p' "$0"; exit 2 ;;
esac
