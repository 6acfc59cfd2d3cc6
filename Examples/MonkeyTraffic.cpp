#include "Examples/MonkeyTraffic.h"

#include "Examples/MonkeyDiary.h"
#include "Examples/MonkeyRandom.h"

using namespace Quorvix;

namespace {

using namespace std::chrono_literals;

constexpr const char *paths[] = {
    "/api/v1/products",
    "/api/v1/products/fjord-vase",
    "/api/v1/products/none",
    "/api/v1/articles",
    "/images/tide-mug.png",
    "/set-cookies",
    "/redirect/3",
    "/redirect-loop",
    "/status/204",
    "/status/404",
    "/status/503",
    "/drop",
    "/drop-midway",
    "/binary?size=0",
    "/binary?size=3000",
    "/binary?size=300000",
    "/slow?ms=300",
    "/slow?ms=5000",
    "/moved/301",
    "/moved/307",
    "/echo?q=%7B%22&a[]=1",
    "/api/v1/profile",
    "/api/v1/cart",
};

constexpr const char *methods[] = {"GET", "POST", "PUT", "PATCH", "DELETE", "OPTIONS"};

/// A token as a header and a body may have it, for the screens that decode it.
QString token()
{
    return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJtb25rZXkiLCJleHAiOjE4OTM0NTYwMDB9.c2lnbmF0dXJl");
}

} // namespace

MonkeyTraffic::MonkeyTraffic(const QUrl &server, MonkeyRandom &random) : m_api(server), m_random(random)
{
    m_api.setToken(token());
}

URLRequest MonkeyTraffic::request()
{
    if (m_random.chance(2))
        return m_api.request(QStringLiteral("/api/v1/export"));
    if (m_random.chance(75)) {
        URLRequest request = m_api.request(QLatin1StringView(m_random.oneOf(paths)));
        request.timeoutInterval = 2s;
        return request;
    }
    const QString method = QLatin1StringView(m_random.oneOf(methods));
    if (m_random.chance(30))
        return m_api.formRequest(QStringLiteral("/echo"),
                                 {{QStringLiteral("email"), QStringLiteral("a&b=c@store.example")},
                                  {QStringLiteral("text"), QStringLiteral("It's {great}\n%")}});
    const QJsonObject nested{{QStringLiteral("token"), token()},
                             {QStringLiteral("url"), QStringLiteral("a=1&b=%7B%22x%22%3A1%7D")},
                             {QStringLiteral("null"), QJsonValue::Null}};
    return m_api.jsonRequest(QStringLiteral("/echo?n=%1").arg(m_random.below(50)), method,
                             {{QStringLiteral("nested"), nested}, {QStringLiteral("count"), 3.5}});
}

void MonkeyTraffic::exchange()
{
    constexpr int mostRunning = 12;
    if (m_running >= mostRunning)
        return;
    const URLRequest next = request();
    MonkeyDiary::note("exchange",
                      next.httpMethod.value_or(QString()) + u' ' + next.url.value_or(QUrl()).toString());
    ++m_running;
    m_api.send(next, [this](const StoreReply &) { --m_running; });
}
