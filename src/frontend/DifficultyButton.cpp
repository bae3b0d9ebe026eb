/*
 * Each press moves the difficulty held in core::Global and rewrites the label from it. The button
 * keeps no copy, so it reads the value again on entering the tree.
 */
#include "frontend/DifficultyButton.h"

#include "core/Global.h"
#include "engine/SceneRegistry.h"

namespace frontend {

GLOAM_REGISTER_CLASS(DifficultyButton);
GLOAM_REGISTER_SCENE("HeroSelect/DifficultyButton", DifficultyButton);

DifficultyButton::DifficultyButton() {
    set_name(QStringLiteral("DifficultyButton"));
    set_size({260, 66});
    connect(this, &engine::Button::pressed, this, &DifficultyButton::step);
}

QString DifficultyButton::label_for(int difficulty) {
    static const char* const LABELS[] = {"Hard", "Medium", "Easy"};
    // C++ remainders keep the sign, so 3 is added before the second one: -1 gives 2, "Easy".
    return QLatin1String(LABELS[((difficulty % 3) + 3) % 3]);
}

void DifficultyButton::_enter_tree() {
    update_label();
    core::GuiButton::_enter_tree();
}

void DifficultyButton::step() {
    core::Global* g = core::Global::of(this);
    if (!g) return;
    // Adding 2 modulo 3 steps down by one: 0, 2, 1, 0, shown as Hard, Easy, Medium, Hard.
    g->difficulty = (g->difficulty + 2) % 3;
    g->DIFFICULTY = g->difficulty;
    update_label();
}

void DifficultyButton::update_label() {
    const core::Global* g = core::Global::of(this);
    set_text(label_for(g ? g->difficulty : 0));
}

}  // namespace frontend
