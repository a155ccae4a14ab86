// Sheets opened over a window on a screen that, magnified, offers less room
// than they would like: each opens wholly inside the screen's available area,
// its choices reachable, its content scrolled where it does not fit.
#include "age_rating_selector_sheet.h"
#include "ai_enhancement_preview_sheet.h"
#include "category_selector.h"
#include "openai_enhancements.h"
#include "pointer_events.h"
#include "pressable_panel.h"
#include "sheet_fit.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace tessaro;

namespace {

QString describe(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

QRect globalRect(const QWidget *widget)
{
    return {widget->mapToGlobal(QPoint(0, 0)), widget->size()};
}

} // namespace

class TstSheetsOnSmallScreen : public QObject {
    Q_OBJECT
public:
    // A 1440×900 screen shown at twice the size: 720×450 of room.
    static void initMain()
    {
        const QString config = QDir::temp().filePath(
            QStringLiteral("tessaro-sheets-small-screen-%1.json").arg(QCoreApplication::applicationPid()));
        QFile file(config);
        if (file.open(QIODevice::WriteOnly)) {
            const QJsonObject screen{{"name", "magnified"},  {"x", 0},        {"y", 0},
                                     {"width", 1440},        {"height", 900}, {"logicalDpi", 96},
                                     {"logicalBaseDpi", 96}, {"dpr", 1}};
            file.write(QJsonDocument(QJsonObject{{"screens", QJsonArray{screen}}}).toJson());
        }
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.toLocal8Bit());
        qputenv("QT_SCALE_FACTOR", "2");
    }

private slots:
    void init()
    {
        m_window = std::make_unique<QWidget>();
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        m_window->setGeometry(area.adjusted(0, 30, 0, 0));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() { m_window.reset(); }

    // A sheet wider and taller than the room is fitted to it, and placed
    // inside it even when its window would centre it partly off the screen.
    void aSheetFitsTheRoomItIsGiven()
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(area.height() < 500, qPrintable(describe(area)));
        QDialog sheet(m_window.get());
        auto *layout = new QVBoxLayout(&sheet);
        auto *scroll = new QScrollArea;
        auto *body = new QWidget;
        body->setMinimumSize(300, 900);
        scroll->setWidget(body);
        layout->addWidget(scroll, 1);
        auto *done = new QPushButton(QStringLiteral("Done"));
        layout->addWidget(done);
        kit::fitSheetToScreen(&sheet, QSize(1000, 800));
        sheet.open();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QTRY_VERIFY2(area.contains(sheet.frameGeometry()), qPrintable(describe(sheet.frameGeometry())));
        QVERIFY2(area.contains(globalRect(done)), qPrintable(describe(globalRect(done))));
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);

