#include "Tests/Contrast.h"
#include "Tests/Exchanges.h"
#include "Tests/ScreenTest.h"

#include "Quorvix/QXLogTreeViewModel.h"
#include "Quorvix/QXRequestDetailsViewModel.h"

#include "Text/QXTextDocument.h"

using namespace Qt::StringLiterals;
using ScreenDriver::middle;

namespace {

/// The keys are sorted, so that the rows have the same order as the members here.
const QString everyKind = u"{\"array\":[1,2,[3]],\"boolean\":true,\"null\":null,\"number\":4,"
                          "\"object\":{\"a\":1},"
                          "\"string\":\"eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiI0MiJ9.c2lnbmF0dXJl\"}"_s;

} // namespace

class LogTreeScreenTest : public ScreenTest
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() override;
    void rowsFitWhatTheyShow_data();
    void rowsFitWhatTheyShow();
    void badgesReadWell();
    void keyboardWalksTheTree();
    void listKeepsItsPlace();
    void valueUnfolds_data();
    void valueUnfolds();
    void menuOpens_data();
    void menuOpens();
    void decodedPayloadOpensAsASheet();
    void sharesTheModel();
    void brokenTextShowsWhy();
    void controlsAreNamed();

private:
    void open(const QString &json);
    [[nodiscard]] bool fits(QQuickItem &row);
    [[nodiscard]] QQuickItem *row(int index);
    /// What tells a row to assistive technologies.
    [[nodiscard]] QQuickItem *node(int index) { return ScreenDriver::find(*row(index), "QXLogTreeNode"); }
    [[nodiscard]] QQuickItem *list() { return find("QXLogTreeList"); }
    [[nodiscard]] int current() { return list()->property("currentIndex").toInt(); }

    QPointer<QXLogTreeViewModel> m_model;
    const QFont m_usualFont = QGuiApplication::font();
};

void LogTreeScreenTest::cleanup()
{
    ScreenTest::cleanup();
    QGuiApplication::setFont(m_usualFont);
    QGuiApplication::setLayoutDirection(Qt::LayoutDirectionAuto);
}

void LogTreeScreenTest::open(const QString &json)
{
    Exchanges::record(u"id"_s, u"http://host/v1/users"_s);
    Exchanges::complete(u"id"_s, 200, json.toUtf8());
    click("QXFloatingButton");
    click("QXRequestRow");
    QVERIFY(waitFor("QXRequestDetailsView"));
    const QVariant details = find("QXRequestDetailsView")->property("viewModel");
    auto *const model = details.value<QXRequestDetailsViewModel *>();
    model->openLogTree(model->rowCount() - 1);
    QVERIFY(waitFor("QXLogTreeView"));
    m_model = find("QXLogTreeView")->property("viewModel").value<QXLogTreeViewModel *>();
    QVERIFY(m_model->parseError() || waitFor("QXLogTreeRow"));
}

/// Whether a row is large enough and its parts lie in it without overlap.
bool LogTreeScreenTest::fits(QQuickItem &row)
{
    const QRectF all = sceneRect(row);
    QRegion taken;
    for (const char *name : {"QXLogTreeChevron", "QXLogTreeKey", "QXLogTreeValue", "QXLogTreeBadge"}) {
        const QQuickItem *const item = ScreenDriver::find(row, name);
        if (!item)
            continue;
        const QRectF rect = sceneRect(*item);
        if (rect.width() < 12 || !all.contains(rect) || taken.intersects(rect.toRect()))
            return false;
        taken += rect.toRect();
    }
    return all.height() >= 44;
}

/// Waits until a row is created.
QQuickItem *LogTreeScreenTest::row(int index)
{
    QQuickItem *found = nullptr;
    const bool isShown =
        QTest::qWaitFor([&] { return (found = find("QXLogTreeRow", "index", index)) != nullptr; });
    return isShown ? found : nullptr;
}

void LogTreeScreenTest::rowsFitWhatTheyShow_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("fontScale");
    QTest::addColumn<bool>("isMirrored");
    QTest::newRow("small phone with large text") << 320 << 2.0 << false;
    QTest::newRow("tablet") << 1024 << 1.0 << false;
    QTest::newRow("right to left with large text") << 390 << 2.0 << true;
}

