// Names that Windows does not take as written: a file or folder whose name
// ends with a blank or a dot, which Windows drops ("aus2 " becomes "aus2"),
// the names of its devices (NUL, CON ...), which are no files at all, and
// names with a character that Windows does not take in a name (a colon
// names a hidden stream of the file before it: "a.csv:x").
#pragma once

#include <filesystem>
#include <string>

enum class NameFault {
    None,
    TrailingBlank,
    TrailingDot,
    Device,
    Character,
};

// The first part of a path that Windows would not take as written, and why.
struct PathNameFault {
    NameFault fault = NameFault::None;
    std::filesystem::path part;  // the folder or file name
    std::string device;          // for Device: its name in capitals, "NUL"
    std::string character;       // for Character: the first such, ":"
};

// The first part of `path` (folders and file name, not the drive or root)
// that ends with a blank or a dot, or is a device of Windows: CON, PRN, AUX,
// NUL, COM1 to COM9, LPT1 to LPT9 (also with the superscript digits ¹ ² ³,
// which Windows counts as digits there), CONIN$, CONOUT$, in any case and also
// with an extension, a colon or blanks after it ("nul.txt", "CON .csv",
// "NUL:"), or holds one of < > : " | ? * or a control character. "." and
// ".." are no fault, nor a drive ("C:") as the first part after a root
// such as \\.\. By Windows' rules on every platform.
PathNameFault WindowsNameFault(const std::filesystem::path& path);

// The same for the system this program runs on: on Windows
// WindowsNameFault (except for a path in the \\?\ form, which Windows takes
// as written); elsewhere such names are ordinary files and never a fault.
PathNameFault SystemNameFault(const std::filesystem::path& path);
