#include "app_store_error_view.h"

#include "kit_style.h"
#include "symbol_view.h"
#include "theme.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaro {

AppStoreErrorView::AppStoreErrorView(const AppStoreError &error, std::function<void()> onRetry, QWidget *parent)
    : QWidget(parent)
    , m_error(error)
{
    setObjectName(QStringLiteral("appStoreErrorView"));
    auto *outer = new QVBoxLayout(this);
    outer->addStretch(1);
    auto *column = new QVBoxLayout;
    column->setSpacing(16);
    column->setContentsMargins(16, 16, 16, 16);
    auto *symbol =
        new kit::SymbolView(QStringLiteral("exclamationmark.triangle"), theme::color(ColorRole::Orange), 40, 48);
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    QLabel *description = kit::makeLabel(error.errorDescription(), TextStyle::Headline,
                                         theme::color(ColorRole::PrimaryText), nullptr, QFont::DemiBold);
    description->setObjectName(QStringLiteral("errorDescription"));
    description->setAlignment(Qt::AlignHCenter);
    column->addWidget(description);
    const QString suggestion = error.recoverySuggestion();
    if (!suggestion.isEmpty()) {
        QLabel *label = kit::makeLabel(suggestion, TextStyle::Subheadline, theme::color(ColorRole::SecondaryText));
        label->setObjectName(QStringLiteral("errorSuggestion"));
        label->setAlignment(Qt::AlignHCenter);
        column->addWidget(label);
    }
    if (error.errorCase() == AppStoreError::Case::NetworkError ||
        error.errorCase() == AppStoreError::Case::Unauthorized) {
        m_retry = new QPushButton(tr("Retry"));
        m_retry->setObjectName(QStringLiteral("retryButton"));
        m_retry->setCursor(Qt::PointingHandCursor);
        m_retry->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                              " border-radius: 8px; padding: 7px 22px; font-weight: 600; }")
                                   .arg(theme::color(ColorRole::Accent).name()));
        connect(m_retry, &QPushButton::clicked, this, [onRetry] {
            if (onRetry)
                onRetry();
        });
        column->addWidget(m_retry, 0, Qt::AlignHCenter);
    }
    auto *holder = new QWidget;
    holder->setLayout(column);
    holder->setMaximumWidth(400);
    outer->addWidget(holder, 0, Qt::AlignHCenter);
    outer->addStretch(1);
}

} // namespace tessaro
