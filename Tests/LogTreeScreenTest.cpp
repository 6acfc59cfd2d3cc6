#include "Tests/ScreenDriver.h"

#include "Quorvix/QXLogTreeViewModel.h"
#include "Quorvix/QXQmlView.h"

#include <QtGui/QAccessible>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QPointingDevice>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace ScreenDriver;

namespace {

/// Screens as the inspector has them: in a stack, with the sheets above.
constexpr auto frame = R"(
import QtQuick
import QtQuick.Templates as T
import Quorvix

Item {
    id: root

    property int depth: stack.depth

    LayoutMirroring.enabled: QXTheme.isMirrored
    LayoutMirroring.childrenInherit: true

    QXNavigationStack {
        id: stack

        anchors.fill: parent
        focus: true
        enabled: !layer.isPresenting
        initialItem: Item {}
    }

    QXPresentationLayer {
        id: layer

        anchors.fill: parent
    }

    function open(model: QXLogTreeViewModel, path: string) {
        stack.push("qrc:/qt/qml/Quorvix/QXLogTreeView.qml", {
            presentationLayer: layer,
            viewModel: model,
            requestPath: path
        }, T.StackView.Immediate);
        stack.forceActiveFocus();
    }
}
)";

const QString token = u"eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiI0MiJ9.c2lnbmF0dXJl"_s;
/// Sorted, so that the members' rows come as they stand here.
const QString everyKind = u"{\"array\":[1,2,[3]],\"boolean\":true,\"null\":null,\"number\":4,"_s +
                          u"\"object\":{\"a\":1},\"string\":\""_s + token + u"\"}"_s;

/// Of white text on the colour (WCAG 2.1, "contrast ratio").
double contrastToWhite(const QColor &color)
{
    const auto linear = [](double part) {
        return part <= 0.04045 ? part / 12.92 : std::pow((part + 0.055) / 1.055, 2.4);
    };
    const double luminance =
        0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
    return 1.05 / (luminance + 0.05);
}

QRectF sceneRect(const QQuickItem &item)
{
    return item.mapRectToScene(QRectF(0, 0, item.width(), item.height()));
}

QQuickItem *part(QQuickItem &row, const char *name)
{
    QQuickItem *found = nullptr;
    visitVisible(&row, [&](QQuickItem *item) {
        if (item->objectName() == QLatin1StringView(name))
            found = item;
    });
    return found;
}

/// Whether a row is large enough and its parts stand in it one after the other.
bool fits(QQuickItem &row, bool isMirrored)
{
    const QRectF all = sceneRect(row);
    qreal reached = isMirrored ? all.right() : all.left();
    for (const char *name : {"QXLogTreeChevron", "QXLogTreeKey", "QXLogTreeValue", "QXLogTreeBadge"}) {
        const QQuickItem *const item = part(row, name);
        if (!item)
            continue;
        const QRectF rect = sceneRect(*item);
        if (rect.width() < 12 || !all.contains(rect) ||
            (isMirrored ? rect.right() > reached : rect.left() < reached))
            return false;
        reached = isMirrored ? rect.left() : rect.right();
    }
    return all.height() >= 44;
}

} // namespace

class LogTreeScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void rowsFitWhatTheyShow_data();
    void rowsFitWhatTheyShow();
    void badgesReadWell();
    void tapsToggle_data();
    void tapsToggle();
    void keyboardWalksTheTree();
    void listKeepsItsPlace();
    void menuOpens_data();
    void menuOpens();
    void menuOffersWhatTheRowCan();
    void decodedPayloadOpensAsASheet();
    void sharesTheModel();
    void brokenTextShowsWhy();
    void controlsAreNamed();

private:
    void makeWindow(int width);
    void open(const QString &json, const QString &path = u"/v1/users"_s);
    [[nodiscard]] QQuickItem *row(int index);
    [[nodiscard]] QQuickItem *list() { return find(*m_window, "QXLogTreeList"); }
    [[nodiscard]] int current() { return list()->property("currentIndex").toInt(); }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(m_window.get(), key, modifiers);
    }

    std::unique_ptr<QPointingDevice> m_finger{QTest::createTouchDevice()};
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QXLogTreeViewModel> m_model;
    std::unique_ptr<QQuickItem> m_root;
    QStringList m_warnings;
};

