#!/usr/bin/env bash
# Starts the game on damaged files, as a user's disk might hold them: each
# start gives its message and its exit status, and loses or overwrites no
# stored file.
#   damaged_files.sh QM CASE        CASE: settings, data, archives, archive-contents, slots, music,
#                                         sound-library
set -euo pipefail
qm="$1"
case_name="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
game="$(dirname "$qm")"
cp "$qm" "$work/QM"
for f in "$game"/QM_*.DAT "$game"/QM_*.DAT.sum "$game/Ayame.so"; do
  [ -f "$f" ] && cp "$f" "$work/"
done
export QM_CONFIG_DIR="$work/config" QM_HEADLESS=1 QM_VIRTUAL_CLOCK=1 QM_FRAMES=3

fail() { echo "FAIL: $*" >&2; exit 1; }

# One start from inside the game folder; its status in $status, its
# messages in $work/err.
start() {
  status=0
  (cd "$work" && ./QM >/dev/null 2>"$work/err") || status=$?
}

# The files a start keeps for the player, wherever they are stored: found
# after a first start, which must work.
start
[ "$status" = 0 ] || fail "first start: status $status: $(cat "$work/err")"
settings="$(find "$work" -name QM_SYS.SAV)"
[ -f "$settings" ] || fail "no settings record after the first start"
store="$(dirname "$settings")"
head -c 1988996 /dev/urandom >"$store/QM_001.SAV"  # a slot the starts below must leave alone
cp "$store/QM_001.SAV" "$work/slot.copy"
slot_kept() { cmp -s "$store/QM_001.SAV" "$work/slot.copy" || fail "$1: the save slot was changed"; }

