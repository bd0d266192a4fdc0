#!/usr/bin/env bash
# Fails when a target of an engine folder links the GUI layer (framework_gui, Qt or the UI test
# driver), directly or through another library, or when one of its files (or the header beside it)
# includes a gui/ header, a Qt header or the UI test driver. In a Ninja build tree the headers each
# object file was compiled with are checked as well, so an include through another header counts.
# Usage: check-engines.sh <source dir> <build dir> <engine-links.txt written by CMake> <engine folders...>
root="$1"
build="$2"
links="$3"
shift 3
[ -r "$links" ] || { echo "missing $links: configure with CMake first"; exit 2; }
status=0
checked=0
while IFS='|' read -r target folder deps sources; do
  [ -n "$target" ] || continue
  checked=$((checked + 1))
  IFS=';' read -ra dep_list <<< "$deps"
  for d in "${dep_list[@]}"; do
    case "$d" in
      framework_gui|framework_testing|Qt6::*|Qt::*)
        echo "$folder: target $target links $d"
        status=1 ;;
    esac
  done
  IFS=';' read -ra src_list <<< "$sources"
  # One grep per target: a process per file made this check the slowest entry of a loaded test run.
  files=()
  for s in "${src_list[@]}"; do
    for f in "$s" "${s%.cpp}.h"; do
      [ -f "$f" ] && files+=("$f")
    done
  done
  [ ${#files[@]} -gt 0 ] || continue
  hits=$(grep -nHE '^\s*#\s*include\s*[<"](gui/|testing/UiDriver\.h|Qt[A-Za-z]*/|Q[A-Z][A-Za-z]*[>"])' "${files[@]}")
  if [ -n "$hits" ]; then
    echo "target $target: files that include a GUI header:"
    echo "${hits//"$root"\//}"
    status=1
  fi
done < "$links"
# Headers that the compiler read for each object of an engine target (Ninja keeps them).
if [ -f "$build/build.ninja" ] && command -v ninja > /dev/null; then
  prefixes=$(while IFS='|' read -r target folder _; do
    [ -n "$target" ] && echo "$folder/CMakeFiles/$target.dir/"
  done < "$links")
  bad=$(ninja -C "$build" -t deps 2> /dev/null | awk -v prefixes="$prefixes" '
    BEGIN { n = split(prefixes, p, "\n") }
    /^[^ \t]/ {
      obj = $1; sub(/:$/, "", obj); engine = 0
      for (i = 1; i <= n; ++i) if (p[i] != "" && index(obj, p[i]) == 1) engine = 1
      next
    }
    engine && ($1 ~ /\/framework\/gui\// || $1 ~ /\/framework\/testing\/UiDriver\.h$/ || $1 ~ /\/qt6\//) {
      print obj " reads " $1
    }' | sort -u)
  if [ -n "$bad" ]; then
    echo "engine objects compiled with GUI headers:"
    echo "$bad" | head -50
    status=1
  fi
else
  echo "(no Ninja build tree at $build: compiled headers not checked)"
fi
# Every engine folder that exists must have been seen.
for folder in "$@"; do
  if [ -f "$root/$folder/CMakeLists.txt" ] && ! grep -q "|$folder|" "$links"; then
    echo "$folder: no targets listed in $links"
    status=1
  fi
done
[ $status -eq 0 ] && echo "engines link framework/core only ($checked targets checked)"
exit $status