void LogTreeScreenTest::initTestCase()
{
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

void LogTreeScreenTest::init()
{
    m_warnings.clear();
    makeWindow(390);
}

void LogTreeScreenTest::makeWindow(int width)
{
    m_root.reset();
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(width, 844);
    m_engine = QXQmlView::makeEngine();
    connect(m_engine.get(), &QQmlEngine::warnings, this, [this](const QList<QQmlError> &warnings) {
        for (const QQmlError &warning : warnings)
            m_warnings.append(warning.toString());
    });
    QQmlComponent component(m_engine.get());
    component.setData(frame, QUrl());
    m_root.reset(qobject_cast<QQuickItem *>(component.create()));
    QVERIFY2(m_root, qPrintable(component.errorString()));
    m_root->setParentItem(m_window->contentItem());
    m_root->setSize(m_window->size());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void LogTreeScreenTest::cleanup()
{
    m_root.reset();
    m_model.reset();
    m_window.reset();
    m_engine.reset();
    QGuiApplication::setFont(QFont());
    QGuiApplication::setLayoutDirection(Qt::LayoutDirectionAuto);
    QCOMPARE(m_warnings, QStringList());
}

void LogTreeScreenTest::open(const QString &json, const QString &path)
{
    m_model = std::make_unique<QXLogTreeViewModel>(json);
    QVERIFY(QMetaObject::invokeMethod(m_root.get(), "open", Q_ARG(QXLogTreeViewModel *, m_model.get()),
                                      Q_ARG(QString, path)));
    QTRY_VERIFY(find(*m_window, "QXLogTreeView"));
    QVERIFY(m_model->parseError() || waitForRest(*m_window, "QXLogTreeRow"));
}

QQuickItem *LogTreeScreenTest::row(int index)
{
    QQuickItem *found = nullptr;
    const auto isShown = [&] {
        for (QQuickItem *const item : findAll(*m_window, "QXLogTreeRow")) {
            if (item->property("index").toInt() == index)
                found = item;
        }
        return found != nullptr;
    };
    return QTest::qWaitFor(isShown) ? found : nullptr;
}

void LogTreeScreenTest::rowsFitWhatTheyShow_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("fontScale");
    QTest::addColumn<bool>("isMirrored");
    QTest::newRow("phone") << 390 << 1.0 << false;
    QTest::newRow("small phone with large text") << 320 << 2.0 << false;
    QTest::newRow("tablet") << 1024 << 1.0 << false;
    QTest::newRow("right to left") << 390 << 1.0 << true;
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
    makeWindow(width);

    constexpr int levels = 30;
    QString json = u"{\"text\":\"%1\",\"%1\":{}}"_s.arg(u"long "_s.repeated(100));
    for (int level = 0; level < levels; ++level)
        json = u"{\"level\":%1}"_s.arg(json);
    open(json);
    for (int level = 0; level <= levels; ++level)
        m_model->toggle(level);
    for (const Qt::Key end : {Qt::Key_End, Qt::Key_Home, Qt::Key_End}) {
        key(end);
        QVERIFY(waitForRest(*m_window, "QXLogTreeRow"));
        int seen = 0;
        for (QQuickItem *const item : findAll(*m_window, "QXLogTreeRow")) {
            // Those beyond are waiting to be used again.
            if (!sceneRect(*list()).contains(sceneRect(*item)))
                continue;
            ++seen;
            QVERIFY2(fits(*item, isMirrored), qPrintable(item->property("key").toString().left(20)));
        }
        QVERIFY(seen > 10);
    }
    // The deepest key can be read.
    QVERIFY(part(*row(levels + 1), "QXLogTreeKey")->width() >= 40);
}

void LogTreeScreenTest::badgesReadWell()
{
    open(everyKind);
    m_model->toggle(0);
    QVERIFY(row(6));
    QSet<QRgb> colors;
    for (int index = 1; index <= 6; ++index) {
        const auto color = part(*row(index), "QXLogTreeBadge")->property("color").value<QColor>();
        QVERIFY2(contrastToWhite(color) >= 4.5, qPrintable(color.name()));
        colors.insert(color.rgb());
    }
    QCOMPARE(colors.size(), 6);
    // Members that open and members that do not have their keys in one column.
    QVERIFY(part(*row(1), "QXLogTreeChevron") && !part(*row(2), "QXLogTreeChevron"));
    QCOMPARE(sceneRect(*part(*row(1), "QXLogTreeKey")).left(),
             sceneRect(*part(*row(2), "QXLogTreeKey")).left());
    QVERIFY(!part(*row(0), "QXLogTreeKey"));
}

void LogTreeScreenTest::tapsToggle_data()
{
    QTest::addColumn<bool>("byFinger");
    QTest::newRow("mouse") << false;
    QTest::newRow("finger") << true;
}

void LogTreeScreenTest::tapsToggle()
{
    QFETCH(const bool, byFinger);
    open(everyKind);
    const auto tap = [&](int index) {
        const QPoint at = middle(*row(index));
        if (!byFinger)
            return QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, at);
        QTest::touchEvent(m_window.get(), m_finger.get()).press(1, at, m_window.get());
        QTest::touchEvent(m_window.get(), m_finger.get()).release(1, at, m_window.get());
    };
    tap(0);
    QTRY_COMPARE(m_model->rowCount(), 7);
    QVERIFY(row(6));
    tap(2); // a leaf
    tap(1);
    QTRY_COMPARE(m_model->rowCount(), 10);
    tap(1);
    QTRY_COMPARE(m_model->rowCount(), 7);
}

