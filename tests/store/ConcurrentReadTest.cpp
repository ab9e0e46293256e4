// A reader beside a writer, each on a connection of its own: every load sees each save whole or not
// at all.
#include "store/StoreTestEntities.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace StoreTestEntities;

namespace {

std::size_t childrenWithoutParent(ObjectContext &context)
{
    std::size_t orphans = 0;
    for (ManagedObject *child : context.fetch("Child"))
        if (!child->toOne(rel(*child, "parent")))
            ++orphans;
    return orphans;
}

TEST(ConcurrentReadTest, AReaderNeverSeesHalfOfASave)
{
    StoreFile file;
    {
        // Enough rows that a load takes a while, so that saves land between its tables.
        std::unique_ptr<ObjectContext> context = file.open();
        ASSERT_TRUE(context);
        for (int i = 0; i < 500; ++i) {
            ManagedObject *parent = context->insertNewObject("Parent");
            ManagedObject *child = context->insertNewObject("Child");
            child->setToOne(rel(*child, "parent"), parent);
        }
        ASSERT_TRUE(context->save().ok());
    }

    std::atomic<bool> reading{true};
    std::atomic<int> saves{0};
    std::thread writer([&] {
        std::unique_ptr<ObjectContext> context = file.open();
        while (context && reading) {
            // Each save adds a parent and its child together.
            ManagedObject *parent = context->insertNewObject("Parent");
            ManagedObject *child = context->insertNewObject("Child");
            child->setToOne(rel(*child, "parent"), parent);
            if (context->save().ok())
                ++saves;
            // A writer saving without a pause would hold the file nearly all the time and starve
            // the reader's open; a person's saves come far slower than this.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    int reads = 0;
    for (int attempt = 0; attempt < 50 && reads < 10; ++attempt) {
        // A reader that finds the file locked beyond its wait (a slow commit on a loaded machine)
        // has read nothing and says so; only what a reader does read must be whole.
        Result<std::unique_ptr<ObjectContext>> context = file.tryOpen(PersistentStore::Access::ReadOnly);
        if (!context)
            continue;
        ++reads;
        EXPECT_EQ(childrenWithoutParent(*context.value()), 0u) << "read " << reads;
    }
    reading = false;
    writer.join();
    EXPECT_GT(reads, 0);
    EXPECT_GT(saves, 0);
}

} // namespace
