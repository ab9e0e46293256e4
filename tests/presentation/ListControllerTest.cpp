/*
 * Exercises ListController over the client entity of a ModelTest context. It checks which objects
 * the controller arranges under a filter predicate and sort descriptors, and when it picks up
 * inserts, deletes and attribute edits. It also checks how the selection follows its objects and
 * what the observer hears. Inserts are deferred: they are arranged at the next read and announced
 * once the Qt event loop runs. Deletes and the controller's own setters take effect and announce
 * at once. contentNumber() serves as the marker that the set of listed objects changed, as opposed
 * to only their order or the selection.
 */
#include "presentation/ListController.h"
#include "model/ModelBuilders.h"

#include <QCoreApplication>

#include <algorithm>
#include <functional>

namespace {

class ListControllerTest : public ModelTest {
protected:
    // Casts each object to a client, which holds because the fixture's controller lists that
    // entity alone.
    QStringList names(const std::vector<ManagedObject *> &objects) const
    {
        QStringList result;
        for (ManagedObject *object : objects)
            result << static_cast<OLAuftraggeber *>(object)->name();
        return result;
    }
    QStringList arranged() const { return names(list.arrangedObjects()); }

    Predicate nameContains(const QString &part) const
    {
        return Predicate::parse(QStringLiteral("name contains[cd] %@"), {part}).value();
    }

