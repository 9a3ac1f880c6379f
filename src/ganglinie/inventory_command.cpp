#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "ganglinie/interruption.h"
#include "ganglinie/inventory_command.h"
#include "ganglinie/messages.h"
#include "hydrograph/case_files.h"
#include "hydrograph/case_pool.h"
#include "inventory/inventory.h"
#include "inventory/overview.h"
#include "platform/file_identity.h"
#include "platform/program_text.h"
#include "text/escape.h"

namespace fs = std::filesystem;

namespace {

const char* const kOverviewCsv = "uebersicht.csv";
const char* const kOverviewSvg = "uebersicht.svg";

// An output file that failed; thrown by a worker, reported by the run.
struct FileFailure {
    const char* what;
    fs::path path;
    bool created;  // false: it could not even be opened, for the reason `why`
    OpenFailure why = OpenFailure::None;
};

// A case's two files, complete but not yet renamed into place.
struct PendingFiles {
    std::unique_ptr<AtomicOutputFile> csv;
    std::unique_ptr<AtomicOutputFile> svg;
};

std::unique_ptr<AtomicOutputFile> Create(const fs::path& path, const char* what) {
    auto file = std::make_unique<AtomicOutputFile>(path);
    if (!file->Open()) throw FileFailure{what, path, false, file->Failure()};
    return file;
}

class InventoryRun {
public:
    InventoryRun(const InventoryOptions& options, std::ostream& out, std::ostream& err)
        : o_(options), out_(out), err_(err) {}

    int Run() {
        std::optional<InputFileRead> read = ReadInventory(o_.input, kMessagePrefix, err_);
        if (!read) return kExitUsage;
        const std::vector<InputCase>& cases = read->cases;
        count_ = cases.size();
        const std::size_t leftOver = read->leftOver;
        if (count_ == 0) {
            err_ << kMessagePrefix << "Die Eingabedatei enthaelt keinen vollstaendigen Fall (5 "
                 << "Werte), nur " << leftOver << (leftOver == 1 ? " Wert" : " Werte")
                 << ". Es wurde nichts geschrieben.\n";
            return kExitUsage;
        }
        if (leftOver > 0) {
            err_ << kMessagePrefix << "Warnung: "
                 << (leftOver == 1 ? std::string("Der letzte Wert der Eingabedatei ergibt")
                                   : "Die letzten " + std::to_string(leftOver) +
                                         " Werte der Eingabedatei ergeben")
                 << " keinen vollstaendigen Fall (5 Werte) und "
                 << (leftOver == 1 ? "wird" : "werden") << " nicht berechnet.\n";
        }
        if (!SpreadsHold(cases)) return kExitUsage;
        if (!PrepareFolder()) return kExitFile;
        int code;
        try {
            code = RunCases(cases);
        } catch (...) {
            Discard();
            throw;
        }
        if (code != 0) Discard();
        return code;
    }

private:
    fs::path Path(const std::string& name) const { return o_.folder / name; }

    // With --unsicherheit: every case whose values the model takes keeps
    // them positive within its ranges; else the message, before anything is
    // computed or written.
    bool SpreadsHold(const std::vector<InputCase>& cases) {
        if (!o_.uncertainty) return true;
        for (std::size_t k = 0; k < cases.size(); ++k) {
            const BreachCase& v = cases[k].values;
            // Unchecked values of zero or below give no result and no samples.
            if (!(v.Vw > 0 && v.HD > 0 && v.BK > 0 && v.mD > 0)) continue;
            const std::string problem = SpreadProblem(o_.uncertainty->spreads, v);
            if (problem.empty()) continue;
            err_ << kMessagePrefix << CaseFileName(k + 1, count_, "").replace(0, 5, "Fall ")
                 << " (Zeile " << cases[k].line << "): " << problem
                 << " Es wurde nichts geschrieben.\n";
            return false;
        }
        return true;
    }

    bool PrepareFolder() {
        std::error_code error;
        if (fs::is_directory(o_.folder, error)) return true;
        // The folders that the run makes, innermost first: "neu/aus" makes
        // two, and a failed run takes both away again.
        std::vector<fs::path> missing;
        for (fs::path p = o_.folder; !p.empty() && !fs::exists(p, error); p = p.parent_path()) {
            missing.push_back(p);
            if (p.parent_path() == p) break;
        }
        fs::create_directories(o_.folder, error);
        if (!error && fs::is_directory(o_.folder, error)) {
            madeFolders_ = std::move(missing);
            return true;
        }
        err_ << kMessagePrefix << "Der Ordner \"" << PathText(o_.folder)
             << "\" kann nicht angelegt werden. Es wurde nichts geschrieben.\n";
        return false;
    }

