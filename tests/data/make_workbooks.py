#!/usr/bin/python3
"""Writes the .xlsx lists of the tests, as openpyxl and LibreOffice write
them: run it in this folder after a change (Debian's python3-openpyxl and
libreoffice-calc-nogui). The tests read the files committed here, also
under wine.

  liste-openpyxl.xlsx     the 50 dams of the office list (the CSV tests'
                          OfficeList): a merged title row, the headers as
                          offices write them, dam 17 without its crest
                          width, an empty row after dam 30, the height of
                          dam 5 as text, the name of dam 3 as an inline
                          string, a second sheet
  liste-libreoffice.xlsx  the same saved by LibreOffice, with the volume of
                          dam 2 as a formula and its saved value
  merkmale.xlsx           a sheet of its own ("Daemme", the second): a date
                          and a formula without saved value, numbers in a
                          passed-through column, a boolean
  archiv.zip, tabelle.ods a ZIP archive that is no workbook, and the start of
                          an OpenDocument spreadsheet
"""
import os
import shutil
import subprocess
import tempfile
import zipfile

import openpyxl

HEADERS = ["Anlage-Nr.", "Bezeichnung", "Stauvolumen [m³]", "Dammhöhe [m]",
           "Kronenbreite [m]", "Böschungsneigung 1:m", "Zufluss HQ100 [m³/s]",
           "E (LV95)", "N (LV95)"]


def number(x):
    return int(x) if x == int(x) else x


def dams():
    for k in range(1, 51):
        ident = "A-%02d" % k
        yield [ident, "Weiher " + ident, 2000 + 3917 * k, number(2 + (k % 8) * 0.5),
               None if k == 17 else 2 + k % 3, number(1.5 + (k % 4) * 0.5),
               number((k % 5) * 2.5), 2600000 + 100 * k, 1200000 + 50 * k]


def office_book(formula):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Inventar"
    sheet.append(["Inventar Stauanlagen, Stand 2027"])
    sheet.merge_cells("A1:I1")
    sheet.append(HEADERS)
    for k, row in enumerate(dams(), start=1):
        if k == 5:
            row[3] = str(row[3])  # a number stored as text
        if k == 2 and formula:
            row[2] = "=2000+3917*2"
        sheet.append(row)
        if k == 30:
            sheet.append([])
    notes = book.create_sheet("Notizen")
    notes.append(["Geprüft", "2027"])
    return book


def with_inline_string(path):
    """The name of dam 3 (C5 is its volume; B5 its name) as an inline
    string, as other programs write them."""
    temporary = path + ".tmp"
    with zipfile.ZipFile(path) as source, zipfile.ZipFile(temporary, "w",
                                                          zipfile.ZIP_DEFLATED) as target:
        for item in source.infolist():
            data = source.read(item.filename)
            if item.filename == "xl/worksheets/sheet1.xml":
                text = data.decode("utf-8")
                start = text.index('<c r="B5"')
                end = text.index("</c>", start) + 4
                text = (text[:start] + '<c r="B5" t="inlineStr"><is><t>Weiher A-03</t></is></c>'
                        + text[end:])
                data = text.encode("utf-8")
            target.writestr(item, data)
    os.replace(temporary, path)


def main():
    office_book(False).save("liste-openpyxl.xlsx")
    with_inline_string("liste-openpyxl.xlsx")

    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(work, "liste-libreoffice.xlsx")
        office_book(True).save(source)
        out = os.path.join(work, "out")
        subprocess.run(["soffice", "--headless", "-env:UserInstallation=file://" + work + "/lo",
                        "--convert-to", "xlsx:Calc MS Excel 2007 XML", "--outdir", out, source],
                       check=True, stdout=subprocess.DEVNULL)
        shutil.copy(os.path.join(out, "liste-libreoffice.xlsx"), "liste-libreoffice.xlsx")

    book = openpyxl.Workbook()
    first = book.active
    first.title = "Deckblatt"
    first.append(["Siehe Blatt Daemme"])
    sheet = book.create_sheet("Daemme")
    sheet.append(["ID", "Name", "Vw", "HD", "BK", "mD", "Qin", "Stand", "Baujahr", "Geprueft"])
    import datetime
    sheet.append(["M1", "Mit Datum", 10000, 5, 3, 2, 0, datetime.date(2027, 3, 31), 1954.5, True])
    sheet.append(["M2", "Mit Formel", "=5*2000", 5, 3, 2, 0, None, None, False])
    book.save("merkmale.xlsx")

    with zipfile.ZipFile("archiv.zip", "w") as archive:
        archive.writestr("liste.csv", "ID;Vw;HD;BK;mD;Qin\n")
    with zipfile.ZipFile("tabelle.ods", "w") as archive:
        archive.writestr("mimetype", "application/vnd.oasis.opendocument.spreadsheet")
        archive.writestr("content.xml", "<office:document-content/>")


if __name__ == "__main__":
    main()
