#pragma once

#include <QString>

#include <memory>

class QWidget;

namespace tessaro {

class AppLanguages;

// Makes `locale` the store language the editors show. A switch reloads every
// language-bound entity of the app (store texts, URLs, privacy URLs), so when
// any of them holds unsaved edits the user is asked first, window-modal over
// `parent`: save them and switch, discard them and switch, or stay. A failed
// save is shown and nothing is switched.
void switchStoreLanguage(QWidget *parent, const std::shared_ptr<AppLanguages> &languages, const QString &locale);

} // namespace tessaro
