#include "focus_ring.h"
#include "theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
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

// Holds a button and keeps the keys that reach it past the button.
class KeyHolder final : public QWidget {
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override { keys << event->key(); }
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
        // The dialog gives the focus to the first field as it opens.
        QTRY_COMPARE(QApplication::focusWidget(), field);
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

    // A screen that moved the focus itself shows where it went, to a mouse
    // user too, until the next mouse press; a text field still shows none.
    void showFocusRingsTheFocusUntilAMousePress()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *card = new Card(Qt::white, &window);
        auto *other = new Card(Qt::white, &window);
        auto *field = new QLineEdit(&window);
        for (QWidget *w : std::initializer_list<QWidget *>{card, other, field})
            layout->addWidget(w);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::mouseClick(card, Qt::LeftButton);
        other->setFocus(Qt::OtherFocusReason);
        QCOMPARE(FocusRings::ringedWidget(), nullptr);

        FocusRings::showFocus();
        QCOMPARE(FocusRings::ringedWidget(), other);
        // It stays with the focus as it moves on, as after a key.
        card->setFocus(Qt::OtherFocusReason);
        QCOMPARE(FocusRings::ringedWidget(), card);
        QTest::mouseClick(other, Qt::LeftButton);
        QCOMPARE(FocusRings::ringedWidget(), nullptr);
        field->setFocus(Qt::OtherFocusReason);
        FocusRings::showFocus();
        QCOMPARE(FocusRings::ringedWidget(), nullptr);
        QTest::mouseClick(field, Qt::LeftButton);
    }

    // Enter presses the focused button unless the button says enterPresses =
    // false: the key then goes on to what holds it. Space presses it always.
    void enterPressesUnlessTheButtonSaysNot_data()
    {
        QTest::addColumn<QVariant>("enterPresses");
        QTest::addColumn<bool>("pressed");
        QTest::newRow("not said") << QVariant() << true;
        QTest::newRow("true") << QVariant(true) << true;
        QTest::newRow("false") << QVariant(false) << false;
    }
    void enterPressesUnlessTheButtonSaysNot()
    {
        QFETCH(QVariant, enterPresses);
        QFETCH(bool, pressed);
        KeyHolder holder;
        auto *layout = new QVBoxLayout(&holder);
        auto *field = new QLineEdit(&holder);
        auto *button = new QToolButton(&holder);
        button->setText(QStringLiteral("Delete"));
        button->setProperty("enterPresses", enterPresses);
        layout->addWidget(field);
        layout->addWidget(button);
        holder.show();
        holder.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&holder));
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QTest::keyClick(field, Qt::Key_Tab);
        QVERIFY(button->hasFocus());
        QSignalSpy clicked(button, &QAbstractButton::clicked);

        QTest::keyClick(button, Qt::Key_Return);
        QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(clicked.size(), pressed ? 2 : 0);
        QCOMPARE(holder.keys, pressed ? QList<int>() : QList<int>({Qt::Key_Return, Qt::Key_Enter}));
        QTest::keyClick(button, Qt::Key_Space);
        QCOMPARE(clicked.size(), pressed ? 3 : 1);
    }
};

QTEST_MAIN(TstFocusRing)
#include "tst_focus_ring.moc"
