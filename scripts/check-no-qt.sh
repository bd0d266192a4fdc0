#!/usr/bin/env bash
# Fails when any file outside framework/gui/*.cpp includes a Qt header.
root="${1:-.}"
cd "$root" || exit 2
hits=$(grep -rlE '^\s*#\s*include\s*[<"]Q[A-Za-z]+(/|>|")|^\s*#\s*include\s*[<"]Qt[A-Za-z]+/' \
  --include='*.h' --include='*.cpp' --include='*.hpp' . \
  | grep -v '^./build' | grep -vE '^\./framework/gui/[^/]+\.cpp$' | grep -vE '^\./framework/(gui|testing)/tests/' \
  | grep -vE '^\./framework/testing/[^/]+\.cpp$')
if [ -n "$hits" ]; then
  echo "Qt headers included outside framework/gui/*.cpp:"
  echo "$hits"
  exit 1
fi
echo "no Qt includes in system code"
