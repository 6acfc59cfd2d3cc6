#include "Tests/Exchanges.h"
#include "Tests/ScreenTest.h"

#include "Quorvix/QXApiMockDefinition.h"
#include "Quorvix/QXApiTreeParser.h"
#include "Quorvix/QXApiValueKind.h"
#include "Quorvix/QXArchiveWriter.h"
#include "Quorvix/QXCacheSummary.h"
#include "Quorvix/QXCurlCommandBuilder.h"
#include "Quorvix/QXExportError.h"
#include "Quorvix/QXPayloadDecoder.h"
#include "Quorvix/QXRawDetails.h"
#include "Quorvix/QXRequestRowViewModel.h"
#include "Quorvix/QXRequestSections.h"
#include "Quorvix/QXTemporaryFile.h"

#include "JSON/JSONReader.h"

#include "Platform/NSByteCountFormatter.h"

#include <QtCore/QFile>
#include <QtCore/QMutex>
#include <QtCore/QSet>
#include <QtCore/QTranslator>
#include <QtCore/QXmlStreamReader>

using namespace Quorvix;
using namespace Qt::StringLiterals;

namespace {

/// Translates nothing, and records which texts of the inspector were looked up.
class AskedTexts final : public QTranslator
{
public:
    [[nodiscard]] bool isEmpty() const override { return false; }
    [[nodiscard]] QString translate(const char *context, const char *source, const char *, int) const override
    {
        const QMutexLocker locker(&m_mutex);
        if (qstrcmp(context, "Quorvix") == 0)
            m_texts.insert(QString::fromUtf8(source));
        return {};
    }
    [[nodiscard]] QSet<QString> take() { return std::exchange(m_texts, {}); }

private:
    mutable QMutex m_mutex;
    mutable QSet<QString> m_texts;
};

QSet<QString> sourceTexts(const QString &path)
{
    QSet<QString> texts;
    QFile file(path);
    QXmlStreamReader xml(file.open(QIODevice::ReadOnly) ? &file : nullptr);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == "source"_L1)
            texts.insert(xml.readElementText());
    }
    return texts;
}

} // namespace

/// The inspector looks up its texts in the application's own catalogue, and shows a text without a
/// translation in English. The template for catalogues contains every text that is looked up.
class TranslationTest : public ScreenTest
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup() override;
    void models();
    void screens();
    void failures();
    void artefacts();

private:
    QTranslator m_catalogue;
    AskedTexts m_asked;
    QSet<QString> m_template;
};

void TranslationTest::initTestCase()
{
    QVERIFY(m_catalogue.load(QStringLiteral(QUORVIX_CATALOGUE)));
    QVERIFY(QCoreApplication::installTranslator(&m_catalogue));
    QVERIFY(QCoreApplication::installTranslator(&m_asked));
    m_template = sourceTexts(QStringLiteral(QUORVIX_TEMPLATE));
}

void TranslationTest::cleanup()
{
    ScreenTest::cleanup();
    const QSet<QString> asked = m_asked.take();
    QVERIFY(!asked.isEmpty());
    const QStringList missing = (asked - m_template).values();
    QVERIFY2(missing.isEmpty(), qPrintable("not in the template: "_L1 + missing.join(" | "_L1)));
}

void TranslationTest::models()
{
    const auto text = makeError(QXExportError::missingRequestURL).localizedDescription;
    QCOMPARE(text, u"Die Anfrage hat keine URL."_s);
    const auto fields = QXApiTreeParser::parse(QByteArrayView("[1,2]"));
    QVERIFY(fields);
    QCOMPARE(fields.value().first()->summary(), u"[2 Elemente]"_s);

    const auto payload = QXPayloadDecoder::decodePayload(u"/wECAwQFBgcICQ=="_s);
    QVERIFY(payload);
    QCOMPARE(payload->title, u"Dekodiertes Base64"_s);
    QCOMPARE(payload->sections.first().title, u"Bytes"_s);
}

void TranslationTest::screens()
{
    click("QXFloatingButton");
    QVERIFY(waitFor("QXRequestListView"));
    QCOMPARE(text("QXRequestListBar", "title"), u"Netzwerkanfragen"_s);
    QCOMPARE(text("QXSearchField", "placeholderText"), u"Anfragen suchen …"_s);
    QCOMPARE(text("QXTrashButton"), u"Clear requests"_s);
    QCOMPARE(spoken(find("QXCloseButton")), u"Schließen"_s);

    click("QXExportButton");
    QTRY_COMPARE(text("QXAlert", "title"), u"Export fehlgeschlagen"_s);
    QCOMPARE(text("QXAlert", "message"), u"Keine Anfragen zum Exportieren."_s);
}

