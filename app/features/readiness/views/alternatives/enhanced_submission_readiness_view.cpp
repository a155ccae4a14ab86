#include "enhanced_submission_readiness_view.h"

#include "motion.h"
#include "pop_motion.h"

#include "enhanced_submission_issue_detail_view.h"
#include "floating_card.h"
#include "key_hand_over.h"
#include "kit_style.h"
#include "modern_loading_view.h"
#include "readiness_style.h"
#include "submission_readiness_error.h"
#include "submission_readiness_report.h"
#include "symbol_view.h"
#include "symbols.h"
#include "tracked_save.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaro {

using vantro::ValidationResult;

namespace {

// Symbol, colour and title changes of the card ease over this.
constexpr std::chrono::milliseconds kChange(300);

QPair<QColor, QColor> gradientOf(ReadinessStatus status)
{
    switch (status) {
    case ReadinessStatus::blocked: return readiness::redGradient();
    case ReadinessStatus::caution: return readiness::orangeGradient();
    case ReadinessStatus::ready: return readiness::blueGradient();
    case ReadinessStatus::perfect: return readiness::greenGradient();
    }
    return readiness::blueGradient();
}

// A number that changed springs into place: it comes up a little small and
// faint, overshoots and settles. The effect goes once it has settled, so a
// resting label paints without it.
void springIn(QWidget *label)
{
    if (!label->isVisible())
        return;
    auto *effect = qobject_cast<motion::ScaleEffect *>(label->graphicsEffect());
    if (!effect && label->graphicsEffect())
        return;
    if (!effect) {
        effect = new motion::ScaleEffect(label);
        label->setGraphicsEffect(effect);
    }
    auto *animation = label->findChild<QVariantAnimation *>(QStringLiteral("springIn"));
    if (animation)
        animation->stop();
    else {
        animation = new QVariantAnimation(label);
        animation->setObjectName(QStringLiteral("springIn"));
        animation->setDuration(300);
        animation->setEasingCurve(motion::spring());
        QObject::connect(animation, &QVariantAnimation::valueChanged, effect, [effect](const QVariant &value) {
            const qreal t = value.toReal();
            effect->setScale(0.85 + 0.15 * t);
            effect->setOpacity(std::min(1.0, 0.4 + 0.6 * t));
        });
        QObject::connect(animation, &QVariantAnimation::finished, label, [label] {
            label->setGraphicsEffect(nullptr);
            if (auto *done = label->findChild<QVariantAnimation *>(QStringLiteral("springIn")))
                done->deleteLater();
        });
    }
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->start();
}

} // namespace

// Status symbol

EasedStatusSymbol::EasedStatusSymbol(const QString &name, const QColor &color, int symbolSize, int frameSize,
                                     QWidget *parent)
    : QWidget(parent)
    , m_name(name)
    , m_color(color)
    , m_symbolSize(symbolSize)
    , m_change(new motion::Tween(this, 1, kChange))
{
    setFixedSize(frameSize, frameSize);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void EasedStatusSymbol::setSymbol(const QString &name, const QColor &color)
{
    if (name == m_name && color == m_color)
        return;
    // Mid-change, the look that shows most is the one that fades out.
    const bool oldShowsMore = m_change->value() >= 0.5;
    if (oldShowsMore) {
        m_previousName = m_name;
        m_previousColor = m_color;
    }
    m_name = name;
    m_color = color;
    if (!isVisible()) {
        m_change->setValue(1);
        update();
        return;
    }
    m_change->setValue(oldShowsMore ? 0 : 1 - m_change->value());
    m_change->setTarget(1);
}

bool EasedStatusSymbol::isChanging() const
{
    return m_change->isRunning();
}

void EasedStatusSymbol::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal t = std::clamp<qreal>(m_change->value(), 0, 1);
    const auto draw = [&](const QString &name, const QColor &color, qreal opacity) {
        if (name.isEmpty() || opacity <= 0)
            return;
        const QPixmap pm = Symbols::pixmap(name, QSize(m_symbolSize, m_symbolSize), color, devicePixelRatioF());
        const QSizeF logical = QSizeF(pm.size()) / pm.devicePixelRatio();
        p.setOpacity(opacity);
        p.drawPixmap(QPointF((width() - logical.width()) / 2, (height() - logical.height()) / 2), pm);
    };
    draw(m_previousName, m_previousColor, 1 - t);
    draw(m_name, m_color, t);
}

