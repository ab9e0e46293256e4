/*
 * A gtest fixture that gives each test its own in-memory object context and helpers that insert
 * clients, jobs, tasks and records with their links set by plain setters. SetUp and TearDown both
 * put the shared locale and the shared single-record setting back to English and multi-record
 * mode, so a test that changes them cannot affect the next one. TearDown also resets the clock.
 * `saved` unwraps the Result of an operation and records a test failure, with the error's message,
 * when it did not succeed.
 */
#pragma once

#include "model/Entities.h"
#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLEintrag.h"
#include "model/OLFilter.h"
#include "settings/OLBenutzerEinstellungen.h"
#include "store/ObjectContext.h"
#include "util/Clock.h"
#include "util/UserLocale.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// An in-memory context and small builders that link objects directly, without the lifecycle
// operations under test. Every test starts in English, in multi-record mode, with the clock free.
class ModelTest : public testing::Test {
protected:
    void SetUp() override
    {
        UserLocale::set(QStringLiteral("en_US"));
        OLBenutzerEinstellungen::sharedInstance().setSingleRecordModeActivated(false);
    }
    void TearDown() override
    {
        // The clock is reset only here, so the free clock a test starts with depends on the
        // previous test's TearDown having run.
        Clock::reset();
        UserLocale::set(QStringLiteral("en_US"));
        OLBenutzerEinstellungen::sharedInstance().setSingleRecordModeActivated(false);
    }

    // The static_cast relies on the context returning an object of type T for T::entityName.
    template <class T> T *insert() { return static_cast<T *>(context->insertNewObject(T::entityName)); }

    OLAuftraggeber *client(const QString &name)
    {
        auto *client = insert<OLAuftraggeber>();
        client->setName(name);
        return client;
    }
    OLAuftrag *job(const QString &name, OLAuftraggeber *client = nullptr)
    {
        auto *job = insert<OLAuftrag>();
        job->setName(name);
        job->setAuftraggeber(client);
        return job;
    }
    OLAufgabe *task(const QString &name, OLAuftrag *job = nullptr)
    {
        auto *task = insert<OLAufgabe>();
        task->setName(name);
        task->setAuftrag(job);
        return task;
    }
    // Start and stop default to empty, so a record can be built with no times at all.
    OLEintrag *record(OLAuftrag *job, OLAufgabe *task = nullptr,
        std::optional<Timestamp> start = std::nullopt, std::optional<Timestamp> stop = std::nullopt)
    {
        auto *record = insert<OLEintrag>();
        record->setAuftrag(job);
        record->setAufgabe(task);
        record->setStartZeit(start);
        record->setStopZeit(stop);
        return record;
    }

    // What an operation made or changed, which must have been saved.
    template <class T> static T *saved(Result<T *> made)
    {
        // The error is read only when the result failed, and its message is attached to the failed
        // expectation.
        EXPECT_TRUE(made.ok()) << (made.ok() ? "" : made.error().message.toStdString());
        // On failure the test carries on with nullptr, so a caller that dereferences it without a
        // check will crash.
        return made.ok() ? made.value() : nullptr;
    }

    template <class T> std::size_t count() const { return context->count(T::entityName); }

    // Each fixture instance builds a fresh context, so objects inserted in one test are never seen
    // by another.
    std::unique_ptr<ObjectContext> context = ObjectContext::inMemory(chronellEntities());
};
