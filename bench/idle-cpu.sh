#!/bin/sh
# idle-cpu.sh BUILD_DIR: the processor time an idle Vorlix window takes, in
# a real window under Xvfb: the main menu, a page and the about viewer, each
# left alone for 5 seconds once it is up. One line each: "NAME RATIO", the
# CPU seconds of the vorlix process over the wall seconds.
set -eu
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
command -v xvfb-run >/dev/null || { echo "idle-cpu: xvfb-run is missing" >&2; exit 1; }
work=$(mktemp -d /tmp/vxidle-XXXXXX)
trap 'rm -rf "$work"' EXIT
"$here/scripts/make-demo.sh" "$build" "$work/drive" --reset >/dev/null
vx=$work/drive/VORLIX
printf '%255s' '' | tr ' ' '\0' >"$vx/FIRST.TMP"
seconds=${IDLE_SECONDS:-5}
hz=$(getconf CLK_TCK)

measure() {
  name=$1 keys=$2
  rm -f "$work/ready.png" "$vx/VX2.TMP"
  printf '%swait 1500\nshot ready.png\nwait 600000\n' "$keys" >"$work/events.txt"
  cat >"$work/idle.sh" <<EOS
cd "$vx"
VX_VIDEO=sdl SDL_AUDIODRIVER=dummy VX_DRIVES="C=$work/drive" VX_EVENTS="$work/events.txt" \
  "$build/vorlix" LDCKYZBUA >/dev/null 2>&1 &
p=\$!
n=0
while [ ! -f "$work/ready.png" ] && [ \$n -lt 300 ]; do sleep 0.1; n=\$((n+1)); done
cpu() { awk '{print \$14 + \$15}' /proc/\$p/stat; }
a=\$(cpu); t0=\$(date +%s.%N)
sleep $seconds
b=\$(cpu); t1=\$(date +%s.%N)
kill -TERM \$p; wait \$p 2>/dev/null
echo "\$a \$b \$t0 \$t1"
EOS
  set -- $(xvfb-run -a -s "-screen 0 1280x1024x24" sh "$work/idle.sh")
  awk -v n="$name" -v a="$1" -v b="$2" -v t0="$3" -v t1="$4" -v hz="$hz" \
    'BEGIN { printf "%s %.4f\n", n, (b - a) / hz / (t1 - t0) }'
}

measure menu ""
# The first title's pages (Enter runs ENHANCE).
measure page 'key ENTER
wait 1000
'
# The first title's about text in the viewer.
measure viewer 'key ALT+A
wait 1000
'
