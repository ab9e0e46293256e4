#pragma once

#include "store/EntityDescription.h"
#include "store/ManagedObject.h"

#include <QDateTime>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Clients, jobs, tasks and records in the shape the predicates expect, without the model: records
// link to a job, a task and the client they were filed under, tasks to a job, jobs to a client. No inverses:
// predicates follow to-one links only.
namespace PredicateTestEntities {

inline constexpr AttributeDescription namedAttributes[] = {
    {"name", AttributeType::Text},
    {"notiz", AttributeType::Text},
    {"archiviert", AttributeType::Boolean},
    {"markiert", AttributeType::Boolean},
};
inline constexpr RelationshipDescription jobRelationships[] = {{"auftraggeber", "Client", "", false}};
inline constexpr RelationshipDescription taskRelationships[] = {{"auftrag", "Job", "", false}};

inline constexpr AttributeDescription recordAttributes[] = {
    {"startZeit", AttributeType::Timestamp},
    {"stopZeit", AttributeType::Timestamp},
    {"notiz", AttributeType::Text},
    {"archiviert", AttributeType::Boolean},
    {"markiert", AttributeType::Boolean},
    {"stundensatz", AttributeType::Decimal},
    {"zuschlagTyp", AttributeType::Integer},
    {"faktor", AttributeType::Double},
};
inline constexpr RelationshipDescription recordRelationships[] = {
    {"auftrag", "Job", "", false},
    {"aufgabe", "Task", "", false},
    {"auftraggeber", "Client", "", false},
};

inline constexpr EntityDescription client{"Client", namedAttributes, {}};
inline constexpr EntityDescription job{"Job", namedAttributes, jobRelationships};
inline constexpr EntityDescription task{"Task", namedAttributes, taskRelationships};
inline constexpr EntityDescription record{"Record", recordAttributes, recordRelationships};

// A local wall-clock time of the tests' zone (Europe/Berlin), e.g. at("2024-03-15 08:00").
inline Timestamp at(const char *localTime)
{
    const QDateTime time
        = QDateTime::fromString(QString::fromLatin1(localTime), QStringLiteral("yyyy-MM-dd HH:mm"));
    return Timestamp::fromSecondsSinceEpoch(double(time.toSecsSinceEpoch()));
}

// Owns the objects of one test. Objects live outside any context, as predicates need none.
class Graph {
public:
    ManagedObject &client(const QString &name) { return named(PredicateTestEntities::client, name); }
    ManagedObject &job(const QString &name, ManagedObject *auftraggeber = nullptr)
    {
        ManagedObject &object = named(PredicateTestEntities::job, name);
        object.setValue("auftraggeber", auftraggeber);
        return object;
    }
    ManagedObject &task(const QString &name, ManagedObject *auftrag = nullptr)
    {
        ManagedObject &object = named(PredicateTestEntities::task, name);
        object.setValue("auftrag", auftrag);
        return object;
    }
    // A running record when `stop` is absent.
    ManagedObject &record(std::optional<Timestamp> start, std::optional<Timestamp> stop = std::nullopt,
        ManagedObject *auftrag = nullptr, ManagedObject *aufgabe = nullptr)
    {
        ManagedObject &object = make(PredicateTestEntities::record);
        if (start)
            object.setValue("startZeit", *start);
        if (stop)
            object.setValue("stopZeit", *stop);
        object.setValue("auftrag", auftrag);
        object.setValue("aufgabe", aufgabe);
        return object;
    }

private:
    ManagedObject &make(const EntityDescription &entity)
    {
        objects_.push_back(std::make_unique<ManagedObject>(entity));
        return *objects_.back();
    }
    ManagedObject &named(const EntityDescription &entity, const QString &name)
    {
        ManagedObject &object = make(entity);
        object.setValue("name", name);
        return object;
    }

    std::vector<std::unique_ptr<ManagedObject>> objects_;
};

inline constexpr EntityDescription anyObject{"AnyObject", {}, {}};

// A filter object that answers only the keys it was given, as any object may serve as a filter.
class FakeFilter : public ManagedObject {
public:
    FakeFilter()
        : ManagedObject(anyObject)
    {
    }

    FakeFilter &with(std::string key, Value value)
    {
        values_[std::move(key)] = std::move(value);
        return *this;
    }

    Value value(std::string_view key) const override
    {
        const auto found = values_.find(key);
        return found == values_.end() ? Value() : found->second;
    }

private:
    std::map<std::string, Value, std::less<>> values_;
};

} // namespace PredicateTestEntities
