#!/usr/bin/env bash
# Installs a build tree into a scratch prefix and packs it as a .deb, then
# checks that both hold the files a bench machine needs, in the right places.
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
need() {  # need LISTING PATH...
  local listing=$1; shift
  for p in "$@"; do
    grep -qxF -- "$p" "$listing" || { echo "missing from $(basename "$listing"): $p"; fail=1; }
  done
}
files=(lib/zqtool/zqtool lib/zqtool/usb_on.ico lib/zqtool/usb_off.ico bin/zqtool
       share/applications/zqtool.desktop share/icons/hicolor/scalable/apps/zqtool.svg
       lib/udev/rules.d/70-zqtool.rules share/man/man1/zqtool.1.gz share/man/man5/zqtool-script.5.gz
       share/metainfo/io.github.zqtool_developers.zqtool.metainfo.xml)

cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
(cd "$tmp/prefix" && find . \( -type f -o -type l \) | sed 's|^\./||') > "$tmp/installed"
need "$tmp/installed" "${files[@]}"
# The command on the PATH must reach the real executable, whose folder holds
# the pictures.
[ -L "$tmp/prefix/bin/zqtool" ] || { echo "bin/zqtool is not a link"; fail=1; }
[ "$(readlink -f "$tmp/prefix/bin/zqtool")" = "$(readlink -f "$tmp/prefix/lib/zqtool/zqtool")" ] ||
  { echo "bin/zqtool does not lead to lib/zqtool/zqtool"; fail=1; }
[ -x "$tmp/prefix/lib/zqtool/zqtool" ] || { echo "lib/zqtool/zqtool is not executable"; fail=1; }
"$tmp/prefix/bin/zqtool" --version >/dev/null || { echo "the installed command does not run"; fail=1; }
# No multiarch library folder for the rule: udev would never read it.
if grep -q 'rules.d' "$tmp/installed" && grep 'rules.d' "$tmp/installed" | grep -vqx 'lib/udev/rules.d/70-zqtool.rules'; then
  echo "a udev rule outside lib/udev/rules.d:"; grep 'rules.d' "$tmp/installed"; fail=1
fi

(cd "$tmp" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/deb" >/dev/null 2>&1)
deb=$(ls "$tmp"/deb/*.deb)
dpkg -c "$deb" > "$tmp/contents"
awk '{print $6}' "$tmp/contents" | sed 's|^\./usr/||' > "$tmp/packed"
need "$tmp/packed" "${files[@]}"
grep -qF 'usr/bin/zqtool -> ../lib/zqtool/zqtool' "$tmp/contents" ||
  { echo "the package's bin/zqtool is not the relative link"; fail=1; }
dpkg-deb -I "$deb" postinst >/dev/null || { echo "the package has no postinst"; fail=1; }
exit $fail
