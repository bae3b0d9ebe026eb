#pragma once
#include <QHash>
#include <QObject>
#include <QPointer>

namespace engine {

class GameView;
class InputDispatcher;
class MouseCursors;

// Turns the window's mouse, wheel, touch and key events into the dispatcher's events in design
// coordinates (GameView::to_design). Installed as an event filter on the view and its viewport;
// keeps the drag threshold at QStyleHints::startDragDistance window pixels whatever the scale.
class ViewInput : public QObject {
    Q_OBJECT
public:
    ViewInput(GameView* view, InputDispatcher* dispatcher, QObject* parent = nullptr);
    ~ViewInput() override;

    // Pointer pictures follow the hovered control's shape and the held click; optional.
    void set_cursors(MouseCursors* cursors);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update_scale();
    int touch_index(int point_id, bool create);

    QPointer<GameView> view_;
    QPointer<InputDispatcher> dispatcher_;
    MouseCursors* cursors_ = nullptr;
    QHash<int, int> touch_ids_;  // Qt point id -> our index (0 is the gesture's finger)
};

}  // namespace engine
