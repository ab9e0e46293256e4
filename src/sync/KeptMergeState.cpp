/*
 * Keeps a merged state in an SQLite file with four tables. `kept` holds the clocks and the key as
 * name/value rows. `names` numbers entity names 0, 1, 2… so that other rows store small integers.
 * `histories` holds one encoded history per (entity number, identifier). `awaited` holds the
 * dangling links. load() checks the layout and key, reads names, clocks and links, then gives
 * MergeState an open KeptFile as its Source, so histories are read only when asked for. save()
 * writes through that same KeptFile when the state came from this folder's file. Otherwise it
 * deletes the file and writes every history into a new one.
 */
#include "sync/KeptMergeState.h"

#include "store/sqlite/Database.h"
#include "sync/MergeStateCoding.h"
#include "sync/SyncErrors.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace {

// The file's layout (SQLite's user_version); a file of another is not read.
constexpr std::int64_t layout = 2;

// Entities are stored as numbers into `names`. Only `awaited` has a rowid and no key, because it
// is emptied and refilled whole at each write.
constexpr std::string_view tables[] = {
    "CREATE TABLE kept(name TEXT PRIMARY KEY, value BLOB NOT NULL) WITHOUT ROWID",
    "CREATE TABLE names(number INTEGER PRIMARY KEY, name TEXT NOT NULL)",
    "CREATE TABLE histories(entity INTEGER NOT NULL, identifier TEXT NOT NULL, history BLOB NOT NULL, "
    "PRIMARY KEY(entity, identifier)) WITHOUT ROWID",
    "CREATE TABLE awaited(targetEntity INTEGER NOT NULL, target TEXT NOT NULL, entity INTEGER NOT NULL, "
    "identifier TEXT NOT NULL)",
};

QString pathIn(const QString &folder, const char *name)
{
    return QDir(folder).filePath(QString::fromLatin1(name));
}

// Keeps the original error as `underlying` while its message leads with the file's path.
Error notKept(const QString &path, const Error &cause)
{
    Error failure = SyncErrors::error(SyncErrors::LocalNotes,
        QStringLiteral("Could not keep the merged state %1: %2").arg(path, cause.message), cause.details);
    failure.underlying = std::make_shared<const Error>(cause);
    return failure;
}

// The view borrows the array's bytes, so it is valid only while that array lives and is not
// changed.
std::string_view viewOf(const QByteArray &bytes)
{
    return {bytes.constData(), std::size_t(bytes.size())};
}

// The kept state's file, open: histories read by key, and written back in one transaction.
class KeptFile final : public MergeState::Source {
public:
    KeptFile(QString path, Database database, MergeStateCoding::Names names)
        : path_(std::move(path))
        , database_(std::move(database))
        , names_(std::move(names))
    {
    }

    const QString &path() const { return path_; }

    // Prepares the lookup once. read() rebinds and resets it for every key.
    Status prepare()
    {
        Result<Statement> select
            = database_.prepare("SELECT history FROM histories WHERE entity = ? AND identifier = ?");
        if (!select)
            return select.error();
        select_ = std::move(select).value();
        return success();
    }

    // An entity name that was never numbered cannot have a row, so this is "no history" and not a
    // failure. It returns false on a step error or an undecodable blob; in the latter case `into`
    // is emptied again rather than left half decoded.
    bool read(const ObjectKey &key, std::optional<MergeState::History> &into) override
    {
        const std::optional<quint32> entity = names_.find(key.entity);
        if (!entity)
            return true;
        select_->bind(0, std::int64_t(*entity));
        select_->bind(1, key.uniqueIdentifier);
        Result<bool> row = select_->step();
        bool read = row.ok();
        if (read && row.value()) {
            read = MergeStateCoding::readHistory(select_->blob(0), names_.list(), into.emplace());
            if (!read)
                into.reset();
        }
        // Resetting lets the next call bind new values to the same prepared statement.
        select_->reset();
        return read;
    }

    // An entity number outside the names list marks the whole read as failed, and every later row
    // is skipped through the `read` check. A key already in `into` keeps its value instead of the
    // one from the file.
    bool readAll(std::map<ObjectKey, MergeState::History> &into) override
    {
        Result<Statement> every = database_.prepare("SELECT entity, identifier, history FROM histories");
        if (!every)
            return false;
        bool read = true;
        const Status stepped = every->forEachRow([&] {
            const std::int64_t entity = every->integer(0);
            if (!read || entity < 0 || entity >= names_.list().size()) {
                read = false;
                return;
            }
            ObjectKey key{names_.list()[qsizetype(entity)], every->text(1)};
            if (into.contains(key))
                return;
            MergeState::History history;
            read = MergeStateCoding::readHistory(every->blob(2), names_.list(), history);
            into.emplace(std::move(key), std::move(history));
        });
        return read && stepped.ok();
    }

