#!/usr/bin/env bash
# Runs the game executable as a user would, in a fresh game folder.
#   game_tests.sh QM CASE [X11_HELPER]
set -euo pipefail
qm="$1"
case_name="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$qm" "$work/QM"
# The game data built beside the executable, whole: an archive of the boot
# list that is missing is named in a box at start, which a real window
# would wait on. The large archives are linked rather than copied.
for f in "$(dirname "$qm")"/QM_*.DAT; do
  [ -f "$f" ] && ln -s "$f" "$work/"
done
export QM_CONFIG_DIR="$work/config"
title="ソルヴァ麻雀 Version 1.05"

fail() { echo "FAIL: $*" >&2; exit 1; }

# A settings record with the run log switched on (initialised, speech times
# set), in the game folder unless another path is given.
settings_with_log() {
  local f="${1:-$work/QM_SYS.SAV}"
  head -c 17728 /dev/zero >"$f"
  printf '\x01' | dd of="$f" bs=1 seek=0 conv=notrunc status=none
  printf '\x01' | dd of="$f" bs=1 seek=381 conv=notrunc status=none
  printf '\x01' | dd of="$f" bs=1 seek=548 conv=notrunc status=none
}
user_sys="$QM_CONFIG_DIR/QM_SYS.SAV"
run_log="$QM_CONFIG_DIR/LOG.TXT"  # the run log is kept with the saves

# The lines must appear in LOG.TXT in this order.
expect_in_order() {
  local log="$run_log" at=0 line n
  [ -f "$log" ] || fail "no LOG.TXT"
  for line in "$@"; do
    n=$(grep -n -x -F -- "$line" "$log" | cut -d: -f1 | awk -v at="$at" '$1 > at {print; exit}')
    [ -n "$n" ] || fail "'$line' missing after line $at of the run log"
    at=$n
  done
}

boot_lines=("kidou end" "boot start" "boot b" "boot d" "boot f" "boot h" "wm_create" "boot i" "GAME START"
            "START 1" "START 27" "MSTART 1" "MSTART 2" "MSTART 3" "MSTART 4" "MSTART 5" "MSTART 6" "MSTART 7"
            "MSTART 8" "MSTART 9" "MSTART 10" "MSTART 11" "MSTART 12" "MSTART 14" "MSTART 15" "MSTART 16"
            "MSTART OK!")
end_lines=("wm_destroy" "GAME END" "game_exit" "boot m" "boot n" "game_exit_end")

hex() { printf '%s' "$1" | od -An -tx1 | tr -d ' \n'; }

