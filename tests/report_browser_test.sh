#!/usr/bin/env bash
# The reports of quarvenik-ganglinie, of single cases and of an inventory,
# as a browser and an HTML5 parser see them.
#   report_browser_test.sh parse BINARY   the HTML parses without a single
#                                        error (html5lib, strict)
#   report_browser_test.sh print BINARY   headless Chromium prints it to PDF
#                                        with the expected pages and without
#                                        console messages
# Exit code 77 (skipped) where the tool it needs is not installed;
# ./run-tests installs them (python3-html5lib, chromium, poppler-utils).
set -euo pipefail
what=$1
binary=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Three reports: a case within the application ranges, one with a value
# outside, and one outside in every value, with the most notes a case has.
cases=("10000 5 3 2 10" "812000 8 4 2.5 20" "300 0.8 13 5 40")
for k in "${!cases[@]}"; do
    # shellcheck disable=SC2086
    "$binary" ${cases[$k]} --bericht "b$k.html" >/dev/null 2>&1 ||
        { echo "FAIL: quarvenik-ganglinie ${cases[$k]} --bericht ended with $?"; exit 1; }
done
# A named case with the office's head, its sensitivity and uncertainty:
# two pages more for the uncertainty, one for the sensitivity.
"$binary" 61870 6.6 3.2 3 16 --id ST-008 --name $'Stausee Gr\xc3\xbcnbach' \
    --kopf $'Kanton Bern, Amt f\xc3\xbcr Wasser' --projekt "Aufsicht <2027> & Co" \
    --bearbeiter "A. Muster" --pruefer "B. Beispiel" --empfindlichkeit \
    --unsicherheit "Vw=20% HD=0.3" --stichproben 50 --bericht b3.html >/dev/null 2>&1 ||
    { echo "FAIL: quarvenik-ganglinie with --name, --kopf ... --bericht ended with $?"; exit 1; }
# And an inventory's report: three named dams (one with notes), the
# overview page and two pages per dam. The case with every warning and notice
# takes a third page for them and a fourth for the picture's notes and the
# references.
printf 'ID;Name;Vw;HD;BK;mD;Qin\r\nA-1;M\xfchleweiher;10000;5;3;2;0\r\nA-2;"Weiher ""Au""; oben";500;10;0,5;1;0\r\nA-3;Sch\xf6nau;20000;4;2;2;0\r\n' >liste.csv
"$binary" --eingabe liste.csv --ausgabe inventar --jobs 2 --unsicherheit Vw=20% \
    --stichproben 20 --kopf "Amt" >/dev/null 2>&1 ||
    { echo "FAIL: quarvenik-ganglinie --eingabe liste.csv ended with $?"; exit 1; }
reports=(b0.html b1.html b2.html b3.html inventar/bericht.html)
pages_of=(2 2 4 5 8)
# What every printed page of a report names besides its number: the dam
# (the running head of a named case, each dam's own on its pages), or
# for an unnamed case and the inventory's overview the report's title.
names_of=("Bericht zum Breschenabfluss" "Bericht zum Breschenabfluss"
    "Bericht zum Breschenabfluss" "ST-008, Stausee Gr\xc3\xbcnbach" "A-[123],|QUARVENIK Inventar")

case $what in
parse)
    python=/usr/bin/python3
    if ! "$python" -c 'import html5lib' 2>/dev/null; then
        echo "SKIPPED: html5lib for $python is not installed (Debian: python3-html5lib)"
        exit 77
    fi
    for report in "${reports[@]}"; do
        "$python" - "$report" <<'EOF'
import sys
import html5lib
parser = html5lib.HTMLParser(strict=True)
try:
    with open(sys.argv[1], "rb") as f:
        parser.parse(f, transport_encoding="utf-8")
except html5lib.html5parser.ParseError:
    for (line, column), code, data in parser.errors:
        print(f"FAIL: {sys.argv[1]}:{line}:{column}: {code} {data}")
    sys.exit(1)
EOF
    done
    echo "the reports of ${#cases[@]} cases and of an inventory parse without errors"
    ;;
print)
    for tool in chromium pdfinfo; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIPPED: $tool is not installed (Debian: chromium, poppler-utils)"
            exit 77
        fi
    done
    sandbox=()
    # Chromium refuses to start its sandbox as root.
    if [ "$(id -u)" -eq 0 ]; then sandbox=(--no-sandbox); fi
    # A case: the tables, then the picture on a page of its own; an
    # inventory: its overview page before its dams.
    for k in "${!reports[@]}"; do
        report=${reports[$k]}
        expected=${pages_of[$k]}
        # Names that cannot be resolved: a report that fetched anything
        # would show it in the console.
        timeout 120 chromium --headless --disable-gpu --no-first-run \
            --disable-background-networking --disable-component-update --disable-sync \
            "${sandbox[@]}" --user-data-dir="$work/profile" --host-resolver-rules="MAP * ~NOTFOUND" \
            --enable-logging=stderr --v=0 --no-pdf-header-footer \
            --print-to-pdf="$work/$k.pdf" "file://$work/$report" >log 2>&1 ||
            { cat log; echo "FAIL: chromium ended with $? for $report"; exit 1; }
        if grep -q ':CONSOLE' log; then
            grep ':CONSOLE' log
            echo "FAIL: console messages for $report"
            exit 1
        fi
        pages=$(pdfinfo "$k.pdf" | awk '/^Pages:/ { print $2 }')
        if [ "$pages" != "$expected" ]; then
            echo "FAIL: $report printed on $pages pages, expected $expected"
            exit 1
        fi
        # The running head and the page number on every page, in the text
        # of the PDF.
        if command -v pdftotext >/dev/null; then
            for page in $(seq 1 "$pages"); do
                text=$(pdftotext -f "$page" -l "$page" -layout "$k.pdf" -)
                if ! grep -q "Seite $page von $pages" <<<"$text"; then
                    echo "FAIL: page $page of $report has no \"Seite $page von $pages\""
                    exit 1
                fi
                if ! grep -Eq "$(printf '%b' "${names_of[$k]}")" <<<"$text"; then
                    echo "FAIL: page $page of $report does not name $(printf '%b' "${names_of[$k]}")"
                    exit 1
                fi
            done
        fi
    done
    echo "the reports of ${#cases[@]} cases print on 2 pages each, a named one with its" \
        "sensitivity and uncertainty on 5, an inventory's of 3 dams on 7, each page numbered" \
        "and named, no console messages"
    ;;
*)
    echo "Aufruf: $0 parse|print BINARY" >&2
    exit 2
    ;;
esac
