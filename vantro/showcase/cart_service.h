#pragma once

#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <optional>

namespace vantro {

// A sample product; every product gets a fresh id, even with the same name.
struct Product {
    explicit Product(QString name)
        : id(QUuid::createUuid())
        , name(std::move(name))
    {
    }

    QUuid id;
    QString name;
};

class ProductService {
public:
    virtual ~ProductService() = default;

    virtual std::optional<QUrl> serviceURL() const = 0;
    virtual void setServiceURL(const std::optional<QUrl> &url) = 0;
    virtual QCoro::Task<Product> loadProduct(Product product) = 0;
    // Throws when the product cannot be checked out.
    virtual void checkProduct(const Product &product) = 0;
};

class ValidationService {
public:
    virtual ~ValidationService() = default;

    virtual QCoro::Task<bool> validateProduct(Product product) = 0;
    virtual QCoro::Task<bool> validateServiceURL(QUrl url) = 0;
};

class CartService {
public:
    virtual ~CartService() = default;

    // The id that identifies the checkout.
    virtual QCoro::Task<QUuid> checkout(Product product, std::optional<QUrl> url) = 0;
};

// Checks out over a caller's product service. Not for concurrent checkouts:
// each one sets the product service's URL.
class DefaultCartService : public CartService {
public:
    explicit DefaultCartService(std::shared_ptr<ProductService> productService);

    std::shared_ptr<ProductService> productService() const { return m_productService; }

    // Sets the service URL (kept after a failure), loads and checks the
    // product; errors of the product service reach the caller unchanged.
    // Returns the id of the product passed in.
    QCoro::Task<QUuid> checkout(Product product, std::optional<QUrl> url) override;

private:
    std::shared_ptr<ProductService> m_productService;
};

} // namespace vantro