    // After a failure: the temporary files go, and so do the folders that
    // this run created if nothing else is in them.
    void Discard() {
        pending_.clear();
        std::error_code ignored;
        for (const fs::path& folder : madeFolders_) fs::remove(folder, ignored);
    }

    // All names of the run, which links in the folder must not lead to one
    // file: one output would silently replace the other.
    bool DistinctTargets() {
        std::set<fs::path> places;
        for (std::size_t k = 1; k <= count_; ++k) {
            for (const char* extension : {".csv", ".svg"}) {
                if (!places.insert(OutputPlace(Path(CaseFileName(k, count_, extension)))).second)
                    return false;
            }
        }
        for (const char* name : {kOverviewCsv, kOverviewSvg})
            if (!places.insert(OutputPlace(Path(name))).second) return false;
        return true;
    }

    // The first output that is the inventory file itself, through its name
    // or a link: the run would replace the file it was given. Empty if none.
    fs::path OutputThatIsTheInput() const {
        for (std::size_t k = 1; k <= count_; ++k) {
            for (const char* extension : {".csv", ".svg"}) {
                const fs::path path = Path(CaseFileName(k, count_, extension));
                if (SameOutputFile(path, o_.input)) return path;
            }
        }
        for (const char* name : {kOverviewCsv, kOverviewSvg})
            if (SameOutputFile(Path(name), o_.input)) return Path(name);
        return fs::path();
    }

    int RunCases(const std::vector<InputCase>& cases) {
        if (const fs::path output = OutputThatIsTheInput(); !output.empty()) {
            err_ << kMessagePrefix << "Die Eingabedatei \"" << PathText(o_.input)
                 << "\" waere zugleich die Ausgabedatei \"" << PathText(output)
                 << "\" und wuerde ersetzt. Es wurde nichts geschrieben.\n";
            return kExitUsage;
        }
        if (!DistinctTargets()) {
            err_ << kMessagePrefix << "Im Ordner \"" << PathText(o_.folder)
                 << "\" fuehren Verknuepfungen mehrere Ausgabedateien auf dieselbe Datei. Es "
                    "wurde nichts geschrieben.\n";
            return kExitUsage;
        }
        cases_.resize(count_);
        pending_.resize(count_);
        try {
            RunInCaseOrder(
                count_, o_.jobs, [&](std::size_t i) { Compute(i, cases[i].values); },
                [&](std::size_t i) { Report(i); });
            return WriteOverviewAndCommit();
        } catch (const FileFailure& failure) {
            if (failure.created) {
                ReportNotWritten(err_, failure.what, failure.path);
            } else {
                ReportCannotCreate(err_, failure.what, failure.path, failure.why);
            }
            return kExitFile;
        }
    }

    // On a worker thread: touches only case i.
    void Compute(std::size_t i, const BreachCase& values) {
        StopIfInterrupted();
        InventoryCase& c = cases_[i];
        c.input.values = values;
        c.input.intervalSeconds = o_.intervalSeconds;
        c.input.warnings = CaseWarnings(values);
        PendingFiles files;
        files.csv = Create(Path(CaseFileName(i + 1, count_, ".csv")), "CSV-Datei");
        files.svg = Create(Path(CaseFileName(i + 1, count_, ".svg")), "SVG-Datei");
        CaseOutputs outputs =
            ComputeIntoFiles(c.input, o_.format, files.csv.get(), files.svg.get(), InterruptibleRun());
        if (outputs.failed != nullptr)
            throw FileFailure{outputs.failed == files.csv.get() ? "CSV-Datei" : "SVG-Datei",
                              outputs.failed->Path(), true};
        c.result = std::move(outputs.result);
        // The overview needs the figures only; the series are the bulk.
        c.result.plot = std::vector<HydrographRow>();
        c.result.breachPhase = std::vector<HydrographRow>();
        c.notes = InventoryNotes(c.input, c.result);
        if (o_.uncertainty) Sample(c);
        // A case without result has no files, as a single call writes none;
        // its temporary files go now.
        if (c.result.HasResult()) pending_[i] = std::move(files);
    }

