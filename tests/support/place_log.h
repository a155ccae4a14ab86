#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>

namespace testing {

// Where a widget is on the screen while it is shown, even squeezed to no
// height or width; none while it is not shown.
using Place = std::optional<QRect>;

inline Place placeOf(const QWidget *widget)
{
    if (!widget || !widget->isVisible())
        return std::nullopt;
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// Records where widgets stand on the screen at every moment the user could
// see them, from now on, to show that something did not move: a jump that
// lasts a single frame shows as well as one that stays. A test marks moments
// of its own too, and every question asked of the log marks one first.
class PlaceLog final : public QObject {
public:
    // Each watched widget's place by name; none while it is not shown.
    using Places = QMap<QString, Place>;
    // When the places are looked at, besides the marks.
    enum class At {
        // Each frame of the window: what is painted is what the user sees,
        // and a layout pass may move things on its way and put them back
        // before the window paints.
        frames,
        // Each paint of `scope` or anything in it.
        paints,
        // Each move or resize of `scope` itself.
        ownChanges,
    };

    // One widget, named by its object name.
    explicit PlaceLog(QWidget *widget, At at = At::frames)
        : PlaceLog(widget, at, [widget = QPointer<QWidget>(widget), name = widget->objectName()] {
            return widget ? Places{{name, placeOf(widget)}} : Places{};
        })
    {
    }
    PlaceLog(QWidget *scope, At at, std::function<Places()> sample)
        : m_scope(scope)
        , m_at(at)
        , m_sample(std::move(sample))
    {
        mark(QStringLiteral("start"));
        if (QObject *filtered = watched())
            filtered->installEventFilter(this);
    }
    ~PlaceLog() override
    {
        if (QObject *filtered = watched())
            filtered->removeEventFilter(this);
    }
    PlaceLog(const PlaceLog &) = delete;
    PlaceLog &operator=(const PlaceLog &) = delete;

    void mark(const QString &moment)
    {
        const Places now = m_sample();
        if (m_samples.isEmpty() || m_samples.constLast().second != now)
            m_samples.append({moment, now});
    }

    // Every place `name` (the only widget when left out) was seen at, each
    // once until it moved on from there, in order; nothing while it was not
    // shown, but a place of no height or width when it was squeezed to that.
    QList<QRect> trail(const QString &name = {})
    {
        mark(QStringLiteral("asked"));
        return placesOf(keyOf(name));
    }

    // How far `name` (the only widget when left out) was seen from where it
    // stood first, across (`Qt::Horizontal`) or up and down.
    int farthest(Qt::Orientation orientation, const QString &name = {})
    {
        const QList<QRect> places = trail(name);
        if (places.isEmpty())
            return 0;
        int most = 0;
        for (const QRect &place : places)
            most = std::max(most, std::abs(orientation == Qt::Horizontal ? place.x() - places.constFirst().x()
                                                                         : place.y() - places.constFirst().y()));
        return most;
    }

    // What moved or changed size from where it was first seen shown (at the
    // start, for a widget shown then), each first seen when, with the way on
    // from there; empty when nothing did. Being hidden is no move.
    QString moves()
    {
        mark(QStringLiteral("asked"));
        QStringList lines;
        QSet<QString> told;
        QMap<QString, QRect> first;
        for (const auto &[moment, sample] : std::as_const(m_samples)) {
            for (auto it = sample.cbegin(); it != sample.cend(); ++it) {
                if (!it.value() || told.contains(it.key()))
                    continue;
                const auto was = first.constFind(it.key());
                if (was == first.cend()) {
                    first.insert(it.key(), *it.value());
                    continue;
                }
                if (*it.value() == *was)
                    continue;
                told.insert(it.key());
                QStringList way;
                for (const QRect &place : placesOf(it.key()))
                    way.append(describe(place));
                lines << QStringLiteral("%1 at %2: %3, was %4; all of it: %5")
                             .arg(it.key(), moment, describe(*it.value()), describe(*was), way.join(QStringLiteral(" ")));
            }
        }
        return lines.join(u'\n');
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_scope || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        switch (m_at) {
        case At::frames:
            if (event->type() == QEvent::UpdateRequest && widget == m_scope->window())
                mark(QStringLiteral("a frame"));
            break;
        case At::paints:
            if (event->type() == QEvent::Paint && (widget == m_scope || m_scope->isAncestorOf(widget)))
                mark(QStringLiteral("a paint of %1")
                         .arg(widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                             : widget->objectName()));
            break;
        case At::ownChanges:
            if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && widget == m_scope)
                mark(event->type() == QEvent::Move ? QStringLiteral("a move") : QStringLiteral("a resize"));
            break;
        }
        return false;
    }

private:
    // What the log watches: its one widget when only that one's own changes
    // count, every object otherwise (the frames and paints of the whole tree).
    QObject *watched() const
    {
        return m_at == At::ownChanges ? static_cast<QObject *>(m_scope.data()) : QCoreApplication::instance();
    }
    QList<QRect> placesOf(const QString &key) const
    {
        QList<QRect> places;
        for (const auto &[moment, sample] : m_samples) {
            const Place place = sample.value(key);
            if (place && (places.isEmpty() || places.constLast() != *place))
                places.append(*place);
        }
        return places;
    }
    QString keyOf(const QString &name) const
    {
        if (!name.isNull() || m_samples.isEmpty() || m_samples.constFirst().second.size() != 1)
            return name;
        return m_samples.constFirst().second.firstKey();
    }
    static QString describe(const QRect &place)
    {
        return QStringLiteral("(%1,%2 %3x%4)").arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height());
    }

    QPointer<QWidget> m_scope;
    At m_at;
    std::function<Places()> m_sample;
    QList<std::pair<QString, Places>> m_samples;
};

} // namespace testing
