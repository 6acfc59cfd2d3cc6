#include "Quorvix/QXDecodedPayloadModel.h"
#include "Quorvix/QXLogTreeDestination.h"
#include "Quorvix/QXLogTreeViewModel.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <random>
#include <set>

using namespace Qt::StringLiterals;

namespace {

/// The rows as the user sees them: a mark for those that open, key and summary, indented.
QStringList shown(const QAbstractItemModel &model)
{
    using Model = QXLogTreeViewModel;
    QStringList lines;
    for (int row = 0; row < model.rowCount(); ++row) {
        const auto value = [&](int role) {
            return model.index(row, 0).data(role);
        };
        const QString mark = !value(Model::HasChildrenRole).toBool() ? u""_s
                             : value(Model::IsExpandedRole).toBool() ? u"-"_s
                                                                     : u"+"_s;
        lines.append(QString(value(Model::DepthRole).toInt(), u' ') + mark +
                     value(Model::KeyRole).toString() + u'=' + value(Model::SummaryRole).toString());
    }
    return lines;
}

/// The flattening as it is defined.
void flatten(const QXApiTreeField &field, std::vector<const QXApiTreeField *> &fields)
{
    fields.push_back(&field);
    if (!field.isExpanded())
        return;
    for (const QXApiTreeField &child : field.children())
        flatten(child, fields);
}

const QString token = u"eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiI0MiJ9.c2lnbmF0dXJl"_s;

} // namespace

class LogTreeModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsAgreeWithAPlainVector_data();
    void rowsAgreeWithAPlainVector();
    void togglesShowAndHide();
    void anyTogglesGiveTheFlattening();
    void toggleTellsTheLeast();
    void leavesDoNotToggle();
    void arrowKeysWalkTheTree();
    void rolesStayShort();
    void copies_data();
    void copies();
    void decodes_data();
    void decodes();
    void sharesTheModel();
    void brokenTextIsAParseError();
    void payloadStaysUntilTheNext();
    void destinationsAreTheirOwn();
};

void LogTreeModelTest::rowsAgreeWithAPlainVector_data()
{
    QTest::addColumn<size_t>("longestRun");
    QTest::newRow("small runs") << size_t(30);
    QTest::newRow("runs of several blocks") << size_t(5000);
}

void LogTreeModelTest::rowsAgreeWithAPlainVector()
{
    QFETCH(const size_t, longestRun);
    std::mt19937 random(7); // NOLINT(bugprone-random-generator-seed): the same each time
    const auto below = [&](size_t limit) {
        return std::uniform_int_distribution<size_t>(0, limit)(random);
    };
    // Never looked into, so that any addresses will do.
    std::vector<char> nodes(2'000'000);
    size_t used = 0;
    QXLogTreeRows rows;
    std::vector<QXApiTreeField *> plain;
    for (int step = 0; step < 1500; ++step) {
        // Now and then it shrinks to nothing.
        const bool grows = (step / 100) % 3 != 2;
        if (below(9) < (grows ? 7U : 2U)) {
            std::vector<QXApiTreeField *> run(below(std::min(longestRun, nodes.size() - 1 - used)));
            for (QXApiTreeField *&node : run)
                node = reinterpret_cast<QXApiTreeField *>(&nodes[used++]);
            const size_t row = below(plain.size());
            rows.insert(row, run);
            plain.insert(plain.begin() + std::ptrdiff_t(row), run.begin(), run.end());
        } else {
            const size_t row = below(plain.size());
            const size_t count = below(std::min(2 * longestRun, plain.size() - row));
            rows.remove(row, count);
            const auto first = plain.begin() + std::ptrdiff_t(row);
            plain.erase(first, first + std::ptrdiff_t(count));
        }
        QCOMPARE(rows.size(), plain.size());
        for (size_t probe = 0; probe < 20 && !plain.empty(); ++probe) {
            const size_t row = below(plain.size() - 1);
            QCOMPARE(rows.at(row), plain[row]);
            QCOMPARE(rows.rowBefore(plain.size(), plain[row]), row);
            QCOMPARE(rows.rowBefore(row + 1, plain[row]), row);
        }
    }
    for (size_t row = 0; row < plain.size(); ++row)
        QCOMPARE(rows.at(row), plain[row]);
}