case "$case_name" in
  settings)
    # Wrong sizes and random bytes: refused with a message, kept beside
    # under a new name each time, and the game starts from the defaults.
    n=0
    for kind in 0 100 17727 17729 random; do
      case "$kind" in
        random) head -c 17728 /dev/urandom >"$settings" ;;
        *) head -c "$kind" /dev/urandom >"$settings" ;;
      esac
      cp "$settings" "$work/damaged.copy"
      n=$((n + 1))
      kept="$settings.bad"
      [ "$n" -gt 1 ] && kept="$settings.bad$n"
      start
      [ "$status" = 0 ] || fail "$kind: status $status: $(cat "$work/err")"
      grep -q "設定ファイル .*QM_SYS.SAV が壊れています" "$work/err" || fail "$kind: no message: $(cat "$work/err")"
      grep -q "$(basename "$kept") として残し" "$work/err" || fail "$kind: the message does not name $kept"
      cmp -s "$kept" "$work/damaged.copy" || fail "$kind: the damaged record was not kept as $kept"
      [ "$(stat -c %s "$settings")" = 17728 ] || fail "$kind: no new record"
      [ "$(od -An -tu1 -j8 -N1 "$settings" | tr -d ' ')" = 6 ] || fail "$kind: the new record lacks the defaults"
      slot_kept "$kind"
    done
    # A folder in its place is called a folder, and kept aside the same way.
    rm -f "$settings"
    mkdir "$settings"
    start
    n=$((n + 1))
    [ "$status" = 0 ] || fail "a folder QM_SYS.SAV: status $status: $(cat "$work/err")"
    grep -q "設定ファイル .*QM_SYS.SAV が壊れています：ファイルではなく、フォルダです。" "$work/err" ||
      fail "a folder QM_SYS.SAV: $(cat "$work/err")"
    [ -d "$settings.bad$n" ] && [ "$(stat -c %s "$settings")" = 17728 ] || fail "a folder QM_SYS.SAV: not kept aside"
    # The stored game folder: a line out of its form, then a folder in its
    # place, is kept aside and said; the values that could be read stay.
    reg="$QM_CONFIG_DIR/registry"
    good=$(cat "$reg")
    printf 'zz nothex 1 00\n' >>"$reg"
    cp "$reg" "$work/damaged.copy"
    start
    [ "$status" = 0 ] || fail "a damaged registry: status $status: $(cat "$work/err")"
    grep -q "設定ファイル $reg が壊れています：2 行目が読めません。" "$work/err" || fail "a damaged registry: $(cat "$work/err")"
    cmp -s "$reg.bad" "$work/damaged.copy" && [ "$(cat "$reg")" = "$good" ] || fail "a damaged registry: not kept aside"
    rm "$reg"
    mkdir "$reg"
    start
    [ "$status" = 0 ] || fail "a folder registry: status $status: $(cat "$work/err")"
    grep -q "設定ファイル $reg が壊れています：ファイルではなく、フォルダです。" "$work/err" || fail "a folder registry: $(cat "$work/err")"
    [ -d "$reg.bad2" ] && [ "$(cat "$reg")" = "$good" ] || fail "a folder registry: not kept aside"
    [ -z "$(find "$QM_CONFIG_DIR" "$work" -name '*.tmp')" ] || fail "files left: $(find "$QM_CONFIG_DIR" "$work" -name '*.tmp')"
    # A sound record is taken without a word.
    start
    [ "$status" = 0 ] && ! grep -q "設定ファイル" "$work/err" || fail "a sound record was refused: $(cat "$work/err")"
    ;;
  data)
    cp "$settings" "$work/settings.copy"
    mv "$work/QM_DATA.DAT" "$work/data.copy"
    for kind in missing truncated; do
      [ "$kind" = truncated ] && head -c 100000 "$work/data.copy" >"$work/QM_DATA.DAT"
      start
      [ "$status" != 0 ] || fail "$kind QM_DATA.DAT: the refused start exited with status 0"
      grep -q "データファイル QM_DATA.DAT が" "$work/err" || fail "$kind QM_DATA.DAT: the box does not name it: $(cat "$work/err")"
      cmp -s "$settings" "$work/settings.copy" || fail "$kind QM_DATA.DAT: the settings record changed"
      slot_kept "$kind QM_DATA.DAT"
    done
    grep -q "目録" "$work/err" || fail "truncated QM_DATA.DAT: the box does not say what is wrong"
    mv "$work/data.copy" "$work/QM_DATA.DAT"
    mv "$work/QM_BOOT.DAT" "$work/boot.copy"
    start
    [ "$status" != 0 ] || fail "missing QM_BOOT.DAT: the refused start exited with status 0"
    grep -q "QM_BOOT.DAT が見つかりません" "$work/err" || fail "missing QM_BOOT.DAT: $(cat "$work/err")"
    slot_kept "missing QM_BOOT.DAT"
    ;;
  archives)
    # A missing or damaged archive of the boot list is passed over, and the
    # start says once which and why, then goes on.
    said_once() {  # $1: what, $2: the line the box must hold
      [ "$status" = 0 ] || fail "$1: status $status: $(tail -3 "$work/err")"
      [ "$(grep -c '^\[データファイル\]' "$work/err")" = 1 ] || fail "$1: not one box: $(cat "$work/err")"
      grep -q -F -- "$2" "$work/err" || fail "$1: the box does not say '$2': $(cat "$work/err")"
      slot_kept "$1"
    }
    for a in QM_UI QM_CG QM_CHR QM_SE QM_VOICE; do
      mv "$work/$a.DAT" "$work/archive.copy"
      start
      said_once "missing $a.DAT" "データファイル $a.DAT が見つかりません。"
      head -c 100000 "$work/archive.copy" >"$work/$a.DAT"
      start
      said_once "$a.DAT cut short" "データファイル $a.DAT が壊れています"
      head -c "$(stat -c %s "$work/archive.copy")" /dev/urandom >"$work/$a.DAT"
      start
      said_once "$a.DAT of random bytes" "データファイル $a.DAT が壊れています"
      mv "$work/archive.copy" "$work/$a.DAT"
    done
    # The boot list cut after its second line: the archives it lost are named.
    cp "$work/QM_BOOT.DAT" "$work/boot.copy"
    head -n 2 "$work/boot.copy" >"$work/QM_BOOT.DAT"
    start
    for a in QM_SE QM_UI QM_CHR QM_VOICE; do
      said_once "QM_BOOT.DAT cut short" "QM_BOOT.DAT に $a.DAT がありません"
    done
    # Garbage in the list: the name is shown with its bytes escaped.
    { cat "$work/boot.copy"; printf 'x\x01\x02\xff\xfe\x80y\r\n'; } >"$work/QM_BOOT.DAT"
    start
    said_once "garbage in QM_BOOT.DAT" 'データファイル x\x01\x02\xFF\xFE\x80y が見つかりません。'
    mv "$work/boot.copy" "$work/QM_BOOT.DAT"
    # An archive without its check file is an install that lacks a file: it
    # is named, and the game goes on with the archive.
    mv "$work/QM_CG.DAT.sum" "$work/sum.copy"
    start
    said_once "missing QM_CG.DAT.sum" \
      "データファイル QM_CG.DAT の検査ファイル QM_CG.DAT.sum がありません（インストールが不完全です）。"
    mv "$work/sum.copy" "$work/QM_CG.DAT.sum"
    # A link that leads back to itself is no missing file.
    mv "$work/QM_SE.DAT" "$work/archive.copy"
    ln -s QM_SE.DAT "$work/QM_SE.DAT"
    start
    said_once "a loop of links QM_SE.DAT" "データファイル QM_SE.DAT はシンボリックリンクが循環していて、開けません。"
    rm "$work/QM_SE.DAT"
    mv "$work/archive.copy" "$work/QM_SE.DAT"
    # The whole set says nothing.
    start
    [ "$status" = 0 ] && ! grep -q 'データファイル' "$work/err" || fail "the whole data set was reported: $(cat "$work/err")"
    ;;
  archive-contents)
    # Bytes changed inside an archive are found by its check file when the
    # entry is read: the entry is refused and the box names the archive.
    span() {  # $1 archive, $2 label: "OFFSET SIZE" of its entry
      python3 - "$work/$1" "$2" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
n, at = struct.unpack_from('<I', d, 16)[0], struct.unpack_from('<I', d, 24)[0]
for i in range(n):
    e = d[at + 64 * i:at + 64 * i + 64]
    if e[:39].split(b'\0')[0].decode() == sys.argv[2]:
        print(*struct.unpack_from('<II', e, 44))
PY
    }
    change() {  # $1 archive, $2 offset, $3 count: that many random bytes there
      head -c "$3" /dev/urandom | dd of="$work/$1" bs=64K iflag=fullblock seek="$2" oflag=seek_bytes conv=notrunc status=none
    }
    refused() {  # $1 what, $2 archive, $3 entry
      grep -q -F "データファイル $2 が壊れています：項目 $3 の中身が検査ファイル $2.sum と合いません。" "$work/err" ||
        fail "$1: the box does not name $2 and $3: $(cat "$work/err")"
      slot_kept "$1"
    }
    # The title's first picture, one byte or 4 KiB changed in its middle.
    cp "$work/QM_CG.DAT" "$work/archive.copy"
    read -r at size < <(span QM_CG.DAT CID_LOGO)
    for n in 1 4096; do
      change QM_CG.DAT $((at + size / 2 - n / 2)) "$n"
      start
      [ "$status" = 0 ] || fail "$n bytes of CID_LOGO: status $status"
      refused "$n bytes of CID_LOGO" QM_CG.DAT CID_LOGO
      cp "$work/archive.copy" "$work/QM_CG.DAT"
    done
    # The parameter data: the start goes on without it and says why.
    cp "$work/QM_DATA.DAT" "$work/archive.copy"
    read -r at size < <(span QM_DATA.DAT DID_SV_PARA_DAT)
    change QM_DATA.DAT $((at + size / 2)) 4096
    start
    refused "4 KiB of DID_SV_PARA_DAT" QM_DATA.DAT DID_SV_PARA_DAT
    # Everything between header and directory: the drawing effect, read
    # first, is refused and the start stops naming the file.
    dir=$(od -An -tu4 -j24 -N4 "$work/archive.copy" | tr -d ' ')
    change QM_DATA.DAT 64 $((dir - 64))
    start
    [ "$status" != 0 ] || fail "QM_DATA.DAT randomised: the start went on"
    refused "QM_DATA.DAT randomised" QM_DATA.DAT DID_BIC_FX
    cp "$work/archive.copy" "$work/QM_DATA.DAT"
    for a in QM_UI QM_CHR QM_SE; do
      cp "$work/$a.DAT" "$work/archive.copy"
      dir=$(od -An -tu4 -j24 -N4 "$work/$a.DAT" | tr -d ' ')
      change "$a.DAT" 64 $((dir - 64))
      start
      [ "$status" = 0 ] || fail "$a.DAT randomised: status $status"
      [ "$(grep -c '^\[データファイル\]' "$work/err")" = 1 ] || fail "$a.DAT randomised: not one box: $(cat "$work/err")"
      grep -q -F "データファイル $a.DAT が壊れています：項目 " "$work/err" || fail "$a.DAT randomised: $(cat "$work/err")"
      cp "$work/archive.copy" "$work/$a.DAT"
    done
    # A folder in the place of an archive is called a folder.
    mv "$work/QM_SE.DAT" "$work/archive.copy"
    mkdir "$work/QM_SE.DAT"
    start
    [ "$status" = 0 ] || fail "a folder QM_SE.DAT: status $status"
    grep -q -F "データファイル QM_SE.DAT はファイルではなく、フォルダです。" "$work/err" || fail "a folder QM_SE.DAT: $(cat "$work/err")"
    rmdir "$work/QM_SE.DAT"
    mv "$work/archive.copy" "$work/QM_SE.DAT"
    # The check files travel with the archives: the whole set says nothing.
    start
    [ "$status" = 0 ] && ! grep -q 'データファイル' "$work/err" || fail "the whole data set was reported: $(cat "$work/err")"
    ;;
  slots)
    # A slot the game saved itself, then damaged inside (one byte, 4 KiB,
    # a bit every 4,096 bytes) or zeros without its check: it is kept
    # aside, refused on load, and neither it nor the other slots are written.
    printf '\x01' | dd of="$settings" bs=1 seek=548 conv=notrunc status=none  # run log on
    # Title, "はじめから", the notice, slot 2's panel.
    printf '300 move 1050 430\n305 click 1050 430\n360 click 640 340\n420 move 960 200\n425 click 960 200\n' \
      >"$work/new.txt"
    status=0
    (cd "$work" && QM_FRAMES=520 QM_INPUT=new.txt ./QM >/dev/null 2>"$work/err") || status=$?
    [ "$status" = 0 ] && [ -f "$store/QM_002.SAV.sum" ] || fail "the new game wrote no slot with its check: $(cat "$work/err")"
    cp "$store/QM_002.SAV" "$work/sound.copy"
    cp "$store/QM_002.SAV.sum" "$work/sound.sum"
    # Title, "つづきから", slot 3's panel.
    printf '300 move 1050 490\n305 click 1050 490\n380 move 320 520\n385 click 320 520\n' >"$work/load.txt"
    for kind in byte 4k bits zeros; do
      cp "$work/sound.copy" "$store/QM_003.SAV"
      cp "$work/sound.sum" "$store/QM_003.SAV.sum"
      case "$kind" in
        byte) printf '\x01' | dd of="$store/QM_003.SAV" bs=1 seek=994498 conv=notrunc status=none ;;
        4k) head -c 4096 /dev/urandom | dd of="$store/QM_003.SAV" bs=4096 seek=243 conv=notrunc status=none ;;
        bits) python3 -c "import sys; d = bytearray(open(sys.argv[1], 'rb').read())
