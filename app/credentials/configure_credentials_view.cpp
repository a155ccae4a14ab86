#include "configure_credentials_view.h"

#include "api_key_checker.h"

#include "symbols.h"
#include "theme.h"
#include "welcome_button.h"
#include "welcome_style.h"
#include "welcome_view_model.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QTransform>
#include <QVBoxLayout>

#include <QCoroTask>

namespace tessaro {

namespace {

struct Field {
    QLineEdit *edit;
    QLabel *check;
    QLabel *problem;
};

// Title with a check mark while filled, the monospaced field, and its help line.
Field addField(QVBoxLayout *form, QWidget *parent, const QString &title, const QString &placeholder,
               const QString &helpText, const QString &objectName)
{
    auto *column = new QVBoxLayout;
    column->setSpacing(8);
    auto *titleRow = new QHBoxLayout;
    QLabel *titleLabel = welcome_style::textLabel(title, TextStyle::Headline, ColorRole::PrimaryText, parent);
    titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titleRow->addWidget(titleLabel);
    titleRow->addStretch(1);
    QLabel *check =
        welcome_style::symbolLabel(QStringLiteral("checkmark.circle.fill"), 16, theme::color(ColorRole::Green), parent);
    check->setObjectName(objectName + QStringLiteral("Check"));
    titleRow->addWidget(check);
    column->addLayout(titleRow);

    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setPlaceholderText(placeholder);
    // A little under the body size, so a full 36-character issuer ID fits the 400 px field.
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(theme::font(TextStyle::Callout).pointSizeF());
    edit->setFont(mono);
    edit->setStyleSheet(QStringLiteral("QLineEdit { background-color: %1; border: 1px solid %2; border-radius: 10px; "
                                       "padding: 12px 16px; color: %3; }"
                                       "QLineEdit:focus { border: 1px solid %4; }")
                            .arg(theme::color(ColorRole::CardBackground).name(QColor::HexArgb),
                                 welcome_style::quaternaryFill().name(QColor::HexArgb),
                                 theme::color(ColorRole::PrimaryText).name(QColor::HexArgb),
                                 theme::withOpacity(theme::color(ColorRole::Blue), 0.6).name(QColor::HexArgb)));
    column->addWidget(edit);

    QLabel *help = welcome_style::textLabel(helpText, TextStyle::Caption, ColorRole::SecondaryText, parent);
    help->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    column->addWidget(help);
    // What the typed value lacks, under its field, while it lacks it.
    QLabel *problem = welcome_style::textLabel(QString(), TextStyle::Caption, ColorRole::Red, parent);
    problem->setObjectName(objectName + QStringLiteral("Problem"));
    problem->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    problem->hide();
    column->addWidget(problem);
    form->addLayout(column);
    return {edit, check, problem};
}

} // namespace

ConfigureCredentialsView::ConfigureCredentialsView(WelcomeViewModel &viewModel, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(viewModel)
{
    setObjectName(QStringLiteral("configureCredentialsView"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Spaced so that the step with a failed check, Complete Setup and the
    // way back still fit a window 780 high without scrolling, the failure
    // told in a sentence of three lines.
    column->setSpacing(20);

    auto *header = new QVBoxLayout;
    header->setSpacing(8);
    header->addWidget(
        welcome_style::symbolLabel(QStringLiteral("checkmark.circle.fill"), 50, theme::color(ColorRole::Green), this));
    header->addWidget(welcome_style::textLabel(tr("API Key Loaded Successfully"), TextStyle::Title,
                                               ColorRole::PrimaryText, this, true));
    header->addWidget(welcome_style::textLabel(tr("Now let's configure your credentials to complete the setup"),
                                               TextStyle::Body, ColorRole::SecondaryText, this));
    column->addLayout(header);

    auto *form = new QWidget(this);
    auto *formColumn = new QVBoxLayout(form);
    formColumn->setContentsMargins(0, 0, 0, 0);
    formColumn->setSpacing(20);
    const QString arrow(QChar(0x2192));
    const Field keyID = addField(formColumn, form, QStringLiteral("Key ID"), QStringLiteral("Enter your Key ID"),
                                 QStringLiteral("Found in the filename or App Store Connect ") + arrow +
                                     QStringLiteral(" Integrations"),
                                 QStringLiteral("keyIDField"));
    const Field issuer = addField(formColumn, form, QStringLiteral("Issuer ID"), QStringLiteral("Enter your Issuer ID"),
                                  QStringLiteral("Found in App Store Connect ") + arrow +
                                      QStringLiteral(" Users and Access ") + arrow + QStringLiteral(" Integrations"),
                                  QStringLiteral("issuerIDField"));
    m_keyID = keyID.edit;
    m_keyIDCheck = keyID.check;
    m_keyIDProblem = keyID.problem;
    m_issuerID = issuer.edit;
    m_issuerIDCheck = issuer.check;
    m_issuerIDProblem = issuer.problem;
    column->addLayout(welcome_style::centered(form, 400));

    auto *actions = new QWidget(this);
    auto *actionsColumn = new QVBoxLayout(actions);
    actionsColumn->setContentsMargins(0, 0, 0, 0);
    actionsColumn->setSpacing(10);
    m_validate = new WelcomeButton(QString(), actions);
    m_validate->setObjectName(QStringLiteral("validateButton"));
    actionsColumn->addWidget(m_validate);

    m_banner = new QWidget(actions);
    m_banner->setObjectName(QStringLiteral("credentialsBanner"));
    m_banner->setAttribute(Qt::WA_StyledBackground);
    auto *bannerRow = new QHBoxLayout(m_banner);
    bannerRow->setContentsMargins(16, 6, 16, 6);
    bannerRow->setSpacing(8);
    m_bannerIcon = new QLabel(m_banner);
    m_bannerText = welcome_style::textLabel(QString(), TextStyle::Caption, ColorRole::SecondaryText, m_banner);
    m_bannerText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_bannerText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bannerRow->addWidget(m_bannerIcon, 0, Qt::AlignTop);
    bannerRow->addWidget(m_bannerText, 1);
    actionsColumn->addWidget(m_banner);

    m_complete = new WelcomeButton(tr("Complete Setup"), actions);
    m_complete->setObjectName(QStringLiteral("completeButton"));
    actionsColumn->addWidget(m_complete);

    m_back = new QPushButton(tr("Import Different Key"), actions);
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setFlat(true);
    m_back->setAutoDefault(true);
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setFont(theme::font(TextStyle::Body));
    // Room around the words, so the focus ring goes round them, not through them.
    m_back->setProperty("focusRingRadius", 8);
    m_back->setStyleSheet(
        QStringLiteral("QPushButton { border: none; background: transparent; color: %1; padding: 6px 14px; }"
                       "QPushButton:hover { color: %2; }")
            .arg(theme::color(ColorRole::SecondaryText).name(), theme::color(ColorRole::PrimaryText).name()));
    actionsColumn->addWidget(m_back, 0, Qt::AlignHCenter);
    column->addLayout(welcome_style::centered(actions, 400));

    m_spinner = new QTimer(this);
    m_spinner->setInterval(50);
    connect(m_spinner, &QTimer::timeout, this, [this] {
        m_spinnerAngle = (m_spinnerAngle + 30) % 360;
        const QPixmap base = Symbols::pixmap(QStringLiteral("arrow.clockwise"), QSize(18, 18), Qt::white);
        m_validate->setIcon(QIcon(base.transformed(QTransform().rotate(m_spinnerAngle), Qt::SmoothTransformation)));
    });

    connect(m_keyID, &QLineEdit::textEdited, this, [this](const QString &text) { m_viewModel.setKeyID(text); });
    connect(m_issuerID, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_viewModel.setKeyIssuerID(text); });
    connect(m_validate, &QPushButton::clicked, this, &ConfigureCredentialsView::validate);
    connect(m_complete, &QPushButton::clicked, this, &ConfigureCredentialsView::complete);
    connect(m_back, &QPushButton::clicked, this, [this] { m_viewModel.returnToImportStep(); });
    connect(&m_viewModel, &WelcomeViewModel::changed, this, &ConfigureCredentialsView::refresh);
    refresh();
}

void ConfigureCredentialsView::keyPressEvent(QKeyEvent *event)
{
    // Enter that no button took (typed in a field, say) runs the step's next
    // action: the check, or finishing once the check passed.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        if (m_complete->isEnabled())
            complete();
        else if (m_validate->isEnabled())
            validate();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ConfigureCredentialsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Start where typing is needed: the key ID when the file name gave none.
    (m_viewModel.keyID().isEmpty() ? m_keyID : m_issuerID)->setFocus(Qt::OtherFocusReason);
    refresh();
}

void ConfigureCredentialsView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A check may go on after "Import Different Key": nobody sees the spinner then.
    m_spinner->stop();
}

bool ConfigureCredentialsView::isSpinning() const
{
    return m_spinner->isActive();
}

QString ConfigureCredentialsView::bannerText() const
{
    return m_banner->isHidden() ? QString() : m_bannerText->text();
}

QString ConfigureCredentialsView::keyIDProblemText() const
{
    return m_keyIDProblem->isHidden() ? QString() : m_keyIDProblem->text();
}

QString ConfigureCredentialsView::issuerIDProblemText() const
{
    return m_issuerIDProblem->isHidden() ? QString() : m_issuerIDProblem->text();
}

void ConfigureCredentialsView::validate()
{
    // The button stays enabled while a check runs, so keyboard focus stays on
    // it; a second press meanwhile does nothing.
    if (m_viewModel.isValidatingCredentials())
        return;
    // The model reports every outcome in its own fields; nothing to await here.
    auto task = m_viewModel.validateCredentials();
    Q_UNUSED(task);
}

void ConfigureCredentialsView::complete()
{
    auto task = m_viewModel.saveProfile();
    Q_UNUSED(task);
}

void ConfigureCredentialsView::refresh()
{
    const WelcomeViewModel &model = m_viewModel;
    if (m_keyID->text() != model.keyID()) {
        const QSignalBlocker block(m_keyID);
        m_keyID->setText(model.keyID());
    }
    if (m_issuerID->text() != model.keyIssuerID()) {
        const QSignalBlocker block(m_issuerID);
        m_issuerID->setText(model.keyIssuerID());
    }
    const std::optional<QString> keyIDProblem = model.keyIDProblem();
    const std::optional<QString> issuerIDProblem = model.issuerIDProblem();
    m_keyIDCheck->setVisible(!model.keyID().isEmpty() && !keyIDProblem);
    m_issuerIDCheck->setVisible(!model.keyIssuerID().isEmpty() && !issuerIDProblem);
    m_keyIDProblem->setText(keyIDProblem.value_or(QString()));
    m_keyIDProblem->setVisible(keyIDProblem.has_value());
    m_issuerIDProblem->setText(issuerIDProblem.value_or(QString()));
    m_issuerIDProblem->setVisible(issuerIDProblem.has_value());

    // A malformed ID is as good as a missing one: nothing can be checked yet.
    const bool incomplete = model.isFormIncomplete() || model.hasFormProblem();
    const QColor secondary = theme::color(ColorRole::SecondaryText);
    const QColor faint = welcome_style::quaternaryFill();
    const QColor white(Qt::white);

    // Check button.
    if (model.isValidatingCredentials()) {
        m_validate->setText(tr("Validating..."));
        if (!m_spinner->isActive() && isVisible())
            m_spinner->start();
    } else {
        m_spinner->stop();
        if (model.credentialsValidated()) {
            m_validate->setText(tr("Credentials Valid"));
            m_validate->setIcon(Symbols::icon(QStringLiteral("checkmark.circle.fill"), white));
        } else {
            m_validate->setText(tr("Validate Credentials"));
            m_validate->setIcon(Symbols::icon(QStringLiteral("network"), incomplete ? secondary : white));
        }
    }
    const QColor validateFill = incomplete                     ? faint
                                : model.credentialsValidated() ? theme::color(ColorRole::Green)
                                                               : theme::color(ColorRole::Blue);
    m_validate->setColors(validateFill, incomplete ? secondary : white);
    // Not disabled while checking: a disabled button hands its focus on, and the
    // next button is the one that throws the loaded key away.
    m_validate->setEnabled(!incomplete);
    m_validate->setBusy(model.isValidatingCredentials());

    // Result banner: an error wins over success.
    if (model.validationError()) {
        const QColor orange = theme::color(ColorRole::Orange);
        m_bannerIcon->setPixmap(Symbols::pixmap(QStringLiteral("exclamationmark.triangle.fill"), QSize(16, 16), orange,
                                                devicePixelRatioF()));
        // The sentence the key settings show for the same outcome; the
        // service's own reply, for whoever reports it, in the tooltip.
        const FailedKeyCheckWords words = failedKeyCheckWords(*model.validationError());
        m_bannerText->setText(words.sentence);
        m_banner->setToolTip(words.detail);
        m_banner->setAccessibleDescription(words.detail);
        m_banner->setStyleSheet(QStringLiteral("#credentialsBanner { background-color: %1; border-radius: 8px; }")
                                    .arg(theme::withOpacity(orange, 0.1).name(QColor::HexArgb)));
        m_banner->show();
    } else if (model.credentialsValidated()) {
        const QColor green = theme::color(ColorRole::Green);
        m_bannerIcon->setPixmap(
            Symbols::pixmap(QStringLiteral("checkmark.circle.fill"), QSize(16, 16), green, devicePixelRatioF()));
        m_bannerText->setText(tr("Credentials validated successfully!"));
        m_banner->setToolTip(QString());
        m_banner->setAccessibleDescription(QString());
        m_banner->setStyleSheet(QStringLiteral("#credentialsBanner { background-color: %1; border-radius: 8px; }")
                                    .arg(theme::withOpacity(green, 0.1).name(QColor::HexArgb)));
        m_banner->show();
    } else {
        m_banner->hide();
    }

    // Finish button.
    const bool blocked = incomplete || !model.credentialsValidated();
    m_complete->setIcon(Symbols::icon(QStringLiteral("checkmark.circle.fill"), blocked ? secondary : white));
    m_complete->setColors(blocked ? faint : theme::color(ColorRole::Green), blocked ? secondary : white);
    m_complete->setEnabled(!blocked && !model.isSaving());
}

} // namespace tessaro
