#include "ModelBuilders.h"

#include "store/StoreOpening.h"
#include "support/DecimalLiteral.h"
#include "support/LocalTime.h"
#include "support/LogCapture.h"

#include <QFile>
#include <QStringList>
#include <QtGlobal>

namespace {

std::unique_ptr<ObjectContext> openStore(PersistentStore::Access access)
{
    Result<std::unique_ptr<ObjectContext>> opened = StoreOpening::openContext(chronellEntities(), access);
    EXPECT_TRUE(opened.ok()) << (opened.ok() ? "" : opened.error().details.toStdString());
    return opened.ok() ? std::move(opened).value() : nullptr;
}

template <class T> T *byIdentifier(ObjectContext &context, const QString &identifier)
{
    for (ManagedObject *object : context.fetch(T::entityName))
        if (object->uniqueIdentifier() == identifier)
            return static_cast<T *>(object);
    return nullptr;
}

class StoredModel : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        QFile::remove(StoreLocation::databaseFile());
        context = openStore(PersistentStore::Access::ReadWrite);
        ASSERT_NE(context, nullptr);

        OLAuftraggeber *storedClient = client(QStringLiteral("Müller & Söhne"));
        storedClient->setStundensatz(dec("87.125"));
        storedClient->setZuschlag(Decimal::nan());
        storedClient->setAbzug(Decimal());
        storedClient->setRundungsModus(7);
        storedClient->setRundungsInterval(10);
        OLAuftrag *storedJob = job(QStringLiteral("Website"), storedClient);
        OLAufgabe *storedTask = task(QStringLiteral("Design"), storedJob);
        OLEintrag *stopped
            = record(storedJob, storedTask, localTime(2024, 3, 5, 9, 0, 15.5), localTime(2024, 3, 5, 10, 30));
        stopped->setAuftraggeber(storedClient);
        stopped->setNotiz(QStringLiteral("with \"quotes\"; DROP TABLE"));
        OLEintrag *running = record(storedJob, nullptr, localTime(2024, 3, 5, 11));
        OLFilter *storedFilter = OLFilter::erstellen(*context);
        storedFilter->setFilterAuftrag(storedJob);
        storedFilter->setFilterZeitraum(2);
        storedFilter->setFilterZeitraumShift(-3);
        storedClient->setArchiviert(true);
        storedClient->setMarkiert(true);
        ASSERT_TRUE(context->save().ok());

        clientId = storedClient->uniqueIdentifier();
        jobId = storedJob->uniqueIdentifier();
        taskId = storedTask->uniqueIdentifier();
        stoppedId = stopped->uniqueIdentifier();
        runningId = running->uniqueIdentifier();
        filterId = storedFilter->uniqueIdentifier();
        context.reset(); // lets go of the store and its lock
    }

    void TearDown() override
    {
        context.reset();
        ModelTest::TearDown();
    }

    QString clientId, jobId, taskId, stoppedId, runningId, filterId;
};

