#pragma once

#include "modern_detail_view.h"

namespace tessaro::kit {

// The page a form screen lives in, named in business terms.
class FormLayout : public ModernDetailView {
    Q_OBJECT
public:
    FormLayout(const QString &businessTitle, const QString &businessDescription, const QString &businessIcon,
               QWidget *content, QWidget *parent = nullptr)
        : ModernDetailView(businessTitle, businessDescription, businessIcon, content, parent)
    {
    }
};

} // namespace tessaro::kit
