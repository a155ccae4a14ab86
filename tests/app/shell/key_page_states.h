#pragma once

#include "api_key_profile_form_entity.h"
#include "app_store_connect_settings_view_multi_key.h"
#include "connection_status_section.h"
#include "detail_content_view.h"
#include "key_details_section.h"
#include "key_form_section.h"
#include "multi_key_app_store_connect_settings_entity.h"
#include "pointer_events.h"
#include "signed_in_window.h"
#include "your_api_keys_section.h"

#include <QStringList>
#include <QTest>

namespace fixtures {

// The states a user leaves the key page in: as it opens, with the key's
// details open, after a refused check, while a check runs, after a check the
// service was too busy to judge, with the form for another key open.
inline QStringList keyPageStates()
{
    return {QStringLiteral("connected"), QStringLiteral("details open"), QStringLiteral("refused"),
            QStringLiteral("checking"),  QStringLiteral("outage"),       QStringLiteral("adding")};
}

// Signs `shell` in with a long issuer ID, makes its window 640 px wide (as
// tall as the screen lets, up to 480 px), opens the key page and brings it to
// `state` by clicks; a failure fails the running test. End with
// stopOnKeyPage(), also after a failure.
inline void startOnKeyPage(SignedInWindow &shell, const QString &state)
{
    // An issuer ID as long as the service gives out, shown on the key page.
    shell.issuer = QStringLiteral("57246542-96fe-1a63-e053-0824d011072a");
    if (state == QLatin1String("outage")) {
        shell.checker.failUnjudged = true;
        shell.checker.failWith = QStringLiteral("App Store Connect is unavailable at the moment; trying again later "
                                                "may help (HTTP 503): Service Unavailable");
    }
    shell.checker.holdUntilReleased = state == QLatin1String("checking");
    QVERIFY(shell.start());
    // The smallest window a user is offered, short of the screen when that is smaller.
    shell.window->setMinimumSize(shell.window->minimumSize().boundedTo(QSize(640, 480)));
    shell.window->resize(640, 480);
    QTRY_COMPARE(shell.window->width(), 640);
    QVERIFY(shell.open(SidebarItem::appStoreConnect));
    auto *keys = shell.view()->detail()->findChild<tessaro::AppStoreConnectSettingsView_MultiKey_Redesigned *>();
    QVERIFY(keys);
    if (state == QLatin1String("connected"))
        return;
    if (state == QLatin1String("adding")) {
        QAbstractButton *add = keys->keysSection()->addNewButton();
        // Brought into sight once the page has laid out what it loaded.
        QTRY_VERIFY((testing::scrollIntoView(add), testing::reachable(add)));
        QVERIFY(testing::clickWhenReachable(add));
        QTRY_VERIFY(keys->formSection() && keys->formSection()->isVisible());
        return;
    }
    tessaro::APIKeyRow *row = keys->keysSection()->rows().value(0);
    QVERIFY(row);
    testing::scrollIntoView(row);
    QVERIFY(testing::clickWhenReachable(row));
    QTRY_VERIFY(keys->detailsSection() && keys->detailsSection()->isVisible());
    if (state == QLatin1String("details open"))
        return;
    tessaro::KeyDetailsSection *details = keys->detailsSection();
    testing::scrollIntoView(details->verifyButton());
    QVERIFY(testing::clickWhenReachable(details->verifyButton()));
    if (state == QLatin1String("checking"))
        QTRY_VERIFY(keys->connectionStatus()->headline().startsWith(QStringLiteral("Checking")));
    else
        QTRY_VERIFY_WITH_TIMEOUT(!keys->connectionStatus()->isConnected() &&
                                     !keys->detailsSection()->checkErrorText().isEmpty() &&
                                     !keys->entity().isValidating(details->key().id),
                                 5000);
}

// Lets a check held running end before the window and its settings go.
inline void stopOnKeyPage(SignedInWindow &shell)
{
    shell.checker.holdUntilReleased = false;
    shell.checker.release();
    if (shell.window)
        if (auto *keys = shell.window->findChild<tessaro::AppStoreConnectSettingsView_MultiKey_Redesigned *>())
            if (!QTest::qWaitFor([&] { return !keys->entity().isValidating(keys->entity().profiles().value(0).id); }))
                QTest::qFail("the held key check did not end", __FILE__, __LINE__);
    shell.stop();
}

} // namespace fixtures
