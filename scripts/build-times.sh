#!/usr/bin/env bash
# The slowest translation units and links of the last build, from Ninja's log, so that the next slow
# header is found rather than guessed. Times are wall time per step: on a loaded machine compare
# them with each other, not with another day's.
# Usage: scripts/build-times.sh [build dir (default build)] [how many (default 10)]
set -euo pipefail
build="${1:-build}"
count="${2:-10}"
log="$build/.ninja_log"
[ -r "$log" ] || { echo "no $log: build first"; exit 2; }
# The log keeps every build; the last entry of each output is the one of the last build. Outputs no
# longer in the build (a target's files before it was batched, say) are left out.
ninja -C "$build" -t targets all 2> /dev/null | sed 's/: .*//' | awk '
  FNR == NR { current[$0] = 1; next }
  /^#/ { next }
  $4 in current { last[$4] = $2 - $1 }
  END {
    for (out in last) {
      ms = last[out]; name = out
      # folder/CMakeFiles/target.dir/file.o -> target: folder/file (a batch: Unity/unity_N_cxx.cxx)
      if (match(name, /CMakeFiles\/[^\/]+\.dir\//)) {
        target = substr(name, RSTART + 11, RLENGTH - 16)
        name = target ": " substr(name, 1, RSTART - 1) substr(name, RSTART + RLENGTH)
      }
      if (out ~ /\.gch$/) kind = "pch"
      else if (out ~ /\.o$/) { kind = "compile"; sub(/\.o$/, "", name) }
      else if (out ~ /^bin\// || out ~ /\.a$/) kind = "link"
      else continue
      sum[kind] += ms; n[kind]++
      print ms "\t" kind "\t" name
    }
    printf "# compiles: %d, %.1f s; precompiled headers: %d, %.1f s; links and archives: %d, %.1f s (sums of step times)\n",
      n["compile"], sum["compile"] / 1000, n["pch"], sum["pch"] / 1000, n["link"], sum["link"] / 1000
  }' - "$log" | sort -t$'\t' -k1,1rn | awk -F'\t' -v count="$count" '
  /^#/ { total = substr($0, 3); next }
  shown < count { printf "%8.1f s  %-7s %s\n", $1 / 1000, $2, $3; shown++ }
  END { print total }'
