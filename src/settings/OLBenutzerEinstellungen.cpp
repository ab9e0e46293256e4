#include "settings/OLBenutzerEinstellungen.h"

#include "settings/SettingsFile.h"
#include "util/Clock.h"
#include "util/Decimal.h"
#include "util/FileLock.h"
#include "util/Localization.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QVariant>

#include <limits>
#include <optional>

namespace {

using Flag = OLBenutzerEinstellungen::Flag;
using Number = OLBenutzerEinstellungen::Number;
using Text = OLBenutzerEinstellungen::Text;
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
    OLBenutzerEinstellungen::Range range;
};

struct TextSetting {
    Text which;
    std::string_view key;
    // Also the value of a text missing from the file.
    std::string_view firstRunValue;
};

constexpr OLBenutzerEinstellungen::Range anyNumber{
    std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};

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
    // The four report layouts.
    {Number::pdfExportLayout, Key::pdfExportLayout, 0, {0, 3}},
    {Number::backgroundColor, Key::backgroundColor, 43, anyNumber},
    {Number::dokumentenNummerSequence, Key::dokumentenNummerSequence, 0, anyNumber},
    {Number::anzahlAppStarts, Key::anzahlAppStarts, 0, anyNumber},
    // The days slider of the settings view: today alone up to a month.
    {Number::daysToDisplayInNotificationCenter, Key::daysToDisplayInNotificationCenter, 5, {1, 30}},
};

constexpr TextSetting textSettings[] = {
    {Text::appVersion, Key::appVersion, "3.2"},
    {Text::syncPlaceKind, Key::syncPlaceKind, ""},
    {Text::syncPlaceAddress, Key::syncPlaceAddress, ""},
    {Text::syncPlaceUser, Key::syncPlaceUser, ""},
};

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
static_assert(rowsFollow(textSettings, Text::count));

QString toQString(std::string_view key)
{
    return QString::fromLatin1(key.data(), qsizetype(key.size()));
}

// The holder of the lock reads and writes one small file, so a wait this long means a holder that
// hangs.
constexpr std::chrono::seconds lockWait(5);

Error notSaved(const QString &path, const Error &why)
{
    return Error{OLBenutzerEinstellungen::errorDomain, OLBenutzerEinstellungen::NotSaved,
        Localization::text("ALERT_TEXT_SETTINGS_NOT_SAVED"), path + QStringLiteral(": ") + why.message};
}

void writeFirstRunValues(SettingsFile &file)
{
    for (const FlagSetting &row : flagSettings)
        file.setValue(row.key, QVariant(row.firstRunValue).toString());
    for (const NumberSetting &row : numberSettings)
        file.setValue(row.key, QString::number(row.firstRunValue));
    for (const TextSetting &row : textSettings)
        file.setValue(row.key, toQString(row.firstRunValue));
}

