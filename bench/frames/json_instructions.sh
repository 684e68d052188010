#!/usr/bin/env bash
# Instructions per parse pass of bench_json's menus, the engine's reader beside RapidJSON's, counted
# by callgrind (wall time on a shared machine says little). Only the pass functions are counted:
# neither the making of the texts nor the warm-up pass; the least run time makes it one pass. Usage: json_instructions.sh BENCH_JSON
set -euo pipefail
bench=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for b in BM_EngineReader:enginePass BM_RapidJson:rapidJsonPass; do
  pass=${b#*:}
  b=${b%:*}
  iterations=$(valgrind --tool=callgrind --toggle-collect="*${pass}*" --callgrind-out-file="$out/$b" \
      "$bench" --benchmark_filter="^$b\$" --benchmark_min_time=0.000001 --benchmark_repetitions=1 2>/dev/null |
      awk -v b="$b" '$1==b {print $(NF-1)}')
  total=$(callgrind_annotate "$out/$b" 2>/dev/null | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}')
  echo "$b $((total / iterations))"
done | awk '{v[$1]=$2; print $1 ": " $2 " instructions per pass"} END {printf "engine / RapidJSON throughput ratio: %.2f\n", v["BM_RapidJson"] / v["BM_EngineReader"]}'
