#pragma once

#include "content_rights_declaration.h"
#include "tracked.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;

namespace tessaro::compliance {

class ContentRightsOptionRow;

// The two content rights answers over a tracked value: picking one writes it.
class TrackedContentRightsSelector : public QWidget {
    Q_OBJECT
public:
    TrackedContentRightsSelector(const QString &title, vantro::Tracked<ContentRightsDeclaration> &trackedProperty,
                                 QWidget *parent = nullptr);

    const QList<ContentRightsOptionRow *> &rows() const { return m_rows; }

private:
    void refresh();

    vantro::Tracked<ContentRightsDeclaration> *m_field;
    QPointer<vantro::TrackedBase> m_guard;
    QList<ContentRightsOptionRow *> m_rows;
    QLabel *m_message;
};

} // namespace tessaro::compliance
