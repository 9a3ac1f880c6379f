#!/usr/bin/python3
"""The Excel workbooks of quarvenik-ganglinie as Excel would open them.

  workbook_test.py openpyxl BINARY LIST      read back with openpyxl: sheets,
                                             cell types, number formats, the
                                             frozen header row, the autofilter,
                                             the verdict's colour, the values
                                             of the CSV tables
  workbook_test.py libreoffice BINARY LIST   LibreOffice converts each sheet
                                             to CSV: the same table as the
                                             program's own CSV

LIST is a list with coordinates and a column of its own (examples/Talsperren.csv).
Exit code 77 (skipped) where openpyxl or LibreOffice is not installed;
./run-tests installs them (python3-openpyxl, libreoffice-calc-nogui).
"""
import csv
import glob
import math
import os
import shutil
import subprocess
import sys
import tempfile

# The palette of the pictures (src/writers/svg.h): below, inside, above.
VERDICT_COLOURS = {"unterhalb": "FFC62828", "innerhalb": "FF1F5FA8", "oberhalb": "FFD9730D"}
failures = []



# The verdict's column names the widest interval's regression; the span of
# the central estimates has a column of its own.
BAND_COLUMN = "Lage zur Spannweite der zentralen Schaetzungen"


def VerdictColumn(header):
    return next(h for h in header if h.startswith("Lage zum weitesten Prognoseintervall"))

def check(condition, message):
    if not condition:
        failures.append(message)


def run(binary, args, folder):
    result = subprocess.run([binary] + args, cwd=folder, capture_output=True)
    if result.returncode != 0:
        print(f"FAIL: quarvenik-ganglinie {' '.join(args)} ended with {result.returncode}: "
              f"{result.stderr.decode(errors='replace')}")
        sys.exit(1)


def csv_rows(path, delimiter, encoding="utf-8-sig"):
    with open(path, encoding=encoding, newline="") as f:
        return list(csv.reader(f, delimiter=delimiter))


def same_number(text, value, comma, tolerance):
    x = float(text.replace(",", ".") if comma else text)
    return math.isclose(x, value, rel_tol=tolerance, abs_tol=1e-300)


# The CSV's shortest round-trip text against a cell's double: the workbook
# holds 16 significant digits; LibreOffice's CSV gives 15, as Excel keeps.
STORED = 2e-16 * 8
SHOWN = 1e-14


def compare_with_csv(label, cells, rows, comma, text_columns=(), tolerance=STORED):
    """`cells`: the sheet's values row by row; `rows`: the CSV's fields."""
    check(len(cells) == len(rows), f"{label}: {len(cells)} rows, the CSV has {len(rows)}")
    check(list(cells[0]) == rows[0], f"{label}: header {cells[0]} against {rows[0]}")
    for r, (row, fields) in enumerate(zip(cells[1:], rows[1:]), start=2):
        for c, (value, field) in enumerate(zip(row, fields)):
            where = f"{label}, row {r}, column {c + 1} ({rows[0][c]})"
            if field == "":
                check(value in (None, ""), f"{where}: {value!r}, the CSV has nothing")
            elif c in text_columns or not isinstance(value, (int, float)):
                check(c in text_columns and str(value) == field,
                      f"{where}: {value!r} against {field!r}")
            else:
                check(same_number(field, value, comma, tolerance),
                      f"{where}: {value!r} against {field!r}")


