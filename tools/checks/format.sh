#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format-14 makes of it.
set -euo pipefail
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$src"
fmt="${CLANG_FORMAT:-clang-format-14}"
if ! command -v "$fmt" >/dev/null; then
  echo "$fmt is not installed" >&2
  exit 1
fi
git ls-files -z '*.cpp' '*.h' | xargs -0 "$fmt" --dry-run --Werror
