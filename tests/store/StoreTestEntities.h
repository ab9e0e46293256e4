/*
 * Gives the store tests their own small set of entities and the helpers to open them. Three
 * constexpr entity descriptions refer to static attribute and relationship arrays. classes() pairs
 * each description with a factory that makes a TestObject, which counts and hooks willSave.
 * StoreFile owns a temporary folder, opens a PersistentStore on a file inside it, and hands that
 * store to ObjectContext::open. It can also read or overwrite the raw bytes and describe a failed
 * Result for failure messages. PrintTo lets googletest show a Value by its kind and content.
 */
#pragma once

#include "store/EntityDescription.h"
#include "store/ManagedObject.h"
#include "store/ObjectContext.h"
#include "store/PersistentStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <ostream>

// A tiny store shape that exercises every attribute type and every kind of relationship, so the
// store is tested without the model: Parent 1-n Child, Parent n-m Tag, and Child's "bookmark", a
// to-one without inverse.
namespace StoreTestEntities {

inline constexpr AttributeDescription parentAttributes[] = {
    {"uniqueIdentifier", AttributeType::Text},
    {"changedDate", AttributeType::Timestamp},
    {"name", AttributeType::Text},
    {"count", AttributeType::Integer},
    {"amount", AttributeType::Decimal},
    {"flag", AttributeType::Boolean},
    {"when", AttributeType::Timestamp},
    {"ratio", AttributeType::Double},
};
// Each entry lists a name, the target entity, the inverse's name and a flag. The flag is true
// exactly for the to-many sides of the shape described above.
inline constexpr RelationshipDescription parentRelationships[] = {
    {"children", "Child", "parent", true},
    {"tags", "Tag", "parents", true},
};
inline constexpr AttributeDescription childAttributes[] = {
    {"uniqueIdentifier", AttributeType::Text},
    {"changedDate", AttributeType::Timestamp},
    {"name", AttributeType::Text},
    {"when", AttributeType::Timestamp},
};
// The empty inverse name is what marks "bookmark" as having no inverse.
inline constexpr RelationshipDescription childRelationships[] = {
    {"parent", "Parent", "children", false},
    {"bookmark", "Parent", "", false},
};
inline constexpr AttributeDescription tagAttributes[] = {
    {"uniqueIdentifier", AttributeType::Text},
    {"name", AttributeType::Text},
};
inline constexpr RelationshipDescription tagRelationships[] = {
    {"parents", "Parent", "tags", true},
};

// Being inline constexpr, each description has one definition across every test file that includes
// this header, so its address can serve as an identity.
inline constexpr EntityDescription parent{"Parent", parentAttributes, parentRelationships};
inline constexpr EntityDescription child{"Child", childAttributes, childRelationships};
inline constexpr EntityDescription tag{"Tag", tagAttributes, tagRelationships};

// The model's classes add derived keys and hooks; the store needs none of them.
class TestObject : public ManagedObject {
public:
    using ManagedObject::ManagedObject;
    // Counts the calls to willSave for tests that check how often a save reaches an object.
    int willSaveCalls = 0;
    std::function<void()> onWillSave;
    void willSave() override
    {
        ++willSaveCalls;
        // The test's hook runs before the base willSave, so it can change the object while the
        // save is under way.
        if (onWillSave)
            onWillSave();
        ManagedObject::willSave();
    }
};

// The static list is built once and is returned by reference. It therefore outlives every context
// and can be the default span argument in StoreFile.
inline const std::array<EntityClass, 3> &classes()
{
    // Each factory makes a TestObject bound to its own description, so the class of a created
    // object always matches its entity.
    static const std::array<EntityClass, 3> list{{
        {&parent, [] { return std::make_unique<TestObject>(parent); }},
        {&child, [] { return std::make_unique<TestObject>(child); }},
        {&tag, [] { return std::make_unique<TestObject>(tag); }},
    }};
    return list;
}

// Index of a relationship by name, for the index-based setters.
inline int rel(const ManagedObject &object, std::string_view name)
{
    // The index comes from the entity's description, for the index-based setters.
    return object.entity().relationshipIndex(name);
}

// A store file in a fresh temporary folder.
class StoreFile {
public:
    // This relies on dir_ being declared before path_. Members are initialised in declaration
    // order, so the folder exists before its file path is taken.
    StoreFile()
        : path_(dir_.filePath(QStringLiteral("db.sqlite")))
    {
    }
    const QString &path() const { return path_; }
    QString folder() const { return dir_.path(); }

    // Opens the store with the test entities (or others); `store` receives the persistent store
    // behind the context, for fault injection.
    Result<std::unique_ptr<ObjectContext>> tryOpen(
        PersistentStore::Access access = PersistentStore::Access::ReadWrite,
        PersistentStore **store = nullptr, std::span<const EntityClass> entities = classes()) const
    {
        // The store is opened first and kept separate so that its raw pointer can be handed out
        // before ObjectContext takes ownership of it.
        Result<std::unique_ptr<PersistentStore>> opened = PersistentStore::open(path_, access);
        // A failed store opening returns the store's own error unchanged; no context is attempted.
        if (!opened)
            return opened.error();
        // `*store` does not own the store. It stays valid only as long as the context into which
        // the store is moved below.
        if (store)
            *store = opened.value().get();
        return ObjectContext::open(entities, std::move(opened).value());
    }

    std::unique_ptr<ObjectContext> open(PersistentStore::Access access = PersistentStore::Access::ReadWrite,
        PersistentStore **store = nullptr, std::span<const EntityClass> entities = classes()) const
    {
        Result<std::unique_ptr<ObjectContext>> context = tryOpen(access, store, entities);
        // EXPECT rather than ASSERT: the failure is recorded, the test goes on, and the caller
        // gets nullptr.
        EXPECT_TRUE(context.ok()) << describe(context);
        return context ? std::move(context).value() : nullptr;
    }

    QByteArray bytes() const
    {
        QFile file(path_);
        // A file that cannot be opened gives an empty array, which looks the same as an empty
        // file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void write(const QByteArray &content) const
    {
        QFile file(path_);
        // A failed ASSERT returns from this void function and nothing is written.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    template <typename T> static std::string describe(const Result<T> &result)
    {
        if (result.ok())
            return "ok";
        const Error &e = result.error();
        // For example, domain "SQLite" with code 14 gives "SQLite 14: message (details)".
        return QStringLiteral("%1 %2: %3 (%4)")
            .arg(e.domain)
            .arg(e.code)
            .arg(e.message, e.details)
            .toStdString();
    }

private:
    // Must stay declared before path_, which is built from it.
    QTemporaryDir dir_;
    QString path_;
};

} // namespace StoreTestEntities

// Failure messages show a value as its kind and content.
inline void PrintTo(const Value &value, std::ostream *out)
{
    // One call operator for each alternative of Value. std::visit does not compile if any
    // alternative has no matching call operator.
    struct Printer {
        std::ostream &out;
        void operator()(std::monostate) const { out << "absent"; }
        void operator()(bool flag) const { out << (flag ? "YES" : "NO"); }
        void operator()(std::int64_t number) const { out << "int " << number; }
        void operator()(double number) const { out << "double " << number; }
        void operator()(const Decimal &number) const { out << "decimal " << number.toString(); }
        void operator()(const QString &text) const { out << '"' << text.toStdString() << '"'; }
        void operator()(Timestamp time) const { out << "time " << time.secondsSinceEpoch(); }
        void operator()(ManagedObject *object) const
        {
            out << "object " << object->entityName() << '#' << object->storeId();
        }
    };
    std::visit(Printer{*out}, value);
}
