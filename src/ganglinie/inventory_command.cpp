#include "ganglinie/inventory_command.h"

#include <algorithm>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "ensemble/case_pool.h"
#include "ganglinie/case_files.h"
#include "ganglinie/interruption.h"
#include "ganglinie/messages.h"
#include "ganglinie/run_progress.h"
#include "inventory/inventory.h"
#include "inventory/overview.h"
#include "platform/file_identity.h"
#include "platform/files.h"
#include "platform/program_text.h"
#include "text/escape.h"
#include "writers/html_report.h"
#include "writers/xlsx_workbook.h"

namespace fs = std::filesystem;

namespace {

const char* const kOverviewCsv = "uebersicht.csv";
const char* const kRankingCsv = "rangliste.csv";
const char* const kOverviewXlsx = "uebersicht.xlsx";
const char* const kOverviewSvg = "uebersicht.svg";
const char* const kOverviewGeoJson = "uebersicht.geojson";
const char* const kReport = "bericht.html";

// An output file that failed; thrown by a worker, reported by the run.
struct FileFailure {
    const char* what;
    fs::path path;
    bool created;  // false: it could not even be opened, for the reason `why`
    OpenFailure why = OpenFailure::None;
};

// A case computed on a worker and not yet reported: what the overview
// keeps of it and its two files, complete but not yet renamed into place.
struct FinishedCase {
    InventoryCase kept;
    std::vector<HydrographNote> notes;
    std::unique_ptr<AtomicOutputFile> csv;
    std::unique_ptr<AtomicOutputFile> svg;
    std::string section;  // of the report, if it shows the dam in full
};

// The report's dam sections while the run goes, in case order: a temporary
// file beside the report, removed with this object.
class SectionsFile {
public:
    explicit SectionsFile(const fs::path& report)
        : path_(CreateUniqueFile(fs::path(report) += ".tmp-")) {
        if (!path_.empty())
            stream_.open(path_, std::ios::in | std::ios::out | std::ios::binary | std::ios::trunc);
    }
    ~SectionsFile() {
        stream_.close();
        std::error_code ignored;
        if (!path_.empty()) fs::remove(path_, ignored);
    }
    SectionsFile(const SectionsFile&) = delete;
    SectionsFile& operator=(const SectionsFile&) = delete;
    bool Ok() const { return !path_.empty() && stream_.is_open() && !stream_.fail(); }
    void Add(const std::string& section) {
        stream_ << section;
        written_ += section.size();
    }
    // Everything written, into `out`.
    void CopyTo(std::ostream& out) {
        stream_.flush();
        if (written_ == 0) return;  // inserting an empty buffer would fail `out`
        stream_.seekg(0);
        out << stream_.rdbuf();
    }

private:
    fs::path path_;
    std::fstream stream_;
    std::size_t written_ = 0;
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
        ListOptions list = o_.list;
        list.workbookDecimal = CsvDecimalPoint(o_.format.value_or(NumberFormat::Comma));
        std::optional<InventoryInput> read = ReadInventory(o_.input, kMessagePrefix, err_, list);
        if (!read) return kExitUsage;
        input_ = std::move(*read);
        count_ = input_.cases.size();
        format_ = o_.format.value_or(input_.style.value_or(NumberFormat::Point));
        const std::size_t leftOver = input_.leftOver;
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
        if (!SpreadsHold()) return kExitUsage;
        if (!ChooseMap()) return kExitUsage;
        naming_ = ChooseCaseNaming(input_);
        if (!naming_.why.empty())
            err_ << kMessagePrefix
                 << "Hinweis: Die Dateien der Faelle heissen fall-NNN ohne ID: " << naming_.why
                 << ".\n";
        if (input_.list && !input_.hasIds)
            err_ << kMessagePrefix << "Hinweis: Die Liste hat keine Spalte ID (erkannt werden "
                 << IdNamesText()
                 << "); die Dateien der Faelle heissen nach ihrer Reihenfolge fall-001, "
                    "fall-002 ...\n";
        if (o_.fast && Kernel() == LaneKernel::Scalar)
            err_ << kMessagePrefix
                 << "Hinweis: --schnell braucht einen Prozessor mit AVX2 und FMA und eine "
                    "Fassung mit SLEEF; die Faelle werden wie ohne --schnell gerechnet.\n";
        if (!PrepareFolder()) return kExitFile;
        if (o_.overviewOnly) NoteEarlierCaseFiles();
        int code;
        try {
            code = RunCases();
        } catch (...) {
            Discard();
            throw;
        }
        if (code != 0) Discard();
        return code;
    }

private:
    fs::path Path(const std::string& name) const { return o_.folder / name; }

