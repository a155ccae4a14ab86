// Not a test: the AI screens against the loopback fake chat service, each
// grabbed to a PNG for looking at it by eye.
//   ai_preview [folder]   (--help lists the options)
#include "ai_enhance_modifier.h"
#include "ai_enhance_presets.h"
#include "ai_enhancement_preview_sheet.h"
#include "ai_enhancement_section.h"
#include "ai_fixture.h"
#include "auto_smooth_scroll_text_view.h"
#include "llm_chat_service.h"
#include "llm_chat_view.h"
#include "modern_chat_input_view.h"
#include "openai_enhancements.h"
#include "theme.h"
#include "thinking_indicator_view.h"
#include "trackable_entity.h"
#include "tracked_editable_field_row.h"
#include "tracked_form_container.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QMessageBox>
#include <QPainter>
#include <QStyleFactory>
#include <QTest>
#include <QVBoxLayout>

using namespace tessaro;

namespace {

class EssentialsEntity final : public vantro::TrackableEntity {
public:
    vantro::Tracked<QString> name{this, QStringLiteral("_name"), QStringLiteral("Focus Timer Pro Plus for Teams")};
    vantro::Tracked<QString> subtitle{this, QStringLiteral("_subtitle"), QStringLiteral("Plan deep work sessions")};
    QString entityId() const override { return QStringLiteral("essentials"); }
    QString entityName() const override { return QStringLiteral("App Essentials"); }
    bool hasUnsavedChanges() const override { return name.hasChanged() || subtitle.hasChanged(); }
    QString changeDescription() const override { return name.changeDescription(); }
    vantro::ValidationResult validationResult() const override { return vantro::ValidationResult::valid(); }
};

void save(QWidget *widget, const QString &path)
{
    widget->grab().save(path);
    qInfo("saved %s", qPrintable(path));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(theme::applicationPalette(Appearance::Light));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Grabs the AI screens, each into a PNG."));
    parser.addPositionalArgument(QStringLiteral("folder"),
                                 QStringLiteral("Where the pictures go (default: the current folder)."));
    parser.addHelpOption();
    parser.process(app);
    const QStringList positional = parser.positionalArguments();
    const QDir out(positional.isEmpty() ? QDir::currentPath() : positional.first());

    AIFixture ai;
    ai.server.setAnswer(QStringLiteral("FocusFlow: Deep Work Timer and Planner ⏱️"));

    // Enhance menu and preview on an app-name row.
    {
        EssentialsEntity entity;
        QWidget window;
        auto *fields = new QWidget;
        auto *layout = new QVBoxLayout(fields);
        kit::TrackedEditableFieldRow::Options name;
        name.label = QStringLiteral("App Name");
        name.icon = QStringLiteral("textformat");
        name.characterLimit = 30;
        auto *nameRow = new kit::TrackedEditableFieldRow(entity.name, name);
        layout->addWidget(nameRow);
        kit::TrackedEditableFieldRow::Options subtitle;
        subtitle.label = QStringLiteral("Subtitle");
        subtitle.icon = QStringLiteral("text.quote");
        subtitle.characterLimit = 30;
        layout->addWidget(new kit::TrackedEditableFieldRow(entity.subtitle, subtitle));
        auto *outer = new QVBoxLayout(&window);
        outer->setContentsMargins(24, 24, 24, 24);
        outer->addWidget(new kit::TrackedFormContainer(&entity, kit::TrackedFormContainer::Mode::edit, fields));
        outer->addStretch(1);
        AIEnhanceModifier *menu = presets::aiEnhanceAppName(
            nameRow, entity.name, QStringLiteral("en-US"),
            AppContext{QStringLiteral("Focus Timer"), QStringLiteral("A timer for deep work"), std::nullopt,
                       QStringLiteral("Productivity"), std::nullopt, std::nullopt});
        window.resize(760, 520);
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the window never became active");
        nameRow->inputWidget()->setFocus();
        QTest::qWait(300);
        menu->showMenu();
        QTest::qWait(400);
        // The popup is a window of its own: paint it where it stands over the form.
        QPixmap shot = window.grab();
        if (menu->menu()) {
            QPainter painter(&shot);
            painter.drawPixmap(window.mapFromGlobal(menu->menu()->pos()), menu->menu()->grab());
        }
        shot.save(out.filePath(QStringLiteral("enhance-menu.png")));
        // Which kinds the menu offers depends on the text (no translation of
        // English into English): take the second when there is one.
        const QList<EnhancementOptionRow *> rows =
            menu->menu() ? menu->menu()->rows() : QList<EnhancementOptionRow *>{};
        if (rows.isEmpty())
            qWarning("the enhance menu offered nothing");
        else
            menu->performEnhancement(rows.value(1, rows.first())->enhancement());
        QTest::qWait(600);
        if (AIEnhancementPreviewSheet *sheet = menu->previewSheet()) {
            save(sheet, out.filePath(QStringLiteral("preview-sheet.png")));
            sheet->toggleComparison();
            QTest::qWait(100);
            save(sheet, out.filePath(QStringLiteral("preview-compare.png")));
            sheet->toggleComparison();
            sheet->acceptButton()->click();
        }
        QTest::qWait(300);
        save(&window, out.filePath(QStringLiteral("accepted.png")));
        ai.server.failNext(QStringLiteral("/v1/chat/completions"), 401, QStringLiteral("Incorrect API key provided."));
        menu->performEnhancement(std::make_shared<OpenAIAppNameEnhancement>());
        QTest::qWait(600);
        if (QWidget *alert = menu->errorAlert())
            save(alert, out.filePath(QStringLiteral("error-alert.png")));
    }

    // Settings screen after a successful test.
    {
        AIEnhancementSection section(ai.repository);
        section.resize(1100, 960);
        section.show();
        QTest::qWait(300);
        section.view()->testConnection();
        QTest::qWait(600);
        save(&section, out.filePath(QStringLiteral("ai-settings.png")));
        ai.configure(QString(), QString());
        AIEnhancementSection empty(ai.repository);
        empty.resize(1100, 960);
        empty.show();
        QTest::qWait(300);
        save(&empty, out.filePath(QStringLiteral("ai-settings-no-key.png")));
    }

    // Chat: one answer, then a second exchange caught while revealing.
    {
        LLMChatView chat;
        chat.chatService()->setTiming(std::chrono::milliseconds(200), std::chrono::milliseconds(1));
        chat.resize(1000, 900);
        chat.show();
        QTest::qWait(200);
        save(&chat, out.filePath(QStringLiteral("chat-welcome.png")));
        chat.input()->setText(QStringLiteral("App Store optimization tips"));
        chat.sendMessage();
        if (!QTest::qWaitFor([&] { return chat.messageRows().size() == 2 && !chat.chatService()->isThinking(); },
                             20000))
            qWarning("the first answer did not finish");
        chat.chatService()->setTiming(std::chrono::milliseconds(300), std::chrono::milliseconds(40));
        chat.input()->setText(QStringLiteral("How to optimize app performance?"));
        chat.sendMessage();
        chat.thinkingIndicator()->setExpanded(true);
        QTest::qWait(2500);
        save(&chat, out.filePath(QStringLiteral("chat.png")));
        qInfo("streaming %lld chars, view lines %lld, visible %d, size %dx%d",
              qlonglong(chat.chatService()->currentStreamingText().size()),
              qlonglong(chat.thinkingIndicator()->textView()->lines().size()),
              chat.thinkingIndicator()->textView()->isVisible(), chat.thinkingIndicator()->textView()->width(),
              chat.thinkingIndicator()->textView()->height());
    }
    {
        AutoSmoothScrollTextView view(QString(), 3, Qt::white);
        view.resize(300, 30);
        view.setStreamingText(QStringLiteral("Hello there\nsecond"));
        view.show();
        QTest::qWait(100);
        save(&view, out.filePath(QStringLiteral("textview.png")));
        ThinkingIndicatorView indicator;
        indicator.resize(600, 200);
        indicator.setExpanded(true);
        indicator.setStreamingText(QStringLiteral("Here are some key"));
        indicator.setThinkingDuration(2.4);
        indicator.show();
        QTest::qWait(100);
        save(&indicator, out.filePath(QStringLiteral("indicator.png")));
    }
    return 0;
}