        // Where the screen has room, the sheet keeps the size it asked for.
        QDialog small(m_window.get());
        kit::fitSheetToScreen(&small, QSize(300, 200));
        small.open();
        QVERIFY(QTest::qWaitForWindowExposed(&small));
        QCOMPARE(small.size(), QSize(300, 200));
        QVERIFY(area.contains(small.frameGeometry()));
    }

    // A sheet opens over the middle of the window that opened it, not in the
    // screen's corner, and again there after its window has moved.
    void aSheetOpensOverItsWindow()
    {
        m_window->setGeometry(QRect(320, 150, 360, 260));
        QDialog sheet(m_window.get());
        kit::fitSheetToScreen(&sheet, QSize(200, 100));
        for (const QPoint windowAt : {QPoint(320, 150), QPoint(40, 120)}) {
            m_window->move(windowAt);
            QTRY_VERIFY((m_window->geometry().topLeft() - windowAt).manhattanLength() <= 2);
            sheet.open();
            QVERIFY(QTest::qWaitForWindowExposed(&sheet));
            const QPoint offset = sheet.frameGeometry().center() - m_window->frameGeometry().center();
            QVERIFY2(offset.manhattanLength() <= 24,
                     qPrintable(describe(sheet.frameGeometry()) + QStringLiteral(" over ") +
                                describe(m_window->frameGeometry())));
            sheet.reject();
            QTRY_VERIFY(!sheet.isVisible());
        }
    }

    // A sheet belongs to the window it opens over: where that window is
    // smaller than the screen, the sheet fits inside the window, scrolling
    // what does not fit, its choices inside the window too. The age rating
    // questionnaire asks for more than a small window has.
    void aSheetFitsInsideItsWindow()
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        m_window->setGeometry(QRect(area.left() + 40, area.top() + 40, area.width() - 120, area.height() - 50));
        QTRY_VERIFY(area.contains(m_window->frameGeometry()) && m_window->height() == area.height() - 50);
        const QRect window = m_window->frameGeometry();

        QDialog sheet(m_window.get());
        auto *layout = new QVBoxLayout(&sheet);
        auto *scroll = new QScrollArea;
        auto *body = new QWidget;
        body->setMinimumSize(300, 900);
        scroll->setWidget(body);
        layout->addWidget(scroll, 1);
        auto *done = new QPushButton(QStringLiteral("Done"));
        layout->addWidget(done);
        kit::fitSheetToScreen(&sheet, QSize(1000, 800));
        sheet.open();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QTRY_VERIFY2(window.contains(sheet.frameGeometry()),
                     qPrintable(describe(sheet.frameGeometry()) + QStringLiteral(" over ") + describe(window)));
        QVERIFY2(window.contains(globalRect(done)), qPrintable(describe(globalRect(done))));
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        sheet.reject();

        compliance::AgeRatingDeclaration declaration = compliance::AgeRatingDeclaration::empty();
        compliance::AgeRatingSelectorSheet ageRating(
            {[&declaration] { return declaration; },
             [&declaration](const compliance::AgeRatingDeclaration &written) { declaration = written; }},
            m_window.get());
        ageRating.open();
        QVERIFY(QTest::qWaitForWindowExposed(&ageRating));
        QTRY_VERIFY2(window.contains(ageRating.frameGeometry()),
                     qPrintable(describe(ageRating.frameGeometry()) + QStringLiteral(" over ") + describe(window)));
        QVERIFY(ageRating.scrollArea()->verticalScrollBar()->maximum() > 0);
        QVERIFY2(window.contains(globalRect(ageRating.closeButton())),
                 qPrintable(describe(globalRect(ageRating.closeButton()))));
        QTRY_VERIFY2(window.contains(globalRect(ageRating.saveButton())),
                     qPrintable(describe(globalRect(ageRating.saveButton()))));
        QTest::mouseClick(ageRating.saveButton(), Qt::LeftButton);
        QTRY_VERIFY(!ageRating.isVisible());
    }

    // The questionnaire's Save stays in sight as it opens, the questions
    // scrolling above it: whole inside what the sheet shows, over the
    // largest window the screen holds and over a smaller one, the questions
    // not scrolled, and after they are scrolled to their end by the wheel.
    void theAgeRatingSaveIsInSightWithoutScrolling_data()
    {
        QTest::addColumn<bool>("smallWindow");
        QTest::newRow("the screen's room") << false;
        QTest::newRow("a smaller window") << true;
    }
    void theAgeRatingSaveIsInSightWithoutScrolling()
    {
        QFETCH(bool, smallWindow);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        if (smallWindow) {
            m_window->setGeometry(QRect(area.left() + 40, area.top() + 40, area.width() - 120, area.height() - 80));
            QTRY_VERIFY(m_window->height() == area.height() - 80);
        }
        compliance::AgeRatingDeclaration declaration = compliance::AgeRatingDeclaration::empty();
        bool saved = false;
        compliance::AgeRatingSelectorSheet ageRating(
            {[&declaration] { return declaration; },
             [&declaration](const compliance::AgeRatingDeclaration &written) { declaration = written; }},
            m_window.get());
        connect(&ageRating, &QDialog::accepted, this, [&saved] { saved = true; });
        ageRating.open();
        QVERIFY(QTest::qWaitForWindowExposed(&ageRating));
        QScrollBar *bar = ageRating.scrollArea()->verticalScrollBar();
        // The questions do not fit: they scroll, and have not been scrolled.
        QTRY_VERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), 0);
        QPushButton *save = ageRating.saveButton();
        const auto inSight = [&ageRating, save] {
            const QRect shown(save->mapTo(&ageRating, QPoint(0, 0)), save->size());
            return ageRating.rect().contains(shown) && save->visibleRegion().boundingRect() == save->rect();
        };
        const auto told = [&ageRating, save] {
            return describe(QRect(save->mapTo(&ageRating, QPoint(0, 0)), save->size())) + QStringLiteral(" in ") +
                   describe(ageRating.rect());
        };
        QTRY_VERIFY2(inSight(), qPrintable(told()));
        // Scrolled to the questions' end by the wheel, Save stands where it was.
        const QPoint saveAt = save->mapToGlobal(QPoint(0, 0));
        for (int turn = 0; turn < 200 && bar->value() < bar->maximum(); ++turn)
            testing::turnWheel(ageRating.scrollArea(), 1);
        QCOMPARE(bar->value(), bar->maximum());
        QCOMPARE(save->mapToGlobal(QPoint(0, 0)), saveAt);
        QVERIFY2(inSight(), qPrintable(told()));
        QTest::mouseClick(save, Qt::LeftButton);
        QTRY_VERIFY(!ageRating.isVisible());
        QVERIFY(saved);
    }

    // The AI suggestion sheet: both choices reachable by the pointer.
    void theSuggestionSheetFits()
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        EnhancementResult result(QStringLiteral("Alpine Weather"), QStringLiteral("Alpine Weather: Mountain Forecasts"),
                                 std::make_shared<OpenAIAppNameEnhancement>(), QStringLiteral("en-US"), 0.9, {});
        AIEnhancementPreviewSheet sheet(result, {}, {}, m_window.get());
        sheet.setCharacterLimit(30);
        sheet.open();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QTRY_VERIFY2(area.contains(sheet.frameGeometry()), qPrintable(describe(sheet.frameGeometry())));
        for (QWidget *button :
             {static_cast<QWidget *>(sheet.acceptButton()), static_cast<QWidget *>(sheet.cancelButton()),
              static_cast<QWidget *>(sheet.closeButton())})
            QVERIFY2(area.contains(globalRect(button)), qPrintable(describe(globalRect(button))));
    }

    // The category sheet: its current choice, scrolled to, lies on the screen.
    void theCategorySheetShowsItsCurrentChoice()
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QList<CategoryOption> options;
        for (int i = 0; i < 24; ++i)
            options.append(CategoryOption{QStringLiteral("Category %1").arg(i), false, QStringLiteral("folder"),
                                          QStringLiteral("Apps of kind %1").arg(i)});
        GenericCategorySelectorSheet sheet(QStringLiteral("Primary Category"), options, 20,
                                           CategoryOption{QStringLiteral("Not selected"), true, {}, {}}, true, {},
                                           m_window.get());
        sheet.open();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QTRY_VERIFY2(area.contains(sheet.frameGeometry()), qPrintable(describe(sheet.frameGeometry())));
        GenericCategoryOptionCard *current = nullptr;
        for (GenericCategoryOptionCard *card : sheet.cards())
            if (card->isSelected())
                current = card;
        QVERIFY(current);
        QTRY_VERIFY2(area.contains(globalRect(current)), qPrintable(describe(globalRect(current))));
        auto *close = sheet.findChild<QToolButton *>(QStringLiteral("closeCategorySheet"));
        QVERIFY(close);
        QVERIFY2(area.contains(globalRect(close)), qPrintable(describe(globalRect(close))));
    }

private:
    std::unique_ptr<QWidget> m_window;
};

QTEST_MAIN(TstSheetsOnSmallScreen)
#include "tst_sheets_on_small_screen.moc"
