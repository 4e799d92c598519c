#!/usr/bin/env bash
# Fails when a source file differs from what clang-format makes of it (.clang-format at the root).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run --Werror "${files[@]}" 2>/tmp/tolvar-format.$$; then
  grep -E '^[^ ].*: (error|warning):' /tmp/tolvar-format.$$ | cut -d: -f1 | sort -u | sed 's/^/needs clang-format: /'
  rm -f /tmp/tolvar-format.$$
  exit 1
fi
rm -f /tmp/tolvar-format.$$
echo "Format: every source file is as clang-format makes it."
