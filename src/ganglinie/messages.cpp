/*
 * Composes the German error texts on the stream it is given and turns an allocation failure into
 * an exit code. The texts about a file name its kind and quoted path and end with what became of
 * the outputs. Apart from WithMemoryGuard, the functions only report, so choosing the exit code is
 * left to their caller.
 */
#include "ganglinie/messages.h"

#include <new>
#include <ostream>

#include "platform/program_text.h"

// Returns string literals, so the result needs no freeing, and callers can append it
// unconditionally.
const char* HeldOpenSentences(OpenFailure why) {
    return why == OpenFailure::InUse ? " Sie ist vermutlich in einem anderen Programm geoeffnet "
                                       "(z. B. Excel); schliessen "
                                       "Sie sie und rufen Sie das Programm erneut auf."
                                     : "";
}

void ReportCannotCreate(std::ostream& err, const char* what, const std::filesystem::path& path,
                        OpenFailure why) {
    // `what` follows the article "Die", so it must be a feminine singular noun. InUse, for
    // example, gives "kann nicht geschrieben werden.", then the held-open sentences, then the
    // closing one; a reason not tested here gets the plain last text.
    err << kMessagePrefix << "Die " << what << " \"" << PathText(path) << "\" "
        << (why == OpenFailure::NotWritable ? "kann nicht geschrieben werden (kein Schreibzugriff)."
            : why == OpenFailure::InUse     ? "kann nicht geschrieben werden."
            : why == OpenFailure::Directory ? "kann nicht angelegt werden (ein Verzeichnis)."
                                            : "kann nicht angelegt werden.")
        << HeldOpenSentences(why) << " Es wurde nichts geschrieben.\n";
}

void ReportNotReplaceable(std::ostream& err, const char* what, const std::filesystem::path& path,
                          OpenFailure why) {
    // Every reason other than InUse shares the second wording.
    err << kMessagePrefix << "Die " << what << " \"" << PathText(path) << "\" kann nicht mehr "
        << (why == OpenFailure::InUse
                ? "ersetzt werden."
                : "ersetzt werden (kein Schreibzugriff oder ein Verzeichnis).")
        << HeldOpenSentences(why) << " Keine Datei wurde ersetzt.\n";
}

void ReportStandardOutputFailed(std::ostream& err, bool files) {
    err << kMessagePrefix << "Die Standardausgabe konnte nicht geschrieben werden."
        << (files ? " Die Ausgabedateien sind geschrieben." : "") << "\n";
}

void ReportNotWritten(std::ostream& err, const char* what, const std::filesystem::path& path) {
    err << kMessagePrefix << "Die " << what << " \"" << PathText(path)
        << "\" konnte nicht geschrieben werden. Keine Datei wurde ersetzt.\n";
}

void ReportShortOfMemory(std::ostream& err) {
    // Plain text only: this must not need memory itself.
    err << "quarvenik-ganglinie: Der Arbeitsspeicher reicht nicht aus; das Programm wurde "
           "abgebrochen. Nicht fertig geschriebene Dateien wurden entfernt.\n";
    err.flush();
}

int WithMemoryGuard(std::ostream& err, const std::function<int()>& body) {
    try {
        // Other exceptions than std::bad_alloc pass through to the caller.
        return body();
    } catch (const std::bad_alloc&) {
        // The locals of `body` are already destroyed here, so memory they owned is free again.
        ReportShortOfMemory(err);
        return kExitMemory;
    }
}