void LogTreeScreenTest::keyboardWalksTheTree()
{
    QString json = u"0"_s;
    for (int i = 1; i < 100; ++i)
        json += u",%1"_s.arg(i);
    open(u"{\"a\":[%1],\"b\":0}"_s.arg(json));
    key(Qt::Key_Down);
    QCOMPARE(current(), 0);
    key(Qt::Key_Right);
    QCOMPARE(m_model->rowCount(), 3);
    key(Qt::Key_Right);
    QCOMPARE(current(), 1);
    key(Qt::Key_Space);
    QCOMPARE(m_model->rowCount(), 103);
    QVERIFY(row(2));
    key(Qt::Key_PageDown);
    QVERIFY(current() > 10 && current() < 25);
    key(Qt::Key_End);
    QCOMPARE(current(), 102);
    QTRY_VERIFY(sceneRect(*row(102)).bottom() <= 844);
    key(Qt::Key_Up);
    key(Qt::Key_Left);
    QCOMPARE(current(), 1);
    key(Qt::Key_Left);
    QCOMPARE(m_model->rowCount(), 3);
    key(Qt::Key_Return);
    QCOMPARE(m_model->rowCount(), 103);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"[1]: 1"_s);
    key(Qt::Key_Home);
    QCOMPARE(current(), 0);
    key(Qt::Key_PageUp);
    QCOMPARE(current(), 0);
    QTRY_VERIFY(sceneRect(*row(0)).top() >= 44);
    key(Qt::Key_Escape);
    QTRY_COMPARE(m_root->property("depth").toInt(), 1);
}

