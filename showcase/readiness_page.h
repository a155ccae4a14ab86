#pragma once

class QWidget;
class QString;

namespace readiness_gallery {

// The readiness presentations: the bar in each of its states over sample
// providers, and buttons that open each issue sheet, the enhanced card and
// the integration example.
QWidget *readinessPage(QWidget *window);

// Opens one sheet by name ("v2", "v2-ready", "v2-error", "first", "enhanced",
// "enhanced-clear") over `window`; returns it.
QWidget *openReadinessSheet(const QString &name, QWidget *window);

} // namespace readiness_gallery
