#include "presentation/SaveFailureNotice.h"

#include "model/OLEintrag.h"
#include "store/StoreErrors.h"
#include "support/FailingStore.h"

namespace {

TEST(SaveFailureNotice, HoldsTheFailureUntilASaveGoesThroughAndRetrySavesThePendingChanges)
{
    FailingStore store;
    SaveFailureNotice notice(store.context(), store.path());
    int told = 0;
    notice.setChangeObserver([&] { ++told; });
    EXPECT_FALSE(notice.currentError());

    store.setFailing(true);
    store.context().insertNewObject(OLEintrag::entityName);
    const Status failed = store.context().save();
    ASSERT_FALSE(failed);
    ASSERT_TRUE(notice.currentError());
    // Told in the store's terms, never with SQLite's statement.
    EXPECT_EQ(notice.currentError()->message, StoreErrors::fromSqlite(failed.error(), store.path()).message);
    EXPECT_FALSE(notice.currentError()->details.contains(QStringLiteral("INSERT")));
    EXPECT_EQ(told, 1);

    // Still failing: still shown, and the window hears of the new attempt.
    EXPECT_FALSE(notice.retry());
    EXPECT_TRUE(notice.currentError());
    EXPECT_EQ(told, 2);
    EXPECT_TRUE(store.context().hasChanges());

    store.setFailing(false);
    EXPECT_TRUE(notice.retry());
    EXPECT_FALSE(notice.currentError());
    EXPECT_EQ(told, 3);
    EXPECT_FALSE(store.context().hasChanges());

    // Saves that go through while nothing is shown leave the window alone.
    ASSERT_TRUE(store.context().save());
    EXPECT_EQ(told, 3);
}

} // namespace
