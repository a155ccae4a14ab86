#pragma once

#include "content_section.h"

namespace tessaro::kit {

// A titled section of a read-only detail page; draws as a ContentSection.
class ModernSection : public ContentSection {
    Q_OBJECT
public:
    using ContentSection::ContentSection;
};

} // namespace tessaro::kit
