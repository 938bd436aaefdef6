#!/bin/sh
# play-round-trip.sh BUILD_DIR: a PLAY through the launcher of a game that
# ends at once (Vorlix starts, PLAY writes RUNPROG.BAT, vx runs it in
# DOSBox, Vorlix starts again and ends), against a bare `dosbox -conf`
# running the same batch file with the same drive mounted. Prints
# "OURS ANCHOR" in seconds (hyperfine's medians), both headless.
set -eu
build=$(cd "$1" && pwd)
command -v hyperfine >/dev/null || { echo "play-round-trip: hyperfine is missing" >&2; exit 1; }
command -v dosbox >/dev/null || { echo "play-round-trip: dosbox is missing" >&2; exit 1; }
work=$(mktemp -d /tmp/vxplay-XXXXXX)
trap 'rm -rf "$work"' EXIT
drive=$work/drive
vx=$drive/VORLIX
mkdir -p "$vx/DEF" "$drive/GAMES/QUICK"
"$build/vxassets" "$vx" --font "$build/assets/MAINFONT.DAT" >/dev/null
printf '%255s' '' | tr ' ' '\0' >"$vx/FIRST.TMP"
# mov ax, 4C00h; int 21h: a DOS program that ends at once.
printf '\270\000\114\315\041' >"$drive/GAMES/QUICK/QUICK.COM"
cat >"$work/quick.vxs" <<'EOS'
TITLE "Quick"
PROGRAM "QUICK.COM"
DEFAULTDIR "\GAMES\QUICK"
UNIQUE "QUICK.COM"
FLAGS DISK
EOS
"$build/vxdef" build "$work/quick.vxs" -o "$vx/DEF/QUICK.DEF"
printf 'key ALT+P\n' >"$work/play.txt"
printf 'key ALT+X\n' >"$work/exit.txt"
export VX_VIDEO=headless VX_DRIVES="C=$drive" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# The batch file PLAY writes, kept for the anchor, and the game found once.
(cd "$vx" && VX_EVENTS="$work/play.txt" "$build/vorlix" LDCKYZBUA >/dev/null 2>&1) || true
[ -f "$vx/RUNPROG.BAT" ] || { echo "play-round-trip: PLAY wrote no RUNPROG.BAT" >&2; exit 1; }
mkdir -p "$work/anchor/VORLIX"
cp "$vx/RUNPROG.BAT" "$work/anchor/VORLIX/"
cp -r "$drive/GAMES" "$work/anchor/"
rm -f "$vx/RUNPROG.BAT"
cat >"$work/anchor.conf" <<EOS
[autoexec]
mount C "$work/anchor"
C:
cd \\VORLIX
call RUNPROG.BAT
exit
EOS

cat >"$work/ours.sh" <<EOS
cd "$vx" && VX_EVENTS="$work/play.txt;$work/exit.txt" exec "$build/vx" >/dev/null 2>&1
EOS
cat >"$work/anchor.sh" <<EOS
exec dosbox -conf "$work/anchor.conf" >/dev/null 2>&1
EOS
median() {
  hyperfine -N --style none --warmup 1 --runs "${RUNS:-5}" --export-json "$work/t.json" "$1" \
    >/dev/null 2>&1 || true
  python3 -c 'import json,sys; print("%.4f" % json.load(open(sys.argv[1]))["results"][0]["median"])' \
    "$work/t.json"
}
echo "$(median "sh $work/ours.sh") $(median "sh $work/anchor.sh")"
