#pragma once

class QWidget;

namespace tessaro::gallery {

// The App Information pieces over their sample stand-ins: the save prompt
// over a sample entity, a categories-only editor over the sample category
// service, and the support section made with its manager.
QWidget *appInformationSamplesPage();

} // namespace tessaro::gallery
