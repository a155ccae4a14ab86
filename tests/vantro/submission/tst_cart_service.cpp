#include "cart_service.h"
#include "wait_for.h"

#include <QTest>

#include <stdexcept>

using namespace vantro;

namespace {

class ProductServiceFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Records what the cart service asks of it; can fail either step.
class FakeProductService : public ProductService {
public:
    std::optional<QUrl> serviceURL() const override { return url; }
    void setServiceURL(const std::optional<QUrl> &value) override { url = value; }
    QCoro::Task<Product> loadProduct(Product product) override
    {
        urlWhenLoading = url;
        ++loads;
        if (failLoad)
            throw ProductServiceFailure("load failed");
        co_return replaceOnLoad ? Product(QStringLiteral("replacement")) : product;
    }
    void checkProduct(const Product &product) override
    {
        checked.append(product.name);
        if (failCheck)
            throw ProductServiceFailure("check failed");
    }

    std::optional<QUrl> url = QUrl(QStringLiteral("https://old.example"));
    std::optional<QUrl> urlWhenLoading;
    int loads = 0;
    QStringList checked;
    bool failLoad = false;
    bool failCheck = false;
    bool replaceOnLoad = false;
};

} // namespace

class TestCartService : public QObject {
    Q_OBJECT
private slots:
    void checkoutReturnsTheIdOfTheProductPassedIn()
    {
        auto service = std::make_shared<FakeProductService>();
        service->replaceOnLoad = true;
        DefaultCartService cart(service);
        const Product product(QStringLiteral("Mug"));
        QCOMPARE(testing::waitFor(cart.checkout(product, std::nullopt)), product.id);
        QVERIFY(!service->urlWhenLoading); // the absent URL was set before loading
        QCOMPARE(service->checked, QStringList{QStringLiteral("replacement")});
        QCOMPARE(testing::waitFor(cart.checkout(product, QUrl(QStringLiteral("https://shop.example")))), product.id);
        QVERIFY(Product(QStringLiteral("Mug")).id != product.id);
    }

    void productServiceErrorsReachTheCaller_data()
    {
        QTest::addColumn<bool>("failLoad");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("checks");
        QTest::newRow("load fails, nothing checked") << true << QStringLiteral("load failed") << 0;
        QTest::newRow("check fails") << false << QStringLiteral("check failed") << 1;
    }
    void productServiceErrorsReachTheCaller()
    {
        QFETCH(bool, failLoad);
        QFETCH(QString, message);
        QFETCH(int, checks);
        auto service = std::make_shared<FakeProductService>();
        service->failLoad = failLoad;
        service->failCheck = !failLoad;
        DefaultCartService cart(service);
        const QUrl url(QStringLiteral("https://shop.example"));
        try {
            testing::waitFor(cart.checkout(Product(QStringLiteral("Mug")), url));
            QFAIL("a failed checkout returned an id");
        } catch (const ProductServiceFailure &failure) {
            QCOMPARE(QString::fromUtf8(failure.what()), message);
        }
        QCOMPARE(service->checked.size(), checks);
        QCOMPARE(service->serviceURL(), url); // not rolled back
    }
};

QTEST_GUILESS_MAIN(TestCartService)
#include "tst_cart_service.moc"
