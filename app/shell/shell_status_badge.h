#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace tessaro {

// A status word of App Store Connect (app and version states such as
// "READY_FOR_SALE") or an availability word, drawn as a short label and a colour.
class StatusBadge final : public QWidget {
    Q_OBJECT
public:
    enum class Style { dot, dotWithText, capsule, capsuleWithDot, minimal, modernBadge };
    Q_ENUM(Style)

    StatusBadge(QString status, Style style, QWidget *parent = nullptr);

    QString status() const { return m_status; }
    void setStatus(const QString &status);
    Style style() const { return m_style; }
    void setStyle(Style style);

    // The label for `status`: known states get a short word, anything else a
    // readable form of itself.
    static QString displayText(const QString &status);
    static QColor statusColor(const QString &status);

    QString displayText() const { return displayText(m_status); }
    QColor statusColor() const { return statusColor(m_status); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QFont labelFont() const;
    QSize contentSize() const;
    void refresh();

    QString m_status;
    Style m_style;
};

} // namespace tessaro