void LogTreeScreenTest::rowsFitWhatTheyShow()
{
    QFETCH(const int, width);
    QFETCH(const double, fontScale);
    QFETCH(const bool, isMirrored);
    QFont font = QGuiApplication::font();
    font.setPixelSize(qRound(13.3 * fontScale));
    QGuiApplication::setFont(font);
    QGuiApplication::setLayoutDirection(isMirrored ? Qt::RightToLeft : Qt::LeftToRight);
    m_window->resize(width, 844);

    constexpr int levels = 30;
    QString json = u"{\"text\":\"%1\",\"%1\":{}}"_s.arg(u"long "_s.repeated(100));
    for (int level = 0; level < levels; ++level)
        json = u"{\"level\":%1}"_s.arg(json);
    open(json);
    for (int level = 0; level <= levels; ++level)
        m_model->toggle(level);
    for (const Qt::Key end : {Qt::Key_End, Qt::Key_Home, Qt::Key_End}) {
        press(end);
        QVERIFY(waitFor("QXLogTreeRow"));
        int seen = 0;
        for (QQuickItem *const item : findAll("QXLogTreeRow")) {
            // Rows outside the list are kept for reuse.
            if (!sceneRect(*list()).contains(sceneRect(*item)))
                continue;
            ++seen;
            QVERIFY2(fits(*item), qPrintable(item->property("key").toString().left(20)));
        }
        QVERIFY(seen > 5);
    }
    // The key and the value at the deepest level are wide enough to be read.
    const qreal smallest = fontScale > 1 ? 100 : 40;
    QVERIFY(ScreenDriver::find(*row(levels + 1), "QXLogTreeKey")->width() >= smallest);
    QVERIFY(ScreenDriver::find(*row(levels + 2), "QXLogTreeValue")->width() >= smallest);
}

void LogTreeScreenTest::badgesReadWell()
{
    open(everyKind);
    m_model->toggle(0);
    QVERIFY(row(6));
    QSet<QRgb> colors;
    for (int index = 1; index <= 6; ++index) {
        const auto color =
            ScreenDriver::find(*row(index), "QXLogTreeBadge")->property("color").value<QColor>();
        QVERIFY2(Contrast::ratio(Qt::white, color) >= 4.5, qPrintable(color.name()));
        colors.insert(color.rgb());
    }
    QCOMPARE(colors.size(), 6);
    // The keys of members that open and of members that do not are in one column.
    QVERIFY(ScreenDriver::find(*row(1), "QXLogTreeChevron"));
    QVERIFY(!ScreenDriver::find(*row(2), "QXLogTreeChevron"));
    QCOMPARE(sceneRect(*ScreenDriver::find(*row(1), "QXLogTreeKey")).left(),
             sceneRect(*ScreenDriver::find(*row(2), "QXLogTreeKey")).left());
}

void LogTreeScreenTest::keyboardWalksTheTree()
{
    open(u"{\"a\":[%1],\"b\":0}"_s.arg(u"0"_s + u",7"_s.repeated(99)));
    struct Step
    {
        Qt::Key key;
        int current;
        int rows;
    };
    for (const auto &[key, row, rows] : {Step{Qt::Key_Down, 0, 1},
                                         {Qt::Key_Right, 0, 3},
                                         {Qt::Key_Right, 1, 3},
                                         {Qt::Key_Space, 1, 103},
                                         {Qt::Key_End, 102, 103},
                                         {Qt::Key_Up, 101, 103},
                                         {Qt::Key_Left, 1, 103},
                                         {Qt::Key_Left, 1, 3},
                                         {Qt::Key_Return, 1, 103},
                                         {Qt::Key_Home, 0, 103},
                                         {Qt::Key_PageUp, 0, 103}}) {
        press(key);
        QCOMPARE(current(), row);
        QCOMPARE(m_model->rowCount(), rows);
        QVERIFY(waitFor("QXLogTreeRow"));
        const QRectF place = sceneRect(*this->row(row));
        QVERIFY(place.top() >= 44 && place.bottom() <= 844);
    }
    press(Qt::Key_PageDown);
    QVERIFY(current() > 10 && current() < 25);
    press(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard(), u"[%1]: 7"_s.arg(current() - 2));
    press(Qt::Key_Escape);
    QTRY_VERIFY(!find("QXLogTreeView"));
}

