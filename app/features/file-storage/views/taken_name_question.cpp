#include "taken_name_question.h"

#include "confirmation_question.h"
#include "kit_style.h"
#include "still_pointer_guard.h"
#include "theme.h"
#include "unbroken_name.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// The width of the question's texts: wide enough for an ordinary name and
// the sentence around it on one or two lines.
constexpr int kTextWidth = 400;

int heightAt(const QLabel *label, int width, const QString &text)
{
    return label->fontMetrics().boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, text).height();
}

// A sentence around a name, wrapped at the width.
QLabel *nameSentence(const QString &text, const QString &name, QWidget *parent)
{
    QLabel *label = kit::makeLabel(QString(), TextStyle::Body, theme::color(ColorRole::PrimaryText), parent);
    label->setWordWrap(true);
    label->setFixedWidth(kTextWidth);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setText(withUnbrokenName(text, name, label->fontMetrics(), kTextWidth));
    label->setToolTip(name);
    // Read out whole, as it would be written without the room a line has.
    label->setAccessibleName(text.arg(name));
    return label;
}

// The room `label` takes with the longest name that fits a line in the
// place of its name: no name takes more.
int roomFor(const QLabel *label, const QString &text)
{
    const QString widest = withUnbrokenName(text, QString(400, QLatin1Char('W')), label->fontMetrics(), kTextWidth);
    return std::max(heightAt(label, kTextWidth, widest), heightAt(label, kTextWidth, label->text()));
}

} // namespace

TakenNameQuestion::TakenNameQuestion(const QString &name, const QString &alternative, int othersTaken,
                                     QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("takenNameQuestion"));
    setWindowTitle(tr("Replace File?"));
    setWindowModality(Qt::WindowModal);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(10);
    column->addWidget(kit::makeLabel(tr("Replace File?"), TextStyle::Headline, theme::color(ColorRole::PrimaryText), this,
                                     QFont::DemiBold));
    // The texts take the room of the longest names whatever names they
    // show; what a short name leaves goes under them.
    auto *texts = new QWidget(this);
    auto *textColumn = new QVBoxLayout(texts);
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(10);
    // A file of a folder being uploaded goes to that folder's place inside
    // the open one: the question names that folder, not the open one.
    const qsizetype cut = name.lastIndexOf(QLatin1Char('/'));
    const QString folder = cut > 0 ? name.left(cut) : QString();
    const QString leaf = cut > 0 ? name.mid(cut + 1) : name;
    const QString shownAlternative =
        cut > 0 && alternative.startsWith(name.left(cut + 1)) ? alternative.mid(cut + 1) : alternative;
    const QString question = folder.isEmpty()
                                 ? tr("“%1” already exists in this folder.")
                                 : tr("“%1” already exists in the folder “%2”.").arg(QStringLiteral("%1"), folder);
    const QString informative = tr("Replace it, or keep both and upload this file as “%1”?");
    m_text = nameSentence(question, leaf, texts);
    m_text->setObjectName(QStringLiteral("questionText"));
    textColumn->addWidget(m_text);
    m_informative = nameSentence(informative, shownAlternative, texts);
    m_informative->setObjectName(QStringLiteral("informativeText"));
    textColumn->addWidget(m_informative);
    textColumn->addStretch(1);
    texts->setMinimumHeight(roomFor(m_text, question) + textColumn->spacing() + roomFor(m_informative, informative));
    column->addWidget(texts);
    if (othersTaken > 0) {
        m_sameForOthers = new QCheckBox(othersTaken == 1
                                            ? tr("Do the same for the other file whose name is taken")
                                            : tr("Do the same for the other %1 files whose names are taken").arg(othersTaken),
                                        this);
        m_sameForOthers->setObjectName(QStringLiteral("sameForAllTakenNames"));
        column->addWidget(m_sameForOthers);
    }
    column->addSpacing(kRoomAboveAnswers - column->spacing());
    auto *buttons = new QDialogButtonBox(this);
    m_replace = buttons->addButton(tr("Replace"), QDialogButtonBox::DestructiveRole);
    m_keepBoth = buttons->addButton(tr("Keep Both"), QDialogButtonBox::AcceptRole);
    m_cancel = buttons->addButton(QDialogButtonBox::Cancel);
    m_replace->setObjectName(QStringLiteral("replaceButton"));
    m_keepBoth->setObjectName(QStringLiteral("keepBothButton"));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    // Keep Both is the default: a key that answers unread overwrites nothing.
    kit::setDestructiveAnswer(m_replace, m_keepBoth);
    // The next question of a batch opens with its buttons where the pointer
    // answered the last one: a second press there before the pointer moves
    // was meant for that one.
    new kit::StillPointerGuard(this);
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::clicked, this, [this](QAbstractButton *button) {
        m_clicked = button;
        if (button == m_cancel)
            reject();
        else
            accept();
    });
}

void TakenNameQuestion::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // It opens on its safe answer, not on the "do the same" box, whose focus
    // frame would half hide its tick. Given here, as the window shows: the
    // first control of the tab order would take it when the window becomes
    // active, and a focus given before the show is not kept.
    if (!event->spontaneous())
        m_keepBoth->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace tessaro
