#pragma once

#include "import/ImportPlan.h"
#include "import/TagMapping.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Dialogs;
class OLEintrag;
class ObjectContext;

// What the import dialog shows and does, without a widget: the file read on a worker thread, the
// summary of what would be created, the first records, the tag mapping of a Timewarrior file, the
// choice to import the readable lines when some were refused, and the import itself on OK, in steps
// with a progress bar and Cancel, then one save.
class ImportPreview {
public:
    ImportPreview(ObjectContext &context, Dialogs &dialogs);

    // Reads the file (progress with Cancel) and plans its import; false when the user cancelled or
    // the file was refused (the reason shown).
    bool open(const QString &path);

    QString title() const;
    QStringList summaryLines() const;
    // The records to create as the table shows them, the first ones of the file.
    const std::vector<ImportPlan::Booking> &records() const { return plan_.records; }
    static constexpr std::size_t recordsShown = 100;
    // The name of a record's level as it will be in the store.
    QString nameOf(const ImportPlan::Level &level, int depth) const;

    // Timewarrior's tags: how many positions a mapping can choose from, and the mapping in force.
    bool offersTagMapping() const { return file_.kind == ImportKind::timew; }
    int tagPositions() const { return file_.mostTags; }
    const TagMapping &mapping() const { return mapping_; }
    // Reads the file again with another mapping; false when that was cancelled (the old one stays).
    bool setMapping(const TagMapping &mapping);

    bool hasRefusedLines() const { return !file_.refused.empty(); }
    bool acceptsRefused() const { return acceptRefused_; }
    void setAcceptsRefused(bool accept);
    // Something to import, and no refused line unless the user accepts the rest.
    bool canImport() const;

    // Imports with progress; true once saved. Cancelled or failed (the failure shown), the store
    // and the context are as before.
    bool importPlanned();

    // The earliest record of the last import, which the records view shows; none before one.
    OLEintrag *earliestImported() const { return earliestImported_; }

    // Told whenever what the dialog shows changes.
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

private:
    bool read(const TagMapping &mapping);

    ObjectContext &context_;
    Dialogs &dialogs_;
    QString path_;
    TagMapping mapping_;
    ImportFile file_;
    ImportPlan plan_;
    bool acceptRefused_ = false;
    OLEintrag *earliestImported_ = nullptr;
    std::function<void()> changed_;
};
