#!/usr/bin/env bash
# Takes the picture of a first start: the built program on an empty home
# under Xvfb, with the question about the missing collection file on screen.
# Usage: firststartshot.sh OUTPUT.png [DISPLAY_NUMBER]
# Needs Xvfb, xdotool and ImageMagick's import.
set -euo pipefail

out="$1"
num="${2:-57}"
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${MARROWDALE_BUILD_DIR:-$src/build}"
home="$(mktemp -d)"
xvfb=""
app=""
finish() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$home"
}
trap finish EXIT

Xvfb ":$num" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do
  DISPLAY=":$num" xdotool getdisplaygeometry >/dev/null 2>&1 && break
  sleep 0.2
done

mkdir -p "$home/Documents" "$home/.config" "$home/.local/share" "$home/.cache"
env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
  XDG_CACHE_HOME="$home/.cache" DISPLAY=":$num" QT_QPA_PLATFORM=xcb \
  "$build/app/marrowdale" >/dev/null 2>&1 &
app=$!

# The question is the only window titled "Marrowdale" while the program starts.
for _ in $(seq 150); do
  DISPLAY=":$num" xdotool search --onlyvisible --name '^Marrowdale$' >/dev/null 2>&1 && break
  sleep 0.2
done
sleep 1
DISPLAY=":$num" import -window root "$out"
echo "Wrote $out"