case "$case_name" in
  headless)
    settings_with_log
    (cd /tmp && QM_HEADLESS=1 QM_VIRTUAL_CLOCK=1 QM_FRAMES=90 "$work/QM") || fail "exit status $?"
    expect_in_order "${boot_lines[@]}" "wm_close" "${end_lines[@]}"
    # The record of the game folder was copied to the user's folder and kept.
    [ "$(stat -c %s "$user_sys")" = 17728 ] || fail "settings record size"
    [ -f "$work/QM_SYS.SAV" ] || fail "the game folder's settings record is gone"
    # Started without arguments: the executable's folder is the game folder.
    grep -q "$(hex 'gamepath') 1 $(hex "$work")00" "$QM_CONFIG_DIR/registry" || fail "GAMEPATH not stored"
    ;;
  relative-switches)
    # Files the test switches name are found from the folder the game was started in.
    settings_with_log
    mkdir -p "$work/start"
    printf '5 key z\n' >"$work/start/input.txt"
    (cd "$work/start" && QM_HEADLESS=1 QM_VIRTUAL_CLOCK=1 QM_FRAMES=10 QM_INPUT=input.txt QM_SHOT=8:shot.png "$work/QM") ||
      fail "exit status $?"
    [ -s "$work/start/shot.png" ] || fail "no screenshot beside the input file"
    ;;
  first-start)
    # A read-only game folder: the settings go to the user's folder.
    read_only_start() {
      chmod a-w "$work"
      status=0
      (cd "$work" && QM_HEADLESS=1 QM_VIRTUAL_CLOCK=1 QM_FRAMES=3 ./QM) || status=$?
      chmod u+w "$work"
      [ "$status" = 0 ] || fail "exit status $status $1"
    }
    read_only_start ""
    [ ! -e "$work/QM_SYS.SAV" ] || fail "settings record written into the game folder"
    [ "$(stat -c %s "$user_sys")" = 17728 ] || fail "no settings record written"
    [ "$(od -An -tu1 -j544 -N1 "$user_sys" | tr -d ' ')" = 1 ] || fail "start mark not set"
    [ "$(od -An -tu1 -j8 -N1 "$user_sys" | tr -d ' ')" = 6 ] || fail "defaults not written"
    # The run log of a start from the read-only folder is kept with the saves.
    settings_with_log "$user_sys"
    read_only_start "with the run log on"
    [ ! -e "$work/LOG.TXT" ] || fail "run log written into the game folder"
    expect_in_order "boot start" "MSTART OK!" "GAME END"
    # With an argument the game folder comes from the stored value.
    settings_with_log "$user_sys"
    mkdir -p "$work/elsewhere"
    (cd "$work/elsewhere" && QM_HEADLESS=1 QM_VIRTUAL_CLOCK=1 QM_FRAMES=3 "$work/QM" any) || fail "exit status $?"
    expect_in_order "boot start" "GAME END"
    [ ! -e "$work/elsewhere/QM_SYS.SAV" ] || fail "settings written outside the game folder"
    ;;
  no-stored-folder)
    # Started with an argument before any start stored the folder: the
    # stored value is retried, stays empty, and the files stay where the
    # program was started (never in the root folder).
    mkdir -p "$work/cwd"
    (cd "$work/cwd" && QM_HEADLESS=1 QM_VIRTUAL_CLOCK=1 QM_FRAMES=3 "$work/QM" any) || fail "exit status $?"
    [ -f "$user_sys" ] || fail "settings record not in the user's folder"
    [ ! -e "/QM_SYS.SAV" ] || fail "settings record in the root folder"
    ;;
  second-instance)
    settings_with_log
    QM_HEADLESS=1 "$work/QM" 2>"$work/first.err" &
    first=$!
    for _ in $(seq 100); do
      grep -q -x "MSTART OK!" "$run_log" 2>/dev/null && break
      sleep 0.1
    done
    grep -q -x "MSTART OK!" "$run_log" || { kill "$first"; fail "first instance did not start"; }
    status=0
    QM_HEADLESS=1 QM_FRAMES=5 "$work/QM" 2>"$work/second.err" || status=$?
    kill -TERM "$first"  # ends like a desktop logout: a close request
    first_status=0
    wait "$first" || first_status=$?
    [ "$status" != 0 ] || fail "the refused second instance exited with status 0"
    grep -q "２重起動になります！！" "$work/second.err" || fail "no double-start message: $(cat "$work/second.err")"
    [ "$first_status" = 0 ] || fail "first instance exit status $first_status"
    ;;
  no-display)
    # No display and no QM_HEADLESS (SDL would fall back to its offscreen driver on its own):
    # a clear word and a failing status, nothing run.
    status=0
    (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u QM_HEADLESS -u SDL_VIDEODRIVER QM_FRAMES=3 ./QM \
      2>"$work/err") || status=$?
    [ "$status" = 3 ] || fail "exit status $status"
    grep -q "no display could be opened" "$work/err" || fail "no message: $(cat "$work/err")"
    grep -q "QM_HEADLESS=1" "$work/err" || fail "the message does not say how to run headless"
    [ ! -e "$run_log" ] && [ ! -e "$user_sys" ] || fail "the game started"
    ;;
  x11)
    command -v xvfb-run >/dev/null || exit 77
    helper="$3"
    settings_with_log
    printf '\x01' | dd of="$work/QM_SYS.SAV" bs=1 seek=1724 conv=notrunc status=none  # not asked for a mode again
    run_x() {
      timeout --kill-after=5 25 xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
        "$1/QM" 2>"$1/x11.err" & qm=$!
        size=$("$2" "$3") || { kill $qm; exit 5; }
        wait $qm; status=$?
        echo "$size" >"$1/size"
        exit $status' _ "$work" "$helper" "$title"
    }
    # A server that never reports ready (a busy machine) gets one more try.
    status=0
    run_x || status=$?
    [ "$status" = 124 ] && { status=0; run_x || status=$?; }
    [ "$status" = 0 ] || fail "run under Xvfb failed ($status): $(cat "$work/x11.err" 2>/dev/null)"
    echo "client area $(cat "$work/size")"
    # The X window holds the 1280x720 client area and the 20-pixel menu bar above it.
    [ "$(cat "$work/size")" = "1280x740" ] || fail "client area $(cat "$work/size")"
    expect_in_order "${boot_lines[@]}" "wm_close" "${end_lines[@]}"
    ;;
  x11-modes)
    # Display modes in a real X window: the window (client area and menu
    # bar) each mode gives, on a screen that offers the mode's size.
    command -v xvfb-run >/dev/null || exit 77
    helper="$3"
    for row in "0 1920x1080 1280x740" "2 1280x720 1280x720" "9 1920x1080 640x380" "11 1920x1080 1024x596" \
               "16 2560x1440 1920x1100"; do
      set -- $row
      rm -f "$QM_CONFIG_DIR/QM_SYS.SAV" "$run_log"
      settings_with_log "$work/QM_SYS.SAV"
      printf '\x01' | dd of="$work/QM_SYS.SAV" bs=1 seek=1724 conv=notrunc status=none  # a mode was chosen before
      printf "$(printf '\\x%02x' "$1")" | dd of="$work/QM_SYS.SAV" bs=1 seek=1728 conv=notrunc status=none
      run_mode() {
        timeout --kill-after=5 25 xvfb-run -a -s "-screen 0 $2x24" bash -c '
          "$1/QM" 2>"$1/x11.err" & qm=$!
          size=$("$2" "$3" "$4") || { kill $qm; exit 5; }
          wait $qm; status=$?
          echo "$size" >"$1/size"
          exit $status' _ "$work" "$helper" "$title" "$3"
      }
      # A server that never gets ready or a busy machine gets one more try.
      status=0
      run_mode "$@" || status=$?
      if [ "$status" != 0 ]; then
        rm -f "$QM_CONFIG_DIR/QM_SYS.SAV" "$run_log"
        status=0
        run_mode "$@" || status=$?
      fi
      [ "$status" = 0 ] || fail "mode $1 under Xvfb failed ($status): $(cat "$work/x11.err" 2>/dev/null)"
      [ "$(cat "$work/size")" = "$3" ] || fail "mode $1: window $(cat "$work/size"), not $3"
      expect_in_order "MSTART 4" "MSTART 16" "MSTART OK!" "GAME END"
    done
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "ok: $case_name"
