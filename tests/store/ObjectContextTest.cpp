/*
 * Tests ObjectContext behaviour that must be the same for an in-memory context and for one opened
 * on a store file. It covers inserting, fetching and counting by entity, predicates and sort
 * descriptors, how deleting clears links, content and save observers, and what a save writes,
 * stamps, refuses or defers. Each test runs once for each Backing value, and SetUp fixes the clock
 * so that stamped dates are exact. The helpers insert named objects, read the names back, and find
 * the expected result of a fetch by testing each object with the predicate; the fetch's own,
 * possibly indexed, path must give the same list.
 */
#include "store/StoreTestEntities.h"

#include "store/StoreErrors.h"
#include "store/ValueLimits.h"
#include "store/predicate/Predicate.h"
#include "support/DecimalLiteral.h"
#include "util/Clock.h"
#include "util/UserLocale.h"

#include <QSet>

#include <algorithm>
#include <functional>
#include <random>

using namespace StoreTestEntities;

namespace {

// The context behaves the same with and without a file behind it.
enum class Backing { Memory, File };

class ObjectContextTest : public testing::TestWithParam<Backing> {
protected:
    void SetUp() override
    {
        // With the clock fixed, changedDate stamps can be compared exactly; TearDown frees the
        // clock so other suites see real time.
        Clock::fix(Timestamp::fromSecondsSinceEpoch(1'700'000'000));
        context = GetParam() == Backing::Memory ? ObjectContext::inMemory(classes()) : file.open();
        ASSERT_TRUE(context);
    }
    void TearDown() override { Clock::reset(); }

    ManagedObject *insert(std::string_view entity, const QString &name)
    {
        ManagedObject *object = context->insertNewObject(entity);
        // Every entity used here has a name attribute; names() relies on it holding a QString,
        // because std::get throws on any other alternative.
        object->setValue("name", name);
        return object;
    }

    QStringList names(const std::vector<ManagedObject *> &objects) const
    {
        QStringList result;
        for (ManagedObject *object : objects)
            result << std::get<QString>(object->value("name"));
        return result;
    }

    // What testing every object of the entity finds, in the context's order.
    std::vector<ManagedObject *> testingEach(std::string_view entity, const Predicate &predicate) const
    {
        std::vector<ManagedObject *> found;
        // fetch without a predicate gives the context's order, so the filtered list keeps that
        // order and can be compared directly with a fetch.
        for (ManagedObject *object : context->fetch(entity))
            if (predicate.evaluate(*object))
                found.push_back(object);
        return found;
    }

    // Saves and returns what the did-save observers were told.
    SaveNotification saveAndCapture()
    {
        SaveNotification seen;
        // The observer captures seen by reference and is removed before seen goes out of scope.
        const auto token = context->addDidSaveObserver([&](const SaveNotification &n) { seen = n; });
        const Status saved = context->save();
        context->removeDidSaveObserver(token);
        // A failed save is reported here, but the empty notification is still returned, so the
        // caller's checks on its lists fail as well.
        EXPECT_TRUE(saved.ok()) << (saved.ok() ? std::string() : saved.error().message.toStdString());
        return seen;
    }

    StoreFile file;
    // Only the File backing opens a context on the store file; the sort test later replaces this
    // context with an in-memory one.
    std::unique_ptr<ObjectContext> context;
};

std::vector<ManagedObject *> sorted(std::vector<ManagedObject *> objects)
{
    // Sorts by pointer value, only so that two lists of the same objects compare equal whatever
    // order they came in.
    std::sort(objects.begin(), objects.end());
    return objects;
}

TEST_P(ObjectContextTest, InsertRunsTheInsertHookAndMakesTheObjectPending)
{
    EXPECT_FALSE(context->hasChanges());
    ManagedObject *first = context->insertNewObject("Parent");
    ManagedObject *second = context->insertNewObject("Parent");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->entityName(), "Parent");
    EXPECT_EQ(first->context(), context.get());
    // Identifier and store id exist as soon as the object is inserted, before any save, and differ
    // between two inserts.
    EXPECT_EQ(first->uniqueIdentifier().size(), 36);
    EXPECT_NE(first->uniqueIdentifier(), second->uniqueIdentifier());
    EXPECT_NE(first->storeId(), second->storeId());
    EXPECT_TRUE(context->hasChanges());
    // An unknown entity gives nullptr rather than an object.
    EXPECT_EQ(context->insertNewObject("NoSuchEntity"), nullptr);
}

TEST_P(ObjectContextTest, FetchAndCountSeeOneEntityOnly)
{
    insert("Parent", "a");
    insert("Parent", "b");
    insert("Child", "c");
    // Without a sort, fetch returns objects in insertion order.
    EXPECT_EQ(names(context->fetch("Parent")), QStringList({"a", "b"}));
    EXPECT_EQ(context->count("Parent"), 2u);
    EXPECT_EQ(context->count("Child"), 1u);
    // A known entity without objects counts zero, as does an unknown one below.
    EXPECT_EQ(context->count("Tag"), 0u);
    EXPECT_TRUE(context->fetch("NoSuchEntity").empty());
    EXPECT_EQ(context->count("NoSuchEntity"), 0u);
}

TEST_P(ObjectContextTest, APredicateSelectsWhatFetchReturnsAndCountCounts)
{
    for (const char *name : {"Anna", "Ben", "anne"}) {
        ManagedObject *parent = insert("Parent", name);
        // Each parent gets a child named after it in lower case and linked to it through parent.
        ManagedObject *child = insert("Child", QString(name).toLower() + "'s child");
        child->setToOne(rel(*child, "parent"), parent);
    }
    // [cd] makes contains ignore case and diacritics, so 'ANN' matches Anna and anne but not Ben.
    Result<Predicate> annish = Predicate::parse("parent.name contains[cd] %@", {QString("ANN")});
    ASSERT_TRUE(annish.ok());
    // Sorted by name in descending order, so anne's child comes before anna's child.
    const SortDescriptor byName[] = {{"name", false}};
    EXPECT_EQ(names(context->fetch("Child", &annish.value(), byName)),
        QStringList({"anne's child", "anna's child"}));
    EXPECT_EQ(context->count("Child", &annish.value()), 2u);
    // Each fetch reads the graph as it is now: what an earlier one learnt about a parent is gone.
    context->fetch("Parent")[1]->setValue("name", QString("Annika"));
    EXPECT_EQ(context->count("Child", &annish.value()), 3u);
    // Deleting Anna, the first parent, clears her child's link, and a child without a parent never
    // matches, so the count drops back to two.
    context->deleteObject(context->fetch("Parent").front());
    EXPECT_EQ(context->count("Child", &annish.value()), 2u);
}

// A fetch may start from the parents that a test of the parent accepts and follow their children
// back. It must find exactly what testing every child finds, in the context's order.
TEST_P(ObjectContextTest, FetchesThroughALinkFindWhatTestingEveryObjectFinds)
{
    std::vector<ManagedObject *> parents;
    for (const char *name : {"Anna", "Ben", "Carl", "Dora", "anne", "Emil", "Fritz", "Gus"})
        parents.push_back(insert("Parent", name));
    // Children of every parent interleaved, some without one; three start times, so sorts tie.
    for (int i = 0; i < 96; ++i) {
        ManagedObject *child = insert("Child", QString("child %1").arg(i));
        // Every child with i % 12 == 11 (11, 23, … 95, eight in all) stays without a parent; the
        // others go around the eight parents by i % 8.
        if (i % 12 != 11)
            child->setToOne(rel(*child, "parent"), parents[std::size_t(i) % parents.size()]);
        // With i % 3 there are only three start times, so many children tie under byWhen and the
        // stable order decides.
        child->setValue("when", Timestamp::fromSecondsSinceEpoch(1000 + i % 3));
    }
    // Saved first, so the changes below are pending against stored rows; a fetch that read only
    // the stored links would miss them.
    ASSERT_TRUE(context->save().ok());
    const std::vector<ManagedObject *> children = context->fetch("Child");
    children[1]->setToOne(rel(*children[1], "parent"), parents[0]); // moved from Ben to Anna
    context->deleteObject(children[8]); // one of Anna's
    // bookmark has no inverse, so a fetch that follows links back from the parent must still find
    // this child.
    children[2]->setToOne(rel(*children[2], "bookmark"), parents[0]);
    ManagedObject *late = insert("Child", "late"); // inserted after the others, not saved
    late->setToOne(rel(*late, "parent"), parents[0]);
    late->setValue("when", Timestamp::fromSecondsSinceEpoch(1000));

    const char *formats[] = {
        "parent.name == 'Anna'",
        "parent.name contains[cd] 'ANN' AND name != 'child 16'",
        "parent.name contains 'x'",
        "parent.name != 'Ben'",
        "parent.name == 'Anna' OR parent == nil",
        "bookmark.name == 'Anna'",
    };
    const SortDescriptor byWhen[] = {{"when", true}};
    for (const char *format : formats) {
        SCOPED_TRACE(format);
        Result<Predicate> predicate = Predicate::parse(format);
        ASSERT_TRUE(predicate.ok());
        std::vector<ManagedObject *> expected = testingEach("Child", predicate.value());
        // The fetch without a sort must give exactly the list found by testing each child, order
        // included.
        EXPECT_EQ(context->fetch("Child", &predicate.value()), expected);
        EXPECT_EQ(context->count("Child", &predicate.value()), expected.size());
        // stable_sort keeps the context's order among equal times, which the sorted fetch must
        // match; "late" has time 1000 but comes after all older children with that time.
        std::stable_sort(expected.begin(), expected.end(), [](ManagedObject *a, ManagedObject *b) {
            return std::get<Timestamp>(a->value("when")) < std::get<Timestamp>(b->value("when"));
        });
        EXPECT_EQ(context->fetch("Child", &predicate.value(), byWhen), expected);
    }
}

// A fetch of a period may read the objects from an index of the timestamp. After any insert,
// change, delete and save it must find what testing every object finds, in the context's order.
TEST_P(ObjectContextTest, FetchesOfAPeriodFindWhatTestingEveryObjectFinds)
{
    // A fixed seed makes every run go through the same changes, so a failure repeats.
    std::mt19937 random(20240601);
    // minute(m) is m minutes after the fixed clock time. randomMinute picks one of 100 minutes, so
    // many objects share a time and the equality formats find matches.
    const auto minute = [](int m) { return Timestamp::fromSecondsSinceEpoch(1'700'000'000 + 60.0 * m); };
    const auto randomMinute = [&] { return minute(int(random() % 100)); };
    std::vector<ManagedObject *> all;
    for (int i = 0; i < 200; ++i) {
        all.push_back(insert("Parent", QString("p%1").arg(i)));
        // Every tenth parent has no time at all, so absent values are part of every round.
        if (i % 10 != 9)
            all.back()->setValue("when", randomMinute());
    }
    const char *formats[] = {
        "when >= %@ AND when <= %@",
        "when > %@ AND when < %@ AND name != 'p7'",
        "%@ <= when AND %@ >= when",
        "when == %@ OR when == %@",
        "when == %@ AND when <= %@",
        "changedDate >= %@ AND changedDate <= %@",
    };
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        for (int change = 0; change < 5; ++change)
            all[random() % all.size()]->setValue("when", change == 0 ? Value() : Value(randomMinute()));
        // Deleted objects are freed by the next save: the test lets go of them at once.
        const auto deleted = all.begin() + std::ptrdiff_t(random() % all.size());
        context->deleteObject(*deleted);
        all.erase(deleted);
        all.push_back(insert("Parent", QString("new %1").arg(round)));
        all.back()->setValue("when", randomMinute());
        // Every third round saves, with the clock set to that round's minute. This spreads
        // changedDate over several minutes and mixes saved objects with pending ones.
        if (round % 3 == 2) {
            Clock::fix(minute(round));
            ASSERT_TRUE(context->save().ok());
        }
        const Timestamp from = randomMinute();
        // to is 0 to 14 minutes after from; with zero, the range is a single instant.
        const Timestamp to = from.addingSeconds(60.0 * double(random() % 15));
        for (const char *format : formats) {
            SCOPED_TRACE(format);
            Result<Predicate> predicate = Predicate::parse(format, {from, to});
            ASSERT_TRUE(predicate.ok());
            const std::vector<ManagedObject *> expected = testingEach("Parent", predicate.value());
            EXPECT_EQ(context->fetch("Parent", &predicate.value()), expected);
            EXPECT_EQ(context->count("Parent", &predicate.value()), expected.size());
        }
    }
}

TEST_P(ObjectContextTest, SortKeysOrderEveryKindOfValue)
{
    struct Row {
        const char *name;
        Value key;
    };
    // Listed in the expected ascending order of "when"/"count"/"amount"/"ratio" by kind.
    const struct {
        const char *title;
        const char *keyPath;
        std::vector<Row> rowsInOrder;
        // Most cases compare case-sensitively; only the collated text case sets this.
        bool caseInsensitive = false;
    } cases[] = {
        {"integers, absent first", "count",
            {{"none", std::monostate{}}, {"neg", std::int64_t(-5)}, {"zero", std::int64_t(0)},
                {"big", std::int64_t(1) << 40}}},
        {"decimals by value, NaN before numbers", "amount",
            {{"none", std::monostate{}}, {"nan", Decimal::nan()}, {"neg", dec("-0.5")}, {"tenth", dec("0.1")},
                {"two", dec("2")}, {"ten", dec("10")}}},
        {"doubles", "ratio", {{"none", std::monostate{}}, {"small", -1.5}, {"large", 2.25}}},
        {"timestamps", "when",
            {{"none", std::monostate{}}, {"early", Timestamp::fromSecondsSinceEpoch(1000)},
                {"late", Timestamp::fromSecondsSinceEpoch(1000.5)}}},
        {"flags", "flag", {{"none", std::monostate{}}, {"no", false}, {"yes", true}}},
        {"texts by character", "name", {{"B", QString("B")}, {"a", QString("a")}, {"b", QString("b")}}},
        {"texts ignoring case, collated", "name",
            {{"apfel", QString("apfel")}, {"Äpfel", QString("Äpfel")}, {"Birne", QString("Birne")},
                {"zebra", QString("zebra")}},
            true},
    };
    // Case-insensitive text follows the user's collation, so de_DE decides where Äpfel falls
    // between apfel and Birne.
    UserLocale::set("de_DE");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        // A new in-memory context for each case, whatever the backing, so only this case's rows
        // are sorted.
        context = ObjectContext::inMemory(classes());
        // Inserted in reverse so that insertion order never passes for sort order.
        for (auto row = c.rowsInOrder.rbegin(); row != c.rowsInOrder.rend(); ++row) {
            ManagedObject *object = context->insertNewObject("Parent");
            object->setValue(c.keyPath, row->key);
            // When the key is the name itself, the name row is not written a second time.
            if (std::string_view(c.keyPath) != "name")
                object->setValue("name", QString(row->name));
        }
        QStringList expected;
        for (const Row &row : c.rowsInOrder)
            expected << (std::string_view(c.keyPath) == "name" ? std::get<QString>(row.key)
                                                               : QString(row.name));
        // With the case-sensitive comparison, texts sort by character, so B comes before a.
        const SortDescriptor ascending[] = {{c.keyPath, true, c.caseInsensitive}};
        EXPECT_EQ(names(context->fetch("Parent", nullptr, ascending)), expected);
        const SortDescriptor descending[] = {{c.keyPath, false, c.caseInsensitive}};
        // Reversing the whole list works because no two rows tie: absent values come first going
        // up and last going down.
        std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(names(context->fetch("Parent", nullptr, descending)), expected);
    }
}

TEST_P(ObjectContextTest, SortIsStableAndLaterKeysBreakTies)
{
    const struct {
        const char *name;
        std::int64_t count;
        double ratio;
    } rows[] = {{"a", 2, 1}, {"b", 1, 9}, {"c", 2, 0}, {"d", 1, 9}, {"e", 2, 1}};
    for (const auto &row : rows) {
        ManagedObject *object = insert("Parent", row.name);
        object->setValue("count", row.count);
        object->setValue("ratio", row.ratio);
    }
    const SortDescriptor byCount[] = {{"count"}};
    // Ties keep insertion order: b and d (count 1) come first, then a, c and e.
    EXPECT_EQ(names(context->fetch("Parent", nullptr, byCount)), QStringList({"b", "d", "a", "c", "e"}));
    const SortDescriptor byCountThenRatioDown[] = {{"count"}, {"ratio", false}};
    // Within count 2, ratio going down puts a and e (1) before c (0), and a stays before e by
    // insertion.
    EXPECT_EQ(names(context->fetch("Parent", nullptr, byCountThenRatioDown)),
        QStringList({"b", "d", "a", "e", "c"}));
}

TEST_P(ObjectContextTest, SortKeysFollowToOneKeyPaths)
{
    ManagedObject *zed = insert("Parent", "Zed");
    ManagedObject *amy = insert("Parent", "Amy");
    ManagedObject *first = insert("Child", "first");
    ManagedObject *second = insert("Child", "second");
    insert("Child", "orphan");
    first->setToOne(rel(*first, "parent"), zed);
    second->setToOne(rel(*second, "parent"), amy);
    const SortDescriptor byParentName[] = {{"parent.name"}};
    EXPECT_EQ(
        names(context->fetch("Child", nullptr, byParentName)), QStringList({"orphan", "second", "first"}));
}

TEST_P(ObjectContextTest, DeletingNullifiesEveryLinkAndDestroysNothingElse)
{
    ManagedObject *parent = insert("Parent", "parent");
    ManagedObject *other = insert("Parent", "other");
    ManagedObject *child = insert("Child", "child");
    ManagedObject *tag = insert("Tag", "tag");
    child->setToOne(rel(*child, "parent"), parent);
    // bookmark points to the same parent through a link without inverse, which deleting must clear
    // as well.
    child->setToOne(rel(*child, "bookmark"), parent);
    parent->addToMany(rel(*parent, "tags"), tag);
    other->addToMany(rel(*other, "tags"), tag);
    // Saved first, so the delete below removes a stored object and the next notification shows
    // updates rather than inserts.
    ASSERT_TRUE(saveAndCapture().inserted.size() == 4);

    context->deleteObject(parent);

    EXPECT_EQ(names(context->fetch("Parent")), QStringList({"other"}));
    EXPECT_EQ(context->count("Child"), 1u);
    EXPECT_EQ(context->count("Tag"), 1u);
    EXPECT_TRUE(isAbsent(child->value("parent")));
    EXPECT_TRUE(isAbsent(child->value("bookmark"))) << "a link without inverse must not dangle";
    // The tag survives and only loses the deleted parent from its inverse list.
    EXPECT_EQ(tag->toMany(rel(*tag, "parents")), std::vector<ManagedObject *>({other}));
    EXPECT_TRUE(parent->toMany(rel(*parent, "children")).empty());
    // The deleted object's own to-many lists are emptied too.
    EXPECT_TRUE(parent->toMany(rel(*parent, "tags")).empty());

    const SaveNotification saved = saveAndCapture();
    EXPECT_EQ(saved.deleted, std::vector<ManagedObject *>({parent}));
    // child and tag count as updated because their links changed; other does not, as nothing on it
    // changed.
    EXPECT_EQ(sorted(saved.updated), sorted({child, tag}));
    EXPECT_TRUE(saved.inserted.empty());
}

TEST_P(ObjectContextTest, DeletingAChildLeavesItsParent)
{
    ManagedObject *parent = insert("Parent", "parent");
    ManagedObject *child = insert("Child", "child");
    child->setToOne(rel(*child, "parent"), parent);
    context->deleteObject(child);
    EXPECT_EQ(context->count("Parent"), 1u);
    EXPECT_TRUE(parent->toMany(rel(*parent, "children")).empty());
}

TEST_P(ObjectContextTest, ContentObserversHearInsertsAndDeletesBeforeAnySave)
{
    std::vector<std::pair<ObjectContext::ContentChange, ManagedObject *>> heard;
    const auto token
        = context->addContentObserver([&](ObjectContext::ContentChange change, ManagedObject *object) {
              heard.emplace_back(change, object);
          });
    ManagedObject *kept = insert("Parent", "kept");
    ManagedObject *dropped = insert("Child", "dropped");
    context->deleteObject(dropped);
    context->deleteObject(dropped); // already gone: no second announcement
    kept->setValue("name", QStringLiteral("renamed")); // a change of a value is no content change
    using Change = ObjectContext::ContentChange;
    // Only inserts and deletes are told, in the order they were made, each at once and before any
    // save.
    EXPECT_EQ(heard,
        (std::vector<std::pair<Change, ManagedObject *>>{
            {Change::inserted, kept}, {Change::inserted, dropped}, {Change::deleted, dropped}}));

    context->removeContentObserver(token);
    insert("Parent", "unheard");
    // After removal the next insert is not heard, so the count stays at three.
    EXPECT_EQ(heard.size(), 3u);
}

// A party that observes a save may be let go of by another observer of the same save (the shell
// drops its sync engine when a save asks for a synchronisation): once removed, it is not told.
TEST_P(ObjectContextTest, AnObserverRemovedWhileASaveIsToldIsNotTold)
{
    struct Kind {
        const char *name;
        // add registers an observer that calls told when it runs; remove takes the token that add
        // returned.
        std::function<ObjectContext::Token(ObjectContext &, std::function<void()>)> add;
        std::function<void(ObjectContext &, ObjectContext::Token)> remove;
    };
    const std::vector<Kind> kinds = {
        {"did-save",
            [](ObjectContext &context, std::function<void()> told) {
                return context.addDidSaveObserver([told](const SaveNotification &) { told(); });
            },
            [](ObjectContext &context, ObjectContext::Token token) { context.removeDidSaveObserver(token); }},
        {"save result",
            [](ObjectContext &context, std::function<void()> told) {
                return context.addSaveResultObserver([told](const Status &) { told(); });
            },
            [](ObjectContext &context, ObjectContext::Token token) {
                context.removeSaveResultObserver(token);
            }},
    };
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.name);
        auto alive = std::make_unique<int>(0);
        ObjectContext::Token later = 0;
        // When told, the first observer removes the later one and frees alive; if the later one
        // still ran after that, its ASSERT would fail on the null pointer.
        const ObjectContext::Token first = kind.add(*context, [&] {
            kind.remove(*context, later);
            alive.reset();
        });
        later = kind.add(*context, [&] {
            ASSERT_TRUE(alive) << "told after it was removed";
            ++*alive;
        });
        insert("Parent", QString::fromLatin1(kind.name));
        ASSERT_TRUE(context->save().ok());
        // alive is null only if the first observer ran during the save.
        EXPECT_FALSE(alive);
        // Removed at the end of the round, or it would be told of the next round's save and act on
        // this round's locals.
        kind.remove(*context, first);
    }
}

