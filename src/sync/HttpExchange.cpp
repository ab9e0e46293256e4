#include "sync/HttpExchange.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::size_t appendBody(char *data, std::size_t size, std::size_t count, void *target)
{
    static_cast<QByteArray *>(target)->append(data, qsizetype(size * count));
    return size * count;
}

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

std::size_t readBody(char *buffer, std::size_t size, std::size_t count, void *source)
{
    auto *upload = static_cast<Upload *>(source);
    const qsizetype chunk
        = std::min<qsizetype>(qsizetype(size * count), upload->bytes->size() - upload->sent);
    std::memcpy(buffer, upload->bytes->constData() + upload->sent, std::size_t(chunk));
    upload->sent += chunk;
    return std::size_t(chunk);
}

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
    initialiseCurlOnce();
    handle_ = curl_easy_init();
}

HttpExchange::~HttpExchange()
{
    curl_easy_cleanup(static_cast<CURL *>(handle_));
}

std::variant<HttpExchange::Response, HttpExchange::Unanswered> HttpExchange::perform(const Request &request)
{
    CURL *curl = static_cast<CURL *>(handle_);
    if (!curl)
        return Unanswered{Failure::other, QStringLiteral("libcurl could not start a request")};
    curl_easy_reset(curl);
    const QByteArray url = request.url.toUtf8();
    const QByteArray user = options_.user.toUtf8();
    const QByteArray password = options_.password.toUtf8();
    const QByteArray authority = options_.certificateAuthorityFile.toLocal8Bit();
    const long stallSeconds = std::max<long>(1, long(options_.stallTimeout.count() / 1000));
    Response response;
    Upload upload{&request.body};
    char errorText[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // HTTP/2 streams broke on answers given before an upload's body was read (409, 412).
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!authority.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, authority.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(options_.stallTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, stallSeconds);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.constData());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &takeHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &response.etag);
    if (request.method == "HEAD")
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    if (!request.body.isEmpty() || request.method == "PUT") {
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, &readBody);
        curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(request.body.size()));
    }
    curl_slist *headers = curl_slist_append(nullptr, "Expect:");
    for (const QByteArray &header : request.headers)
        headers = curl_slist_append(headers, header.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    const CURLcode code = curl_easy_perform(curl);
    curl_slist_free_all(headers);
    curl_easy_setopt(curl, CURLOPT_PASSWORD, "");
    if (code != CURLE_OK)
        return Unanswered{failureOf(code),
            QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code)).trimmed()};
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    return response;
}
