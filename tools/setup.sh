#!/usr/bin/env bash
# Installs what Marrowdale needs on Debian 12, builds it, then either starts
# the program ("run") or runs every test ("test").
set -euo pipefail

mode="${1:-run}"
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${MARROWDALE_BUILD_DIR:-$src/build}"

case "$mode" in
  run | test) ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac

# Building the program (libcups2-dev: a print's queue is asked whether it
# accepts jobs).
build_packages=(
  build-essential cmake ninja-build ccache pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libgl-dev
  libsqlite3-dev libzip-dev libcurl4-openssl-dev libxlsxwriter-dev libsane-dev qtkeychain-qt6-dev
  libcups2-dev
)
# What the program loads when it runs (the build checks each one): the SVG
# icon engine and picture plugins, the fonts its pages name, the scanner
# library, the desktop's opener and a keyring for the backup password.
run_packages=(
  libqt6svg6 qt6-svg-dev qt6-image-formats-plugins fonts-liberation2 fontconfig
  libsane1 xdg-utils dbus-bin gnome-keyring
)
# What only the tests and benchmarks use: the test framework, the format
# check, Qt's window-system interface (a test clicks through its queue), the
# FTP server, the readers of written PDF, workbook, bar code and
# HTML files, the scanner's command-line peer, a symbol font, a private
# session bus for the keyring and the C library's locale data; and what
# tools/firststartshot.sh takes the first start's picture with (a virtual
# display, its input and a grab).
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev clang-format-14 qt6-base-private-dev
  python3 python3-pyftpdlib python3-openssl python3-openpyxl poppler-utils unzip
  zxing-cpp-tools fonts-opensymbol chromium sane-utils dbus-daemon locales
  xvfb xdotool imagemagick
)
# The C locales the tests write files under, as a German or French user's
# system sets them (a decimal comma); a test whose locale is missing fails.
test_locales=(de_DE.UTF-8 fr_FR.UTF-8)

packages=("${build_packages[@]}" "${run_packages[@]}")
if [ "$mode" = test ]; then packages+=("${test_packages[@]}"); fi

if [ "${MARROWDALE_SETUP_LIST:-}" = 1 ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ "$mode" = test ]; then
  generate=0
  for l in "${test_locales[@]}"; do
    # locale -a names them in lower case without the dash: de_DE.utf8.
    if ! locale -a 2>/dev/null | grep -qix "${l%%.*}.utf8"; then
      generate=1
      if ! grep -qx "$l UTF-8" /etc/locale.gen; then
        "${sudo_cmd[@]}" sed -i "s/^# *\(${l//./\\.} UTF-8\)$/\1/" /etc/locale.gen
        grep -qx "$l UTF-8" /etc/locale.gen || echo "$l UTF-8" | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
      fi
    fi
  done
  if [ "$generate" = 1 ]; then
    echo "Generating the locales ${test_locales[*]}"
    "${sudo_cmd[@]}" locale-gen
  fi
fi

jobs="$(nproc)"
# The run needs neither the tests nor the benchmarks (nor what they use).
with_tests=OFF
if [ "$mode" = test ]; then with_tests=ON; fi
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMARROWDALE_BUILD_TESTS="$with_tests" -DMARROWDALE_BUILD_BENCH="$with_tests"
cmake --build "$build" -j "$jobs"

case "$mode" in
  run)
    docs="$(xdg-user-dir DOCUMENTS 2>/dev/null || true)"
    [ -n "$docs" ] && [ "$docs" != "$HOME" ] || docs="$HOME/Documents"
    data="$docs/Marrowdale/Data"
    if [ ! -f "$data/QUILLDB.MDB" ]; then
      mkdir -p "$data"
      cp "$build/starter/QUILLDB.MDB" "$data/QUILLDB.MDB"
      echo "Created the starter database in $data"
    fi
    exec "$build/app/marrowdale" "${@:2}"
    ;;
  test)
    cd "$build"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs" --timeout 900
    ;;
esac
