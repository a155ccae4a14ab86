#pragma once

#include <QString>

namespace tessaro {

// `id` when it is a category id App Store Connect can take, else a refusal
// (InvalidInputError) before anything is sent, which names the category as
// the user chose it (`chosen`). Every write of a category goes through here,
// so an unknown one is refused alike wherever it is written.
QString sendableCategoryId(const QString &id, const QString &chosen);

} // namespace tessaro
