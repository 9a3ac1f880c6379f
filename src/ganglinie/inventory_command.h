// The inventory command of quarvenik-ganglinie: every case of a file into
// a folder, with an overview.
#pragma once

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "ensemble/uncertainty.h"
#include "inventory/list_reader.h"
#include "text/number_text.h"
#include "writers/html_report.h"

// An inventory run: the cases of `input` into the folder `folder`.
struct InventoryOptions {
    std::filesystem::path input;
    std::filesystem::path folder;
    double intervalSeconds = 0;  // 0: the default spacing for every case
    // --format; none: a list's tables as the list was saved, else Point.
    std::optional<NumberFormat> format;
    // --spalten and --streng.
    ListOptions list;
    std::size_t jobs = 1;
    // The reference system of projected coordinates of a list, "EPSG:2056";
    // empty if not given.
    std::string crs;
    // With --unsicherheit: the same Monte Carlo run for every case, whose
    // P5, P50 and P95 of QBmax the overview table gains.
    std::optional<UncertaintyRequest> uncertainty;
    // The office's head of bericht.html (--kopf, --berichtkopf ...).
    ReportHead reportHead;
    // --nur-uebersicht: no files of the cases, only the overview's.
    bool overviewOnly = false;
    // --schnell: the dams' runs on the lane kernel, where it runs here.
    bool fast = false;
};

// Reads the inventory, computes its cases on `jobs` threads and writes the
// files of every case (unless overviewOnly) and the overview into the folder (created if
// missing), all through temporary files that are renamed only when all of
// them are complete; one line per case and a closing line on `out`, in case
// order; messages on `err`. Returns the exit code.
int RunInventory(const InventoryOptions& options, std::ostream& out, std::ostream& err);
