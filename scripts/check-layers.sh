#!/usr/bin/env bash
# Fails when a file includes a layer above its own: the engine never includes a window, a
# printer or a widget, and engine/core includes nothing else of the engine.
set -euo pipefail
cd "$(dirname "$0")/.."
bad=$(grep -rnE '#include *[<"](windows|print)/|#include *<(QtWidgets|QtGui|QtPrintSupport|QWidget|QApplication|QGuiApplication|QPainter|QPrinter|QPdfWriter|QFont|QDialog|QMessageBox)' engine || true)
bad+=$(grep -rnE '#include *"engine/(database|app|masters|cycle|reports)/' engine/core || true)
if [ -n "$bad" ]; then
  echo "Includes across layers:"
  echo "$bad"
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
echo "Layers: engine includes no window or print header; core includes nothing above it; the engine asks and shows nothing."
