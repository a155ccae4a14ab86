#include "cart_service.h"

namespace vantro {

DefaultCartService::DefaultCartService(std::shared_ptr<ProductService> productService)
    : m_productService(std::move(productService))
{
}

QCoro::Task<QUuid> DefaultCartService::checkout(Product product, std::optional<QUrl> url)
{
    // Held locally so the service outlives the await even if this object does not.
    const std::shared_ptr<ProductService> service = m_productService;
    service->setServiceURL(url);
    const Product loaded = co_await service->loadProduct(product);
    service->checkProduct(loaded);
    co_return product.id;
}

} // namespace vantro
