#include "ganglinie/messages.h"

#include <new>
#include <ostream>

void ReportCannotCreate(std::ostream& err, const char* what, const std::string& path,
                        OpenFailure why) {
    err << kMessagePrefix << "Die " << what << " \"" << path << "\" "
        << (why == OpenFailure::NotWritable ? "kann nicht geschrieben werden (kein Schreibzugriff)"
            : why == OpenFailure::Directory ? "kann nicht angelegt werden (ein Verzeichnis)"
                                            : "kann nicht angelegt werden")
        << ". Es wurde nichts geschrieben.\n";
}

void ReportNotReplaceable(std::ostream& err, const char* what, const std::string& path) {
    err << kMessagePrefix << "Die " << what << " \"" << path
        << "\" kann nicht mehr ersetzt werden (kein Schreibzugriff oder ein Verzeichnis). Keine "
           "Datei wurde ersetzt.\n";
}

void ReportStandardOutputFailed(std::ostream& err, bool files) {
    err << kMessagePrefix << "Die Standardausgabe konnte nicht geschrieben werden."
        << (files ? " Die Ausgabedateien sind geschrieben." : "") << "\n";
}

void ReportNotWritten(std::ostream& err, const char* what, const std::string& path) {
    err << kMessagePrefix << "Die " << what << " \"" << path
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
        return body();
    } catch (const std::bad_alloc&) {
        ReportShortOfMemory(err);
        return kExitMemory;
    }
}
