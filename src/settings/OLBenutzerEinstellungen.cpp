#include "settings/OLBenutzerEinstellungen.h"

#include "util/Clock.h"
#include "util/Localization.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <limits>
#include <optional>

namespace {

using Flag = OLBenutzerEinstellungen::Flag;
using Number = OLBenutzerEinstellungen::Number;
using Key = OLBenutzerEinstellungen::Key;

struct FlagSetting {
    Flag which;
    std::string_view key;
    bool firstRunValue;
};

struct NumberSetting {
    Number which;
    std::string_view key;
    // Also the value of a number missing from the file.
    int firstRunValue;
};

constexpr FlagSetting flagSettings[] = {
    {Flag::datenbankWurdeNeuImportiert, Key::datenbankWurdeNeuImportiert, false},
    {Flag::deaktiviereFaelligeRechnungsMitteilungen, Key::deaktiviereFaelligeRechnungsMitteilungen, false},
    {Flag::zeigeErklaerungstexte, Key::zeigeErklaerungstexte, true},
    {Flag::zeitFormat24h, Key::zeitFormat24h, false},
    {Flag::zeitFormatDezimal, Key::zeitFormatDezimal, false},
    {Flag::singleRecordModeActivated, Key::singleRecordModeActivated, false},
    {Flag::calendarWeekModeActivated, Key::calendarWeekModeActivated, false},
    {Flag::verwendeiCloudSync, Key::verwendeiCloudSync, false},
    {Flag::versteckeArchivierteObjekte, Key::versteckeArchivierteObjekte, false},
    {Flag::seperatorComma, Key::seperatorComma, false},
    {Flag::pdfExportRevenue, Key::pdfExportRevenue, true},
    {Flag::pdfExportNotes, Key::pdfExportNotes, false},
    {Flag::pdfDocumentSizeIsLetter, Key::pdfDocumentSizeIsLetter, false},
    {Flag::startHelperAtLogin, Key::startHelperAtLogin, false},
    {Flag::rechnungsNummernMigriert, Key::rechnungsNummernMigriert, false},
};

constexpr NumberSetting numberSettings[] = {
    {Number::pdfExportLayout, Key::pdfExportLayout, 0},
    {Number::backgroundColor, Key::backgroundColor, 43},
    {Number::dokumentenNummerSequence, Key::dokumentenNummerSequence, 0},
    {Number::anzahlAppStarts, Key::anzahlAppStarts, 0},
    {Number::daysToDisplayInNotificationCenter, Key::daysToDisplayInNotificationCenter, 5},
};

constexpr std::string_view firstRunAppVersion = "3.2";

// The tables are indexed by their enum; a row out of place would mix up two settings.
template <typename Row, std::size_t N, typename E> constexpr bool rowsFollow(const Row (&rows)[N], E count)
{
    if (N != static_cast<std::size_t>(count))
        return false;
    for (std::size_t i = 0; i < N; ++i)
        if (static_cast<std::size_t>(rows[i].which) != i)
            return false;
    return true;
}
static_assert(rowsFollow(flagSettings, Flag::count));
static_assert(rowsFollow(numberSettings, Number::count));

QString toQString(std::string_view key)
{
    return QString::fromLatin1(key.data(), qsizetype(key.size()));
}

// Keeps an unreadable file under a name of its own, so that starting afresh loses nothing.
// Returns the new name, or nothing when the file could not be moved.
std::optional<QString> keepAside(const QString &path)
{
    const QString stamp = QDateTime::fromMSecsSinceEpoch(qint64(Clock::now().millisecondsSinceEpoch()))
                              .toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path + QStringLiteral(".unreadable-") + stamp;
    for (int attempt = 2; QFile::exists(aside); ++attempt)
        aside = path + QStringLiteral(".unreadable-") + stamp + QLatin1Char('-') + QString::number(attempt);
    if (!QFile::rename(path, aside))
        return std::nullopt;
    return aside;
}

// Saving happens as a side effect of a few operations that have no result of their own to carry it.
void logFailure(const Status &status)
{
    qWarning().noquote() << status.error().message << status.error().details;
}

} // namespace

OLBenutzerEinstellungen &OLBenutzerEinstellungen::sharedInstance()
{
    static OLBenutzerEinstellungen instance(defaultFilePath());
    return instance;
}

QString OLBenutzerEinstellungen::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/orlwenapps/chronell.conf");
}

OLBenutzerEinstellungen::OLBenutzerEinstellungen(const QString &filePath)
    : filePath_(filePath)
{
    for (const FlagSetting &row : flagSettings)
        flags_[index(row.which)] = row.firstRunValue;
    for (const NumberSetting &row : numberSettings)
        numbers_[index(row.which)] = row.firstRunValue;
    appVersion_ = toQString(firstRunAppVersion);
    openFile();
    ladeBenutzerEinstellungen();
}