EnhancedSubmissionReadinessView::EnhancedSubmissionReadinessView(kit::TrackerSaver &saver, SubmitAction onSubmit,
                                                                 std::function<void()> onShowDetails, QWidget *parent)
    : QWidget(parent)
    , m_onSubmit(std::move(onSubmit))
    , m_onShowDetails(std::move(onShowDetails))
    , m_changeTracker(saver.tracker())
    , m_assessment(m_changeTracker->enhancedValidationResults())
{
    if (!m_onSubmit) {
        const std::weak_ptr<vantro::UnifiedChangeTracker> weak = m_changeTracker;
        // Everything pending, the saver's leading work first, as the
        // readiness bar saves before a submission.
        m_onSubmit = [weak, parts = kit::savePartsOf(&saver, kit::TrackerSaver::Scope::everything)]()
            -> QCoro::Task<void> {
            const auto tracker = weak.lock();
            if (!tracker)
                co_return;
            QCoro::Task<kit::SaveOutcome> save = kit::saveTrackedChangesOrThrow(tracker, parts());
            co_await std::move(save);
        };
    }
    refresh();
    connect(m_changeTracker.get(), &vantro::UnifiedChangeTracker::changed, this,
            &EnhancedSubmissionReadinessView::refresh);
}

EnhancedSubmissionReadinessView::EnhancedSubmissionReadinessView(QList<ValidationResult> validationResults,
                                                                 SubmitAction onSubmit,
                                                                 std::function<void()> onShowDetails, QWidget *parent)
    : QWidget(parent)
    , m_validationResults(std::move(validationResults))
    , m_onSubmit(std::move(onSubmit))
    , m_onShowDetails(std::move(onShowDetails))
    , m_assessment(*m_validationResults)
{
    refresh();
}

QList<ValidationResult> EnhancedSubmissionReadinessView::currentResults() const
{
    return m_changeTracker ? m_changeTracker->enhancedValidationResults()
                           : m_validationResults.value_or(QList<ValidationResult>{});
}

ReadinessAssessment EnhancedSubmissionReadinessView::currentAssessment() const
{
    return m_changeTracker ? ReadinessAssessment(m_changeTracker->enhancedValidationResults()) : m_assessment;
}

bool EnhancedSubmissionReadinessView::canSubmit() const
{
    const ReadinessStatus status = currentAssessment().status;
    return status == ReadinessStatus::ready || status == ReadinessStatus::perfect;
}

QString EnhancedSubmissionReadinessView::counterText() const
{
    const QList<ValidationResult> results = currentResults();
    if (results.isEmpty())
        return {};
    qsizetype passed = 0;
    for (const ValidationResult &r : results)
        passed += (r.isValid() && !readinessBlocks(r)) || (r.businessImpact() && r.businessImpact()->isOpportunity());
    return QStringLiteral("%1/%2").arg(passed).arg(results.size());
}

QString EnhancedSubmissionReadinessView::readyText() const
{
    const QList<ValidationResult> results = currentResults();
    qsizetype ready = 0;
    for (const ValidationResult &r : results) {
        const bool opportunity = r.businessImpact() && r.businessImpact()->isOpportunity();
        const bool bareInfo = !r.businessImpact() && r.severity() == vantro::ValidationSeverity::info;
        ready += r.isValid() && !readinessBlocks(r) && !opportunity && !bareInfo;
    }
    return QStringLiteral("%1 of %2 ready").arg(ready).arg(results.size());
}

int EnhancedSubmissionReadinessView::issueCount() const
{
    const ReadinessAssessment a = currentAssessment();
    return int(a.blockers.size() + a.rejectionRisks.size());
}

QString EnhancedSubmissionReadinessView::titleText() const
{
    if (m_isSubmitting)
        return QStringLiteral("Submitting...");
    const ReadinessAssessment a = currentAssessment();
    if (canSubmit())
        return a.submitButtonText() + QLatin1Char(' ') + counterText();
    return a.actionGuidance;
}

QString EnhancedSubmissionReadinessView::subtitleText() const
{
    return m_isSubmitting ? QStringLiteral("Please wait...") : currentAssessment().primaryMessage;
}

void EnhancedSubmissionReadinessView::setValidationResults(QList<ValidationResult> results)
{
    if (m_changeTracker)
        return;
    // The counts follow the new list; the verdict stays that of the first.
    m_validationResults = std::move(results);
    refresh();
}

