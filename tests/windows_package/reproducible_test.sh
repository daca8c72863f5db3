#!/usr/bin/env bash
# The Windows program is reproducible: built twice from this source through the windows preset,
# in two build directories at different paths, it comes out the same to the byte, and neither the
# source's nor a build directory's path is in it. diffoscope shows any difference.
#
#   reproducible_test.sh SOURCE WORK [JOBS]
#
# Only the program is built, JOBS compilations at a time (default: one a core), with the libraries
# of the windows build (build/windows-deps) and the host tools of the host-tools preset; WORK
# holds the two build directories.
set -euo pipefail

if [[ $# -lt 2 || $# -gt 3 ]]; then
  echo "usage: $0 SOURCE WORK [JOBS]" >&2
  exit 2
fi
source_dir=$(realpath "$1")
work=$(realpath -m "$2")
jobs=${3:-$(nproc)}
first="$work/first"
second="$work/second/at/another/depth"
rm -rf "$work"

for build in "$first" "$second"; do
  mkdir -p "$build"
  log="$build/build.log"
  if ! (cd "$source_dir" && cmake --preset windows -B "$build" -DHOROSCOPE_TESTS=OFF &&
    cmake --build "$build" --target horoscope -j "$jobs") > "$log" 2>&1; then
    cat "$log" >&2
    echo "FAIL: the program did not build in $build" >&2
    exit 1
  fi
done

status=0
if ! cmp -s "$first/shell/horoscope.exe" "$second/shell/horoscope.exe"; then
  echo "FAIL: two builds of the program differ:" >&2
  diffoscope "$first/shell/horoscope.exe" "$second/shell/horoscope.exe" >&2 || true
  status=1
fi
for build in "$first" "$second"; do
  for path in "$source_dir" "$first" "$second"; do
    if grep -q -a -F "$path" "$build/shell/horoscope.exe"; then
      echo "FAIL: $build/shell/horoscope.exe names $path:" >&2
      strings -a "$build/shell/horoscope.exe" | grep -F "$path" | head -n 5 >&2
      status=1
    fi
  done
done
[[ $status -eq 0 ]] && echo "Two builds of the program are the same, and name no build path"
exit "$status"