OLBenutzerEinstellungen::~OLBenutzerEinstellungen() = default;

void OLBenutzerEinstellungen::openFile()
{
    settings_ = std::make_unique<QSettings>(filePath_, QSettings::IniFormat);
    if (settings_->status() != QSettings::FormatError)
        return;
    // QSettings would write its partial reading over the file at the next flush.
    settings_.reset();
    const std::optional<QString> aside = keepAside(filePath_);
    writable_ = aside.has_value();
    const QString message = aside
        ? QStringLiteral(
            "Settings file %1 could not be read; kept it as %2 and started with first-run settings.")
              .arg(filePath_, *aside)
        : QStringLiteral(
            "Settings file %1 could not be read nor moved aside; settings will not be saved until "
            "it is repaired or removed.")
              .arg(filePath_);
    qWarning().noquote() << message;
    settings_ = std::make_unique<QSettings>(filePath_, QSettings::IniFormat);
}

std::string_view OLBenutzerEinstellungen::key(Flag which)
{
    return flagSettings[index(which)].key;
}

std::string_view OLBenutzerEinstellungen::key(Number which)
{
    return numberSettings[index(which)].key;
}

Status OLBenutzerEinstellungen::erstelleBenutzerEinstellungen()
{
    return writeAll(true);
}

Status OLBenutzerEinstellungen::sichereBenutzerEinstellungen()
{
    return writeAll(false);
}

Status OLBenutzerEinstellungen::writeAll(bool firstRunValues)
{
    if (writable_) {
        for (const FlagSetting &row : flagSettings)
            settings_->setValue(toQString(row.key), firstRunValues ? row.firstRunValue : flag(row.which));
        for (const NumberSetting &row : numberSettings)
            settings_->setValue(toQString(row.key), firstRunValues ? row.firstRunValue : number(row.which));
        settings_->setValue(
            toQString(Key::appVersion), firstRunValues ? toQString(firstRunAppVersion) : appVersion_);
        settings_->sync();
        if (settings_->status() == QSettings::NoError)
            return success();
    }
    return Error{QStringLiteral("settings"), int(settings_->status()),
        Localization::text("ALERT_TEXT_SETTINGS_NOT_SAVED"), filePath_};
}

void OLBenutzerEinstellungen::ladeBenutzerEinstellungen()
{
    settings_->sync(); // picks up what another process wrote meanwhile
    if (!settings_->contains(toQString(Key::anzahlAppStarts))) {
        if (const Status created = erstelleBenutzerEinstellungen(); !created)
            logFailure(created);
    }
    // A missing yes/no reads as no, whatever its first-run value.
    for (const FlagSetting &row : flagSettings)
        setFlag(row.which, settings_->value(toQString(row.key), false).toBool());
    for (const NumberSetting &row : numberSettings) {
        bool ok = false;
        const int stored = settings_->value(toQString(row.key)).toInt(&ok);
        setNumber(row.which, ok ? stored : row.firstRunValue);
    }
    setAppVersion(settings_->value(toQString(Key::appVersion), toQString(firstRunAppVersion)).toString());
}

int OLBenutzerEinstellungen::neueDokumentenNummer()
{
    // At the top of the range the number stays put rather than overflowing into negative numbers.
    const int current = dokumentenNummerSequence();
    const int next = current == std::numeric_limits<int>::max() ? current : current + 1;
    setDokumentenNummerSequence(next);
    if (const Status saved = sichereBenutzerEinstellungen(); !saved)
        logFailure(saved);
    return next;
}

template <typename T> void OLBenutzerEinstellungen::assign(T &stored, const T &value, std::string_view key)
{
    if (stored == value)
        return;
    stored = value;
    announceChange(key);
}

void OLBenutzerEinstellungen::setFlag(Flag which, bool value)
{
    assign(flags_[index(which)], value, key(which));
}

void OLBenutzerEinstellungen::setNumber(Number which, int value)
{
    assign(numbers_[index(which)], value, key(which));
}

void OLBenutzerEinstellungen::setAppVersion(const QString &value)
{
    assign(appVersion_, value, Key::appVersion);
}

void OLBenutzerEinstellungen::setSeperatorSemikolon(bool value)
{
    setSeperatorComma(!value);
    if (const Status saved = sichereBenutzerEinstellungen(); !saved)
        logFailure(saved);
}

const KeyDependencies &OLBenutzerEinstellungen::keyDependencies() const
{
    static const KeyDependencies dependencies({
        {Key::seperatorSemikolon, {Key::seperatorComma}},
        {Key::seperatorComma, {Key::seperatorSemikolon}},
    });
    return dependencies;
}