    // Writes the histories of `keys` (all of the state when none are given), the clocks, the awaited
    // links and the key, in one transaction.
    Status write(const QByteArray &key, const MergeState &merged, const std::set<ObjectKey> *keys,
        const ChangeApplier::DanglingLinks &awaited)
    {
        // Names counted before the write let writeNow store only the names numbered during it.
        // endWriting runs whether or not the write succeeded.
        const qsizetype namesBefore = names_.list().size();
        Status written = writeNow(key, merged, keys, awaited, namesBefore);
        names_.endWriting();
        return written;
    }

private:
    Status writeNow(const QByteArray &key, const MergeState &merged, const std::set<ObjectKey> *keys,
        const ChangeApplier::DanglingLinks &awaited, qsizetype namesBefore)
    {
        // Any early return below leaves the transaction uncommitted, so the file gets all of these
        // rows or none.
        Result<Transaction> transaction = Transaction::begin(database_);
        if (!transaction)
            return transaction.error();
        Result<Statement> history = database_.prepare(
            "INSERT OR REPLACE INTO histories(entity, identifier, history) VALUES (?, ?, ?)");
        if (!history)
            return history.error();
        auto writeHistory = [&](const ObjectKey &object, const MergeState::History &kept) {
            history->bind(0, std::int64_t(names_.of(object.entity)));
            history->bind(1, object.uniqueIdentifier);
            history->bindBlob(2, viewOf(MergeStateCoding::history(kept, names_)));
            return history->run();
        };
        // With keys given, only those still found in the state are written. A key missing from the
        // state is skipped, and its old row stays.
        if (keys) {
            for (const ObjectKey &object : *keys)
                if (const MergeState::History *kept = merged.find(object))
                    if (Status done = writeHistory(object, *kept); !done)
                        return done;
        } else {
            for (const auto &[object, kept] : merged.objects())
                if (Status done = writeHistory(object, kept); !done)
                    return done;
        }
        // The awaited links are replaced whole at each write, not merged with the old ones.
        if (Status done = database_.execute("DELETE FROM awaited"); !done)
            return done;
        Result<Statement> link = database_.prepare(
            "INSERT INTO awaited(targetEntity, target, entity, identifier) VALUES (?, ?, ?, ?)");
        if (!link)
            return link.error();
        // The same (target, source) pair appearing several times is inserted once.
        const std::set<std::pair<ObjectKey, ObjectKey>> distinct(awaited.begin(), awaited.end());
        for (const auto &[target, source] : distinct) {
            link->bind(0, std::int64_t(names_.of(target.entity)));
            link->bind(1, target.uniqueIdentifier);
            link->bind(2, std::int64_t(names_.of(source.entity)));
            link->bind(3, source.uniqueIdentifier);
            if (Status done = link->run(); !done)
                return done;
        }
        Result<Statement> meta = database_.prepare("INSERT OR REPLACE INTO kept(name, value) VALUES (?, ?)");
        if (!meta)
            return meta.error();
        const QByteArray clocks = MergeStateCoding::clocks(merged, names_);
        for (const auto &[name, value] :
            {std::pair("clocks", viewOf(clocks)), std::pair("key", viewOf(key))}) {
            meta->bindText(0, name);
            meta->bindBlob(1, value);
            if (Status done = meta->run(); !done)
                return done;
        }
        // A plain INSERT is used: numbers below namesBefore are already in the table, so only the
        // new ones, from namesBefore up to the current count, are added.
        Result<Statement> name = database_.prepare("INSERT INTO names(number, name) VALUES (?, ?)");
        if (!name)
            return name.error();
        for (qsizetype number = namesBefore; number < names_.list().size(); ++number) {
            name->bind(0, std::int64_t(number));
            name->bind(1, names_.list()[number]);
            if (Status done = name->run(); !done)
                return done;
        }
        return transaction->commit();
    }

    QString path_;
    Database database_;
    MergeStateCoding::Names names_;
    // Finalised before the connection closes.
    std::optional<Statement> select_;
};

Result<Database> openFile(const QString &path, Database::Mode mode)
{
    Result<Database> database = Database::open(path, mode);
    if (!database)
        return database;
    // Losing the last write to a power cut only makes the key older, and a state kept for another
    // key is not used: the file need not wait for the disk at every commit.
    if (Status set = database->execute("PRAGMA synchronous = NORMAL"); !set)
        return set.error();
    // Applied to every opened file, both the one read by load and the one created by save.
    if (Status distrusted = database->distrustSchema(); !distrusted)
        return distrusted.error();
    return database;
}

// The value kept under `name`, when there is one.
std::optional<QByteArray> keptValue(Database &database, const char *name)
{
    // Gives nothing on a prepare error or a missing row. Because of this, a file without a "key"
    // row never compares equal to a real key in load.
    Result<Statement> select = database.prepare("SELECT value FROM kept WHERE name = ?");
    if (!select)
        return std::nullopt;
    select->bindText(0, name);
    Result<bool> row = select->step();
    if (!row || !row.value())
        return std::nullopt;
    const std::string_view value = select->blob(0);
    return QByteArray(value.data(), qsizetype(value.size()));
}

