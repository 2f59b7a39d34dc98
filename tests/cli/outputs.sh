#!/usr/bin/env bash
# Outputs as a shell user meets them: checked before the work starts, never
# an input, whole or absent under signals, full disks and hard links.
# Usage: outputs.sh ZQTOOL CHECK
set -uo pipefail
tool=$(realpath "$1") check=$2
here=$(cd "$(dirname "$0")" && pwd)
signal_when="$here/../files/signal_when.py"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
fail=0
bad() { echo "FAIL: $*"; fail=1; }
one_line() { [ "$(wc -l < "$1")" -eq 1 ] || bad "$2: not one line on stderr: $(cat "$1")"; }
no_temporary() { ls -A "$1" | grep -q '^\.' && bad "$2: temporary file left: $(ls -A "$1")"; }
random() { head -c "$2" /dev/urandom | tr '\377' '\000' > "$1"; }  # no 0xFF: an erased flash reads 0xFF
all_ff() { [ "$(tr -d '\377' < "$1" | wc -c)" -eq 0 ] && [ "$(stat -c %s "$1")" -eq "$2" ]; }

case $check in
record_inputs)
  # --record naming an input of the run is refused before the first window
  # opens; the input is left as it was.
  printf 'open TDrawForm1\n' > "$tmp/s.zqs"
  ln -s s.zqs "$tmp/link.zqs"
  : > "$tmp/t.log"
  cp "$tmp/s.zqs" "$tmp/s.orig"
  while IFS='|' read -r what args; do
    # shellcheck disable=SC2086
    (cd "$tmp" && "$tool" --simulate $args) > "$tmp/out" 2> "$tmp/err"; rc=$?
    [ $rc -eq 2 ] || bad "$what: exit $rc"
    one_line "$tmp/err" "$what"
    cmp -s "$tmp/s.zqs" "$tmp/s.orig" || bad "$what: the script was changed"
    [ ! -s "$tmp/t.log" ] || bad "$what: the trace was written: $(head -2 "$tmp/t.log")"
  done <<'CASES'
the script|--script s.zqs --record s.zqs
the script through a link|--script s.zqs --record link.zqs
the trace|--script s.zqs --trace t.log --record t.log
CASES
  ;;
record_image)
  # The image loaded during the run is the --record file: refused at the
  # dialog, and the run goes on to its end, writing the recording.
  random "$tmp/image.bin" 1000
  cat > "$tmp/run.zqs" <<SCRIPT
open TFlashForm1
click TFlashForm1.RadioButton1
file $tmp/image.bin 1
click TFlashForm1.Button3
expect-message Warning!! Cannot read $tmp/image.bin: it is the --record file of this run ($tmp/image.bin), whose text is replaced when the tool ends.
open TDrawForm1
click TDrawForm1.Button2
SCRIPT
  "$tool" --simulate --script "$tmp/run.zqs" --record "$tmp/image.bin" > "$tmp/out" 2> "$tmp/err" ||
    bad "the run failed: $(cat "$tmp/out" "$tmp/err")"
  grep -q '^click TDrawForm1.Button2' "$tmp/image.bin" || bad "no recording: $(head -3 "$tmp/image.bin")"
  ;;
saves)
  # A Record save and a saved panel over the script or the trace.
  : > "$tmp/t.log"
  while IFS='|' read -r what lines; do
    printf 'open TDrawForm1\nclick TDrawForm1.Button2\nopen TRecordForm1\n%b\n' "$lines" > "$tmp/run.zqs"
    cp "$tmp/run.zqs" "$tmp/run.orig"
    "$tool" --simulate --script "$tmp/run.zqs" --trace "$tmp/t.log" > "$tmp/out" 2> "$tmp/err"
    cmp -s "$tmp/run.zqs" "$tmp/run.orig" || bad "$what: the script was written over"
    head -1 "$tmp/t.log" | grep -q '^connect' || bad "$what: the trace was written over"
    grep -q "it is the " "$tmp/t.log" "$tmp/err" || bad "$what: no refusal said"
    : > "$tmp/t.log"
  done <<CASES
Save As Script over the script|file $tmp/run.zqs 1\\nclick TRecordForm1.Button2
Save As C over the trace|file $tmp/t.log 1\\nclick TRecordForm1.Button1
save-panel over the trace|sim save-panel $tmp/t.log
CASES
  ;;
