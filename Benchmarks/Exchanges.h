#pragma once

#include "Platform/NSHTTPURLResponse.h"
#include "Platform/URLRequest.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>

/// Exchanges as an application of today has them with its server.
namespace Exchanges {

using Headers = QList<QPair<QByteArray, QByteArray>>;

/// As the recorder names an exchange.
inline QString identifier(int number)
{
    return QStringLiteral("6BA7B810-9DAD-11D1-80B4-%1").arg(number, 12, 10, QLatin1Char('0'));
}

/// Eight headers, of which two differ in each request.
inline Headers requestHeaders(int number)
{
    const QByteArray unique = QByteArray::number(0x9e3779b97f4a7c15ULL * quint64(number + 1), 16);
    return {{"Accept", "application/json"},
            {"Accept-Language", "en-GB,en;q=0.9,de;q=0.7"},
            {"Authorization",
             "Bearer eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0.dozjgNryP4"},
            {"Cache-Control", "no-cache"},
            {"User-Agent", "Shop/4.12.1 (Linux; Qt 6.4.2) Mobile"},
            {"X-Client-Version", "4.12.1"},
            {"X-Request-ID", "7d1f4a52-33c1-4ab0-" + unique},
            {"traceparent", "00-4bf92f3577b34da6a3ce929d0e0e4736-" + unique + "-01"}};
}

/// Thirteen headers, of which six differ in each response.
inline Headers responseHeaders(int number, qsizetype bodySize)
{
    const QByteArray unique = QByteArray::number(0xc2b2ae3d27d4eb4fULL * quint64(number + 1), 16);
    const QByteArray second = QByteArray::number(10 + number % 50);
    return {{"Date", "Tue, 14 Nov 2023 22:13:" + second + " GMT"},
            {"Content-Type", "application/json; charset=utf-8"},
            {"Content-Length", QByteArray::number(bodySize)},
            {"Connection", "keep-alive"},
            {"Cache-Control", "private, max-age=60, stale-while-revalidate=30"},
            {"ETag", "W/\"3f8-" + unique + "\""},
            {"Last-Modified", "Tue, 14 Nov 2023 21:07:" + second + " GMT"},
            {"Server", "nginx/1.24.0"},
            {"Strict-Transport-Security", "max-age=31536000; includeSubDomains"},
            {"Vary", "Accept-Encoding, Authorization, Origin"},
            {"X-Content-Type-Options", "nosniff"},
            {"X-RateLimit-Remaining", QByteArray::number(5000 - number % 5000)},
            {"X-Request-ID", "7d1f4a52-33c1-4ab0-" + unique}};
}

/// The bytes of names and values.
inline qsizetype textSize(const Headers &headers)
{
    qsizetype size = 0;
    for (const auto &[name, value] : headers)
        size += name.size() + value.size();
    return size;
}

inline QString path(int number)
{
    return QStringLiteral("/v1/products/%1?page=%2").arg(number).arg(number % 7);
}

inline QUrl url(int number)
{
    return QUrl(QStringLiteral("https://api.example.com") + path(number));
}

/// A GET of the URL with the headers above.
inline Quorvix::URLRequest request(int number, const QUrl &url)
{
    Quorvix::URLRequest made(url);
    for (const auto &[name, value] : requestHeaders(number))
        made.setValue(QString::fromLatin1(value), QString::fromLatin1(name));
    return made;
}

inline Quorvix::URLRequest request(int number)
{
    return request(number, url(number));
}

inline Quorvix::NSURLResponsePtr response(int number)
{
    Quorvix::NSHeaderFields fields;
    for (const auto &[name, value] : responseHeaders(number, 1000))
        fields.insert_or_assign(QString::fromLatin1(name), QString::fromLatin1(value));
    return Quorvix::NSHTTPURLResponse::create(url(number), 200, QStringLiteral("HTTP/1.1"),
                                              std::move(fields));
}

/// A request with a single header.
inline Quorvix::URLRequest shortRequest(int number)
{
    Quorvix::URLRequest made(url(number));
    made.setValue(QStringLiteral("application/json"), QStringLiteral("Accept"));
    return made;
}

/// A response with a single header, the same object each time.
inline Quorvix::NSURLResponsePtr shortResponse()
{
    static const Quorvix::NSURLResponsePtr made = Quorvix::NSHTTPURLResponse::create(
        url(0), 200, QStringLiteral("HTTP/1.1"),
        {{QStringLiteral("Content-Type"), QStringLiteral("application/json")}});
    return made;
}

} // namespace Exchanges