void TranslationTest::failures()
{
    for (int code = 0; code < 700; ++code)
        QVERIFY(!NSHTTPURLResponse::localizedStringForStatusCode(code).isEmpty());
    for (int code = -1300; code < 0; ++code)
        QVERIFY(!makeURLError(NSURLErrorCode(code)).localizedDescription.isEmpty());
    for (int reason = 0; reason <= int(QXExportError::swiftModelFileNotCreated); ++reason)
        QVERIFY(!makeError(QXExportError(reason)).localizedDescription.isEmpty());
    for (const char *json : {"", "[01]", "[\"a", "[\"\xff\"]", "1 2"})
        QVERIFY(!JSONReader::parse(json));
    QVERIFY(!JSONReader::parse("1", JSONReader::TopLevel::Container));
    QVERIFY(!JSONReader::parse(QByteArray(5000, '[') + QByteArray(5000, ']')));
    QVERIFY(!QXApiTreeParser::parse(QByteArrayView("\xff")));
    QVERIFY(!QXApiMockDefinition::decode("[]"));

    const auto write = [](QIODevice &) {
        return std::nullopt;
    };
    const auto badName = QXTemporaryFile::write(u".."_s, write);
    QVERIFY(!badName);
    QVERIFY(!QXArchiveWriter::failureMessage(badName.error()).isEmpty());
    const auto temporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", "/none");
    QVERIFY(!QXTemporaryFile::write(u"a"_s, write));
    qputenv("TMPDIR", temporary);
    QVERIFY(!QXTemporaryFile::writeText(u"a/../b"_s, "text"));
}

void TranslationTest::artefacts()
{
    const auto isShown = [](const QXRequestTrace &trace) {
        const QXRequestRowViewModel row{trace};
        return !rawDetails(trace).isEmpty() && !requestSections(trace).empty() &&
               !cacheSummary(trace.response).empty() && !row.title().isEmpty() && !row.statusText().isEmpty();
    };
    QXRequestTrace trace(u"id"_s, Exchanges::makeRequest(QString()));
    QVERIFY(isShown(trace));
    trace.error = QXFailureNote(makeURLError(NSURLErrorTimedOut));
    QVERIFY(isShown(trace));
    trace.url = QUrl(u"http://host/"_s);
    HTTPCookieStorage::shared().setCookies({QNetworkCookie("sid", "a1")}, *trace.url);
    trace.headers = {{u"Expires"_s, u"0"_s}, {u"ETag"_s, u"1"_s}, {u"Pragma"_s, u"no-cache"_s}};
    trace.body = "{}";
    trace.response = QXResponseTrace(*Exchanges::makeResponse(200), trace.body);
    trace.response->headers = trace.headers;
    trace.duration = 1;
    QVERIFY(isShown(trace));

    trace.discardedBodySize = 7;
    trace.body.reset();
    QVERIFY(isShown(trace) && QXCurlCommandBuilder::build(trace));
    for (const qsizetype size : {1, 2'000, 2'000'000})
        QVERIFY(!NSByteCountFormatter::string(size).isEmpty());
    for (int kind = 0; kind <= int(QXApiValueKind::null); ++kind)
        QVERIFY(!displayName(QXApiValueKind(kind)).isEmpty());
    for (const char *json : {"[1]", "[1,2]", "{\"a\":null}", "{\"a\":1,\"b\":[]}"}) {
        const auto fields = QXApiTreeParser::parse(QByteArrayView(json));
        QVERIFY(fields && fields.value().first()->summary());
        QVERIFY(fields.value().first()->children().front().summary());
    }
    for (const char *bytes : {"{\"a\":1}", "a text that is long enough", "\xff\x01"})
        QVERIFY(!QXPayloadDecoder::makeSection(bytes).title.isEmpty());
    QVERIFY(QXPayloadDecoder::decodeJWT(u"eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiI0MiJ9.c2lnbmF0dXJl"_s));
}

QTEST_MAIN(TranslationTest)
#include "TranslationTest.moc"
