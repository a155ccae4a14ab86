#pragma once

#include "form_width_aware_labeled_content.h"
#include "sectioned_content.h"

#include <QAbstractButton>
#include <QScrollArea>

namespace tessaro::kit {

// A settings-page form: scrolls vertically, shows each section as a bordered
// card, and tells its rows its width so their label columns follow it. Never
// narrower than 300.
class CustomFormStyle : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 300;
    static constexpr const char *kFormWidthProperty = kit::kFormWidthProperty;

    explicit CustomFormStyle(bool shouldIndentAllContent = false, QWidget *parent = nullptr);

    SectionedContent *content() const { return m_content; }
    FormSection *addSection(const QString &header = {}, const QString &footer = {});
    qreal formWidth() const { return m_formWidth; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyFormWidth();

    SectionedContent *m_content;
    qreal m_formWidth = 0;
};

// The on/off switch the settings form uses for toggles.
class SwitchToggle : public QAbstractButton {
    Q_OBJECT
public:
    explicit SwitchToggle(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {38, 22}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tessaro::kit