std::optional<MergeStateCoding::Names> namesIn(Database &database)
{
    // Rows must be numbered 0, 1, 2… without a gap, so that a name's position in the list equals
    // its stored number. For rows 0, 1, 3, the third row's 3 differs from the count 2, and the
    // names are refused.
    Result<Statement> select = database.prepare("SELECT number, name FROM names ORDER BY number");
    if (!select)
        return std::nullopt;
    MergeStateCoding::Names names;
    bool inOrder = true;
    const Status read = select->forEachRow([&] {
        inOrder = inOrder && select->integer(0) == names.list().size();
        names.add(select->text(1));
    });
    if (!read || !inOrder)
        return std::nullopt;
    return names;
}

// Once one number falls outside the list, `named` stays false and the whole set of links is
// discarded.
std::optional<ChangeApplier::DanglingLinks> awaitedIn(Database &database, const QStringList &names)
{
    Result<Statement> select
        = database.prepare("SELECT targetEntity, target, entity, identifier FROM awaited");
    if (!select)
        return std::nullopt;
    ChangeApplier::DanglingLinks awaited;
    bool named = true;
    auto nameOf = [&](int column) {
        const std::int64_t number = select->integer(column);
        named = named && number >= 0 && number < names.size();
        return named ? names[qsizetype(number)] : QString();
    };
    const Status read = select->forEachRow([&] {
        ObjectKey target{nameOf(0), select->text(1)};
        ObjectKey source{nameOf(2), select->text(3)};
        awaited.emplace(std::move(target), std::move(source));
    });
    if (!read || !named)
        return std::nullopt;
    return awaited;
}

} // namespace

// Every failure gives nothing, so the caller rebuilds from the place. The file is opened for
// writing because save writes back through this same connection.
std::optional<KeptMergeState::Kept> KeptMergeState::load(const QString &folder, const QByteArray &key)
{
    const QString path = pathIn(folder, fileName);
    if (!QFile::exists(path))
        return std::nullopt;
    Result<Database> database = openFile(path, Database::Mode::ReadWrite);
    if (!database)
        return std::nullopt;
    Result<std::int64_t> version = database->queryInteger("PRAGMA user_version");
    if (!version || version.value() != layout || keptValue(database.value(), "key") != key)
        return std::nullopt;
    std::optional<MergeStateCoding::Names> names = namesIn(database.value());
    const std::optional<QByteArray> clocks = keptValue(database.value(), "clocks");
    if (!names || !clocks)
        return std::nullopt;
    std::optional<Stamp> latest;
    std::map<QString, std::int64_t> latestWallMs;
    if (!MergeStateCoding::readClocks(viewOf(*clocks), names->list(), latest, latestWallMs))
        return std::nullopt;
    std::optional<ChangeApplier::DanglingLinks> awaited = awaitedIn(database.value(), names->list());
    if (!awaited)
        return std::nullopt;
    // Shared with the MergeState, which reads histories through it and hands it back to save as
    // its source.
    auto file = std::make_shared<KeptFile>(path, std::move(database).value(), std::move(names).value());
    if (!file->prepare())
        return std::nullopt;
    return Kept{MergeState(std::move(file), std::move(latest), std::move(latestWallMs)), std::move(*awaited)};
}

Status KeptMergeState::save(const QString &folder, const QByteArray &key, const MergeState &merged,
    const ChangeApplier::DanglingLinks &awaited)
{
    const QString path = pathIn(folder, fileName);
    // The former whole-state file is removed at every save, even if this save fails.
    QFile::remove(pathIn(folder, formerFileName));
    // Writing would store only the histories that could be read, so such a state is not kept at
    // all.
    if (merged.unreadable())
        return SyncErrors::error(SyncErrors::LocalNotes,
            QStringLiteral("The merged state kept in %1 could not be read").arg(path));
    // Only a state whose source is this very file can be written incrementally, because its
    // untouched histories are already in the file.
    if (auto *file = dynamic_cast<KeptFile *>(merged.source()); file && file->path() == path) {
        if (Status written = file->write(key, merged, &merged.touched(), awaited); !written)
            return notKept(path, written.error());
        return success();
    }
    // Written anew: a write cut short leaves a file without a key, which is not used.
    forget(folder);
    // A fresh Names list restarts numbering at 0. With namesBefore at 0, every name used is then
    // written.
    Result<Database> database = openFile(path, Database::Mode::ReadWriteCreate);
    if (!database)
        return notKept(path, database.error());
    for (std::string_view table : tables)
        if (Status made = database->execute(table); !made)
            return notKept(path, made.error());
    if (Status marked = database->execute("PRAGMA user_version = " + std::to_string(layout)); !marked)
        return notKept(path, marked.error());
    KeptFile file(path, std::move(database).value(), MergeStateCoding::Names());
    if (Status written = file.write(key, merged, nullptr, awaited); !written)
        return notKept(path, written.error());
    return success();
}

void KeptMergeState::forget(const QString &folder)
{
    const QString path = pathIn(folder, fileName);
    QFile::remove(path);
    // A leftover rollback journal beside a new file of the same name could be taken by SQLite as
    // belonging to it, so it goes too.
    QFile::remove(path + QStringLiteral("-journal"));
    QFile::remove(pathIn(folder, formerFileName));
}
