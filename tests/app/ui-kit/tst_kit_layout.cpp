#include "app_icon_view.h"
#include "app_text_field.h"
#include "base_card.h"
#include "business_editing_indicator.h"
#include "character_count_view.h"
#include "content_section.h"
#include "date_control_appearance.h"
#include "date_text.h"
#include "detailed_section_header.h"
#include "drawn_order.h"
#include "elided_label.h"
#include "event_turns.h"
#include "field_change_indicator.h"
#include "field_frame.h"
#include "field_validation_indicator.h"
#include "idle_work.h"
#include "info_display_row.h"
#include "kit_style.h"
#include "look_up_api.h"
#include "modern_detail_header.h"
#include "modern_detail_view.h"
#include "modern_info_section.h"
#include "panel_widget.h"
#include "pointer_events.h"
#include "save_key.h"
#include "pending_changes_indicator.h"
#include "stacking_row_layout.h"
#include "status_badge.h"
#include "symbol_view.h"
#include "tinted_button.h"
#include "url_display_row.h"
#include "user.h"
#include "user_view.h"

#include "event_turns.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QBuffer>
#include <QDateTimeEdit>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QScopeGuard>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QJsonArray>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace tessaro;
using namespace tessaro::kit;

namespace {

// Serves one PNG at /icon.png and 404 for anything else.
class IconServer : public QTcpServer {
public:
    IconServer()
    {
        QImage image(64, 32, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QBuffer buffer(&m_png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray request = socket->readAll();
                    const bool icon = request.startsWith("GET /icon.png ");
                    const QByteArray body = icon ? m_png : QByteArray("missing");
                    socket->write((icon ? "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n"
                                        : "HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\n") +
                                  QByteArray("Content-Length: ") + QByteArray::number(body.size()) +
                                  "\r\nConnection: close\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        listen(QHostAddress::LocalHost, 0);
    }
    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }

private:
    QByteArray m_png;
};

} // namespace

class TstKitLayout : public QObject {
    Q_OBJECT
private slots:
    // Dates shown outside a field follow the user's locale: its month names,
    // its order and its clock, never an English pattern.
    // A row with its own gap once stacked keeps each gap to its way: side by side the
    // wide one, stacked the narrow one, and the height it tells at a width is the
    // height it takes there, so the page gives it the right room in one pass.
    void aStackingRowKeepsAGapForEachWay_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("stacked");
        // The width the row first stands at, stacked, when its stacked gap
        // is set only then; none when it is set before the row shows.
        QTest::addColumn<int>("stackedGapSetAt");
        QTest::newRow("side by side") << 400 << false << 0;
        QTest::newRow("stacked") << 250 << true << 0;
        QTest::newRow("side by side, the stacked gap set while it stood stacked") << 400 << false << 250;
        QTest::newRow("stacked, its gap set while it stood stacked") << 250 << true << 250;
    }
    void aStackingRowKeepsAGapForEachWay()
    {
        QFETCH(int, width);
        QFETCH(bool, stacked);
        QFETCH(int, stackedGapSetAt);
        QWidget page;
        auto *column = new QVBoxLayout(&page);
        column->setContentsMargins(0, 0, 0, 0);
        auto *body = new QWidget;
        auto *row = new kit::StackingRowLayout(body);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(40);
        if (!stackedGapSetAt)
            row->setStackedSpacing(20);
        QWidget *items[2];
        for (QWidget *&item : items) {
            item = new QWidget;
            item->setMinimumSize(150, 30);
            item->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            row->addWidget(item, 0, Qt::AlignTop);
        }
        row->addStretch(1);
        column->addWidget(body);
        column->addStretch(1);
        if (stackedGapSetAt) {
            page.resize(stackedGapSetAt, 400);
            page.show();
            QVERIFY(QTest::qWaitForWindowExposed(&page));
            QTRY_VERIFY(items[1]->y() > items[0]->y());
            row->setStackedSpacing(20);
        }
        page.resize(width, 400);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_COMPARE(items[1]->y() > items[0]->y(), stacked);
        if (stacked)
            QTRY_COMPARE(items[1]->y() - items[0]->geometry().bottom() - 1, 20);
        else
            QTRY_COMPARE(items[1]->x() - items[0]->geometry().right() - 1, 40);
        QCOMPARE(body->height(), row->heightForWidth(width));
        QCOMPARE(body->height(), stacked ? 80 : 30);
    }

