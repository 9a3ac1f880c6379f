// The head of the reports as an office writes it once: a small settings
// file of key = value lines (--berichtkopf) and the options that go before
// it (--kopf, --projekt, --bearbeiter, --pruefer).
#pragma once

#include <filesystem>
#include <string>

#include "ganglinie/options.h"
#include "writers/html_report.h"

// Reads the settings file `path`: lines "kopf = Kanton Bern" with the keys
// kopf, projekt, bearbeiter and pruefer (also "prüfer", any case), blanks
// around key and value dropped; empty lines and lines beginning with '#'
// are skipped; a key given again adds a line (an office head of two lines).
// UTF-8, with or without byte-order mark, or Windows-1252 as Notepad saves
// "ANSI". "" or the message (ASCII, as the console's).
std::string ReadReportHeadFile(const std::filesystem::path& path, ReportHead& head);

// The head of the reports from the command line: the file of --berichtkopf
// if given, then each option given in place of its key. "" or the message.
std::string ReportHeadOf(const Arguments& parsed, ReportHead& head);
