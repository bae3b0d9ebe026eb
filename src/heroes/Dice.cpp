/*
 * Rolls a die, turns its mesh to the result and judges the face against an optional target. The
 * constructor builds the node tree and the first _ready makes the opening roll. From then on the
 * button handlers change die_roll, turn the die and emit on_Roll_changed. Turns pass through
 * turn_to, which also refreshes the monster and the outcome, both judged from die_roll rather than
 * from the face passing by. Accepting first blocks the handlers, then after a short delay hides
 * the buttons and tells the owner. The outcome rules are static functions over plain numbers and
 * touch no widget state.
 */
#include "heroes/Dice.h"

#include <QColor>
#include <algorithm>
#include <map>

#include "core/Global.h"
#include "core/ScrollPopup.h"
#include "core/Tipbox.h"
#include "engine/AudioPlayer.h"
#include "engine/InputDispatcher.h"
#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/Picture.h"
#include "engine/Random.h"
#include "engine/SceneRegistry.h"
#include "engine/Sprite.h"
#include "engine/Storage.h"
#include "engine/Tween.h"
#include "heroes/DieButton.h"
#include "heroes/DieSphere.h"
#include "scoring/GameScore.h"

namespace heroes {

GLOAM_REGISTER_CLASS(Dice);
GLOAM_REGISTER_SCENE("Global/GUI/Dice", Dice);

// ---- Outcomes ----

int DiceOutcome::place(Kind kind, int sides, int target, int face) {
    // The forced ends apply only to checks and combat rolls. A rest roll goes straight to the
    // comparison, so there a 1 against a target of 1 still counts as equal.
    if (kind != REST) {
        if (face >= sides) return 2;
        if (face <= 1) return 0;
    }
    // With a target of 5, face 4 gives 0, face 5 gives 1 and face 6 gives 2; the clamp folds
    // anything further away into the two ends.
    return std::clamp(face - target + 1, 0, 2);
}

int DiceOutcome::effect(Kind kind, int sides, int target, int face) {
    // Rows follow the order of Kind and columns the result of place(), so a change to either must
    // be matched here. Combat against 7 on ten sides: face 6 gives DRAIN, 7 gives WARNING, 8 gives
    // FIRE.
    static constexpr int TABLE[3][3] = {
        {DANGER, SAFE, SAFE},    // rest roll: at or above the target passes
        {SAFE, SAFE, DANGER},    // ability check: at or below passes
        {DRAIN, WARNING, FIRE},  // combat roll: above hits the monster
    };
    return TABLE[kind][place(kind, sides, target, face)];
}

// A number outside the effects, such as the -1 that stands for no outcome, gives an empty text.
QString DiceOutcome::text(int effect) {
    switch (effect) {
        case DANGER:
            return QStringLiteral("Fail");
        case SAFE:
            return QStringLiteral("Pass");
        case DRAIN:
            return QStringLiteral("Hero is hit");
        case WARNING:
            return QStringLiteral("Both are hit");
        case FIRE:
            return QStringLiteral("Monster is hit");
        default:
            return {};
    }
}

// Each heading ends in an open comparison, because update_effects appends the target and a
// question mark to it.
QString DiceOutcome::head(Kind kind) {
    switch (kind) {
        case CHECK:
            return QStringLiteral("Ability Check\nD10 <= ");
        case COMBAT:
            return QStringLiteral("Combat Roll\nD10 > ");
        default:
            // Also on a ten-sided die: the camp's rest roll is the only rest roll with a target.
            return QStringLiteral("Rest Roll\nD6 >= ");
    }
}

// In combat only FIRE is good: WARNING, where both are hit, counts as a miss in the dice error.
bool DiceOutcome::is_good(Kind kind, int effect) {
    return kind == COMBAT ? effect == FIRE : effect == SAFE;
}

// Combat on ten sides against 7 has a chance of (10 - 7) / 10 = 0.3, so FIRE yields 0.7 and
// WARNING or DRAIN yields -0.3. A rest roll on six sides against 5 has a chance of (6 - 5 + 1) /
// 6, a third.
double DiceOutcome::error(Kind kind, int sides, int target, int effect) {
    const double s = sides, t = target;
    double chance = 0;
    switch (kind) {
        case REST:
            chance = (s - t + 1) / s;
            break;
        case CHECK:
            chance = t / s;
            break;
        case COMBAT:
            chance = (s - t) / s;
            break;
    }
    return (is_good(kind, effect) ? 1.0 : 0.0) - chance;
}

// ---- Tables ----

namespace {

struct Face {
    int face;
    Dice::View view;
};
// Each entry is a face with its turn about the vertical, then about the horizontal. The odd faces
// lie 72 degrees apart round one half of the die; the even ones lie on the other half, reached by
// the extra 180 degrees.
const std::vector<Face> D10_VIEWS = {{3, {-144, 0}},  {7, {-72, 0}},    {1, {0, 0}},     {9, {72, 0}},
                                     {5, {144, 0}},   {6, {-144, 180}}, {2, {-72, 180}}, {8, {0, 180}},
                                     {10, {72, 180}}, {4, {144, 180}}};
const std::vector<Face> D6_VIEWS = {{1, {0, 0}},  {2, {0, -90}}, {3, {-90, 0}},
                                    {4, {90, 0}}, {5, {0, 90}},  {6, {0, 180}}};
// Keyed by the face that was rolled again, with the faces to pass on the way back to it. No list
// holds its own key, so both the first turn and the last one visibly move. Here the stops also
// share the key's parity, which keeps the tumble on one half of the die.
const std::map<int, std::vector<int>> D10_TUMBLE = {{1, {5, 7}}, {2, {4, 8}}, {3, {1, 5}}, {4, {8, 6}},
                                                    {5, {7, 9}}, {6, {8, 4}}, {7, {5, 1}}, {8, {4, 2}},
                                                    {9, {7, 5}}, {10, {6, 8}}};
const std::map<int, std::vector<int>> D6_TUMBLE = {{1, {2, 6, 5}}, {2, {6, 5, 1}}, {3, {4, 1}},
                                                   {4, {3, 1}},    {5, {6, 2, 1}}, {6, {2, 1, 5}}};

// Indexed by Effect, so the order must match that enum. The names serve as node names and, in
// lower case, as picture names.
const char* const EFFECT_NAMES[DiceOutcome::EFFECT_COUNT] = {"Danger", "Safe", "Drain", "Warning", "Fire"};
// This array, TWIN_NAMES, BUTTON_TIPS, BUTTON_ART and BUTTON_RECTS are parallel: one index means
// the same button in all five. Accept must stay at index 0, since update_button_visibility treats
// that index apart.
const char* const BUTTON_NAMES[4] = {"Accept", "Reroll", "Minus", "Plus"};
// The twins on the die's stage keep the stage's own spelling of the reroll button.
const char* const TWIN_NAMES[4] = {"Accept", "ReRoll", "Minus", "Plus"};
const char* const BUTTON_TIPS[4] = {"Accept this roll.", "Roll again, for 1 luck.", "One less, for 1 luck.",
                                    "One more, for 1 luck."};
const char* const BUTTON_ART[4] = {"accept", "reroll", "minus", "plus"};

// Where things stand on the unscaled widget.
const QRectF DIE_RECT(50, 20, 260, 260);
const QRectF BUTTON_RECTS[4] = {QRectF(186, 296, 96, 96), QRectF(78, 296, 96, 96), QRectF(4, 112, 76, 76),
                                QRectF(280, 112, 76, 76)};

QString art(const QString& name) {
    return QStringLiteral("assets/art/ui/dice/%1.svg").arg(name);
}

// The right-hand factor of a quaternion product acts first, so swapping the two factors would
// change the order of the turns and break the orientation tables.
QQuaternion turn(float y_degrees, float x_degrees) {
    // About the fixed axes: first the vertical, then the horizontal.
    return QQuaternion::fromAxisAndAngle(1, 0, 0, x_degrees) *
           QQuaternion::fromAxisAndAngle(0, 1, 0, y_degrees);
}

// The rest pose of each mesh, chosen so that the orientation tables bring each face to the front:
// the ten-sided die stands on its pole axis with face 1 ahead; the cube has face 1 ahead, 3 to the
// right and 5 on top.
QQuaternion rest_pose(engine::DieKind kind) {
    // 36 degrees is half of the 72-degree step between neighbouring faces in D10_VIEWS.
    if (kind == engine::DieKind::D10) return QQuaternion::fromAxisAndAngle(0, 1, 0, -36.f);
    // The three vectors say where the mesh's own x, y and z axes end up. They must stay
    // perpendicular and right-handed (the first crossed with the second gives the third), or the
    // result is no plain rotation.
    return QQuaternion::fromAxes(QVector3D(0, 0, 1), QVector3D(0, -1, 0), QVector3D(1, 0, 0));
}

// The settings of one effect's sparks, copied into a particle node by build(). The last colour of
// each ramp has alpha 0, so the ramp ends fully transparent.
struct EffectLook {
    QList<QColor> ramp;
    QPointF direction, gravity;
    double velocity, spread, lifetime, size;
    int amount;
};
EffectLook effect_look(int effect) {
    switch (effect) {
        case DiceOutcome::DANGER:  // blood-red embers sinking
            return {{QColor(0xe0, 0x40, 0x30), QColor(0x8e, 0x1b, 0x1b, 160), QColor(0x40, 0x08, 0x08, 0)},
                    {0, 1},
                    {0, 30},
                    60,
                    160,
                    1.4,
                    12,
                    14};
        case DiceOutcome::SAFE:  // pale green motes rising slowly
            return {{QColor(0xd8, 0xf0, 0xb0), QColor(0x6c, 0xc0, 0x70, 170), QColor(0x2a, 0x8f, 0x60, 0)},
                    {0, -1},
                    {0, -10},
                    45,
                    170,
                    1.6,
                    10,
                    14};
        case DiceOutcome::DRAIN:  // violet wisps falling inwards
            return {{QColor(0xc8, 0x90, 0xf0), QColor(0x7b, 0x4b, 0x9a, 170), QColor(0x30, 0x10, 0x40, 0)},
                    {0, 1},
                    {0, 40},
                    50,
                    180,
                    1.3,
                    12,
                    16};
        case DiceOutcome::WARNING:  // amber sparks both ways
            return {{QColor(0xff, 0xe0, 0x80), QColor(0xd9, 0xb0, 0x2f, 170), QColor(0x80, 0x50, 0x10, 0)},
                    {0, -1},
                    {0, 20},
                    80,
                    180,
                    1.0,
                    9,
                    16};
        default:  // fire: flames licking upwards
            return {{QColor(0xff, 0xf0, 0xa0), QColor(0xe0, 0x66, 0x2a, 200), QColor(0x8e, 0x1b, 0x1b, 0)},
                    {0, -1},
                    {0, -60},
                    110,
                    40,
                    0.9,
                    16,
                    22};
    }
}

// Finds the score node of the running game, or null when a step on the way is missing. A node at
// /root/Global that is not a core::Global is accepted too; its child "Game" is then used, so the
// die also works under a simpler tree.
engine::Node* score_book(const engine::Node* from) {
    engine::Node* g = from->get_node_or_null(QStringLiteral("/root/Global"));
    if (!g) return nullptr;
    engine::Node* game = nullptr;
    if (auto* global = qobject_cast<core::Global*>(g))
        game = global->get_game();
    else
        game = g->get_node_or_null(QStringLiteral("Game"));
    return game ? game->get_node_or_null(QStringLiteral("Score")) : nullptr;
}

}  // namespace

Dice::View Dice::view_of(int sides, int face) {
    for (const Face& f : sides == 6 ? D6_VIEWS : D10_VIEWS)
        if (f.face == face) return f.view;
    // A face that is not in the table gets zero turns, which is also the view of face 1 on both
    // dice.
    return {};
}

// The x part is degrees about the vertical axis and the y part degrees about the horizontal one,
// in the order that turn() takes them.
QPointF Dice::tilt_of(int sides) {
    return sides == 6 ? QPointF(7.5, -7.5) : QPointF(0, 20);
}

std::vector<int> Dice::tumble_of(int sides, int face) {
    const auto& table = sides == 6 ? D6_TUMBLE : D10_TUMBLE;
    const auto it = table.find(face);
    // An unknown face gives an empty list; tumble() then skips its loop and makes only the final
    // turn.
    return it == table.end() ? std::vector<int>{} : it->second;
}

QQuaternion Dice::pose_for(int face) const {
    const View v = view_of(sides_, face);
    const QPointF tilt = tilt_of(sides_);
    const QQuaternion camera = turn(float(camera_.x()), float(camera_.y()));
    // Read from the right: rest pose, face view, tilt, camera. Rotations do not commute, so the
    // order matters. Normalizing removes the rounding error that the products build up.
    return (camera * turn(float(tilt.x()), float(tilt.y())) * turn(v.y, v.x) * rest_).normalized();
}

// ---- The widget ----

Dice::Dice() {
    // The order counts: build() copies this size to its stage nodes, and set_sides() needs the
    // mesh that build() creates.
    set_size(QSizeF(WIDTH, HEIGHT));
    build();
    set_sides(10);
}

Dice::~Dice() = default;

void Dice::build() {
    die_ = new engine::Control;
    die_->set_name(QStringLiteral("Die"));
    die_->set_size(get_size());
    die_->set_mouse_filter(MouseFilter::Ignore);
    add_child(die_);

    // The die's stage, drawn through "Die": effects behind the mesh, the buttons' seats around it.
    viewport_ = new engine::Control;
    viewport_->set_name(QStringLiteral("Viewport"));
    viewport_->set_size(get_size());
    viewport_->set_mouse_filter(MouseFilter::Ignore);
    die_->add_child(viewport_);
    spatial_ = new engine::CanvasItem;
    spatial_->set_name(QStringLiteral("Spatial"));
    viewport_->add_child(spatial_);

    auto* effects = new engine::CanvasItem;
    effects->set_name(QStringLiteral("Effects"));
    // Placing the parent at the centre of the die lets halos and sparks use offsets from that
    // centre.
    effects->set_position(DIE_RECT.center());
    spatial_->add_child(effects);
    for (int i = 0; i < DiceOutcome::EFFECT_COUNT; ++i) {
        auto* fx = new engine::CanvasItem;
        fx->set_name(QLatin1String(EFFECT_NAMES[i]));
        // Effects start hidden; update_effects shows the one that fits the face.
        fx->hide();
        auto* halo =
            new engine::Sprite(engine::Picture::load(art(QString::fromLatin1(EFFECT_NAMES[i]).toLower())));
        halo->set_name(QStringLiteral("Halo"));
        fx->add_child(halo);
        const EffectLook look = effect_look(i);
        auto* sparks = new engine::Particles;
        sparks->set_name(QStringLiteral("Sparks"));
        sparks->set_amount(look.amount);
        sparks->set_lifetime(look.lifetime);
        sparks->set_direction(look.direction);
        sparks->set_gravity(look.gravity);
        sparks->set_initial_velocity(look.velocity);
        sparks->set_spread(look.spread);
        sparks->set_particle_size(look.size);
        sparks->set_color_ramp(look.ramp);
        // Effects that move downwards start 40 below the centre of the die, the others 30 above
        // it.
        sparks->set_position(QPointF(0, look.direction.y() > 0 ? 40 : -30));
        fx->add_child(sparks);
        effects->add_child(fx);
        effects_[size_t(i)] = fx;
    }

    mesh_ = new DieSphere;
    mesh_->set_name(QStringLiteral("MeshInstance"));
    mesh_->set_position(DIE_RECT.topLeft());
    mesh_->set_size(DIE_RECT.size());
    mesh_->set_mouse_filter(MouseFilter::Ignore);
    spatial_->add_child(mesh_);

    for (int i = 0; i < 4; ++i) {
        auto* seat = new engine::Sprite(engine::Picture::load(art(QStringLiteral("seat"))));
        seat->set_name(QLatin1String(TWIN_NAMES[i]));
        const QRectF r = BUTTON_RECTS[i];
        seat->set_position(r.center());
        // Makes the seat 12 percent wider than its button: a 96-wide button with a 192-wide
        // picture gives 1.12 * 96 / 192 = 0.56. The lower bound of 1 prevents a division by zero
        // when the picture has no width.
        const double k = 1.12 * r.width() / std::max(1.0, seat->get_texture()->size().width());
        seat->set_scale(QPointF(k, k));
        spatial_->add_child(seat);
    }

    for (int i = 0; i < 4; ++i) {
        auto* b = new DieButton;
        b->set_name(QLatin1String(BUTTON_NAMES[i]));
        b->set_position(BUTTON_RECTS[i].topLeft());
        b->set_size(BUTTON_RECTS[i].size());
        b->set_icon(art(QLatin1String(BUTTON_ART[i])));
        b->tooltip = QLatin1String(BUTTON_TIPS[i]);
        add_child(b);
    }
    connect(button(QStringLiteral("Accept")), &engine::Button::pressed, this, &Dice::_on_Accept_pressed);
    // The lambda is needed for the default argument (sound on), which a pointer to the member
    // function would not carry.
    connect(button(QStringLiteral("Reroll")), &engine::Button::pressed, this,
            [this] { _on_Reroll_pressed(); });
    connect(button(QStringLiteral("Minus")), &engine::Button::pressed, this, &Dice::_on_Minus_pressed);
    connect(button(QStringLiteral("Plus")), &engine::Button::pressed, this, &Dice::_on_Plus_pressed);

    const QString sounds = engine::Storage::generated_dir() + QStringLiteral("/sound/");
    roll_sound_ = new engine::AudioPlayer;
    roll_sound_->set_name(QStringLiteral("DieRollSound"));
    roll_sound_->set_stream(sounds + QStringLiteral("die_roll.wav"));
    roll_sound_->set_bus(QStringLiteral("SFX"));
    add_child(roll_sound_);
    click_sound_ = new engine::AudioPlayer;
    click_sound_->set_name(QStringLiteral("ButtonClickSound"));
    click_sound_->set_stream(sounds + QStringLiteral("click.wav"));
    click_sound_->set_bus(QStringLiteral("SFX"));
    add_child(click_sound_);

    tween_ = new engine::Tween;
    tween_->set_name(QStringLiteral("Tween"));
    add_child(tween_);

    tipbox_ = new core::Tipbox;
    tipbox_->set_name(QStringLiteral("Tipbox"));
    // Inset by 30 on each side, the tip area is 200 by 200 at (80, 50), within the die's own
    // rectangle.
    tipbox_->set_position(DIE_RECT.topLeft() + QPointF(30, 30));
    tipbox_->set_size(DIE_RECT.size() - QSizeF(60, 60));
    add_child(tipbox_);
    connect(tipbox_, &engine::Control::gui_input, this, &Dice::on_tip_input);

    accepted_event_ = engine::Event(this);
}

// Besides the count, this swaps the mesh and the rest pose, which must change together because the
// poses are computed from the rest pose. An unsupported count is logged and becomes 10.
void Dice::set_sides(int sides) {
    if (sides != 6 && sides != 10) {
        engine::Log::error(QStringLiteral("Dice: %1 sides is no die of the game; using 10").arg(sides));
        sides = 10;
    }
    sides_ = sides;
    const engine::DieKind kind = sides == 6 ? engine::DieKind::D6 : engine::DieKind::D10;
    mesh_->set_kind(kind);
    rest_ = rest_pose(kind);
    // Shows the current face if the new die has it, otherwise face 1; a die_roll of 8 on a die
    // changed to six sides is drawn as 1, while die_roll itself is left alone. Before the first
    // roll die_roll is 0, which also draws face 1.
    mesh_->set_pose(pose_for(die_roll >= 1 && die_roll <= sides_ ? die_roll : 1));
}

void Dice::set_camera(const QPointF& degrees) {
    camera_ = degrees;
    mesh_->set_pose(pose_for(die_roll >= 1 && die_roll <= sides_ ? die_roll : 1));
}

// The combat flag wins over a named ability check; with neither set, the roll counts as a rest
// roll.
DiceOutcome::Kind Dice::kind() const {
    if (is_combat_roll) return DiceOutcome::COMBAT;
    if (!is_ability_check.isEmpty()) return DiceOutcome::CHECK;
    return DiceOutcome::REST;
}

DieButton* Dice::button(const QString& name) const {
    return qobject_cast<DieButton*>(get_node_or_null(name));
}

// Twins are looked up under the stage node, not under the widget, so the two sets of names cannot
// clash.
engine::CanvasItem* Dice::twin(const QString& name) const {
    return qobject_cast<engine::CanvasItem*>(spatial_->get_node_or_null(name));
}

void Dice::_enter_tree() {
    if (auto* g = qobject_cast<core::Global*>(get_node_or_null(QStringLiteral("/root/Global")));
        g && g->GPU_PARTICLES < 1.0)
        g->init_gpu_particles(this);
    set_z_index(Z_INDEX);
}

// The flag rolled_ limits the free roll to the first call; without it, another _ready would
// replace a face that the player already holds.
void Dice::_ready() {
    // The first face comes before anyone listens to the change, so it costs no luck.
    if (rolled_) return;
    rolled_ = true;
    _on_Reroll_pressed(false);
}

// ---- Rolling ----

void Dice::reroll() {
    // A tumble still under way must end first, or it would go on turning the die after the new
    // roll.
    stop_tumble();
    if (is_inside_tree()) roll_sound_->play();
    // Lets update_effects count the new face in the dice error, so it has to be cleared before
    // turn_to or tumble leads there.
    error_added = false;
    const int before = die_roll;
    die_roll = int(engine::Random::rules().range(1, sides_));
    if (auto* book = qobject_cast<scoring::GameScore*>(score_book(this)))
        book->add_to_die_stats(sides_, die_roll);
    // A direct turn to the face already shown would not move. On the first roll the old value is
    // 0, which no roll can equal, so that roll turns directly.
    if (die_roll == before && is_inside_tree())
        tumble_ = tumble(before);
    else
        turn_to(die_roll, TURN_SECONDS);
}

engine::Task<> Dice::tumble(int from_face) {
    // A face rolled again still visibly rolls: through the faces on the way, then back to it.
    const std::vector<int> way = tumble_of(sides_, from_face);
    // Each stop takes two thirds of TURN_SECONDS, about 0.33 s, and the last turn takes the
    // remaining third. Two stops make about 0.83 s in all, three about 1.17 s.
    const double step = TURN_SECONDS * 2.0 / 3.0;
    for (int face : way) {
        turn_to(face, step);
        // turn_to clears the tween, so without this wait each turn would be replaced by the next
        // before it could be seen.
        co_await engine::try_await(tween_->finished_event());
    }
    // The face shown is whatever the die holds now, never the one this tumble began with.
    turn_to(die_roll, TURN_SECONDS / 3.0);
}

// Ends only the sequence of stops. The turn in progress stays in the tween until the next turn_to
// replaces it.
void Dice::stop_tumble() {
    if (tumble_.is_pending()) tumble_.cancel();
    tumble_ = {};
}

// Stops at the top face. It neither emits a signal nor looks at acceptance; the press handler does
// both. error_added stays as it is, so the dice error keeps the outcome of the random face.
void Dice::roll_plus1() {
    die_roll = std::min(die_roll + 1, sides_);
    update_num();
}

void Dice::roll_minus1() {
    die_roll = std::max(die_roll - 1, 1);
    update_num();
}

void Dice::update_num(double dur, int my_roll) {
    stop_tumble();
    // Passing a face changes only what is drawn: die_roll stays, and the outcome is still judged
    // from it.
    turn_to(my_roll > 0 ? my_roll : die_roll, dur);
}

void Dice::turn_to(int face, double dur) {
    if (face < 1 || face > sides_) {
        engine::Log::error(QStringLiteral("Dice: face %1 is not on a die of %2 sides").arg(face).arg(sides_));
        // Keeps the pose lookup within the tables; a die_roll of 0, as before the first roll, is
        // drawn as face 1.
        face = std::clamp(face, 1, sides_);
    }
    refresh_specials();
    if (has_target()) update_effects();
    // Drops the earlier turn even when the pose is then set at once, so an old animation cannot
    // pull the mesh away again.
    tween_->remove_all();
    const QQuaternion target = pose_for(face);
    if (dur <= 0 || !is_inside_tree()) {
        mesh_->set_pose(target);
        return;
    }
    // Starts from the pose the mesh has at this moment, so a turn that interrupts another goes on
    // without a jump.
    tween_->interpolate_property(mesh_, "pose", QVariant::fromValue(mesh_->get_pose()),
                                 QVariant::fromValue(target), dur, engine::Tween::Trans::Linear);
    tween_->start();
}

bool Dice::is_turning() const {
    return tween_->is_active() || tumble_.is_pending();
}

// Only combat rolls concern the monster. The guarded pointer turns null once the monster is
// deleted, and a monster without this method is passed over.
void Dice::refresh_specials() {
    if (!is_combat_roll || !monster_) return;
    if (monster_->has_method("on_D10_update_specials")) monster_->call("on_D10_update_specials", {die_roll});
}

// ---- Buttons ----

void Dice::update_button_visibility(bool enable) {
    for (int i = 0; i < 4; ++i) {
        // The parameter governs reroll, minus and plus only. Accept stays visible until the die is
        // accepted, even when the others are switched off.
        const bool on = i == 0 ? !accepted : enable;
        if (DieButton* b = button(QLatin1String(BUTTON_NAMES[i]))) b->set_visible(on);
        if (engine::CanvasItem* t = twin(QLatin1String(TWIN_NAMES[i]))) t->set_visible(on);
    }
    refresh_specials();
    if (has_target()) update_effects();
}

void Dice::update_effects() {
    // -1 means nothing to show: either there is no target or no face has been rolled yet.
    const int shown =
        has_target() && die_roll >= 1 ? DiceOutcome::effect(kind(), sides_, to_make, die_roll) : -1;
    for (int i = 0; i < DiceOutcome::EFFECT_COUNT; ++i) effects_[size_t(i)]->set_visible(i == shown);
    if (shown < 0) {
        tipbox_->tooltip.clear();
        return;
    }
    if (!error_added) {
        // Once per random face: a reroll counts again, one up or down does not.
        error_added = true;
        // Read and written by property name, so whatever node stands at /root/Global can hold the
        // sum; without such a node nothing is counted.
        if (engine::Node* g = get_node_or_null(QStringLiteral("/root/Global"))) {
            const double before = g->property("dieError").toDouble();
            g->setProperty("dieError", before + DiceOutcome::error(kind(), sides_, to_make, shown));
        }
    }
    // An ability check against 6 that rolled 4 reads "Ability Check", "D10 <= 6?" and "Pass" on
    // three lines; its dice error is 1 - 0.6 = 0.4.
    tipbox_->tooltip = DiceOutcome::head(kind()) + QString::number(to_make) + QStringLiteral("?\n") +
                       DiceOutcome::text(shown);
}

// The visibility of the effect nodes is the only record of the outcome shown, so it is read back
// from them.
int Dice::shown_effect() const {
    for (int i = 0; i < DiceOutcome::EFFECT_COUNT; ++i)
        if (effects_[size_t(i)]->is_visible()) return i;
    return -1;
}

QString Dice::get_tooltip() const {
    return tipbox_->tooltip;
}

void Dice::on_tip_input(engine::InputEvent* event) {
    // Reacts to the release of the button, not to the press, and only to the left and right
    // buttons.
    if (!event || event->type != engine::InputEvent::Type::MouseButton || event->pressed) return;
    if (event->button != Qt::LeftButton && event->button != Qt::RightButton) return;
    if (tipbox_->tooltip.isEmpty()) return;
    auto* popup = new core::ScrollPopup;
    popup->set_text(tipbox_->tooltip, 600);
    tipbox_->add_child(popup);
    popup->set_global_position(event->position + QPointF(0, core::Tipbox::BELOW_POINTER));
}

// Goes through the global sound request when a core::Global is present, otherwise plays directly.
// Outside the tree it stays silent.
void Dice::play_click() {
    if (!is_inside_tree()) return;
    if (auto* g = qobject_cast<core::Global*>(get_node_or_null(QStringLiteral("/root/Global"))))
        g->sfx_request(click_sound_);
    else
        click_sound_->play();
}

void Dice::_on_Reroll_pressed(bool sound) {
    // Once accepted, the face stands: a late press must not change it or cost luck.
    if (accept_pending_) return;
    if (sound) play_click();
    reroll();
    // Emitted after the roll, so a listener already reads the new die_roll. The word passed tells
    // the owner which kind of change to charge for.
    emit on_Roll_changed(QStringLiteral("reroll"));
}

void Dice::_on_Plus_pressed() {
    // At the top face the press has no effect at all: no click and no signal, so the owner is not
    // asked to charge for it.
    if (accept_pending_ || die_roll >= sides_) return;
    play_click();
    roll_plus1();
    emit on_Roll_changed(QStringLiteral("plus"));
}

void Dice::_on_Minus_pressed() {
    // The same rule at the lower end: a press on face 1 changes nothing and reports nothing.
    if (accept_pending_ || die_roll <= 1) return;
    play_click();
    roll_minus1();
    emit on_Roll_changed(QStringLiteral("minus"));
}

void Dice::_on_Accept_pressed() {
    if (accept_pending_) return;
    // Set at the press, not after the delay, so that reroll, plus and minus presses during the
    // delay cannot alter the accepted face.
    accept_pending_ = true;
    accepted = true;
    play_click();
    // The die gives a little nod as the face is taken.
    if (is_inside_tree()) mesh_->bounce_sphere();
    accept_later();
}

engine::Task<> Dice::accept_later() {
    co_await engine::wait(ACCEPT_DELAY);
    // Because accepted is already true, this hides all four buttons, Accept included, before the
    // owner hears of the acceptance.
    update_button_visibility(false);
    emit on_Roll_accepted();
    accepted_event_.fire();
}

void Dice::release() {
    // A second call must not start a second wait that would free the die again.
    if (released_) return;
    released_ = true;
    hide();
    stop_tumble();
    free_after_click();
}

engine::Task<> Dice::free_after_click() {
    // The click ends early when the die leaves the tree; its end in any form lets the die go.
    if (click_sound_->is_playing()) co_await engine::try_await(click_sound_->ended_event());
    // With no click playing the die is queued for freeing at once, without any wait.
    queue_free();
}

}  // namespace heroes