TEST_P(ObjectContextTest, SaveReportsWhatItWroteAndLeavesNothingPending)
{
    ManagedObject *kept = insert("Parent", "kept");
    ManagedObject *changed = insert("Parent", "changed");
    ManagedObject *removed = insert("Parent", "removed");
    // One save reports all three inserts and leaves no pending change.
    ASSERT_EQ(saveAndCapture().inserted.size(), 3u);
    EXPECT_FALSE(context->hasChanges());

    changed->setValue("name", QString("changed again"));
    changed->setValue("count", std::int64_t(3));
    kept->setValue("name", QString("kept")); // the same value: no change
    context->deleteObject(removed);
    ManagedObject *added = insert("Parent", "added");
    // Inserted and deleted before any save, so it appears in none of the notification's lists.
    ManagedObject *discarded = insert("Parent", "discarded");
    context->deleteObject(discarded);
    EXPECT_TRUE(context->hasChanges());

    // Deleted objects stay readable while the observers look at them.
    QString deletedName;
    // Added before saveAndCapture's own observer; it reads the deleted object's name while the
    // save is being told.
    const auto token = context->addDidSaveObserver([&](const SaveNotification &n) {
        for (ManagedObject *object : n.deleted)
            deletedName = std::get<QString>(object->value("name"));
    });
    const SaveNotification saved = saveAndCapture();
    context->removeDidSaveObserver(token);
    EXPECT_EQ(saved.inserted, std::vector<ManagedObject *>({added}));
    EXPECT_EQ(saved.updated, std::vector<ManagedObject *>({changed}));
    EXPECT_EQ(saved.deleted, std::vector<ManagedObject *>({removed}));
    EXPECT_EQ(deletedName, "removed");
    EXPECT_FALSE(context->hasChanges());
    // The survivors come back in their original insertion order.
    EXPECT_EQ(names(context->fetch("Parent")), QStringList({"kept", "changed again", "added"}));
}

