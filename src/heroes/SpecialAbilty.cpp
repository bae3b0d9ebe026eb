/*
 * Builds and runs the ability icon on a monster card: its sprites, numbers, sounds and tooltip,
 * and its pulse while lit. The constructor makes the children, and set_use_method then picks the
 * glyph and the tooltip text. The die face comes from the node's own name, read as the icon enters
 * the tree. start() turns processing on, each tick advances the time and recolours the glow,
 * highlight and big number, and stop() turns it off again. A click shows the description from the
 * same table the tooltip uses.
 */
#include "heroes/SpecialAbilty.h"

#include <QFileInfo>
#include <cmath>

#include "core/Global.h"
#include "core/ScrollPopup.h"
#include "core/Tipbox.h"
#include "engine/AudioPlayer.h"
#include "engine/InputEvent.h"
#include "engine/Label.h"
#include "engine/Picture.h"
#include "engine/SceneRegistry.h"
#include "engine/Sprite.h"
#include "engine/Storage.h"
#include "heroes/Monster.h"

namespace heroes {

GLOAM_REGISTER_CLASS(SpecialAbilty, "use_method", "args", "font_color", "glow_color");
GLOAM_REGISTER_SCENE("Global/Monsters/SpecialAbilty", SpecialAbilty);
// The always-on kind, "Global/Monsters/PersistentAbility", is registered with its own class.

const QColor SpecialAbilty::DEFAULT_FONT_COLOR = QColor(220, 208, 170, 255);

namespace {

const QString LEFT = QStringLiteral("ui_leftclick");
// Drawn when the use method is empty or has no picture of its own.
const QString GLYPH_FALLBACK = QStringLiteral("special");

engine::Sprite* make_sprite(engine::Node* parent, const QString& name, const QString& path) {
    auto* s = new engine::Sprite;
    s->set_name(name);
    // With centring off the position is the top left corner, so the Glow at -18, -18 starts above
    // and to the left of the icon.
    s->set_centered(false);
    s->set_texture_path(path);
    parent->add_child(s);
    return s;
}

engine::Label* make_number(engine::Node* parent, const QString& name, const QRectF& box, int px) {
    auto* l = new engine::Label;
    l->set_name(name);
    l->set_position(box.topLeft());
    l->set_size(box.size());
    l->set_font_family(QStringLiteral("DejaVu Serif Condensed"));
    l->set_bold(true);
    l->set_font_size(px);
    l->set_font_color(SpecialAbilty::DEFAULT_FONT_COLOR);
    // A sixth of the font size in whole pixels, but at least 3: size 40 gives 6, size 64 gives 10.
    l->set_outline_size(std::max(3, px / 6));
    l->set_outline_color(QColor(20, 14, 10));
    l->set_align(engine::Label::Align::Center);
    l->set_valign(engine::Label::Align::Center);
    l->set_mouse_filter(engine::Control::MouseFilter::Ignore);
    parent->add_child(l);
    return l;
}

engine::AudioPlayer* make_player(engine::Node* parent, const QString& name, const QString& sound) {
    auto* p = new engine::AudioPlayer;
    p->set_name(name);
    p->set_stream(engine::Storage::generated_dir() + QStringLiteral("/sound/") + sound +
                  QStringLiteral(".wav"));
    p->set_bus(QStringLiteral("SFX"));
    parent->add_child(p);
    return p;
}

// A t of 0 gives a and 1 gives b, alpha included. Nothing is clamped here, so t must stay within 0
// to 1, as pulse() keeps it.
QColor blend(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(
        float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
        float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

}  // namespace

SpecialAbilty::SpecialAbilty() {
    set_name(QStringLiteral("Special"));
    add_to_group(QStringLiteral("Special"));
    set_size(QSizeF(SIZE, SIZE));
    set_mouse_filter(MouseFilter::Stop);
    glow_ = make_sprite(this, QStringLiteral("Glow"), QLatin1String(ART_DIR) + QStringLiteral("glow.svg"));
    glow_->set_position(QPointF(-18, -18));
    glow_->set_visible(false);
    icon_ = make_sprite(this, QStringLiteral("Icon"),
                        QLatin1String(ART_DIR) + GLYPH_FALLBACK + QStringLiteral(".svg"));
    highlight_ = make_sprite(this, QStringLiteral("Highlight"),
                             QLatin1String(ART_DIR) + QStringLiteral("highlight.svg"));
    highlight_->set_visible(false);
    // Large enough to read on a card at the board's scale.
    face_ = make_number(this, QStringLiteral("Face"), QRectF(44, 44, 50, 50), 40);
    // The box is 100 wide and starts at -8, so the big number stays centred on the 84 wide icon
    // with 8 to spare on each side.
    label_ = make_number(this, QStringLiteral("Label"), QRectF(-8, -8, SIZE + 16, SIZE + 16), 64);
    label_->set_visible(false);
    make_player(this, QStringLiteral("preSFX"), QStringLiteral("ability_start"));
    make_player(this, QStringLiteral("postSFX"), QStringLiteral("ability_end"));
    auto* tip = new core::Tipbox;
    tip->set_name(QStringLiteral("Tipbox"));
    tip->set_size(QSizeF(SIZE, SIZE));
    // The tooltip covers the whole icon; Pass lets the click go on to the icon, which answers it
    // in _gui_input.
    tip->set_mouse_filter(MouseFilter::Pass);
    add_child(tip);
    tipbox_ = tip;
    // No work per frame until start() asks for it.
    set_process(false);
}

void SpecialAbilty::set_use_method(const QString& m) {
    use_method_ = m;
    QString path = QLatin1String(ART_DIR) + m + QStringLiteral(".svg");
    // The method's name is also its glyph's file name, so "poison" looks for poison.svg. The empty
    // name is tested first, since it would look for a file called just ".svg".
    if (m.isEmpty() || !QFileInfo::exists(engine::Picture::resolve_path(path)))
        path = QLatin1String(ART_DIR) + GLYPH_FALLBACK + QStringLiteral(".svg");
    if (icon_) icon_->set_texture_path(path);
    if (auto* tip = qobject_cast<core::Tipbox*>(tipbox_.data())) tip->tooltip = tooltip_for(m);
}

// Text for the player only: no rule reads the numbers in it. A change to a constant such as ARMOR
// or AURA must be made by hand in the matching entry too.
const QHash<QString, QString>& SpecialAbilty::Description() {
    static const QHash<QString, QString> table{
        {QStringLiteral("absorb_attack"),
         QStringLiteral("Instead of taking damage, gain Health equal to hero Weapon Damage.")},
        {QStringLiteral("berserk"), QStringLiteral("Gain +2 MDMG until the end of combat (not cumulative).")},
        {QStringLiteral("charm"), QStringLiteral("Hero must discard one Henchman.")},
        {QStringLiteral("curse"), QStringLiteral("Hero must discard one primary ability Weapon.")},
        {QStringLiteral("dragon_scales"), QStringLiteral("Reduce damage taken by 4.")},
        {QStringLiteral("drown"), QStringLiteral("Hero loses -1 Health per Armor or Treasure.")},
        {QStringLiteral("energy_drain"), QStringLiteral("Gain +3 Health. Hero loses -1 Vitality.")},
        {QStringLiteral("ensnare"),
         QStringLiteral(
             "Hero misses and must pass a (Strength +2) ability check.\nHero loses -2 Health for each "
             "failed check.\nA new combat round begins if hero escapes.")},
        {QStringLiteral("evade"), QStringLiteral("Reduce damage taken by current Health.")},
        {QStringLiteral("enfeeble"), QStringLiteral("Hero has Vitality of 3 until the end of combat")},
        {QStringLiteral("extra_attack"), QStringLiteral("Hero takes damage equal to MDMG.")},
        {QStringLiteral("fear"), QStringLiteral("Hero must discard one Henchman.")},
        {QStringLiteral("fire_breath"), QStringLiteral("Hero takes D6-1 damage.")},
        {QStringLiteral("flame_strike"), QStringLiteral("Hero takes D6 damage.")},
        {QStringLiteral("frenzy"), QStringLiteral("Gain +2 MAV until the end of combat (not cumulative).")},
        {QStringLiteral("grasp"),
         QStringLiteral(
             "Hero misses and must pass a Strength ability check.\nHero loses -3 Health for each failed "
             "check.\nBegin a new round of combat if hero escapes")},
        {QStringLiteral("hurl_boulder"), QStringLiteral("Hero takes 3 damage.")},
        {QStringLiteral("hurl_rock"), QStringLiteral("Hero takes 2 damage.")},
        {QStringLiteral("insanity"), QStringLiteral("Hero loses -1 Intellect (min 1).")},
        {QStringLiteral("invisibility"),
         QStringLiteral("Gain +2 MAV until the end of combat (not cumulative).")},
        {QStringLiteral("life_drain"), QStringLiteral("Gain +2 Health. Hero loses -2 Health.")},
        {QStringLiteral("lightning"), QStringLiteral("All Heroes take D6+1 damage.")},
        {QStringLiteral("melt_armor"), QStringLiteral("Hero must discard one Armor or Weapon.")},
        {QStringLiteral("paralyze"), QStringLiteral("Hero loses -1 Agility (min 1).")},
        {QStringLiteral("poison"), QStringLiteral("Hero loses -1 Strength (min 1).")},
        {QStringLiteral("reflect_attack"),
         QStringLiteral("If hit, Hero takes own Weapon Damage instead of monster.")},
        {QStringLiteral("regen"), QStringLiteral("Gain D6+1 Health.")},
        {QStringLiteral("ring_of_fire"),
         QStringLiteral("Gain +1 MAV until the end of combat (may be cumulative).")},
        {QStringLiteral("rust_armor"), QStringLiteral("Hero must discard one Armor or Weapon.")},
        {QStringLiteral("sleep"),
         QStringLiteral(
             "Hero misses and must pass a (Vitality -2) ability check.\nHero loses -3 Health for each "
             "failed check.\nA new combat round begins if hero awakens.")},
        {QStringLiteral("stomp"), QStringLiteral("Hero takes (D10 - Hero's Agility level) damage.")},
        {QStringLiteral("stone_flesh"), QStringLiteral("Reduce damage taken by MDMG.")},
        {QStringLiteral("summon"), QStringLiteral("Add named monster(s) from discard to combat.")},
        {QStringLiteral("tail_swipe"), QStringLiteral("Hero takes 3 damage.")},
        {QStringLiteral("teleport"),
         QStringLiteral("Discard monster card (without collecting loot or XPs).")},
        {QStringLiteral("wall_of_ice"), QStringLiteral("Reduce damage taken by 4.")},
        {QStringLiteral("incorporeal_blade"),
         QStringLiteral("Hero loses health instead of taking damage, MDMG is unblockable.")},
        {QStringLiteral("lightning_storm"), QStringLiteral("Summon 2 Lightning Elementals")},
        {QStringLiteral("spectral_gaze"),
         QStringLiteral(
             "Hero misses and must pass an ability check of their lowest ability.\nHero loses -5 Health "
             "for each failed check.\nBegin a new round of combat if the hero succeed.")},
        {QStringLiteral("doppleganger"),
         QStringLiteral(
             "Summon a Doppleganger. Max Health, MAV and MDMG are\nhero's Vitality, current AV and Weapon "
             "Damage respectively.")},
        {QStringLiteral("spectral_armor"), QStringLiteral("Reduce damage taken by 5.")},
        {QStringLiteral("spectral_aura"), QStringLiteral("Reduce damage taken by 2.")},
        {QStringLiteral("absorb_energy"),
         QStringLiteral("Gain health for any amount of damage\nover 5 then take (at most 5) damage.")},
        {QStringLiteral("spectral_reflection"),
         QStringLiteral("Upon taking damage, the attacking hero\ntakes the same amount of damage.")},
        {QStringLiteral("mirror_image"),
         QStringLiteral(
             "Upon losing health, add 2 duplicates into combat.\nWhen a duplicate takes damage, the "
             "attacking hero\ntakes the same amount of damage.")},
        {QStringLiteral("initiative"),
         QStringLiteral(
             "Randomly choose a hero at the beginning of each combat round.\nThat hero immediately makes "
             "a combat roll.")},
    };
    return table;
}

QString SpecialAbilty::tooltip_for(const QString& use_method) {
    if (use_method.isEmpty()) return QStringLiteral("special ability");
    return Description().value(use_method, use_method);
}

int SpecialAbilty::face() const {
    const QString n = get_name();
    if (!n.startsWith(QLatin1String("Special"))) return 0;
    bool ok = false;
    // Skips the 7 letters of "Special". "Special12" gives 12, while plain "Special" and
    // "Special7b" give 0 because the whole rest must be a number.
    const int f = n.mid(7).toInt(&ok);
    return ok ? f : 0;
}

// Null when the icon has no parent or the parent is not a Monster, so callers must test it.
Monster* SpecialAbilty::monster() const {
    return qobject_cast<Monster*>(get_parent());
}

void SpecialAbilty::refresh_face() {
    const int f = face();
    // Tests for above 0, not just for nonzero, because a name such as "Special-1" parses as a
    // negative face.
    const QString text = f > 0 ? QString::number(f) : QString();
    if (face_) {
        face_->set_text(text);
        face_->set_visible(f > 0);
    }
    if (label_) label_->set_text(text);
}

void SpecialAbilty::_enter_tree() {
    engine::Control::_enter_tree();
    // Taken at the first entry only. start() raises the z index, and an icon that entered the tree
    // again while lit would otherwise keep the raised value as its base.
    if (!z_taken_) {
        base_z_ = get_z_index();
        z_taken_ = true;
    }
    refresh_face();
}

double SpecialAbilty::pulse(double seconds) {
    // Cuts a period into 510 whole steps, which the next line folds around 255. With a period of 1
    // second, 0 s is step 0 and gives 1, 0.25 s is step 127 and gives about 0.5, and 0.5 s is step
    // 255 and gives 0.
    const long long steps = static_cast<long long>(std::floor(seconds * 510.0 / DURATION));
    return std::abs(double(steps % 510) - 255.0) / 255.0;
}

void SpecialAbilty::apply_pulse() {
    const double t = pulse(time);
    // Keeps the glow's own red, green and blue at alpha 0, so the pulse changes only the opacity;
    // fading from transparent black would darken the colour on the way.
    const QColor clear(glow_color.red(), glow_color.green(), glow_color.blue(), 0);
    if (glow_) glow_->set_modulate(blend(clear, glow_color, t));
    if (highlight_) highlight_->set_modulate(blend(clear, glow_color, t));
    if (label_) label_->set_font_color(blend(DEFAULT_FONT_COLOR, font_color, t));
}

void SpecialAbilty::start() {
    // The pulse is at its peak at time 0, so the icon lights up at full strength; apply_pulse
    // below paints that at once instead of at the first tick.
    time = 0.0;
    lit_ = true;
    if (label_) label_->set_visible(true);
    // The big number stands for the face while lit; the small one would show through beside it.
    if (face_) face_->set_visible(false);
    // Counted from the base, not from the current value, so a second start() without a stop() does
    // not lift the icon further.
    set_z_index(base_z_ + 1);
    if (glow_) glow_->set_visible(true);
    if (highlight_) highlight_->set_visible(true);
    apply_pulse();
    set_process(true);
    core::Global* g = core::Global::of(this);
    const QString hint = g ? g->do_hint(QStringLiteral("Special")) : QString();
    // A hint that is not empty also proves g is not null, since without g the hint stays empty.
    if (!hint.isEmpty()) g->scroll_popup(hint, {}, nullptr, true);
}

// Each line sets a fixed state instead of switching it, so a second stop(), such as one from a
// timer that runs out late, changes nothing.
void SpecialAbilty::stop() {
    lit_ = false;
    set_z_index(base_z_);
    if (label_) label_->set_visible(false);
    // An icon without a face must not show the small number, so the name is asked again rather
    // than simply showing it.
    if (face_) face_->set_visible(face() > 0);
    if (glow_) glow_->set_visible(false);
    if (highlight_) highlight_->set_visible(false);
    set_process(false);
}

// A coroutine even though it has nothing to wait for, so that an override can suspend and callers
// await both alike.
engine::Task<int> SpecialAbilty::on_take_damage(int amt) {
    co_return amt;
}

void SpecialAbilty::_process(double delta) {
    // The time only grows while lit; pulse() does the wrapping into periods.
    time += delta;
    apply_pulse();
}

void SpecialAbilty::_gui_input(engine::InputEvent& event) {
    if (!event.is_action_released(LEFT)) return;
    // Looked up without a fallback, unlike the tooltip: a method with no entry gives empty text,
    // and the click is then left unhandled.
    const QString text = Description().value(use_method_);
    if (text.isEmpty()) return;
    if (core::Global* g = core::Global::of(this))
        g->scroll_popup(text, event.position + QPointF(0, core::Tipbox::BELOW_POINTER));
    event.set_handled();
}

}  // namespace heroes