read_hard_link)
  # A read over a file with a second name, Ctrl+C once its first byte
  # changes: the file is wholly the old or wholly the new bytes.
  random "$tmp/out.bin" $((16 << 20))
  ln "$tmp/out.bin" "$tmp/second.bin"
  cp "$tmp/out.bin" "$tmp/old.bin"
  mkfifo "$tmp/gate"
  (read -r _ < "$tmp/gate"; exec "$tool" read --size 512Mb --cs 0 --length 0x1000000 --simulate "$tmp/out.bin") \
    > /dev/null 2> "$tmp/err" &
  pid=$!
  python3 "$signal_when" --gate "$tmp/gate" $pid SIGINT first-byte-changes "$tmp/out.bin" ||
    bad "the file never changed"
  wait $pid; rc=$?
  [ $rc -eq 130 ] || bad "exit $rc, not 130: $(cat "$tmp/err")"
  one_line "$tmp/err" "read over a hard link"
  cmp -s "$tmp/out.bin" "$tmp/old.bin" || all_ff "$tmp/out.bin" $((16 << 20)) ||
    bad "half old, half new: $(cmp "$tmp/out.bin" "$tmp/old.bin" | head -1)"
  cmp -s "$tmp/out.bin" "$tmp/second.bin" || bad "the two names differ"
  ;;
pack_full_disk)
  # out.bin and out.h both hard-linked, on a file system with room for the
  # image only: neither is changed, and "nothing written" is true.
  command -v unshare > /dev/null && unshare -rm true 2> /dev/null || { echo "no mount namespace"; exit 77; }
  python3 - "$tmp/p.bmp" <<'PY'
import struct, sys
w, h = 200, 200
row = (w * 3 + 3) & ~3
pixels = bytes([(x * 7) & 0xFF for x in range(row)]) * h
header = b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
open(sys.argv[1], "wb").write(header + info + pixels)
PY
  unshare -rm bash -c '
    set -u
    mkdir "$1/disk" && mount -t tmpfs -o size=160k none "$1/disk" || exit 77
    cd "$1/disk"
    # 40 pages: the old image takes one, the filler 20, leaving the 19 more
    # the new image (80000 bytes) needs, and none for the (empty) header.
    head -c 1000 /dev/zero | tr "\0" a > out.bin; ln out.bin out2.bin
    : > out.h; ln out.h out2.h
    head -c $((80 << 10)) /dev/zero > filler 2> /dev/null
    "$2" pack --depth 16 --out out.bin --header out.h "$3" > /dev/null 2> ../err; rc=$?
    [ $rc -eq 2 ] || { echo "exit $rc: $(cat ../err)"; exit 1; }
    grep -q "nothing written" ../err || { echo "said: $(cat ../err)"; exit 1; }
    [ "$(tr -d a < out.bin | wc -c)" -eq 0 ] && [ "$(wc -c < out.bin)" -eq 1000 ] ||
      { echo "out.bin changed: $(cat ../err)"; exit 1; }
    [ ! -s out.h ] || { echo "out.h changed"; exit 1; }
    ls -A | grep -q "^\." && { echo "temporary left: $(ls -A)"; exit 1; }
    exit 0
  ' - "$tmp" "$tool" "$tmp/p.bmp" > "$tmp/said"; rc=$?
  [ $rc -eq 77 ] && exit 77
  [ $rc -eq 0 ] || bad "pack on a full disk: $(cat "$tmp/said")"
  ;;
signal_temporary)
  # SIGTERM or SIGHUP while read writes its output (SIGINT: read_hard_link):
  # no temporary file is left, the old file is whole, the exit is 128 + the
  # signal.
  for sig in TERM HUP; do
    mkdir "$tmp/$sig"
    random "$tmp/$sig/out.bin" 100
    cp "$tmp/$sig/out.bin" "$tmp/old.bin"
    mkfifo "$tmp/gate$sig"
    (read -r _ < "$tmp/gate$sig"; exec "$tool" read --size 512Mb --cs 0 --length 0x1000000 --simulate "$tmp/$sig/out.bin") \
      > /dev/null 2> "$tmp/err" &
    pid=$!
    python3 "$signal_when" --gate "$tmp/gate$sig" $pid "SIG$sig" appears "$tmp/$sig" .out.bin. ||
      bad "$sig: no temporary file seen"
    wait $pid; rc=$?
    want=$((128 + $(kill -l "$sig")))
    [ $rc -eq $want ] || bad "$sig: exit $rc, not $want: $(cat "$tmp/err")"
    one_line "$tmp/err" "$sig"
    no_temporary "$tmp/$sig" "$sig"
    cmp -s "$tmp/$sig/out.bin" "$tmp/old.bin" || all_ff "$tmp/$sig/out.bin" $((16 << 20)) ||
      bad "$sig: out.bin is neither old nor whole"
  done
  ;;