void LogTreeModelTest::togglesShowAndHide()
{
    QXLogTreeViewModel model(u"[{\"b\":[true],\"a\":{\"c\":null}},7]"_s);
    const QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(shown(model), QStringList{u"+=[2 items]"_s});
    model.toggle(0);
    QCOMPARE(shown(model), (QStringList{u"-=[2 items]"_s, u" +[0]={2 keys}"_s, u" [1]=7"_s}));
    model.toggle(1);
    model.toggle(3);
    const QStringList all = shown(model);
    QCOMPARE(all, (QStringList{u"-=[2 items]"_s, u" -[0]={2 keys}"_s, u"  +a={1 key}"_s, u"  -b=[1 item]"_s,
                               u"   [0]=true"_s, u" [1]=7"_s}));
    // A collapsed node hides what is expanded in it, and shows it again.
    model.toggle(0);
    QCOMPARE(model.rowCount(), 1);
    QVERIFY(model.rootFields().first()->children()[0].children()[1].isExpanded());
    model.toggle(0);
    QCOMPARE(shown(model), all);
    // Another holder of the nodes may flip them behind the model's back.
    QXApiTreeField &inner = model.rootFields().first()->children()[0].children()[1];
    inner.setExpanded(false);
    model.toggle(0);
    QCOMPARE(model.rowCount(), 1);
    inner.parent()->parent()->setExpanded(true);
    model.toggle(0);
    QCOMPARE(model.rowCount(), 1);
    model.toggle(0);
    QCOMPARE(model.rowCount(), 5);
}

void LogTreeModelTest::anyTogglesGiveTheFlattening()
{
    QString json = u"1"_s;
    for (int level = 0; level < 6; ++level)
        json = u"[%1,%1,{\"x\":%1,\"y\":{},\"z\":\"s\"}]"_s.arg(json);
    QXLogTreeViewModel model(json);
    const QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    std::mt19937 random(11); // NOLINT(bugprone-random-generator-seed): the same each time
    int most = 0;
    for (int step = 0; step < 600; ++step) {
        model.toggle(std::uniform_int_distribution(0, model.rowCount() - 1)(random));
        std::vector<const QXApiTreeField *> expected;
        flatten(*model.rootFields().first(), expected);
        QCOMPARE(model.visibleFields(), expected);
        most = std::max(most, model.rowCount());
    }
    QVERIFY(most > 60);
}

void LogTreeModelTest::toggleTellsTheLeast()
{
    QXLogTreeViewModel model(u"{\"a\":[1,2,3],\"b\":0}"_s);
    model.toggle(0);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.toggle(1);
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted[0].mid(1), (QList<QVariant>{2, 4}));
    model.toggle(1);
    QCOMPARE(removed.size(), 1);
    QCOMPARE(removed[0].mid(1), (QList<QVariant>{2, 4}));
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed[0][0].toModelIndex(), model.index(1));
    QCOMPARE(changed[0][1].toModelIndex(), model.index(1));
    QVERIFY(reset.isEmpty());
}

void LogTreeModelTest::leavesDoNotToggle()
{
    QXLogTreeViewModel model(u"[1,\"x\",null,{},[]]"_s);
    model.toggle(0);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    for (const int row : {1, 2, 3, 4, 5, 6, -1}) {
        model.toggle(row);
        QCOMPARE(model.expand(row), row);
    }
    QVERIFY(inserted.isEmpty() && changed.isEmpty());
    QVERIFY(!model.field(4).isExpanded());
}

