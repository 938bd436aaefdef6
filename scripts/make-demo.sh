#!/usr/bin/env bash
# make-demo.sh BUILD_DIR DRIVE_DIR [--reset]
#
# Prepares the demo drive: DRIVE_DIR becomes drive C: with
#   C:\VORLIX   Vorlix's directory: pictures and font (vxassets), VX.CFG,
#               EXTRA.DOC, F1.BAT and DEF\ with the compiled demo
#               definitions and their help and about texts
#   C:\GAMES    the demo games (tiny DOS programs assembled here) and the
#               save files they start with
# The programs come from BUILD_DIR (vxassets, vxdef). Save files that are
# already there are kept, so a second run does not undo what was played;
# --reset writes them afresh.
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 BUILD_DIR DRIVE_DIR [--reset]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
drive=$2
reset=0
[ "${3:-}" = "--reset" ] && reset=1
src=$(cd "$(dirname "$0")/.." && pwd)/demo

for tool in vxassets vxdef; do
  if [ ! -x "$build/$tool" ]; then
    echo "make-demo: $build/$tool is missing; build the project first" >&2
    exit 1
  fi
done
for tool in as ld perl; do
  if ! command -v "$tool" >/dev/null; then
    echo "make-demo: '$tool' is needed (binutils, perl)" >&2
    exit 1
  fi
done

mkdir -p "$drive"
drive=$(cd "$drive" && pwd)
vx="$drive/VORLIX"
mkdir -p "$vx/DEF" "$drive/GAMES"

# Text files for DOS: lines end in CR LF.
dostext() { sed 's/\r$//; s/$/\r/' "$1" >"$2"; }

# Pictures and font.
font=()
[ -f "$build/assets/MAINFONT.DAT" ] && font=(--font "$build/assets/MAINFONT.DAT")
"$build/vxassets" "$vx" "${font[@]}"

# Definitions with their texts.
for def in "$src"/defs/*.VXS; do
  name=$(basename "$def" .VXS)
  "$build/vxdef" build "$def" -o "$vx/DEF/$name.DEF"
  for kind in ABT HLP; do
    if [ -f "$src/defs/$name.$kind" ]; then
      # Help and about texts are dialog files, their lines encoded.
      "$build/vxdef" text "$src/defs/$name.$kind" -o "$vx/DEF/$name.$kind"
    fi
  done
done
for f in VX.CFG EXTRA.DOC F1.BAT; do
  dostext "$src/vorlix/$f" "$vx/$f"
done

# The games.
obj=$(mktemp -d)
trap 'rm -rf "$obj"' EXIT
dostext "$src/games/SCORES.BAT" "$drive/GAMES/SCORES.BAT"
for game in "$src"/games/*/; do
  game=${game%/}
  dir="" program="" save="" values=()
  while read -r a b c; do
    case "$a" in
      '' | '#'*) ;;
      dir) dir=${b//\\//} ;;
      program) program=$b ;;
      save) save=$b ;;
      *) values+=("$a $b $c") ;;
    esac
  done <"$game/game.txt"
  mkdir -p "$drive/$dir"
  as --32 -I "$game" -o "$obj/game.o" "$src/games/showsave.S"
  ld -m elf_i386 -Ttext 0x100 --oformat binary -o "$drive/$dir/$program" "$obj/game.o"
  if [ $reset -eq 1 ] || [ ! -f "$drive/$dir/$save" ]; then
    # "OFFSET TYPE VALUE" lines become the save's bytes, least
    # significant first.
    printf '%s\n' "${values[@]}" | perl -e '
      binmode STDOUT;
      my %fmt = (sint => "c", byte => "C", int => "s<", word => "S<", long => "l<");
      my $bytes = "";
      while (<STDIN>) {
        my ($at, $type, $value) = split;
        my $v = pack($fmt{$type} // die("unknown type $type\n"), $value);
        $bytes .= "\0" x ($at + length($v) - length($bytes)) if length($bytes) < $at + length($v);
        substr($bytes, $at, length($v)) = $v;
      }
      print $bytes;' >"$drive/$dir/$save"
  fi
done
echo "Demo drive ready: $drive (Vorlix in C:\\VORLIX)"
