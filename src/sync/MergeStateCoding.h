#pragma once

#include "sync/MergeState.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

// The binary form of the kept merged state's pieces: an object's history, and the clocks (the
// greatest stamp taken in and each device's latest wall time). Numbers are big-endian, texts UTF-8
// after their length; names (of entities, properties and devices) are written as their number in a
// table of names kept beside them. A read is checked against the bytes and the names it has.
namespace MergeStateCoding {

// Entity, property and device names by number, as the file's table of names holds them. The names
// of a merged state share their text (they come from one file or one change), so a name is looked
// up by where its text lies before it is hashed.
class Names {
public:
    quint32 of(const QString &name)
    {
        const std::pair<const QChar *, qsizetype> where(name.constData(), name.size());
        const auto seen = byText_.constFind(where);
        if (seen != byText_.constEnd())
            return *seen;
        auto found = numbers_.constFind(name);
        quint32 number = 0;
        if (found != numbers_.constEnd()) {
            number = *found;
        } else {
            number = quint32(list_.size());
            numbers_.insert(name, number);
            list_.append(name);
        }
        byText_.insert(where, number);
        return number;
    }
    // Adds the next name as the table lists it.
    void add(const QString &name)
    {
        numbers_.insert(name, quint32(list_.size()));
        list_.append(name);
    }
    std::optional<quint32> find(const QString &name) const
    {
        auto found = numbers_.constFind(name);
        return found == numbers_.constEnd() ? std::nullopt : std::optional(*found);
    }
    const QStringList &list() const { return list_; }
    // Forgets where texts lay: valid only while the state being written lives.
    void endWriting() { byText_.clear(); }

private:
    QHash<std::pair<const QChar *, qsizetype>, quint32> byText_;
    QHash<QString, quint32> numbers_;
    QStringList list_;
};

QByteArray history(const MergeState::History &history, Names &names);
// False when the bytes are not a whole history.
bool readHistory(std::string_view bytes, const QStringList &names, MergeState::History &into);
QByteArray clocks(const MergeState &merged, Names &names);
bool readClocks(std::string_view bytes, const QStringList &names, std::optional<Stamp> &latest,
    std::map<QString, std::int64_t> &latestWallMs);

} // namespace MergeStateCoding