void LogTreeModelTest::arrowKeysWalkTheTree()
{
    QXLogTreeViewModel model(u"{\"a\":[1,2],\"b\":{\"c\":0}}"_s);
    QCOMPARE(model.expand(0), 0);
    QCOMPARE(model.expand(0), 1);
    QCOMPARE(model.expand(2), 2);
    QCOMPARE(model.expand(1), 1);
    QCOMPARE(model.rowCount(), 6);
    QCOMPARE(model.collapse(5), 4); // to the parent
    QCOMPARE(model.collapse(4), 4); // closes it
    QCOMPARE(model.collapse(4), 0); // past its sibling and that one's children
    QCOMPARE(model.collapse(0), 0);
    QCOMPARE(model.collapse(0), 0);
    QCOMPARE(model.rowCount(), 1);
}

void LogTreeModelTest::rolesStayShort()
{
    const QString smileys = u"\U0001F600"_s.repeated(400);
    const QString text = u"x"_s.repeated(5'000'000);
    QXLogTreeViewModel model(u"{\"a\":\"%1\",\"b\":\"%2\",\"c\":%3,\"%4\":\"\\n1\\t2\\u2028\"}"_s.arg(
        text, smileys, u"9"_s.repeated(5000), u"k"_s.repeated(5000)));
    model.toggle(0);
    const auto at = [&](int row, int role) {
        return model.index(row).data(role).toString();
    };
    const auto summary = [&](int row) {
        return at(row, QXLogTreeViewModel::SummaryRole);
    };
    for (int row = 0; row < 5; ++row)
        QVERIFY(summary(row).size() < 310 && at(row, QXLogTreeViewModel::KeyRole).size() < 310);
    QVERIFY(summary(1).startsWith(u"\"xxx") && summary(1).endsWith(u"x…\""_s));
    QVERIFY(summary(2).isValidUtf16() && summary(2).contains(u"\U0001F600…"_s));
    QVERIFY(summary(3).endsWith(u"9…"_s));
    QCOMPARE(summary(4), u"\" 1 2 \""_s); // one line
    QVERIFY(at(4, QXLogTreeViewModel::KeyRole).endsWith(u"k…"_s));
    QCOMPARE(model.copyText(1), u"a: \""_s + text + u'"');
    QCOMPARE(model.copyText(4), u"k"_s.repeated(5000) + u": \"\n1\t2\u2028\""_s);
}

void LogTreeModelTest::copies_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("copied");
    QTest::newRow("scalar with a key") << u"{\"id\":42}"_s << u"id: 42"_s;
    QTest::newRow("element") << u"[\"x\"]"_s << u"[0]: \"x\""_s;
    QTest::newRow("children") << u"{\"list\":[1,2]}"_s << u"list: [2 items]"_s;
    QTest::newRow("nothing in it") << u"{\"list\":[]}"_s << u"list: "_s;
    QTest::newRow("empty key") << u"{\"\":true}"_s << u"true"_s;
    QTest::newRow("empty key with children") << u"{\"\":[1]}"_s << u"[1 item]"_s;
}

void LogTreeModelTest::copies()
{
    QFETCH(const QString, json);
    QXLogTreeViewModel model(json);
    model.toggle(0);
    model.copy(1);
    QTEST(QGuiApplication::clipboard()->text(), "copied");
    QCOMPARE(model.copyText(0), model.rootFields().first()->summary()); // no key
    // An empty root has no text: what is on the clipboard stays there.
    const QXLogTreeViewModel empty(u"{}"_s);
    empty.copy(0);
    empty.copy(1);
    QTEST(QGuiApplication::clipboard()->text(), "copied");
}

void LogTreeModelTest::decodes_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("title"); // empty: not offered
    QTest::newRow("token") << u'"' + token + u'"' << u"Decoded JWT"_s;
    QTest::newRow("Base64") << u"\"SGVsbG8sIHdvcmxkIQ==\""_s << u"Decoded Base64"_s;
    QTest::newRow("words") << u"\"Hi, you!\""_s << QString();
    QTest::newRow("number of Base64 digits") << u"123456789012345678901234"_s << QString();
    QTest::newRow("boolean") << u"true"_s << QString();
    QTest::newRow("null") << u"null"_s << QString();
    QTest::newRow("array of Base64") << u"[\"SGVsbG8sIHdvcmxkIQ==\"]"_s << QString();
}

