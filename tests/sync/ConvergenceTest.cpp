#include "SyncComputers.h"

#include <algorithm>
#include <random>
#include <set>

namespace {

// Random offline work on three computers whose clocks disagree, with files exchanged in random
// subsets and orders. Afterwards every computer, and new computers that receive all files in other
// orders and with copies, hold the same store; no object created is lost and no deleted one returns.
class Convergence {
public:
    explicit Convergence(unsigned seed)
        : random_(seed)
    {
        computers_[1].wallMs += 60 * 60 * 1000; // an hour ahead
        computers_[2].wallMs -= 30 * 60 * 1000; // half an hour behind
        for (Computer &computer : computers_)
            computer.attach();
    }

    void run(int steps)
    {
        for (int step = 0; step < steps; ++step) {
            Computer &computer = pick(computers_);
            computer.wallMs += chance(0.5) ? 0 : std::int64_t(number(1, 90'000));
            edit(computer);
            computer.save();
            if (chance(0.3))
                exchangeSome(pick(computers_), pick(computers_));
        }
    }

    void exchangeEverything()
    {
        for (Computer &to : computers_)
            for (const Computer &from : computers_)
                if (&to != &from)
                    to.receiveAll(from);
        for (Computer &computer : computers_)
            computer.merge();
    }

    const std::array<Computer, 3> &computers() const { return computers_; }
    const std::set<QString> &created() const { return created_; }
    const std::set<QString> &deleted() const { return deleted_; }

    // Every file any computer wrote, with the computer that has it.
    std::vector<std::pair<const Computer *, QString>> allFiles() const
    {
        std::vector<std::pair<const Computer *, QString>> files;
        for (const Computer &computer : computers_)
            for (const QString &file : computer.files())
                files.push_back({&computer, file});
        return files;
    }

    std::mt19937 &random() { return random_; }

private:
    bool chance(double probability) { return std::bernoulli_distribution(probability)(random_); }
    int number(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random_); }
    template <class Range> typename Range::value_type &pick(Range &range)
    {
        return range[std::size_t(number(0, int(std::size(range)) - 1))];
    }

    template <class T> T *any(Computer &computer)
    {
        std::vector<ManagedObject *> objects = computer.context->fetch(T::entityName);
        return objects.empty() ? nullptr : static_cast<T *>(pick(objects));
    }

    template <class T> T *created(Computer &computer)
    {
        T *object = computer.insert<T>();
        created_.insert(object->uniqueIdentifier());
        return object;
    }

    void edit(Computer &computer)
    {
        const QString text = QStringLiteral("t%1").arg(number(0, 999));
        switch (number(0, 9)) {
        case 0:
            created<OLAuftraggeber>(computer)->setName(text);
            break;
        case 1:
            if (auto *job = created<OLAuftrag>(computer)) {
                job->setName(text);
                job->setAuftraggeber(any<OLAuftraggeber>(computer));
            }
            break;
        case 2:
            created<OLAufgabe>(computer)->setAuftrag(any<OLAuftrag>(computer));
            break;
        case 3:
        case 4:
            if (auto *record = created<OLEintrag>(computer)) {
                record->setAuftrag(any<OLAuftrag>(computer));
                record->setStartZeit(Timestamp::fromSecondsSinceEpoch(1'765'000'000 + number(0, 100'000)));
            }
            break;
        case 5:
            if (auto *record = any<OLEintrag>(computer))
                record->setNotiz(text);
            break;
        case 6:
            if (auto *record = any<OLEintrag>(computer))
                record->setAuftrag(any<OLAuftrag>(computer));
            break;
        case 7:
            if (auto *job = any<OLAuftrag>(computer)) {
                job->setName(text);
                job->setStundensatz(Decimal::fromInt(number(10, 200)));
            }
            break;
        case 8:
            if (auto *task = any<OLAufgabe>(computer))
                task->setAuftrag(any<OLAuftrag>(computer));
            break;
        case 9:
            deleteAny(computer);
            break;
        }
    }

    void deleteAny(Computer &computer)
    {
        ManagedObject *victim = number(0, 3) == 0 ? static_cast<ManagedObject *>(any<OLAuftrag>(computer))
                                                  : static_cast<ManagedObject *>(any<OLEintrag>(computer));
        if (!victim)
            return;
        deleted_.insert(victim->uniqueIdentifier());
        computer.context->deleteObject(victim);
    }

    void exchangeSome(Computer &to, const Computer &from)
    {
        QStringList files = from.files();
        std::shuffle(files.begin(), files.end(), random_);
        files = files.mid(0, number(0, int(files.size())));
        for (const QString &file : files)
            to.receive(from, file);
        to.merge();
    }

    std::mt19937 random_;
    std::array<Computer, 3> computers_;
    std::set<QString> created_;
    std::set<QString> deleted_;
};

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

} // namespace
