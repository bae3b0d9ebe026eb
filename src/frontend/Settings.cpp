/*
 * Builds the settings popup and ties its sliders and boxes to properties of the global object. One
 * key serves as the control's node name, its entry in the hash and the name of the property.
 * refresh() carries values from the global object to the controls, while a change by the player
 * goes through set_setting() to the global object and on to whatever depends on it. The flag
 * refreshing_ keeps the first direction from setting off the second. Changes apply at once but are
 * saved only by close().
 */
#include "frontend/Settings.h"

#include <QPointer>
#include <algorithm>

#include "core/Global.h"
#include "core/GuiButton.h"
#include "core/UiArt.h"
#include "engine/AudioServer.h"
#include "engine/CheckBox.h"
#include "engine/GameView.h"
#include "engine/InputEvent.h"
#include "engine/Label.h"
#include "engine/NinePatch.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"
#include "engine/Slider.h"
#include "frontend/Skins.h"

namespace frontend {

GLOAM_REGISTER_CLASS(Settings);
GLOAM_REGISTER_SCENE("GameMenu/Settings", Settings);

namespace {
// Above the score panel (109) and its popups, which an end screen may show when the menu opens.
constexpr int POPUP_Z = 112;
// A slider row has its label from 80 to 380 and its slider from 380 to 760, in a popup 860 wide.
constexpr double PAD = 80, LABEL_W = 300, SLIDER_W = 380, ROW_H = 72;
const QColor INK(0x2b, 0x1d, 0x12);

// The label has no parent yet; the caller must add it to the tree of nodes. It ignores the mouse,
// so a click on the words of a check row reaches the box beneath.
engine::Label* ink_label(const QString& text, int px) {
    auto* l = new engine::Label(text);
    l->set_font_family(QStringLiteral("EB Garamond"));
    l->set_font_size(px);
    l->set_font_color(INK);
    l->set_mouse_filter(engine::Control::MouseFilter::Ignore);
    return l;
}

// Null for a key that is not a volume; set_setting() uses that to choose its branch.
const char* bus_of(const QString& key) {
    if (key == QLatin1String("MASTER_VOL")) return "Master";
    if (key == QLatin1String("SFX_VOL")) return "SFX";
    if (key == QLatin1String("MUSIC_VOL")) return "Music";
    return nullptr;
}
}  // namespace

Settings::Settings() {
    set_name(QStringLiteral("Settings"));
    set_size({WIDTH, HEIGHT});
    set_z_index(POPUP_Z);
    back_ = new engine::NinePatch;
    back_->set_name(QStringLiteral("Back"));
    back_->set_texture_path(QLatin1String(core::ui_art::SHEET));
    const double m = core::ui_art::SHEET_MARGIN;
    back_->set_patch_margins(QMarginsF(m, m, m, m));
    back_->set_size(get_size());
    back_->set_mouse_filter(MouseFilter::Ignore);
    add_child(back_);
    auto* title = ink_label(QStringLiteral("Settings"), 56);
    title->set_name(QStringLiteral("Title"));
    title->set_bold(true);
    title->set_align(engine::Label::Align::Center);
    title->set_size({WIDTH, 80});
    title->set_position({0, 44});
    add_child(title);

    double y = 140;
    // Each later call raises y within its own arguments, so the slider rows lie at 140, 212, 284,
    // 356, 428 and 500.
    add_slider(QStringLiteral("MASTER_VOL"), QStringLiteral("Volume"), 0, 1, 0.05, y);
    add_slider(QStringLiteral("SFX_VOL"), QStringLiteral("Effects"), 0, 1, 0.05, y += ROW_H);
    add_slider(QStringLiteral("MUSIC_VOL"), QStringLiteral("Music"), 0, 1, 0.05, y += ROW_H);
    add_slider(QStringLiteral("ANIM_SPEED"), QStringLiteral("Animation time"), 0.5, 2, 0.1, y += ROW_H);
    add_slider(QStringLiteral("GPU_PARTICLES"), QStringLiteral("Effects detail"), 0, 1, 0.1, y += ROW_H);
    // The upper end set here is provisional: refresh() lowers it to what the player has unlocked.
    add_slider(QStringLiteral("GAME_SKIN"), QStringLiteral("Board skin"), 0, core::Global::SKIN_COUNT - 1, 1,
               y += ROW_H);
    skin_name_ = ink_label(QString(), 26);
    skin_name_->set_name(QStringLiteral("SkinName"));
    skin_name_->set_position({PAD + LABEL_W, y + 40});
    skin_name_->set_size({SLIDER_W, 34});
    skin_name_->set_align(engine::Label::Align::Center);
    add_child(skin_name_);
    // The extra 40 makes room for the skin's name under its slider; the boxes start at 612.
    y += ROW_H + 40;
    add_check(QStringLiteral("HINTS_ON"), QStringLiteral("Tooltips"), PAD, y);
    // The boxes are 340 wide, so the left column runs from 80 to 420 and the right one from 440 to
    // 780.
    add_check(QStringLiteral("ALL_HINTS_OFF"), QStringLiteral("No hints"), WIDTH / 2 + 10, y);
    add_check(QStringLiteral("DROP_LOOT"), QStringLiteral("Share loot"), PAD, y += ROW_H);
    add_check(QStringLiteral("AUTO_LINK"), QStringLiteral("Link heroes"), WIDTH / 2 + 10, y);
    add_check(QStringLiteral("FULLSCREEN"), QStringLiteral("Full screen"), PAD, y += ROW_H);

    auto* done = new core::GuiButton;
    done->set_name(QStringLiteral("Done"));
    done->set_text(QStringLiteral("Done"));
    done->set_size({260, 66});
    done->set_position({(WIDTH - 260) / 2, HEIGHT - PAD - 66});
    add_child(done);
    connect(done, &engine::Button::pressed, this, &Settings::close);
    hide();
}

void Settings::add_slider(const QString& key, const QString& text, double min, double max, double step,
                          double y) {
    auto* l = ink_label(text, 32);
    l->set_name(key + QStringLiteral("Label"));
    l->set_position({PAD, y});
    l->set_size({LABEL_W, 48});
    l->set_valign(engine::Label::Align::Center);
    add_child(l);
    auto* s = new engine::Slider;
    s->set_name(key);
    s->set_min(min);
    s->set_max(max);
    s->set_step(step);
    s->set_position({PAD + LABEL_W, y + 4});
    s->set_size({SLIDER_W, 40});
    add_child(s);
    sliders_.insert(key, s);
    // Connected after the range is set up, so building the slider changes no setting. The key is
    // captured by value because the parameter ends with this call.
    connect(s, &engine::Slider::value_changed, this, [this, key](double v) {
        if (!refreshing_) set_setting(key, v);
    });
}

void Settings::add_check(const QString& key, const QString& text, double x, double y) {
    // The box draws no words of its own here: ink on the parchment reads better than the box's
    // light text, and the whole row stays the box's to click.
    auto* c = new engine::CheckBox;
    c->set_name(key);
    c->set_position({x, y});
    c->set_size({(WIDTH - 2 * PAD) / 2 - 10, 56});
    add_child(c);
    auto* l = ink_label(text, 32);
    l->set_name(key + QStringLiteral("Label"));
    l->set_position({x + 64, y});
    // 276 wide from 64 on, so the label ends at the same right edge as its 340 wide box.
    l->set_size({(WIDTH - 2 * PAD) / 2 - 74, 56});
    l->set_valign(engine::Label::Align::Center);
    add_child(l);
    checks_.insert(key, c);
    connect(c, &engine::Button::toggled, this, [this, key](bool on) {
        if (!refreshing_) set_setting(key, on);
    });
}

// Counts up from the first skin and stops at the first locked one, since a slider cannot leave a
// gap. With ranks 0, 3 and 5, and only rank 5 unlocked, the result is 0. A skin of rank 0 or less
// is open even without a profile, and an empty list also gives 0.
int Settings::max_unlocked_skin() const {
    const core::Global* g = core::Global::of(this);
    engine::Node* profile = g ? g->get_node_or_null(QStringLiteral("PlayerData")) : nullptr;
    int best = 0;
    const auto& list = skins();
    for (size_t i = 0; i < list.size(); ++i) {
        const bool open = list[i].rank <= 0 || (profile && profile->has_method("is_unlocked") &&
                                                profile->call("is_unlocked", {list[i].rank}).toBool());
        if (!open) break;
        best = int(i);
    }
    return best;
}

void Settings::refresh() {
    core::Global* g = core::Global::of(this);
    if (!g) return;
    // Without the flag, set_value() and set_pressed() could come back through the change signals
    // and write settings while they are being shown.
    refreshing_ = true;
    for (auto it = sliders_.begin(); it != sliders_.end(); ++it)
        it.value()->set_value(g->property(it.key().toLatin1()).toDouble());
    for (auto it = checks_.begin(); it != checks_.end(); ++it)
        it.value()->set_pressed(g->property(it.key().toLatin1()).toBool());
    // The range stays at least 0 to 1 so that it never becomes empty; when only skin 0 is open,
    // the slider is made not editable instead.
    sliders_.value(QStringLiteral("GAME_SKIN"))->set_max(std::max(1, max_unlocked_skin()));
    sliders_.value(QStringLiteral("GAME_SKIN"))->set_editable(max_unlocked_skin() > 0);
    const auto& list = skins();
    // The index is tested for being negative before the cast, which would turn it into a huge
    // number.
    skin_name_->set_text(g->GAME_SKIN >= 0 && size_t(g->GAME_SKIN) < list.size()
                             ? list[size_t(g->GAME_SKIN)].name
                             : QString());
    refreshing_ = false;
}

void Settings::popup_centered() {
    // Settings may have changed elsewhere since the last time, so the controls are filled before
    // they show.
    refresh();
    set_position({(engine::GameView::DESIGN_WIDTH - get_size().width()) / 2.0,
                  (engine::GameView::DESIGN_HEIGHT - get_size().height()) / 2.0});
    show();
}

bool Settings::set_setting(const QString& key, const QVariant& value) {
    core::Global* g = core::Global::of(this);
    if (!g || !core::Global::setting_keys().contains(key)) return false;
    QVariant v = value;
    // Rounds first, then limits to the unlocked skins: 2.6 becomes 3, and 1 if skin 1 is the last
    // one open.
    if (key == QLatin1String("GAME_SKIN"))
        v = std::clamp(int(std::lround(value.toDouble())), 0, max_unlocked_skin());
    // Read before the new value is applied, so the hints branch below can tell a real change from
    // a repeat.
    const bool was = g->property(key.toLatin1()).toBool();
    // Through the settings' own checks, so a slider can never set a value a file could not.
    engine::Value one = engine::Value::map();
    // The value's type is chosen by hand because sliders deliver doubles: switches go in as bool,
    // the skin and the difficulty as whole numbers, the rest as double.
    if (v.typeId() == QMetaType::Bool)
        one.insert(key, v.toBool());
    else if (key == QLatin1String("GAME_SKIN") || key == QLatin1String("DIFFICULTY"))
        one.insert(key, qint64(v.toInt()));
    else
        one.insert(key, v.toDouble());
    g->apply_settings(one, QStringLiteral("Settings"));
    const QByteArray k = key.toLatin1();
    engine::SceneTree* tree = get_tree();
    // The effects below read the property back from the global object, so they follow the value it
    // now holds, not the one asked for.
    if (const char* bus = bus_of(key)) {
        engine::AudioServer::get().set_bus_volume_db(QLatin1String(bus),
                                                     core::Global::linear_to_db(g->property(k).toDouble()));
    } else if (key == QLatin1String("ANIM_SPEED")) {
        if (tree) {
            tree->set_time_scale(g->ANIM_SPEED);
            for (engine::Node* n : tree->get_nodes_in_group(QStringLiteral("update_anim_speed")))
                g->update_anim_speed(n);
        }
    } else if (key == QLatin1String("GPU_PARTICLES")) {
        g->update_gpu_particles();
        if (tree) tree->call_group(QStringLiteral("update_lights"), "update_lights");
    } else if (key == QLatin1String("FULLSCREEN")) {
        g->update_screen();
    } else if (key == QLatin1String("ALL_HINTS_OFF")) {
        const bool now = g->ALL_HINTS_OFF;
        // Switching the hints off resets those of the profile, switching them on again calls the
        // group; setting the same value again does neither.
        if (now && !was) {
            if (engine::Node* profile = g->get_node_or_null(QStringLiteral("PlayerData")))
                if (profile->has_method("reset_hints")) profile->call("reset_hints");
        } else if (!now && was && tree) {
            tree->call_group(QStringLiteral("reset_hint"), "_reset_hint");
        }
    } else if (key == QLatin1String("GAME_SKIN")) {
        // Brings the skin's name under the slider up to date. This does not loop, as refreshing_
        // mutes the slider meanwhile.
        refresh();
    }
    return true;
}

// The skin is broadcast only here, so dragging its slider changes the name shown but does not yet
// make the board load each skin on the way. Without a global object the popup just hides.
void Settings::close() {
    core::Global* g = core::Global::of(this);
    if (g) {
        g->save_settings();
        if (engine::SceneTree* tree = get_tree())
            tree->call_group(QStringLiteral("update_game_skin"), "_update_game_skin");
    }
    hide();
}

void Settings::_unhandled_input(engine::InputEvent& event) {
    // A hidden popup must leave the key to others; a visible one marks it handled so that the same
    // press does not also act elsewhere.
    if (is_visible() && event.is_action_pressed(QStringLiteral("ui_cancel"))) {
        event.set_handled();
        close();
    }
}

}  // namespace frontend
