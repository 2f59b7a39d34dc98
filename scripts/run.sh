#!/usr/bin/env bash
# Starts the tool. Without a display it says how to get one instead of
# failing inside the windowing system.
set -euo pipefail
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<MSG
zqtool: there is no display to open its windows on (DISPLAY is not set).
Run it under a virtual display instead:
    xvfb-run -a -s "-screen 0 1920x1080x24" $*
or set QT_QPA_PLATFORM=offscreen to run it without showing anything.
MSG
  exit 1
fi
exec "$@"
