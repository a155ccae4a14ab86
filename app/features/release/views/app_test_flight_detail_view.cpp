#include "app_test_flight_detail_view.h"

#include "date_text.h"

#include "build_presentation.h"
#include "content_section.h"
#include "kit_style.h"
#include "modern_card.h"
#include "modern_info_section.h"
#include "modern_status_row.h"
#include "stacking_row_layout.h"
#include "symbol_view.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

namespace tessaro {

using namespace kit;

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("AppTestFlightDetailView", text);
}

QString uploadedText(const std::optional<QDateTime> &date)
{
    if (!date)
        return tr("Upload date unknown");
    return tr("Uploaded %1").arg(kit::mediumDateTimeText(*date));
}

QWidget *column(int spacing)
{
    auto *widget = new QWidget;
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return widget;
}

} // namespace

ModernTestingGroupRow::ModernTestingGroupRow(const BetaTestingOverview::Group &group, QWidget *parent)
    : QWidget(parent)
    , m_group(group)
{
    const bool external = !group.isInternal;
    const QColor color = theme::color(external ? ColorRole::Green : ColorRole::Blue);
    auto *row = new StackingRowLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(16);
    row->addWidget(new SymbolView(external ? QStringLiteral("person.3") : QStringLiteral("person.badge.key"), color, 16,
                                  24, true, this));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *line = new StackingRowLayout;
    line->setSpacing(8);
    auto *name = makeLabel(group.name, TextStyle::Callout, theme::color(ColorRole::PrimaryText), this, QFont::DemiBold);
    name->setWordWrap(false);
    line->addWidget(name);
    line->addWidget(makeCapsuleLabel(external ? tr("External") : tr("Internal"), color, this));
    line->addStretch(1);
    texts->addLayout(line);
    QString access = tr("Members of your App Store Connect team");
    if (external)
        access = group.publicLinkEnabled ? tr("Invited testers and a public link") : tr("Invited testers");
    const QString captionText =
        group.memberCount ? tr("%n member(s)", nullptr, *group.memberCount) + QStringLiteral(" · ") + access : access;
    auto *caption = makeLabel(captionText, TextStyle::Caption, theme::color(ColorRole::SecondaryText), this);
    caption->setObjectName(QStringLiteral("groupCaption"));
    texts->addWidget(caption);
    row->addLayout(texts, 1);
}

void ModernTestingGroupRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintPanel(painter, QRectF(rect()), 12, quaternaryFill(0.3), Qt::transparent, 0);
}

AppTestFlightDetailView::AppTestFlightDetailView(EnvironmentValues environment, QWidget *parent)
    : AppOverviewScreen(
          std::move(environment), tr("TestFlight"),
          tr("Manage your beta testing and distribute builds to internal and external testers."),
          QStringLiteral("paperplane"), parent)
{
}

QString AppTestFlightDetailView::noAppText() const
{
    return tr("Select an app to see its beta builds and testers.");
}

QCoro::Task<AppOverviewScreen::Commit> AppTestFlightDetailView::fetch(std::shared_ptr<AscRequestProvider> provider,
                                                                      AppStore::AppPtr app)
{
    BetaTestingOverview overview = co_await fetchBetaTestingOverview(std::move(provider), app->id());
    // Called by the page only while it exists and this is its newest load.
    co_return [this, overview = std::move(overview)] { m_overview = overview; };
}