void LogTreeScreenTest::listKeepsItsPlace()
{
    QString json = u"[0]"_s;
    for (int i = 1; i < 500; ++i)
        json += u",[%1,1,2,3]"_s.arg(i);
    open(u'[' + json + u']');
    m_model->toggle(0);
    QVERIFY(row(1));
    QVERIFY(QTest::qWaitFor([&] {
        turnWheel(*m_window, QPoint(200, 500), 3);
        return list()->property("contentY").toReal() > 500;
    }));
    QVERIFY(waitForRest(*m_window, "QXLogTreeRow"));
    const auto rowAt = [&](QPointF point) -> QQuickItem * {
        for (QQuickItem *const item : findAll(*m_window, "QXLogTreeRow")) {
            if (sceneRect(*item).contains(point))
                return item;
        }
        return nullptr;
    };
    QQuickItem *const read = rowAt(QPointF(200, 400));
    QVERIFY(read);
    const int index = read->property("index").toInt();
    const QString text = read->property("key").toString();
    const auto isStill = [&, top = sceneRect(*read).top()] {
        const QQuickItem *const item = rowAt(QPointF(200, 400));
        return item && item->property("key").toString() == text && sceneRect(*item).top() == top;
    };
    for (int round = 0; round < 2; ++round) {
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, QPoint(200, 400));
        QTRY_COMPARE(m_model->rowCount(), round == 0 ? 505 : 501);
        QVERIFY(waitForRest(*m_window, "QXLogTreeRow"));
        QVERIFY(isStill());
    }
    for (int round = 0; round < 2; ++round) {
        m_model->toggle(2); // far above what is shown
        QVERIFY(waitForRest(*m_window, "QXLogTreeRow"));
        QVERIFY(isStill());
        QCOMPARE(rowAt(QPointF(200, 400))->property("index").toInt(), index + (round == 0 ? 4 : 0));
    }
}

void LogTreeScreenTest::menuOpens_data()
{
    QTest::addColumn<QString>("by");
    for (const char *by : {"right click", "long press", "menu key", "shift and F10"})
        QTest::newRow(by) << QString::fromLatin1(by);
}

void LogTreeScreenTest::menuOpens()
{
    QFETCH(const QString, by);
    open(everyKind);
    const QPoint at = middle(*row(0));
    key(Qt::Key_Down);
    if (by == "right click"_L1)
        QTest::mouseClick(m_window.get(), Qt::RightButton, {}, at);
    else if (by == "menu key"_L1)
        key(Qt::Key_Menu);
    else if (by == "shift and F10"_L1)
        key(Qt::Key_F10, Qt::ShiftModifier);
    else
        QTest::touchEvent(m_window.get(), m_finger.get()).press(1, at, m_window.get());
    QTRY_VERIFY(find(*m_window, "QXCopyRowItem"));
    if (by == "long press"_L1)
        QTest::touchEvent(m_window.get(), m_finger.get()).release(1, at, m_window.get());
    QCOMPARE(m_model->rowCount(), 1); // nothing is toggled
    click(*m_window, "QXCopyRowItem");
    QTRY_VERIFY(!find(*m_window, "QXCopyRowItem"));
    QCOMPARE(QGuiApplication::clipboard()->text(), u"{6 keys}"_s);
    key(Qt::Key_Right); // the list has the keyboard again
    QCOMPARE(m_model->rowCount(), 7);
}

void LogTreeScreenTest::menuOffersWhatTheRowCan()
{
    open(everyKind);
    m_model->toggle(0);
    QVERIFY(row(6));
    for (int index = 0; index <= 6; ++index) {
        QTest::mouseClick(m_window.get(), Qt::RightButton, {}, middle(*row(index)));
        QTRY_VERIFY(find(*m_window, "QXCopyRowItem"));
        QCOMPARE(find(*m_window, "QXDecodeItem") != nullptr, index == 6);
        key(Qt::Key_Escape);
        QTRY_VERIFY(!find(*m_window, "QXContextMenu"));
    }
    QCOMPARE(m_root->property("depth").toInt(), 2);
}