void EnhancedSubmissionReadinessView::refresh()
{
    if (!m_card) {
        auto *outer = new QVBoxLayout(this);
        // The card's drawn edge stands 24 from the trailing and bottom edges;
        // the room it keeps around its shape is part of that inset.
        outer->setContentsMargins(0, 0, 24 - FloatingCard::kRoom, 24 - FloatingCard::kRoom);
        outer->addStretch(1);
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        m_card = new FloatingCard;
        m_card->setObjectName(QStringLiteral("enhancedSubmitCard"));
        m_card->setChangeDuration(std::chrono::milliseconds(400));
        row->addWidget(m_card);
        outer->addLayout(row);
        auto *label = new QHBoxLayout(m_card);
        label->setContentsMargins(20 + FloatingCard::kRoom, 16 + FloatingCard::kRoom, 20 + FloatingCard::kRoom,
                                  16 + FloatingCard::kRoom);
        label->setSpacing(12);
        label->setSizeConstraint(QLayout::SetFixedSize);
        // The status symbol, or in its place while a submission runs a small
        // spinner (scaled to 0.8 of the frame).
        auto *icon = new QWidget;
        icon->setObjectName(QStringLiteral("enhancedIcon"));
        icon->setFixedSize(20, 20);
        auto *iconLayers = new QGridLayout(icon);
        iconLayers->setContentsMargins(0, 0, 0, 0);
        const ReadinessStatus status = currentAssessment().status;
        m_symbol =
            new EasedStatusSymbol(readinessStatusSymbol(status),
                                  canSubmit() ? QColor(Qt::white) : theme::color(readinessStatusColor(status)), 16, 20);
        m_symbol->setObjectName(QStringLiteral("enhancedSymbol"));
        iconLayers->addWidget(m_symbol, 0, 0, Qt::AlignCenter);
        m_spinner = new kit::Spinner(16, Qt::white);
        m_spinner->setObjectName(QStringLiteral("enhancedSpinner"));
        m_spinner->hide();
        iconLayers->addWidget(m_spinner, 0, 0, Qt::AlignCenter);
        label->addWidget(icon);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        m_title = new QLabel;
        m_title->setObjectName(QStringLiteral("enhancedTitle"));
        m_title->setFont(kit::font(TextStyle::Headline, QFont::Medium));
        texts->addWidget(m_title);
        auto *sub = new QHBoxLayout;
        sub->setSpacing(4);
        m_subtitle = new QLabel;
        m_subtitle->setObjectName(QStringLiteral("enhancedSubtitle"));
        m_subtitle->setFont(kit::font(TextStyle::Caption));
        sub->addWidget(m_subtitle);
        m_badge = new QLabel;
        m_badge->setObjectName(QStringLiteral("enhancedBadge"));
        m_badge->setFont(kit::font(TextStyle::Caption2, QFont::Bold));
        m_badge->hide();
        sub->addWidget(m_badge);
        sub->addStretch(1);
        texts->addLayout(sub);
        label->addLayout(texts);
        m_progress = new QWidget;
        auto *progress = new QVBoxLayout(m_progress);
        progress->setContentsMargins(0, 0, 0, 0);
        progress->setSpacing(2);
        m_readyText = new QLabel;
        m_readyText->setObjectName(QStringLiteral("readyText"));
        m_readyText->setFont(kit::font(TextStyle::Caption2, QFont::Medium));
        kit::setTextColor(m_readyText, theme::color(ColorRole::SecondaryText));
        m_readyText->setAlignment(Qt::AlignRight);
        progress->addWidget(m_readyText);
        m_readyBar = new QProgressBar;
        m_readyBar->setRange(0, 1000);
        m_readyBar->setTextVisible(false);
        m_readyBar->setFixedSize(60, 4);
        progress->addWidget(m_readyBar);
        label->addWidget(m_progress);
        m_arrow = new QWidget;
        auto *arrow = new QHBoxLayout(m_arrow);
        arrow->setContentsMargins(0, 0, 0, 0);
        m_arrowSymbol = new NudgeArrow(QColor(255, 255, 255, 204), 16, 20);
        m_arrowSymbol->setObjectName(QStringLiteral("enhancedArrow"));
        arrow->addWidget(m_arrowSymbol);
        connect(m_card, &FloatingCard::hoveredChanged, m_arrowSymbol, &NudgeArrow::setNudged);
        auto *info = new HoverCircleButton;
        info->setObjectName(QStringLiteral("enhancedInfoButton"));
        info->setIcon(Symbols::icon(QStringLiteral("info.circle"), Qt::white));
        connect(info, &QToolButton::clicked, this, &EnhancedSubmissionReadinessView::showDetails);
        arrow->addWidget(info);
        label->addWidget(m_arrow);
        connect(m_card, &QAbstractButton::clicked, this, &EnhancedSubmissionReadinessView::submit);
        // The texts' colours ease between the neutral and the filled look.
        m_look = new motion::Tween(m_title, canSubmit() ? 1 : 0, kChange);
        connect(m_look, &motion::Tween::valueChanged, this, &EnhancedSubmissionReadinessView::applyLook);
    }
    const ReadinessAssessment a = currentAssessment();
    const bool submit = canSubmit();
    const QColor statusColor = theme::color(readinessStatusColor(a.status));
    m_symbol->setSymbol(readinessStatusSymbol(a.status), submit ? QColor(Qt::white) : statusColor);
    m_symbol->setVisible(!m_isSubmitting);
    m_spinner->setVisible(m_isSubmitting);
    const QString counter = counterText();
    const bool counterChanged = m_shownCounter && counter != *m_shownCounter;
    m_shownCounter = counter;
    const QString title = titleText();
    const bool titleChanged = !m_title->text().isEmpty() && m_title->text() != title;
    m_title->setText(title);
    // A new counter springs into place; other new words fade in over the old.
    if (counterChanged && submit)
        springIn(m_title);
    else if (titleChanged)
        motion::showMessage(m_title, true, true, kChange);
    const QString subtitle = subtitleText();
    const bool subtitleChanged = !m_subtitle->text().isEmpty() && m_subtitle->text() != subtitle;
    m_subtitle->setText(subtitle);
    if (subtitleChanged)
        motion::showMessage(m_subtitle, true, true, kChange);
    m_look->setTarget(submit ? 1 : 0);
    applyLook();
    const int issues = issueCount();
    // The badge grows in with a fade where it comes and shrinks out with a
    // fade where it goes.
    const bool badge = issues > 0 && !submit;
    const QString number = QString::number(issues);
    if (badge != m_badgeWanted) {
        m_badgeWanted = badge;
        if (badge)
            motion::popIn(m_badge, 0.5, kChange);
        else
            motion::popOut(m_badge, 0.5, kChange);
    } else if (badge && m_badge->text() != number) {
        springIn(m_badge);
    }
    if (badge)
        m_badge->setText(number);
    m_badge->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 8px; padding: 2px 6px; }")
                               .arg(statusColor.name(), theme::withOpacity(statusColor, 0.15).name(QColor::HexArgb)));
    m_progress->setVisible(!submit);
    m_arrow->setVisible(submit);
    const QList<ValidationResult> results = currentResults();
    m_readyText->setText(readyText());
    qsizetype ready = 0;
    for (const ValidationResult &r : results)
        ready += r.isValid() && !readinessBlocks(r) && !(r.businessImpact() && r.businessImpact()->isOpportunity()) &&
                 !(!r.businessImpact() && r.severity() == vantro::ValidationSeverity::info);
    const double fraction = results.isEmpty() ? 1.0 : double(ready) / double(results.size());
    m_readyBar->setValue(int(std::lround(fraction * 1000)));
    m_card->setGradient(submit ? std::optional(gradientOf(a.status)) : std::nullopt);
    m_card->setHoverEnabled(submit);
    m_card->setEnabled(!m_isSubmitting);
    m_card->setBusy(m_isSubmitting);
    m_card->setAccessibleName(titleText() + QStringLiteral(". ") + subtitleText());
    m_card->updateGeometry();
}

