#!/usr/bin/env bash
# Runs a command on a private X server with an XSETTINGS daemon beside it, and offers the tests
# that need the keyboard focus a second private X server of their own (NOVU_KEYBOARD_FOCUS_DISPLAY,
# which tests/TestMain.cpp switches to for the tests that tests/CMakeLists.txt marks).
#
# With no XSETTINGS on the display the framework forks the process to ask /usr/bin/gsettings for
# the desktop theme and scale. Under the sanitizers such a child can spin for ever on a lock that
# another thread held at the fork, and it keeps a core busy long after its test has ended. The
# daemon answers both questions, so nothing forks.
#
# A display has one keyboard focus, and a window that opens as a dialog, or is clicked, takes it.
# On the display the tests share, another test's window can take it in the middle of a test that
# moves the focus with keys and waits for it to arrive; on the second display no other window opens.
set -euo pipefail

screen="-screen 0 1280x800x24"

# Each server comes from xvfb-run; the second one's cookie goes into the first one's file, so that
# one XAUTHORITY serves both.
case "${NOVU_TEST_DISPLAY:-}" in
    "")
        exec env NOVU_TEST_DISPLAY=shared xvfb-run -a -s "$screen" "$0" "$@"
        ;;
    shared)
        exec env NOVU_TEST_DISPLAY=keyboard-focus NOVU_SHARED_TEST_DISPLAY="$DISPLAY" \
            xvfb-run -a -f "$XAUTHORITY" -s "$screen" "$0" "$@"
        ;;
esac

work="$(mktemp -d)"
daemons=()
trap 'kill "${daemons[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
printf 'Net/ThemeName "Adwaita"\nGdk/WindowScalingFactor 1\n' > "$work/xsettings"

prepare_display() {
    local display="$1"
    local log="$work/xsettingsd${display//[^0-9]/-}.log"

    : > "$log"
    DISPLAY="$display" xsettingsd -c "$work/xsettings" 2> "$log" &
    daemons+=("$!")
    for _ in $(seq 100); do
        grep -q "Took ownership" "$log" && break
        sleep 0.05
    done

    # A desktop's window manager makes the atoms of its window protocols as it starts; the
    # framework only looks them up, so on a bare display its windows would never hear a request to
    # close them.
    for atom in WM_PROTOCOLS WM_DELETE_WINDOW; do
        DISPLAY="$display" xprop -root -f _NOVU_TEST_DISPLAY 32a -set _NOVU_TEST_DISPLAY "$atom"
    done
}

export NOVU_KEYBOARD_FOCUS_DISPLAY="$DISPLAY"
export DISPLAY="$NOVU_SHARED_TEST_DISPLAY"
unset NOVU_SHARED_TEST_DISPLAY
prepare_display "$DISPLAY"
prepare_display "$NOVU_KEYBOARD_FOCUS_DISPLAY"

"$@"
