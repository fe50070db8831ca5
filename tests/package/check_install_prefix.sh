#!/usr/bin/env bash
# check_install_prefix.sh CMAKE BUILD_DIR
# Installs a build folder under a prefix holding a space and a "%" and checks the menu entry
# written at install time: Exec names the installed program, quoted and with "%" doubled,
# and desktop-file-validate (when installed) accepts the entry.
set -uo pipefail
cmake=$1 build=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/Tarn beck 100%"

if ! "$cmake" --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1; then
    cat "$scratch/install.log"
    echo "FAIL: cmake --install failed"
    exit 1
fi
entry="$prefix/share/applications/tarnbeck.desktop"
expected="Exec=\"$scratch/Tarn beck 100%%/bin/tarnbeck\""
actual=$(grep '^Exec=' "$entry")
if [[ $actual != "$expected" ]]; then
    echo "FAIL: the menu entry says $actual; expected $expected"
    exit 1
fi
[[ -x "$prefix/bin/tarnbeck" ]] || { echo "FAIL: $prefix/bin/tarnbeck is not installed"; exit 1; }
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entry" || { echo "FAIL: desktop-file-validate rejects the menu entry"; exit 1; }
else
    echo "desktop-file-validate: not installed, menu entry not validated"
fi
echo "menu entry checked: $actual"
