#include "readiness_state_views.h"

#include "kit_style.h"
#include "modern_loading_view.h"
#include "symbol_view.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaro {

namespace {

QVBoxLayout *stateLayout(kit::PanelWidget *panel)
{
    panel->setPanel(12, theme::color(ColorRole::CardBackground));
    panel->setMinimumHeight(200);
    panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(panel);
    column->setSpacing(16);
    column->setContentsMargins(24, 24, 24, 24);
    column->addStretch(1);
    return column;
}

} // namespace

AlternativeSubmissionReadinessLoadingViewV2::AlternativeSubmissionReadinessLoadingViewV2(QWidget *parent)
    : PanelWidget(parent)
{
    setObjectName(QStringLiteral("readinessLoadingView"));
    auto *column = stateLayout(this);
    column->addWidget(new kit::Spinner(24, theme::color(ColorRole::SecondaryText)), 0, Qt::AlignHCenter);
    auto *text = kit::makeLabel(tr("Assessing submission readiness..."), TextStyle::Subheadline,
                                theme::color(ColorRole::SecondaryText));
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    column->addStretch(1);
}

AlternativeSubmissionReadinessErrorViewV2::AlternativeSubmissionReadinessErrorViewV2(std::function<void()> onRetry,
                                                                                     QWidget *parent)
    : PanelWidget(parent)
{
    setObjectName(QStringLiteral("readinessErrorView"));
    auto *column = stateLayout(this);
    column->addWidget(
        new kit::SymbolView(QStringLiteral("exclamationmark.triangle"), theme::color(ColorRole::Orange), 48, 56), 0,
        Qt::AlignHCenter);
    auto *title = kit::makeLabel(tr("Assessment Unavailable"), TextStyle::Title2, theme::color(ColorRole::PrimaryText),
                                 nullptr, QFont::DemiBold);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto *detail = kit::makeLabel(tr("Unable to assess submission readiness at this time."), TextStyle::Subheadline,
                                  theme::color(ColorRole::SecondaryText));
    detail->setAlignment(Qt::AlignCenter);
    column->addWidget(detail);
    m_retry = new QPushButton(tr("Try Again"));
    m_retry->setObjectName(QStringLiteral("tryAgain"));
    m_retry->setDefault(true);
    m_retry->setCursor(Qt::PointingHandCursor);
    m_retry->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 6px;"
                       " padding: 6px 14px; font-weight: 600; }")
            .arg(theme::filledColor(ColorRole::Accent).name()));
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
    connect(m_retry, &QPushButton::clicked, this, [onRetry = std::move(onRetry)] {
        if (onRetry)
            onRetry();
    });
}

} // namespace tessaro
