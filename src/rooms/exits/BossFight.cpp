#include "rooms/exits/BossFight.h"

#include <QPointer>

#include "core/Global.h"
#include "engine/AudioPlayer.h"
#include "engine/Log.h"
#include "engine/SceneTree.h"
#include "heroes/Combat.h"
#include "rooms/exits/ExitCard.h"

namespace rooms {

namespace {
BossFight::Hook& hook() {
    static BossFight::Hook h;
    return h;
}
}  // namespace

void BossFight::set_hook(Hook h) {
    hook() = std::move(h);
}

engine::Task<> BossFight::fight(ExitCard* exit, engine::Node* boss) {
    if (hook()) {
        co_await hook()(exit, boss);
        co_return;
    }
    engine::Log::print(
        QStringLiteral("%1: no combat screen yet; the boss fight is skipped").arg(exit->title));
}

}  // namespace rooms
