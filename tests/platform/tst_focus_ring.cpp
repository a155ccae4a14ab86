#include "focus_ring.h"
#include "theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace tessaro;

namespace {

// A card as the screens draw them: its own paint, no focus look of its own.
class Card final : public QAbstractButton {
public:
    Card(const QColor &fill, QWidget *parent)
        : QAbstractButton(parent)
        , m_fill(fill)
    {
        setFocusPolicy(Qt::StrongFocus);
        setFixedSize(160, 48);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), m_fill); }

private:
    QColor m_fill;
};

} // namespace

class TstFocusRing : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { FocusRings::install(); }

    // Tab makes focus visible on custom-painted controls (a plain card and a
    // card filled with the accent colour), Enter and Space activate them, and
    // in a dialog Enter picks the focused card rather than closing the dialog.
    void tabShowsTheRingAndEnterActivates_data()
    {
        QTest::addColumn<QColor>("fill");
        QTest::newRow("plain card") << theme::color(ColorRole::CardBackground, Appearance::Light);
        QTest::newRow("accent button") << theme::color(ColorRole::Accent, Appearance::Light);
    }
    void tabShowsTheRingAndEnterActivates()
    {
        QFETCH(QColor, fill);
        QDialog dialog;
        auto *layout = new QVBoxLayout(&dialog);
        auto *field = new QLineEdit(&dialog);
        auto *card = new Card(fill, &dialog);
        auto *other = new Card(fill, &dialog);
        auto *done = new QPushButton(QStringLiteral("Done"), &dialog);
        done->setDefault(true);
        for (QWidget *w : std::initializer_list<QWidget *>{field, card, other, done})
            layout->addWidget(w);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        field->setFocus(Qt::OtherFocusReason);
        const QImage before = card->grab().toImage();

        QTest::keyClick(field, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), card);
        QCOMPARE(FocusRings::ringedWidget(), card);
        QTRY_VERIFY(card->grab().toImage() != before);

        QSignalSpy clicked(card, &QAbstractButton::clicked);
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        QTest::keyClick(card, Qt::Key_Return);
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(accepted.size(), 0);
        QTest::keyClick(card, Qt::Key_Space);
        QCOMPARE(clicked.size(), 2);

        // The ring follows focus and leaves no trace behind.
        QTest::keyClick(card, Qt::Key_Tab);
        QCOMPARE(FocusRings::ringedWidget(), other);
        QTRY_COMPARE(card->grab().toImage(), before);
        // A mouse user sees no ring.
        QTest::mouseClick(other, Qt::LeftButton);
        QCOMPARE(FocusRings::ringedWidget(), nullptr);
        // Text fields keep their own focused look.
        QTest::keyClick(other, Qt::Key_Backtab);
        QTest::keyClick(card, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), field);
        QCOMPARE(FocusRings::ringedWidget(), nullptr);
    }
};

QTEST_MAIN(TstFocusRing)
#include "tst_focus_ring.moc"
