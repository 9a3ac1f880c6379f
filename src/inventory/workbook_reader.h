// The inventory list as an Excel workbook (.xlsx): the first worksheet, or
// the one named, read row by row through the list reader's rules: title
// rows, the header, the dams. Numbers as Excel stores them (with a decimal
// point, no decimal-sign question), text from the shared strings or inline,
// dates as ISO dates, formulas by the values Excel saved with them. The
// archive is read by minizip, its XML by expat.
#pragma once

#include <string>
#include <string_view>

#include "inventory/list_reader.h"

// Whether a file that begins with `start` is a ZIP archive, as every .xlsx
// is.
bool IsZipArchive(std::string_view start);

// Reads the list in the workbook whose bytes are `content`.
ListRead ReadInventoryWorkbook(const std::string& content, const ListOptions& options);