void LogTreeScreenTest::listKeepsItsPlace()
{
    QString json = u"[0]"_s;
    for (int i = 1; i < 500; ++i)
        json += u",[%1,1,2,3]"_s.arg(i);
    open(u'[' + json + u']');
    m_model->toggle(0);
    QVERIFY(row(1));
    // Not by the wheel: a click into a list that still glides stops it and does nothing else.
    QVERIFY(list()->setProperty("contentY", 600.0));
    QVERIFY(waitFor("QXLogTreeRow"));
    const QPoint at(200, 400);
    const auto rowAt = [this](QPointF point) -> QQuickItem * {
        for (QQuickItem *const item : findAll("QXLogTreeRow")) {
            if (sceneRect(*item).contains(point))
                return item;
        }
        return nullptr;
    };
    const QRectF place = sceneRect(*rowAt(at));
    const QString key = rowAt(at)->property("key").toString();
    const auto isStill = [&] {
        return waitFor("QXLogTreeRow") && sceneRect(*rowAt(at)) == place &&
               rowAt(at)->property("key").toString() == key;
    };
    for (const int count : {505, 501}) {
        click(at);
        QTRY_COMPARE(m_model->rowCount(), count);
        QVERIFY(isStill());
    }
    for (const int count : {505, 501}) {
        m_model->toggle(2); // far above the visible rows
        QCOMPARE(m_model->rowCount(), count);
        QVERIFY(isStill());
    }
}

void LogTreeScreenTest::valueUnfolds_data()
{
    QTest::addColumn<int>("repeated");
    QTest::addColumn<bool>("byKeyboard");
    for (const bool byKeyboard : {false, true}) {
        QTest::addRow("text, %d", byKeyboard) << 40 << byKeyboard;
        QTest::addRow("document, %d", byKeyboard) << 40'000 << byKeyboard;
    }
}

void LogTreeScreenTest::valueUnfolds()
{
    QFETCH(const int, repeated);
    QFETCH(const bool, byKeyboard);
    const QString value = u"long value "_s.repeated(repeated);
    open(u"{\"long\":\"%1\",\"short\":\"value\"}"_s.arg(value));
    m_model->toggle(0);
    QVERIFY(row(2));
    const qreal height = row(1)->height();
    const auto act = [&](int index, Qt::Key key) {
        if (!byKeyboard)
            return click(middle(*row(index)));
        list()->setProperty("currentIndex", index);
        press(key);
    };
    act(2, Qt::Key_Return);
    QCOMPARE(row(2)->height(), height); // its value is visible anyway
    act(1, Qt::Key_Return);
    QTRY_VERIFY(find("QXLogTreeWholeValue") && row(1)->height() > 2 * height);
    QVERIFY(waitFor("QXLogTreeWholeValue"));
    const QQuickItem *const whole = find("QXLogTreeWholeValue");
    const auto *const document = whole->property("document").value<QXTextDocument *>();
    QCOMPARE(document ? document->text() : text("QXLogTreeWholeValue"), u'"' + value + u'"');
    if (byKeyboard && document) {
        press(Qt::Key_Down); // scrolls within the row
        QCOMPARE(current(), 1);
        QVERIFY(list()->property("contentY").toReal() > 0);
    }
    if (byKeyboard)
        press(Qt::Key_Left);
    else
        click(sceneRect(*row(1)).topLeft().toPoint() + QPoint(150, document ? 90 : 50)); // on the value
    QTRY_VERIFY(!find("QXLogTreeWholeValue"));
    QCOMPARE(row(1)->height(), height);
    QCOMPARE(current(), 1);
}

void LogTreeScreenTest::menuOpens_data()
{
    QTest::addColumn<QString>("by");
    for (const char *by : {"long press", "menu key", "shift and F10"})
        QTest::newRow(by) << QString::fromLatin1(by);
}

void LogTreeScreenTest::menuOpens()
{
    QFETCH(const QString, by);
    open(everyKind);
    const QPoint at = middle(*row(0));
    press(Qt::Key_Down);
    if (by == "menu key"_L1)
        press(Qt::Key_Menu);
    else if (by == "shift and F10"_L1)
        press(Qt::Key_F10, Qt::ShiftModifier);
    else
        touch(at);
    QVERIFY(waitFor("QXCopyRowItem"));
    if (by == "long press"_L1)
        lift(at);
    // The row stays visible, and the menu is beside it.
    const QRectF lifted = sceneRect(*find("QXContextMenuSubject"));
    QVERIFY(lifted.contains(at) && !lifted.intersects(sceneRect(*find("QXContextMenuCard"))));
    const QImage picture = m_window->grabWindow();
    const auto colorAt = [&](QPointF point) {
        return QColor(picture.pixel((point * picture.devicePixelRatio()).toPoint())).rgb();
    };
    QCOMPARE(colorAt(lifted.topLeft() + QPointF(5, lifted.height() / 2)), QColor(Qt::white).rgb());
    QVERIFY(colorAt({4, 800}) != QColor(Qt::white).rgb());
    QCOMPARE(m_model->rowCount(), 1); // nothing is toggled
    click("QXCopyRowItem");
    QTRY_VERIFY(!find("QXCopyRowItem"));
    QCOMPARE(clipboard(), u"{6 keys}"_s);
    press(Qt::Key_Right); // the list has the keyboard focus again
    QCOMPARE(m_model->rowCount(), 7);
}

