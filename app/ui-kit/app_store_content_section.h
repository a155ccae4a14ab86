#pragma once

#include "content_section.h"

namespace tessaro::kit {

// The frame of every store editor section; draws exactly as a ContentSection.
class AppStoreContentSection : public ContentSection {
    Q_OBJECT
public:
    using ContentSection::ContentSection;
};

} // namespace tessaro::kit
