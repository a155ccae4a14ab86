#pragma once

class QApplication;
class QTabWidget;
class QWidget;

namespace tessaro {

class AIEnhancementSettings;

namespace gallery {

// Every page of the kit gallery as tabs, in order: Fields, Forms, Layout,
// Settings, Form Styles, Lightweight Model, Readiness, Languages, App
// Information. `window`
// owns the sample entities and hosts the sheets the pages open; the settings
// page works on `aiSettings`; `formWidth` (300, 400 or 1000) is the form
// styles page's first width.
QTabWidget *galleryTabs(QWidget *window, AIEnhancementSettings &aiSettings, int formWidth);

// Gives the gallery the application's look and behaviour, so the pieces show
// as they do in it: its style and palette, its date controls and its keyboard
// focus rings.
void setUpGalleryApplication(QApplication &app);

} // namespace gallery

} // namespace tessaro