    fs::path CasePath(std::size_t number, const char* extension) const {
        const std::string& id = naming_.withIds ? input_.dams[number - 1].id : std::string();
        return Path(CaseFileName(number, count_, id, extension));
    }

    // The cases with files of their own: none with --nur-uebersicht.
    std::size_t CaseFileCount() const { return o_.overviewOnly ? 0 : count_; }

    // The overview files of this run, in the order they are committed.
    std::vector<const char*> OverviewNames() const {
        std::vector<const char*> names = {kOverviewCsv, kRankingCsv, kOverviewXlsx, kOverviewSvg};
        if (map_) names.push_back(kOverviewGeoJson);
        names.push_back(kReport);
        return names;
    }

    // With --unsicherheit: every case whose values the model takes keeps
    // them positive within its ranges; a case whose spread would leave them
    // is not computed, or under --streng the run ends before anything is
    // computed or written. A spread that looks like a lost percent sign is
    // asked about once.
    bool SpreadsHold() {
        if (!o_.uncertainty) return true;
        bool asked = false;
        for (std::size_t k = 0; k < count_; ++k) {
            if (input_.Refusal(k) != nullptr) continue;
            const BreachCase& v = input_.cases[k].values;
            // Unchecked values of zero or below give no result and no samples.
            if (!(v.Vw > 0 && v.HD > 0 && v.BK > 0 && v.mD > 0)) continue;
            const std::string where = "Fall " + CaseNumberText(k + 1, count_) + " (Zeile " +
                                      std::to_string(input_.cases[k].line) + "): ";
            if (const std::string hint = LostPercentHint(o_.uncertainty->spreads, v);
                !asked && !hint.empty()) {
                err_ << kMessagePrefix << where << hint << "\n";
                asked = true;
            }
            const std::string problem = SpreadProblem(o_.uncertainty->spreads, v);
            if (problem.empty()) continue;
            if (o_.list.strict) {
                err_ << kMessagePrefix << where << problem << " Es wurde nichts geschrieben.\n";
                return false;
            }
            if (refusedSpreads_++ < kShownWarnings)
                err_ << kMessagePrefix << where << problem << " Der Fall wird nicht berechnet.\n";
            input_.refusals.emplace_back(
                k, "Zeile " + std::to_string(input_.cases[k].line) + ": " + problem);
        }
        if (refusedSpreads_ > kShownWarnings)
            err_ << kMessagePrefix << refusedSpreads_ - kShownWarnings
                 << " weitere Faelle, deren Spanne ihre Werte verlassen wuerde, werden nicht "
                    "berechnet.\n";
        std::sort(input_.refusals.begin(), input_.refusals.end());
        return true;
    }

