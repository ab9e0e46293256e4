/*
 * Sends one HTTPS request per call through libcurl, which is loaded at run time the first time it
 * is needed. The process-wide function table is filled once by curl(), and each HttpExchange keeps
 * one easy handle that it reuses across requests. perform() resets that handle, sets every option
 * for the request, and passes the callbacks pointers to locals: Download for the answer's body,
 * Upload for the request's body, and the etag field for headers. It then classifies libcurl's
 * result. A body stopped at its bound still counts as an answer.
 */
#include "sync/HttpExchange.h"

#include "util/RuntimeLibrary.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>

namespace {

// The functions of libcurl, opened and initialised at the first exchange of the process.
struct Curl {
    CURLcode (*globalInit)(long flags) = nullptr;
    CURL *(*easyInit)() = nullptr;
    void (*easyCleanup)(CURL *curl) = nullptr;
    void (*easyReset)(CURL *curl) = nullptr;
    // Variadic like curl_easy_setopt itself, so each option's value must already have the type
    // libcurl expects for it (long, pointer or curl_off_t), as the explicit casts in perform do.
    CURLcode (*easySetopt)(CURL *curl, CURLoption option, ...) = nullptr;
    CURLcode (*easyPerform)(CURL *curl) = nullptr;
    CURLcode (*easyGetinfo)(CURL *curl, CURLINFO info, ...) = nullptr;
    const char *(*easyStrerror)(CURLcode code) = nullptr;
    curl_slist *(*slistAppend)(curl_slist *list, const char *text) = nullptr;
    void (*slistFreeAll)(curl_slist *list) = nullptr;
    // Why libcurl cannot be used; empty when it can.
    QString error;
};

// A function-local static, so the library is bound and globally initialised once per process, even
// with concurrent first calls. curl_global_init runs only when every symbol was found, because
// otherwise globalInit may be null.
const Curl &curl()
{
    static const Curl loaded = [] {
        Curl api;
        RuntimeLibrary library("libcurl.so.4");
        library.bind(api.globalInit, "curl_global_init");
        library.bind(api.easyInit, "curl_easy_init");
        library.bind(api.easyCleanup, "curl_easy_cleanup");
        library.bind(api.easyReset, "curl_easy_reset");
        library.bind(api.easySetopt, "curl_easy_setopt");
        library.bind(api.easyPerform, "curl_easy_perform");
        library.bind(api.easyGetinfo, "curl_easy_getinfo");
        library.bind(api.easyStrerror, "curl_easy_strerror");
        library.bind(api.slistAppend, "curl_slist_append");
        library.bind(api.slistFreeAll, "curl_slist_free_all");
        api.error = library.error();
        if (api.error.isEmpty() && api.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            api.error = QStringLiteral("libcurl could not be initialised");
        return api;
    }();
    return loaded;
}

struct Download {
    QByteArray *body;
    qint64 maxBody;
    bool *cut;
};

// Returning fewer bytes than offered makes libcurl stop with CURLE_WRITE_ERROR. perform reads
// that, together with the cut flag, as a cut answer. For example, with maxBody 100 and 90 bytes
// held, a 20-byte chunk gives 110 > 100: the body keeps its 90 bytes and is flagged as cut.
std::size_t appendBody(char *data, std::size_t size, std::size_t count, void *target)
{
    const auto *download = static_cast<Download *>(target);
    if (download->maxBody >= 0 && download->body->size() + qint64(size * count) > download->maxBody) {
        *download->cut = true;
        return 0; // stops the transfer
    }
    download->body->append(data, qsizetype(size * count));
    return size * count;
}

// Called once per header line. A line "ETag: \"x1\"" is trimmed, matched without regard to case,
// and leaves "\"x1\"" after the five-character prefix.
std::size_t takeHeader(char *data, std::size_t size, std::size_t count, void *target)
{
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    if (line.toLower().startsWith("etag:"))
        *static_cast<QByteArray *>(target) = line.mid(5).trimmed();
    return size * count;
}

struct Upload {
    const QByteArray *bytes;
    qsizetype sent = 0;
};

// Copies at most what libcurl's buffer holds and what remains, and advances `sent`. Returning 0
// once every byte is sent ends the upload.
std::size_t readBody(char *buffer, std::size_t size, std::size_t count, void *source)
{
    auto *upload = static_cast<Upload *>(source);
    const qsizetype chunk
        = std::min<qsizetype>(qsizetype(size * count), upload->bytes->size() - upload->sent);
    std::memcpy(buffer, upload->bytes->constData() + upload->sent, std::size_t(chunk));
    upload->sent += chunk;
    return std::size_t(chunk);
}

// A nonzero return aborts the transfer with CURLE_ABORTED_BY_CALLBACK, which failureOf maps to
// Failure::other.
int askAbandoned(void *abandoned, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return (*static_cast<const std::function<bool()> *>(abandoned))() ? 1 : 0;
}

// Codes that are not listed, such as an aborted transfer or a write error, fall to `other`.
HttpExchange::Failure failureOf(CURLcode code)
{
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return HttpExchange::Failure::timedOut;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_SSL_CONNECT_ERROR:
        return HttpExchange::Failure::unreachable;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        return HttpExchange::Failure::untrusted;
    default:
        return HttpExchange::Failure::other;
    }
}

} // namespace