    ListController list{*context, std::string(OLAuftraggeber::entityName)};
    // Counts observer calls; a test zeroes it where setup steps before the checks could already
    // have announced.
    int heard = 0;
};

TEST_F(ListControllerTest, ArrangesTheEntityByPredicateAndSortKeys)
{
    client("beta");
    client("Alpha");
    client("gamma");
    // Same context but another entity, to show the controller lists only the entity it was built
    // for.
    context->insertNewObject(OLAuftrag::entityName); // another entity never shows
    list.setSortDescriptors({{QStringLiteral("name"), true, true}});
    // The second descriptor field is the ascending flag; the next block sets it to false to get
    // the reverse order.
    EXPECT_EQ(arranged(), QStringList({"Alpha", "beta", "gamma"}));

    list.setFilterPredicate(nameContains("a"));
    list.setSortDescriptors({{QStringLiteral("name"), false, true}});
    EXPECT_EQ(arranged(), QStringList({"gamma", "beta", "Alpha"}));

    // Clearing the filter with nullopt brings back every client, not just those that matched.
    list.setFilterPredicate(std::nullopt);
    EXPECT_EQ(arranged().size(), 3);
}

TEST_F(ListControllerTest, InsertsAreArrangedWithTheValuesTheirCreatorSets)
{
    client("b");
    list.setSortDescriptors({{QStringLiteral("name"), true, false}});
    list.setFilterPredicate(nameContains("a"));
    list.setObserver([this](ListController::Change) { ++heard; });
    // Zeroed once the observer is in place, so only the two inserts below are counted.
    heard = 0;

    // The creator names the object after inserting it; the filter and the order see the name.
    client("a1");
    client("a0");
    // "b" stays out because its name has no "a". The two new names are already sorted although no
    // event has run.
    EXPECT_EQ(arranged(), QStringList({"a0", "a1"})) << "a read arranges pending inserts at once";
    EXPECT_EQ(heard, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(heard, 1) << "one announcement for a burst of inserts, when the event loop runs";
}

TEST_F(ListControllerTest, InsertsReachTheObserverWithoutAnyRead)
{
    list.setObserver([this](ListController::Change) { ++heard; });
    client("new");
    QCoreApplication::processEvents();
    // The insert was announced even though nothing read the list before processEvents.
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(arranged(), QStringList({"new"}));
}

TEST_F(ListControllerTest, DeletesLeaveTheListAndTheSelectionAtOnce)
{
    OLAuftraggeber *a = client("a");
    OLAuftraggeber *b = client("b");
    OLAuftraggeber *c = client("c");
    list.setSortDescriptors({{QStringLiteral("name"), true, false}});
    const std::vector<ManagedObject *> bc{b, c};
    list.setSelectedObjects(bc);
    list.setObserver([this](ListController::Change) { ++heard; });

    // A deletion is announced synchronously, with no event loop run, unlike an insert.
    context->deleteObject(b);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(arranged(), QStringList({"a", "c"}));
    EXPECT_EQ(list.selectedObjects(), std::vector<ManagedObject *>({c}));
    // c is now at position 1 of [a, c], so the index moves with the remaining selected object.
    EXPECT_EQ(list.selectionIndex(), 1u);

    // The save frees the deleted object; the list must hold no pointer to it by then.
    ASSERT_TRUE(context->save().ok());
    // Pointer equality with the survivors shows the list holds only the objects the save left
    // alive.
    EXPECT_EQ(list.arrangedObjects(), std::vector<ManagedObject *>({a, c}));
}

TEST_F(ListControllerTest, AChangedAttributeDoesNotRearrange)
{
    client("a");
    OLAuftraggeber *b = client("b");
    list.setSortDescriptors({{QStringLiteral("name"), true, false}});
    // By name, b now sorts first ("0" before "a"), yet the arrangement is left as it was.
    b->setName(QStringLiteral("0"));
    EXPECT_EQ(arranged(), QStringList({"a", "0"})) << "the row stays where it is while it is edited";

    // Setting the same descriptors again is enough to re-sort with the edited value.
    list.setSortDescriptors(list.sortDescriptors());
    EXPECT_EQ(arranged(), QStringList({"0", "a"}));
}

TEST_F(ListControllerTest, TheSelectionFollowsItsObjectsAndLeavesWithThem)
{
    OLAuftraggeber *apple = client("apple");
    OLAuftraggeber *berry = client("berry");
    client("cherry");
    list.setSortDescriptors({{QStringLiteral("name"), true, false}});
    EXPECT_EQ(list.selectionIndex(), ListController::noSelection);
    EXPECT_TRUE(list.selectedObjects().empty());

    list.setSelectionIndex(1);
    EXPECT_EQ(list.selectedObjects(), std::vector<ManagedObject *>({berry}));
    list.setSortDescriptors({{QStringLiteral("name"), false, false}});
    EXPECT_EQ(list.selectionIndex(), 1u) << "berry stays in the middle";

    const std::vector<ManagedObject *> both{apple, berry};
    list.setSelectedObjects(both);
    // In descending order berry comes before apple, so the index reports berry's position.
    EXPECT_EQ(list.selectionIndex(), 1u) << "the first selected in the list's order";
    list.setFilterPredicate(nameContains("rr"));
    EXPECT_EQ(list.selectedObjects(), std::vector<ManagedObject *>({berry})) << "apple left the list";

    list.setSelectionIndex(7);
    // An index past the end clears the selection instead of being kept or clamped.
    EXPECT_EQ(list.selectionIndex(), ListController::noSelection);
}

TEST_F(ListControllerTest, RemovingTheSelectionDeletesFromTheContextWithoutSaving)
{
    client("a");
    client("b");
    // Saved first, so that hasChanges() below can only come from the removal.
    ASSERT_TRUE(context->save().ok());
    list.setSortDescriptors({{QStringLiteral("name"), true, false}});
    list.setSelectionIndex(1);
    list.removeSelectedObjects();
    EXPECT_EQ(arranged(), QStringList({"a"}));
    EXPECT_EQ(context->count(OLAuftraggeber::entityName), 1u);
    // The deletion waits in the context until the next save.
    EXPECT_TRUE(context->hasChanges());
    EXPECT_EQ(list.selectionIndex(), ListController::noSelection);
}

TEST_F(ListControllerTest, TheObserverHearsWhetherTheListOrOnlyTheSelectionChanged)
{
    using Change = ListController::Change;
    OLAuftraggeber *a = client("a");
    client("b");
    std::vector<Change> changes;
    list.setObserver([&](Change change) { changes.push_back(change); });
    // Each case runs on the list the previous case left, so their order matters. The filter case
    // sees the inserted "d", and the deletion acts on a under that filter.
    const struct {
        const char *what;
        std::function<void()> act;
        Change heard;
        bool otherObjects; // what was summed over the list is out of date
    } cases[] = {
        {"a picked row", [&] { list.setSelectionIndex(1); }, Change::selection, false},
        {"picked objects", [&] { list.setSelectedObjects(std::vector<ManagedObject *>{a}); },
            Change::selection, false},
        {"a new order",
            [&] {
                list.setSortDescriptors({{QStringLiteral("name"), false, false}});
            },
            Change::arrangement, false},
        {"a new order with an insert pending",
            [&] {
                client("d");
                list.setSortDescriptors({{QStringLiteral("name"), true, false}});
                QCoreApplication::processEvents();
            },
            Change::arrangement, true},
        {"a new filter", [&] { list.setFilterPredicate(nameContains("a")); }, Change::arrangement, true},
        {"a deletion", [&] { context->deleteObject(a); }, Change::arrangement, true},
        {"an insertion",
            [&] {
                client("c");
                QCoreApplication::processEvents();
            },
            Change::arrangement, true},
    };
    for (const auto &each : cases) {
        changes.clear();
        // Taken before the act; it must move exactly when the case sets otherObjects, so a
        // selection change or a bare reorder leaves it alone.
        const std::uint64_t before = list.contentNumber();
        each.act();
        ASSERT_FALSE(changes.empty()) << each.what;
        // Every announcement during one act must be of the expected kind, not just one of them.
        EXPECT_TRUE(std::ranges::all_of(changes, [&](Change change) { return change == each.heard; }))
            << each.what;
        EXPECT_EQ(list.contentNumber() != before, each.otherObjects) << each.what;
    }
}

} // namespace
