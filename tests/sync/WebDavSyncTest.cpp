#include "SyncComputers.h"
#include "WebDavServer.h"

#include "sync/WebDavTransport.h"

namespace {

// Passes every call on to the transport of the moment, so that a test can put a fault between a
// computer and the server and take it away again.
struct SwitchableTransport : ChangeTransport {
    Result<std::vector<FileEntry>> list() override { return current->list(); }
    Result<QByteArray> read(const FileEntry &file, qint64 maxBytes) override
    {
        return current->read(file, maxBytes);
    }
    Status publish(const FileEntry &file, const QByteArray &bytes) override
    {
        return current->publish(file, bytes);
    }
    Status remove(const FileEntry &file) override { return current->remove(file); }
    ChangeTransport *current = nullptr;
};

// Two tries per request, so that a fault shows soon.
WebDavTransport::Settings briefSettings(const QUrl &folder)
{
    WebDavTransport::Settings settings = testTransportSettings(folder);
    settings.attempts = 2;
    return settings;
}

// Where no fault is meant: a busy machine (sanitizers, tests side by side) may well keep a request
// waiting longer than the brief stall limit.
WebDavTransport::Settings patientSettings(const QUrl &folder)
{
    WebDavTransport::Settings settings = testTransportSettings(folder);
    settings.stallTimeout = std::chrono::seconds(15);
    return settings;
}

// A computer whose sync place is the server.
struct ServerComputer {
    explicit ServerComputer(const QUrl &folder)
        : healthy(testTransport(patientSettings(folder)))
        , context(ObjectContext::inMemory(chronellEntities()))
        , engine(*context, Computer::descriptions(), transport,
              {besideStore.path(), folder.toString(), 24 * 60 * 60 * 1000, [] { return 1'765'612'800'000; }})
    {
        transport.current = healthy.get();
    }

    Result<SyncReport> merge() { return engine.merge(); }
    void save() { ASSERT_TRUE(context->save().ok()); }

    QTemporaryDir besideStore{scratchFolderTemplate()};
    std::unique_ptr<WebDavTransport> healthy;
    SwitchableTransport transport;
    std::unique_ptr<ObjectContext> context;
    SyncEngine engine;
};

// A fault between the laptop and the server while both computers edit: the laptop's merges fail or
// its changes wait, it loses nothing, and once the fault is gone both reach the same store with both
// edits.
struct FaultRow {
    const char *name;
    // Puts the fault in place; returns what takes it away.
    std::function<std::function<void()>(ServerComputer &laptop)> fault;
    SyncErrors::Code code;
};

class WebDavSyncTest : public testing::Test {
protected:
    void SetUp() override
    {
        auto *job = static_cast<OLAuftrag *>(laptop.context->insertNewObject(OLAuftrag::entityName));
        job->setName(QStringLiteral("Website"));
        record = static_cast<OLEintrag *>(laptop.context->insertNewObject(OLEintrag::entityName));
        record->setAuftrag(job);
        laptop.save();
        ASSERT_TRUE(laptop.engine.attach().ok());
        ASSERT_TRUE(desktop.engine.attach().ok());
        ASSERT_EQ(contentsOf(*desktop.context), contentsOf(*laptop.context));
    }

    // Runs the row's fault while both computers edit the record, then takes it away and merges.
    void runThrough(const FaultRow &row)
    {
        SCOPED_TRACE(row.name);
        std::function<void()> repair = row.fault(laptop);
        record->setNotiz(QStringLiteral("laptop during %1").arg(QString::fromLatin1(row.name)));
        laptop.save();
        Result<SyncReport> during = laptop.merge();
        const Error failure
            = during ? (during->unsent.empty() ? Error{} : during->unsent.front()) : during.error();
        EXPECT_EQ(failure.code, row.code) << failure.message.toStdString();
        OLEintrag *onDesktop = nullptr;
        for (ManagedObject *object : desktop.context->fetch(OLEintrag::entityName))
            onDesktop = static_cast<OLEintrag *>(object);
        ASSERT_NE(onDesktop, nullptr);
        onDesktop->setStundensatz(dec("90"));
        desktop.save();
        EXPECT_TRUE(desktop.merge().ok());

        repair();
        for (int round = 0; round < 2; ++round) {
            EXPECT_TRUE(laptop.merge().ok());
            EXPECT_TRUE(desktop.merge().ok());
        }
        EXPECT_EQ(onDesktop->notiz(), record->notiz());
        EXPECT_EQ(record->stundensatz(), dec("90"));
        EXPECT_EQ(contentsOf(*desktop.context), contentsOf(*laptop.context));
    }

