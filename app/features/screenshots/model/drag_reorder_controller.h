#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <algorithm>
#include <functional>
#include <optional>

namespace tessaro {

// One list move with the usual collection meaning: the items at `sources` end up before the
// item that was at `destination` (at the end when it equals the count).
struct ListMove {
    QList<int> sources;
    int destination = 0;
    friend bool operator==(const ListMove &, const ListMove &) = default;
};

// Applies a move to a list, keeping the order of the moved items.
template<typename T> QList<T> applyMove(const QList<T> &items, const ListMove &move)
{
    QList<T> moved;
    QList<T> rest;
    int destination = move.destination;
    for (int i = 0; i < items.size(); ++i) {
        if (move.sources.contains(i)) {
            moved.append(items.at(i));
            if (i < move.destination)
                --destination;
        } else {
            rest.append(items.at(i));
        }
    }
    destination = std::clamp(destination, 0, int(rest.size()));
    for (int i = 0; i < moved.size(); ++i)
        rest.insert(destination + i, moved.at(i));
    return rest;
}

// The drag state of a reorderable grid, without widgets: which cell is being dragged, which
// cell a drag is over, and the move a drop asks for. The grid feeds it its drag events.
class DragReorderController : public QObject {
    Q_OBJECT
public:
    explicit DragReorderController(QObject *parent = nullptr);

    // A drag starts on the cell at `index`. Outside edit mode or for an item that may not be
    // dragged nothing is recorded and false is returned (the drag carries nothing).
    bool beginDrag(int index, const QString &itemId, bool isEditMode, bool canDrag);
    // The drag is over the cell at `index`, or left every cell (nullopt).
    void setTarget(std::optional<int> index);
    // A drop on the cell at `index`: the move to make, if any. The drag state is cleared.
    std::optional<ListMove> drop(int index, bool isEditMode);
    // A drop between the cells, or a drag given up: clears the state.
    void cancel();

    std::optional<QString> draggedItemId() const { return m_draggedItemId; }
    std::optional<int> draggedIndex() const { return m_draggedIndex; }
    std::optional<int> targetIndex() const { return m_targetIndex; }
    bool isTarget(int index) const { return m_draggedItemId && m_targetIndex == index; }

    // The move that drags `from` onto `to`: the item ends at the target's offset.
    static ListMove moveItem(int from, int to);

signals:
    void stateChanged();

private:
    std::optional<QString> m_draggedItemId;
    std::optional<int> m_draggedIndex;
    std::optional<int> m_targetIndex;
};

} // namespace tessaro
