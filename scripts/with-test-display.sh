#!/usr/bin/env bash
# Runs a command on a private X server with an XSETTINGS daemon beside it.
#
# With no XSETTINGS on the display the framework forks the process to ask /usr/bin/gsettings for
# the desktop theme and scale. Under the sanitizers such a child can spin for ever on a lock that
# another thread held at the fork, and it keeps a core busy long after its test has ended. The
# daemon answers both questions, so nothing forks.
set -euo pipefail

if [ -z "${NOVU_TEST_DISPLAY:-}" ]; then
    exec env NOVU_TEST_DISPLAY=1 xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi

work="$(mktemp -d)"
printf 'Net/ThemeName "Adwaita"\nGdk/WindowScalingFactor 1\n' > "$work/xsettings"
xsettingsd -c "$work/xsettings" 2> "$work/log" &
daemon=$!
trap 'kill "$daemon" 2>/dev/null || true; rm -rf "$work"' EXIT

for _ in $(seq 100); do
    grep -q "Took ownership" "$work/log" && break
    sleep 0.05
done

# A desktop's window manager makes the atoms of its window protocols as it starts; the framework
# only looks them up, so on a bare display its windows would never hear a request to close them.
for atom in WM_PROTOCOLS WM_DELETE_WINDOW; do
    xprop -root -f _NOVU_TEST_DISPLAY 32a -set _NOVU_TEST_DISPLAY "$atom"
done

"$@"
