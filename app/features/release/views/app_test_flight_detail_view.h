#pragma once

#include "app_overview_screen.h"
#include "release_overview.h"

namespace tessaro {

// Beta testing of the selected app: its newest build, its testing groups,
// the beta app review of that build and its test information.
class AppTestFlightDetailView : public AppOverviewScreen {
    Q_OBJECT
public:
    explicit AppTestFlightDetailView(EnvironmentValues environment, QWidget *parent = nullptr);

    const BetaTestingOverview &overview() const { return m_overview; }

protected:
    QCoro::Task<Commit> fetch(std::shared_ptr<AscRequestProvider> provider, AppStore::AppPtr app) override;
    void render(QVBoxLayout *body, const AppStore::AppPtr &app) override;
    QString noAppText() const override;

private:
    BetaTestingOverview m_overview;
};

// One testing group: its kind, name and how testers join.
class ModernTestingGroupRow : public QWidget {
    Q_OBJECT
public:
    explicit ModernTestingGroupRow(const BetaTestingOverview::Group &group, QWidget *parent = nullptr);
    const BetaTestingOverview::Group &group() const { return m_group; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BetaTestingOverview::Group m_group;
};

} // namespace tessaro
