#!/usr/bin/env bash
# The headless commands as a shell user meets them: help for every command,
# the manual page, list --json, Ctrl+C during flash, an unwritable trace, a
# display that cannot be opened, a script with no display. Usage:
# commands.sh ZQTOOL MANPAGE CHECK
set -uo pipefail
tool=$1 man_page=$2 check=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
bad() { echo "FAIL: $*"; fail=1; }

case $check in
help)
  "$tool" --help > "$tmp/top" || bad "--help exits $?"
  # The commands the manual page documents, each reachable three ways.
  commands=$(sed -n 's/^\.SS "zqtool \(.*\)"$/\1/p' "$man_page")
  [ -n "$commands" ] || bad "no commands in $man_page"
  for c in $commands; do
    grep -q "^       zqtool $c " "$tmp/top" || bad "zqtool --help lacks $c"
    "$tool" help "$c" > "$tmp/help_$c" 2> "$tmp/err" || bad "zqtool help $c exits $?"
    "$tool" "$c" --help > "$tmp/own_$c" 2>> "$tmp/err" || bad "zqtool $c --help exits $?"
    [ -s "$tmp/help_$c" ] || bad "zqtool help $c prints nothing"
    cmp -s "$tmp/help_$c" "$tmp/own_$c" || bad "zqtool help $c and zqtool $c --help differ"
    [ ! -s "$tmp/err" ] || bad "help of $c on stderr: $(cat "$tmp/err")"
  done
  awk 'length > 79 { print FILENAME ": " $0; bad = 1 } END { exit bad }' "$tmp"/top "$tmp"/help_* ||
    bad "lines over 79 columns"
  [ "$("$tool" --version)" = "zqtool $(sed -n 's/^\.TH ZQTOOL 1 "" "zqtool \([^"]*\)".*/\1/p' "$man_page")" ] ||
    bad "--version is not the manual's version: $("$tool" --version)"
  # man renders the page without complaint.
  MANWIDTH=80 man --warnings -l "$man_page" > "$tmp/rendered" 2> "$tmp/man_err" || bad "man -l fails"
  [ ! -s "$tmp/man_err" ] || bad "man warns: $(cat "$tmp/man_err")"
  grep -q "EXIT STATUS" "$tmp/rendered" || bad "the rendered page has no EXIT STATUS"
  ;;
json)
  "$tool" list --json --simulate=boards=3 > "$tmp/list.json" || bad "list --json exits $?"
  python3 - "$tmp/list.json" <<'PY' || bad "list --json: $(cat "$tmp/list.json")"
import json, sys
boards = json.load(open(sys.argv[1]))
assert [b["port"] for b in boards] == ["1-1", "1-2", "1-3"], boards
for b in boards:
    assert set(b) == {"bus", "device", "port", "model", "firmware", "state", "reason"}, b
    assert isinstance(b["bus"], int) and isinstance(b["device"], int), b
    assert b["state"] == "ready" and b["model"] == "ZQ5198" and b["reason"] == "", b
PY
  [ "$("$tool" list --json --simulate=no-access | python3 -c 'import json,sys; print(json.load(sys.stdin)[0]["state"])')" = no-access ] ||
    bad "no-access state"
  # --device takes the port path list shows; an unknown one lists the boards.
  "$tool" flash --size 32Mb --cs 0 --device 9-9 --simulate=boards=2 "$man_page" > /dev/null 2> "$tmp/err"
  rc=$?
  [ $rc -eq 1 ] && grep -q "001/002  1-2  ZQ5198" "$tmp/err" || bad "unknown port: exit $rc, $(cat "$tmp/err")"
  ;;
interrupt)
  head -c 600000 /dev/urandom > "$tmp/image.bin"
  "$tool" flash --size 32Mb --cs 0 --simulate=latency=usb,erase-ms=1 --trace "$tmp/trace" \
    "$tmp/image.bin" > "$tmp/out" 2> "$tmp/err" &
  pid=$!
  # Wait for programming to be under way, then press Ctrl+C.
  for _ in $(seq 600); do
    grep -q '^bulk-out' "$tmp/trace" 2>/dev/null && break
    sleep 0.05
  done
  kill -INT $pid
  wait $pid; rc=$?
  [ $rc -eq 130 ] || bad "exit $rc after Ctrl+C, not 130; $(cat "$tmp/err")"
  at=$(sed -n 's/.*programming was cancelled at 0x\([0-9a-f]*\)\..*/\1/p' "$tmp/err")
  [ -n "$at" ] || bad "no cancel address: $(cat "$tmp/err")"
  # Every byte before the address went, none after: the program pieces sum
  # to it, and after the last piece only the disconnect follows.
  sent=$(awk '/^bulk-out/ { for (i = 1; i <= NF; ++i) if ($i ~ /^result=/) { sub("result=", "", $i); s += $i } } END { print s + 0 }' "$tmp/trace")
  [ -n "$at" ] && [ "$sent" -eq $((16#$at)) ] || bad "sent $sent bytes, cancelled at 0x$at"
  after=$(awk '/^bulk-out/ { n = NR } END { print n }' "$tmp/trace")
  tail -n +$((after + 1)) "$tmp/trace" | grep -Ev '^(disconnect|usb-)' | grep -E '^(ctrl|bulk)' &&
    bad "transfers after the cancelled piece"
  ;;
trace)
  for args in "list --simulate" "read --size 32Mb --cs 0 --length 100 --simulate $tmp/out.bin"; do
    # shellcheck disable=SC2086
    "$tool" $args --trace /dev/full > /dev/null 2> "$tmp/err"; rc=$?
    [ $rc -eq 1 ] || bad "$args with an unwritable trace: exit $rc"
    [ "$(wc -l < "$tmp/err")" -eq 1 ] || bad "$args: not one line: $(cat "$tmp/err")"
  done
  ;;
terminal)
  # TERM=dumb: progress is plain lines, never escape codes.
  head -c 3000 /dev/urandom > "$tmp/image.bin"
  TERM=dumb script -qec "$tool flash --size 32Mb --cs 0 --simulate=erase-ms=1 $tmp/image.bin" /dev/null \
    > "$tmp/out" 2>&1 || bad "flash on a dumb terminal: $(cat "$tmp/out")"
  grep -q $'\033' "$tmp/out" && bad "escape codes with TERM=dumb"
  grep -q "Program: 2.9 KiB in" "$tmp/out" || bad "no program line: $(cat "$tmp/out")"
  out=$("$tool" flash --quiet --size 32Mb --cs 0 --simulate=erase-ms=1 "$tmp/image.bin")
  [ -z "$out" ] || bad "--quiet printed: $out"
  ;;
display)
  DISPLAY=:97 QT_QPA_PLATFORM= WAYLAND_DISPLAY= "$tool" --simulate > "$tmp/out" 2> "$tmp/err"; rc=$?
  [ $rc -eq 2 ] || bad "a display that cannot be opened: exit $rc"
  [ "$(cat "$tmp/err")" = 'zqtool: cannot open display ":97"; to run without a screen: xvfb-run -a zqtool ..., or a script: zqtool --script FILE' ] ||
    bad "said: $(cat "$tmp/err")"
  env -u DISPLAY QT_QPA_PLATFORM= WAYLAND_DISPLAY= "$tool" --simulate > "$tmp/out" 2> "$tmp/err"; rc=$?
  [ $rc -eq 2 ] || bad "no display at all: exit $rc"
  [ "$(cat "$tmp/err")" = 'zqtool: no display to open the windows on (DISPLAY is not set); to run without a screen: xvfb-run -a zqtool ..., or a script: zqtool --script FILE' ] ||
    bad "with no display said: $(cat "$tmp/err")"
  # A script needs no screen: it runs off-screen by itself and says so once.
  cat > "$tmp/s.zqs" <<'ZQS'
open TDrawForm1
set TDrawForm1.Edit9 0x00
choose TDrawForm1.ComboBox1 Non fill
click TDrawForm1.Button2
expect TDrawForm1.Memo1 Active_Window_XY(0,0);\nActive_Window_WH(1024,768);\nDraw_Line(0x00,100,100,250,250);
ZQS
  for display in unset :97; do
    if [ $display = unset ]; then
      env -u DISPLAY QT_QPA_PLATFORM= WAYLAND_DISPLAY= "$tool" --simulate --script "$tmp/s.zqs" > "$tmp/out" 2> "$tmp/err"; rc=$?
    else
      DISPLAY=$display QT_QPA_PLATFORM= WAYLAND_DISPLAY= "$tool" --simulate --script "$tmp/s.zqs" > "$tmp/out" 2> "$tmp/err"; rc=$?
    fi
    [ $rc -eq 0 ] || bad "a script with DISPLAY $display: exit $rc: $(cat "$tmp/err")"
    [ "$(grep -c 'the script runs on the off-screen platform' "$tmp/err")" = 1 ] ||
      bad "a script with DISPLAY $display said: $(cat "$tmp/err")"
  done
  ;;
*) bad "unknown check $check" ;;
esac
exit $fail
