#!/usr/bin/env bash
# One resident office suite per build for the peer checks (ctest fixture office_resident). Starting the
# suite costs 4-5 s; a conversion handed to a running suite of the same profile takes a tenth of a second.
# The suite's command line passes its files to a running instance with the same profile and waits
# until that instance has done them, so the checks need no change: without this resident suite each
# conversion simply starts one of its own.
# The resident suite holds a small text document open: without an open document, the suite ends after
# the first conversion handed to it.
# Usage: office-resident.sh start|stop <profile folder>
set -u
action="$1"
profile="$2"
office="$(command -v soffice || command -v libreoffice || true)"
[ -n "$office" ] || exit 0 # no office suite: the peer checks skip
home="$profile-resident"
pidFile="$home/pid"

stop() {
  [ -r "$pidFile" ] || return 0
  local pid
  pid="$(cat "$pidFile")"
  rm -f "$pidFile"
  # The suite runs in a session of its own: its launcher and the office process go together.
  kill -TERM -- "-$pid" 2> /dev/null || return 0
  for _ in $(seq 50); do
    kill -0 -- "-$pid" 2> /dev/null || break
    sleep 0.1
  done
  kill -KILL -- "-$pid" 2> /dev/null
  # A suite ended by a signal leaves its profile's lock behind.
  rm -f "$profile/.lock"
}

case "$action" in
stop)
  stop
  ;;
start)
  stop
  mkdir -p "$home"
  printf '{\\rtf1 probe}' > "$home/probe.rtf"
  # A new profile's first start ends by starting the suite once more; a conversion handed over in
  # between would start a second suite. The first start is therefore an ordinary conversion.
  if [ ! -d "$profile/user" ]; then
    "$office" "-env:UserInstallation=file://$profile" --headless --norestore --convert-to html \
      --outdir "$home/probe" "$home/probe.rtf" > /dev/null 2>&1
  fi
  rm -f "$profile/.lock" "$home/.~lock."*
  printf 'resident\n' > "$home/resident.txt"
  setsid "$office" "-env:UserInstallation=file://$profile" --headless --norestore --nologo \
    "$home/resident.txt" < /dev/null > "$home/log" 2>&1 &
  pid=$!
  echo "$pid" > "$pidFile"
  # The suite is ready once it has opened its document (it then holds the document's lock file).
  for _ in $(seq 1200); do
    [ -e "$home/.~lock.resident.txt#" ] && exit 0
    if ! kill -0 "$pid" 2> /dev/null; then
      echo "the office suite ended at start; the checks start their own" >&2
      rm -f "$pidFile"
      exit 0
    fi
    sleep 0.1
  done
  echo "the office suite did not open its document in 120 s; the checks start their own" >&2
  stop
  ;;
*)
  echo "usage: $0 start|stop <profile folder>" >&2
  exit 2
  ;;
esac
exit 0
