#!/usr/bin/env bash
# Packs the build tree as a .deb and asks lintian about it as Debian would:
# no error and no warning (information is allowed), and an Installed-Size
# that matches the files unpacked.
set -uo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
(cd "$tmp" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/deb" > "$tmp/cpack.log" 2>&1) ||
  { cat "$tmp/cpack.log"; exit 1; }
deb=$(ls "$tmp"/deb/*.deb)

# --tag-display-limit 0: every instance; -I shows information too, which
# the report keeps for whoever reads it.
lintian --tag-display-limit 0 -I "$deb" > "$tmp/lintian" 2>&1
cat "$tmp/lintian"
if grep -E '^[EW]: ' "$tmp/lintian" > /dev/null; then
  echo "lintian: errors or warnings above"; fail=1
fi

dpkg-deb -x "$deb" "$tmp/root"
files_kib=$(du -sk --apparent-size "$tmp/root" | cut -f1)
declared=$(dpkg-deb -f "$deb" Installed-Size)
# Within 5 %: Debian counts whole KiB per file, du a little differently.
if [ $((declared * 100)) -lt $((files_kib * 95)) ] || [ $((declared * 100)) -gt $((files_kib * 105)) ]; then
  echo "Installed-Size $declared KiB, but the files take $files_kib KiB"; fail=1
fi
# The executable carries no debug symbols.
if file "$tmp/root/usr/lib/zqtool/zqtool" | grep -q 'not stripped'; then
  echo "the packed executable is not stripped"; fail=1
fi
for f in usr/share/doc/zqtool/copyright usr/share/doc/zqtool/changelog.gz usr/share/man/man1/zqtool.1.gz; do
  [ -f "$tmp/root/$f" ] || { echo "missing $f"; fail=1; }
done
# Read whole first: grep -q stops at the first match, and with pipefail a
# dpkg-deb still writing the next field would fail the pipe on SIGPIPE.
relations=$(dpkg-deb -f "$deb" Recommends Depends)
grep -qw unifont <<< "$relations" || { echo "the package does not name unifont"; fail=1; }
exit $fail
