#include "frontend/HeroSelect.h"

#include "engine/GameView.h"
#include "engine/SceneRegistry.h"
#include "frontend/DifficultyButton.h"

namespace frontend {

GLOAM_REGISTER_CLASS(HeroSelect);
GLOAM_REGISTER_SCENE("HeroSelect/HeroSelect", HeroSelect);

HeroSelect::HeroSelect() {
    set_name(QStringLiteral("HeroSelect"));
    set_size({double(engine::GameView::DESIGN_WIDTH), double(engine::GameView::DESIGN_HEIGHT)});
    set_mouse_filter(MouseFilter::Ignore);
    // The difficulty of the coming run; the heroes to choose from come with the party flow.
    auto* difficulty = new DifficultyButton;
    difficulty->set_position(
        {engine::GameView::DESIGN_WIDTH - 260 - 60.0, engine::GameView::DESIGN_HEIGHT - 66 - 60.0});
    add_child(difficulty);
}

}  // namespace frontend
