#!/usr/bin/env bash
# Instructions per engine frame over host frames [FROM, TO) of a headless run, counted by callgrind
# inside ZoApp::Update: in total and in the module's own code (libbowshop.so, exclusive), the rest
# being the stand-in, the C and C++ libraries and the GL driver working for it. Two runs, to FROM and
# to TO frames; the difference is the window's cost.
# Usage: frame_instructions.sh HOST MODULE FROM TO [INPUT]
set -euo pipefail
host=$1 module=$2 from=$3 to=$4 input=${5:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
measure() {
  local frames=$1
  local args=(--module "$module" --data "$work/data$frames/" --frames "$frames")
  [ -n "$input" ] && args+=(--input "$input")
  valgrind --tool=callgrind --toggle-collect='ZoApp::Update()' --callgrind-out-file="$work/cg$frames" \
    "$host" "${args[@]}" >/dev/null 2>&1
  callgrind_annotate --threshold=100 "$work/cg$frames" 2>/dev/null | awk '
    /PROGRAM TOTALS/ { gsub(",", "", $1); total = $1 }
    /\[.*libbowshop\.so\]/ { v = $1; gsub(",", "", v); own += v }
    END { print total, own }'
}
read -r total1 own1 < <(measure "$from")
read -r total2 own2 < <(measure "$to")
frames=$((to - from))
echo "frames $from-$to: $(((total2 - total1) / frames)) instructions per frame in Update, $(((own2 - own1) / frames)) in libbowshop.so"