window_signal)
  # Ctrl+C or SIGHUP to the windows mid-step (SIGTERM takes the same road):
  # the flash step stops at its next piece, the --record file is written,
  # exit 128 + the signal.
  head -c 600000 /dev/urandom > "$tmp/image.bin"
  cat > "$tmp/run.zqs" <<SCRIPT
open TDrawForm1
click TDrawForm1.Button2
open TFlashForm1
click TFlashForm1.RadioButton1
file $tmp/image.bin 1
click TFlashForm1.Button3
click TFlashForm1.Button5
SCRIPT
  for sig in INT HUP; do
    rm -f "$tmp/t.log" "$tmp/r.zqs"
    "$tool" --simulate=latency=usb --script "$tmp/run.zqs" --trace "$tmp/t.log" --record "$tmp/r.zqs" \
      > /dev/null 2> "$tmp/err" &
    pid=$!
    python3 "$signal_when" $pid "SIG$sig" line "$tmp/t.log" bulk-out || bad "$sig: programming never began"
    wait $pid; rc=$?
    want=$((128 + $(kill -l "$sig")))
    [ $rc -eq $want ] || bad "$sig: exit $rc, not $want: $(cat "$tmp/err")"
    grep -q "^zqtool: stopped by SIG$sig.*--record written" "$tmp/err" || bad "$sig: said $(cat "$tmp/err")"
    grep -q '^click TDrawForm1.Button2' "$tmp/r.zqs" 2> /dev/null || bad "$sig: no --record"
    pieces=$(grep -c '^bulk-out' "$tmp/t.log")
    [ "$pieces" -lt 2000 ] || bad "$sig: the step ran on ($pieces pieces)"
    grep '^bulk-out' "$tmp/t.log" | grep -qv 'len=256 result=256' && bad "$sig: a piece was cut"
  done
  ;;
refused_at_once)
  # Outputs that cannot be written are refused before the read begins:
  # exit 2 and no transfer (a 64 MiB read at USB speed takes minutes).
  mkfifo "$tmp/fifo"
  mkdir "$tmp/dir"
  long=$(printf 'n%.0s' $(seq 256))
  while IFS='|' read -r what out; do
    timeout 30 "$tool" read --size 512Mb --cs 0 --simulate=latency=usb --trace "$tmp/t.log" "$out" \
      > /dev/null 2> "$tmp/err"; rc=$?
    [ $rc -eq 2 ] || bad "read to $what: exit $rc"
    one_line "$tmp/err" "read to $what"
    [ ! -s "$tmp/t.log" ] || bad "read to $what: transfers before the refusal"
    rm -f "$tmp/t.log"
    timeout 30 "$tool" --simulate --record "$out" > /dev/null 2> "$tmp/err" < /dev/null; rc=$?
    [ $rc -eq 2 ] || bad "--record $what: exit $rc"
  done <<CASES
a folder|$tmp/dir/
a folder without the slash|$tmp/dir
a pipe|$tmp/fifo
/dev/stdout|/dev/stdout
a missing folder|$tmp/none/out.bin
an over-long name|$tmp/$long
CASES
  ;;
closed_descriptors)
  # stdout or stderr closed at start: the trace does not take its place.
  head -c 3000 /dev/urandom > "$tmp/image.bin"
  "$tool" flash --size 32Mb --cs 0 --simulate=erase-ms=1 --trace "$tmp/t.log" "$tmp/image.bin" >&- ||
    bad "flash with stdout closed: exit $?"
  grep -v '^[a-z-]* \|^[a-z-]*$' "$tmp/t.log" | head -3 | grep . && bad "progress lines in the trace"
  grep -q 'Program' "$tmp/t.log" && bad "progress in the trace"
  rm -f "$tmp/t.log"
  printf 'open TNoSuchForm1\n' > "$tmp/bad.zqs"
  "$tool" --simulate --script "$tmp/bad.zqs" --trace "$tmp/t.log" 2>&-
  grep -q 'TNoSuchForm1' "$tmp/t.log" && bad "the script's failure went into the trace"
  ;;
