/*
 * Runs three simulated computers through seeded random offline edits, partial file exchanges and
 * compactions, and checks them against a model kept apart from the engine. ReferenceModel reads
 * each change file once and folds the files a set of computers holds into the expected store, and
 * it also checks that each newly written file is stamped after everything its writer had applied.
 * Convergence drives the run: each step edits a random computer, saves, feeds any new file to the
 * model for that check, and sometimes exchanges a random subset of files. check compares each
 * computer's store with the model's fold of the files those computers hold, collecting faults as
 * text instead of failing, and awayAcrossCompactions strings these calls into one scenario and
 * returns those faults.
 */
#pragma once

// The seeded run of three computers that the convergence test checks, and that the mutation checks
// run against broken engines (tests/sync/mutants): it must find their faults.

#include "SyncComputers.h"

#include "sync/AppliedFiles.h"
#include "sync/SyncSchema.h"
#include "sync/ValueCoding.h"

#include <algorithm>
#include <random>
#include <set>
#include <sstream>
#include <string>

// What should come of all operations, computed apart from the engine from the changes in the files
// the computers wrote: per property the value with the greatest stamp, an object there once created
// and gone for good once deleted, a link to an object that is not there empty.
class ReferenceModel {
public:
    // Takes in the changes of every file of the folder copies not seen yet (each file once, by id).
    void learnFiles(const Computer &computer)
    {
        // Files are keyed by their path under devices/, so a file already learned from any
        // computer is not read again; a file that cannot be opened or decoded is not stored and is
        // tried again on a later call.
        for (const QString &file : computer.files())
            if (!changes_.contains(file))
                if (std::optional<std::vector<Change>> read = changesIn(computer, file))
                    changes_.emplace(file, std::move(*read));
    }

    // The store that the files of these computers' folder copies make.
    StoreContents expected(const std::vector<const Computer *> &computers) const
    {
        // The union of the file sets of these computers; a file held by several of them counts
        // once, and fold skips any file the model has not read.
        std::set<QString> files;
        for (const Computer *computer : computers)
            for (const QString &file : computer->files())
                files.insert(file);
        return contentsOf(fold(files));
    }

    // An edit made after seeing other edits must win over them: its stamp is greater than the stamp
    // of every winning value, creation and deletion in the files this computer has taken in.
    std::optional<std::string> causalityFault(const Computer &computer, const QString &file) const
    {
        // The list of files this computer has applied, from the place beside its store; if it
        // cannot be loaded, nothing counts as seen.
        Result<AppliedFiles> noted
            = AppliedFiles::load(computer.besideStore.path(), QStringLiteral("test place"));
        std::set<QString> seen = noted.ok() ? noted->files() : std::set<QString>{};
        // The file under check is taken out, so its own changes are not compared with themselves.
        seen.erase(file);
        std::optional<Stamp> latestSeen;
        // latestSeen is the greatest stamp that wins in the fold of the seen files.
        for (const auto &[key, object] : fold(seen))
            for (const Stamp &stamp : object.winningStamps())
                if (!latestSeen || stamp > *latestSeen)
                    latestSeen = stamp;
        auto found = changes_.find(file);
        // No check when the computer had seen nothing or the new file could not be read.
        if (!latestSeen || found == changes_.end())
            return std::nullopt;
        // Every change must be stamped strictly later; a stamp equal to latestSeen also counts as
        // a fault.
        for (const Change &change : found->second)
            if (change.stamp <= *latestSeen)
                return "an edit of " + change.object.uniqueIdentifier.toStdString() + " in "
                    + file.toStdString() + " is stamped before an edit its computer had seen";
        return std::nullopt;
    }

private:
    // Per object, the greatest creation stamp, the greatest deletion stamp and, for each property,
    // the stamp and value that win.
    struct Object {
        std::optional<Stamp> created;
        std::optional<Stamp> deleted;
        std::map<QString, std::pair<Stamp, QJsonValue>> values;

