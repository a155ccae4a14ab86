#pragma once

#include "content_rights_declaration.h"
#include "tracked.h"

#include <QList>
#include <optional>
#include <QWidget>

namespace tessaro {
class TrackedOptionSelector;
}

namespace tessaro::compliance {

class ContentRightsOptionRow;

// The two content rights answers over a tracked value: picking one writes it.
class TrackedContentRightsSelector : public QWidget {
    Q_OBJECT
public:
    TrackedContentRightsSelector(const QString &title, vantro::Tracked<std::optional<ContentRightsDeclaration>> &trackedProperty,
                                 QWidget *parent = nullptr);

    // The rows as they stand now; they are rebuilt when the value changes.
    QList<ContentRightsOptionRow *> rows() const;
    TrackedOptionSelector *optionSelector() const { return m_selector; }

private:
    TrackedOptionSelector *m_selector;
};

} // namespace tessaro::compliance
