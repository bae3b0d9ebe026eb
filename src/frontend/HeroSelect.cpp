#include "frontend/HeroSelect.h"

#include "engine/SceneRegistry.h"

namespace frontend {

GLOAM_REGISTER_CLASS(HeroSelect);
GLOAM_REGISTER_SCENE("HeroSelect/HeroSelect", HeroSelect);

HeroSelect::HeroSelect() {
    set_name(QStringLiteral("HeroSelect"));
}

}  // namespace frontend