        // A deletion hides the object whatever its creation stamp: created at stamp 5 and deleted
        // at stamp 3, it is still gone.
        bool there() const { return created && !deleted; }
        std::vector<Stamp> winningStamps() const
        {
            // For a deleted object only the deletion stamp wins, since none of its values show.
            if (deleted)
                return {*deleted};
            std::vector<Stamp> stamps;
            if (created)
                stamps.push_back(*created);
            for (const auto &[property, value] : values)
                stamps.push_back(value.first);
            return stamps;
        }
    };
    using Objects = std::map<ObjectKey, Object>;

    static const SyncSchema &schema()
    {
        static const SyncSchema schema(Computer::descriptions());
        return schema;
    }

    static std::optional<std::vector<Change>> changesIn(const Computer &computer, const QString &file)
    {
        // file has the form folder/name: the part before the first slash is the device folder,
        // passed to decode as the folder the file was found in.
        QFile bytes(computer.syncFolder.filePath(QStringLiteral("devices/") + file));
        if (!bytes.open(QIODevice::ReadOnly))
            return std::nullopt;
        const qsizetype slash = file.indexOf(u'/');
        Result<ChangeBatch> batch
            = ChangeFile::decode(bytes.readAll(), file.mid(slash + 1), file.left(slash), schema());
        // A refused file gives nullopt, and learnFiles then tries it again on a later call.
        if (!batch)
            return std::nullopt;
        return std::move(batch->changes);
    }

    // Keeps the greater of the stored stamp and the new one; an empty slot takes any stamp.
    static void raise(std::optional<Stamp> &slot, const Stamp &stamp)
    {
        if (!slot || stamp > *slot)
            slot = stamp;
    }

    // Creations and deletions keep their greatest stamp and each property its latest value, so the
    // order of files gives the same result except on equal stamps, where the value folded first,
    // in the set's name order, stays.
    Objects fold(const std::set<QString> &files) const
    {
        Objects objects;
        for (const QString &file : files) {
            auto found = changes_.find(file);
            if (found == changes_.end())
                continue;
            for (const Change &change : found->second) {
                // operator[] makes an entry even when an object is only edited and never created;
                // such an entry has no creation stamp and is not there.
                Object &object = objects[change.object];
                if (change.kind == Change::Kind::creation)
                    raise(object.created, change.stamp);
                else if (change.kind == Change::Kind::deletion)
                    raise(object.deleted, change.stamp);
                else if (auto value = object.values.find(change.property);
                         value == object.values.end() || change.stamp > value->second.first)
                    object.values[change.property] = {change.stamp, change.value};
            }
        }
        return objects;
    }

    // Each present object gives an "exists" key, its identifier, a key for every non-link property
    // (the decoded winning value, or an empty Value when there is none or it does not decode), and
    // "@" plus the target for a link whose target is there; a link to an absent object gives no
    // key at all.
    static StoreContents contentsOf(const Objects &objects)
    {
        StoreContents contents;
        for (const auto &[key, object] : objects) {
            if (!object.there())
                continue;
            const QString prefix = key.entity + u'/' + key.uniqueIdentifier + u'/';
            contents[prefix] = QStringLiteral("exists");
            contents[prefix + QStringLiteral("uniqueIdentifier")] = describe(Value(key.uniqueIdentifier));
            // entity() is used without a check: every object here comes from a change that decode
            // accepted against the same schema.
            for (const SyncSchema::Property &property : schema().entity(key.entity)->properties) {
                auto value = object.values.find(property.name);
                // A property never set reads as a default QJsonValue, which is null.
                const QJsonValue json = value == object.values.end() ? QJsonValue() : value->second.second;
                if (!property.isLink()) {
                    contents[prefix + property.name]
                        = describe(ValueCoding::decode(json, property.type).value_or(Value()));
                    continue;
                }
                auto target = objects.find({property.linkDestination, json.toString()});
                // A null link turns into an empty string, so the isNull check keeps it from
                // matching an object with that identifier.
                if (!json.isNull() && target != objects.end() && target->second.there())
                    contents[prefix + property.name] = u'@' + json.toString();
            }
        }
        return contents;
    }

    std::map<QString, std::vector<Change>> changes_;
};

