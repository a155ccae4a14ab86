#pragma once

#include <QObject>

namespace tessaro {

// Files of the object store's batches that were not uploaded and that the
// user has not seen named yet, over every storage service of the process: a
// failure while File Storage is not shown is told where the user looks.
class UploadAttention final : public QObject {
    Q_OBJECT
public:
    static UploadAttention &instance();
    int unseen() const;
    // The services call it whenever their count changes.
    void notify() { emit changed(); }

signals:
    void changed();

private:
    UploadAttention() = default;
};

} // namespace tessaro