void LogTreeScreenTest::decodedPayloadOpensAsASheet()
{
    open(everyKind);
    m_model->toggle(0);
    for (const int index : {0, 2}) { // nothing to decode
        click(middle(*row(index)), Qt::RightButton);
        QTRY_VERIFY(find("QXCopyRowItem") && !find("QXDecodeItem"));
        press(Qt::Key_Escape);
        QTRY_VERIFY(!find("QXContextMenu"));
    }
    click(middle(*row(6)), Qt::RightButton);
    click("QXDecodeItem");
    QTRY_COMPARE(text("QXDecodedPayloadSheet", "title"), u"Decoded JWT"_s);
    QVERIFY(waitFor("QXDecodedPayloadDone"));
    QStringList titles;
    for (const QQuickItem *title : findAll("QXDecodedSectionTitle"))
        titles.append(title->property("text").toString());
    QCOMPARE(titles, (QStringList{u"Header"_s, u"Body"_s, u"Signature"_s}));
    const auto blocks = findAll("QXDecodedSectionText");
    QCOMPARE(blocks.size(), 3);

    click(middle(*blocks[2]), Qt::RightButton);
    click("QXCopyValueItem");
    QTRY_COMPARE(clipboard(), u"c2lnbmF0dXJl"_s);
    QTRY_VERIFY(!find("QXContextMenu"));

    click("QXDecodedPayloadDone");
    QTRY_VERIFY(!find("QXDecodedPayloadSheet"));
    QVERIFY(!m_model->decodedPayload());
    press(Qt::Key_Home);
    QCOMPARE(current(), 0);
}

void LogTreeScreenTest::sharesTheModel()
{
    open(everyKind);
    click("QXShareModelButton");
    QTRY_VERIFY(find("QXActivitySheet"));
    QVERIFY(spoken(find("QXActivityPreview")).contains(u"UsersResponse"_s));
    press(Qt::Key_Escape);
    QTRY_VERIFY(!find("QXActivitySheet"));
    QVERIFY(!m_model->shareItem());
}

void LogTreeScreenTest::brokenTextShowsWhy()
{
    open(u"{\"a\":"_s);
    QVERIFY(!list());
    QTRY_COMPARE(text("QXLogTreeFailureText"), *m_model->parseError());
    click("QXShareModelButton");
    QTRY_COMPARE(text("QXAlert", "title"), u"Share Failed"_s);
    QCOMPARE(text("QXAlert", "message"), u"Unable to generate Swift model."_s);
    press(Qt::Key_Return);
    QTRY_VERIFY(!find("QXAlert"));
    QVERIFY(!m_model->showAlert());
    press(Qt::Key_Escape);
    QTRY_VERIFY(!find("QXLogTreeView"));
}

void LogTreeScreenTest::controlsAreNamed()
{
    open(u"[7]"_s);
    m_model->toggle(0);
    QVERIFY(row(1));
    QCOMPARE(spoken(node(0)), u"[1 item], Array"_s);
    QCOMPARE(spoken(node(0), QAccessible::Description), u"Expanded"_s);
    QCOMPARE(spoken(node(1)), u"[0], 7, Number"_s);
    QCOMPARE(spoken(node(1), QAccessible::Description), QString());
    QCOMPARE(spoken(list()), u"/v1/users"_s);
    QVERIFY(isUsable("QXShareModelButton"));
    QCOMPARE(spoken(find("QXShareModelButton")), u"Share Swift Model"_s);
    QCOMPARE(spoken(find("QXBackButton")), u"Back"_s);
}

QTEST_MAIN(LogTreeScreenTest)
#include "LogTreeScreenTest.moc"
