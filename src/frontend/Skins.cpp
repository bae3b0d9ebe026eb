/*
 * Reads the list of board skins and fades the chosen one in over the board. UpdateSkin compares
 * the setting GAME_SKIN with the "num" of its children, loads the wanted overlay if it is not
 * there yet, then fades that one in and the others out. Overlays stay as hidden children, so going
 * back to an earlier skin needs no second load.
 */
#include "frontend/Skins.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPointer>

#include "core/Global.h"
#include "engine/GameView.h"
#include "engine/Log.h"
#include "engine/SceneRegistry.h"
#include "engine/Storage.h"

namespace frontend {

namespace {

const char* const SKINS_FILE = "data/texts/skins.json";

// A skin's place in the result is the index that GAME_SKIN and "num" refer to, so the order in the
// file matters and a skipped entry moves the later ones down.
std::vector<SkinInfo> read_skins() {
    std::vector<SkinInfo> out;
    const QString path = engine::Storage::data_path(QLatin1String(SKINS_FILE));
    QByteArray bytes;
    if (engine::Storage::read_file(path, &bytes, 64 * 1024) == engine::Storage::Error::Ok) {
        const QJsonDocument doc = QJsonDocument::fromJson(bytes);
        // Text that cannot be parsed gives an empty array, so it shows up only in the count
        // message below.
        for (const QJsonValue& v : doc.array()) {
            const QJsonObject o = v.toObject();
            SkinInfo s{o.value(QLatin1String("name")).toString(), o.value(QLatin1String("scene")).toString(),
                       o.value(QLatin1String("rank")).toInt(),
                       QColor(o.value(QLatin1String("tint")).toString())};
            // Name and rank may be missing: they become an empty name and rank 0, which counts as
            // unlocked.
            if (s.scene.isEmpty() || !s.tint.isValid()) {
                engine::Log::error(QStringLiteral("%1: a skin without a scene or a tint; skipped").arg(path));
                continue;
            }
            out.push_back(s);
        }
    }
    if (out.size() != size_t(core::Global::SKIN_COUNT))
        engine::Log::error(QStringLiteral("%1 lists %2 skins; the game has %3")
                               .arg(path)
                               .arg(out.size())
                               .arg(core::Global::SKIN_COUNT));
    return out;
}

}  // namespace

const std::vector<SkinInfo>& skins() {
    // Read once at the first call and kept until the program ends, so the reference stays valid
    // and later edits of the file are not seen.
    static const std::vector<SkinInfo> list = read_skins();
    return list;
}

GLOAM_REGISTER_CLASS(SkinOverlay, "num");

SkinOverlay::SkinOverlay(int index) : num(index) {
    set_name(QStringLiteral("Skin%1").arg(index));
    set_size({double(engine::GameView::DESIGN_WIDTH), double(engine::GameView::DESIGN_HEIGHT)});
    set_mouse_filter(MouseFilter::Ignore);
    // Starts fully transparent, so the first fade_in() begins from nothing.
    set_modulate(QColor(255, 255, 255, 0));
}

void SkinOverlay::draw(QPainter& painter) {
    const auto& list = skins();
    if (num < 0 || size_t(num) >= list.size()) return;
    // A wash of the skin's colour over the board, darker at the rim like old stone.
    QRadialGradient g(QPointF(get_size().width() / 2, get_size().height() / 2), get_size().width() * 0.7);
    // darker(250) divides the colour's brightness by 2.5, so 200 becomes 80.
    QColor inner = list[size_t(num)].tint, outer = list[size_t(num)].tint.darker(250);
    inner.setAlphaF(0.10f);
    outer.setAlphaF(0.45f);
    g.setColorAt(0, inner);
    g.setColorAt(1, outer);
    painter.fillRect(QRectF(QPointF(), get_size()), g);
}

void SkinOverlay::fade_in() {
    // A finished fade_out() leaves the overlay hidden, so it must be shown again first.
    show();
    fade_to(1.0, false);
}

void SkinOverlay::fade_out() {
    fade_to(0.0, true);
}

engine::Task<> SkinOverlay::fade_to(double alpha, bool hide_after) {
    core::Global* g = core::Global::of(this);
    QPointer<SkinOverlay> self(this);
    if (g) {
        // Starts from the present alpha: an overlay turned round at 0.4 goes on from there without
        // a jump.
        co_await g->fade(this, FADE_SECONDS, get_modulate().alphaF(), alpha);
    } else {
        QColor c = get_modulate();
        c.setAlphaF(float(alpha));
        set_modulate(c);
    }
    // The overlay may have been freed during the fade.
    if (self && hide_after) self->hide();
}

GLOAM_REGISTER_CLASS(UpdateSkin);
GLOAM_REGISTER_SCENE("GameMenu/updateSkin", UpdateSkin);

UpdateSkin::UpdateSkin() {
    set_name(QStringLiteral("updateSkin"));
    set_mouse_filter(MouseFilter::Ignore);
    add_to_group(QStringLiteral("update_game_skin"));
}

void UpdateSkin::_enter_tree() {
    update_game_skin();
}

// The name under which the settings popup calls the group "update_game_skin".
void UpdateSkin::_update_game_skin() {
    update_game_skin();
}

engine::Task<> UpdateSkin::update_game_skin() {
    core::Global* g = core::Global::of(this);
    const int want = g ? g->GAME_SKIN : 0;
    QPointer<UpdateSkin> self(this);
    bool have = false;
    // Children without a "num" are not skins and are left alone, here and in the loop at the end.
    for (engine::Node* c : get_children())
        if (c->property("num").isValid() && c->property("num").toInt() == want) have = true;
    if (!have && want >= 0 && size_t(want) < skins().size()) {
        const QString path = skins()[size_t(want)].scene;
        engine::Node* skin = nullptr;
        if (g) {
            const core::LoadedScene loaded = co_await g->get_resource(path);
            skin = loaded.instance;
        } else {
            skin = engine::SceneRegistry::instance(path);
        }
        if (!self) {
            // This node went away during the load. The new overlay has no parent yet, so nobody
            // else would delete it.
            delete skin;
            co_return;
        }
        if (skin) {
            // Named after the last part of the scene path: "A/B" gives "B".
            skin->set_name(path.section(QLatin1Char('/'), -1));
            add_child(skin);
        }
    }
    // Walks over a copy, so the loop holds even if a call changes the list of children.
    for (engine::Node* c : std::vector<engine::Node*>(get_children())) {
        if (!c->property("num").isValid()) continue;
        c->call(c->property("num").toInt() == want ? "fade_in" : "fade_out");
    }
}

}  // namespace frontend
