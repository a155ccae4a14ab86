/*
 * Builds a settings screen around one section of AI service preferences. settingsPage() registers
 * the section in the shared registry the first time it is called, then returns a view over that
 * registry; the section builds its form when makeView() is called. The form is filled from the
 * settings object once, while it is being built, and later edits go straight back through the
 * setters, with no Apply step. The section keeps the settings by reference, so that object must
 * live as long as the section or a form it made is in use.
 */
#include "gallery_settings_page.h"

#include "ai_enhancement_settings.h"
#include "settings_registry.h"
#include "settings_view.h"
#include "theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>

namespace tessaro {

namespace {

// Adapts the settings object to what the registry expects of a section. The string returned by
// id() must stay equal to the one settingsPage() looks up, or the check there would no longer find
// the section.
class AISettingsSection final : public SettingsSection {
public:
    explicit AISettingsSection(AIEnhancementSettings &settings)
        : m_settings(settings)
    {
    }
    QString id() const override { return QStringLiteral("ai-enhancement"); }
    QString title() const override { return QStringLiteral("AI Enhancement"); }
    QString icon() const override { return QStringLiteral("sparkles"); }
    QColor color() const override { return theme::color(ColorRole::Purple); }
    int displayOrder() const override { return 1; }
    bool isEnabled() const override { return true; }
    QList<SettingsValidationError> validate() const override { return m_settings.validate(); }
    void resetToDefaults() override { m_settings.resetToDefaults(); }
    QStringList searchTerms() const override
    {
        // These repeat the row labels of makeView() word for word, one term for each of its ten
        // rows. A row renamed or added there needs the same change here to be found under its
        // label.
        return {QStringLiteral("Enable AI enhancement"), QStringLiteral("API Key"), QStringLiteral("Base URL"),
                QStringLiteral("Model"), QStringLiteral("Max Tokens"), QStringLiteral("Temperature"),
                QStringLiteral("Mode"), QStringLiteral("Detect language automatically"),
                QStringLiteral("Show confidence scores"), QStringLiteral("Share usage analytics")};
    }

    QWidget *makeView() override
    {
        auto *page = new QWidget;
        auto *form = new QFormLayout(page);
        form->setContentsMargins(24, 24, 24, 24);
        form->setSpacing(12);
        auto *enabled = new QCheckBox(QStringLiteral("Enable AI enhancement"));
        // The box is set before its signal is connected, so filling the form does not write the
        // value back as if the user had changed it. The other controls below keep the same order.
        enabled->setChecked(m_settings.isAIEnhancementEnabled());
        QObject::connect(enabled, &QCheckBox::toggled, page, [this](bool on) { m_settings.setAIEnhancementEnabled(on); });
        form->addRow(enabled);
        auto *key = new QLineEdit(m_settings.openAIAPIKey());
        key->setEchoMode(QLineEdit::Password);
        key->setPlaceholderText(QStringLiteral("sk-..."));
        // textEdited fires for typing but not for setText(). Using `page` as the context ends the
        // connection together with the form.
        QObject::connect(key, &QLineEdit::textEdited, page, [this](const QString &text) { m_settings.setOpenAIAPIKey(text); });
        // Leaving the field or closing the screen writes the key without waiting for the pause.
        QObject::connect(key, &QLineEdit::editingFinished, page, [this] { m_settings.writeAPIKeyNow(); });
        // This captures a guarded pointer instead of `this`, because the form may be destroyed
        // after the settings object; the pointer is then null and nothing is written.
        QObject::connect(page, &QObject::destroyed, [settings = QPointer<AIEnhancementSettings>(&m_settings)] {
            if (settings)
                settings->writeAPIKeyNow();
        });
        form->addRow(QStringLiteral("API Key"), key);
        auto *base = new QLineEdit(m_settings.openAIBaseURL());
        QObject::connect(base, &QLineEdit::textEdited, page, [this](const QString &text) { m_settings.setOpenAIBaseURL(text); });
        form->addRow(QStringLiteral("Base URL"), base);
        auto *model = new QLineEdit(m_settings.openAIModel());
        QObject::connect(model, &QLineEdit::textEdited, page, [this](const QString &text) { m_settings.setOpenAIModel(text); });
        form->addRow(QStringLiteral("Model"), model);
        auto *tokens = new QSpinBox;
        // The range has to come before the value: a new spin box stops at 99, so a stored 2000
        // would be cut to 99.
        tokens->setRange(0, 100000);
        tokens->setValue(int(m_settings.openAIMaxTokens()));
        QObject::connect(tokens, &QSpinBox::valueChanged, page, [this](int value) { m_settings.setOpenAIMaxTokens(value); });
        form->addRow(QStringLiteral("Max Tokens"), tokens);
        auto *temperature = new QDoubleSpinBox;
        // Set before the value for the same reason: the default range starts at 0 and would turn a
        // negative temperature into 0.
        temperature->setRange(-1, 3);
        temperature->setSingleStep(0.1);
        temperature->setValue(m_settings.openAITemperature());
        QObject::connect(temperature, &QDoubleSpinBox::valueChanged, page,
                         [this](double value) { m_settings.setOpenAITemperature(value); });
        form->addRow(QStringLiteral("Temperature"), temperature);
        auto *mode = new QComboBox;
        for (const auto each : AIEnhancementSettings::allModes())
            mode->addItem(AIEnhancementSettings::displayName(each) + QStringLiteral(" — ") +
                          AIEnhancementSettings::description(each));
        // Relies on the enum's numbers matching the positions in allModes(), since the items were
        // added in that order. On the way back value(index) gives a default mode when the index is
        // out of range, such as -1.
        mode->setCurrentIndex(int(m_settings.preferredEnhancementMode()));
        QObject::connect(mode, &QComboBox::currentIndexChanged, page, [this](int index) {
            m_settings.setPreferredEnhancementMode(AIEnhancementSettings::allModes().value(index));
        });
        form->addRow(QStringLiteral("Mode"), mode);
        // Adds one check box row tied to a bool setter. The helper captures by reference because
        // it runs only inside makeView(), while the inner handler outlives the call and so copies
        // the setter pointer.
        const auto flag = [&](const QString &label, bool value, void (AIEnhancementSettings::*setter)(bool)) {
            auto *box = new QCheckBox(label);
            box->setChecked(value);
            QObject::connect(box, &QCheckBox::toggled, page, [this, setter](bool on) { (m_settings.*setter)(on); });
            form->addRow(box);
        };
        flag(QStringLiteral("Detect language automatically"), m_settings.autoDetectLanguage(),
             &AIEnhancementSettings::setAutoDetectLanguage);
        flag(QStringLiteral("Show confidence scores"), m_settings.showConfidenceScores(),
             &AIEnhancementSettings::setShowConfidenceScores);
        flag(QStringLiteral("Share usage analytics"), m_settings.enableAnalytics(),
             &AIEnhancementSettings::setEnableAnalytics);
        return page;
    }

private:
    AIEnhancementSettings &m_settings;
};

} // namespace

QWidget *settingsPage(AIEnhancementSettings &settings)
{
    SettingsRegistry &registry = SettingsRegistry::shared();
    // The registry is shared by the whole process, so without this check a second page would
    // register the section twice. Later calls keep the section made first, and with it the
    // settings object given then.
    if (!registry.section(QStringLiteral("ai-enhancement")))
        registry.registerSection(std::make_shared<AISettingsSection>(settings));
    return new SettingsView(registry);
}

} // namespace tessaro
