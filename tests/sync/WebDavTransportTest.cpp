#include "WebDavServer.h"

#include "support/QtPrinting.h"
#include "sync/SyncErrors.h"
#include "sync/SyncTransports.h"
#include "sync/WebDavTransport.h"

#include <curl/curl.h>

#include <barrier>

namespace {

const QString device = QStringLiteral("0b5a3c8e-1f2d-4e6a-9b7c-8d9e0f1a2b3c");

QStringList namesIn(ChangeTransport &transport)
{
    Result<std::vector<ChangeTransport::FileEntry>> files = transport.list();
    EXPECT_TRUE(files.ok()) << (files.ok() ? "" : files.error().message.toStdString());
    QStringList names;
    if (files.ok())
        for (const ChangeTransport::FileEntry &file : files.value())
            names << file.device + u'/' + file.name;
    return names;
}

// Starts a PUT of `bytes` and breaks the connection when half of them are sent.
void uploadHalfway(const QUrl &url, const QByteArray &bytes)
{
    struct Source {
        const QByteArray *bytes;
        qsizetype sent = 0;
    } source{&bytes};
    CURL *curl = curl_easy_init();
    const QByteArray address = url.toString().toUtf8();
    const QByteArray password = WebDavServer::password.toUtf8();
    const QByteArray authority = WebDavServer::certificateAuthority().toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_USERNAME, "alice");
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(curl, CURLOPT_CAINFO, authority.constData());
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(bytes.size()));
    curl_easy_setopt(curl, CURLOPT_READDATA, &source);
    curl_easy_setopt(
        curl, CURLOPT_READFUNCTION, +[](char *buffer, std::size_t size, std::size_t count, void *data) {
            auto *upload = static_cast<Source *>(data);
            if (upload->sent >= upload->bytes->size() / 2)
                return std::size_t(CURL_READFUNC_ABORT);
            const qsizetype chunk
                = std::min<qsizetype>(qsizetype(size * count), upload->bytes->size() / 2 - upload->sent);
            std::memcpy(buffer, upload->bytes->constData() + upload->sent, std::size_t(chunk));
            upload->sent += chunk;
            return std::size_t(chunk);
        });
    EXPECT_EQ(curl_easy_perform(curl), CURLE_ABORTED_BY_CALLBACK);
    curl_easy_cleanup(curl);
}

class WebDavTransportTest : public testing::Test {
protected:
    WebDavServer server;
};

TEST_F(WebDavTransportTest, PublishedFilesAreListedReadWholeAndRemoved)
{
    std::unique_ptr<WebDavTransport> transport = testTransport(testTransportSettings(server.folderUrl()));
    EXPECT_EQ(namesIn(*transport), QStringList()); // no "devices/" yet
    Status firstUpload = transport->publish({device, QStringLiteral("1-a.json")}, "first");
    ASSERT_TRUE(firstUpload.ok()) << firstUpload.error().message.toStdString();
    ASSERT_TRUE(transport->publish({device, QStringLiteral("2-b.json")}, "second").ok());
    QFile hidden(server.root() + QStringLiteral("/chronell/devices/%1/.3-c.json.partial").arg(device));
    ASSERT_TRUE(hidden.open(QIODevice::WriteOnly));
    hidden.close();

    EXPECT_EQ(namesIn(*transport),
        QStringList({device + QStringLiteral("/1-a.json"), device + QStringLiteral("/2-b.json")}));
    EXPECT_EQ(transport->read({device, QStringLiteral("2-b.json")}, 100).value(), QByteArray("second"));
    Result<QByteArray> tooLarge = transport->read({device, QStringLiteral("2-b.json")}, 5);
    ASSERT_FALSE(tooLarge.ok());
    EXPECT_EQ(tooLarge.error().code, SyncErrors::DamagedFile);

    ASSERT_TRUE(transport->remove({device, QStringLiteral("1-a.json")}).ok());
    EXPECT_TRUE(transport->remove({device, QStringLiteral("1-a.json")}).ok()); // gone already
    EXPECT_EQ(namesIn(*transport), QStringList({device + QStringLiteral("/2-b.json")}));
}

