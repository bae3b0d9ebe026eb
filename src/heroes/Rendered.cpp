/*
 * Follows one animation player at a time and logs the celebrations it starts, with whether each
 * one loops.
 */
#include "heroes/Rendered.h"

#include "engine/Animation.h"
#include "engine/AnimationPlayer.h"
#include "engine/Log.h"
#include "engine/SceneRegistry.h"

namespace heroes {

GLOAM_REGISTER_CLASS(Rendered);
GLOAM_REGISTER_SCENE("Heroes/HeroesAnimated/Rendered", Rendered);

Rendered::Rendered() {
    set_name(QStringLiteral("Rendered"));
}

// Steps through WORD only on a match, so other characters may stand between its letters:
// "Cele_brate2" passes, while "celebrate" never gets past the capital C.
bool Rendered::is_celebration(const QString& animation) {
    static const QString WORD = QStringLiteral("Celebrate");
    int at = 0;
    for (const QChar c : animation)
        if (at < WORD.size() && c == WORD[at]) ++at;
    return at == WORD.size();
}

void Rendered::watch(engine::AnimationPlayer* player) {
    if (player == watched_) return;
    // The old link must go first, or the former player's signals would be looked up in the new
    // player.
    if (connection_) disconnect(connection_);
    watched_ = player;
    if (!player) return;
    connection_ =
        connect(player, &engine::AnimationPlayer::animation_started, this, [this](const QString& name) {
            if (!is_celebration(name) || !watched_) return;
            const engine::Animation* a = watched_->get_animation(name);
            engine::Log::print(
                QStringLiteral("%1 started, looping:%2")
                    .arg(name, a && a->loop() ? QStringLiteral("true") : QStringLiteral("false")));
        });
}

}  // namespace heroes
