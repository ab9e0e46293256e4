#include "ConvergenceRun.h"

namespace {

std::set<QString> identifiersIn(const ObjectContext &context)
{
    std::set<QString> identifiers;
    for (const EntityClass &entity : chronellEntities())
        for (ManagedObject *object : context.fetch(entity.description->name))
            identifiers.insert(object->uniqueIdentifier());
    return identifiers;
}

// A new computer that receives every file in a random order, in random portions, merging after each,
// with a sync client's conflicted copy of some files beside them.
StoreContents mergedInRandomOrder(Convergence &run)
{
    Computer late;
    late.attach();
    auto files = run.allFiles();
    std::shuffle(files.begin(), files.end(), run.random());
    std::size_t next = 0;
    while (next < files.size()) {
        const std::size_t portion = std::uniform_int_distribution<std::size_t>(1, 5)(run.random());
        for (std::size_t end = std::min(files.size(), next + portion); next < end; ++next) {
            const auto &[from, file] = files[next];
            late.receive(*from, file);
            if (next % 3 == 0)
                late.copyFile(from->syncFolder.filePath(QStringLiteral("devices/") + file),
                    QString(file).replace(
                        QStringLiteral(".json"), QStringLiteral(" (conflicted copy).json")));
        }
        late.merge();
    }
    late.merge();
    return contentsOf(*late.context);
}

TEST(ConvergenceTest, EveryComputerReachesTheSameStoreWhateverTheOrderOfTheFiles)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        Convergence run(seed);
        run.run(120);
        run.exchangeEverything();
        run.exchangeEverything(); // what each wrote while merging the others' first
        run.check(run.everyone(), "at the end");
        EXPECT_EQ(run.faults(), std::vector<std::string>());

        const StoreContents reference = contentsOf(*run.computers()[0].context);
        for (const Computer &computer : run.computers())
            EXPECT_EQ(contentsOf(*computer.context), reference);
        std::set<QString> survivors;
        std::set_difference(run.created().begin(), run.created().end(), run.deleted().begin(),
            run.deleted().end(), std::inserter(survivors, survivors.end()));
        EXPECT_EQ(identifiersIn(*run.computers()[0].context), survivors);

        EXPECT_EQ(mergedInRandomOrder(run), reference);
        EXPECT_EQ(mergedInRandomOrder(run), reference);
    }
}

// A computer away for longer than the others keep their files comes back through their baselines:
// nothing it did offline is lost, nothing deleted meanwhile comes back, and after every exchange the
// stores equal what the reference model makes of all operations. New computers that receive every
// file, baselines among them, in random order reach the same store.
TEST(ConvergenceTest, AComputerAwayAcrossCompactionsComesBackThroughTheBaselines)
{
    for (unsigned seed : {11u, 12u, 13u}) {
        SCOPED_TRACE(seed);
        Convergence run(seed);
        EXPECT_EQ(awayAcrossCompactions(run), std::vector<std::string>());
        const StoreContents reference = contentsOf(*run.computers()[0].context);
        EXPECT_EQ(mergedInRandomOrder(run), reference);
    }
}

} // namespace
