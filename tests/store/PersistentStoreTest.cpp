/*
 * Tests a store that keeps managed objects in a SQLite file, by writing objects through one
 * ObjectContext opened from a StoreFile, then reading them back through a fresh context opened on
 * the same file. The fixture fixes the clock, so every saved object's "changedDate" is a known
 * timestamp. Most tests keep the writing context in an inner block so it is destroyed before the
 * reopen. After a reopen, pointers from the first context no longer apply, so objects are found
 * again by fetch order or by their "name" through the named helper. The tests cover value round
 * trips, relationships, deletes, locking, schema growth and rejected schema names.
 */
#include "store/StoreTestEntities.h"

#include "store/StoreErrors.h"
#include "store/predicate/Predicate.h"
#include "support/DecimalLiteral.h"
#include "util/Clock.h"

#include <sqlite3.h>

#include <limits>

using namespace StoreTestEntities;

namespace {

// Each test gets a new fixture object, and so its own StoreFile and a freshly fixed clock.
class PersistentStoreTest : public testing::Test {
protected:
    void SetUp() override { Clock::fix(Timestamp::fromSecondsSinceEpoch(1'700'000'000.25)); }
    // Restores the real clock so tests outside this fixture do not see the fixed time.
    void TearDown() override { Clock::reset(); }

    // The only object of the entity whose name is `name`.
    static ManagedObject *named(ObjectContext &context, std::string_view entity, const QString &name)
    {
        // Scans a full fetch and returns the first match in fetch order; on a miss it records a
        // non-fatal failure and returns nullptr, so callers assert the pointer before using it.
        for (ManagedObject *object : context.fetch(entity))
            if (object->value("name") == Value(name))
                return object;
        ADD_FAILURE() << "no " << entity << " named " << name.toStdString();
        return nullptr;
    }

    // Every open in a test, whether writer, reader or reopen, goes through this one file.
    StoreFile file;
};

TEST_F(PersistentStoreTest, EveryAttributeTypeSurvivesSaveAndReopen)
{
    // Each row sets one attribute on its own object, leaving the others absent. The rows cover the
    // int64 extremes, a decimal with 20 integral and 18 fractional digits, decimal NaN, explicit
    // absence (monostate), a timestamp before the epoch, and a text holding quotes and SQL that
    // must come back verbatim.
    const struct {
        const char *key;
        Value value;
    } cases[] = {
        {"name", QString("Zoë ✓ \"quoted\" 'single'; DROP TABLE Parent")},
        {"name", QString("")},
        {"name", std::monostate{}},
        {"count", std::numeric_limits<std::int64_t>::max()},
        {"count", std::numeric_limits<std::int64_t>::min()},
        {"count", std::int64_t(0)},
        {"count", std::monostate{}},
        {"amount", dec("0.1")},
        {"amount", dec("-12345678901234567890.123456789012345678")},
        {"amount", dec("0")},
        {"amount", Decimal::nan()},
        {"amount", std::monostate{}},
        {"flag", true},
        {"flag", false},
        {"flag", std::monostate{}},
        {"when", Timestamp::fromSecondsSinceEpoch(1'234'567'890.125)},
        {"when", Timestamp::fromSecondsSinceEpoch(-86400)},
        {"ratio", 0.1},
        {"ratio", -2.5e-300},
    };
    // The ids are taken at insert time, before the save, and must still match after the reopen.
    std::vector<std::int64_t> ids;
    {
        std::unique_ptr<ObjectContext> context = file.open();
        for (const auto &c : cases) {
            ManagedObject *object = context->insertNewObject("Parent");
            object->setValue(c.key, c.value);
            ids.push_back(object->storeId());
        }
        ASSERT_TRUE(context->save().ok());
    }
    std::unique_ptr<ObjectContext> reopened = file.open();
    const std::vector<ManagedObject *> objects = reopened->fetch("Parent");
    // The loop below pairs objects[i] with cases[i], so the fetch must return rows in insertion
    // order.
    ASSERT_EQ(objects.size(), std::size(cases));
    for (std::size_t i = 0; i < objects.size(); ++i) {
        SCOPED_TRACE(cases[i].key);
        EXPECT_EQ(objects[i]->storeId(), ids[i]);
        EXPECT_EQ(objects[i]->value(cases[i].key), cases[i].value);
        EXPECT_EQ(
            objects[i]->value("changedDate"), Value(Timestamp::fromSecondsSinceEpoch(1'700'000'000.25)));
        // No identifier was ever set, yet each object must come back with one of 36 characters.
        EXPECT_EQ(objects[i]->uniqueIdentifier().size(), 36);
    }
    // NaN is not absent, and a zero is not absent either.
    EXPECT_TRUE(std::get<Decimal>(objects[10]->value("amount")).isNaN());
    EXPECT_FALSE(isAbsent(objects[9]->value("amount")));
}

// Objects read back hold only the values they have; each later takes values for the others, drops
// its own, and keeps the rest, with period fetches and the file following. Texts that recur across
// rows come back as equal, separate values.
TEST_F(PersistentStoreTest, ObjectsReadBackTakeValuesForAttributesTheyHadNone)
{
    // Only "full" gets this stamp; the other two objects leave "when" and "amount" absent.
    const Timestamp noon = Timestamp::fromSecondsSinceEpoch(1'600'000'000);
    {
        std::unique_ptr<ObjectContext> context = file.open();
        // All three share the text "Meeting" and the count 7, so recurring values are stored for
        // each row.
        for (const char *name : {"sparse", "twin", "full"}) {
            ManagedObject *object = context->insertNewObject("Parent");
            object->setValue("name", QString("Meeting"));
            object->setValue("count", std::int64_t(7));
            if (std::string_view(name) == "full") {
                object->setValue("amount", dec("2.50"));
                object->setValue("when", noon);
            }
        }
        ASSERT_TRUE(context->save().ok());
    }
    const Timestamp later = noon.addingSeconds(3600);
    // Both bounds are the same instant, so only an object whose "when" is exactly noon plus 3600 s
    // matches. After the first save, no object does.
    const Predicate aroundLater = Predicate::parse("when >= %@ AND when <= %@", {later, later}).value();
    {
        std::unique_ptr<ObjectContext> context = file.open();
        std::vector<ManagedObject *> objects = context->fetch("Parent");
        ASSERT_EQ(objects.size(), 3u);
        // objects[0] is "sparse" because the fetch follows insertion order.
        ManagedObject *sparse = objects[0];
        // Two fetches of a period: the second may read an index of "when".
        EXPECT_TRUE(context->fetch("Parent", &aroundLater).empty());
        EXPECT_TRUE(context->fetch("Parent", &aroundLater).empty());

        // Fills three attributes that were read back absent, clears "count" and replaces "name",
        // all before any save.
        sparse->setValue("when", later);
        sparse->setValue("amount", dec("0.1"));
        sparse->setValue("flag", true);
        sparse->setValue("count", std::monostate{});
        sparse->setValue("name", QString("Call"));
        EXPECT_EQ(sparse->value("when"), Value(later));
        EXPECT_EQ(sparse->value("amount"), Value(dec("0.1")));
        EXPECT_EQ(sparse->value("flag"), Value(true));
        EXPECT_TRUE(isAbsent(sparse->value("count")));
        // "ratio" was never set on any object and stays absent.
        EXPECT_TRUE(isAbsent(sparse->value("ratio")));
        // The edits to sparse must leave the other two objects' values untouched.
        EXPECT_EQ(objects[1]->value("name"), Value(QString("Meeting")));
        EXPECT_EQ(objects[2]->value("amount"), Value(dec("2.50")));
        // An unsaved change must already be seen by a fetch with a predicate, even after the two
        // earlier fetches of the same period.
        EXPECT_EQ(context->fetch("Parent", &aroundLater), std::vector<ManagedObject *>{sparse});
        ASSERT_TRUE(context->save().ok());
    }
    std::unique_ptr<ObjectContext> reopened = file.open();
    // front() is again "sparse", by insertion order.
    ManagedObject *sparse = reopened->fetch("Parent").front();
    EXPECT_EQ(sparse->value("name"), Value(QString("Call")));
    EXPECT_EQ(sparse->value("when"), Value(later));
    EXPECT_EQ(sparse->value("amount"), Value(dec("0.1")));
    EXPECT_EQ(sparse->value("flag"), Value(true));
    EXPECT_TRUE(isAbsent(sparse->value("count")));
    EXPECT_EQ(reopened->fetch("Parent", &aroundLater), std::vector<ManagedObject *>{sparse});
}

TEST_F(PersistentStoreTest, RelationshipsAndTheirInversesSurviveReopen)
{
    {
        std::unique_ptr<ObjectContext> context = file.open();
        ManagedObject *anna = context->insertNewObject("Parent");
        ManagedObject *ben = context->insertNewObject("Parent");
        anna->setValue("name", QString("Anna"));
        ben->setValue("name", QString("Ben"));
        // Names starting with 'a' link to Anna and those with 'b' to Ben; "lonely" gets no parent.
        // Only b1 also bookmarks Anna.
        for (const char *name : {"a1", "a2", "b1", "lonely"}) {
            ManagedObject *child = context->insertNewObject("Child");
            child->setValue("name", QString(name));
            if (name[0] != 'l')
                child->setToOne(rel(*child, "parent"), name[0] == 'a' ? anna : ben);
            if (name[0] == 'b')
                child->setToOne(rel(*child, "bookmark"), anna);
        }
        // Both tags are added from Anna's side; blue also gets Ben from the tag's side, so the
        // test exercises each end of the many-to-many link.
        for (const char *name : {"red", "blue"}) {
            ManagedObject *tag = context->insertNewObject("Tag");
            tag->setValue("name", QString(name));
            anna->addToMany(rel(*anna, "tags"), tag);
            if (name[0] == 'b')
                tag->addToMany(rel(*tag, "parents"), ben);
        }
        ASSERT_TRUE(context->save().ok());
    }
    std::unique_ptr<ObjectContext> context = file.open();
    ManagedObject *anna = named(*context, "Parent", "Anna");
    ManagedObject *ben = named(*context, "Parent", "Ben");
    ManagedObject *a1 = named(*context, "Child", "a1");
    ManagedObject *a2 = named(*context, "Child", "a2");
    ManagedObject *b1 = named(*context, "Child", "b1");
    ManagedObject *red = named(*context, "Tag", "red");
    ManagedObject *blue = named(*context, "Tag", "blue");
    // named returns nullptr on a miss, so all the pointers are checked before use.
    ASSERT_TRUE(anna && ben && a1 && a2 && b1 && red && blue);

    using Objects = std::vector<ManagedObject *>;
    // Only the child side was set; the inverse "children" must be rebuilt on load, in insertion
    // order.
    EXPECT_EQ(anna->toMany(rel(*anna, "children")), Objects({a1, a2}));
    EXPECT_EQ(ben->toMany(rel(*ben, "children")), Objects({b1}));
    EXPECT_EQ(a1->value("parent"), Value(anna));
    EXPECT_EQ(b1->value("bookmark"), Value(anna));
    EXPECT_TRUE(isAbsent(named(*context, "Child", "lonely")->value("parent")));
    EXPECT_EQ(anna->toMany(rel(*anna, "tags")), Objects({red, blue}));
    EXPECT_EQ(ben->toMany(rel(*ben, "tags")), Objects({blue}));
    // blue lists Anna (added from her side) and Ben (added from the tag side).
    EXPECT_EQ(blue->toMany(rel(*blue, "parents")), Objects({anna, ben}));
    EXPECT_EQ(red->toMany(rel(*red, "parents")), Objects({anna}));
    EXPECT_FALSE(context->hasChanges()) << "loading is not a change";
}

TEST_F(PersistentStoreTest, ChangesAndNullifyingDeletesReachTheFile)
{
    std::int64_t firstNewId = 0;
    {
        std::unique_ptr<ObjectContext> context = file.open();
        ManagedObject *parent = context->insertNewObject("Parent");
        parent->setValue("name", QString("parent"));
        ManagedObject *keeper = context->insertNewObject("Parent");
        keeper->setValue("name", QString("keeper"));
        ManagedObject *child = context->insertNewObject("Child");
        child->setValue("name", QString("child"));
        child->setToOne(rel(*child, "parent"), parent);
        child->setToOne(rel(*child, "bookmark"), parent);
        ManagedObject *tag = context->insertNewObject("Tag");
        tag->setValue("name", QString("tag"));
        tag->addToMany(rel(*tag, "parents"), parent);
        tag->addToMany(rel(*tag, "parents"), keeper);
        ASSERT_TRUE(context->save().ok());

        // The deleted parent was already stored and was referenced by both of the child's to-one
        // links and by the tag's "parents".
        context->deleteObject(parent);
        keeper->setValue("name", QString("renamed"));
        ASSERT_TRUE(context->save().ok());
        // This object is never saved; only its id is kept, to compare with ids after the reopen.
        firstNewId = context->insertNewObject("Parent")->storeId();
    }
    std::unique_ptr<ObjectContext> context = file.open();
    // Only one Parent remains: the deleted one is gone, and the unsaved insert above was dropped
    // with its context.
    ASSERT_EQ(context->count("Parent"), 1u);
    ManagedObject *keeper = named(*context, "Parent", "renamed");
    ManagedObject *child = named(*context, "Child", "child");
    ManagedObject *tag = named(*context, "Tag", "tag");
    ASSERT_TRUE(keeper && child && tag);
    // Both to-one links to the deleted parent are nullified in the file, not left dangling.
    EXPECT_TRUE(isAbsent(child->value("parent")));
    EXPECT_TRUE(isAbsent(child->value("bookmark")));
    EXPECT_EQ(tag->toMany(rel(*tag, "parents")), std::vector<ManagedObject *>({keeper}));
    // Ids never point at a row of another object: new objects get ids after every stored one.
    EXPECT_GT(context->insertNewObject("Parent")->storeId(), keeper->storeId());
    // The id handed out after the delete is still above every stored id, so the deleted parent's
    // id was not reused.
    EXPECT_GT(firstNewId, keeper->storeId());
}

TEST_F(PersistentStoreTest, ASecondWriterIsRefusedAndReadersAreWelcome)
{
    std::unique_ptr<ObjectContext> writer = file.open();
    writer->insertNewObject("Tag")->setValue("name", QString("saved"));
    ASSERT_TRUE(writer->save().ok());
    // This change stays unsaved while the other opens are tried, so the writer is still active.
    writer->insertNewObject("Tag")->setValue("name", QString("pending"));

    // tryOpen reports why the open failed, where open only yields a context or none.
    Result<std::unique_ptr<ObjectContext>> second = file.tryOpen();
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.error().domain, StoreErrors::domain);
    EXPECT_EQ(second.error().code, StoreErrors::InUse);
    EXPECT_FALSE(second.error().message.isEmpty());

    // A read-only open succeeds while the writer holds the file, and it sees only the saved tag,
    // not the pending one.
    std::unique_ptr<ObjectContext> reader = file.open(PersistentStore::Access::ReadOnly);
    ASSERT_TRUE(reader);
    ASSERT_EQ(reader->count("Tag"), 1u);
    // Editing in memory is allowed; the refusal comes only at save time, with the ReadOnly code.
    reader->fetch("Tag").front()->setValue("name", QString("changed by a reader"));
    const Status readerSave = reader->save();
    ASSERT_FALSE(readerSave.ok());
    EXPECT_EQ(readerSave.error().code, StoreErrors::ReadOnly);

    // The lock ends with its writer; the lock file left behind does not block the next one.
    writer.reset();
    EXPECT_TRUE(file.open());
}

TEST_F(PersistentStoreTest, NewAttributesAndEntitiesAreAddedToAnOlderStore)
{
    // The newer model gives "Note" an extra Decimal attribute and adds a whole new entity, "Memo".
    static constexpr AttributeDescription before[] = {{"name", AttributeType::Text}};
    static constexpr AttributeDescription after[]
        = {{"name", AttributeType::Text}, {"extra", AttributeType::Decimal}};
    static constexpr EntityDescription noteBefore{"Note", before, {}};
    static constexpr EntityDescription noteAfter{"Note", after, {}};
    static constexpr EntityDescription memo{"Memo", before, {}};
    // Each EntityClass pairs a description with a factory that makes objects for that entity.
    const EntityClass oldModel[] = {{&noteBefore, [] { return std::make_unique<TestObject>(noteBefore); }}};
    const EntityClass newModel[] = {{&noteAfter, [] { return std::make_unique<TestObject>(noteAfter); }},
        {&memo, [] { return std::make_unique<TestObject>(memo); }}};
    {
        std::unique_ptr<ObjectContext> context
            = file.open(PersistentStore::Access::ReadWrite, nullptr, oldModel);
        ASSERT_TRUE(context);
        context->insertNewObject("Note")->setValue("name", QString("old note"));
        ASSERT_TRUE(context->save().ok());
    }
    {
        std::unique_ptr<ObjectContext> context
            = file.open(PersistentStore::Access::ReadWrite, nullptr, newModel);
        ASSERT_TRUE(context);
        ASSERT_EQ(context->count("Note"), 1u);
        ManagedObject *note = context->fetch("Note").front();
        EXPECT_EQ(note->value("name"), Value(QString("old note")));
        // The row written under the old model has no value for the added attribute.
        EXPECT_TRUE(isAbsent(note->value("extra")));
        note->setValue("extra", dec("1.5"));
        context->insertNewObject("Memo");
        ASSERT_TRUE(context->save().ok());
    }
    // The read-only open with the newer model must find the already upgraded store, with the added
    // value and entity.
    std::unique_ptr<ObjectContext> context = file.open(PersistentStore::Access::ReadOnly, nullptr, newModel);
    ASSERT_TRUE(context);
    EXPECT_EQ(context->fetch("Note").front()->value("extra"), Value(dec("1.5")));
    EXPECT_EQ(context->count("Memo"), 1u);
}

TEST_F(PersistentStoreTest, NamesThatAreNotPlainIdentifiersAreRefused)
{
    // The attribute name holds a quote and SQL. Opening must refuse it with InvalidSchema rather
    // than build a table from it.
    static constexpr AttributeDescription attributes[] = {{"name\"; DROP TABLE x; --", AttributeType::Text}};
    static constexpr EntityDescription odd{"Odd", attributes, {}};
    const EntityClass model[] = {{&odd, [] { return std::make_unique<TestObject>(odd); }}};
    Result<std::unique_ptr<ObjectContext>> context
        = file.tryOpen(PersistentStore::Access::ReadWrite, nullptr, model);
    ASSERT_FALSE(context.ok());
    EXPECT_EQ(context.error().code, StoreErrors::InvalidSchema);
}

} // namespace