def openpyxl_checks(binary, listing, work):
    try:
        import openpyxl
    except ImportError:
        print("SKIPPED: openpyxl for /usr/bin/python3 is not installed (Debian: python3-openpyxl)")
        sys.exit(77)

    # A single case with the German format: its table and its assumptions.
    run(binary, ["61870", "6.6", "3.2", "3", "16", "--csv", "t.csv", "--xlsx", "t.xlsx",
                 "--format", "de"], work)
    book = openpyxl.load_workbook(os.path.join(work, "t.xlsx"))
    check(book.sheetnames == ["Ganglinie", "Annahmen"], f"sheets {book.sheetnames}")
    sheet = book["Ganglinie"]
    check(sheet.freeze_panes == "A2", f"Ganglinie frozen at {sheet.freeze_panes}")
    check(sheet.auto_filter.ref == f"A1:F{sheet.max_row}", f"autofilter {sheet.auto_filter.ref}")
    second = list(sheet.iter_rows(min_row=2, max_row=2))[0]
    check([c.data_type for c in second] == ["n"] * 6, "the table's cells are numbers")
    check([c.number_format for c in second] == ["0.00"] + ["0.000"] * 5,
          f"number formats {[c.number_format for c in second]}")
    compare_with_csv("Ganglinie", list(sheet.iter_rows(values_only=True)),
                     csv_rows(os.path.join(work, "t.csv"), ";"), comma=True)
    assumptions = dict(book["Annahmen"].iter_rows(min_row=2, values_only=True))
    check(assumptions.get("Stauvolumen Vw [m3]") == 61870, f"Annahmen {assumptions}")
    check(assumptions.get("Programm", "").startswith("quarvenik-ganglinie "), "the program named")
    check(assumptions.get("Zeilenabstand der Tabelle [s]") == 5, "the table's spacing")

    # An inventory with coordinates, a column of the list's own and the
    # Monte Carlo run.
    shutil.copy(listing, os.path.join(work, "liste.csv"))
    run(binary, ["--eingabe", "liste.csv", "--ausgabe", "aus", "--koordinaten", "EPSG:2056",
                 "--unsicherheit", "Vw=20% HD=0.3", "--stichproben", "40", "--saat", "7"], work)
    book = openpyxl.load_workbook(os.path.join(work, "aus", "uebersicht.xlsx"))
    check(book.sheetnames == ["\u00dcbersicht", "Rangliste", "Annahmen"], f"sheets {book.sheetnames}")
    for name, table in (("\u00dcbersicht", "uebersicht.csv"), ("Rangliste", "rangliste.csv")):
        sheet = book[name]
        # In the list's encoding and style, Windows-1252 with semicolons and
        # decimal commas as German Excel saves it.
        rows = csv_rows(os.path.join(work, "aus", table), ";", "cp1252")
        header = rows[0]
        check(sheet.freeze_panes == "A2", f"{name} frozen at {sheet.freeze_panes}")
        last = openpyxl.utils.get_column_letter(len(header))
        check(sheet.auto_filter.ref == f"A1:{last}{len(rows)}",
              f"{name}: autofilter {sheet.auto_filter.ref}")
        text = {header.index(h) for h in ("ID", "Name", "Gemeinde", "Warnungen und Hinweise",
                                          VerdictColumn(header), BAND_COLUMN)}
        compare_with_csv(name, list(sheet.iter_rows(values_only=True)), rows, comma=True,
                         text_columns=text)
        formats = {h: c.number_format for h, c in zip(header, sheet[2])}
        for column, wanted in (("Vw [m3]", "#,##0"), ("QBmax [m3/s]", "0.000"),
                               ("Ost", "0.00"), ("Fall", "0"), ("QBmax P95 [m3/s]", "0.000")):
            check(formats.get(column) == wanted, f"{name}: {column} in {formats.get(column)!r}")
        verdict = header.index(VerdictColumn(header))
        for row in sheet.iter_rows(min_row=2):
            cell = row[verdict]
            colour = cell.font.color.rgb if cell.font.color is not None else None
            check(colour == VERDICT_COLOURS.get(cell.value),
                  f"{name}: {cell.value} in {colour}")
        widths = [sheet.column_dimensions[openpyxl.utils.get_column_letter(k + 1)].width
                  for k in range(len(header))]
        longest_name = max(len(r[header.index("Name")]) for r in rows[1:])
        check(widths[header.index("Name")] >= longest_name,
              f"{name}: the names column {widths[header.index('Name')]} wide")
    assumptions = dict(book["Annahmen"].iter_rows(min_row=2, values_only=True))
    for key, wanted in (("Unsicherheit", "Vw \u00b1 20 %, HD \u00b1 0.3 m, gleichverteilt"),
                        ("Stichproben", "40 (Latin Hypercube)"), ("Startwert", "7"),
                        ("Bezugssystem der Koordinaten", "EPSG:2056"),
                        ("Eingabedatei", "liste.csv")):
        check(assumptions.get(key) == wanted, f"Annahmen: {key} = {assumptions.get(key)!r}")
    check("Startwert: 7" in (book.properties.description or ""),
          f"the properties' comment {book.properties.description!r}")

    # A list's own column of numbers (decimal commas, a field left empty) as
    # numbers, one of text as text, a line break within a cell kept.
    with open(os.path.join(work, "eigene.csv"), "w", encoding="cp1252", newline="") as f:
        f.write("ID;Name;Baujahr;Kote [m];Bemerkung;Vw;HD;BK;mD;Qin\r\n"
                "A-1;Au;1950;512,5;\"saniert\r\n2019\";10000;5;3;2;0\r\n"
                "A-2;Ried;;498;7;20000;4;2;2;10\r\n")
    run(binary, ["--eingabe", "eigene.csv", "--ausgabe", "eigene"], work)
    sheet = openpyxl.load_workbook(os.path.join(work, "eigene", "uebersicht.xlsx"))["\u00dcbersicht"]
    rows = list(sheet.iter_rows(values_only=True))
    own = {h: k for k, h in enumerate(rows[0])}
    check([r[own["Baujahr"]] for r in rows[1:]] == [1950, None], f"Baujahr {rows[1:]}")
    check([r[own["Kote [m]"]] for r in rows[1:]] == [512.5, 498], f"Kote {rows[1:]}")
    check([r[own["Bemerkung"]] for r in rows[1:]] == ["saniert\n2019", "7"], f"Bemerkung {rows[1:]}")


