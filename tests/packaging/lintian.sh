#!/usr/bin/env bash
# Packs the build tree as a .deb and asks lintian about it as Debian would:
# no error and no warning (information is allowed), and an Installed-Size
# that matches the files unpacked; the description as apt shows it and the
# AppStream metainfo as a software centre reads it.
# Usage: tests/packaging/lintian.sh BUILD_DIR
set -uo pipefail
build=${1:?usage: tests/packaging/lintian.sh BUILD_DIR}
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
for f in usr/share/doc/zqtool/copyright usr/share/doc/zqtool/changelog.gz usr/share/man/man1/zqtool.1.gz \
         usr/share/man/man5/zqtool-script.5.gz usr/share/metainfo/io.github.zqtool_developers.zqtool.metainfo.xml; do
  [ -f "$tmp/root/$f" ] || { echo "missing $f"; fail=1; }
done
# The long description as `apt show` prints it: the text as written, each
# line after the summary kept by one leading blank, none starting with a
# list separator.
dpkg-deb -f "$deb" Description > "$tmp/description"
if grep -n '^ *;' "$tmp/description"; then
  echo "description lines start with \";\" (above)"; fail=1
fi
grep -q "^ An engineer's tool for the evaluation board" "$tmp/description" ||
  { echo "the long description is not the one written:"; cat "$tmp/description"; fail=1; }
# A software centre lists the tool from its metainfo: no error, no warning.
metainfo="$tmp/root/usr/share/metainfo/io.github.zqtool_developers.zqtool.metainfo.xml"
if [ -f "$metainfo" ]; then
  appstreamcli validate --pedantic --no-net --no-color "$metainfo" > "$tmp/appstream" 2>&1 ||
    { cat "$tmp/appstream"; echo "appstreamcli refuses the metainfo"; fail=1; }
  if grep -E '^[EW]: ' "$tmp/appstream"; then echo "appstreamcli warns (above)"; fail=1; fi
  grep -q '<launchable type="desktop-id">zqtool.desktop</launchable>' "$metainfo" &&
    [ -f "$tmp/root/usr/share/applications/zqtool.desktop" ] ||
    { echo "the metainfo does not launch the packed desktop entry"; fail=1; }
fi
# Read whole first: grep -q stops at the first match, and with pipefail a
# dpkg-deb still writing the next field would fail the pipe on SIGPIPE.
relations=$(dpkg-deb -f "$deb" Recommends Depends)
grep -qw unifont <<< "$relations" || { echo "the package does not name unifont"; fail=1; }
exit $fail