// Two computers upload a file of one name at once: exactly one of them wins, the other is told, and
// the file holds the winner's bytes whole. Uploading the same bytes again (a retry whose first
// answer was lost) is no failure.
TEST_F(WebDavTransportTest, OfTwoRacingUploadsExactlyOneWins)
{
    std::unique_ptr<WebDavTransport> first = testTransport(testTransportSettings(server.folderUrl()));
    std::unique_ptr<WebDavTransport> second = testTransport(testTransportSettings(server.folderUrl()));
    ASSERT_TRUE(first->publish({device, QStringLiteral("0-start.json")}, "x").ok());
    for (int round = 1; round <= 20; ++round) {
        SCOPED_TRACE(round);
        const ChangeTransport::FileEntry file{device, QStringLiteral("%1-race.json").arg(round)};
        const QByteArray mine = QByteArray("first ").repeated(2000),
                         theirs = QByteArray("second ").repeated(2000);
        std::barrier start(2);
        Status firstDone = success(), secondDone = success();
        std::thread racer([&] {
            start.arrive_and_wait();
            secondDone = second->publish(file, theirs);
        });
        start.arrive_and_wait();
        firstDone = first->publish(file, mine);
        racer.join();

        ASSERT_NE(firstDone.ok(), secondDone.ok());
        const Status &lost = firstDone.ok() ? secondDone : firstDone;
        EXPECT_EQ(lost.error().code, SyncErrors::ServerRefused);
        EXPECT_EQ(first->read(file, 1 << 20).value(), firstDone.ok() ? mine : theirs);
        EXPECT_TRUE((firstDone.ok() ? first : second)->publish(file, firstDone.ok() ? mine : theirs).ok());
    }
}

// An upload broken off half-way leaves no file, not even half of one; the whole upload then goes through.
TEST_F(WebDavTransportTest, AnUploadBrokenOffHalfWayLeavesNoFile)
{
    std::unique_ptr<WebDavTransport> transport = testTransport(testTransportSettings(server.folderUrl()));
    ASSERT_TRUE(transport->publish({device, QStringLiteral("1-a.json")}, "first").ok());
    const QByteArray bytes = QByteArray("change ").repeated(100'000);
    uploadHalfway(
        QUrl(server.folderUrl().toString() + QStringLiteral("devices/%1/2-b.json").arg(device)), bytes);

    EXPECT_EQ(namesIn(*transport), QStringList({device + QStringLiteral("/1-a.json")}));
    ASSERT_TRUE(transport->publish({device, QStringLiteral("2-b.json")}, bytes).ok());
    EXPECT_EQ(transport->read({device, QStringLiteral("2-b.json")}, 1 << 20).value(), bytes);
}

// A WebDAV place of the settings reaches the server with the password kept in the secret store.
TEST_F(WebDavTransportTest, AWebDavPlaceReachesTheServerWithTheKeptPassword)
{
    const SyncPlace place = SyncPlace::webdav(server.folderUrl().toString(), WebDavServer::user).value();
    MemorySecretStore secrets;
    Result<std::unique_ptr<ChangeTransport>> none = SyncTransports::forPlace(place, secrets);
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error().code, SyncErrors::Credentials);

    ASSERT_TRUE(secrets.keep(place.address, place.user, WebDavServer::password).ok());
    Result<std::unique_ptr<ChangeTransport>> transport = SyncTransports::forPlace(place, secrets);
    ASSERT_TRUE(transport.ok()) << transport.error().message.toStdString();
    // The test authority is not the system's: the server's certificate is refused.
    Result<std::vector<ChangeTransport::FileEntry>> listed = transport.value()->list();
    ASSERT_FALSE(listed.ok());
    EXPECT_EQ(listed.error().code, SyncErrors::Untrusted);
}

