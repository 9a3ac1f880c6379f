#!/usr/bin/env bash
# Runs the command lines of the Windows guide and of docs/windows.md under
# wine, as a user types them in the folder of the unpacked zip: every line
# after the prompt "C:\QUARVENIK>" through cmd, and every line after
# "PS C:\QUARVENIK>" that cmd reads as PowerShell does (no pipe, quote or
# variable: a program with its arguments). Each line runs in a fresh copy of
# the folder, with the answers of one typed case on standard input for a
# program that asks, and must end with exit code 0.
#   tests/guide_commands_test.sh ZIP FOLDER WINE_RUN DOCUMENT...
set -euo pipefail
zip=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
folder=$2
wine_run=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cmake -E tar xf "$zip")
printf 'n\r\n10000 5 3 2 0\r\n\r\n' >"$work/answers"

lines=0
failures=0
for doc in "$@"; do
    name=${doc##*/}
    while IFS= read -r line; do
        line=${line%$'\r'}
        shell=${line%%C:\\QUARVENIK> *}
        command=${line#*C:\\QUARVENIK> }
        if [[ $shell == *PS* ]] && [[ $command == *[\|\$\"\']* ]]; then
            continue
        fi
        lines=$((lines + 1))
        copy=$work/run-$lines
        cp -R "$work/$folder" "$copy"
        code=0
        (cd "$copy" && "$wine_run" cmd /c "$command") <"$work/answers" >"$copy.out" 2>"$copy.err" ||
            code=$?
        if [ "$code" != 0 ]; then
            failures=$((failures + 1))
            echo "FAILED $name: $command: exit code $code"
            echo "  standard output:"
            tail -n 20 "$copy.out" | sed 's/^/    /'
            echo "  standard error:"
            sed 's/^/    /' "$copy.err"
        fi
    done < <(grep -E '^[[:space:]]*(PS )?C:\\QUARVENIK> ' "$doc")
done
if [ "$lines" = 0 ]; then
    echo "no command line found" >&2
    exit 1
fi
echo "$lines command lines, $failures failed"
[ "$failures" = 0 ]
