#!/usr/bin/env bash
# Runs the command lines of the Windows guide and of docs/windows.md under
# wine, as a user types them in the folder of the unpacked zip: every line
# after the prompt "C:\QUARVENIK>" through cmd (from a batch file), and
# every line after "PS C:\QUARVENIK>" that cmd reads as PowerShell does (no
# pipe, quote or variable: a program with its arguments). Each line runs in a fresh copy of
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
        # From a batch file in the OEM code page, which cmd reads as it reads
        # what is typed: wine would pass quotes in its own command line on
        # as \", and umlauts as UTF-8. A % that names no variable, as in
        # Vw=20%, stays itself when typed; in a batch file it is %%.
        batch=$(printf '%s' "$command" | perl -pe 's/(%[A-Za-z_]+%)|%/defined $1 ? $1 : "%%"/ge')
        printf '@echo off\r\n%s\r\n' "$batch" | iconv -f UTF-8 -t CP850 >"$copy/befehl.bat"
        # wine's cmd has once in a few full runs failed to find a program
        # that is there ("Can't recognize ... as an internal or external
        # command"), without starting it: such a line runs once more in a
        # fresh copy. Any other failure counts at once.
        for attempt in 1 2; do
            if [ "$attempt" = 2 ]; then
                rm -rf "$copy" && cp -R "$work/$folder" "$copy"
                printf '@echo off\r\n%s\r\n' "$batch" | iconv -f UTF-8 -t CP850 >"$copy/befehl.bat"
            fi
            code=0
            (cd "$copy" && "$wine_run" cmd /c befehl.bat) <"$work/answers" >"$copy.out" \
                2>"$copy.err" || code=$?
            if [ "$code" = 0 ] || ! grep -q "Can't recognize" "$copy.out" "$copy.err"; then
                break
            fi
        done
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