// What the server or the network does wrong, and what the transport makes of it: the error's code
// (which tells whether another try soon may help), how often it asked, and never the password.
TEST_F(WebDavTransportTest, FailuresAreToldApartAndPassingOnesAskedAgain)
{
    FailingBackend failing;
    WebDavServer failingServer({WebDavServer::Kind::proxy, failing.port(), {}});
    FaultRelay silent(server.port());
    silent.setSilent(true);

    struct Row {
        const char *name;
        std::function<void(WebDavTransport::Settings &)> fault;
        SyncErrors::Code code;
        std::function<int()> requestsSeen;
        int expectedRequests;
    };
    const std::vector<Row> rows = {
        {"wrong password", [](auto &s) { s.password = QStringLiteral("wrong horse"); },
            SyncErrors::Credentials, nullptr, 0},
        {"server answers 500", [&](auto &s) { s.folder = failingServer.folderUrl(); },
            SyncErrors::ServerUnavailable, [&] { return failing.requests(); }, 3},
        {"server does not answer", [&](auto &s) { s.folder = server.folderUrl(silent.port()); },
            SyncErrors::ServerUnavailable, [&] { return silent.connections(); }, 3},
        {"certificate of an authority not trusted", [](auto &s) { s.certificateAuthorityFile.clear(); },
            SyncErrors::Untrusted, nullptr, 0},
        {"no such folder",
            [&](auto &s) { s.folder = QUrl(server.folderUrl().toString() + QStringLiteral("missing/")); },
            SyncErrors::ServerRefused, nullptr, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        WebDavTransport::Settings settings = testTransportSettings(server.folderUrl());
        settings.attempts = 3;
        std::vector<std::chrono::milliseconds> pauses;
        settings.pause = [&pauses](std::chrono::milliseconds pause) { pauses.push_back(pause); };
        row.fault(settings);
        std::unique_ptr<WebDavTransport> transport = testTransport(settings);
        const int before = row.requestsSeen ? row.requestsSeen() : 0;

        Result<std::vector<ChangeTransport::FileEntry>> listed = transport->list();
        ASSERT_FALSE(listed.ok());
        EXPECT_EQ(listed.error().code, row.code) << listed.error().message.toStdString();
        EXPECT_FALSE(listed.error().message.contains(settings.password));
        if (row.requestsSeen) {
            EXPECT_EQ(row.requestsSeen() - before, row.expectedRequests);
            EXPECT_EQ(pauses,
                (std::vector<std::chrono::milliseconds>{settings.firstPause, 2 * settings.firstPause}));
        } else {
            EXPECT_TRUE(pauses.empty());
        }
    }
}

// The password comes from the secret store, kept there for the address and the user.
TEST(WebDavAddressTest, ThePasswordComesFromTheSecretStore)
{
    MemorySecretStore secrets;
    const QUrl folder(QStringLiteral("https://dav.example.org/remote.php/dav/files/alice/Chronell/"));
    Result<std::unique_ptr<WebDavTransport>> none
        = WebDavTransport::forUser(folder, WebDavServer::user, secrets, {});
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error().code, SyncErrors::Credentials);

    ASSERT_TRUE(secrets.keep(folder.toString(), WebDavServer::user, WebDavServer::password).ok());
    EXPECT_TRUE(WebDavTransport::forUser(folder, WebDavServer::user, secrets, {}).ok());
    EXPECT_FALSE(WebDavTransport::forUser(folder, QStringLiteral("bob"), secrets, {}).ok());
}

TEST(WebDavAddressTest, OnlyHttpsWithoutCredentialsInTheAddressIsTaken)
{
    for (const char *address : {"http://127.0.0.1/chronell/", "https://alice:secret@127.0.0.1/chronell/",
             "ftp://host/x", "/just/a/path"}) {
        SCOPED_TRACE(address);
        WebDavTransport::Settings settings = testTransportSettings(QUrl(QString::fromLatin1(address)));
        Result<std::unique_ptr<WebDavTransport>> made = WebDavTransport::create(settings);
        ASSERT_FALSE(made.ok());
        EXPECT_EQ(made.error().code, SyncErrors::Untrusted);
        EXPECT_FALSE(made.error().message.contains(QStringLiteral("secret")));
    }
}

} // namespace
