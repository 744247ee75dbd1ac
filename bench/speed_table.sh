#!/bin/sh
# The speed and memory table of the data file's tools in one run, every row a ratio taken in that
# run: zorvdat check and normalize against pugixml on the same generated files (compare.sh), the
# XML parse of single-byte text against pugixml (bench_xml's table), and the editor's whole load
# (bench_start: the real program to its commands painted, beside a bare Qt window). Below each
# part, the growth per tenfold step, which should stay near 10 (linear), at most 11.
#
#   bench/speed_table.sh [BUILD_DIR [RUNS]]    (BUILD_DIR: `make bench`'s build-bench)
#
# Whole processes and the parse take minutes on a two-core machine; nothing else should run.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build-bench}" && pwd)
runs=${2:-5}
out=${ZK_COMPARE_DIR:-/tmp/zk-compare}
mkdir -p "$out"

echo "== zorvdat against pugixml (best of $runs interleaved runs)"
"$here/zorvdat/compare.sh" "$build" "$runs" | tee "$out/zorvdat.txt"
# Fields of a row: five of the name, then A s, B s, A/B, A MiB, B MiB, A/B.
awk '/^check 10000 /                  { c1 = $6; m1 = $9 }
     /^check 100000 /                 { c2 = $6; m2 = $9 }
     /^normalize 10000 \/ pugi save/  { n1 = $6; k1 = $9 }
     /^normalize 100000 \/ pugi save/ { n2 = $6; k2 = $9 }
     END { if (c1 > 0) printf "growth 10k -> 100k: check time %.2fx, memory %.2fx\n", c2 / c1, m2 / m1
           if (n1 > 0) printf "growth 10k -> 100k: normalize time %.2fx, memory %.2fx\n", n2 / n1, k2 / k1 }' \
    "$out/zorvdat.txt"

echo
echo "== XML parse and write against pugixml (bench_xml, best of a few runs)"
"$build/bench/xml/bench_xml" --benchmark_filter='^$' 2>/dev/null |
    awk '/^(case|parse|write|10x larger)/ { print }'

echo
echo "== the editor's start and whole load (bench_start)"
"$build/bench/start/bench_start" \
    --benchmark_filter='BM_BareWindowProcess|commands:(1000|10000|100000)/load:1' 2>/dev/null |
    awk '/^bare window process/ || /^case / || /^load / || /^growth/ || /^paint/ || /^(load|paint) +[0-9]/ { print }'
