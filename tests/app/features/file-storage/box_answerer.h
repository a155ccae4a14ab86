#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>

// A text as the reader sees it: the marks that only keep characters on one
// line dropped, blanks that do not break read as blanks.
inline QString readerText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QChar(0x2060))
            continue;
        out += c == QChar(0x00A0) ? QChar(u' ') : c;
    }
    return out;
}

// Answers the next message box that shows by clicking, as the user would, its
// destructive button (accept) or its cancel button, and keeps its question.
class BoxAnswerer final : public QObject {
public:
    explicit BoxAnswerer(bool accept)
    {
        connect(&m_poll, &QTimer::timeout, this, [this, accept] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(widget);
                if (!box || !box->isVisible())
                    continue;
                m_poll.stop();
                question = readerText(box->text());
                for (QAbstractButton *button : box->buttons()) {
                    const QMessageBox::ButtonRole role = box->buttonRole(button);
                    if (role == (accept ? QMessageBox::DestructiveRole : QMessageBox::RejectRole)) {
                        QTest::mouseClick(button, Qt::LeftButton);
                        return;
                    }
                }
            }
        });
        m_poll.start(10);
    }
    QString question;

private:
    QTimer m_poll;
};