TEST_P(ObjectContextTest, SaveStampsChangedDateWithoutMakingTheObjectChangedAgain)
{
    auto *object = static_cast<TestObject *>(insert("Parent", "p"));
    auto *untouched = static_cast<TestObject *>(insert("Parent", "q"));
    ASSERT_TRUE(context->save().ok());
    // The insert counts as a change, so the first save stamps the fixed clock time.
    EXPECT_EQ(object->value("changedDate"), Value(Timestamp::fromSecondsSinceEpoch(1'700'000'000)));
    EXPECT_FALSE(context->hasChanges());

    // The clock moves on 60 seconds, so a new stamp can be told from the old one.
    Clock::fix(Timestamp::fromSecondsSinceEpoch(1'700'000'060));
    object->setValue("count", std::int64_t(1));
    const SaveNotification saved = saveAndCapture();
    EXPECT_EQ(saved.updated, std::vector<ManagedObject *>({object}));
    EXPECT_EQ(object->value("changedDate"), Value(Timestamp::fromSecondsSinceEpoch(1'700'000'060)));
    EXPECT_EQ(untouched->value("changedDate"), Value(Timestamp::fromSecondsSinceEpoch(1'700'000'000)));
    // The will-save hook ran once per save for object and only at the first save for untouched, so
    // stamping changedDate does not start another round of changes.
    EXPECT_EQ(object->willSaveCalls, 2);
    EXPECT_EQ(untouched->willSaveCalls, 1);
    EXPECT_FALSE(context->hasChanges());
}

TEST_P(ObjectContextTest, AnObjectThatAWillSaveHookChangesIsSavedWithIt)
{
    auto *trigger = static_cast<TestObject *>(insert("Parent", "trigger"));
    auto *follower = static_cast<TestObject *>(insert("Parent", "follower"));
    ASSERT_TRUE(context->save().ok());
    // The hook changes follower during the save, so follower joins the same save and gets its own
    // hook call.
    trigger->onWillSave = [follower] { follower->setValue("flag", true); };
    trigger->setValue("count", std::int64_t(1));
    const SaveNotification saved = saveAndCapture();
    EXPECT_EQ(sorted(saved.updated), sorted({trigger, follower}));
    // Two hook calls: one from the first save and one from being drawn into this save.
    EXPECT_EQ(follower->willSaveCalls, 2);
    EXPECT_FALSE(context->hasChanges());
}

TEST_P(ObjectContextTest, ASaveWithoutChangesTellsNobody)
{
    int told = 0;
    context->addDidSaveObserver([&](const SaveNotification &) { ++told; });
    // With nothing pending, save succeeds and tells no observer.
    EXPECT_TRUE(context->save().ok());
    EXPECT_EQ(told, 0);
}

TEST_P(ObjectContextTest, ARemovedObserverIsNotTold)
{
    int first = 0;
    int second = 0;
    const auto token = context->addDidSaveObserver([&](const SaveNotification &) { ++first; });
    context->addDidSaveObserver([&](const SaveNotification &) { ++second; });
    context->removeDidSaveObserver(token);
    insert("Tag", "t");
    ASSERT_TRUE(context->save().ok());
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_P(ObjectContextTest, AChangeToADeletedObjectDoesNotBringItBack)
{
    ManagedObject *parent = insert("Parent", "p");
    ASSERT_TRUE(context->save().ok());
    context->deleteObject(parent);
    // A change made after the delete is dropped, so the object is listed as deleted only.
    parent->setValue("name", QString("changed after delete"));
    context->deleteObject(parent); // twice is once
    const SaveNotification saved = saveAndCapture();
    EXPECT_EQ(saved.deleted, std::vector<ManagedObject *>({parent}));
    EXPECT_TRUE(saved.updated.empty());
    EXPECT_EQ(context->count("Parent"), 0u);
}

TEST_P(ObjectContextTest, DeferredSavesWaitAndThenGoOutAsOne)
{
    int told = 0;
    context->addDidSaveObserver([&](const SaveNotification &) { ++told; });
    // While deferred, save reports success but writes nothing and tells no one, so the changes
    // keep adding up.
    context->setSavesDeferred(true);
    insert("Parent", "first");
    ASSERT_TRUE(context->save().ok());
    insert("Parent", "second");
    ASSERT_TRUE(context->save().ok());
    EXPECT_EQ(told, 0);
    EXPECT_TRUE(context->hasChanges());

    context->setSavesDeferred(false);
    // Ending the deferral does not save by itself; the next save writes both inserts in one
    // notification, in insertion order.
    const SaveNotification saved = saveAndCapture();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(names(saved.inserted), QStringList({"first", "second"}));
    EXPECT_FALSE(context->hasChanges());
}

// However it was typed, a text no store can pass on to the user's other computers is refused at the
// save, in a new object and in a changed one; the save writes nothing and the changes stay pending.
TEST_P(ObjectContextTest, ATextLongerThanTheLimitFailsTheSaveAndStaysPending)
{
    // longest is exactly at the limit and saves; one more character is refused.
    const QString longest(ValueLimits::maxTextLength, u'x');
    const struct {
        const char *name;
        std::function<ManagedObject *()> pending;
    } rows[] = {
        {"a new object", [&] { return insert("Child", longest + u'x'); }},
        {"a changed object",
            [&] {
                ManagedObject *object = insert("Parent", "short");
                // This save must succeed so that the too-long name that follows is a change to a
                // stored object, not part of an insert.
                EXPECT_TRUE(context->save().ok());
                object->setValue("name", longest + u'x');
                return object;
            }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ManagedObject *object = row.pending();
        int told = 0;
        const auto token = context->addDidSaveObserver([&](const SaveNotification &) { ++told; });
        const Status refused = context->save();
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().code, StoreErrors::TextTooLong);
        // details names the entity and the attribute, as in Child.name.
        EXPECT_EQ(refused.error().details,
            QString::fromUtf8(object->entity().name.data(), qsizetype(object->entity().name.size()))
                + QStringLiteral(".name"));
        // The message includes the refused length, which is the limit plus one.
        EXPECT_TRUE(refused.error().message.contains(QString::number(ValueLimits::maxTextLength + 1)));
        EXPECT_EQ(told, 0);
        // The refused save leaves every change pending and tells no observer.
        EXPECT_TRUE(context->hasChanges());

        // Cutting the name back to the limit lets the same pending changes save, and the observer
        // is told once.
        object->setValue("name", longest);
        EXPECT_TRUE(context->save().ok());
        EXPECT_EQ(told, 1);
        context->removeDidSaveObserver(token);
    }
}

// Each test runs once per backing; the lambda names the two runs InMemory and OnDisk in the test
// names.
INSTANTIATE_TEST_SUITE_P(Backings, ObjectContextTest, testing::Values(Backing::Memory, Backing::File),
    [](const testing::TestParamInfo<Backing> &info) {
        return info.param == Backing::Memory ? "InMemory" : "OnDisk";
    });

} // namespace
