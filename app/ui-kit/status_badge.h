#pragma once

#include <QColor>
#include <QWidget>

namespace tessaro::kit {

// A store state name ("in_review", "ready_for_distribution") as a small
// capsule with a coloured dot. The kit draws only the capsule-with-dot style,
// the one its status rows use.
class StatusBadge : public QWidget {
    Q_OBJECT
public:
    struct Presentation {
        QString label;
        QColor color;
    };

    explicit StatusBadge(const QString &status, QWidget *parent = nullptr);

    // Label and colour for a state, compared after lower-casing: the label is
    // the app's one name of the state (an unknown one in title case), the
    // colour gray for a state without its own.
    static Presentation presentation(const QString &status);
    QString label() const { return m_presentation.label; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Presentation m_presentation;
};

} // namespace tessaro::kit
