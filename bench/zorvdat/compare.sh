#!/bin/sh
# zorvdat check and normalize beside pugixml on the same generated data files, whole processes:
# wall time and peak memory as /usr/bin/time -v reports them. Each row runs its two commands in
# turn (A B A B ...) RUNS times, so both see the same machine; it prints the best wall time of
# each, their ratio, and the largest peak memory of each with their ratio.
#
#   bench/zorvdat/compare.sh [BUILD_DIR [RUNS]]     (BUILD_DIR: a Release build with ZK_BENCH=ON)
#
# The files (10,000 and 100,000 commands) are written once into $ZK_COMPARE_DIR (default
# /tmp/zk-compare); pugixml reads a copy whose names starting with a digit have "_" in front.
# ZK_COMPARE_ROWS, an extended regular expression, runs only the rows whose names match it, e.g.
#   ZK_COMPARE_ROWS=normalize bench/zorvdat/compare.sh build-bench 5
set -eu
build=$(cd "${1:-build-bench}" && pwd)
runs=${2:-5}
dir=${ZK_COMPARE_DIR:-/tmp/zk-compare}
only=${ZK_COMPARE_ROWS:-}
zorvdat=$build/tools/zorvdat/zorvdat
make=$build/bench/zorvdat/bench_make_datafile
pugi=$build/bench/zorvdat/bench_pugi_file
for p in "$zorvdat" "$make" "$pugi"; do
    [ -x "$p" ] || { echo "missing $p (build zorvdat bench_make_datafile bench_pugi_file)" >&2; exit 2; }
done
mkdir -p "$dir"
for n in 10000 100000; do
    if [ ! -s "$dir/zorv-$n.dat" ]; then
        "$make" "$n" "$dir/zorv-$n.dat"
        sed -E 's#<(/?)([0-9])#<\1_\2#g' "$dir/zorv-$n.dat" > "$dir/zorv-$n.pugi.xml"
    fi
done

# One run: prints "<wall seconds> <peak KiB>" of the command.
measure() {
    /usr/bin/time -v -o "$dir/time.txt" "$@" > /dev/null 2>&1 || true
    awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = 0;
                                           for (i = 1; i <= n; i++) s = s * 60 + t[i]; w = s }
                /Maximum resident set size/ { m = $2 }
                END { print w, m }' "$dir/time.txt"
}

# row NAME -- A ... -- B ...: A against B, interleaved.
row() {
    name=$1; shift; shift
    if [ -n "$only" ] && ! printf '%s\n' "$name" | grep -Eq -- "$only"; then
        return 0
    fi
    a=""; while [ "$1" != "--" ]; do a="$a '$1'"; shift; done; shift
    b=""; for x in "$@"; do b="$b '$x'"; done
    : > "$dir/row.txt"
    i=0
    while [ "$i" -lt "$runs" ]; do
        ra=$(eval measure "$a"); rb=$(eval measure "$b")
        echo "$ra $rb" >> "$dir/row.txt"
        i=$((i + 1))
    done
    awk -v name="$name" 'NR == 1 || $1 < wa { wa = $1 } NR == 1 || $3 < wb { wb = $3 }
                         $2 > ma { ma = $2 } $4 > mb { mb = $4 }
                         END { rw = wb > 0 ? wa / wb : 0; rm = mb > 0 ? ma / mb : 0
                               printf "%-30s %8.3f %8.3f %6.2fx %9.1f %9.1f %6.2fx\n", name, wa, wb, rw, ma / 1024, mb / 1024, rm }' "$dir/row.txt"
}

printf "%-30s %8s %8s %7s %9s %9s %7s\n" "row (A against B)" "A s" "B s" "A/B" "A MiB" "B MiB" "A/B"
for n in 10000 100000; do
    row "check $n / pugi parse" -- "$zorvdat" check "$dir/zorv-$n.dat" \
        -- "$pugi" parse "$dir/zorv-$n.pugi.xml"
done
row "normalize 10000 / pugi save" -- "$zorvdat" normalize "$dir/zorv-10000.dat" "$dir/out.dat" --no-backup \
    -- "$pugi" save "$dir/zorv-10000.pugi.xml" "$dir/out.xml"
row "normalize 100000 / pugi save" -- "$zorvdat" normalize "$dir/zorv-100000.dat" "$dir/out.dat" --no-backup \
    -- "$pugi" save "$dir/zorv-100000.pugi.xml" "$dir/out.xml"
row "normalize 100000 / pugi parse" -- "$zorvdat" normalize "$dir/zorv-100000.dat" "$dir/out.dat" --no-backup \
    -- "$pugi" parse "$dir/zorv-100000.pugi.xml"
