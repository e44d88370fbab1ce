#!/usr/bin/env bash
# Runs the game executable as a user would, in a fresh game folder.
#   game_tests.sh QM CASE [X11_HELPER | DATA_FOLDER]
# The data comes from the folder of QM, or for the case sanitized-start from
# DATA_FOLDER when given (a preset that builds the game without its data).
set -euo pipefail
qm="$1"
case_name="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$qm" "$work/QM"
# The game data built beside the executable, whole: an archive of the boot
# list that is missing is named in a box at start, which a real window
# would wait on. The large archives are linked rather than copied.
data="$(dirname "$qm")"
[ "$case_name" = sanitized-start ] && [ -n "${3:-}" ] && data="$3"
data="$(cd "$data" && pwd)"  # the links below point to it from elsewhere
for f in "$data"/QM_*.DAT "$data"/QM_*.DAT.sum; do
  [ -f "$f" ] && ln -s "$f" "$work/"
done
export QM_CONFIG_DIR="$work/config"
title="ソルヴァ麻雀 Version 1.05"
kidou_title="ソルヴァ麻雀　Ver1.05　起動"

fail() { echo "FAIL: $*" >&2; exit 1; }

# Runs a command under an X server of its own (in_xvfb SCREEN COMMAND...).
# The server takes the first free display itself and says which, so servers
# started side by side never meet on one display, as two xvfb-run -a started
# at once can, the second then running against the first's server.
in_xvfb() {
  local screen=$1 said="$work/xvfb.$BASHPID" x n i status=0
  shift
  : >"$said"
  Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$said" 2>"$said.err" & x=$!
  for ((i = 0; i < 600; i++)); do  # a minute at most
    n=$(tr -dc 0-9 <"$said")
    [ -z "$n" ] && kill -0 "$x" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$n" ] || { kill "$x" 2>/dev/null; echo "no X server: $(cat "$said.err")" >&2; return 1; }
  DISPLAY=":$n" XAUTHORITY=/dev/null "$@" || status=$?
  kill "$x" 2>/dev/null
  wait "$x" 2>/dev/null || true
  return "$status"
}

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

