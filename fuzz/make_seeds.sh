#!/usr/bin/env bash
# Rewrites the committed seed corpora: the readers' seeds, and the
# definition seeds compiled from the vxdef seeds with the vxdef tool.
set -euo pipefail
cd "$(dirname "$0")/.."
VXDEF=${VXDEF:-build/dev/vxdef}
python3 fuzz/make_seeds.py
for src in fuzz/corpus/vxdef/loops.vxs fuzz/corpus/vxdef/files.vxs fuzz/corpus/vxdef/escape.vxs; do
  name=$(basename "$src" .vxs | tr a-z A-Z)
  "$VXDEF" build "$src" -o "fuzz/corpus/definition/$name.DEF"
done
head -c 700 fuzz/corpus/definition/LOOPS.DEF >fuzz/corpus/definition/CUT.DEF
