#include "rooms/regular/Encounter.h"

#include "core/Global.h"
#include "engine/Button.h"
#include "engine/SceneRegistry.h"

namespace rooms {

GLOAM_REGISTER_CLASS(Encounter, GLOAM_ROOM_FIELDS);
GLOAM_REGISTER_SCENE("Global/Rooms/Encounter", Encounter);

Encounter::Encounter() = default;

engine::Task<> Encounter::resolve_room() {
    start_visit();
    // Left only through the act.
    left_button()->set_visible(false);
    right_button()->set_visible(true);
    co_return;
}

void Encounter::_on_RightButton_pressed() {
    if (!begin_act()) return;
    act();
}

engine::Task<> Encounter::act() {
    const int v = visit();
    ++fights_;
    fight_monsters.clear();
    const bool won = co_await fight(1, 0);
    if (visit_over(v)) co_return;
    // Kept encounters are switched off: a fight left unfinished does not wait on the map.
    persistent = core::Global::ENCOUNTERS_PERSISTENT && !won;
    co_await _on_LeftButton_pressed();
}

}  // namespace rooms