def libreoffice_checks(binary, listing, work):
    office = shutil.which("soffice") or shutil.which("libreoffice")
    if office is None:
        print("SKIPPED: LibreOffice is not installed (Debian: libreoffice-calc-nogui)")
        sys.exit(77)
    shutil.copy(listing, os.path.join(work, "liste.csv"))
    run(binary, ["--eingabe", "liste.csv", "--ausgabe", "aus", "--koordinaten", "EPSG:2056"],
        work)
    # Every sheet (the 12th option, -1) as it is stored, not as shown (the
    # 9th, false): comma, double quote, UTF-8.
    options = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1"
    result = subprocess.run(
        [office, f"-env:UserInstallation=file://{work}/profile", "--headless", "--convert-to",
         options, "--outdir", os.path.join(work, "lo"), os.path.join(work, "aus", "uebersicht.xlsx")],
        capture_output=True, timeout=240)
    made = sorted(glob.glob(os.path.join(work, "lo", "*.csv")))
    check(result.returncode == 0 and len(made) == 3,
          f"LibreOffice ended with {result.returncode} and wrote {made}: {result.stderr!r}")
    for sheet, table in (("\u00dcbersicht", "uebersicht.csv"), ("Rangliste", "rangliste.csv")):
        converted = [p for p in made if p.endswith(f"-{sheet}.csv")]
        if not converted:
            failures.append(f"no CSV of the sheet {sheet}: {made}")
            continue
        ours = csv_rows(os.path.join(work, "aus", table), ";", "cp1252")
        theirs = csv_rows(converted[0], ",")
        text = {ours[0].index(h) for h in ("ID", "Name", "Gemeinde", "Warnungen und Hinweise",
                                           VerdictColumn(ours[0]), BAND_COLUMN)}
        cells = [theirs[0]] + [[field if k in text or field == "" else float(field)
                                for k, field in enumerate(row)] for row in theirs[1:]]
        compare_with_csv(f"LibreOffice {sheet}", cells, ours, comma=True, text_columns=text,
                         tolerance=SHOWN)


def main():
    mode, binary, listing = sys.argv[1], os.path.realpath(sys.argv[2]), os.path.realpath(sys.argv[3])
    with tempfile.TemporaryDirectory() as work:
        {"openpyxl": openpyxl_checks, "libreoffice": libreoffice_checks}[mode](binary, listing, work)
    for failure in failures[:20]:
        print("FAIL:", failure)
    if failures:
        sys.exit(1)
    print(f"OK: the workbooks as {mode} reads them")


main()