# A headless first instance that holds the lock, once it runs; its pid in $first.
start_first_instance() {
  settings_with_log
  QM_HEADLESS=1 "$work/QM" 2>"$work/first.err" &
  first=$!
  for _ in $(seq 100); do
    grep -q -x "MSTART OK!" "$run_log" 2>/dev/null && break
    sleep 0.1
  done
  grep -q -x "MSTART OK!" "$run_log" || { kill "$first"; fail "first instance did not start"; }
}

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
    start_first_instance
    # Once the first instance stands at the title (its settings written
    # there), a refused second start writes nothing of the files the
    # running game keeps, not even a file beside them.
    for _ in $(seq 100); do
      [ "$(sed -n '/^MSTART OK!$/,$p' "$run_log" | grep -c '^save:.*QM_SYS.SAV')" -ge 1 ] && break
      sleep 0.1
    done
    kept_files() { (cd "$QM_CONFIG_DIR" && find . -printf '%p %i %s %T@\n' | sort); }
    before=$(kept_files)
    status=0
    QM_HEADLESS=1 QM_FRAMES=5 "$work/QM" 2>"$work/second.err" || status=$?
    after=$(kept_files)
    kill -TERM "$first"  # ends like a desktop logout: a close request
    first_status=0
    wait "$first" || first_status=$?
    [ "$status" != 0 ] || fail "the refused second instance exited with status 0"
    grep -q "２重起動になります！！" "$work/second.err" || fail "no double-start message: $(cat "$work/second.err")"
    [ "$first_status" = 0 ] || fail "first instance exit status $first_status"
    [ "$before" = "$after" ] || fail "the refused start wrote: $(diff <(echo "$before") <(echo "$after") | tr '\n' ' ')"
    ;;
  no-data-folder)
    # The configuration folder cannot be made (a file stands where it would
    # go, which holds for every user): the start stops with a message naming
    # the folder and the reason, not with a double start.
    printf 'x' >"$work/file"
    for how in "QM_CONFIG_DIR=$work/file/config" "HOME=$work/file/home"; do
      status=0
      (cd "$work" && env -u QM_CONFIG_DIR -u XDG_CONFIG_HOME -u XDG_DATA_HOME "$how" QM_HEADLESS=1 \
        QM_VIRTUAL_CLOCK=1 QM_FRAMES=3 ./QM 2>"$work/err") || status=$?
      [ "$status" != 0 ] || fail "$how: the start went on without its lock"
      grep -q "$work/file/" "$work/err" || fail "$how: the folder is not named: $(cat "$work/err")"
      grep -q "原因" "$work/err" || fail "$how: no reason given: $(cat "$work/err")"
      ! grep -q "２重起動になります" "$work/err" || fail "$how: reported as a double start"
    done
    ;;
  user-folder-refused)
    # A home the user may not write in and no QM_CONFIG_DIR: the start stops
    # with one box naming the folder and the refusal, and writes nothing into
    # the game folder, even where that folder could be written. Root may
    # write anywhere, so the game runs as an ordinary user.
    if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null; then
      echo "skipped: needs root and setpriv to run the game as user 65534" >&2
      exit 77
    fi
    # A root folder closed to other users (a chroot made in a private temp
    # folder) lets user 65534 run nothing at all.
    if ! setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null; then
      echo "skipped: user 65534 cannot run programs here" >&2
      exit 77
    fi
    chmod 777 "$work"  # a game folder anybody could write into
    mkdir -p "$work/home" "$work/config" "$work/out"
    chmod 755 "$work/home"
    chmod 777 "$work/config"
    as_user() {
      (cd "$work" && env -u QM_CONFIG_DIR -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$work/home" "$@" \
        QM_HEADLESS=1 QM_VIRTUAL_CLOCK=1 QM_FRAMES=3 \
        setpriv --reuid=65534 --regid=65534 --clear-groups ./QM 2>"$work/out/err")
    }
    before=$(ls -A "$work")
    # The lock of the one running copy is taken first, beside the settings of
    # ~/.config: its folder's refusal is the box, and nothing is written.
    status=0
    as_user || status=$?
    [ "$status" != 0 ] || fail "the start went on without its lock"
    [ "$(grep -c '^\[ERROR\]' "$work/out/err")" = 1 ] || fail "not one box: $(cat "$work/out/err")"
    grep -q "フォルダ：$work/home/.config/qm" "$work/out/err" || fail "the lock's folder is not named: $(cat "$work/out/err")"
    grep -q "原因：アクセスが拒否されました。" "$work/out/err" || fail "the lock's refusal: $(cat "$work/out/err")"
    ! grep -q "２重起動になります" "$work/out/err" || fail "reported as a double start"
    [ "$(ls -A "$work")" = "$before" ] || fail "written into the game folder: $(ls -A "$work")"
    # The lock may go to XDG_CONFIG_HOME, but the saves' folder in the home
    # is refused: its box names that folder and the refusal.
    status=0
    as_user XDG_CONFIG_HOME="$work/config" || status=$?
    [ "$status" != 0 ] || fail "the start went on without a user folder"
    [ "$(grep -c '^\[ERROR\]' "$work/out/err")" = 1 ] || fail "not one box: $(cat "$work/out/err")"
    grep -q "フォルダ：$work/home/.local/share/qm" "$work/out/err" || fail "the folder is not named: $(cat "$work/out/err")"
    grep -q "原因：アクセスが拒否されました。" "$work/out/err" || fail "not the refusal: $(cat "$work/out/err")"
    ! grep -q "QM_SYS.SAV\|管理権限" "$work/out/err" || fail "the box speaks of the game folder: $(cat "$work/out/err")"
    [ "$(ls -A "$work")" = "$before" ] || fail "written into the game folder: $(ls -A "$work")"
    ;;
  sanitized-start)
    # A first start of a sanitizer build through the title: "はじめから",
    # the notice, slot 2, the first scenes of the new game. A report of the
    # sanitizers ends the game with a failing status (or is at least printed).
    [ -x "$qm" ] || fail "no game at $qm"
    printf '200 move 1050 430\n205 click 1050 430\n245 click 640 340\n285 move 960 200\n290 click 960 200\n' \
      >"$work/new.txt"
    status=0
    (cd "$work" && QM_HEADLESS=1 QM_VIRTUAL_CLOCK=1 QM_FRAMES=330 QM_INPUT=new.txt ./QM >/dev/null 2>"$work/err") ||
      status=$?
    ! grep -q "runtime error:\|ERROR: AddressSanitizer\|ERROR: LeakSanitizer" "$work/err" ||
      fail "a sanitizer report: $(grep -A12 "runtime error:\|ERROR: AddressSanitizer\|ERROR: LeakSanitizer" "$work/err")"
    [ "$status" = 0 ] || fail "exit status $status: $(tail -5 "$work/err")"
    [ -f "$QM_CONFIG_DIR/QM_002.SAV" ] || fail "the new game was not saved: the start did not pass the title"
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
    run_x() {
      timeout --kill-after=5 25 xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
        "$1/QM" 2>"$1/x11.err" & qm=$!
        "$2" --enter "$4" || { kill $qm; exit 6; }  # the start-up dialog, asked at every start
        icon=$("$2" --icon "$3") || { kill $qm; exit 7; }
        size=$("$2" "$3") || { kill $qm; exit 5; }
        wait $qm; status=$?
        echo "$size" >"$1/size"
        echo "$icon" >"$1/icon"
        exit $status' _ "$work" "$helper" "$title" "$kidou_title"
    }
    # A server that never reports ready (a busy machine) gets one more try.
    status=0
    run_x || status=$?
    [ "$status" = 124 ] && { status=0; run_x || status=$?; }
    [ "$status" = 0 ] || fail "run under Xvfb failed ($status): $(cat "$work/x11.err" 2>/dev/null)"
    echo "client area $(cat "$work/size")"
    # The X window holds the 1280x720 client area and the 20-pixel menu bar above it.
    [ "$(cat "$work/size")" = "1280x740" ] || fail "client area $(cat "$work/size")"
    # The window carries the game's icon.
    [ "$(cat "$work/icon")" = "32x32" ] || fail "window icon $(cat "$work/icon")"
    expect_in_order "${boot_lines[@]}" "wm_close" "${end_lines[@]}"
    ;;
  x11-box)
    # The fatal boxes of the start in a real X window: a second start's box
    # shows its Japanese text as the game's font draws it (a box drawn with
    # the X server's own fonts shows other characters, or none), and its OK
    # ends the start. Where no GL context of the version the game needs can
    # be made, the boxes are drawn without GL, as readable, and the start
    # still ends.
    command -v xvfb-run >/dev/null || exit 77
    helper="$3"
    font=/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
    # Runs a script (arguments: the work folder, the helper, the start-up
    # dialog's title) under an X server of its own; x_status is the script's
    # own status, whatever xvfb-run reports as it cleans up, or 124 when it
    # did not end in time twice.
    in_x() {
      x_status=124
      for _ in 1 2; do
        rm -f "$work/x.status"
        timeout --kill-after=5 60 xvfb-run -a -s "-screen 0 1920x1080x24" \
          bash -c "( $1 ); echo \$? >\"\$1/x.status\"" _ "$work" "$helper" "$kidou_title" >/dev/null 2>&1 || true
        [ -s "$work/x.status" ] && { x_status=$(cat "$work/x.status"); return; }
      done
      return 0  # the caller names the time-out
    }
    start_first_instance
    # The second start is refused before anything else, the start-up dialog too.
    in_x '"$1/QM" 2>"$1/box.err" & qm=$!
          "$2" --grab ERROR "$1/box.png" || { kill $qm; exit 7; }
          "$2" --enter ERROR || { kill $qm; exit 8; }
          wait $qm'
    kill -TERM "$first"
    wait "$first" || fail "first instance exit status $?"
    [ "$x_status" = 1 ] || fail "second start under Xvfb ended with $x_status: $(cat "$work/box.err")"
    score=$("$helper" --text-shown "$work/box.png" "$font" "２重起動になります！！") ||
      fail "the box does not show its text (match $score)"
    echo "box text match $score"
    # The check tells the text from the characters a box without Japanese fonts shows.
    ! "$helper" --text-shown "$work/box.png" "$font" '#2=E5/F0$K$J$j$^$9!*!*' >/dev/null ||
      fail "the check takes other characters for the text"
    ! grep -q "２重起動" "$work/box.err" || fail "a box that was shown also went to stderr"
    # A box over the running game's window (an archive of the boot list is
    # missing): its text reads, and after its OK the game goes on to the title.
    rm -f "$work/QM_VOICE.DAT" "$run_log"
    printf '20 key Return\n40 key Return\n' >"$work/title.txt"
    in_x 'QM_VIRTUAL_CLOCK=1 QM_FRAMES=120 QM_INPUT="$1/title.txt" QM_SHOT="110:$1/title.png" "$1/QM" 2>"$1/game.err" &
          qm=$!
          "$2" --enter "$3" || { kill $qm; exit 6; }
          "$2" --grab データファイル "$1/game-box.png" || { kill $qm; exit 7; }
          "$2" --enter データファイル || { kill $qm; exit 8; }
          wait $qm'
    [ "$x_status" = 0 ] || fail "the game with a box over its window ended with $x_status: $(cat "$work/game.err")"
    "$helper" --text-shown "$work/game-box.png" "$font" "データファイル QM_VOICE.DAT が見つかりません。" >/dev/null ||
      fail "the box over the game does not show its text"
    "$helper" --title-shown "$work/title.png" 1280 720 0 || fail "the game did not go on to the title after the box"
    # No GL 3.3: the boxes are drawn without GL, in the game's font all the
    # same (SDL's own box would show the Japanese as other characters).
    rm -f "$run_log"
    in_x 'MESA_GL_VERSION_OVERRIDE=3.0 "$1/QM" 2>"$1/nogl.err" & qm=$!
          "$2" --grab TestLib "$1/nogl-box.png" || { kill $qm; exit 7; }
          ( for box in TestLib Lib ERROR; do "$2" --enter "$box" >/dev/null 2>&1 || break; done ) & presser=$!
          wait $qm; status=$?
          kill $presser 2>/dev/null
          exit $status'
    [ "$x_status" = 1 ] || fail "a start without GL 3.3 ended with $x_status: $(cat "$work/nogl.err")"
    score=$("$helper" --text-shown "$work/nogl-box.png" "$font" "Direct3Dオブジェクトの生成に失敗") ||
      fail "the box without GL does not show its text (match $score)"
    echo "box text without GL match $score"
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
          "$2" --enter "$5" || { kill $qm; exit 6; }  # OK on the stored mode
          size=$("$2" "$3" "$4") || { kill $qm; exit 5; }
          wait $qm; status=$?
          echo "$size" >"$1/size"
          exit $status' _ "$work" "$helper" "$title" "$3" "$kidou_title"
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
  x11-switch)
    # Every display mode in a real X window, switched to full screen and
    # back with the menu's "画面切り替え": the window takes the mode's size,
    # full screen covers the screen, and the game's picture (the title)
    # fills what is shown each time. One X server a screen size, side by side.
    command -v xvfb-run >/dev/null || exit 77
    helper="$3"
    pids=()
    n=0
    for group in "1280x720 0 1 2 3" "1280x800 4 5" "1280x1024 6 7 8" "1920x1080 9 10 11" "2560x1600 12 13" \
                 "2560x1600 14 15" "2560x1600 16 17" "2560x1600 18 19"; do
      set -- $group
      in_xvfb "$1" timeout --kill-after=5 600 \
        bash "$0" "$qm" x11-switch-screen "$helper" "$@" >"$work/group-$n" 2>&1 &
      pids+=($!)
      n=$((n + 1))
    done
    status=0
    for p in "${pids[@]}"; do wait "$p" || status=1; done
    cat "$work"/group-*
    [ "$status" = 0 ] || fail "a display mode failed"
    ;;
  x11-switch-screen)
    # Modes of one screen size (x11-switch-screen HELPER SCREEN MODE...), in
    # the X server the caller started.
    helper="$3"
    screen="$4"
    modes=" ${*:5} "
    # Two presses bring the title; the switch there and back.
    printf '20 key Return\n40 key Return\n105 menu 32779\n145 menu 32779\n' >"$work/switch.txt"
    # mode, screen, window, starts in full screen, switch allowed, picture
    # windowed and in full screen (width,height,y-offset in the back buffer)
    rows=("0 1280x720 1280x740 0 0 1280,720,0 1280,720,0" "1 1280x720 1280x740 0 1 1280,720,0 1280,720,0"
          "2 1280x720 1280x740 1 1 1280,720,0 1280,720,0" "3 1280x720 1280x740 0 0 1280,720,0 1280,720,0"
          "4 1280x800 1280x820 0 1 1280,720,40 1280,720,40" "5 1280x800 1280x820 1 1 1280,720,40 1280,720,40"
          "6 1280x1024 1280x740 0 0 1280,720,0 1280,720,0" "7 1280x1024 1280x1044 0 1 1280,720,152 1280,720,152"
          "8 1280x1024 1280x1044 1 1 1280,720,152 1280,720,152" "9 1920x1080 640x380 0 1 640,360,0 1280,720,0"
          "10 1920x1080 800x470 0 1 800,450,0 1280,720,0" "11 1920x1080 1024x596 0 1 1024,576,0 1280,720,0"
          "12 2560x1600 1440x920 0 1 1440,810,45 1440,810,45" "13 2560x1600 1600x920 0 1 1600,900,0 1600,900,0"
          "14 2560x1600 1600x1220 0 1 1600,900,150 1600,900,150" "15 2560x1600 1680x1070 0 1 1680,1050,0 1680,1050,0"
          "16 2560x1600 1920x1100 0 1 1920,1080,0 1920,1080,0" "17 2560x1600 1920x1220 0 1 1920,1080,60 1920,1080,60"
          "18 2560x1600 2560x1460 0 1 2560,1440,0 2560,1440,0" "19 2560x1600 2560x1620 0 1 2560,1440,80 2560,1440,80")
    one_mode() {
      local mode=$1 win=$3 full0=$4 can=$5 pw=$6 pf=$7 dir="$work/m$1"
      # Each mode its own user folder, which holds its settings record.
      mkdir -p "$dir"
      settings_with_log "$dir/QM_SYS.SAV"
      printf '\x01' | dd of="$dir/QM_SYS.SAV" bs=1 seek=1724 conv=notrunc status=none
      printf "$(printf '\\x%02x' "$mode")" | dd of="$dir/QM_SYS.SAV" bs=1 seek=1728 conv=notrunc status=none
      (cd "$work" && QM_CONFIG_DIR="$dir" QM_VIRTUAL_CLOCK=1 QM_FRAMES=185 QM_INPUT="$work/switch.txt" \
        QM_SHOT="100:$dir/a.png,140:$dir/b.png,180:$dir/c.png" exec ./QM 2>"$dir/err") & local qm=$!
      "$helper" --enter "$kidou_title" || { kill $qm; echo "mode $mode: no start-up dialog"; return 1; }
      local sizes
      sizes=$("$helper" --sizes "$title")
      wait $qm || { echo "mode $mode: exit status $? $(cat "$dir/err")"; return 1; }
      # The states at the three shots and the window's last size.
      local states=(w f w) last=$win
      [ "$full0" = 1 ] && states=(f w f) last=$screen
      [ "$can" = 0 ] && states=(w w w)
      case " $sizes " in
        *" $screen "*) [ "$can$full0" = 00 ] && { echo "mode $mode: went full screen: $sizes"; return 1; } ;;
        *) [ "$can" = 1 ] && { echo "mode $mode: never full screen: $sizes"; return 1; } ;;
      esac
      [ "${sizes##* }" = "$last" ] || { echo "mode $mode: windows $sizes, not ending at $last"; return 1; }
      local i=0 shot p w h y
      for shot in a b c; do
        [ "${states[$i]}" = f ] && p=$pf || p=$pw
        IFS=, read -r w h y <<<"$p"
        "$helper" --title-shown "$dir/$shot.png" "$w" "$h" "$y" ||
          { echo "mode $mode: shot $shot (${states[$i]}) does not show the title over ${w}x${h}"; return 1; }
        i=$((i + 1))
      done
      echo "mode $mode: $sizes"
    }
    status=0
    for row in "${rows[@]}"; do
      set -- $row
      [[ "$modes" == *" $1 "* ]] || continue
      one_mode "$@" || status=1
    done
    exit $status
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "ok: $case_name"
