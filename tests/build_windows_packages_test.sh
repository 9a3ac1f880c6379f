#!/usr/bin/env bash
# scripts/build-windows as root on a machine without the cross compiler,
# where apt-get fails (no network, a held lock): it must still end with
# exit code 1 and name the packages and the command, not stop with
# apt-get's own error alone.
#   tests/build_windows_packages_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bin=$work/bin
mkdir "$bin"
# Only what the script needs before it installs: no mingw-w64 in the path.
for tool in dirname xargs nproc; do ln -s "$(type -P "$tool")" "$bin/$tool"; done
ln -s "$(type -P echo)" "$bin/echo"  # xargs runs echo as a program
printf '#!/bin/sh\necho 0\n' >"$bin/id"
printf '#!/bin/sh\n: >"%s/apt-get-ran"\necho "E: apt-get failed (test)" >&2\nexit 100\n' \
    "$work" >"$bin/apt-get"
chmod +x "$bin/id" "$bin/apt-get"

code=0
PATH=$bin /bin/bash "$source_dir/scripts/build-windows" </dev/null >"$work/out" 2>"$work/err" ||
    code=$?
fail() {
    echo "$1" >&2
    echo "--- stdout" >&2
    cat "$work/out" >&2
    echo "--- stderr" >&2
    cat "$work/err" >&2
    exit 1
}
[ -e "$work/apt-get-ran" ] || fail "apt-get was not tried"
[ "$code" = 1 ] || fail "exit code $code, not 1"
grep -q "^build-windows: the Windows build needs the Debian packages g++-mingw-w64-x86-64" \
    "$work/err" || fail "the missing packages are not named"
grep -q "^Install them as root: apt-get install --no-install-recommends g++-mingw-w64-x86-64" \
    "$work/err" || fail "the command is not named"
echo "build-windows names the missing packages after a failed apt-get"