    void datesReadInTheUsersLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("dateTime");
        QTest::addColumn<QString>("date");
        QTest::newRow("de_DE") << QStringLiteral("de_DE") << QStringLiteral("19. Dez. 2026 05:38") << QStringLiteral("19. Dez. 2026");
        QTest::newRow("en_US") << QStringLiteral("en_US") << QStringLiteral("Dec 19, 2026 5:38 AM") << QStringLiteral("Dec 19, 2026");
    }
    void datesReadInTheUsersLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, dateTime);
        QFETCH(QString, date);
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
        const QDateTime when(QDate(2026, 12, 19), QTime(5, 38));
        QCOMPARE(kit::mediumDateTimeText(when), dateTime);
        QCOMPARE(kit::mediumDateText(when.date()), date);
    }

    // A user and a user view that share one configuration read each other's
    // writes; a write of the same value tells no one; a configuration that
    // goes away reads as none instead of dangling.
    void userModelsShareOneConfiguration()
    {
        auto *configuration = new kit::UserConfiguration;
        kit::User user(configuration);
        kit::UserView view(configuration);
        QSignalSpy changes(configuration, &kit::UserConfiguration::isDarkModeEnabledChanged);

        user.configuration()->setDarkModeEnabled(true);
        user.configuration()->setDarkModeEnabled(true);
        QVERIFY(view.userConfiguration()->isDarkModeEnabled());
        QCOMPARE(changes.count(), 1);

        QSignalSpy swaps(&user, &kit::User::configurationChanged);
        kit::UserConfiguration other(false);
        user.setConfiguration(&other);
        QCOMPARE(swaps.count(), 1);
        QVERIFY(!user.configuration()->isDarkModeEnabled());

        delete configuration;
        QCOMPARE(view.userConfiguration(), nullptr);
    }

    // The lookup's decoder refuses a body that is not JSON rather than
    // answering an empty document that reads as no results.
    void lookUpDecoderRefusesWhatIsNotJson()
    {
        QNetworkAccessManager session;
        const kit::JsonDecoder decoder;
        const kit::LookUpAPI api(session, decoder);
        QCOMPARE(&api.session(), &session);
        QCOMPARE(api.jsonDecoder().decode(R"({"results":[]})").object().value(QStringLiteral("results")).toArray().size(), 0);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, api.jsonDecoder().decode("<html>busy</html>"));
    }

    void urlRowsShowTheHostWithoutWww_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("shown");
        QTest::newRow("www host") << "https://www.tessaro.dev/support"
                                  << "tessaro.dev";
        QTest::newRow("plain host") << "http://help.tessaro.dev"
                                    << "help.tessaro.dev";
        QTest::newRow("no host") << "mailto:help@tessaro.dev"
                                 << "mailto:help@tessaro.dev";
        QTest::newRow("not a url") << "not a url"
                                   << "not a url";
        QTest::newRow("empty") << ""
                               << "";
    }
    void urlRowsShowTheHostWithoutWww()
    {
        QFETCH(QString, url);
        QFETCH(QString, shown);
        QCOMPARE(URLDisplayRow::displayText(url), shown);
    }

    void urlRowsOpenWebAddressesOnly_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://www.tessaro.dev/support" << true;
        QTest::newRow("http") << "HTTP://tessaro.dev" << true;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("custom scheme") << "tessaro-helper://run?cmd=rm" << false;
        QTest::newRow("no host") << "https:" << false;
        QTest::newRow("empty") << "" << false;
    }
    void urlRowsOpenWebAddressesOnly()
    {
        QFETCH(QString, url);
        QFETCH(bool, opens);
        QCOMPARE(URLDisplayRow::isOpenableLink(url), opens);
        URLDisplayRow row(QStringLiteral("Support URL"), url, QStringLiteral("link"), Qt::green);
        QList<QUrl> opened;
        row.setOpener([&](const QUrl &u) {
            opened << u;
            return true;
        });
        row.show();
        QCOMPARE(row.link() != nullptr, opens);
        QCOMPARE(row.findChild<QLabel *>(QStringLiteral("notProvided")) != nullptr, url.isEmpty());
        if (!opens)
            return;
        QTest::mouseClick(row.link(), Qt::LeftButton);
        QCOMPARE(opened, QList<QUrl>{QUrl(url, QUrl::StrictMode)}); // the full address, not the shown host
    }

    void missingValuesAreDimmedAndItalic_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("missing");
        QTest::newRow("not provided") << "Not provided" << true;
        QTest::newRow("inside a text") << "Phone: Not provided yet" << true;
        QTest::newRow("other case") << "not provided" << false;
        QTest::newRow("value") << "2.4.0" << false;
    }
    void missingValuesAreDimmedAndItalic()
    {
        QFETCH(QString, value);
        QFETCH(bool, missing);
        InfoDisplayRow row(QStringLiteral("Version"), value, QStringLiteral("number"), Qt::blue);
        auto *label = row.findChild<QLabel *>(QStringLiteral("value"));
        QCOMPARE(label->font().italic(), missing);
        QCOMPARE(label->palette().color(QPalette::WindowText),
                 theme::color(missing ? ColorRole::TertiaryText : ColorRole::PrimaryText));
        QVERIFY(label->wordWrap());
        QVERIFY(label->alignment() & Qt::AlignRight);
    }

    // A row lines its label and value up where it has the width for both,
    // stacks them where it has not, and lines them up again once widened;
    // at each width it rests.
    void anInfoRowStacksOnlyWhereItLacksTheWidth()
    {
        QWidget host;
        auto *column = new QVBoxLayout(&host);
        column->setContentsMargins(0, 0, 0, 0);
        auto *row = new InfoDisplayRow(QStringLiteral("Bundle ID"), QStringLiteral("com.example.alpine"),
                                       QStringLiteral("number"), Qt::blue);
        column->addWidget(row);
        column->addStretch(1);
        auto *label = row->findChild<QLabel *>(QStringLiteral("label"));
        auto *value = row->findChild<QLabel *>(QStringLiteral("value"));
        const auto onOneLine = [&] { return value->y() < label->geometry().bottom(); };
        host.show();
        for (const int width : {600, 200, 600}) {
            host.resize(width, 200);
            const auto settled = testing::waitUntilIdle(&host);
            QVERIFY2(settled.idle, qPrintable(settled.report));
            QCOMPARE(onOneLine(), width == 600);
            QVERIFY(row->geometry().right() < host.width());
            QVERIFY(value->geometry().right() < row->width());
            QVERIFY(row->height() >= row->minimumSizeHint().height());
        }
    }

    void statusBadgeNamesKnownAndUnknownStates()
    {
        QCOMPARE(StatusBadge::presentation(QStringLiteral("IN_REVIEW")).label, QStringLiteral("In Review"));
        QCOMPARE(StatusBadge::presentation(QStringLiteral("in_review")).color, theme::color(ColorRole::Orange));
        QCOMPARE(StatusBadge::presentation(QStringLiteral("ready_for_distribution")).label, QStringLiteral("Ready"));
        const auto unknown = StatusBadge::presentation(QStringLiteral("some_new_state"));
        QCOMPARE(unknown.label, QStringLiteral("Some New State"));
        QCOMPARE(unknown.color, theme::color(ColorRole::Gray));
    }

    void cardSwitchLeavesTheViewAloneWhenOff()
    {
        QWidget parent;
        auto *layout = new QVBoxLayout(&parent);
        auto *content = new QLabel(QStringLiteral("content"), &parent);
        QCOMPARE(baseCardStyle(content, false), content);
        QWidget *card = baseCardStyle(content, true);
        layout->addWidget(card);
        QVERIFY(qobject_cast<BaseCard *>(card));
        QCOMPARE(content->parentWidget(), card);
        // Wide: a card narrower than 400 is inset less.
        parent.resize(500, 200);
        parent.show();
        QCOMPARE(content->x(), 24 + kShadowMargin);
        QCOMPARE(content->y(), 24 + kShadowMargin);

        auto *second = new QLabel(QStringLiteral("second"));
        static_cast<BaseCard *>(card)->addContent(second);
        QTRY_COMPARE(second->y(), content->geometry().bottom() + 1 + 20);
        QCOMPARE(second->x(), content->x());
    }

    // The card's inset switches at 400 as it is laid out: resized across
    // it in one step, the height its column gives it is the one it keeps,
    // with no later pass that moves what stands below it.
    void aCardResizedAcrossItsNarrowWidthTakesItsHeightAtOnce_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("narrowing") << 600 << 300;
        QTest::newRow("widening") << 300 << 600;
    }
    void aCardResizedAcrossItsNarrowWidthTakesItsHeightAtOnce()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QWidget window;
        auto *host = new QWidget(&window);
        auto *column = new QVBoxLayout(host);
        column->setContentsMargins(0, 0, 0, 0);
        auto *text = new QLabel(QStringLiteral("A description long enough to wrap over several lines in a narrow "
                                               "card, and over fewer once the card is wide, so that the padding "
                                               "it is measured with shows in the height it is given."));
        text->setWordWrap(true);
        auto *card = new BaseCard({text});
        column->addWidget(card);
        column->addStretch();
        host->setGeometry(0, 0, from, 900);
        window.resize(700, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(card->width(), from);
        const int before = card->height();

        host->resize(to, 900);
        const int first = card->height();
        QVERIFY(first != before);
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(card->width(), to);
        QCOMPARE(card->height(), first);
        const int inset = (to < 400 ? 12 : 24) + kShadowMargin;
        QCOMPARE(text->geometry(), QRect(inset, inset, to - 2 * inset, text->heightForWidth(to - 2 * inset)));
    }

    // One Save key serves a window: an editor whose window made its own key
    // and is then taken into a window that has one saves once on a press,
    // rather than two keys making the press ambiguous so that none saves.
    void anEditorTakenIntoAnotherWindowSavesOnceByTheKey()
    {
        QWidget window;
        auto *field = new QLineEdit(&window);
        new SaveKey(&window, {[] { return false; }, [] {}});
        auto *editor = new QWidget;
        auto *inner = new QLineEdit(editor);
        new QVBoxLayout(editor);
        editor->layout()->addWidget(inner);
        int saves = 0;
        new SaveKey(editor, {[] { return true; }, [&saves] { ++saves; }});
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->move(0, 0);

        editor->setParent(&window);
        editor->setGeometry(0, 100, 300, 100);
        editor->show();
        inner->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), inner);
        QTest::keySequence(window.windowHandle(), QKeySequence::Save);
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(saves, 1);
    }

    void sectionContentLinesUpWithItsHeader()
    {
        auto *content = new QLabel(QStringLiteral("content"));
        ContentSection section(QStringLiteral("App Essentials"), QStringLiteral("Name"), QStringLiteral("app.badge"),
                               Qt::blue, content);
        section.resize(500, 300);
        section.show();
        auto *header = section.findChild<DetailedSectionHeader *>();
        auto *symbol = header->findChild<SymbolView *>();
        QCOMPARE(symbol->size(), QSize(24, 24));
        QCOMPARE(symbol->mapTo(&section, QPoint(0, 0)).x(), 24);
        QCOMPARE(content->x(), 24);
        QCOMPARE(content->y(), header->geometry().bottom() + 1 + 20);
    }

    void detailPageKeepsAnEmptySubtitleLineAndRoomBelow()
    {
        auto *content = new QLabel(QStringLiteral("content"));
        ModernDetailView page(QStringLiteral("Title"), QString(), QStringLiteral("info.circle.fill"), content);
        page.resize(600, 150); // shorter than the page: it scrolls
        page.show();
        auto *subtitle = page.findChild<ModernDetailHeader *>()->findChild<QLabel *>(QStringLiteral("subtitle"));
        QVERIFY(subtitle->height() >= subtitle->fontMetrics().height());
        auto *header = page.findChild<ModernDetailHeader *>();
        QCOMPARE(content->y(), header->geometry().bottom() + 1 + 40);
        QVERIFY(page.verticalScrollBar()->maximum() > 0);
        QVERIFY(page.widget()->height() >= content->geometry().bottom() + 1 + 40 + 60 + 40);
    }

    // Tabbed onto, a page with a control hands the focus on to it, however
    // many stops the rest of the window holds between the page and its own:
    // here a control the page took on after a long sibling was built, as a
    // section shown once it has loaded does.
    void aTabOntoThePageReachesItsControlPastALongWindow()
    {
        QWidget window;
        auto *row = new QHBoxLayout(&window);
        auto *before = new QLineEdit;
        row->addWidget(before);
        auto *content = new QWidget;
        auto *fields = new QVBoxLayout(content);
        fields->addWidget(new QLabel(QStringLiteral("Plain text")));
        auto *page = new ModernDetailView(QStringLiteral("Title"), QString(), QStringLiteral("info.circle.fill"), content);
        row->addWidget(page);
        auto *sibling = new QWidget;
        auto *stops = new QVBoxLayout(sibling);
        for (int i = 0; i < 600; ++i)
            stops->addWidget(new QLineEdit);
        row->addWidget(sibling);
        // Folded away: its stops stay in the window's chain, though Tab passes them.
        sibling->hide();
        auto *control = new QPushButton(QStringLiteral("Go"));
        control->setFocusPolicy(Qt::StrongFocus);
        fields->addWidget(control);
        window.resize(600, 400);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        before->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(before->hasFocus());
        QTest::keyClick(before, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), control);
        QTest::keyClick(control, Qt::Key_Backtab);
        QTRY_VERIFY(QApplication::focusWidget() != control);
        QVERIFY(QApplication::focusWidget() != page);
    }

    // The focus given back to the field it left for what floats over the
    // page (a Save clicked) finds that field clear of a cover that came over
    // it meanwhile: the user types on into a field they can see.
    void aFieldGivenBackComesClearOfACoverThatGrewOverIt()
    {
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *content = new QWidget;
        auto *fields = new QVBoxLayout(content);
        QList<QLineEdit *> lines;
        for (int i = 0; i < 12; ++i) {
            lines.append(new QLineEdit);
            fields->addWidget(lines.constLast());
        }
        auto *page = new ModernDetailView(QStringLiteral("Title"), QString(), QStringLiteral("info.circle.fill"), content);
        auto *save = new QPushButton(QStringLiteral("Save"));
        save->setFocusPolicy(Qt::StrongFocus);
        column->addWidget(page);
        column->addWidget(save);
        window.resize(600, 420);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QLineEdit *field = lines.at(3);
        const auto placed = [page, field] { return QRect(field->mapTo(page->viewport(), QPoint()), field->size()); };
        QVERIFY(page->viewport()->rect().contains(placed()));
        QVERIFY(page->verticalScrollBar()->maximum() > 0);
        QTest::mouseClick(field, Qt::LeftButton);
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClick(field, Qt::Key_A);
        QTest::mouseClick(save, Qt::LeftButton);
        QTRY_VERIFY(save->hasFocus());
        const int scrolled = page->verticalScrollBar()->value();
        // The cover comes up over the field while the focus is away from the page.
        page->setFloatingCover(QRegion(0, placed().top() - 8, page->viewport()->width(),
                                       page->viewport()->height() - placed().top() + 8));
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(page->verticalScrollBar()->value(), scrolled);
        QVERIFY(page->floatingCover().intersects(placed()));

        field->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY2(!page->floatingCover().intersects(placed()) && page->viewport()->rect().contains(placed()),
                     qPrintable(QStringLiteral("%1,%2 %3x%4")
                                    .arg(placed().x())
                                    .arg(placed().y())
                                    .arg(placed().width())
                                    .arg(placed().height())));
    }

    // A control the keys reach half cut at the view's top (by Shift+Tab, or
    // given back as a box that took the keys closes) is brought whole into
    // sight; under a pointer resting over the page that waits for the
    // pointer to move, and nothing moves under it before.
    void aControlTheKeysReachIsBroughtWholeIntoSight_data()
    {
        QTest::addColumn<bool>("byBox");
        QTest::newRow("Shift+Tab") << false;
        QTest::newRow("given back by a box") << true;
    }
    void aControlTheKeysReachIsBroughtWholeIntoSight()
    {
        QFETCH(bool, byBox);
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *content = new QWidget;
        auto *fields = new QVBoxLayout(content);
        for (int i = 0; i < 6; ++i)
            fields->addWidget(new QLineEdit);
        auto *save = new QPushButton(QStringLiteral("Save"));
        save->setFocusPolicy(Qt::StrongFocus);
        fields->addWidget(save);
        auto *after = new QLineEdit;
        fields->addWidget(after);
        for (int i = 0; i < 12; ++i)
            fields->addWidget(new QLineEdit);
        auto *page = new ModernDetailView(QStringLiteral("Title"), QString(), QStringLiteral("info.circle.fill"), content);
        column->addWidget(page);
        window.resize(600, 420);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QWidget *viewport = page->viewport();
        const auto placed = [viewport](const QWidget *control) {
            return QRect(control->mapTo(viewport, QPoint()), control->size());
        };
        QScrollBar *scroll = page->verticalScrollBar();
        const auto cutAtTop = [&] {
            return testing::wheelBy(page, placed(save).top() + save->height() / 2) && placed(save).top() < 0 &&
                   placed(save).bottom() >= 0;
        };
        if (byBox) {
            QTest::mouseClick(save, Qt::LeftButton);
            QTRY_VERIFY(save->hasFocus());
            QVERIFY(cutAtTop());
        } else {
            QVERIFY(cutAtTop());
            QTest::mouseClick(after, Qt::LeftButton);
            QTRY_VERIFY(after->hasFocus());
        }
        // Brought to rest over the middle of the page's view.
        const QPoint rest = viewport->rect().center();
        QTest::mouseMove(viewport, rest + QPoint(6, 0));
        QTest::mouseMove(viewport, rest);
        QTRY_VERIFY(viewport->underMouse());
        QVERIFY(placed(save).top() < 0);
        const int scrolled = scroll->value();
        if (byBox) {
            QMessageBox box(QMessageBox::Warning, QStringLiteral("Save Error"), QStringLiteral("It failed."),
                            QMessageBox::Ok, &window);
            box.open();
            QTRY_VERIFY(box.isActiveWindow());
            QTest::keyClick(&box, Qt::Key_Escape);
            QTRY_VERIFY(box.isHidden());
            // A window manager gives the window back once its box closes; the
            // offscreen platform leaves no window active, so the test does it.
            window.activateWindow();
            QTRY_VERIFY(window.isActiveWindow());
        } else {
            QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
        }
        QTRY_VERIFY(save->hasFocus());
        QVERIFY(testing::runQueuedWork());
        // Nothing moves under the resting pointer.
        QCOMPARE(scroll->value(), scrolled);
        QTest::mouseMove(viewport, rest + QPoint(0, 12));
        QTRY_VERIFY2(viewport->rect().contains(placed(save)),
                     qPrintable(QStringLiteral("Save at %1..%2").arg(placed(save).top()).arg(placed(save).bottom())));
    }

    void infoSectionShowsEveryItemInOrder()
    {
        ModernInfoSection empty(QStringLiteral("Review"), QStringLiteral("person"), Qt::blue, {});
        QCOMPARE(empty.findChildren<InfoDisplayRow *>().size(), 0);
        const ModernInfoSection::InfoItem item{QStringLiteral("Contact"), QStringLiteral("Ada"),
                                               QStringLiteral("person"), Qt::blue};
        ModernInfoSection twice(QStringLiteral("Review"), QStringLiteral("person"), Qt::blue, {item, item});
        QCOMPARE(twice.findChildren<InfoDisplayRow *>().size(), 2);
    }

    // What the bar says is read whole, however narrow the bar: the words
    // wrap onto as many lines as they need, none is cut.
    void pendingBarDetailIsWhole_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("in a form at 900 px") << 460;
        QTest::newRow("narrow") << 300;
    }
    void pendingBarDetailIsWhole()
    {
        QFETCH(int, width);
        const QString detail = QStringLiteral("1 submission requirement needs confirmation");
        PendingChangesIndicator bar(detail, false, false, false);
        bar.resize(width, bar.heightForWidth(width) > 0 ? bar.heightForWidth(width) : bar.sizeHint().height());
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        auto *shown = bar.findChild<QWidget *>(QStringLiteral("detail"));
        QVERIFY(shown);
        QTRY_VERIFY(shown->width() > 0);
        QCOMPARE(bar.detail(), detail);
        const QRect needed =
            shown->fontMetrics().boundingRect(QRect(0, 0, shown->width(), 1000), Qt::TextWordWrap, detail);
        QVERIFY2(needed.width() <= shown->width() && needed.height() <= shown->height(),
                 qPrintable(QStringLiteral("%1x%2 in %3x%4")
                                .arg(needed.width())
                                .arg(needed.height())
                                .arg(shown->width())
                                .arg(shown->height())));
        // Side by side with the buttons, the texts end before them.
        QVERIFY(shown->mapTo(&bar, QPoint(shown->width(), 0)).x() <= bar.discardButton()->x());
    }

    void pendingBarStates_data()
    {
        QTest::addColumn<bool>("saveDisabled");
        QTest::addColumn<bool>("discardDisabled");
        QTest::addColumn<bool>("saving");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("pending") << false << false << false << "Pending Changes"
                                 << "subtitle changed"
                                 << "clock.fill";
        QTest::newRow("saving, buttons left enabled") << false << false << true << QStringLiteral("Saving Changes\u2026")
                                                      << QStringLiteral("Saving\u2026")
                                                      << "arrow.triangle.2.circlepath";
        QTest::newRow("save disabled") << true << false << false << "Pending Changes"
                                       << "subtitle changed"
                                       << "clock.fill";
        QTest::newRow("saving, both disabled") << true << true << true << QStringLiteral("Saving Changes\u2026")
                                               << QStringLiteral("Saving\u2026")
                                               << "arrow.triangle.2.circlepath";
    }
    void pendingBarStates()
    {
        QFETCH(bool, saveDisabled);
        QFETCH(bool, discardDisabled);
        QFETCH(bool, saving);
        QFETCH(QString, title);
        QFETCH(QString, detail);
        QFETCH(QString, symbol);
        PendingChangesIndicator bar(QStringLiteral("subtitle changed"), saveDisabled, discardDisabled, saving);
        QCOMPARE(bar.title(), title);
        QCOMPARE(bar.detail(), detail);
        QCOMPARE(bar.statusSymbol(), symbol);
        QCOMPARE(bar.saveButton()->isEnabled(), !saveDisabled);
        QCOMPARE(bar.discardButton()->isEnabled(), !discardDisabled);
        QCOMPARE(bar.saveButton()->tint(), theme::color(saveDisabled ? ColorRole::SecondaryText : ColorRole::Blue));
        QCOMPARE(bar.saveButton()->labelColor(), theme::color(ColorRole::Blue));
        // Discard keeps its red, enabled or not; a disabled button says why.
        QCOMPARE(bar.discardButton()->tint(), theme::color(ColorRole::Red));
        QCOMPARE(bar.discardButton()->labelColor(), theme::color(ColorRole::Red));
        QCOMPARE(bar.saveButton()->toolTip().isEmpty(), !saveDisabled);
        QCOMPARE(bar.discardButton()->toolTip().isEmpty(), !discardDisabled);
        QSignalSpy saves(&bar, &PendingChangesIndicator::saveClicked);
        QTest::mouseClick(bar.saveButton(), Qt::LeftButton);
        QCOMPARE(saves.count(), saveDisabled ? 0 : 1);

        // Leaving the saving state returns to the pending texts.
        bar.setState(QString(), false, false, false);
        QCOMPARE(bar.title(), QStringLiteral("Pending Changes"));
        QCOMPARE(bar.detail(), QString());
    }

    // With nothing to say the bar is as tall as with one line, so a frame
    // that keeps its room does not move what is under it; it says nothing,
    // not a placeholder.
    void pendingBarKeepsItsHeightWithNothingToSay_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("fresh") << 0;
        QTest::newRow("told nothing changed") << 1;
        QTest::newRow("saving with no detail") << 2;
    }
    void pendingBarKeepsItsHeightWithNothingToSay()
    {
        QFETCH(int, how);
        constexpr int width = 460;
        PendingChangesIndicator worded(QStringLiteral("subtitle changed"), false, false, false);
        PendingChangesIndicator bar;
        if (how == 1)
            bar.setState(QString(), false, false, false);
        if (how == 2) {
            bar.setSavingDetail(QString());
            bar.setState(QStringLiteral("subtitle changed"), true, true, true);
        }
        QCOMPARE(bar.detail(), QString());
        QCOMPARE(bar.heightForWidth(width), worded.heightForWidth(width));
        QCOMPARE(bar.sizeHint().height(), worded.sizeHint().height());
    }

    // Tab crosses the bar as it is drawn: Discard, the Save beside it, then
    // the reason's line under them where Save is off for a rule; Shift+Tab
    // goes back the same way. Wide and narrow alike.
    void pendingBarTabGoesAsItIsDrawn_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("ruled");
        for (const int width : {760, 360}) {
            const QByteArray at = ", " + QByteArray::number(width) + " wide";
            QTest::newRow("Save on" + at) << width << false;
            QTest::newRow("Save off for a rule" + at) << width << true;
        }
    }
    void pendingBarTabGoesAsItIsDrawn()
    {
        QFETCH(int, width);
        QFETCH(bool, ruled);
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *before = new QLineEdit(&window);
        column->addWidget(before);
        auto *bar = new PendingChangesIndicator(QStringLiteral("subtitle changed"), ruled, false, false, &window);
        column->addWidget(bar);
        auto *after = new QLineEdit(&window);
        column->addWidget(after);
        if (ruled)
            bar->setSaveBlocker(QStringLiteral("Version Number"), QStringLiteral("Version must follow format like 1.0"),
                                true);
        window.resize(width, window.sizeHint().height() + 40);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::mouseClick(before, Qt::LeftButton);
        QTRY_VERIFY(before->hasFocus());
        QList<QWidget *> stops;
        for (int i = 0; i < 10 && QApplication::focusWidget() != after; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget() != after)
                stops.append(QApplication::focusWidget());
        }
        QCOMPARE(QApplication::focusWidget(), after);
        const QList<QWidget *> expected =
            ruled ? QList<QWidget *>{bar->discardButton(), bar->saveBlockerLine()}
                  : QList<QWidget *>{bar->discardButton(), bar->saveButton()};
        QVERIFY2(stops == expected, qPrintable(testing::describePlaces(stops, bar)));
        QVERIFY2(stops == testing::drawnOrder(stops, bar), qPrintable(testing::describePlaces(stops, bar)));
        QList<QWidget *> back;
        for (int i = 0; i < 10 && QApplication::focusWidget() != before; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            if (QApplication::focusWidget() != before)
                back.prepend(QApplication::focusWidget());
        }
        QCOMPARE(QApplication::focusWidget(), before);
        QVERIFY2(back == expected, qPrintable(testing::describePlaces(back, bar)));
    }

    // The reason a broken rule gives for Save staying off comes and goes
    // without moving the bar's icon or buttons, and once said keeps its room:
    // mending the rule shrinks nothing, so what stands below the bar, the
    // page's foot with it, stays where it was. Where the bar is too narrow
    // for the whole reason its line is cut, never wrapped into more room, and
    // its tooltip says it whole.
    void pendingBarKeepsItsPlaceAsAReasonComesAndGoes_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("cut");
        QTest::newRow("wide") << 760 << false;
        QTest::newRow("narrow") << 300 << true;
    }
    void pendingBarKeepsItsPlaceAsAReasonComesAndGoes()
    {
        QFETCH(int, width);
        QFETCH(bool, cut);
        const QString title = QStringLiteral("Version Number");
        const QString message = QStringLiteral("Version must follow format like 1.0, 1.2.3, or 2.0.1");
        const QString whole = title + QStringLiteral(": ") + message;
        PendingChangesIndicator bar(QStringLiteral("subtitle changed"), true, false, false);
        const int height = bar.heightForWidth(width) > 0 ? bar.heightForWidth(width) : bar.sizeHint().height();
        bar.resize(width, height);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QLabel *line = bar.saveBlockerLine();
        QTRY_VERIFY(bar.saveButton()->width() > 0);
        const QPoint save = bar.saveButton()->pos();
        const QPoint discard = bar.discardButton()->pos();
        const QPoint icon = bar.statusIcon()->pos();
        const int hinted = bar.sizeHint().height();
        const auto inPlace = [&] {
            return bar.saveButton()->pos() == save && bar.discardButton()->pos() == discard &&
                   bar.statusIcon()->pos() == icon;
        };

        bar.setSaveBlocker(title, message, true);
        QTRY_VERIFY(line->isVisible());
        QCOMPARE(bar.saveBlockerText(), whole);
        // One line more, whatever the reason's length.
        const int told = bar.heightForWidth(width) > 0 ? bar.heightForWidth(width) : bar.sizeHint().height();
        QCOMPARE(told, height + 2 + line->height());
        // A line of words as tall as the summary's, with the focus ring's room around it.
        QCOMPARE(line->contentsRect().height(), bar.findChild<QWidget *>(QStringLiteral("detail"))->minimumHeight());
        QTRY_VERIFY(line->width() > 0 && line->width() < width);
        // Given that room, as the layout around gives it.
        bar.resize(width, told);
        QTRY_COMPARE(line->mapTo(&bar, QPoint()).y() + line->height(), told - 16);
        QVERIFY(inPlace());
        // The line shows what fits of it on one line, within the bar.
        QTextDocument shown;
        shown.setHtml(line->text());
        const QString said = shown.toPlainText();
        QVERIFY2(line->fontMetrics().horizontalAdvance(said) <= line->contentsRect().width(), qPrintable(said));
        QVERIFY(bar.rect().contains(QRect(line->mapTo(&bar, QPoint()), line->size())));
        QCOMPARE(said != whole, cut);
        if (cut) {
            QVERIFY2(said.startsWith(title) && said.endsWith(QChar(0x2026)), qPrintable(said));
            QCOMPARE(line->toolTip(), whole);
        } else {
            QCOMPARE(line->toolTip(), QStringLiteral("Show %1").arg(title));
        }

        bar.setSaveBlocker(QString(), QString(), false);
        QTRY_VERIFY(line->isHidden());
        QCOMPARE(bar.saveBlockerText(), QString());
        QCOMPARE(bar.heightForWidth(width) > 0 ? bar.heightForWidth(width) : bar.sizeHint().height(), told);
        QVERIFY(inPlace());

        // Gone and back, the bar is as tall as what it says then.
        bar.hide();
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QCOMPARE(bar.sizeHint().height(), hinted);

        // Gone while it still said why (a Discard with the rule still
        // broken), and back with nothing against its Save: no blank line.
        bar.setSaveBlocker(title, message, true);
        QTRY_VERIFY(line->isVisible());
        bar.hide();
        bar.show();
        bar.setSaveBlocker(QString(), QString(), false);
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QTRY_VERIFY(line->isHidden());
        QCOMPARE(bar.sizeHint().height(), hinted);
    }

    // The saving pulse goes out to 110 % in 0.6 s and back in 0.6 s, each
    // half eased in and out: it slows to a stop at its largest, no snap.
    void savingPulseEasesEachHalf_data()
    {
        QTest::addColumn<int>("ms");
        QTest::addColumn<qreal>("scale");
        QTest::newRow("start") << 0 << 1.0;
        QTest::newRow("a quarter") << 300 << 1.05;
        QTest::newRow("just before the peak") << 590 << 1.1;
        QTest::newRow("peak") << 600 << 1.1;
        QTest::newRow("just after the peak") << 610 << 1.1;
        QTest::newRow("three quarters") << 900 << 1.05;
        QTest::newRow("end") << 1199 << 1.0;
    }
    void savingPulseEasesEachHalf()
    {
        QFETCH(int, ms);
        QFETCH(qreal, scale);
        PendingChangesIndicator bar(QStringLiteral("subtitle changed"), true, true, true);
        auto *pulse = bar.findChild<QVariantAnimation *>(QStringLiteral("savingPulse"));
        QVERIFY(pulse);
        QCOMPARE(pulse->loopCount(), -1);
        QCOMPARE(pulse->duration(), 1200);
        pulse->setCurrentTime(ms);
        QVERIFY2(qAbs(pulse->currentValue().toReal() - scale) < 0.001,
                 qPrintable(QString::number(pulse->currentValue().toReal(), 'f', 4)));
    }

    void smallMarkers()
    {
        FieldChangeIndicator unchanged(false);
        QVERIFY(unchanged.isHidden());
        unchanged.setChanged(true);
        QVERIFY(!unchanged.isHidden());
        // On screen the marker grows in from 80 % with a fade, and shrinks
        // away the same way before it gives up its room.
        QWidget host;
        auto *marker = new FieldChangeIndicator(false, &host);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        marker->setChanged(true);
        QVERIFY(marker->isVisible());
        QVERIFY(marker->graphicsEffect());
        QTRY_VERIFY(!marker->graphicsEffect());
        marker->setChanged(false);
        QVERIFY(marker->isVisible());
        QVERIFY(marker->graphicsEffect());
        QTRY_VERIFY(marker->isHidden());
        QVERIFY(!marker->graphicsEffect());

        BusinessEditingIndicator banner{QString(), QString()};
        QCOMPARE(banner.findChild<QLabel *>(QStringLiteral("title"))->text(), QStringLiteral(" Editing Available"));

        FieldValidationIndicator quiet(true, QStringLiteral("ok"), false);
        QVERIFY(!quiet.isShown());
        FieldValidationIndicator loud(true, QStringLiteral("ok"), true);
        QVERIFY(loud.isShown());
        QCOMPARE(loud.symbolName(), QStringLiteral("checkmark.circle.fill"));
        FieldValidationIndicator warn(false, QStringLiteral("short"), false);
        QVERIFY(warn.isShown());
        QCOMPARE(warn.symbolName(), QStringLiteral("exclamationmark.triangle.fill"));
    }

    void plainFieldsReportTypingAndKeepTextWhenUnmasked()
    {
        AppTextField::Options o;
        o.placeholder = QStringLiteral("Secret");
        o.characterLimit = 10;
        AppSecureField field(o);
        QSignalSpy edits(&field, &AppTextField::textEdited);
        field.setText(QStringLiteral("abc"));
        QCOMPARE(edits.count(), 0); // from the model: not an edit
        QCOMPARE(field.characterCount()->count(), 3);
        QTest::keyClicks(field.lineEdit(), QStringLiteral("de"));
        QCOMPARE(edits.count(), 2);
        QCOMPARE(edits.last().first().toString(), QStringLiteral("abcde"));
        QCOMPARE(field.characterCount()->count(), 5);

        QVERIFY(field.isSecureTextEntry());
        QCOMPARE(field.visibilityToggle()->property("symbol").toString(), QStringLiteral("eye"));
        QTest::mouseClick(field.visibilityToggle(), Qt::LeftButton);
        QVERIFY(!field.isSecureTextEntry());
        QCOMPARE(field.visibilityToggle()->property("symbol").toString(), QStringLiteral("eye.slash"));
        QCOMPARE(field.text(), QStringLiteral("abcde"));
    }

    // A line edit deleted while it has the focus is told it lost it from
    // inside its base class's destructor; the caret keeper watching it must
    // not treat the dying widget as a line edit (the sanitizer build aborts).
    void aFieldDeletedWhileFocusedGoesQuietly()
    {
        QWidget page;
        auto *layout = new QVBoxLayout(&page);
        auto *field = new AppTextField(AppTextField::Options{}, &page);
        auto *other = new QLineEdit(&page);
        layout->addWidget(field);
        layout->addWidget(other);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.activateWindow();
        QTRY_VERIFY(page.isActiveWindow());
        QTest::mouseClick(field->lineEdit(), Qt::LeftButton);
        QTRY_VERIFY(field->lineEdit()->hasFocus());
        QTest::keyClicks(field->lineEdit(), QStringLiteral("Calm"));
        QPointer<QLineEdit> edit = field->lineEdit();
        delete edit.data();
        QVERIFY(edit.isNull());
        QTest::keyClicks(other, QStringLiteral("x"));
        QCOMPARE(other->text(), QStringLiteral("x"));
    }

    // A plain field's message reads across the field's width, not squeezed into a
    // column beside the counter, with or without a hint below it.
    void aFieldsMessageUsesTheFieldsWidth_data()
    {
        QTest::addColumn<bool>("withHint");
        QTest::addColumn<bool>("withLimit");
        QTest::newRow("bare") << false << false;
        QTest::newRow("hint and counter") << true << true;
    }
    void aFieldsMessageUsesTheFieldsWidth()
    {
        QFETCH(bool, withHint);
        QFETCH(bool, withLimit);
        AppTextField::Options o;
        o.placeholder = QStringLiteral("https://example.com");
        if (withHint)
            o.hint = QStringLiteral("The address of your bucket's store");
        if (withLimit)
            o.characterLimit = 100;
        QWidget page;
        auto *layout = new QVBoxLayout(&page);
        auto *field = new AppTextField(o, &page);
        layout->addWidget(field);
        layout->addStretch(1);
        page.resize(420, 300);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        field->setValidation(new FieldValidationIndicator(false, QStringLiteral("Endpoint URL is required"), false));
        auto *message = field->findChild<QLabel *>(QStringLiteral("message"));
        QVERIFY(message);
        QTRY_VERIFY(message->isVisible());
        QTRY_VERIFY2(message->height() < 2 * message->fontMetrics().height(),
                     qPrintable(QString::number(message->height())));
        QVERIFY(message->width() >= message->fontMetrics().horizontalAdvance(message->text()));
    }

    void appIconShowsPlaceholderSpinnerOrImage()
    {
        AppIconView none(std::nullopt);
        QVERIFY(none.isShowingPlaceholder());
        QVERIFY(!none.isLoading());
        AppIconView empty(QString{});
        QVERIFY(empty.isShowingPlaceholder());
        // An address that cannot be fetched, or a fetch that failed, must not
        // spin on as if still loading: it shows the placeholder.
        AppIconView invalid(QStringLiteral("not a url"));
        QVERIFY(invalid.isShowingPlaceholder());
        QVERIFY(!invalid.isLoading());
        QVERIFY(!invalid.hasImage());
        AppIconView local(QStringLiteral("file:///etc/passwd"));
        QVERIFY(!local.isLoading());
        QVERIFY(local.isShowingPlaceholder());

        IconServer server;
        QVERIFY(server.isListening());
        AppIconView loaded(server.url(QStringLiteral("/icon.png")));
        QVERIFY(loaded.isLoading());
        QSignalSpy done(&loaded, &AppIconView::imageLoaded);
        QVERIFY(done.wait(5000));
        QVERIFY(loaded.hasImage());
        QCOMPARE(loaded.size(), QSize(32, 32));

        AppIconView failed(server.url(QStringLiteral("/missing.png")));
        QTRY_VERIFY(!failed.isLoading());
        QVERIFY(!failed.hasImage());
        QVERIFY(failed.isShowingPlaceholder());
    }

    // A repaint of part of a panel (a field inside it typed into) must leave
    // exactly the pixels a whole repaint leaves, on the flat inside, along the
    // hairline and across the rounded corners alike.
    void panelsRepaintPartsAsTheWholeDoes_data()
    {
        QTest::addColumn<QString>("look");
        QTest::addColumn<QRect>("part");
        const QList<QPair<const char *, QRect>> parts = {
            {"flat inside", QRect(40, 40, 200, 100)},      {"just inside the hairline", QRect(20, 6, 260, 30)},
            {"along the top edge", QRect(20, 0, 260, 12)}, {"across a corner", QRect(0, 0, 40, 40)},
            {"the bottom edge", QRect(30, 150, 240, 50)},
        };
        for (const char *look : {"tinted", "stroked", "card", "field"}) {
            for (const auto &[name, part] : parts)
                QTest::addRow("%s, %s", look, name) << QString::fromLatin1(look) << part;
        }
    }

    void panelsRepaintPartsAsTheWholeDoes()
    {
        QFETCH(QString, look);
        QFETCH(QRect, part);
        std::unique_ptr<QWidget> panel;
        // The same panel painted whole, through the rounded outline.
        std::function<void(QPainter &)> outline;
        const QRectF area(0, 0, 300, 200);
        if (look == QLatin1String("field")) {
            auto *frame = new FieldFrame;
            const FieldStyle style{QColor(Qt::red), QColor(10, 120, 250, 40), QColor(10, 120, 250), 2};
            frame->setFieldStyle(style);
            outline = [=](QPainter &p) { paintPanel(p, area, 6, style.background, style.border, style.borderWidth); };
            panel.reset(frame);
        } else {
            auto *widget = new PanelWidget;
            if (look == QLatin1String("card")) {
                widget->setCardLook();
                const QRectF card = area.adjusted(kShadowMargin, kShadowMargin, -kShadowMargin, -kShadowMargin);
                outline = [=](QPainter &p) { paintCard(p, card, 16); };
            } else {
                if (look == QLatin1String("stroked"))
                    widget->setPanel(12, QColor(255, 149, 0, 25), QColor(255, 149, 0, 76), 1);
                else
                    widget->setPanel(8, QColor(120, 120, 128, 26));
                outline = [w = widget, area](QPainter &p) {
                    paintPanel(p, area, w->radius(), w->fill(), w->stroke(), w->strokeWidth());
                };
            }
            panel.reset(widget);
        }
        panel->resize(300, 200);

        QImage reference(panel->size(), QImage::Format_ARGB32_Premultiplied);
        reference.fill(QColor(200, 220, 240));
        {
            QPainter painter(&reference);
            outline(painter);
        }
        QImage image(panel->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(200, 220, 240));
        panel->render(&image, part.topLeft(), QRegion(part), {});
        QCOMPARE(image.copy(part), reference.copy(part));
    }

    // The summary line under a form keeps its cut line between keystrokes; it
    // must still show what a fresh label with the same text and width shows.
    void elidedLineMatchesAFreshOne_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("width");
        const QString start =
            QStringLiteral("description: 'A long text about the app' \u2192 'A long text about the app!");
        QTest::newRow("typed at the end")
            << QStringList{start, start + QStringLiteral("x"), start + QStringLiteral("xy")} << 160;
        QTest::newRow("changed where it shows")
            << QStringList{start, QStringLiteral("title: 'Short' \u2192 'Shorter'") + start.mid(10)} << 160;
        QTest::newRow("cut back to fit") << QStringList{start, QStringLiteral("name: 'A' \u2192 'B'")} << 160;
        QTest::newRow("line break near the cut")
            << QStringList{start, start.left(14) + u'\n' + start.mid(15),
                           start.left(14) + u'\n' + start.mid(15) + QStringLiteral("z")}
            << 120;
        QTest::newRow("narrowed after typing") << QStringList{start, start + QStringLiteral("x")} << -90;
    }

    void elidedLineMatchesAFreshOne()
    {
        QFETCH(QStringList, texts);
        QFETCH(int, width);
        const int shownWidth = std::abs(width);
        QWidget window;
        window.resize(400, 100);
        auto *typed = new ElidedLabel(&window);
        auto *fresh = new ElidedLabel(&window);
        typed->setGeometry(0, 0, width < 0 ? 300 : shownWidth, typed->height());
        fresh->setGeometry(0, 40, shownWidth, fresh->height());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const QString &text : texts) {
            typed->setText(text);
            QCoreApplication::processEvents();
        }
        if (width < 0)
            typed->resize(shownWidth, typed->height());
        fresh->setText(texts.last());
        QCOMPARE(typed->grab().toImage(), fresh->grab().toImage());
    }

    void everyDateControlLosesItsFrame()
    {
        DateControlAppearance::install(qApp);
        DateControlAppearance::install(qApp); // once is enough
        QDateTimeEdit edit;
        QVERIFY(edit.hasFrame());
        edit.resize(200, 30);
        edit.show();
        QTRY_VERIFY(!edit.hasFrame());
    }
};

QTEST_MAIN(TstKitLayout)
#include "tst_kit_layout.moc"
