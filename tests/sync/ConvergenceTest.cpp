#include "ConvergenceRun.h"

#include "sync/DeviceIdentity.h"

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

// Edits saved while detached after the others' files arrived, a restore of an older backup and a
// data folder copied to a fourth computer: after each, every computer holds the store that the files
// make, a restore deletes nothing anywhere, and the copy writes under an identity of its own.
TEST(ConvergenceTest, DetachedEditsRestoresAndCopiedFoldersLoseNothing)
{
    for (unsigned seed : {21u, 22u, 23u}) {
        SCOPED_TRACE(seed);
        Convergence run(seed);
        auto &computers = run.computers();
        const std::vector<Computer *> firstTwo{&computers[0], &computers[1]};
        run.run(40);
        run.exchangeEverything();
        run.exchangeEverything();
        const std::unique_ptr<ObjectContext> backup = copyOf(*computers[0].context);

        Computer &away = computers[2];
        away.engine.detach();
        run.run(30, firstTwo);
        for (const Computer *other : firstTwo)
            away.receiveAll(*other);
        run.run(15, firstTwo);
        away.attach();
        run.exchangeEverything();
        run.exchangeEverything();
        run.check(run.everyone(), "after edits saved while detached");

        const std::set<QString> beforeRestore = identifiersIn(*computers[1].context);
        computers[0].restore(*backup);
        computers[0].attach();
        run.exchangeEverything();
        run.exchangeEverything();
        run.check(run.everyone(), "after a restore");
        const std::set<QString> afterRestore = identifiersIn(*computers[1].context);
        EXPECT_TRUE(std::includes(
            afterRestore.begin(), afterRestore.end(), beforeRestore.begin(), beforeRestore.end()))
            << "a restore deletes nothing";

        Computer copy(computers[1].wallMs + 1000, copyOf(*computers[1].context));
        for (const char *note :
            {DeviceIdentity::fileName, DeviceIdentity::homeFileName, AppliedFiles::fileName})
            ASSERT_TRUE(QFile::copy(computers[1].besideStore.filePath(QString::fromLatin1(note)),
                copy.besideStore.filePath(QString::fromLatin1(note))));
        copy.receiveAll(computers[1]);
        const SyncReport joined = copy.attach();
        EXPECT_EQ(joined.notices.size(), 1u);
        EXPECT_NE(copy.engine.device(), computers[1].engine.device());
        copy.insert<OLAuftraggeber>()->setName(QStringLiteral("made on the copy"));
        copy.save();
        run.run(20);
        const std::vector<Computer *> four{&computers[0], &computers[1], &computers[2], &copy};
        run.exchangeEverything(four);
        run.exchangeEverything(four);
        run.check(four, "with a copied data folder");
        EXPECT_EQ(run.faults(), std::vector<std::string>());
    }
}

} // namespace