    // Whether the run writes a map layer, and in which reference system;
    // false after the message if --koordinaten does not fit the list.
    bool ChooseMap() {
        const CoordinateColumns columns = input_.coordinates;
        if (columns == CoordinateColumns::None) {
            if (o_.crs.empty()) return true;
            err_ << kMessagePrefix << "Die Eingabedatei hat keine Spalten fuer Koordinaten; "
                 << "gesucht wurden " << CoordinateNamesText()
                 << ". Ohne sie gibt es keine Karte fuer --koordinaten. Es wurde nichts "
                    "geschrieben.\n";
            return false;
        }
        if (columns == CoordinateColumns::LongitudeLatitude) {
            if (!o_.crs.empty() && o_.crs != "EPSG:4326") {
                err_ << kMessagePrefix << "Die Spalten Laenge und Breite sind Koordinaten nach "
                     << "WGS84 (EPSG:4326), --koordinaten nennt " << o_.crs
                     << ". Fuer projizierte Koordinaten heissen die Spalten Ost und Nord oder X "
                        "und Y. Es wurde nichts geschrieben.\n";
                return false;
            }
            map_ = true;
            return true;
        }
        if (o_.crs.empty()) {
            err_ << kMessagePrefix << "Hinweis: Ohne --koordinaten EPSG:NNNN ist das "
                 << "Bezugssystem der Spalten " << EastColumnName(columns) << " und "
                 << NorthColumnName(columns) << " unbekannt; " << kOverviewGeoJson
                 << " wird nicht geschrieben.\n";
            return true;
        }
        if (o_.crs == "EPSG:4326") {
            err_ << kMessagePrefix << "Die Spalten " << EastColumnName(columns) << " und "
                 << NorthColumnName(columns) << " sind projizierte Koordinaten, EPSG:4326 ist "
                 << "WGS84; fuer Laengen und Breiten heissen die Spalten Laenge und Breite. Es "
                    "wurde nichts geschrieben.\n";
            return false;
        }
        map_ = true;
        mapCrs_ = o_.crs;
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

    // With --nur-uebersicht the run writes no case files: those of an
    // earlier run in the folder stay, and do not belong to the new overview.
    void NoteEarlierCaseFiles() const {
        std::error_code error;
        for (std::size_t k = 1; k <= count_; ++k) {
            for (const char* extension : {".csv", ".svg"}) {
                const fs::path path = CasePath(k, extension);
                if (!fs::exists(path, error)) continue;
                err_ << kMessagePrefix << "Hinweis: Im Ordner \"" << PathText(o_.folder)
                     << "\" liegen Dateien von Faellen eines frueheren Laufs (etwa "
                     << PathText(path.filename())
                     << "); mit --nur-uebersicht bleiben sie, wie sie sind, und gehoeren nicht "
                        "zu dieser Uebersicht.\n";
                return;
            }
        }
    }

    // After a failure: the temporary files go, and so do the folders that
    // this run created if nothing else is in them.
    void Discard() {
        {
            const std::lock_guard<std::mutex> lock(finishedMutex_);
            finished_.clear();
        }
        pending_.Discard();
        sections_.reset();
        std::error_code ignored;
        for (const fs::path& folder : madeFolders_) fs::remove(folder, ignored);
    }

    // All names of the run, which links in the folder must not lead to one
    // file: one output would silently replace the other.
    bool DistinctTargets() {
        std::set<fs::path> places;
        for (std::size_t k = 1; k <= CaseFileCount(); ++k) {
            for (const char* extension : {".csv", ".svg"}) {
                if (!places.insert(OutputPlace(CasePath(k, extension))).second) return false;
            }
        }
        for (const char* name : OverviewNames())
            if (!places.insert(OutputPlace(Path(name))).second) return false;
        return true;
    }

    // The first output that is the inventory file itself, through its name
    // or a link: the run would replace the file it was given. Empty if none.
    fs::path OutputThatIsTheInput() const {
        for (std::size_t k = 1; k <= CaseFileCount(); ++k) {
            for (const char* extension : {".csv", ".svg"}) {
                const fs::path path = CasePath(k, extension);
                if (SameOutputFile(path, o_.input)) return path;
            }
        }
        for (const char* name : OverviewNames())
            if (SameOutputFile(Path(name), o_.input)) return Path(name);
        return fs::path();
    }

    int RunCases() {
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
        results_.Reserve(count_);
        // A case's two paths and their temporary names, as the last case
        // has them (the longest number).
        const std::size_t names = 2 * CasePath(count_, ".csv").native().size() + 16;
        pending_.Reserve(2 * count_, 2 * count_ * names);
        try {
            sections_ = std::make_unique<SectionsFile>(Path(kReport));
            if (!sections_->Ok())
                throw FileFailure{"HTML-Datei", Path(kReport), false, OpenFailure::CannotCreate};
            {
                const std::uint64_t samples = o_.uncertainty ? o_.uncertainty->samples : 0;
                // A dam that is not computed has no samples.
                const std::size_t computed = count_ - input_.refusals.size();
                RunProgress progress(out_, err_, RunSize{count_, samples * computed});
                progress_ = &progress;
                RunInCaseOrderHeld(
                    count_, o_.jobs,
                    [&](HeldCases& held) {
                        WorkerDams dams(*this, held);
                        ComputeHydrographs(dams, DamsPerWorker(), Kernel());
                    },
                    [&](std::size_t i) { Report(i); });
                progress_ = nullptr;
            }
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

    // On a worker thread: touches only case i, and the finished cases
    // under their lock.
    HydrographInput RunInput(std::size_t i) const {
        HydrographInput input;
        input.values = input_.cases[i].values;
        input.intervalSeconds = o_.intervalSeconds;
        input.warnings = CaseWarnings(input.values);
        input.dam = {input_.Label(i).id, input_.Label(i).name};
        return input;
    }

    // The poll of the runs on the workers: an interruption or another
    // worker short of memory stops them, and the progress line is updated.
    void Poll() const {
        StopIfInterrupted();
        if (CaseRunShortOfMemory()) throw std::bad_alloc();
        progress_->Poll();
    }

    // Up to kReportAllInFull dams each has its section in the report;
    // beyond, those that may be among the largest are kept.
    // `picture`: the one of the case's file, if it has one.
    void KeepSection(std::size_t i, const HydrographInput& input, const HydrographResult& result,
                     FinishedCase& finished, const std::string* picture = nullptr) {
        if (count_ <= kReportAllInFull) {
            finished.section = InventoryDamSection(input_, i, input, result, finished.notes,
                                                   finished.kept.uncertainty, picture);
        } else if (const bool noted = HasWarningOrNotice(finished.notes);
                   largest_.Wanted(i, finished.kept, noted)) {
            largest_.Offer(i, finished.kept, noted,
                           InventoryDamSection(input_, i, input, result, finished.notes,
                                               finished.kept.uncertainty, picture));
        }
    }

    // A dam that the list refused has no run: false for any other. Its
    // line and section say why.
    bool Refused(std::size_t i) {
        const std::string* reason = input_.Refusal(i);
        if (reason == nullptr) return false;
        Poll();
        const HydrographInput input = RunInput(i);
        FinishedCase finished;
        finished.kept = RefusedCase();
        // The table keeps the columns of the Monte Carlo run, empty here.
        finished.kept.uncertainty.requested = o_.uncertainty.has_value();
        finished.notes = {{NoteSubject::NoResult, *reason}};
        KeepSection(i, input, HydrographResult{}, finished);
        {
            const std::lock_guard<std::mutex> lock(finishedMutex_);
            finished_.emplace(i, std::move(finished));
        }
        progress_->DamDone();
        return true;
    }

    // A dam on its worker while its run goes: its input, its files and the
    // sink of its table.
    struct RunningDam {
        HydrographInput input;
        FinishedCase finished;
        std::unique_ptr<CaseFileRun> files;
    };

    // The start of case i's run: its files, and its job for the lockstep run.
    std::unique_ptr<RunningDam> Begin(std::size_t i, HydrographJob& job) {
        Poll();
        auto dam = std::make_unique<RunningDam>();
        dam->input = RunInput(i);
        FinishedCase& finished = dam->finished;
        if (!o_.overviewOnly) {
            finished.csv = Create(CasePath(i + 1, ".csv"), "CSV-Datei");
            finished.svg = Create(CasePath(i + 1, ".svg"), "SVG-Datei");
        }
        // The report shows the picture of the case's file: it is drawn once.
        dam->files = std::make_unique<CaseFileRun>(dam->input, format_, finished.csv.get(),
                                                   finished.svg.get(), true);
        job.id = i;
        job.input = dam->input;
        job.table = dam->files->Table();
        job.options = InterruptibleRun();
        job.options.poll = [this] { Poll(); };
        return dam;
    }

    // The end of case i's run: its picture, notes, samples and section.
    void End(std::size_t i, RunningDam& dam, HydrographResult& result) {
        const HydrographInput& input = dam.input;
        const BreachCase& values = input.values;
        FinishedCase& finished = dam.finished;
        const CaseOutputs outputs = dam.files->Finish(input, std::move(result));
        if (outputs.failed != nullptr)
            throw FileFailure{outputs.failed == finished.csv.get() ? "CSV-Datei" : "SVG-Datei",
                              outputs.failed->Path(), true};
        // The overview needs the figures only; the series are the bulk.
        finished.kept = InventoryCase{values, outputs.result.figures, {}};
        finished.notes = InventoryNotes(input, outputs.result.figures);
        if (o_.uncertainty) Sample(finished);
        KeepSection(i, input, outputs.result, finished,
                    outputs.picture.empty() ? nullptr : &outputs.picture);
        // A case without result has no files, as a single call writes none;
        // its temporary files go now.
        if (!outputs.result.HasResult()) {
            finished.csv.reset();
            finished.svg.reset();
        }
        const std::lock_guard<std::mutex> lock(finishedMutex_);
        finished_.emplace(i, std::move(finished));
        progress_->DamDone();
    }

    // The dams that one worker runs together in lockstep, taken from the
    // run in case order.
    class WorkerDams : public HydrographJobs {
    public:
        WorkerDams(InventoryRun& run, HeldCases& held) : run_(run), held_(held) {}

        bool Next(HydrographJob& job) override {
            std::size_t i;
            while (held_.Take(i)) {
                try {
                    if (!run_.Refused(i)) {
                        dams_[i] = run_.Begin(i, job);
                        return true;
                    }
                } catch (...) {
                    dams_.erase(i);
                    held_.Fail(i, std::current_exception());
                    continue;
                }
                held_.Finish(i);
            }
            return false;
        }
        void Done(std::size_t id, HydrographResult& result) override {
            run_.End(id, *dams_.at(id), result);
            dams_.erase(id);
            held_.Finish(id);
        }
        void Failed(std::size_t id, std::exception_ptr error) override {
            dams_.erase(id);
            held_.Fail(id, std::move(error));
        }

    private:
        InventoryRun& run_;
        HeldCases& held_;
        std::map<std::size_t, std::unique_ptr<RunningDam>> dams_;
    };

    // The kernel of the dams' runs: with --schnell the lane kernel, where
    // it runs here.
    LaneKernel Kernel() const { return o_.fast ? FastestLaneKernel() : LaneKernel::Scalar; }

    // Dams a worker runs together: the kernel's slots (its lanes), fewer
    // where the dams would not go round the workers otherwise.
    int DamsPerWorker() const {
        const std::size_t jobs = std::max<std::size_t>(o_.jobs, 1);
        const std::size_t slots = Kernel() == LaneKernel::Avx512 ? 8
                                  : Kernel() == LaneKernel::Avx2 ? 4
                                                                 : kBreachBatchSlots;
        return static_cast<int>(std::clamp<std::size_t>(count_ / jobs, 1, slots));
    }

    // The Monte Carlo run of a case, on its worker. The threads are shared
    // out among the cases that run at once, so that a small inventory uses
    // the cores too; the results do not depend on how many each gets.
    void Sample(FinishedCase& finished) {
        CaseUncertainty& u = finished.kept.uncertainty;
        u.requested = true;
        if (!finished.kept.HasResult()) return;
        const std::size_t perCase = std::max<std::size_t>(1, o_.jobs / std::min(o_.jobs, count_));
        const UncertaintyResult run = RunUncertainty(
            finished.kept.values, *o_.uncertainty,
            ParallelRun{perCase, [this] { Poll(); }, &progress_->Samples(), FastestLaneKernel()});
        u.samples = static_cast<std::uint32_t>(run.samples.size());
        u.samplesWithoutResult = static_cast<std::uint32_t>(run.samples.size() - run.computed);
        if (u.samplesWithoutResult > 0)
            finished.notes.push_back(
                SamplesWithoutResultNote(u.samplesWithoutResult, run.samples.size()));
        if (run.computed == 0) return;
        u.computed = true;
        u.p5 = run.QBmax.p5;
        u.p50 = run.QBmax.p50;
        u.p95 = run.QBmax.p95;
    }

    // On the calling thread, in case order: the case's line, and what is
    // kept of it; its files join the pending ones by their names only.
    void Report(std::size_t i) {
        FinishedCase finished;
        {
            const std::lock_guard<std::mutex> lock(finishedMutex_);
            const auto found = finished_.find(i);
            finished = std::move(found->second);
            finished_.erase(found);
        }
        results_.Add(finished.kept, finished.notes);
        sections_->Add(finished.section);
        if (!sections_->Ok()) throw FileFailure{"HTML-Datei", Path(kReport), true};
        for (AtomicOutputFile* file : {finished.csv.get(), finished.svg.get()})
            if (file != nullptr) pending_.Add(*file);
        progress_->Print(
            EscapedLine(AsciiText(InventoryCaseLine(i + 1, count_, input_.Label(i), results_, i))) +
            "\n");
    }

    int WriteOverviewAndCommit() {
        InventoryOverview overview{input_, results_, RankByPeak(results_)};
        // Without the date in the picture and the map layer: they stay the
        // same bytes for the same list and options.
        for (const Assumption& a : AssumptionsOf(Settings()))
            if (a.name != "Datum") overview.assumptions.push_back(a);
        const std::vector<std::size_t> inFull = ReportedInFull(results_, overview.ranking);
        if (count_ > kReportAllInFull) {
            for (const std::string& section : largest_.TakeInCaseOrder()) sections_->Add(section);
            if (!sections_->Ok()) throw FileFailure{"HTML-Datei", Path(kReport), true};
        }
        std::vector<std::unique_ptr<AtomicOutputFile>> files;
        const auto write = [&](const char* name, const char* what, auto body) {
            files.push_back(Create(Path(name), what));
            body(files.back()->Stream());
            if (!files.back()->Close()) throw FileFailure{what, files.back()->Path(), true};
        };
        write(kOverviewCsv, "CSV-Datei",
              [&](std::ostream& out) { WriteInventoryCsv(out, overview, format_); });
        write(kRankingCsv, "CSV-Datei",
              [&](std::ostream& out) { WriteRankingCsv(out, overview, format_); });
        files.push_back(Create(Path(kOverviewXlsx), "Excel-Datei"));
        if (!WriteWorkbook(*files.back(),
                           [&](XlsxWorkbook& book) {
                               WriteInventoryWorkbook(book, overview, Settings());
                           }) ||
            !files.back()->Close())
            throw FileFailure{"Excel-Datei", files.back()->Path(), true};
        write(kOverviewSvg, "SVG-Datei",
              [&](std::ostream& out) { WriteInventorySvg(out, overview); });
        if (map_)
            write(kOverviewGeoJson, "GeoJSON-Datei",
                  [&](std::ostream& out) { WriteInventoryGeoJson(out, overview, mapCrs_); });
        write(kReport, "HTML-Datei", [&](std::ostream& out) {
            const InventoryReport report{overview, inFull, date_, o_.reportHead,
                                         AssumptionsOf(Settings())};
            WriteInventoryReportHead(out, report);
            sections_->CopyTo(out);
            WriteInventoryReportTail(out, report);
        });

        StopIfInterrupted();
        // None is renamed unless all can be, as far as that can be known.
        for (std::size_t k = 0; k < pending_.Size(); ++k)
            if (!pending_.Replaceable(k))
                return NotReplaceable(pending_.Path(k), pending_.Failure());
        for (const auto& file : files)
            if (!file->Replaceable()) return NotReplaceable(file->Path(), file->Failure());
        // The overview last: a new overview means that every case file is new.
        std::size_t committed = 0;
        for (std::size_t k = 0; k < pending_.Size(); ++k) {
            if (!pending_.Commit(k))
                return CommitFailed(pending_.Path(k), pending_.Failure(), committed);
            ++committed;
        }
        for (const auto& file : files) {
            if (!file->Commit()) return CommitFailed(file->Path(), file->Failure(), committed);
            ++committed;
        }

        // The counts as the report gives them.
        const InventoryCounts counts = CountInventory(results_);
        out_ << count_ << (count_ == 1 ? " Fall" : " Faelle");
        if (counts.withoutResult > 0)
            out_ << ", davon " << counts.withoutResult << " ohne Ergebnis";
        if (!input_.refusals.empty()) out_ << " (" << input_.refusals.size() << " nicht berechnet)";
        out_ << "; " << AsciiText(PositionCountsText(counts)) << ". "
             << AsciiText(NoteCountsText(counts)) << ".";
        if (const LineNumber header = input_.headerRow; header > 1)
            out_ << " Kopfzeile der Liste: Zeile " << header
                 << (header == 2 ? ", die Zeile"
                                 : ", die " + std::to_string(header - 1) + " Zeilen")
                 << " darueber uebersprungen.";
        out_ << " Geschrieben in \"" << PathText(o_.folder) << "\": ";
        const std::vector<const char*> names = OverviewNames();
        for (std::size_t k = 0; k < names.size(); ++k) out_ << (k > 0 ? ", " : "") << names[k];
        out_ << (o_.overviewOnly ? "; keine Dateien je Fall (--nur-uebersicht)."
                                 : " und je Fall mit Ergebnis eine CSV- und eine SVG-Datei.")
             << std::endl;
        if (out_) return EndAfterTheRenames(err_, true);
        ReportStandardOutputFailed(err_, true);
        return kExitFile;
    }

    // What the run was asked for, whose assumptions each overview file states.
    RunSettings Settings() const {
        RunSettings settings;
        settings.time = time_;
        settings.input = o_.input.u8string();
        settings.intervalSeconds = o_.intervalSeconds;
        settings.format = format_;
        settings.crs = map_ ? (mapCrs_.empty() ? std::string("EPSG:4326 (WGS84)") : mapCrs_)
                            : std::string();
        settings.uncertainty = o_.uncertainty;
        settings.kernel = Kernel();
        return settings;
    }

    int NotReplaceable(const fs::path& path, OpenFailure why) {
        const fs::path extension = path.extension();
        ReportNotReplaceable(err_,
                             extension == ".csv"       ? "CSV-Datei"
                             : extension == ".xlsx"    ? "Excel-Datei"
                             : extension == ".geojson" ? "GeoJSON-Datei"
                             : extension == ".html"    ? "HTML-Datei"
                                                       : "SVG-Datei",
                             path, why);
        return kExitFile;
    }

    int CommitFailed(const fs::path& path, OpenFailure why, std::size_t committed) {
        err_ << kMessagePrefix << "Die Datei \"" << PathText(path)
             << "\" konnte nicht an ihren Platz gebracht werden." << HeldOpenSentences(why) << " "
             << committed << (committed == 1 ? " Datei davor ist" : " Dateien davor sind")
             << " ersetzt, die uebrigen nicht.\n";
        return kExitFile;
    }

    const InventoryOptions& o_;
    std::ostream& out_;
    std::ostream& err_;
    std::size_t count_ = 0;
    std::vector<fs::path> madeFolders_;
    InventoryInput input_;
    CaseNaming naming_;
    bool map_ = false;
    std::string mapCrs_;  // empty: WGS84
    NumberFormat format_ = NumberFormat::Point;
    std::size_t refusedSpreads_ = 0;
    std::mutex finishedMutex_;
    std::map<std::size_t, FinishedCase> finished_;
    InventoryResults results_;
    PendingOutputFiles pending_;
    std::unique_ptr<SectionsFile> sections_;
    std::time_t time_ = std::time(nullptr);
    std::string date_ = ReportDateText(time_);
    LargestSections largest_;
    RunProgress* progress_ = nullptr;  // while the cases run
};

}  // namespace

int RunInventory(const InventoryOptions& options, std::ostream& out, std::ostream& err) {
    return InventoryRun(options, out, err).Run();
}
