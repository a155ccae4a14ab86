#include "entity_editor_view.h"

#include "change_indicator.h"
#include "discard_question.h"
#include "kit_style.h"
#include "soft_shadow_panel.h"
#include "validation_indicator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

namespace tessaro::kit {

EntityEditorView::EntityEditorView(light::ChangeTrackingEntity *entity, QWidget *parent)
    : QWidget(parent)
    , m_entity{entity}
    , m_changeIndicator(new ChangeIndicator)
    , m_validationIndicator(new ValidationIndicator)
{
    auto *box = new SoftShadowPanel;
    box->setSoftShadow(QColor::fromRgbF(0, 0, 0, 0.1f), 4, QPointF(0, 2));
    m_box = box;
    const QColor primary = theme::color(ColorRole::PrimaryText);
    const QColor secondary = theme::color(ColorRole::SecondaryText);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(20);

    auto *header = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    m_name = makeLabel(entity->entityName(), TextStyle::Title2, primary, this, QFont::DemiBold);
    m_id = makeLabel(tr("ID: ") + entity->entityId(), TextStyle::Caption, secondary);
    m_name->setObjectName(QStringLiteral("entityName"));
    m_id->setObjectName(QStringLiteral("entityId"));
    titles->addWidget(m_name);
    titles->addWidget(m_id);
    header->addLayout(titles, 1);
    header->addWidget(m_changeIndicator, 0, Qt::AlignVCenter);
    header->addWidget(m_validationIndicator, 0, Qt::AlignVCenter);
    layout->addLayout(header);

    m_content = makeLabel(tr("Content placeholder - override in subclass"), TextStyle::Body, secondary);
    layout->addWidget(m_content);

    m_box->setObjectName(QStringLiteral("changesBox"));
    m_box->setPanel(12, theme::color(ColorRole::ControlBackground));
    auto *boxLayout = new QHBoxLayout(m_box);
    boxLayout->setContentsMargins(16, 12, 16, 12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(makeLabel(tr("Unsaved Changes"), TextStyle::Headline, primary, nullptr, QFont::DemiBold));
    m_description = makeLabel(QString(), TextStyle::Caption, secondary);
    m_description->setObjectName(QStringLiteral("changeDescription"));
    texts->addWidget(m_description);
    m_saveError = makeLabel(QString(), TextStyle::Caption, theme::color(ColorRole::Red));
    m_saveError->setObjectName(QStringLiteral("saveError"));
    m_saveError->hide();
    texts->addWidget(m_saveError);
    boxLayout->addLayout(texts, 1);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    m_discardButton = new QPushButton(tr("Discard"));
    m_saveButton = new QPushButton(tr("Save"));
    m_saveButton->setDefault(true);
    buttons->addWidget(m_discardButton);
    buttons->addWidget(m_saveButton);
    boxLayout->addLayout(buttons);
    layout->addWidget(m_box);
    layout->addStretch(1);

    connect(m_discardButton, &QPushButton::clicked, this, &EntityEditorView::confirmDiscard);
    connect(m_saveButton, &QPushButton::clicked, this, &EntityEditorView::save);
    connect(entity, &light::ChangeTrackingEntity::changed, this, &EntityEditorView::refresh);
    refresh();
}

QWidget *EntityEditorView::changesBox() const
{
    return m_box;
}

void EntityEditorView::setContent(QWidget *content)
{
    if (!content || content == m_content)
        return;
    delete layout()->replaceWidget(m_content, content);
    delete m_content;
    m_content = content;
}

void EntityEditorView::refresh()
{
    light::ChangeTrackingEntity *entity = m_entity.wrappedValue;
    if (!entity)
        return;
    const bool changed = entity->hasUnsavedChanges();
    const bool valid = entity->isValid();
    m_changeIndicator->setVisible(changed);
    m_validationIndicator->setVisible(!valid);
    m_box->setVisible(changed);
    m_description->setText(entity->changeDescription());
    m_saveButton->setEnabled(valid && !m_isSaving);
    // A save on its way cannot be discarded: the button says so where the
    // user looks, rather than turning a press down behind a notice.
    holdDiscardWhileSaving(m_discardButton, m_isSaving);
    if (!changed)
        m_saveError->hide();
}

void EntityEditorView::save()
{
    if (m_isSaving || !m_entity.wrappedValue || !m_entity.wrappedValue->isValid())
        return;
    runSave();
}

QCoro::Task<void> EntityEditorView::runSave()
{
    QPointer<EntityEditorView> self(this);
    QPointer<light::ChangeTrackingEntity> entity = m_entity.wrappedValue;
    m_isSaving = true;
    m_saveError->hide();
    refresh();
    QString failure;
    try {
        co_await entity->saveChanges();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!failure.isEmpty())
        std::printf("Save failed: %s\n", qUtf8Printable(failure));
    if (!self)
        co_return;
    m_isSaving = false;
    if (!failure.isEmpty()) {
        m_saveError->setText(tr("Save failed: %1").arg(failure));
        m_saveError->show();
    }
    refresh();
}

void EntityEditorView::confirmDiscard()
{
    if (m_discardAlert)
        return;
    // The question every Discard asks; Enter keeps the changes.
    m_discardAlert = askToDiscard(
        this, {},
        [this] {
            if (m_isSaving)
                return false;
            if (m_entity.wrappedValue)
                m_entity.wrappedValue->discardChanges();
            return true;
        },
        {}, m_discardButton);
}

} // namespace tessaro::kit
