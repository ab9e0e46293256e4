/*
 * Holds the import dialog's state between the reader, the planner and the record import. open
 * keeps the path and reads through read, which runs the reader on a worker thread behind a
 * progress dialog and replaces the file, mapping and plan only on success, so a cancel or a
 * refused file leaves the earlier state. importPlanned inserts the planned records on the main
 * thread in steps, throws them away on Cancel, saves once at the end and then plans again against
 * the store. The change handler runs after a successful read, a change of the refused-lines choice
 * and a finished import.
 */
#include "presentation/ImportPreview.h"

#include "import/ImportPlanner.h"
#include "import/ImportReader.h"
#include "import/ImportSummary.h"
#include "import/RecordImport.h"
#include "model/OLLevelEntity.h"
#include "presentation/Dialogs.h"
#include "store/ObjectContext.h"
#include "util/Localization.h"

#include <QFileInfo>

namespace {

// Records made per step of the progress bar: small enough that Cancel answers at once.
constexpr std::size_t recordsPerStep = 2000;

} // namespace

ImportPreview::ImportPreview(ObjectContext &context, Dialogs &dialogs)
    : context_(context)
    , dialogs_(dialogs)
{
}

bool ImportPreview::open(const QString &path)
{
    path_ = path;
    return read(TagMapping{});
}

bool ImportPreview::read(const TagMapping &mapping)
{
    std::optional<Result<ImportFile>> read;
    // The path and the mapping are copied into the work, so it reads no member of this object off
    // the main thread.
    const QString path = path_;
    const bool finished = dialogs_.runWithProgress(Localization::text("RECORD_IMPORT_PROGRESS_READING"),
        [&read, path, mapping] { read = ImportReader::readFile(path, std::nullopt, mapping); });
    // Cancelled, the result is dropped although the work ran to its end, and the earlier file,
    // mapping and plan stay.
    if (!finished || !read)
        return false;
    if (!*read) {
        dialogs_.presentError(read->error());
        return false;
    }
    file_ = std::move(*read).value();
    mapping_ = mapping;
    plan_ = ImportPlanner::plan(context_, file_);
    if (changed_)
        changed_();
    return true;
}

QString ImportPreview::title() const
{
    return Localization::text("RECORD_IMPORT_TITLE")
        .arg(QFileInfo(path_).fileName(), ImportKinds::displayName(file_.kind));
}

QStringList ImportPreview::summaryLines() const
{
    return ImportSummary::lines(file_, plan_);
}

QString ImportPreview::nameOf(const ImportPlan::Level &level, int depth) const
{
    if (level.existing)
        return static_cast<const OLLevelEntity *>(level.existing)->name();
    if (level.planned < 0)
        return {};
    const std::vector<ImportPlan::NewLevel> &levels = depth == 0 ? plan_.clients
        : depth == 1                                             ? plan_.jobs
                                                                 : plan_.tasks;
    return levels[std::size_t(level.planned)].name;
}

bool ImportPreview::setMapping(const TagMapping &mapping)
{
    // An unchanged mapping skips the second read and counts as success.
    return mapping == mapping_ || read(mapping);
}

void ImportPreview::setAcceptsRefused(bool accept)
{
    acceptRefused_ = accept;
    if (changed_)
        changed_();
}

bool ImportPreview::canImport() const
{
    // Endings alone are enough to import; any refused line blocks the import until the user
    // accepts the rest.
    return (!plan_.records.empty() || !plan_.endings.empty()) && (file_.refused.empty() || acceptRefused_);
}

bool ImportPreview::importPlanned()
{
    if (!canImport())
        return false;
    RecordImport import(context_, plan_);
    const bool made = dialogs_.runInSteps(Localization::text("RECORD_IMPORT_PROGRESS_IMPORTING"), [&] {
        if (!import.insertNext(recordsPerStep))
            return 100;
        // 4000 of 10000 inserted gives 40; the max keeps a total of zero from dividing by zero,
        // and insertNext returning false ends the steps with 100.
        return int(import.inserted() * 100 / std::max<std::size_t>(import.total(), 1));
    });
    if (!made) {
        import.discard();
        return false;
    }
    if (Status saved = import.finish(); !saved) {
        dialogs_.presentError(saved.error());
        return false;
    }
    earliestImported_ = import.earliest();
    // What is in the store now is no longer to be created.
    plan_ = ImportPlanner::plan(context_, file_);
    if (changed_)
        changed_();
    return true;
}
