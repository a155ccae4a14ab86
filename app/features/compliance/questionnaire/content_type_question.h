#pragma once

#include "panel_widget.h"

#include <functional>
#include <optional>

namespace tessaro::compliance {

class ContentTypeOptionRow;
class RadioGroupKeys;

// A yes/no question with its two answers; exactly one is always marked.
class ContentTypeQuestion : public kit::PanelWidget {
    Q_OBJECT
public:
    ContentTypeQuestion(const QString &title, const std::optional<QString> &subtitle, std::function<bool()> read,
                        std::function<void(bool)> write, QWidget *parent = nullptr);

    // The words that complete "Yes, this app contains …".
    static QString subjectPhrase(const QString &title);

    void refresh();
    ContentTypeOptionRow *yesAnswer() const { return m_yes; }
    ContentTypeOptionRow *noAnswer() const { return m_no; }

private:
    std::function<bool()> m_read;
    ContentTypeOptionRow *m_yes;
    ContentTypeOptionRow *m_no;
    RadioGroupKeys *m_keys;
};

} // namespace tessaro::compliance