TEST_F(StoredModel, ReopenedStoreHoldsTheSameObjectsLinksAndValues)
{
    context = openStore(PersistentStore::Access::ReadWrite);
    ASSERT_NE(context, nullptr);
    auto *storedClient = byIdentifier<OLAuftraggeber>(*context, clientId);
    auto *storedJob = byIdentifier<OLAuftrag>(*context, jobId);
    auto *storedTask = byIdentifier<OLAufgabe>(*context, taskId);
    auto *stopped = byIdentifier<OLEintrag>(*context, stoppedId);
    auto *running = byIdentifier<OLEintrag>(*context, runningId);
    auto *storedFilter = byIdentifier<OLFilter>(*context, filterId);
    ASSERT_TRUE(storedClient && storedJob && storedTask && stopped && running && storedFilter);

    EXPECT_EQ(storedClient->name(), QStringLiteral("Müller & Söhne"));
    EXPECT_EQ(storedClient->stundensatz(), dec("87.125"));
    EXPECT_TRUE(storedClient->zuschlag() && storedClient->zuschlag()->isNaN());
    EXPECT_EQ(storedClient->abzug(), Decimal());
    EXPECT_EQ(storedClient->budget(), std::nullopt);
    EXPECT_EQ(storedClient->rundungsModus(), 7);
    EXPECT_EQ(storedClient->rundungsInterval(), 10);
    EXPECT_TRUE(storedClient->getArchiviert());
    EXPECT_TRUE(storedJob->getArchiviert());
    // Marks live in memory only.
    EXPECT_FALSE(storedClient->getMarkiert());
    EXPECT_FALSE(stopped->getMarkiert());
    EXPECT_TRUE(storedClient->changedDate().has_value());

    EXPECT_EQ(storedJob->auftraggeber(), storedClient);
    EXPECT_EQ(storedTask->auftrag(), storedJob);
    EXPECT_EQ(stopped->auftrag(), storedJob);
    EXPECT_EQ(stopped->aufgabe(), storedTask);
    EXPECT_EQ(stopped->auftraggeber(), storedClient);
    EXPECT_TRUE(storedClient->eintraege().contains(stopped));
    EXPECT_EQ(storedJob->eintraege().size(), 2u);
    EXPECT_EQ(storedTask->eintraege().size(), 1u);
    EXPECT_EQ(stopped->startZeit(), localTime(2024, 3, 5, 9, 0, 15.5));
    EXPECT_EQ(stopped->stopZeit(), localTime(2024, 3, 5, 10, 30));
    EXPECT_EQ(stopped->notiz(), QStringLiteral("with \"quotes\"; DROP TABLE"));
    EXPECT_EQ(running->stopZeit(), std::nullopt);
    EXPECT_TRUE(isAbsent(running->value("stundensatz")));

    EXPECT_EQ(storedFilter->filterAuftrag(), storedJob);
    EXPECT_EQ(storedFilter->filterAuftraggeber(), nullptr);
    EXPECT_EQ(storedFilter->filterZeitraum(), 2);
    EXPECT_EQ(storedFilter->filterZeitraumShift(), -3);
}

// Duplicating and deleting a level save; a failure comes back and is written to the log.
template <class T> void expectFailedSavesLogged(ObjectContext &context, T &level)
{
    const QString entity = QString::fromUtf8(T::entityName);
    SCOPED_TRACE(entity.toStdString());
    LogCapture::lines().clear();
    EXPECT_FALSE(level.duplizieren(context).ok());
    EXPECT_EQ(LogCapture::lines(),
        QStringList{QStringLiteral("Fehler beim Sichern der Daten in [%1 duplizieren]").arg(entity)});

    LogCapture::lines().clear();
    EXPECT_FALSE(level.loeschen(context).ok());
    EXPECT_EQ(LogCapture::lines(),
        QStringList{QStringLiteral("Fehler beim Sichern der Daten in [%1 loeschen]").arg(entity)});
    EXPECT_TRUE(context.hasChanges());
}

TEST_F(StoredModel, FailedSavesOfDuplicatingAndDeletingALevelAreLoggedAndReturned)
{
    context = openStore(PersistentStore::Access::ReadOnly);
    ASSERT_NE(context, nullptr);
    auto *storedClient = byIdentifier<OLAuftraggeber>(*context, clientId);
    auto *storedJob = byIdentifier<OLAuftrag>(*context, jobId);
    auto *storedTask = byIdentifier<OLAufgabe>(*context, taskId);
    ASSERT_TRUE(storedClient && storedJob && storedTask);
    LogCapture log;

    expectFailedSavesLogged(*context, *storedClient);
    expectFailedSavesLogged(*context, *storedJob);
    expectFailedSavesLogged(*context, *storedTask);
    EXPECT_EQ(byIdentifier<OLAuftraggeber>(*context, clientId), nullptr);
}

} // namespace