// A number as another version may have stored it ("2.7", "3000000000") is still a number: its
// integer value, toward zero and within the 32-bit range. Only what is no number at all takes the
// first-run value.
int storedNumber(const SettingsFile &file, const NumberSetting &row)
{
    const std::optional<Decimal> number
        = Decimal::fromScientificString(file.value(row.key).value_or(QString()).trimmed().toStdString());
    if (!number || number->isNaN())
        return row.firstRunValue;
    return number->toInt32();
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
void logFailure(const Error &error)
{
    qWarning().noquote() << error.message << error.details;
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
    for (const TextSetting &row : textSettings)
        texts_[index(row.which)] = toQString(row.firstRunValue);
    ladeBenutzerEinstellungen();
}

OLBenutzerEinstellungen::~OLBenutzerEinstellungen() = default;

std::string_view OLBenutzerEinstellungen::key(Flag which)
{
    return flagSettings[index(which)].key;
}

std::string_view OLBenutzerEinstellungen::key(Number which)
{
    return numberSettings[index(which)].key;
}

std::string_view OLBenutzerEinstellungen::key(Text which)
{
    return textSettings[index(which)].key;
}

OLBenutzerEinstellungen::Range OLBenutzerEinstellungen::range(Number which)
{
    return numberSettings[index(which)].range;
}

Result<SettingsFile> OLBenutzerEinstellungen::changeFile(
    const std::function<void(SettingsFile &)> &change) const
{
    QDir().mkpath(QFileInfo(filePath_).absolutePath());
    Result<FileLock> lock = FileLock::acquire(filePath_ + QStringLiteral(".lock"), lockWait);
    if (!lock) {
        if (lock.error().code == FileLock::heldElsewhere)
            return Error{errorDomain, Busy, Localization::text("SETTINGS_ERROR_BUSY"), filePath_};
        return notSaved(filePath_, lock.error());
    }
    Result<SettingsFile> file = SettingsFile::read(filePath_);
    if (!file) {
        if (file.error().code != SettingsFile::malformed)
            return notSaved(filePath_, file.error());
        // Written over, the file would be lost; kept aside, starting afresh loses nothing.
        const std::optional<QString> aside = keepAside(filePath_);
        if (!aside) {
            qWarning().noquote() << QStringLiteral(
                "Settings file %1 could not be read nor moved aside; settings will not be saved until "
                "it is repaired or removed.")
                                        .arg(filePath_);
            return notSaved(filePath_, file.error());
        }
        qWarning().noquote() << QStringLiteral(
            "Settings file %1 could not be read; kept it as %2 and started with first-run settings.")
                                    .arg(filePath_, *aside);
        file = SettingsFile();
        writeFirstRunValues(file.value());
    }
    change(file.value());
    if (const Status written = file->write(filePath_); !written)
        return notSaved(filePath_, written.error());
    return file;
}

Status OLBenutzerEinstellungen::erstelleBenutzerEinstellungen()
{
    Result<SettingsFile> written = changeFile(writeFirstRunValues);
    if (!written)
        return written.error();
    return success();
}

void OLBenutzerEinstellungen::ladeBenutzerEinstellungen()
{
    Result<SettingsFile> file = SettingsFile::read(filePath_);
    // A first run, or a file to keep aside: decided again under the lock, where no one else decides it.
    if (!file || !file->contains(Key::anzahlAppStarts)) {
        Result<SettingsFile> written = changeFile([](SettingsFile &current) {
            if (!current.contains(Key::anzahlAppStarts))
                writeFirstRunValues(current);
        });
        if (written)
            file = std::move(written);
        else
            logFailure(written.error());
    }
    changed_.reset();
    adopt(file ? file.value() : SettingsFile());
}

void OLBenutzerEinstellungen::adopt(const SettingsFile &file)
{
    // A missing yes/no reads as no, whatever its first-run value.
    for (const FlagSetting &row : flagSettings)
        assign(flags_[index(row.which)], QVariant(file.value(row.key).value_or(QString())).toBool(), row.key);
    for (const NumberSetting &row : numberSettings)
        assign(numbers_[index(row.which)], storedNumber(file, row), row.key);
    for (const TextSetting &row : textSettings)
        assign(texts_[index(row.which)], file.value(row.key).value_or(toQString(row.firstRunValue)), row.key);
}

void OLBenutzerEinstellungen::putChanged(SettingsFile &file) const
{
    for (const FlagSetting &row : flagSettings)
        if (changed_[index(row.which)])
            file.setValue(row.key, QVariant(flag(row.which)).toString());
    for (const NumberSetting &row : numberSettings)
        if (changed_[flagCount + index(row.which)])
            file.setValue(row.key, QString::number(number(row.which)));
    for (const TextSetting &row : textSettings)
        if (changed_[flagCount + numberCount + index(row.which)])
            file.setValue(row.key, text(row.which));
}

Status OLBenutzerEinstellungen::save(const std::function<void(SettingsFile &)> &more)
{
    Result<SettingsFile> written = changeFile([&](SettingsFile &file) {
        putChanged(file);
        more(file);
    });
    if (!written)
        return written.error();
    changed_.reset();
    adopt(written.value());
    return success();
}

Status OLBenutzerEinstellungen::sichereBenutzerEinstellungen()
{
    return save([](SettingsFile &) {});
}

Result<int> OLBenutzerEinstellungen::neueDokumentenNummer()
{
    const NumberSetting &sequence = numberSettings[index(Number::dokumentenNummerSequence)];
    std::optional<int> next;
    // The number in the file, not the one in memory: another program may have handed out more.
    const Status saved = save([&](SettingsFile &file) {
        const int current = storedNumber(file, sequence);
        // At the top of the range every number has been handed out, the last one too.
        if (current == std::numeric_limits<int>::max())
            return;
        next = current + 1;
        file.setValue(sequence.key, QString::number(*next));
    });
    if (!saved)
        return saved.error();
    if (!next)
        return Error{QStringLiteral("settings"), 0, Localization::text("ALERT_TEXT_NO_DOCUMENT_NUMBER_LEFT"),
            QString::number(std::numeric_limits<int>::max())};
    return *next;
}

template <typename T> void OLBenutzerEinstellungen::assign(T &stored, const T &value, std::string_view key)
{
    if (stored == value)
        return;
    stored = value;
    announceChange(key);
}

// A setting that is set is written with the next save even when its value stays: another program
// may have changed it in the file meanwhile, and the later choice wins.
void OLBenutzerEinstellungen::setFlag(Flag which, bool value)
{
    changed_.set(index(which));
    assign(flags_[index(which)], value, key(which));
}

void OLBenutzerEinstellungen::setNumber(Number which, int value)
{
    changed_.set(flagCount + index(which));
    assign(numbers_[index(which)], value, key(which));
}

void OLBenutzerEinstellungen::setText(Text which, const QString &value)
{
    changed_.set(flagCount + numberCount + index(which));
    assign(texts_[index(which)], value, key(which));
}

void OLBenutzerEinstellungen::setSeperatorSemikolon(bool value)
{
    setSeperatorComma(!value);
    if (const Status saved = sichereBenutzerEinstellungen(); !saved)
        logFailure(saved.error());
}

const KeyDependencies &OLBenutzerEinstellungen::keyDependencies() const
{
    static const KeyDependencies dependencies({
        {Key::seperatorSemikolon, {Key::seperatorComma}},
        {Key::seperatorComma, {Key::seperatorSemikolon}},
    });
    return dependencies;
}
