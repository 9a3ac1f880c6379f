#!/usr/bin/env bash
# Runs the shell commands of README.md and docs/*.md that are marked
# runnable, as a reader would: from a folder that holds a copy of examples/
# and the built programs in build/, one folder per document, the blocks of
# a document one after the other.
#
#   <!-- ausfuehrbar -->     before a ```sh fence: the block is run with
#                            bash -euo pipefail and must end with exit code 0
#   <!-- ausgabe -->         before a later fence, ahead of the next runnable
#                            block: the standard output of the runnable block
#                            before it, byte for byte (a report date in the C
#                            library's form compared by pattern)
#
# It also checks that every version the user documents name (the zip's
# name, "Version X.Y.Z") is the project's version, and that the pictures
# in examples/ the documents show are what their blocks write (the table
# `pictures` below).
#
#   tests/docs_commands_test.sh SOURCE_DIR BUILD_DIR VERSION
set -euo pipefail
source_dir=$(cd "$1" && pwd)
build_dir=$(cd "$2" && pwd)
version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The blocks of one document into $3/NNN.sh and $3/NNN.out (expected output).
extract() {
    awk -v dir="$2" '
        function fail(message) { print FILENAME ":" FNR ": " message > "/dev/stderr"; failed = 1; exit 1 }
        mode == "" && /^<!-- ausfuehrbar -->$/ { want = "sh"; next }
        mode == "" && /^<!-- ausgabe -->$/ {
            if (last == "") fail("<!-- ausgabe --> without a runnable block before it")
            want = "out"; next
        }
        mode == "" && /^```/ {
            if (want == "sh" && $0 != "```sh") fail("a runnable block must be a ```sh block")
            if (want == "sh") { n++; last = sprintf("%s/%03d.sh", dir, n); file = last; printf "" > file }
            else if (want == "out") { file = substr(last, 1, length(last) - 3) ".out"; printf "" > file; last = "" }
            else file = ""
            mode = want == "" ? "skip" : want; want = ""; next
        }
        mode != "" && /^```$/ { if (file != "") close(file); mode = ""; next }
        mode == "sh" || mode == "out" { print > file; next }
        mode == "" && want != "" && !/^[[:space:]]*$/ { fail("the marker is not right before a fence") }
        END { if (!failed && mode != "") fail("a block is not closed") }
    ' "$1"
}

# The date of a report header, "Tue Dec 22 01:08:18 2026", as <date>.
mask_dates() {
    sed -E 's/[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}/<date>/g'
}

# The pictures in examples/ that the documents show, each as a document's
# runnable blocks write it: document, file in its run folder, example.
pictures=(
    "docs/ganglinie.md ganglinie.svg examples/ganglinie.svg"
    "README.md faelle/uebersicht.svg examples/uebersicht.svg"
    "docs/ganglinie.md verteilung.svg examples/verteilung.svg"
)

failures=0
blocks=0
for doc in "$source_dir/README.md" "$source_dir"/docs/*.md; do
    name=${doc#"$source_dir"/}
    here=$work/${name//\//_}
    mkdir -p "$here/blocks" "$here/run/build"
    cp -R "$source_dir/examples" "$here/run/examples"
    for program in quarvenik quarvenik-ganglinie; do
        ln -s "$build_dir/$program" "$here/run/build/$program"
    done
    extract "$doc" "$here/blocks"
    for block in "$here"/blocks/*.sh; do
        [ -e "$block" ] || continue
        blocks=$((blocks + 1))
        code=0
        (cd "$here/run" && bash -euo pipefail "$block") </dev/null >"$block.stdout" \
            2>"$block.stderr" || code=$?
        expected=${block%.sh}.out
        if [ "$code" != 0 ]; then
            echo "FAILED $name, block ${block##*/}: exit code $code"
        elif [ -e "$expected" ] &&
            ! diff -u <(mask_dates <"$expected") <(mask_dates <"$block.stdout") >"$block.diff"; then
            echo "FAILED $name, block ${block##*/}: its output differs from the document"
            cat "$block.diff"
            code=1
        fi
        if [ "$code" != 0 ]; then
            failures=$((failures + 1))
            sed 's/^/    /' "$block"
            echo "  standard error:"
            sed 's/^/    /' "$block.stderr"
        fi
    done
    for picture in "${pictures[@]}"; do
        read -r document written example <<<"$picture"
        [ "$document" = "$name" ] || continue
        if ! cmp -s "$here/run/$written" "$source_dir/$example"; then
            echo "FAILED $name: $example is not the $written its blocks write"
            failures=$((failures + 1))
        fi
    done
done
stale=$(cd "$source_dir" &&
    grep -noE '(quarvenik-|Version )[0-9]+\.[0-9]+\.[0-9]+' README.md docs/*.md dist/LIESMICH.txt |
    grep -vE "(quarvenik-|Version )$version\$" || true)
if [ -n "$stale" ]; then
    echo "FAILED: a version other than $version in the documents:"
    echo "$stale"
    failures=$((failures + 1))
fi
if [ "$blocks" = 0 ]; then
    echo "no runnable block found" >&2
    exit 1
fi
echo "$blocks runnable blocks, $failures failed"
[ "$failures" = 0 ]
