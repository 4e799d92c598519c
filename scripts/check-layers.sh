#!/usr/bin/env bash
# Fails when a file includes a layer above its own. The engine never includes a window, a
# printer or a widget, and its folders are ordered core < database < masters < app < cycle <
# reports: a file includes its own folder and those before it, never one after it.
set -euo pipefail
cd "$(dirname "$0")/.."
order=(core database masters app cycle reports)
chain=$(printf ' < %s' "${order[@]}")
chain=${chain:3}
rank() {
  local i
  for i in "${!order[@]}"; do
    if [ "${order[$i]}" = "$1" ]; then
      echo "$i"
      return
    fi
  done
  echo -1
}

bad=""
while IFS= read -r hit; do
  bad+="$hit: the engine includes no window, print or widget header"$'\n'
done < <(grep -rnE '#include *[<"](windows|print)/|#include *<(QtWidgets|QtGui|QtPrintSupport|QWidget|QApplication|QGuiApplication|QPainter|QPrinter|QPdfWriter|QFont|QDialog|QMessageBox)' engine || true)

for dir in engine/*/; do
  folder=$(basename "$dir")
  if [ "$(rank "$folder")" -lt 0 ]; then
    bad+="$dir: a folder outside the engine's order ($chain); add it to scripts/check-layers.sh"$'\n'
  fi
done

while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  line=${rest%%:*}
  own=$(echo "$file" | cut -d/ -f2)
  included=$(echo "$rest" | sed -E 's/.*#include *"(engine\/[a-z]+\/[^"]*)".*/\1/')
  layer=$(echo "$included" | cut -d/ -f2)
  if [ "$(rank "$layer")" -gt "$(rank "$own")" ]; then
    bad+="$file:$line includes $included: $layer lies above $own ($chain)"$'\n'
  fi
done < <(grep -rnE '#include *"engine/[a-z]+/' engine || true)

# Two windows never include each other's headers: the opener includes the window it opens, which
# tells what it saved through RecordNotice.
while IFS= read -r hit; do
  file=${hit%%:*}
  pair=${file%.*}
  included=$(echo "$hit" | sed -E 's/.*#include *"(windows\/[a-z]+\/[A-Za-z0-9_]+)\.h".*/\1/')
  [ "$included" = "$pair" ] && continue
  back=$(grep -lE "#include *\"$pair\\.h\"" "$included".h "$included".cpp 2>/dev/null || true)
  if [ -n "$back" ]; then
    bad+="$file includes $included.h, and $(echo $back | tr ' ' ',') includes $pair.h: windows include each other"$'\n'
  fi
done < <(grep -rnE '#include *"windows/[a-z]+/[A-Za-z0-9_]+\.h"' windows || true)

if [ -n "$bad" ]; then
  echo "Includes across layers:"
  printf '%s' "$bad"
  exit 1
fi
# The engine never asks or shows: it answers what a caller needs to know, acts on what it is told
# and hands back what is to be shown. Only the error log itself knows the Yes/No styles and
# answers and shows; windows and tolvar-cli ask and show.
asks=$(grep -rnE 'MsgStyle::(YesNo|CriticalYesNo|YesNoCancel)|MsgAnswer::(Yes|No|Cancel)\b|\bShow(Error|Message)\(' \
  engine | grep -vE '^engine/core/LogError\.(h|cpp):' || true)
if [ -n "$asks" ]; then
  echo "Questions asked or messages shown from the engine:"
  echo "$asks"
  exit 1
fi
echo "Layers: engine includes no window or print header; its folders include only their own and those below ($chain); no two windows include each other; the engine asks and shows nothing."