    WebDavServer server;
    ServerComputer laptop{server.folderUrl()};
    ServerComputer desktop{server.folderUrl()};
    OLEintrag *record = nullptr;
};

TEST_F(WebDavSyncTest, NothingIsLostThroughAFaultAndTheStoresConvergeAfterIt)
{
    FailingBackend failingBackend;
    WebDavServer failingServer({WebDavServer::Kind::proxy, failingBackend.port(), {}});
    FaultRelay relay(server.port());
    const std::vector<FaultRow> rows = {
        {"a server that answers 500",
            [&](ServerComputer &computer) {
                auto failing = std::shared_ptr<WebDavTransport>(
                    testTransport(briefSettings(failingServer.folderUrl())));
                computer.transport.current = failing.get();
                return std::function<void()>(
                    [&computer, failing] { computer.transport.current = computer.healthy.get(); });
            },
            SyncErrors::ServerUnavailable},
        {"a server that does not answer",
            [&](ServerComputer &computer) {
                auto relayed = std::shared_ptr<WebDavTransport>(
                    testTransport(briefSettings(server.folderUrl(relay.port()))));
                relay.setSilent(true);
                computer.transport.current = relayed.get();
                // Through the same relay once it answers again.
                auto answering = std::shared_ptr<WebDavTransport>(
                    testTransport(patientSettings(server.folderUrl(relay.port()))));
                return std::function<void()>([&computer, &relay, relayed, answering] {
                    relay.setSilent(false);
                    computer.transport.current = answering.get();
                });
            },
            SyncErrors::ServerUnavailable},
        {"wrong credentials",
            [&](ServerComputer &computer) {
                WebDavTransport::Settings wrong = briefSettings(server.folderUrl());
                wrong.password = QStringLiteral("an old password");
                auto refused = std::shared_ptr<WebDavTransport>(testTransport(wrong));
                computer.transport.current = refused.get();
                return std::function<void()>(
                    [&computer, refused] { computer.transport.current = computer.healthy.get(); });
            },
            SyncErrors::Credentials},
    };
    for (const FaultRow &row : rows)
        runThrough(row);
}

// The server's disk fills up (a small tmpfs under the served folder, in a mount namespace of the
// server's own): the upload is refused, the change waits and goes out once there is room again.
TEST(WebDavFullDiskTest, AChangeRefusedByAFullDiskGoesOutOnceThereIsRoom)
{
    if (!WebDavServer::canMountSmallDisks())
        GTEST_SKIP() << "no mount namespace with a tmpfs (unshare -rm) on this machine";
    WebDavServer server({WebDavServer::Kind::webdav, 0, QStringLiteral("256k")});
    ServerComputer laptop{server.folderUrl()};
    ServerComputer desktop{server.folderUrl()};
    ASSERT_TRUE(laptop.engine.attach().ok());
    ASSERT_TRUE(desktop.engine.attach().ok());
    const ChangeTransport::FileEntry filler{QStringLiteral("filler"), QStringLiteral("filler.bin")};
    ASSERT_TRUE(laptop.healthy->publish(filler, QByteArray(200 * 1024, 'x')).ok());

    auto *client = static_cast<OLAuftraggeber *>(laptop.context->insertNewObject(OLAuftraggeber::entityName));
    client->setNotiz(QString(QByteArray(80 * 1024, 'n')));
    laptop.save();
    Result<SyncReport> full = laptop.merge();
    ASSERT_TRUE(full.ok());
    ASSERT_FALSE(full->unsent.empty());
    // lighttpd answers a full disk with 500 (others with 507, which the transport tells apart).
    EXPECT_EQ(full->unsent.front().code, SyncErrors::ServerUnavailable)
        << full->unsent.front().message.toStdString();

    ASSERT_TRUE(laptop.healthy->remove(filler).ok());
    EXPECT_TRUE(laptop.merge()->unsent.empty());
    ASSERT_TRUE(desktop.merge().ok());
    EXPECT_EQ(contentsOf(*desktop.context), contentsOf(*laptop.context));
}

} // namespace