// Random offline work on three computers whose clocks disagree, with files exchanged in random
// subsets and orders.
class Convergence {
public:
    // The same seed gives the same run; computer 0 keeps its starting clock while 1 and 2 are set
    // off it, so stamps from different computers disagree about time.
    explicit Convergence(unsigned seed)
        : random_(seed)
    {
        computers_[1].wallMs += 60 * 60 * 1000; // an hour ahead
        computers_[2].wallMs -= 30 * 60 * 1000; // half an hour behind
        for (Computer &computer : computers_)
            computer.attach();
    }

    // Edits on every computer; files travel only between the present ones.
    void run(int steps, const std::vector<Computer *> &present)
    {
        for (int step = 0; step < steps; ++step) {
            Computer &computer = pick(computers_);
            // Half the steps leave the clock where it is and the rest advance it by 1 to 90,000
            // ms, so several edits often share a wall time.
            computer.wallMs += chance(0.5) ? 0 : std::int64_t(number(1, 90'000));
            edit(computer);
            // The file list before saving; any file there after the save and not before was
            // written by this save, and only such files get the causality check.
            const QStringList before = computer.files();
            computer.save();
            for (const QString &file : computer.files())
                if (!before.contains(file)) {
                    // The model must learn the new file first, since causalityFault looks its
                    // changes up in the model.
                    model_.learnFiles(computer);
                    if (std::optional<std::string> fault = model_.causalityFault(computer, file))
                        faults_.push_back(*fault);
                }
            // With chance 0.3 files move between two present computers; both picks are
            // independent, so sender and receiver may be the same computer.
            if (chance(0.3))
                exchangeSome(*pick(present), *pick(present));
        }
    }
    void run(int steps) { run(steps, everyone()); }

    void exchangeEverything(const std::vector<Computer *> &among)
    {
        // Three passes in order: every computer forgets by every owner, then each receives all
        // files of every other, then each merges, so no merge runs before all files have arrived.
        for (Computer *to : among)
            for (const Computer *owner : among)
                to->forgetRemovedBy(*owner);
        for (Computer *to : among)
            for (const Computer *from : among)
                if (to != from)
                    to->receiveAll(*from);
        for (Computer *computer : among)
            computer->merge();
    }
    void exchangeEverything() { exchangeEverything(everyone()); }

    // The computer writes a baseline (and removes its files that its previous one holds).
    void compact(Computer &computer)
    {
        // A failed compaction or one that writes no baseline is recorded as a fault, not thrown;
        // the model then learns the files now present.
        Result<SyncReport> compacted = computer.engine.compact();
        if (!compacted || !compacted->baselineWritten)
            faults_.push_back("a baseline was not written");
        model_.learnFiles(computer);
    }

    // After everything has been exchanged among them: whether these computers hold the same store,
    // the one that the model makes of the files they hold.
    void check(const std::vector<Computer *> &among, const char *when)
    {
        // The model learns every file these computers hold before it builds the expected store
        // they are all compared with.
        std::vector<const Computer *> computers(among.begin(), among.end());
        for (const Computer *computer : computers)
            model_.learnFiles(*computer);
        const StoreContents expected = model_.expected(computers);
        for (std::size_t i = 0; i < computers.size(); ++i)
            if (std::optional<std::string> difference
                = firstDifference(contentsOf(*computers[i]->context), expected))
                faults_.push_back(std::string(when) + ", computer " + std::to_string(i) + ": " + *difference);
    }

    std::vector<Computer *> everyone() { return {&computers_[0], &computers_[1], &computers_[2]}; }
    std::array<Computer, 3> &computers() { return computers_; }
    const std::set<QString> &created() const { return created_; }
    const std::set<QString> &deleted() const { return deleted_; }
    const std::vector<std::string> &faults() const { return faults_; }

    // Every file any computer holds, with the computer that has it.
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
    // Reports only the first difference: first a key that is expected but missing or different,
    // then a key held but not expected.
    static std::optional<std::string> firstDifference(
        const StoreContents &held, const StoreContents &expected)
    {
        for (const auto &[key, value] : expected)
            if (auto found = held.find(key); found == held.end() || found->second != value)
                return key.toStdString() + " is "
                    + (found == held.end() ? "missing" : found->second.toStdString()) + ", should be "
                    + value.toStdString();
        for (const auto &[key, value] : held)
            if (!expected.contains(key))
                return key.toStdString() + " should not be there";
        return std::nullopt;
    }

    bool chance(double probability) { return std::bernoulli_distribution(probability)(random_); }
    int number(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random_); }
    // Returns a reference to an element at a uniformly drawn index.
    template <class Range> auto pick(Range &range) -> decltype(range[0])
    {
        return range[std::size_t(number(0, int(std::size(range)) - 1))];
    }

    // A random object of the entity, or nullptr when the computer has none; the setters below may
    // then receive nullptr as a link target.
    template <class T> T *any(Computer &computer)
    {
        std::vector<ManagedObject *> objects = computer.context->fetch(T::entityName);
        return objects.empty() ? nullptr : static_cast<T *>(pick(objects));
    }

    // Inserts a new object and records its identifier in created_.
    template <class T> T *created(Computer &computer)
    {
        T *object = computer.insert<T>();
        created_.insert(object->uniqueIdentifier());
        return object;
    }

    void edit(Computer &computer)
    {
        const QString text = QStringLiteral("t%1").arg(number(0, 999));
        // Ten kinds of edit chosen uniformly; cases 3 and 4 both create a record, so records are
        // created twice as often as other objects.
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
        // A job with chance 1/4, a record otherwise; when the chosen entity has no object, nothing
        // is deleted.
        ManagedObject *victim = number(0, 3) == 0 ? static_cast<ManagedObject *>(any<OLAuftrag>(computer))
                                                  : static_cast<ManagedObject *>(any<OLEintrag>(computer));
        if (!victim)
            return;
        deleted_.insert(victim->uniqueIdentifier());
        computer.context->deleteObject(victim);
    }

    // Sends a random subset of from's files in random order, then merges at once, so the receiver
    // may apply a file without those it followed.
    void exchangeSome(Computer &to, const Computer &from)
    {
        to.forgetRemovedBy(from);
        QStringList files = from.files();
        std::shuffle(files.begin(), files.end(), random_);
        // The count is drawn from 0 to size inclusive: 0 sends nothing, size sends every file.
        files = files.mid(0, number(0, int(files.size())));
        for (const QString &file : files)
            to.receive(from, file);
        to.merge();
    }

    std::mt19937 random_;
    std::array<Computer, 3> computers_;
    ReferenceModel model_;
    std::set<QString> created_;
    std::set<QString> deleted_;
    std::vector<std::string> faults_;
};

// The run with a computer that stays away across compactions: the other two work, exchange and
// write baselines (twice each, so their older files are removed) while it works offline; then it
// returns, and later all three write baselines again. Returns what went wrong.
inline std::vector<std::string> awayAcrossCompactions(Convergence &run)
{
    // Forty steps among all three, then full exchanges and a check before the third computer
    // leaves.
    run.run(40);
    run.exchangeEverything();
    run.exchangeEverything();
    run.check(run.everyone(), "before the third computer went away");

    auto &computers = run.computers();
    const std::vector<Computer *> present{&computers[0], &computers[1]};
    // Three rounds of work and exchange between the two present computers, each compacting in
    // every round, so each writes three baselines while the third works on nothing it can receive.
    for (int round = 0; round < 3; ++round) {
        run.run(25, present);
        run.exchangeEverything(present);
        for (Computer *computer : present) {
            run.compact(*computer);
            run.exchangeEverything(present);
        }
        run.exchangeEverything(present);
        run.check(present, "while the third computer was away");
    }

    // The third computer returns, and all files are exchanged among all three before the check.
    run.exchangeEverything();
    run.exchangeEverything();
    run.check(run.everyone(), "after the third computer returned");
    // Each computer compacts in turn, with a full exchange after each, before twenty more steps
    // and a last check.
    for (Computer *computer : run.everyone()) {
        run.compact(*computer);
        run.exchangeEverything();
    }
    run.run(20);
    run.exchangeEverything();
    run.exchangeEverything();
    run.check(run.everyone(), "after all had written baselines");
    return run.faults();
}