void LogTreeScreenTest::decodedPayloadOpensAsASheet()
{
    open(everyKind);
    m_model->toggle(0);
    QVERIFY(row(6));
    QTest::mouseClick(m_window.get(), Qt::RightButton, {}, middle(*row(6)));
    click(*m_window, "QXDecodeItem");
    QTRY_VERIFY(find(*m_window, "QXDecodedPayloadSheet"));
    QCOMPARE(find(*m_window, "QXDecodedPayloadSheet")->property("title").toString(), u"Decoded JWT"_s);
    QVERIFY(waitForRest(*m_window, "QXDecodedPayloadDone"));
    QStringList titles;
    for (const QQuickItem *title : findAll(*m_window, "QXDecodedSectionTitle"))
        titles.append(title->property("text").toString());
    QCOMPARE(titles, (QStringList{u"Header"_s, u"Body"_s, u"Signature"_s}));
    const auto blocks = findAll(*m_window, "QXDecodedSectionText");
    QCOMPARE(blocks.size(), 3);

    QTest::mouseClick(m_window.get(), Qt::RightButton, {}, middle(*blocks[2]));
    click(*m_window, "QXCopySectionItem");
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), u"c2lnbmF0dXJl"_s);
    QTRY_VERIFY(!find(*m_window, "QXContextMenu"));

    QCOMPARE(find(*m_window, "QXDecodedPayloadDone")->property("text").toString(), u"OK"_s);
    QVERIFY(sceneRect(*find(*m_window, "QXDecodedPayloadDone")).left() > 195); // trailing
    click(*m_window, "QXDecodedPayloadDone");
    QTRY_VERIFY(!find(*m_window, "QXDecodedPayloadSheet"));
    QVERIFY(!m_model->decodedPayload());
    key(Qt::Key_Home);
    QCOMPARE(current(), 0);
}

void LogTreeScreenTest::sharesTheModel()
{
    open(everyKind);
    click(*m_window, "QXShareModelButton");
    QTRY_VERIFY(find(*m_window, "QXActivitySheet"));
    QVERIFY(find(*m_window, "QXActivityPreview")->property("text").toString().contains(u"UsersResponse"_s));
    key(Qt::Key_Escape);
    QTRY_VERIFY(!find(*m_window, "QXActivitySheet"));
    QVERIFY(!m_model->shareItem());
}

void LogTreeScreenTest::brokenTextShowsWhy()
{
    open(u"{\"a\":"_s);
    QVERIFY(!list());
    QTRY_VERIFY(find(*m_window, "QXLogTreeFailureText"));
    QCOMPARE(find(*m_window, "QXLogTreeFailureText")->property("text").toString(), *m_model->parseError());
    click(*m_window, "QXShareModelButton");
    QTRY_VERIFY(find(*m_window, "QXAlert"));
    QCOMPARE(find(*m_window, "QXAlert")->property("title").toString(), u"Share Failed"_s);
    QCOMPARE(find(*m_window, "QXAlert")->property("message").toString(),
             u"Unable to generate Swift model."_s);
    key(Qt::Key_Return);
    QTRY_VERIFY(!find(*m_window, "QXAlert"));
    QVERIFY(!m_model->showAlert());
    key(Qt::Key_Escape);
    QTRY_COMPARE(m_root->property("depth").toInt(), 1);
}

void LogTreeScreenTest::controlsAreNamed()
{
    open(u"[7]"_s, u"/v1/users"_s);
    m_model->toggle(0);
    QVERIFY(row(1));
    const auto name = [&](QQuickItem *item, QAccessible::Text text) {
        return QAccessible::queryAccessibleInterface(item)->text(text);
    };
    QCOMPARE(name(row(0), QAccessible::Name), u"[1 item], Array"_s);
    QCOMPARE(name(row(0), QAccessible::Description), u"Expanded"_s);
    QCOMPARE(name(row(1), QAccessible::Name), u"[0], 7, Number"_s);
    QCOMPARE(name(row(1), QAccessible::Description), QString());
    QCOMPARE(name(list(), QAccessible::Name), u"/v1/users"_s);
    QQuickItem *const button = find(*m_window, "QXShareModelButton");
    QCOMPARE(name(button, QAccessible::Name), u"Share Swift Model"_s);
    QVERIFY(button->width() >= 44 && button->height() >= 44);
    QCOMPARE(name(find(*m_window, "QXBackButton"), QAccessible::Name), u"Back"_s);
}

QTEST_MAIN(LogTreeScreenTest)
#include "LogTreeScreenTest.moc"
