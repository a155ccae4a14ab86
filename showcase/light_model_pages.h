#pragma once

class QObject;
class QWidget;

namespace tessaro::gallery {

// The settings form in the kit's form styles, shown at a chosen width
// (300, 400 or 1000) with buttons to switch between them.
QWidget *settingsFormPage(int formWidth);

// The lightweight change-tracking model: property editors over a user
// profile and entity editors over each sample entity.
QWidget *lightModelPage(QObject *owner);

} // namespace tessaro::gallery
