#!/usr/bin/env bash
# The GUI test program's temporary home folder goes away with it, whether
# it ran its tests or skipped them for want of a display.
set -euo pipefail
programa="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

env -u DISPLAY TMPDIR="$tmp" "$programa" >/dev/null 2>&1 || [[ $? -eq 77 ]]
if [[ -n "${DISPLAY:-}" ]]; then
  TMPDIR="$tmp" "$programa" --gtest_filter=-* >/dev/null
fi
restos="$(ls -A "$tmp")"
if [[ -n "$restos" ]]; then
  echo "left behind in the temporary folder: $restos" >&2
  exit 1
fi
