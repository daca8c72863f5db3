#!/usr/bin/env bash
# The Windows package's signatures:
#
#   signature_test.sh WORK CERTIFICATE SETUP ZIP PROGRAM
#
# The installer and the program in the zip verify against CERTIFICATE, the one they were signed
# with, and not against another; a copy with one byte changed fails to verify; PROGRAM, the
# build's own executable, stays unsigned. (The uninstaller is verified where the installer puts
# it, by installer_test.sh.)
set -euo pipefail

if [[ $# -ne 5 ]]; then
  echo "usage: $0 WORK CERTIFICATE SETUP ZIP PROGRAM" >&2
  exit 2
fi
for file in "$2" "$3" "$4"; do
  [[ -f $file ]] || { echo "FAIL: $file is missing: make windows-package builds it" >&2; exit 1; }
done
work=$(realpath -m "$1")
certificate=$(realpath "$2")
setup=$(realpath "$3")
zip=$(realpath "$4")
program=$(realpath "$5")
rm -rf "$work"
mkdir -p "$work"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

verifies() {
  osslsigncode verify -CAfile "$1" -in "$2" > "$work/verify.log" 2>&1
}

# Another self-signed code-signing certificate, that signed nothing here.
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1 \
  -subj "/CN=Horoscope throwaway code signing" -addext "extendedKeyUsage=codeSigning" \
  -keyout "$work/other-key.pem" -out "$work/other-certificate.pem" > /dev/null 2>&1

unzip -q -j "$zip" '*/horoscope.exe' -d "$work"
for signed in "$setup" "$work/horoscope.exe"; do
  verifies "$certificate" "$signed" ||
    { cat "$work/verify.log" >&2; fail "$signed does not verify against $certificate"; }
  verifies "$work/other-certificate.pem" "$signed" &&
    fail "$signed verifies against a certificate that did not sign it"

  tampered="$work/tampered-$(basename "$signed")"
  cp "$signed" "$tampered"
  # A byte in the middle of the code or the installer's data.
  offset=$(($(stat -c %s "$tampered") / 2))
  byte=$(od -An -tu1 -j "$offset" -N1 "$tampered" | tr -d ' ')
  printf '%b' "\\$(printf '%03o' $(((byte + 1) % 256)))" |
    dd of="$tampered" bs=1 seek="$offset" conv=notrunc status=none
  cmp -s "$signed" "$tampered" && fail "the copy of $signed was not changed"
  verifies "$certificate" "$tampered" && fail "$signed with one byte changed still verifies"
done

verifies "$certificate" "$program" && fail "the build's own $program is signed"
echo "The installer and the program verify against $certificate, and only as signed"