void LogTreeModelTest::decodes()
{
    QFETCH(const QString, value);
    QFETCH(const QString, title);
    QXLogTreeViewModel model(u"[%1]"_s.arg(value));
    model.toggle(0);
    QCOMPARE(model.canDecodeBase64(1), !title.isEmpty());
    QSignalSpy changed(&model, &QXLogTreeViewModel::decodedPayloadChanged);
    model.decodeBase64(1);
    QCOMPARE(model.decodedPayload().has_value(), !title.isEmpty());
    // Of a string that holds nothing the absence is published, of other kinds nothing at all.
    QCOMPARE(changed.size(), value.startsWith(u'"') ? 1 : 0);
    if (model.decodedPayload())
        QCOMPARE(model.decodedPayload()->title, title);
    model.setProperty("decodedPayload", QVariant());
    QVERIFY(!model.decodedPayload());
    QVERIFY(!model.canDecodeBase64(0) && !model.canDecodeBase64(2) && !model.canDecodeBase64(-1));
}

void LogTreeModelTest::sharesTheModel()
{
    QXLogTreeViewModel model(u"{\"id\":1}"_s);
    std::set<QUuid> ids;
    for (int i = 0; i < 2; ++i) {
        model.shareSwiftModel(u"/v1/users/42"_s);
        QVERIFY(model.shareItem());
        ids.insert(model.shareItem()->id);
        QCOMPARE(model.shareItem()->activityItems.size(), 1);
        const QString source = model.shareItem()->activityItems.first().toString();
        QVERIFY2(source.contains(u"struct UsersResponse"_s), qPrintable(source));
    }
    QCOMPARE(ids.size(), size_t(2));
    QVERIFY(!model.showAlert());
    model.setProperty("shareItem", QVariant());
    QVERIFY(!model.shareItem());
}

void LogTreeModelTest::brokenTextIsAParseError()
{
    QXLogTreeViewModel model(u"{\"a\":"_s);
    const QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.parseError(), QXApiTreeParser::parse(u"{\"a\":").error().localizedDescription);
    QCOMPARE(model.property("parseError").toString(), *model.parseError());
    QCOMPARE(model.rowCount(), 0);
    model.shareSwiftModel(u"/v1/users"_s);
    QVERIFY(model.showAlert() && !model.shareItem());
    QCOMPARE(model.alertMessage(), u"Unable to generate Swift model."_s);

    // What is shown outlives a text that is not JSON.
    model.load(u"[1,2]");
    model.toggle(0);
    const QStringList lines = shown(model);
    model.load(u"nonsense");
    QCOMPARE(shown(model), lines);
    QVERIFY(!QXLogTreeViewModel(u"5"_s).property("parseError").isValid());
}

void LogTreeModelTest::payloadStaysUntilTheNext()
{
    QXDecodedPayloadModel model;
    const QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QXDecodedPayload payload(u"Two"_s, {{u"First"_s, u"a"_s}, {u"Second"_s, u"b"_s}});
    model.setProperty("payload", QVariant::fromValue(payload));
    model.setProperty("payload", QVariant());
    QCOMPARE(model.title(), u"Two"_s);
    QCOMPARE(model.rowCount(), 2);
    const auto *document = model.index(1).data(QXDecodedPayloadModel::DocumentRole).value<QXTextDocument *>();
    QVERIFY(document);
    QCOMPARE(document->text(), u"b"_s);
    QCOMPARE(model.index(1).data(QXDecodedPayloadModel::TitleRole), u"Second"_s);
}

void LogTreeModelTest::destinationsAreTheirOwn()
{
    const QXLogTreeDestination one(u"/a"_s, u"{}"_s);
    const QXLogTreeDestination other(u"/a"_s, u"{}"_s);
    QVERIFY(one == QXLogTreeDestination(one) && one != other);
    QCOMPARE(QSet({one, other, one}).size(), 2);
}

QTEST_MAIN(LogTreeModelTest)
#include "LogTreeModelTest.moc"
