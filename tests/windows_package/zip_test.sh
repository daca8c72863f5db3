#!/usr/bin/env bash
# The Windows zip as a user meets it, under Wine in a fresh prefix:
#
#   zip_test.sh WORK ZIP SAMPLES DRIVER MAP LICENSE
#
# Unpacked into a folder, the zip gives one folder with the program, the pictures of SAMPLES, the
# project's LICENSE and the notices of every library that the program's link MAP shows linked
# in; the program started in that folder, as a double click there starts it, shows the dragon
# (the end-to-end DRIVER's InstalledForm test). WORK holds the prefix and the unpacked folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
source "$here/wine_session.sh"

if [[ $# -ne 6 ]]; then
  echo "usage: $0 WORK ZIP SAMPLES DRIVER MAP LICENSE" >&2
  exit 2
fi
require_package "$2"
run_in_fresh_prefix "$@"
zip=$(realpath "$2")
samples=$(realpath "$3")
driver=$4
map=$5
licence=$6

unpacked="$work/unpacked"
rm -rf "$unpacked"
mkdir -p "$unpacked"
unzip -q "$zip" -d "$unpacked"
name=$(basename "$zip" .zip)
folder="$unpacked/$name"
listed=$(cd "$unpacked" && find . | LC_ALL=C sort | tr '\n' ' ')
expected=". ./$name ./$name/1.jpg ./$name/2.jpg ./$name/LICENSE.txt ./$name/THIRD-PARTY-NOTICES.txt"
expected+=" ./$name/horoscope.exe "
[[ $listed == "$expected" ]] || fail "the zip holds $listed, not $expected"
expect_same_files "$samples" "$folder" 1.jpg 2.jpg
expect_licence_texts "$folder" "$map" "$licence"

launcher="$work/start-in-the-folder"
write_launcher "$launcher" "$folder" "$folder/horoscope.exe"
expect_dragon_shown "$driver" "$launcher"
echo "The zip's program shows the dragon where it was unpacked"