HttpExchange::HttpExchange(Options options)
    : options_(std::move(options))
{
    // With libcurl unusable, handle_ stays null and every perform answers Unanswered instead of
    // crashing.
    if (curl().error.isEmpty())
        handle_ = curl().easyInit();
}

HttpExchange::~HttpExchange()
{
    if (handle_)
        curl().easyCleanup(static_cast<CURL *>(handle_));
}

std::variant<HttpExchange::Response, HttpExchange::Unanswered> HttpExchange::perform(const Request &request)
{
    // The local `curl` below hides the function of the same name, so the table is fetched through
    // the global scope first.
    const Curl &api = ::curl();
    CURL *curl = static_cast<CURL *>(handle_);
    if (!curl)
        return Unanswered{Failure::other,
            api.error.isEmpty() ? QStringLiteral("libcurl could not start a request") : api.error};
    // Clears every option of the previous request (for example NOBODY after a HEAD, or UPLOAD
    // after a PUT). The handle's connection cache survives, so connections can be reused.
    api.easyReset(curl);
    const QByteArray url = request.url.toUtf8();
    const QByteArray user = options_.user.toUtf8();
    const QByteArray password = options_.password.toUtf8();
    const QByteArray authority = options_.certificateAuthorityFile.toLocal8Bit();
    // LOW_SPEED_TIME takes whole seconds. 20000 ms gives 20 s, and 500 ms would give 0, so the
    // value is raised to 1.
    const long stallSeconds = std::max<long>(1, long(options_.stallTimeout.count() / 1000));
    Response response;
    Upload upload{&request.body};
    Download download{&response.body, request.maxBody, &response.bodyCut};
    char errorText[CURL_ERROR_SIZE] = {};

    api.easySetopt(curl, CURLOPT_URL, url.constData());
    api.easySetopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    api.easySetopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // HTTP/2 streams broke on answers given before an upload's body was read (409, 412).
    api.easySetopt(curl, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    api.easySetopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    api.easySetopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!authority.isEmpty())
        api.easySetopt(curl, CURLOPT_CAINFO, authority.constData());
    api.easySetopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
    api.easySetopt(curl, CURLOPT_USERNAME, user.constData());
    api.easySetopt(curl, CURLOPT_PASSWORD, password.constData());
    api.easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    api.easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(options_.stallTimeout.count()));
    // Below one byte per second for stallSeconds ends the transfer as timed out, which is the "no
    // byte moving" bound.
    api.easySetopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    api.easySetopt(curl, CURLOPT_LOW_SPEED_TIME, stallSeconds);
    api.easySetopt(curl, CURLOPT_ERRORBUFFER, errorText);
    if (options_.abandoned) {
        api.easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
        api.easySetopt(curl, CURLOPT_XFERINFOFUNCTION, &askAbandoned);
        api.easySetopt(curl, CURLOPT_XFERINFODATA, &options_.abandoned);
    }
    // Sends the method text verbatim. HEAD additionally needs NOBODY so that libcurl does not wait
    // for a body.
    api.easySetopt(curl, CURLOPT_CUSTOMREQUEST, request.method.constData());
    api.easySetopt(curl, CURLOPT_WRITEFUNCTION, &appendBody);
    api.easySetopt(curl, CURLOPT_WRITEDATA, &download);
    api.easySetopt(curl, CURLOPT_HEADERFUNCTION, &takeHeader);
    api.easySetopt(curl, CURLOPT_HEADERDATA, &response.etag);
    if (request.method == "HEAD")
        api.easySetopt(curl, CURLOPT_NOBODY, 1L);
    // A PUT with an empty body is still an upload, so that libcurl sends a Content-Length of 0.
    if (!request.body.isEmpty() || request.method == "PUT") {
        api.easySetopt(curl, CURLOPT_UPLOAD, 1L);
        api.easySetopt(curl, CURLOPT_READFUNCTION, &readBody);
        api.easySetopt(curl, CURLOPT_READDATA, &upload);
        api.easySetopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(request.body.size()));
    }
    // An empty "Expect:" stops libcurl from adding "Expect: 100-continue" to uploads and waiting
    // for the server's interim answer.
    curl_slist *headers = api.slistAppend(nullptr, "Expect:");
    for (const QByteArray &header : request.headers)
        headers = api.slistAppend(headers, header.constData());
    api.easySetopt(curl, CURLOPT_HTTPHEADER, headers);

    const CURLcode code = api.easyPerform(curl);
    api.slistFreeAll(headers);
    // libcurl keeps its own copy of the password in the reused handle, so it is replaced with an
    // empty string once the request is over.
    api.easySetopt(curl, CURLOPT_PASSWORD, "");
    // A write error caused by the body bound is an answer, not a failure. The error buffer's text
    // is preferred to the generic text for the code.
    if (code != CURLE_OK && !(code == CURLE_WRITE_ERROR && response.bodyCut))
        return Unanswered{
            failureOf(code), QString::fromUtf8(errorText[0] ? errorText : api.easyStrerror(code)).trimmed()};
    api.easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    return response;
}