long_name)
  # Names up to the file system's limit: the temporary name is cut short.
  for n in 248 255; do
    name=$(printf 'r%.0s' $(seq $n))
    "$tool" read --size 32Mb --cs 0 --length 100 --simulate "$tmp/$name" > /dev/null 2> "$tmp/err" ||
      bad "a name of $n bytes: $(cat "$tmp/err")"
    all_ff "$tmp/$name" 100 || bad "a name of $n bytes: not written"
    rm -f "$tmp/$name"
    "$tool" read --size 32Mb --cs 0 --length 100 --simulate "$tmp/$name" > /dev/null 2>&1
    "$tool" read --size 32Mb --cs 0 --length 50 --simulate "$tmp/$name" > /dev/null 2> "$tmp/err" ||
      bad "over a name of $n bytes: $(cat "$tmp/err")"
    no_temporary "$tmp" "a name of $n bytes"
  done
  ;;
repeated_options)
  # A simulator option given twice with different values is refused by the
  # windows and every command; the same value twice is one option. "--"
  # ends the options of every command, and a refusal names the word after it.
  head -c 100 /dev/urandom > "$tmp/image.bin"
  while IFS='|' read -r what args; do
    # shellcheck disable=SC2086
    "$tool" $args > /dev/null 2> "$tmp/err" < /dev/null; rc=$?
    [ $rc -eq 2 ] || bad "$what: exit $rc"
    grep -q "set the same thing\|given twice" "$tmp/err" || bad "$what: said $(cat "$tmp/err")"
  done <<CASES
list|list --simulate=5198,erase-ms=1,erase-ms=2
list, two words|list --simulate --simulate=5199
flash|flash --size 32Mb --cs 0 --simulate=erase-ms=1,erase-ms=2 $tmp/image.bin
read|read --size 32Mb --cs 0 --simulate=boards=1,boards=2 $tmp/out.bin
the windows|--simulate=erase-ms=1,erase-ms=2
the windows, two words|--simulate=5192 --simulate=5199
CASES
  "$tool" list --simulate=erase-ms=1,erase-ms=1 > /dev/null || bad "the same value twice refused"
  "$tool" list -- --json > /dev/null 2> "$tmp/err"
  grep -q "unknown argument '--json'" "$tmp/err" || bad "list -- --json said $(cat "$tmp/err")"
  "$tool" help -- read > "$tmp/out" 2> "$tmp/err" || bad "help -- read: $(cat "$tmp/err")"
  ;;
type_long)
  # Script type takes time in proportion to the text: 1 MiB into the text
  # window's memo ends well within the limit (it took days, quadratic).
  python3 - "$tmp/type.zqs" <<'PY'
import sys
text = "Hello, panel. " * 75000
with open(sys.argv[1], "w") as f:
    f.write("open TTextForm1\npage TTextForm1.TabSheet1\n")
    f.write("type TTextForm1.RichEdit1 " + text + "\n")
    f.write("expect TTextForm1.RichEdit1 " + text + "\n")
PY
  timeout 90 "$tool" --simulate --script "$tmp/type.zqs" > /dev/null 2> "$tmp/err"; rc=$?
  [ $rc -eq 0 ] || bad "typing 1 MiB: exit $rc: $(grep -v '^This plugin\|XDG' "$tmp/err" | cut -c1-200)"
  ;;
script_file_bytes)
  # A script's file answer names its file by bytes, as Linux does: a flash
  # image and a saved record whose names are not UTF-8 are the files meant.
  head -c 1000 /dev/urandom > "$tmp/$(printf 'img\377.bin')"
  printf 'open TFlashForm1\nclick TFlashForm1.RadioButton1\nfile %s 1\nclick TFlashForm1.Button3\nexpect TFlashForm1.Label11 1000\nopen TDrawForm1\nclick TDrawForm1.Button2\nopen TRecordForm1\nfile %s 1\nclick TRecordForm1.Button1\n' \
    "$tmp/$(printf 'img\377.bin')" "$tmp/$(printf 'rec\376.c')" > "$tmp/bytes.zqs"
  "$tool" --simulate --script "$tmp/bytes.zqs" > /dev/null 2> "$tmp/err"; rc=$?
  [ $rc -eq 0 ] || bad "a name that is not UTF-8: exit $rc: $(grep -v '^This plugin\|XDG' "$tmp/err" | cut -c1-200)"
  grep -q 'Draw_Line' "$tmp/$(printf 'rec\376.c')" 2>/dev/null || bad "the record was not saved under its own name: $(ls "$tmp")"
  ;;
*) bad "unknown check $check" ;;
esac
exit $fail