for i in range(0, len(d), 4096): d[i] ^= 1
open(sys.argv[1], 'wb').write(d)" "$store/QM_003.SAV" ;;
        zeros) head -c 1988996 /dev/zero >"$store/QM_003.SAV"
               rm "$store/QM_003.SAV.sum" ;;
      esac
      cp "$store/QM_003.SAV" "$work/damaged.copy"
      rm -f "$store"/QM_003.SAV.bad* "$store/LOG.TXT"
      status=0
      (cd "$work" && QM_FRAMES=460 QM_INPUT=load.txt ./QM >/dev/null 2>"$work/err") || status=$?
      [ "$status" = 0 ] || fail "$kind: status $status: $(cat "$work/err")"
      cmp -s "$store/QM_003.SAV.bad" "$work/damaged.copy" || fail "$kind: the damaged slot was not kept aside"
      cmp -s "$store/QM_003.SAV" "$work/damaged.copy" || fail "$kind: the damaged slot was written"
      cmp -s "$store/QM_002.SAV" "$work/sound.copy" && cmp -s "$store/QM_002.SAV.sum" "$work/sound.sum" ||
        fail "$kind: the sound slot changed"
      grep -a -q "^save slot damaged: .*QM_003.SAV kept as" "$store/LOG.TXT" || fail "$kind: no run-log line"
      ! grep -a -q "^save:.*QM_00[23].SAV" "$store/LOG.TXT" || fail "$kind: a slot was loaded and saved"
      slot_kept "$kind"
    done
    ;;
  music)
    # A music file that is missing or damaged is named in the run log.
    cp -r "$game/bgm" "$work/"
    printf '\x01' | dd of="$settings" bs=1 seek=548 conv=notrunc status=none  # run log on
    first=qm_title.ogg  # the title's music
    [ -f "$work/bgm/$first" ] || fail "no $first built"
    for kind in played missing damaged; do
      case "$kind" in
        missing) mv "$work/bgm/$first" "$work/music.copy" ;;
        damaged) head -c 5000 /dev/urandom >"$work/bgm/$first" ;;
      esac
      status=0
      (cd "$work" && QM_FRAMES=400 ./QM >/dev/null 2>"$work/err") || status=$?
      [ "$status" = 0 ] || fail "$kind music: status $status"
      log="$(find "$work" -name LOG.TXT | head -1)"
      played="$(grep -a -c '^bgm: .* not played' "$log" || true)"
      case "$kind" in
        played) [ "$played" = 0 ] || fail "music that plays was reported: $(grep -a '^bgm:' "$log")"
                grep -a -q 'snd file ok' "$log" || fail "no music was started in 400 frames" ;;
        missing) grep -a -q "^bgm: bgm.$first not played (missing)" "$log" || fail "missing $first: no run-log line" ;;
        damaged) grep -a -q "^bgm: bgm.$first not played (damaged" "$log" || fail "damaged $first: no run-log line" ;;
      esac
    done
    ;;
  sound-library)
    # A cut library, one of full size whose dynamic section or symbol table
    # is zeroed (which faults the system's loader), and one built for another
    # processor are refused: the game plays WAV sound and says so in the run
    # log and once on stderr, as when there is no library.
    lib="$game/Ayame.so"
    [ -f "$work/Ayame.so" ] || fail "no sound library built beside the game"
    printf '\x01' | dd of="$settings" bs=1 seek=548 conv=notrunc status=none  # run log on
    # A little-endian field of the ELF file: offset, width in bytes.
    field() { od -An -tu"$2" -j"$1" -N"$2" "$lib" | tr -d ' '; }
    phoff=$(field 32 8) phnum=$(field 56 2) shoff=$(field 40 8) shnum=$(field 60 2) shsize=$(field 58 2)
    for ((i = 0; i < phnum; i++)); do
      ph=$((phoff + i * 56))
      [ "$(field "$ph" 4)" = 2 ] && dynamic="$(field $((ph + 8)) 8) $(field $((ph + 32)) 8)"  # PT_DYNAMIC
    done
    for ((i = 0; i < shnum; i++)); do
      sh=$((shoff + i * shsize))
      [ "$(field $((sh + 4)) 4)" = 11 ] && symbols="$(field $((sh + 24)) 8) $(field $((sh + 32)) 8)"  # SHT_DYNSYM
    done
    [ -n "${dynamic:-}" ] && [ -n "${symbols:-}" ] || fail "no dynamic section or symbol table found in $lib"
    for kind in missing cut-64 cut-5000 dynamic symbols other-machine; do
      case "$kind" in
        missing) rm -f "$work/Ayame.so" ;;
        cut-*) head -c "${kind#cut-}" "$lib" >"$work/Ayame.so" ;;
        other-machine)  # built for another processor: its ELF machine field
          cp "$lib" "$work/Ayame.so"
          printf '\x02\x00' | dd of="$work/Ayame.so" bs=1 seek=18 conv=notrunc status=none
          ;;
        *)
          cp "$lib" "$work/Ayame.so"
          [ "$kind" = dynamic ] && range=($dynamic) || range=($symbols)
          dd if=/dev/zero of="$work/Ayame.so" bs=1 seek="${range[0]}" count="${range[1]}" conv=notrunc status=none
          ;;
      esac
      find "$work" -name LOG.TXT -delete
      start
      [ "$status" = 0 ] || fail "Ayame.so $kind: status $status: $(tail -3 "$work/err")"
      log="$(find "$work" -name LOG.TXT | head -1)"
      [ -n "$log" ] || fail "Ayame.so $kind: no run log"
      grep -q "Ayame.so not loaded, sounds play from WAV" "$log" || fail "Ayame.so $kind: no line in the run log"
      grep -q "MSTART OK!" "$log" || fail "Ayame.so $kind: the game did not start"
      [ "$(grep -c "Ayame.so could not be loaded (.*); the game goes on with WAV sound only" "$work/err")" = 1 ] ||
        fail "Ayame.so $kind: not said once on stderr: $(cat "$work/err")"
      [ "$kind" != other-machine ] || grep -q "Ayame.so is built for another kind of processor" "$work/err" ||
        fail "Ayame.so $kind: not said what is wrong: $(cat "$work/err")"
      slot_kept "Ayame.so $kind"
    done
    # The sound library itself still loads.
    cp "$lib" "$work/Ayame.so"
    find "$work" -name LOG.TXT -delete
    start
    log="$(find "$work" -name LOG.TXT | head -1)"
    [ "$status" = 0 ] && ! grep -q "not loaded" "$log" && ! grep -q "WAV sound only" "$work/err" ||
      fail "the built Ayame.so was refused: $(grep sound "$log")"
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "ok: $case_name"
