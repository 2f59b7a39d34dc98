#!/usr/bin/env bash
# A recorded sitting saved as C and as a script:
#   record_round_trip.sh ZQTOOL PICTURES
# The C file compiles against a stub header declaring the functions it
# calls, holds the listings in order and the pictures as they went out; the
# script replayed on a fresh simulated board sends the same transfers and
# leaves the same panel; a failed send is listed but not saved.
set -euo pipefail
tool=$1
pictures=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
[ -n "${ZQ_KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
fail() { echo "record_round_trip: $*" >&2; exit 1; }

fill() { sed "s|@WORK@|$work|g; s|@PICTURES@|$pictures|g" "$1" > "$2"; }
fill "$here/record_session.zqs" "$work/session.zqs"
"$tool" --simulate=5198 --script "$work/session.zqs" --trace "$work/first.log" \
  --record "$work/whole_run.zqs" || fail "the sitting failed"
[ -s "$work/record.c" ] && [ -s "$work/record.zqs" ] || fail "nothing saved"

# --record writes the same script as Save As Script for the same run.
diff "$work/record.zqs" "$work/whole_run.zqs" >&2 || fail "--record differs from Save As Script"

# A C file compiles with a stub header, declaring each function it calls,
# that the file itself does not include.
compiles() {
  if grep -q '#include' "$1"; then fail "$1 includes a header"; fi
  if ! command -v cc >/dev/null; then
    echo "no cc: $1 is not compiled" >&2
    return
  fi
  grep -oE '\b[A-Za-z_][A-Za-z0-9_]*\(' "$1" | tr -d '(' | sort -u |
    grep -vxE 'zq_record|ZQ5198_Initial|if|for|while|switch|return|sizeof' |
    sed 's/.*/void &();/' > "$work/stub.h"
  cc -std=c99 -Wall -Wextra -pedantic -Werror -c -include "$work/stub.h" "$1" -o "$work/c.o" ||
    fail "$1 does not compile"
}
compiles "$work/record.c"
# No settings were applied: no initialisation function.
if grep -q 'ZQ5198_Initial' "$work/record.c"; then fail "settings that were never applied are in the C file"; fi

# zq_record holds every operation that changed the controller in order:
# the listings with numbers in C form and arrays named, the 1-bit picture
# as the memory write that leaves the same screen, and what has no code as
# a comment at its place.
body=$(sed -n '/^void zq_record(void)/,/^}/p' "$work/record.c")
order=(Draw_Line Draw_Circle_Fill BTE_Solid_Fill "MPU8_16bpp_Memory_Write(0,0,2,4,mono_32x4_bmp)"
       "MPU8_16bpp_Memory_Write(200,100,50,100,rgb_100x50_bmp)"
       "Print_Internal_Font_String(" "Show_String(text_2)" "PIP("
       "/* Memory View Tool: Move to 0,40: main window position set to 0,40"
       "/* Status: Clear Display Window: the bridge's own request 0x90")
last=0
for want in "${order[@]}"; do
  at=$(grep -nF -- "$want" <<<"$body" | head -n 1 | cut -d: -f1 || true)
  [ -n "$at" ] || fail "zq_record lacks $want"
  [ "$at" -gt "$last" ] || fail "$want is out of order"
  last=$at
done
grep -qF 'Draw_Line(0xF800,' <<<"$body" || fail "xF800 is not written 0xF800"
grep -qF '0x001F' <<<"$body" || fail "\$001F is not written 0x001F"
grep -qF ',text_1);' <<<"$body" || fail "*str is not the first text's array"
if grep -q 'Refresh' <<<"$body"; then fail "a Refresh, which changes nothing, is in zq_record"; fi

# Each picture's array holds exactly the bytes a bulk transfer sent; each
# text's, those bytes and one zero byte after them, declared in its size.
array_hex() {
  sed -n "/^static const unsigned char $1\[/,/^};/p" "$work/record.c" | sed '1d;$d' |
    grep -oE '0x[0-9A-F]{2}' | sed 's/0x//' | tr -d '\n' | tr 'A-F' 'a-f'
}
for name in mono_32x4_bmp rgb_100x50_bmp text_1 text_2; do
  hex=$(array_hex "$name")
  [ -n "$hex" ] || fail "no array $name"
  case $name in
    text_*)
      [ "${hex: -2}" = 00 ] || fail "$name does not end with a zero byte"
      hex=${hex%00}
      size=$(grep -oE "^static const unsigned char $name\[[0-9]+\]" "$work/record.c" | grep -oE '[0-9]+\]$' | tr -d ']')
      [ "$size" -eq $(( ${#hex} / 2 + 1 )) ] || fail "$name's size does not count its zero byte"
      ;;
  esac
  grep -q "bulk-out .* data=$hex\$" "$work/first.log" || fail "$name differs from the bytes sent"
done

# The script replayed on a fresh board: the same transfers out, the same panel.
cp "$work/record.zqs" "$work/replay.zqs"
echo "sim save-panel $work/second.png" >> "$work/replay.zqs"
"$tool" --simulate=5198 --script "$work/replay.zqs" --trace "$work/second.log" ||
  fail "the replay failed"
outgoing() { grep -E '^(ctrl-out|bulk-out)' "$1"; }
diff <(outgoing "$work/first.log") <(outgoing "$work/second.log") >&2 ||
  fail "the replay sends other transfers"
cmp -s "$work/first.png" "$work/second.png" || fail "the replay leaves another panel"

# A failed send: listed, marked, not saved.
fill "$here/record_failed.zqs" "$work/failed_session.zqs"
"$tool" --simulate=5198,erase-ms=20 --script "$work/failed_session.zqs" ||
  fail "the failed sitting failed"
grep -q 'Draw_Line' "$work/failed.c" || fail "the operation before the failure is missing"
if grep -q 'Print_Internal_Font_String' "$work/failed.c"; then fail "the failed send was saved as C"; fi
if grep -q 'TTextForm1' "$work/failed.zqs"; then fail "the failed send was saved in the script"; fi
if grep -q 'TFlashForm1' "$work/failed.c" "$work/failed.zqs"; then fail "the flash step was saved"; fi
# Settings applied since start-up: their initialisation function comes first.
fill "$here/record_settings.zqs" "$work/settings_session.zqs"
"$tool" --simulate=5198 --script "$work/settings_session.zqs" || fail "the settings sitting failed"
compiles "$work/settings.c"
init=$(grep -n '^void ZQ5198_Initial(void)' "$work/settings.c" | cut -d: -f1 || true)
record=$(grep -n '^void zq_record(void)' "$work/settings.c" | cut -d: -f1 || true)
[ -n "$init" ] && [ -n "$record" ] && [ "$init" -lt "$record" ] ||
  fail "the initialisation function is missing or after zq_record"
if grep -q $'\r' "$work/settings.c"; then fail "the C file has CR line ends"; fi
echo "record round trip held"
