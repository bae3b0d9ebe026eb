#pragma once
#include "engine/CanvasItem.h"

namespace engine {

// Lays its visible drawable children out left to right, starting a new row when the next one does
// not fit the width. Runs after the children change (deferred), or on layout_children().
class RowContainer : public Control {
    Q_OBJECT
    Q_PROPERTY(double separation READ get_separation WRITE set_separation)
    Q_PROPERTY(double row_separation READ get_row_separation WRITE set_row_separation)

public:
    RowContainer();
    double get_separation() const { return separation_; }
    void set_separation(double s);
    double get_row_separation() const { return row_separation_; }
    void set_row_separation(double s);
    void layout_children();
    void queue_layout();
    int get_row_count() const { return rows_; }

protected:
    void notification(Notification what) override;

private:
    double separation_ = 8.0, row_separation_ = 8.0;
    bool queued_ = false;
    int rows_ = 0;
};

}  // namespace engine