    // The Monte Carlo run of a case, on its worker. The threads are shared
    // out among the cases that run at once, so that a small inventory uses
    // the cores too; the results do not depend on how many each gets.
    void Sample(InventoryCase& c) {
        c.uncertainty.requested = true;
        if (!c.result.HasResult()) return;
        const std::size_t perCase = std::max<std::size_t>(1, o_.jobs / std::min(o_.jobs, count_));
        const UncertaintyResult u = RunUncertainty(c.input.values, *o_.uncertainty,
                                                   ParallelRun{perCase, StopIfInterrupted});
        if (u.computed < u.samples.size())
            c.notes.push_back({NoteSubject::SamplesWithoutResult,
                               "Unsicherheit: " + std::to_string(u.samples.size() - u.computed) +
                                   " von " + std::to_string(u.samples.size()) +
                                   " Stichproben ohne Ergebnis."});
        if (u.computed == 0) return;
        c.uncertainty.computed = true;
        c.uncertainty.p5 = u.QBmax.p5;
        c.uncertainty.p50 = u.QBmax.p50;
        c.uncertainty.p95 = u.QBmax.p95;
    }

    // On the calling thread, in case order.
    void Report(std::size_t i) {
        const InventoryCase& c = cases_[i];
        out_ << AsciiText(InventoryCaseLine(i + 1, count_, c)) << std::endl;
    }

    int WriteOverviewAndCommit() {
        const std::unique_ptr<AtomicOutputFile> csv = Create(Path(kOverviewCsv), "CSV-Datei");
        const std::unique_ptr<AtomicOutputFile> svg = Create(Path(kOverviewSvg), "SVG-Datei");
        WriteInventoryCsv(csv->Stream(), cases_, o_.format);
        if (!csv->Close()) throw FileFailure{"CSV-Datei", csv->Path(), true};
        WriteInventorySvg(svg->Stream(), cases_);
        if (!svg->Close()) throw FileFailure{"SVG-Datei", svg->Path(), true};

        StopIfInterrupted();
        // None is renamed unless all can be, as far as that can be known.
        for (PendingFiles& files : pending_) {
            for (AtomicOutputFile* file : {files.csv.get(), files.svg.get()}) {
                if (file != nullptr && !file->Replaceable()) return NotReplaceable(*file);
            }
        }
        for (AtomicOutputFile* file : {csv.get(), svg.get()})
            if (!file->Replaceable()) return NotReplaceable(*file);
        // The overview last: a new overview means that every case file is new.
        std::size_t committed = 0;
        for (PendingFiles& files : pending_) {
            for (AtomicOutputFile* file : {files.csv.get(), files.svg.get()}) {
                if (file == nullptr) continue;
                if (!file->Commit()) return CommitFailed(*file, committed);
                ++committed;
            }
        }
        for (AtomicOutputFile* file : {csv.get(), svg.get()}) {
            if (!file->Commit()) return CommitFailed(*file, committed);
            ++committed;
        }

        // The counts as the overview picture gives them.
        const InventoryCounts counts = CountInventory(cases_);
        out_ << count_ << (count_ == 1 ? " Fall" : " Faelle");
        if (counts.withoutResult > 0)
            out_ << ", davon " << counts.withoutResult << " ohne Ergebnis";
        out_ << "; " << AsciiText(NoteCountsText(counts)) << ". Geschrieben in \""
             << PathText(o_.folder) << "\": " << kOverviewCsv << ", " << kOverviewSvg
             << " und je Fall mit Ergebnis eine CSV- und eine SVG-Datei." << std::endl;
        if (out_) return EndAfterTheRenames(err_, true);
        ReportStandardOutputFailed(err_, true);
        return kExitFile;
    }

    int NotReplaceable(const AtomicOutputFile& file) {
        const bool table = file.Path().extension() == ".csv";
        ReportNotReplaceable(err_, table ? "CSV-Datei" : "SVG-Datei", file.Path(), file.Failure());
        return kExitFile;
    }

    int CommitFailed(const AtomicOutputFile& file, std::size_t committed) {
        err_ << kMessagePrefix << "Die Datei \"" << PathText(file.Path())
             << "\" konnte nicht an ihren Platz gebracht werden." << HeldOpenSentences(file.Failure())
             << " " << committed << (committed == 1 ? " Datei davor ist" : " Dateien davor sind")
             << " ersetzt, die uebrigen nicht.\n";
        return kExitFile;
    }

    const InventoryOptions& o_;
    std::ostream& out_;
    std::ostream& err_;
    std::size_t count_ = 0;
    std::vector<fs::path> madeFolders_;
    std::vector<InventoryCase> cases_;
    std::vector<PendingFiles> pending_;
};

}  // namespace

int RunInventory(const InventoryOptions& options, std::ostream& out, std::ostream& err) {
    return InventoryRun(options, out, err).Run();
}
