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
