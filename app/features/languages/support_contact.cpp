/*
 * Checks, saves and reads back the support and marketing URLs of one app version in the store
 * language shown. Edits sit in two tracked fields, filled from the app model through readers bound
 * in the constructor. A save takes a snapshot of both fields, hands it to the repository, then
 * writes the result into the app model and settles the fields. The snapshot is also kept as the
 * unanswered save until the repository answers; if no answer comes, the confirmation step compares
 * it with what the service holds. Both coroutines may outlive the entity, so they work on local
 * copies and test a guarded pointer before touching members again.
 */
#include "support_contact.h"

#include "app_story_description.h"
#include "asc_request_provider.h"
#include "asc_requests.h"
#include "service_errors.h"
#include "statistics_log.h"

#include <QPointer>
#include <QUrl>
#include <QUuid>

namespace tessaro {

bool isWebAddress(const QString &text)
{
    const QString trimmed = text.trimmed();
    const QString lower = trimmed.toLower();
    if (!lower.startsWith(QStringLiteral("http://")) && !lower.startsWith(QStringLiteral("https://")))
        return false;
    const QUrl url(trimmed, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty();
}

vantro::ValidationResult supportURLResult(const QString &text)
{
    // Blank text must be caught before the address test, which it would fail too: the user would
    // then be told of a wrong format instead of a missing entry.
    if (text.trimmed().isEmpty())
        return vantro::ValidationResult::required(QStringLiteral("Support URL"),
                                                  QStringLiteral("App Store requires a support URL for all apps"));
    if (isWebAddress(text))
        return vantro::ValidationResult::valid();
    return vantro::ValidationResult::invalidFormat(QStringLiteral("Support URL"),
                                                   QStringLiteral("https://www.example.com/support"));
}

vantro::ValidationResult marketingURLResult(const QString &text)
{
    // Blank is acceptable here, unlike for the support URL, so it yields a missing-optional result
    // with suggestions. Text that is present must still be an address: "example.com" without a
    // scheme is a format error.
    if (text.trimmed().isEmpty())
        return vantro::ValidationResult::missingOptional(
            QStringLiteral("Marketing Website"),
            QStringLiteral("A marketing website helps users learn more about your app and company"),
            {QStringLiteral("Create a dedicated landing page for your app"),
             QStringLiteral("Include screenshots, features, and testimonials"),
             QStringLiteral("Add download links and social proof")});
    if (isWebAddress(text))
        return vantro::ValidationResult::valid();
    return vantro::ValidationResult::invalidFormat(QStringLiteral("Marketing URL"),
                                                   QStringLiteral("https://www.example.com"));
}

// The id ends in a fresh random UUID, so two entities made for the same app have different ids.
// The repository arrives as sole property but is held shared, which lets a running save keep it
// alive after the entity is gone.
SupportContact::SupportContact(AppStore::AppPtr app, std::unique_ptr<SupportContactRepository> repository)
    : supportURL(this, QStringLiteral("_supportURL"), QString(), {supportURLResult})
    , marketingURL(this, QStringLiteral("_marketingURL"), QString(), {marketingURLResult})
    , m_entityId(QStringLiteral("support_contact_") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
    , m_app(std::move(app))
    , m_repository(std::move(repository))
{
    bindToShownLanguage(
        supportURL,
        [](const AppStore::App &shown) -> std::optional<QString> {
            // No localization and a localization without an address are told apart: the first
            // gives nullopt, the second an empty text.
            const auto localization = shown.currentVersionLocalization();
            return localization ? std::optional(localization->supportURL.value_or(QString())) : std::nullopt;
        },
        [](const LocalizationContent &copy) -> std::optional<QString> { return copy.supportURL.value_or(QString()); });
    bindToShownLanguage(
        marketingURL,
        [](const AppStore::App &shown) -> std::optional<QString> {
            const auto localization = shown.currentVersionLocalization();
            return localization ? std::optional(localization->marketingURL.value_or(QString())) : std::nullopt;
        },
        [](const LocalizationContent &copy) -> std::optional<QString> {
            return copy.marketingURL.value_or(QString());
        });
    observeLanguageChanges(this);
}

bool SupportContact::hasUnsavedChanges() const
{
    return supportURL.hasChanged() || marketingURL.hasChanged();
}

QString SupportContact::changeDescription() const
{
    QStringList changed;
    if (supportURL.hasChanged())
        changed.append(QStringLiteral("support URL"));
    if (marketingURL.hasChanged())
        changed.append(QStringLiteral("marketing URL"));
    // With no edit the lowered entity name stands in, so the description is not blank. With both
    // fields edited it reads "support URL, marketing URL".
    return changed.isEmpty() ? entityName().toLower() : changed.join(QStringLiteral(", "));
}

vantro::ValidationResult SupportContact::validationResult() const
{
    return vantro::ValidationResult::combine({supportURL.validationResult(), marketingURL.validationResult()});
}

void SupportContact::loadData()
{
    // Both addresses are texts of the language shown, loaded by the base.
}

void SupportContact::discardChanges()
{
    supportURL.discardChanges();
    marketingURL.discardChanges();
    // Comes last, so that the shown language is settled with both fields already reverted.
    didDiscard();
}

QCoro::Task<void> SupportContact::saveChanges()
{
    qCDebug(lcStatistics).noquote() << QStringLiteral("📝 Saving changes for %1").arg(entityName());
    // The entity may be destroyed while the save is suspended. This pointer then turns null, and
    // the local app and repository handles keep alive what the rest of the coroutine uses.
    const QPointer<SupportContact> self(this);
    const AppStore::AppPtr app = m_app;
    const auto localization = app->currentVersionLocalization();
    SupportContactChanges changes;
    changes.language = currentStoreLanguage(*app);
    // Without a localization there is nowhere to write: say so rather than
    // report a save that did not happen.
    if (!localization)
        throwWithoutStoreTexts(app, changes.language);
    // Values and change flags are taken together before the send, so typing during the save does
    // not alter what is sent or what is settled afterwards.
    changes.supportURL = supportURL.wrappedValue();
    changes.marketingURL = marketingURL.wrappedValue();
    changes.supportURLChanged = supportURL.hasChanged();
    changes.marketingURLChanged = marketingURL.hasChanged();
    const QString localizationId = localization->appStoreVersionLocalizationId;
    const std::shared_ptr<SupportContactRepository> repository = m_repository;

    // Recorded before the send: if the update throws, the lines after it are skipped and the
    // record remains for confirmUnansweredSave.
    m_unanswered = SentSave{changes, app->currentVersion() ? app->currentVersion()->id() : QString(), localizationId};
    co_await repository->update(localizationId, changes);

    const auto stored = [](const QString &text) {
        return text.trimmed().isEmpty() ? std::nullopt : std::optional(text.trimmed());
    };
    // Done before the check on the entity, since the service has accepted the save and the model
    // should show it even if the entity is gone. The conditions mirror those in the repository's
    // update, so text that was not sent does not reach the model: a marketing URL of "abc" leaves
    // the old one, while blank text removes it.
    storeVersionLocalization(*app, localizationId, [&](AppStore::AppStoreVersionLocalization &model) {
        if (changes.supportURLChanged && isWebAddress(changes.supportURL))
            model.supportURL = stored(changes.supportURL);
        if (changes.marketingURLChanged &&
            (isWebAddress(changes.marketingURL) || changes.marketingURL.trimmed().isEmpty()))
            model.marketingURL = stored(changes.marketingURL);
    });
    if (!self)
        co_return;
    // The answer has arrived, so nothing is left to confirm.
    m_unanswered.reset();
    kit::settleAnswered(supportURL, kit::sentIf(changes.supportURLChanged, changes.supportURL));
    kit::settleAnswered(marketingURL, kit::sentIf(changes.marketingURLChanged, changes.marketingURL));
}

QCoro::Task<kit::ConfirmsUnansweredSave::Confirmation> SupportContact::confirmUnansweredSave()
{
    const QPointer<SupportContact> self(this);
    // Copied because the member is reset below while the comparison still needs the values, and
    // because the entity may go during the read.
    const std::optional<SentSave> sent = m_unanswered;
    const std::shared_ptr<SupportContactRepository> repository = m_repository;
    const AppStore::AppPtr app = m_app;
    std::optional<AppStore::AppStoreVersionLocalization> held;
    if (sent) {
        QCoro::Task<std::optional<AppStore::AppStoreVersionLocalization>> reading =
            repository->stored(sent->appStoreVersionId, sent->localizationId);
        // If the read throws, the reset below is not reached, so the record stays for another
        // attempt.
        held = co_await std::move(reading);
    }
    if (held) {
        // The model shows what the service holds, whichever address arrived.
        storeVersionLocalization(*app, sent->localizationId, [&held](AppStore::AppStoreVersionLocalization &model) {
            model.supportURL = held->supportURL;
            model.marketingURL = held->marketingURL;
        });
    }
    Confirmation result;
    if (!self)
        co_return result;
    m_unanswered.reset();
    const auto current = app->currentVersionLocalization();
    // The order of the tests matters: a held localization implies a sent save, so the last test
    // can dereference it. With one field edited, this path reports one pending change.
    if (!held || !current || current->appStoreVersionLocalizationId != sent->localizationId) {
        // Nothing sent, nothing to compare with, or the fields show another
        // language by now: every edit stays.
        result.pending += (supportURL.hasChanged() ? 1 : 0) + (marketingURL.hasChanged() ? 1 : 0);
        co_return result;
    }
    // Addresses go out trimmed, and an emptied marketing URL as none.
    const auto same = [](const QString &stored, const QString &value) { return stored == value.trimmed(); };
    const SupportContactChanges &changes = sent->changes;
    result.settle(supportURL, kit::sentIf(changes.supportURLChanged, changes.supportURL),
                  std::optional(held->supportURL.value_or(QString())), same);
    // An address the service lacks is read as empty text. A marketing URL cleared to two spaces
    // trims to the same, so it counts as arrived.
    result.settle(marketingURL, kit::sentIf(changes.marketingURLChanged, changes.marketingURL),
                  std::optional(held->marketingURL.value_or(QString())), same);
    co_return result;
}

// Default for repositories that cannot read back, such as the mock. The unreachable co_return
// makes this a coroutine, so the error surfaces where the task is awaited.
QCoro::Task<std::optional<AppStore::AppStoreVersionLocalization>> SupportContactRepository::stored(QString, QString)
{
    throw ReadBackUnavailable();
    co_return std::nullopt;
}

QCoro::Task<std::optional<AppStore::AppStoreVersionLocalization>>
AppStoreConnectSupportContactRepository::stored(QString appStoreVersionId, QString localizationId)
{
    const std::shared_ptr<AscRequestProvider> provider = m_provider;
    qCInfo(lcStatistics).noquote() << QStringLiteral("Reading back the support and marketing URLs of %1")
                                          .arg(localizationId);
    QCoro::Task<std::optional<AppStore::AppStoreVersionLocalization>> reading =
        readVersionLocalization(provider, appStoreVersionId, localizationId);
    co_return co_await std::move(reading);
}

AppStoreConnectSupportContactRepository::AppStoreConnectSupportContactRepository(
    std::shared_ptr<AscRequestProvider> provider)
    : m_provider(std::move(provider))
{
}

QCoro::Task<void> AppStoreConnectSupportContactRepository::update(QString localizationId, SupportContactChanges changes)
{
    // The local handle lives in the coroutine's frame, so the provider outlasts the send even if
    // this repository is destroyed meanwhile. The parameters are taken by value for the same
    // reason.
    const std::shared_ptr<AscRequestProvider> provider = m_provider;
    qCInfo(lcStatistics).noquote() << QStringLiteral("🔗 Updating Support & Contact URLs");
    qCInfo(lcStatistics).noquote() << QStringLiteral("ResourceId: %1").arg(localizationId);
    qCInfo(lcStatistics).noquote() << QStringLiteral("Current language: %1").arg(changes.language);
    if (changes.supportURLChanged)
        qCInfo(lcStatistics).noquote() << QStringLiteral("Support URL changed: %1").arg(changes.supportURL);
    if (changes.marketingURLChanged)
        qCInfo(lcStatistics).noquote() << QStringLiteral("Marketing URL changed: %1").arg(changes.marketingURL);
    asc::UpdateAppStoreVersionLocalization request;
    request.id = localizationId;
    // The rules judge the trimmed text, so the trimmed text is what is sent:
    // a pasted address with a stray space is saved, not silently dropped.
    // Only what changed: the service merges the write, and an address sent
    // unchanged would overwrite one saved since elsewhere.
    if (changes.supportURLChanged && isWebAddress(changes.supportURL))
        request.supportUrl = changes.supportURL.trimmed();
    if (changes.marketingURLChanged && isWebAddress(changes.marketingURL))
        request.marketingUrl = changes.marketingURL.trimmed();
    // Clearing needs its own flag because an unset address means "leave as it is". Blank text
    // fails the address test above, so a request does not both set and clear the marketing URL.
    const bool clearMarketing = changes.marketingURLChanged && changes.marketingURL.trimmed().isEmpty();
    request.clearMarketingUrl = clearMarketing;
    co_await provider->send(request);
    qCInfo(lcStatistics).noquote() << QStringLiteral("✅ Successfully updated Support & Contact URLs");
}

} // namespace tessaro
