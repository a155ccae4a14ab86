#pragma once

#include <QLabel>
#include <QStringList>
#include <QWidget>

namespace tessaro {

// A wrapping label that takes, at any width, the room of the longest of the
// texts it may come to show, so a new text moves nothing around it.
class RoomKeepingLabel : public QLabel {
    Q_OBJECT
public:
    RoomKeepingLabel(const QString &text, QStringList room, QWidget *parent = nullptr);
    void setRoom(QStringList room);

    // Also while it shows nothing: its room depends on its width then too.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int roomFor(int width) const;

    QStringList m_room;
};

// A label and a value of a stored key; a secure row shows eight bullets
// whatever the value is, so not even its length shows.
class KeyInfoRow : public QWidget {
    Q_OBJECT
public:
    KeyInfoRow(const QString &label, const QString &value, bool isSecure, QWidget *parent = nullptr);
    void setLabel(const QString &label);
    void setValue(const QString &value, bool isSecure);
    // The values the row may come to show: it keeps the room of the tallest.
    void setValueRoom(const QStringList &values);
    QString shownText() const;

private:
    QLabel *m_caption;
    RoomKeepingLabel *m_value;
};

// A labelled value badge of the connection status; the label picks the accent.
class ConnectionDetail : public QWidget {
    Q_OBJECT
public:
    ConnectionDetail(const QString &label, const QString &value, const QString &icon, QWidget *parent = nullptr);
    QString value() const;
    void setValue(const QString &value);
    QColor accent() const { return m_accent; }

private:
    QLabel *m_value;
    QColor m_accent;
};

// One usage tip: a symbol, a title and a description.
class TipRow : public QWidget {
    Q_OBJECT
public:
    TipRow(const QString &icon, const QString &title, const QString &description, QWidget *parent = nullptr);
};

// The card of four fixed tips under the key screen.
class HelpfulTipsSection : public QWidget {
    Q_OBJECT
public:
    explicit HelpfulTipsSection(QWidget *parent = nullptr);
};

} // namespace tessaro
