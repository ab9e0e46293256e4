/*
 * Keeps the six values shared with the widget in memory under fieldsMutex_ and moves them to and
 * from a JSON object file under fileMutex_. Loading reads the file, seeds the six keys with empty
 * text when "startzeit" is missing, parses the fields and swaps them in. Each save copies the
 * fields under the field lock, merges them into a fresh reading of the file and replaces the file.
 * In every method here that takes both locks, fileMutex_ comes first and fieldsMutex_ second, so
 * no two calls can wait on each other.
 */
#include "settings/OLSharedUserData.h"

#include "util/CompleteWrite.h"
#include "util/Localization.h"

#include <QDebug>
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

namespace Key = SharedSuite::Key;

// Each row becomes a JSON array of strings, so a list is stored as an array of arrays.
QJsonValue toJson(const OLSharedUserData::Rows &rows)
{
    QJsonArray array;
    for (const QStringList &row : rows)
        array.append(QJsonArray::fromStringList(row));
    return array;
}

QJsonValue toJson(const QString &text)
{
    return text;
}

// An empty optional removes the key, so a field set to nothing vanishes from the file rather than
// being stored as null, while an empty text is stored as "".
template <typename T> void put(QJsonObject &suite, QLatin1String key, const std::optional<T> &field)
{
    if (field)
        suite.insert(key, toJson(*field));
    else
        suite.remove(key);
}

QString text(const QJsonObject &suite, QLatin1String key)
{
    // A non-string value is converted through QVariant, so a number 5 in the file reads as "5"; a
    // missing key gives a null QString.
    return suite.contains(key) ? suite.value(key).toVariant().toString() : QString();
}

} // namespace

OLSharedUserData &OLSharedUserData::sharedInstance()
{
    // Built on the first call, which also loads the file; C++ makes this first construction
    // thread-safe.
    static OLSharedUserData instance(SharedSuite::filePath());
    return instance;
}

OLSharedUserData::OLSharedUserData(const QString &filePath)
    : filePath_(filePath)
{
    ladeBenutzerEinstellungen();
}

void OLSharedUserData::ladeBenutzerEinstellungen()
{
    std::lock_guard fileLock(fileMutex_);
    QJsonObject suite = SharedSuite::read(filePath_);
    // Only the absence of "startzeit" counts as a first run; then all six keys are overwritten
    // with empty text, even lists that were present.
    if (!suite.contains(Key::startzeit)) {
        for (QLatin1String key :
            {Key::startzeit, Key::stopzeit, Key::auftrag, Key::aufgabe, Key::eintraege, Key::auftraege})
            suite.insert(key, QString());
        // A failed write is only logged; loading goes on with the seeded values.
        if (const Status written = writeFile(suite); !written)
            qWarning().noquote() << written.error().message << written.error().details;
    }
    Fields loaded;
    // text() always returns a QString, so after loading every text field holds a value, possibly
    // empty, and the next save writes all four keys.
    loaded.startzeit = text(suite, Key::startzeit);
    loaded.stopzeit = text(suite, Key::stopzeit);
    loaded.auftrag = text(suite, Key::auftrag);
    loaded.aufgabe = text(suite, Key::aufgabe);
    loaded.eintraege = SharedSuite::rows(suite, Key::eintraege);
    loaded.auftraege = SharedSuite::rows(suite, Key::auftraege);
    // Parsing happens before this lock, so readers on other threads wait only for the move.
    std::lock_guard fieldsLock(fieldsMutex_);
    fields_ = std::move(loaded);
}

Status OLSharedUserData::sichereBenutzerEinstellungen()
{
    std::lock_guard fileLock(fileMutex_);
    Fields fields;
    {
        std::lock_guard fieldsLock(fieldsMutex_);
        // A copy is taken so that the field lock is released before any file work; setters running
        // meanwhile land in the next save.
        fields = fields_;
    }
    return write(fields, SharedSuite::read(filePath_));
}

Status OLSharedUserData::veroeffentliche(const Rows &eintraege, const Rows &auftraege)
{
    std::lock_guard fileLock(fileMutex_);
    Fields fields;
    {
        std::lock_guard fieldsLock(fieldsMutex_);
        // Both lists are set and copied under one field lock, and fileMutex_ is already held, so
        // the file written holds exactly this publication's pair.
        fields_.eintraege = eintraege;
        fields_.auftraege = auftraege;
        fields = fields_;
    }
    return write(fields, SharedSuite::read(filePath_));
}

// Keys other than the six stay as they are: the file is a shared domain, not ours alone.
Status OLSharedUserData::write(const Fields &fields, QJsonObject suite) const
{
    put(suite, Key::startzeit, fields.startzeit);
    put(suite, Key::stopzeit, fields.stopzeit);
    put(suite, Key::auftrag, fields.auftrag);
    put(suite, Key::aufgabe, fields.aufgabe);
    put(suite, Key::eintraege, fields.eintraege);
    put(suite, Key::auftraege, fields.auftraege);
    return writeFile(suite);
}

// Through a temporary file renamed over the old one, so that the widget never reads half a list.
Status OLSharedUserData::writeFile(const QJsonObject &suite) const
{
    // Creates the parent directory so that a first save into a fresh profile can write.
    QDir().mkpath(QFileInfo(filePath_).absolutePath());
    // A reason is returned only on failure; it goes into the error's details after the path, with
    // a localized message for the user.
    if (const std::optional<QString> why
        = replaceFileWhole(filePath_, QJsonDocument(suite).toJson(QJsonDocument::Compact)))
        return Error{QStringLiteral("sharedData"), int(QFileDevice::WriteError),
            Localization::text("ALERT_TEXT_WIDGET_DATA_NOT_SAVED"), filePath_ + QStringLiteral(": ") + *why};
    return success();
}

template <typename T> T OLSharedUserData::get(T Fields::*field) const
{
    // Returns a copy taken under the lock, so a caller never sees a field while another thread
    // assigns it.
    std::lock_guard lock(fieldsMutex_);
    return fields_.*field;
}

template <typename T> void OLSharedUserData::set(T Fields::*field, T value)
{
    std::lock_guard lock(fieldsMutex_);
    fields_.*field = std::move(value);
}

std::optional<OLSharedUserData::Rows> OLSharedUserData::eintraege() const
{
    return get(&Fields::eintraege);
}
void OLSharedUserData::setEintraege(std::optional<Rows> value)
{
    set(&Fields::eintraege, std::move(value));
}
std::optional<OLSharedUserData::Rows> OLSharedUserData::auftraege() const
{
    return get(&Fields::auftraege);
}
void OLSharedUserData::setAuftraege(std::optional<Rows> value)
{
    set(&Fields::auftraege, std::move(value));
}
std::optional<QString> OLSharedUserData::startzeit() const
{
    return get(&Fields::startzeit);
}
void OLSharedUserData::setStartzeit(std::optional<QString> value)
{
    set(&Fields::startzeit, std::move(value));
}
std::optional<QString> OLSharedUserData::stopzeit() const
{
    return get(&Fields::stopzeit);
}
void OLSharedUserData::setStopzeit(std::optional<QString> value)
{
    set(&Fields::stopzeit, std::move(value));
}
std::optional<QString> OLSharedUserData::auftrag() const
{
    return get(&Fields::auftrag);
}
void OLSharedUserData::setAuftrag(std::optional<QString> value)
{
    set(&Fields::auftrag, std::move(value));
}
std::optional<QString> OLSharedUserData::aufgabe() const
{
    return get(&Fields::aufgabe);
}
void OLSharedUserData::setAufgabe(std::optional<QString> value)
{
    set(&Fields::aufgabe, std::move(value));
}