qreal EnhancedSubmissionReadinessView::filledLook() const
{
    return m_look ? m_look->value() : 0;
}

void EnhancedSubmissionReadinessView::applyLook()
{
    const qreal t = std::clamp<qreal>(m_look->value(), 0, 1);
    kit::setTextColor(m_title, motion::mix(theme::color(ColorRole::PrimaryText), QColor(Qt::white), t));
    kit::setTextColor(m_subtitle, motion::mix(theme::color(ColorRole::SecondaryText), QColor(255, 255, 255, 230), t));
}

void EnhancedSubmissionReadinessView::showDetails()
{
    if (m_sheet)
        return;
    m_sheet = new EnhancedSubmissionIssueDetailView(currentAssessment(), window());
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet->setWindowModality(Qt::WindowModal);
    m_sheet->open();
}

void EnhancedSubmissionReadinessView::submit()
{
    if (!canSubmit()) {
        showDetails();
        return;
    }
    if (m_isSubmitting)
        return;
    run(QPointer(this), m_onSubmit);
}

QCoro::Task<void> EnhancedSubmissionReadinessView::run(QPointer<EnhancedSubmissionReadinessView> self,
                                                       SubmitAction action)
{
    self->m_isSubmitting = true;
    self->refresh();
    std::exception_ptr failure;
    try {
        QCoro::Task<void> task = action();
        co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    self->m_isSubmitting = false;
    self->refresh();
    if (!failure)
        co_return;
    self->m_lastError = readinessErrorText(failure);
    auto *alert = new QMessageBox(QMessageBox::Warning, readiness::submissionErrorTitle(), *self->m_lastError,
                                  QMessageBox::NoButton, self->window());
    alert->setObjectName(QStringLiteral("submissionErrorAlert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->addButton(tr("OK"), QMessageBox::AcceptRole);
    QPushButton *details = alert->addButton(tr("View Details"), QMessageBox::ActionRole);
    details->setObjectName(QStringLiteral("viewDetails"));
    QPointer<EnhancedSubmissionReadinessView> view = self;
    QObject::connect(alert, &QMessageBox::buttonClicked, self, [view, details](QAbstractButton *button) {
        if (view && button == details)
            view->showDetails();
    });
    self->m_alert = alert;
    // It opens when the request ends, while the user may be typing elsewhere.
    kit::KeyHandOver::openOver(alert, self);
}

} // namespace tessaro