void AppTestFlightDetailView::render(QVBoxLayout *body, const AppStore::AppPtr &app)
{
    const std::optional<BetaTestingOverview::Build> newest =
        m_overview.builds.isEmpty() ? std::nullopt : std::optional(m_overview.builds.first());

    // Current build.
    QWidget *buildContent = column(20);
    if (newest) {
        const QString version = newest->versionString.value_or(QStringLiteral("?"));
        const QString status = newest->externalBuildState.value_or(
            newest->internalBuildState.value_or(newest->processingState.value_or(QString())));
        auto *statusRow =
            new ModernStatusRow(tr("Build %1 (%2)").arg(version, newest->number), uploadedText(newest->uploadedDate),
                                QStringLiteral("cube.box.fill"), theme::color(ColorRole::Blue), status.toLower());
        statusRow->setObjectName(QStringLiteral("buildStatus"));
        buildContent->layout()->addWidget(statusRow);
        QList<ModernInfoSection::InfoItem> details{
            {tr("Version"), version, QStringLiteral("number"), theme::color(ColorRole::Blue)},
            {tr("Build Number"), newest->number, QStringLiteral("number.square"), theme::color(ColorRole::Green)}};
        if (newest->fileSize)
            details.append({tr("File Size"), QLocale().formattedDataSize(*newest->fileSize, 1, QLocale::DataSizeSIFormat),
                            QStringLiteral("doc.zipper"), theme::color(ColorRole::Orange)});
        if (newest->minOsVersion)
            details.append({tr("Min OS Version"), *newest->minOsVersion, QStringLiteral("iphone"),
                            theme::color(ColorRole::Purple)});
        if (newest->expired)
            details.append({tr("Expires"), tr("Expired"), QStringLiteral("calendar.badge.exclamationmark"),
                            theme::color(ColorRole::Red)});
        else if (newest->expirationDate)
            details.append({tr("Expires"), relativeDateText(*newest->expirationDate, QDateTime::currentDateTime()),
                            QStringLiteral("calendar.badge.clock"), theme::color(ColorRole::Orange)});
        buildContent->layout()->addWidget(new ModernInfoSection(tr("Build Details"), QStringLiteral("info.circle"),
                                                                theme::color(ColorRole::Blue), details));
    } else {
        buildContent->layout()->addWidget(new ModernStatusRow(
            tr("No Builds Yet"), tr("Builds appear here once they are uploaded to App Store Connect."),
            QStringLiteral("cube.box"), theme::color(ColorRole::Gray), QStringLiteral("no_builds")));
    }
    body->addWidget(new ContentSection(
        // The newest upload, which need not be the build attached to the
        // version that App Information calls its current build.
        tr("Newest Build"), tr("Manage your latest upload for beta testing"), QStringLiteral("cube.box"),
        theme::color(ColorRole::Blue),
        new ModernCard(tr("Build Information"), tr("Details about the newest build uploaded for beta testing."),
                       buildContent)));

    // Testing groups.
    QWidget *groupsContent = column(12);
    for (const BetaTestingOverview::Group &group : std::as_const(m_overview.groups))
        groupsContent->layout()->addWidget(new ModernTestingGroupRow(group));
    if (m_overview.groups.isEmpty())
        groupsContent->layout()->addWidget(
            makeLabel(tr("No testing groups yet."), TextStyle::Subheadline, theme::color(ColorRole::SecondaryText)));
    body->addWidget(new ContentSection(
        tr("Testing Groups"), tr("Organize your beta testers into groups"),
        QStringLiteral("person.3"), theme::color(ColorRole::Green),
        new ModernCard(tr("Testing Groups"),
                       tr("Manage your beta testing groups and their access to builds."), groupsContent)));

    // Beta app review of the newest build.
    const std::optional<QString> review = newest ? newest->betaReviewState : std::nullopt;
    QString reviewTitle = tr("Not Submitted for Beta Review");
    QString reviewSubtitle = tr("External testers can test a build once it has passed beta app review.");
    QString reviewIcon = QStringLiteral("checkmark.seal");
    QColor reviewColor = theme::color(ColorRole::Gray);
    if (review == u"APPROVED") {
        reviewTitle = tr("Approved for Beta Testing");
        reviewSubtitle = tr("Your app is ready for beta testing. No issues found during review.");
        reviewIcon = QStringLiteral("checkmark.seal.fill");
        reviewColor = theme::color(ColorRole::Green);
    } else if (review == u"WAITING_FOR_REVIEW" || review == u"IN_REVIEW") {
        reviewTitle = review == u"IN_REVIEW" ? tr("In Beta Review") : tr("Waiting for Beta Review");
        reviewSubtitle = tr("The newest build is with beta app review.");
        reviewIcon = QStringLiteral("clock");
        reviewColor = theme::color(ColorRole::Orange);
    } else if (review == u"REJECTED") {
        reviewTitle = tr("Rejected in Beta Review");
        reviewSubtitle = tr("Beta app review did not approve the newest build.");
        reviewIcon = QStringLiteral("xmark.circle");
        reviewColor = theme::color(ColorRole::Red);
    }
    auto *reviewRow = new ModernStatusRow(reviewTitle, reviewSubtitle, reviewIcon, reviewColor,
                                          review ? review->toLower() : QStringLiteral("not_submitted"));
    reviewRow->setObjectName(QStringLiteral("betaReviewStatus"));
    body->addWidget(
        new ContentSection(tr("Beta App Review"), tr("Review status for beta distribution"),
                           QStringLiteral("checkmark.seal"), theme::color(ColorRole::Orange),
                           new ModernCard(tr("Beta App Review"),
                                          tr("Review status for your beta app distribution."), reviewRow)));

    // Test information, in the app's primary language where there is one.
    std::optional<BetaTestingOverview::Localization> localization;
    for (const BetaTestingOverview::Localization &candidate : std::as_const(m_overview.localizations)) {
        if (!localization || (app && candidate.locale == app->primaryLanguage()))
            localization = candidate;
    }
    const bool publicLink = std::any_of(m_overview.groups.cbegin(), m_overview.groups.cend(),
                                        [](const auto &group) { return group.publicLinkEnabled; });
    const QString notSet = tr("Not set");
    QWidget *information = column(20);
    information->layout()->addWidget(new ModernInfoSection(
        tr("Beta App Details"), QStringLiteral("app.badge"), theme::color(ColorRole::Blue),
        {{tr("Beta App Name"), app ? app->name() : notSet, QStringLiteral("textformat"), theme::color(ColorRole::Blue)},
         {tr("Beta App Description"), localization && localization->description ? *localization->description : notSet,
          QStringLiteral("doc.text"), theme::color(ColorRole::Green)}}));
    information->layout()->addWidget(new ModernInfoSection(
        tr("Testing Configuration"), QStringLiteral("gear"), theme::color(ColorRole::Orange),
        {{tr("Feedback Email"), localization && localization->feedbackEmail ? *localization->feedbackEmail : notSet,
          QStringLiteral("envelope"), theme::color(ColorRole::Purple)},
         {tr("Public Link"), publicLink ? tr("Enabled") : tr("Disabled"), QStringLiteral("link"),
          theme::color(ColorRole::Green)}}));
    body->addWidget(new ContentSection(
        tr("Test Information"), tr("Configuration and settings for beta testing"),
        QStringLiteral("gear"), theme::color(ColorRole::Purple),
        new ModernCard(tr("Test Information"),
                       tr("Configuration and settings for your beta testing program."), information)));
}

} // namespace tessaro
