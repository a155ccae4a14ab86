#include "drag_reorder_controller.h"

namespace tessaro {

DragReorderController::DragReorderController(QObject *parent)
    : QObject(parent)
{
}

bool DragReorderController::beginDrag(int index, const QString &itemId, bool isEditMode, bool canDrag)
{
    if (!isEditMode || !canDrag)
        return false;
    m_draggedItemId = itemId;
    m_draggedIndex = index;
    emit stateChanged();
    return true;
}

void DragReorderController::setTarget(std::optional<int> index)
{
    if (m_targetIndex == index)
        return;
    m_targetIndex = index;
    emit stateChanged();
}

std::optional<ListMove> DragReorderController::drop(int index, bool isEditMode)
{
    std::optional<ListMove> move;
    if (isEditMode && m_draggedIndex && *m_draggedIndex != index)
        move = moveItem(*m_draggedIndex, index);
    cancel();
    return move;
}

void DragReorderController::cancel()
{
    m_draggedItemId.reset();
    m_draggedIndex.reset();
    m_targetIndex.reset();
    emit stateChanged();
}

ListMove DragReorderController::moveItem(int from, int to)
{
    return {{from}, from < to ? to + 1 : to};
}

} // namespace tessaro
