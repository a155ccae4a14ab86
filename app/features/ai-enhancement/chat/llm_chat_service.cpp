#include "llm_chat_service.h"

#include <QPointer>
#include <QTextBoundaryFinder>

#include <QCoroTimer>

namespace tessaro {

namespace {

QStringList graphemes(const QString &text)
{
    QStringList result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype next = finder.toNextBoundary(); next > 0; next = finder.toNextBoundary()) {
        result.append(text.mid(start, next - start));
        start = next;
    }
    return result;
}

} // namespace

LLMChatService::LLMChatService(QObject *parent)
    : QObject(parent)
{
    m_clock.setInterval(100);
    connect(&m_clock, &QTimer::timeout, this, &LLMChatService::updateThinkingDuration);
}

void LLMChatService::setTiming(std::chrono::milliseconds pause, std::chrono::milliseconds perCharacter)
{
    m_pause = pause;
    m_perCharacter = perCharacter;
}

void LLMChatService::appendMessage(const LLMChatMessage &message)
{
    QList<LLMChatMessage> messages = m_messages.value();
    messages.append(message);
    m_messages = std::move(messages);
    emit messagesChanged();
}

void LLMChatService::clearMessages()
{
    cancelExchange();
    m_messages = QList<LLMChatMessage>();
    emit messagesChanged();
    stopThinking();
}

void LLMChatService::startThinking()
{
    m_isThinking = true;
    emit thinkingChanged(true);
    m_startTime = QDateTime::currentDateTime();
    m_streamingText = QString();
    emit streamingTextChanged();
    // One clock, restarted: never a second timer beside a running one.
    m_clock.start();
}

void LLMChatService::stopThinking()
{
    m_isThinking = false;
    emit thinkingChanged(false);
    m_clock.stop();
    m_startTime.reset();
    m_thinkingDuration = 0;
    emit thinkingDurationChanged();
    m_streamingText = QString();
    emit streamingTextChanged();
}

void LLMChatService::updateThinkingDuration()
{
    if (!m_startTime)
        return;
    // Always from the start time, so late or skipped ticks do not drift.
    m_thinkingDuration = double(m_startTime->msecsTo(QDateTime::currentDateTime())) / 1000.0;
    emit thinkingDurationChanged();
}

void LLMChatService::cancelExchange()
{
    ++m_generation;
}

void LLMChatService::stopExchange()
{
    if (!m_isThinking)
        return;
    cancelExchange();
    const QString revealed = m_streamingText.value();
    stopThinking();
    LLMChatMessage answer =
        LLMChatMessage::make(revealed.isEmpty() ? tr("Stopped before answering.") : revealed, false);
    answer.stopped = true;
    appendMessage(answer);
}

QString LLMChatService::generateResponse(const QString &message)
{
    const QString lower = message.toLower();
    // A fixed order, so a message naming two topics always gets the same answer.
    if (lower.contains(QStringLiteral("nextjs")))
        return QStringLiteral(
            "To create a Next.js app, you can use the official CLI tool.\n\nSo, the first step would be to run the "
            "command with npx:\n\n```bash\nnpx create-next-app@latest my-app\n```\n\nThis sets up a new Next.js "
            "project with all the dependencies and configuration files you need.");
    if (lower.contains(QStringLiteral("performance")))
        return QStringLiteral("Here are some key strategies to optimize your app's performance:\n\n"
                              "1. **Lazy Loading**: Load content only when it is needed.\n"
                              "2. **Image Optimization**: Compress images and serve the right sizes.\n"
                              "3. **Code Splitting**: Break large bundles into smaller pieces.\n"
                              "4. **Caching**: Keep frequently used data close at hand.\n"
                              "5. **Bundle Analysis**: Find and remove heavy dependencies.");
    if (lower.contains(QStringLiteral("app store")))
        return QStringLiteral("To optimize your app for the App Store:\n\n"
                              "1. **Keywords**: Research the terms your users search for.\n"
                              "2. **Screenshots**: Show your best features first.\n"
                              "3. **App Icon**: Make it simple and recognizable.\n"
                              "4. **Ratings**: Ask happy users for reviews at the right moment.\n"
                              "5. **Updates**: Ship improvements regularly.");
    if (lower.contains(QStringLiteral("swiftui")))
        return QStringLiteral("Here are some SwiftUI best practices:\n\n"
                              "1. **State Management**: Keep state in the smallest scope that needs it.\n"
                              "2. **View Composition**: Build screens from small, focused views.\n"
                              "3. **Performance**: Avoid heavy work in view bodies.\n"
                              "4. **Animations**: Animate state changes, not views directly.\n"
                              "5. **Accessibility**: Label controls and support Dynamic Type.");
    return QStringLiteral("I'd be happy to help you with that! Could you provide more specific details about what "
                          "you're trying to accomplish? I can assist with:\n\n"
                          "• App development best practices\n"
                          "• Code optimization techniques\n"
                          "• App Store submission guidance\n"
                          "• Technical architecture decisions\n"
                          "• Debugging and troubleshooting\n\n"
                          "Feel free to ask about any specific challenges you're facing!");
}

QCoro::Task<bool> LLMChatService::streamResponse(QString text, quint64 generation)
{
    const QPointer<LLMChatService> self(this);
    const QString answer = generateResponse(text);
    const std::chrono::milliseconds perCharacter = m_perCharacter;
    for (const QString &character : graphemes(answer)) {
        m_streamingText = m_streamingText.value() + character;
        emit streamingTextChanged();
        co_await QCoro::sleepFor(perCharacter);
        if (!self || generation != m_generation)
            co_return false;
    }
    appendMessage(LLMChatMessage::make(answer, false));
    co_return true;
}

QCoro::Task<void> LLMChatService::exchange(QString text)
{
    const QPointer<LLMChatService> self(this);
    const quint64 generation = ++m_generation;
    startThinking();
    const std::chrono::milliseconds pause = m_pause;
    co_await QCoro::sleepFor(pause);
    if (!self || generation != m_generation)
        co_return;
    const bool finished = co_await streamResponse(text, generation);
    if (!self || !finished || generation != m_generation)
        co_return;
    stopThinking();
}

} // namespace tessaro
