#include "presentation/ReportFileFlow.h"

#include "presentation/DetachedRecords.h"
#include "reports/DatabaseBackupPaths.h"
#include "reports/OLExportUtil.h"
#include "reports/OLPDFWriter.h"
#include "reports/OLPdfLayouts.h"
#include "reports/PdfErrors.h"
#include "util/Clock.h"
#include "util/DateTexts.h"
#include "util/Localization.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// "2024-03-07 10:15 Chronell Export.csv": the desktop's file panels add no extension of their own.
QString proposedName(const char *nameKey, const QString &extension)
{
    QString name
        = formattedShortDateAndTimeString(Clock::now()) + QLatin1Char(' ') + Localization::text(nameKey);
    const QString suffix = QLatin1Char('.') + extension;
    if (!name.endsWith(suffix, Qt::CaseInsensitive))
        name += suffix;
    return name;
}

std::optional<QString> chooseTarget(const char *titleKey, const char *nameKey, const QString &extension,
    const QString &filter, Dialogs &dialogs)
{
    return dialogs.chooseFileToSave({
        Localization::text(titleKey),
        QStandardPaths::writableLocation(QStandardPaths::DownloadLocation),
        proposedName(nameKey, extension),
        {filter + QStringLiteral(" (*.") + extension + QLatin1Char(')'),
            Localization::text("FILE_FILTER_ALL") + QStringLiteral(" (*)")},
    });
}

// A report drawn under a hidden name beside the place the user chose, put there by one rename when
// it is wanted; dropped otherwise, also when the user cancels after the drawing has ended.
class HiddenDraft {
public:
    // A chosen link keeps pointing where it did: its target is replaced.
    explicit HiddenDraft(const QString &chosen)
        : target_(DatabaseBackupPaths::resolvedPath(chosen))
        , draft_(QDir(QFileInfo(target_).absolutePath())
                     .filePath(QLatin1Char('.') + QFileInfo(target_).fileName() + QStringLiteral(".XXXXXX")))
    {
    }

    Status reserve()
    {
        if (!draft_.open())
            return PdfErrors::cannotCreate(target_, draft_.errorString());
        draft_.close();
        // The name is kept, the empty file goes: the writer makes the file anew with the permissions
        // of a new file, not the owner-only ones of a temporary file.
        QFile::remove(draft_.fileName());
        return success();
    }
    QString path() const { return draft_.fileName(); }

    Status putInPlace()
    {
        if (std::rename(QFile::encodeName(path()).constData(), QFile::encodeName(target_).constData()) != 0)
            return PdfErrors::writeFailed(target_, QString::fromLocal8Bit(std::strerror(errno)));
        draft_.setAutoRemove(false);
        return success();
    }

private:
    QString target_;
    QTemporaryFile draft_;
};

} // namespace

namespace ReportFileFlow {

void exportCsv(std::span<OLEintrag *const> records, const ReportChoices &choices, Dialogs &dialogs)
{
    const std::optional<QString> target = chooseTarget("ALERT_TEXT_WHERE_TO_SAVE_CSV_EXPORT",
        "CSV_EXPORT_DATEINAME", QStringLiteral("csv"), Localization::text("FILE_FILTER_CSV"), dialogs);
    if (!target)
        return;
    if (Status written = OLExportUtil::schreibeCSVExportFuerEintraege(records, *target, choices); !written)
        dialogs.presentError(written.error());
}

void exportPdf(
    std::span<OLEintrag *const> records, int layout, const ReportChoices &choices, Dialogs &dialogs)
{
    const std::optional<QString> target = chooseTarget("ALERT_TEXT_WHERE_TO_SAVE_PDF_EXPORT",
        "PDF_EXPORT_DATEINAME", QStringLiteral("pdf"), Localization::text("FILE_FILTER_PDF"), dialogs);
    if (!target)
        return;
    HiddenDraft draft(*target);
    if (Status reserved = draft.reserve(); !reserved) {
        dialogs.presentError(reserved.error());
        return;
    }
    const DetachedRecords copies(records);
    OLPDFWriter &writer = OLPdfLayouts::writerFuerLayout(layout);
    const QString draftPath = draft.path();
    Status drawn = success();
    if (!dialogs.runWithProgress(Localization::text("PROGRESS_PDF"),
            [&] { drawn = writer.erstellePDFDateiImPfad(draftPath, copies.records(), choices); }))
        return;
    if (!drawn) {
        dialogs.presentError(drawn.error());
        return;
    }
    if (Status placed = draft.putInPlace(); !placed)
        dialogs.presentError(placed.error());
}

} // namespace ReportFileFlow
