#!/usr/bin/env bash
# The manual pages as man shows them: groff with every warning on says
# nothing, no macro shows as text (".I" or ".BR" written inside a line), and
# each page has the sections a reader looks for.
# Usage: manual_pages.sh BUILD_DIR
set -uo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
bad() { echo "FAIL: $*"; fail=1; }
check() {  # check PAGE SECTION...
  local page=$1; shift
  [ -s "$page" ] || { bad "$page is missing"; return; }
  groff -ww -man -z "$page" 2> "$tmp/groff" || bad "groff fails on $page"
  [ ! -s "$tmp/groff" ] || bad "groff warns on $page: $(cat "$tmp/groff")"
  MANWIDTH=80 man --warnings -l "$page" > "$tmp/rendered" 2> "$tmp/man" || bad "man -l $page fails"
  [ ! -s "$tmp/man" ] || bad "man warns on $page: $(cat "$tmp/man")"
  if grep -nE '(^|[[:space:]])\.(B|I|BR|IR|RB|RI|BI|IB|SH|SS|TP|PP|IP|EX|EE|RS|RE)([[:space:]]|$)' "$tmp/rendered"; then
    bad "$page shows macros as text (above)"
  fi
  for section in "$@"; do
    grep -q "^$section" "$tmp/rendered" || bad "$page has no $section"
  done
}
check "$build/cli/zqtool.1" NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" EXAMPLES "SEE ALSO"
check "$build/cli/zqtool-script.5" NAME SYNOPSIS DESCRIPTION ACTIONS EXAMPLE "SEE ALSO"
# The script page is the guide's section: every action the guide lists is
# on the page.
for action in open page set type leave key choose check click mouse answer file colour \
              expect expect-state expect-message wait patience sim close; do
  grep -qE "^ +$action( |$)" "$tmp/rendered" || bad "zqtool-script(5) lacks the action $action"
done
exit $fail
