#!/usr/bin/env bash
# The Windows installer as a user meets it, under Wine in a fresh prefix:
#
#   installer_test.sh WORK SETUP ZIP SAMPLES CERTIFICATE DRIVER MAP LICENSE
#
# A silent install puts the program (the signed one of ZIP), the pictures of SAMPLES, the licence
# texts of ZIP (the project's LICENSE and the notices of each library the program's link MAP shows
# linked in) and a signed uninstaller in %LOCALAPPDATA%\Programs\Horoscope, a Start-menu shortcut "Гороскоп" that starts
# the program there, and the entry in the list of installed apps; the program started as the
# shortcut starts it shows the dragon (the end-to-end DRIVER's InstalledForm test). A second
# install replaces the files in place; the uninstall command of the entry removes what was
# installed and nothing else. An install into a folder that cannot be made, or over a running
# program, and an uninstall of a running program change nothing and exit with code 2; so does an
# uninstall after files were deleted by hand, which removes the rest. WORK holds the prefix.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
source "$here/wine_session.sh"

if [[ $# -ne 8 ]]; then
  echo "usage: $0 WORK SETUP ZIP SAMPLES CERTIFICATE DRIVER MAP LICENSE" >&2
  exit 2
fi
require_package "$2" "$3" "$5"
run_in_fresh_prefix "$@"
setup=$(realpath "$2")
zip=$(realpath "$3")
samples=$(realpath "$4")
certificate=$(realpath "$5")
driver=$6
map=$7
licence=$8

key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Horoscope'
install_folder="$(windows_variable LOCALAPPDATA)\\Programs\\Horoscope"
folder=$(unix_path "$install_folder")
shortcut=$(unix_path "$(windows_variable APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs\\Гороскоп.lnk")
installed_files=(1.jpg 2.jpg LICENSE.txt THIRD-PARTY-NOTICES.txt horoscope.exe uninstall.exe)

# The signed program that the package holds, to compare the installed one with.
rm -rf "$work/zip"
unzip -q "$zip" -d "$work/zip"
signed_program=$(find "$work/zip" -name horoscope.exe)

install() {
  local code=0
  wine_run "$setup" /S || code=$?
  [[ $code -eq $1 ]] || fail "the silent install exited with $code, not $1"
}

# Runs the uninstaller where it is (_?=), so that its exit code is its own.
uninstall_in_place() {
  local code=0
  wine_run "$folder/uninstall.exe" /S "_?=$install_folder" || code=$?
  [[ $code -eq $1 ]] || fail "the silent uninstall exited with $code, not $1"
}

# The values of the uninstall entry, from the registry's export, in the array `entry`.
declare -A entry
read_entry() {
  entry=()
  rm -f "$WINEPREFIX/drive_c/entry.reg"
  wine_run reg export "$key" 'C:\entry.reg' /y > /dev/null 2>&1 || return 0
  local line name value
  while IFS= read -r line; do
    [[ $line =~ ^\"([A-Za-z]+)\"=(.*)$ ]] || continue
    name=${BASH_REMATCH[1]}
    value=${BASH_REMATCH[2]}
    if [[ $value =~ ^\"(.*)\"$ ]]; then
      value=${BASH_REMATCH[1]}
      value=${value//\\\\/\\}
      value=${value//\\\"/\"}
    fi
    entry[$name]=$value
  done < <(iconv -f UTF-16 -t UTF-8 "$WINEPREFIX/drive_c/entry.reg" | tr -d '\r')
}

expect_installed() {
  [[ -d $folder ]] || fail "$folder is missing"
  local listed
  listed=$(cd "$folder" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort | tr '\n' ' ')
  [[ $listed == "${installed_files[*]} " ]] || fail "$folder holds $listed, not ${installed_files[*]}"
  expect_same_files "$samples" "$folder" 1.jpg 2.jpg
  expect_same_files "$(dirname "$signed_program")" "$folder" horoscope.exe LICENSE.txt \
    THIRD-PARTY-NOTICES.txt
  expect_licence_texts "$folder" "$map" "$licence"
  local program
  for program in horoscope.exe uninstall.exe; do
    osslsigncode verify -CAfile "$certificate" -in "$folder/$program" > "$work/verify.log" 2>&1 ||
      { cat "$work/verify.log" >&2; fail "the installed $program has no valid signature"; }
  done

  [[ -f $shortcut ]] || fail "the shortcut $shortcut is missing"
  local link
  link=$(lnkinfo "$shortcut")
  [[ $(sed -n 's/^[[:space:]]*Local path[[:space:]]*: //p' <<< "$link") == "$install_folder\\horoscope.exe" ]] ||
    fail "the shortcut does not start $install_folder\\horoscope.exe:"$'\n'"$link"
  [[ $(sed -n 's/^[[:space:]]*Working directory[[:space:]]*: //p' <<< "$link") == "$install_folder" ]] ||
    fail "the shortcut does not start the program in $install_folder:"$'\n'"$link"

  read_entry
  local size=0 name
  for name in "${installed_files[@]}"; do
    size=$((size + $(stat -c %s "$folder/$name")))
  done
  local -A expected=(
    [DisplayName]="Гороскоп"
    [Publisher]="Horoscope window developers"
    [DisplayVersion]="$(basename "$setup" | sed -n 's/^horoscope-\(.*\)-win64-setup\.exe$/\1/p')"
    [DisplayIcon]="$install_folder\\horoscope.exe,0"
    [InstallLocation]="$install_folder"
    [UninstallString]="\"$install_folder\\uninstall.exe\""
    [QuietUninstallString]="\"$install_folder\\uninstall.exe\" /S"
    [EstimatedSize]="$(printf 'dword:%08x' $(((size + 1023) / 1024)))"
    [NoModify]="dword:00000001"
    [NoRepair]="dword:00000001"
  )
  for name in "${!expected[@]}"; do
    [[ ${entry[$name]:-} == "${expected[$name]}" ]] ||
      fail "the uninstall entry's $name is \"${entry[$name]:-}\", not \"${expected[$name]}\""
  done
}

# The visible windows of the process PID, one id a line.
windows_of() {
  xdotool search --onlyvisible --pid "$1" 2> /dev/null || true
}

# Waits until the process PID shows COUNT windows; prints their ids.
wait_for_windows() {
  local pid=$1 count=$2 ids
  for _ in $(seq 600); do
    ids=$(windows_of "$pid")
    [[ -n $ids && $(wc -l <<< "$ids") -eq $count ]] && { echo "$ids"; return 0; }
    kill -0 "$pid" 2> /dev/null || fail "the process $pid ended before it showed $count windows"
    sleep 0.1
  done
  fail "the process $pid did not show $count windows: it shows ${ids:-none}"
}

# Presses KEY in the window WINDOW, as the user does once it has the focus.
press() {
  xdotool windowactivate --sync "$1" key --clearmodifiers "$2"
  # The page the key moves to is drawn before the next key.
  sleep 1
}

# The processes of this prefix that run horoscope.exe.
running_programs() {
  local cmdline proc
  for cmdline in $(grep -l -a -i 'horoscope\.exe' /proc/[0-9]*/cmdline 2> /dev/null || true); do
    proc=${cmdline%/cmdline}
    tr '\0' '\n' < "$cmdline" 2> /dev/null | head -n 1 | grep -q -i 'horoscope\.exe$' || continue
    tr '\0' '\n' < "$proc/environ" 2> /dev/null | grep -q -x -F "WINEPREFIX=$WINEPREFIX" || continue
    echo "${proc#/proc/}"
  done
}

# A listing of the install folder with each file's checksum, to see that nothing changed.
folder_state() {
  (cd "$folder" && find . -type f -exec sha256sum {} + | sort)
}

echo "--- A silent install"
install 0
expect_installed

echo "--- The program started as its shortcut starts it"
link=$(lnkinfo "$shortcut")
target=$(sed -n 's/^[[:space:]]*Local path[[:space:]]*: //p' <<< "$link")
directory=$(sed -n 's/^[[:space:]]*Working directory[[:space:]]*: //p' <<< "$link")
launcher="$work/start-as-the-shortcut"
write_launcher "$launcher" "$(unix_path "$directory")" "$target"
expect_dragon_shown "$driver" "$launcher"

echo "--- A second install over the first, after a picture was spoilt and a file of the user's added"
echo spoilt > "$folder/1.jpg"
echo "the user's" > "$folder/notes.txt"
install 0
[[ -f $folder/notes.txt ]] || fail "the install removed a file of the user's"
rm "$folder/notes.txt"
expect_installed

echo "--- An install and an uninstall while the program runs"
"$launcher" &
program_pid=$!
for _ in $(seq 600); do
  xdotool search --onlyvisible --pid "$program_pid" > /dev/null 2>&1 && break
  kill -0 "$program_pid" 2> /dev/null || fail "the program ended at start"
  sleep 0.1
done
# A picture unlike the package's shows whether the failed install replaced any file.
echo spoilt > "$folder/1.jpg"
before=$(folder_state)
install 2
[[ $(folder_state) == "$before" ]] || fail "the install over the running program changed files"
uninstall_in_place 2
[[ $(folder_state) == "$before" ]] || fail "the uninstall of the running program removed files"
[[ -f $shortcut ]] || fail "the uninstall of the running program removed the shortcut"
wine_run reg query "$key" > /dev/null 2>&1 ||
  fail "the uninstall of the running program removed the entry"

echo "--- The installer's pages over the running program: Retry once it is closed; the last page starts it"
setup_launcher="$work/start-setup"
write_launcher "$setup_launcher" "$work" "$setup"
"$setup_launcher" &
setup_pid=$!
page=$(wait_for_windows "$setup_pid" 1)
press "$page" Return # the licence: Next
press "$page" Return # the folder: Install
question=$(wait_for_windows "$setup_pid" 2 | grep -v -x -F "$page")
[[ $(folder_state) == "$before" ]] || fail "the install changed files before it was told to retry"
kill "$program_pid"
wait "$program_pid" || true
press "$question" Return # Retry, the box's first button
wait_for_windows "$setup_pid" 1 > /dev/null
for _ in $(seq 600); do
  cmp -s "$samples/1.jpg" "$folder/1.jpg" && break
  sleep 0.1
done
cmp -s "$samples/1.jpg" "$folder/1.jpg" || fail "the install retried did not replace 1.jpg"
press "$page" Return # Finish, with the program's start chosen
code=0
wait "$setup_pid" || code=$?
[[ $code -eq 0 ]] || fail "the installer exited with $code"
expect_installed
started=
for _ in $(seq 600); do
  started=$(running_programs)
  [[ -n $started ]] && break
  sleep 0.1
done
[[ -n $started && $started != *$'\n'* ]] || fail "the last page started no program, or more than one: ${started:-none}"
[[ $(readlink "/proc/$started/cwd") == "$(realpath "$folder")" ]] ||
  fail "the last page started the program in $(readlink "/proc/$started/cwd"), not in $folder"
wait_for_windows "$started" 1 > /dev/null
kill "$started"

echo "--- The entry's uninstall command"
read_entry
[[ ${entry[QuietUninstallString]} =~ ^\"([^\"]+)\"\ (.*)$ ]] ||
  fail "the quiet uninstall command is not \"PROGRAM\" ARGUMENTS"
# shellcheck disable=SC2086  # the arguments are words
wine_run "${BASH_REMATCH[1]}" ${BASH_REMATCH[2]} || fail "the uninstall command failed"
# The uninstaller runs on from a copy of itself, so that it can delete itself.
for _ in $(seq 600); do
  [[ -e $folder || -e $shortcut ]] || break
  sleep 0.1
done
[[ ! -e $folder ]] || fail "the uninstall left $folder"
[[ ! -e $shortcut ]] || fail "the uninstall left the shortcut"
wine_run reg query "$key" > /dev/null 2>&1 && fail "the uninstall left the entry $key"

echo "--- An install where a file stands in the install folder's place"
echo "the user's" > "$folder"
install 2
[[ -f $folder && $(cat "$folder") == "the user's" ]] || fail "the failed install changed $folder"
[[ ! -e $shortcut ]] || fail "the failed install made the shortcut"
wine_run reg query "$key" > /dev/null 2>&1 && fail "the failed install made the entry"
rm "$folder"

echo "--- An uninstall after a picture was deleted by hand and a file of the user's added"
install 0
rm "$folder/2.jpg"
echo "the user's" > "$folder/notes.txt"
uninstall_in_place 2
for name in horoscope.exe 1.jpg; do
  [[ ! -e $folder/$name ]] || fail "the uninstall left $name"
done
[[ -f $folder/notes.txt ]] || fail "the uninstall removed a file of the user's"
[[ ! -e $shortcut ]] || fail "the uninstall left the shortcut"
wine_run reg query "$key" > /dev/null 2>&1 && fail "the uninstall left the entry $key"
echo "The installer installs, upgrades, starts and uninstalls as it should"
