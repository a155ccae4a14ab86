#pragma once

#include <QWidget>

namespace tessaro {

// One line of the feature highlights: a symbol in a 24 px column, a bold
// title and a one-line description, pushed to the leading edge.
class FeatureRow final : public QWidget {
    Q_OBJECT
public:
    FeatureRow(const QString &icon, const QString &title, const QString &description, QWidget *parent = nullptr);
};

} // namespace tessaro
