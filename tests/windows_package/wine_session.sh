# shellcheck shell=bash
# What the Windows package's tests under Wine share; sourced by installer_test.sh and zip_test.sh.
#
# Each test runs in a fresh Wine prefix of its own, on a virtual display, with Wine's menu builder
# off: Wine would otherwise mirror the Start menu's shortcuts into this machine's own desktop
# menus. That it wrote nothing there is checked once the prefix's Wine session has ended.

scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../scripts" && pwd)
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A command that fails outside any check ends the test through `set -e`, silently but for this:
# it names the command and where it stands.
set -o errtrace
trap 'echo "FAIL: ${BASH_SOURCE[0]##*/}:$LINENO: $BASH_COMMAND exited with $?" >&2' ERR

# The desktop menus of this machine's user: each file's path, size and modification time.
desktop_menus() {
  local data=${XDG_DATA_HOME:-$HOME/.local/share} config=${XDG_CONFIG_HOME:-$HOME/.config}
  find "$data/applications" "$data/desktop-directories" "$config/menus" \
    -printf '%p %s %T@\n' 2> /dev/null | sort || true
}

# Runs this script again, with the same arguments, in a fresh Wine prefix on a virtual display,
# then checks the desktop menus and exits. The first argument is the test's folder, WORK, which
# holds the prefix (made anew here); in the script run again this returns at once, with `work`
# set to WORK and WINEPREFIX to the prefix.
run_in_fresh_prefix() {
  work=$(realpath -m "$1")
  local prefix="$work/prefix"
  if [[ ${HOROSCOPE_PACKAGE_TEST_PREFIX:-} == "$prefix" ]]; then
    export WINEPREFIX=$prefix
    return 0
  fi
  mkdir -p "$work"
  rm -rf "$prefix"
  local before after status=0
  before=$(desktop_menus)
  HOROSCOPE_PACKAGE_TEST_PREFIX=$prefix \
    "$scripts/with-display" "$scripts/wine-session" "$prefix" "$0" "$@" || status=$?
  after=$(desktop_menus)
  if [[ $before != "$after" ]]; then
    echo "FAIL: Wine wrote into this machine's desktop menus:" >&2
    diff <(echo "$before") <(echo "$after") >&2 || true
    status=1
  fi
  exit "$status"
}

# Fails unless the package's files FILE... are there.
require_package() {
  local file
  for file in "$@"; do
    [[ -f $file ]] || fail "$file is missing: make windows-package builds it"
  done
}

wine_run() {
  "$scripts/wine-run" "$@"
}

# The value of a Windows environment variable, as the prefix's programs see it.
windows_variable() {
  wine_run cmd /c echo "%$1%" | tr -d '\r'
}

# The Unix path of a Windows path in the prefix.
unix_path() {
  wine_run winepath -u "$1" | tr -d '\r'
}

# Writes LAUNCHER, a command that starts PROGRAM (a Windows or Unix path) under Wine with
# DIRECTORY (a Unix path) as its working directory, as a shortcut or a double click in the
# folder does; exec keeps the process, and so its PID, the program's.
write_launcher() {
  local launcher=$1 directory=$2 program=$3
  printf '#!/usr/bin/env bash\ncd %q && WINEPREFIX=%q exec %q %q\n' \
    "$directory" "$WINEPREFIX" "$scripts/wine-run" "$program" > "$launcher"
  chmod +x "$launcher"
}

# The end-to-end driver's InstalledForm test against the program that LAUNCHER starts: the
# Dragon chosen, ОК pressed, the dragon's picture shown.
expect_dragon_shown() {
  local driver=$1 launcher=$2
  HOROSCOPE_E2E_LAUNCHER=$launcher "$driver" --gtest_filter='InstalledForm.*' ||
    fail "the program that $launcher starts does not show the dragon"
}

# Fails unless each NAME in FOLDER holds the same bytes as NAME in EXPECTED.
expect_same_files() {
  local expected=$1 folder=$2 name
  shift 2
  for name in "$@"; do
    cmp -s "$expected/$name" "$folder/$name" || fail "$folder/$name differs from $expected/$name"
  done
}

# What a binary distribution must carry, by linked file: a phrase of the terms it is under.
declare -A licence_phrases=(
  [libjpeg.a]="This software is based in part on the work of the Independent JPEG Group.|Modified (3-clause) BSD License|Thomas G. Lane, Guido Vollbeding|This software is provided 'as-is', without any express or implied"
  [libstdc++.a]="GCC RUNTIME LIBRARY EXCEPTION"
  [libgcc.a]="GCC RUNTIME LIBRARY EXCEPTION"
  [libgcc_eh.a]="GCC RUNTIME LIBRARY EXCEPTION"
  [libpthread.a]="(C) 2010 Lockless Inc.|Copyright (c) 2011 mingw-w64 project"
  [libwinpthread.a]="(C) 2010 Lockless Inc.|Copyright (c) 2011 mingw-w64 project"
  [libmingwex.a]="MinGW-w64 runtime licensing|gdtoa: Converting between IEEE floating point numbers and ASCII"
  [libmingw32.a]="MinGW-w64 runtime licensing"
  [crt2.o]="MinGW-w64 runtime licensing"
)

# The body of the section of NOTICES (read without its CRs) whose linked files include NAME.
notices_section() {
  awk -v name="$2" '
    / \(Debian source package [^,]+, version [^)]+\)$/ { linked = "" }
    sub(/^Linked into horoscope\.exe: /, "") { linked = " " $0 " "; next }
    index(linked, " " name " ") { print }
  ' <(tr -d '\r' < "$1")
}

# Fails unless FOLDER holds LICENSE.txt, the project's LICENSE with CRLF line ends, and
# THIRD-PARTY-NOTICES.txt with CRLF line ends and a section for each file of another project that
# the link MAP shows linked into the program: one that names the file, its Debian source package
# and version, and carries the terms it is under.
expect_licence_texts() {
  local folder=$1 map=$2 licence=$3 text
  for text in LICENSE.txt THIRD-PARTY-NOTICES.txt; do
    [[ -f $folder/$text ]] || fail "$folder has no $text"
    grep -q -v $'\r$' "$folder/$text" && fail "$folder/$text has lines that do not end in CRLF"
  done
  cmp -s <(tr -d '\r' < "$folder/LICENSE.txt") "$licence" ||
    fail "$folder/LICENSE.txt is not $licence"

  local notices="$folder/THIRD-PARTY-NOTICES.txt" linked names=" "
  linked=$("$scripts/windows-linked-sources" "$map")
  local package version file origin name section phrase
  while IFS=$'\t' read -r package version file origin; do
    name=$(basename "$file")
    names+="$name "
    grep -q -x -F "$package $version (Debian source package $package, version $version)"$'\r' \
      "$notices" || fail "the notices have no section of $package $version, which $name is from"
    section=$(notices_section "$notices" "$name")
    [[ -n $section ]] || fail "no section of the notices names $name, linked from $origin"
    IFS='|' read -r -a phrases <<< "${licence_phrases[$name]:-}"
    for phrase in "${phrases[@]}"; do
      grep -q -F -- "$phrase" <<< "$section" ||
        fail "the notices' section of $name lacks \"$phrase\""
    done
  done <<< "$linked"
  # The libraries the program is known to link statically must be among those the map shows.
  for name in libjpeg.a libstdc++.a libgcc.a libmingwex.a; do
    [[ $names == *" $name "* ]] || fail "the link map shows no $name linked:$names"
  done
  [[ $names =~ \ lib(win)?pthread\.a\  ]] || fail "the link map shows no thread library linked:$names"
}
