/*
 * Builds a fixed showcase scene and makes part of it playable. The card functions compose or load
 * pictures, and the two texture functions paint the table and the panel sheet; build() arranges
 * these with the widgets, lights and particles under one root. It then hands the root to
 * add_play(), which finds the nodes again by name path, so names given in build() must match the
 * paths looked up there. Dragging is handled by make_draggable(), whose lambdas share one small
 * record per card of where it came from.
 */
#include "engine/DemoScene.h"

#include <QHash>
#include <QPointer>
#include <QQuaternion>
#include <algorithm>

#include <QPainter>
#include <cmath>

#include "engine/Area.h"
#include "engine/Button.h"
#include "engine/CardFace.h"
#include "engine/CheckBox.h"
#include "engine/DieView.h"
#include "engine/InputDispatcher.h"
#include "engine/Label.h"
#include "engine/Light2D.h"
#include "engine/Material.h"
#include "engine/NinePatch.h"
#include "engine/Particles.h"
#include "engine/PathFollower.h"
#include "engine/PathLine.h"
#include "engine/Picture.h"
#include "engine/ProgressBar.h"
#include "engine/RichText.h"
#include "engine/RowContainer.h"
#include "engine/ScrollBox.h"
#include "engine/Slider.h"
#include "engine/Sprite.h"
#include "engine/SubViewport.h"
#include "engine/TooltipBox.h"

namespace engine {
namespace {

// These are parts of file names as well as an order: a colour number picks its frame and back by
// its place here, so 4 is blue for both.
const char* const ROOM_NAMES[] = {"red", "yellow", "white", "green", "blue", "purple", "black"};

QString art(const QString& file) {
    return QStringLiteral("assets/art/") + file;
}

struct LootCard {
    // Completes the frame's file name, loot_<kind>.svg, so it must match an existing asset.
    const char* kind;
    const char* title;
    const char* rules;
    int stat;  // CardFace::Stat of the second badge, -1 for none
    int stat_value;
    int value;
};

// The demo's loot: one card of every kind, text made up for showing the frames.
const LootCard LOOT[] = {
    {"weapon", "Sword", "+2 damage while you fight a monster in a dark room.", 2, 2, 3},
    {"potion", "Healing Draught", "Drink it: restore 3 health. Then discard it.", -1, 0, 2},
    {"equipment", "Hooded Lantern", "Look at the top card of any room deck.", -1, 0, 4},
    {"treasure", "Gilded Chalice", "Worth 6 gold when you leave the dungeon alive.", -1, 0, 6},
    {"scroll", "Scroll of Warding", "Cancel one trap. Then the scroll crumbles to dust.", -1, 0, 3},
    {"armor", "Iron Hauberk", "Heavy rings of iron: +2 armour in every fight.", 1, 2, 5},
    {"henchmen", "Torchbearer", "Carries one more loot card for you.", 0, 2, 2},
};

// A carried card is lifted onto the scene's top level, in front of everything; a card resting on the
// altar stays there, above it.
constexpr int LIFTED_Z = 100;
constexpr int RESTING_Z = 1;
// The altar's tint at rest; white, its tint while a card is over it, leaves the texture's own
// colours.
const QColor ALTAR_DIM(150, 150, 150);

// Lets the mouse or a finger carry `card` about: it lifts to the front while dragged, lights the
// altar while over it, and comes to rest on the altar, or goes back where it was picked up.
void make_draggable(Sprite* card, const QString& title, CanvasItem* top, Area* target, CanvasItem* altar,
                    Label* status) {
    // The grab area covers the card and hangs below it, so it moves along with every drag. It sits
    // on no layer itself and looks only for DROP_LAYER, which is where the altar's target is, so
    // cards do not find each other.
    auto* grab = new Area;
    grab->set_name(QStringLiteral("Grab"));
    grab->set_rect(card->get_rect());
    grab->set_collision_layer(0);
    grab->set_collision_mask(DemoScene::DROP_LAYER);
    grab->set_input_pickable(true);
    card->add_child(grab);
    // What put_back() needs to undo a lift. The parent is held by QPointer because it may be
    // deleted while the card is away; the position is local to that parent.
    struct Grip {
        QPointer<Node> home_parent;
        int home_index = 0;
        QPointF home;
        int z = 0;
        bool lifted = false;
    };
    // Shared because the lambdas below capture by copy: lift(), put_back() and the event handler
    // must all see the same record.
    auto grip = std::make_shared<Grip>();
    // The altar, its target, the label and the top level can be deleted before the card, so they
    // are held by guarded pointers and tested at each use. The card itself is a plain pointer,
    // since the grab area is its child and the connection ends with that area.
    const QPointer<CanvasItem> top_ref = top;
    const QPointer<Area> target_ref = target;
    const QPointer<CanvasItem> altar_ref = altar;
    const QPointer<Label> status_ref = status;
    // Asks for the overlaps afresh each time, so the answer fits the card's position after the
    // latest move.
    auto over_target = [grab, target_ref] {
        if (!target_ref) return false;
        const std::vector<Area*> under = grab->get_overlapping_areas();
        return std::find(under.begin(), under.end(), target_ref.data()) != under.end();
    };
    auto light = [altar_ref](bool on) {
        if (altar_ref) altar_ref->set_modulate(on ? QColor(Qt::white) : ALTAR_DIM);
    };
    // Drawing stacks a child among its siblings only, so lifting means moving to the top level.
    auto lift = [card, grip, top_ref] {
        // All of this is read before the card moves: reparenting changes its parent and index, and
        // the z index is overwritten at the end.
        grip->home_parent = card->get_parent();
        grip->home_index = card->get_index();
        grip->home = card->get_position();
        grip->z = card->get_z_index();
        grip->lifted = true;
        if (top_ref && card->get_parent() != top_ref) {
            // A position is relative to the parent, so the global one is read before the move and
            // restored after it; otherwise the card would jump away from the pointer.
            const QPointF at = card->get_global_position();
            card->reparent(top_ref);
            card->set_global_position(at);
            // The hand closes up behind the card.
            if (auto* row = qobject_cast<RowContainer*>(grip->home_parent.data())) row->queue_layout();
        } else if (top_ref) {
            // Already a child of the top level, like the three big cards: moving it to the last
            // place among its siblings is enough.
            top_ref->move_child(card, top_ref->get_child_count() - 1);
        }
        card->set_z_index(LIFTED_Z);
    };
    // Reparenting comes first, so that the card counts among the children when its index is
    // clamped and its saved position is read in the right parent. If it left index 6 and the home
    // now holds 4 children with it, it goes to index 3.
    auto put_back = [card, grip] {
        if (Node* home = grip->home_parent) {
            if (home != card->get_parent()) card->reparent(home);
            home->move_child(card, std::min(grip->home_index, home->get_child_count() - 1));
        }
        card->set_position(grip->home);
        card->set_z_index(grip->z);
    };
    // The grab area is also the connection's context, so the handler goes away with it. Drags move
    // the card and a release ends the carry; presses, and releases without a drag, are only marked
    // handled.
    QObject::connect(grab, &Area::input_event, grab, [=](InputEvent* e) {
        if (e->type == InputEvent::Type::Drag) {
            // Lifting waits for the first drag event rather than the press, so a plain click
            // leaves the card in its place in the hand.
            if (!grip->lifted) lift();
            card->set_global_position(card->get_global_position() + e->relative);
            // Tested after the move, so the altar lights in the same event that brings the card
            // over it.
            light(over_target());
        } else if (InputDispatcher::is_gesture_button(*e) && !e->pressed && grip->lifted) {
            // Cleared before the card lands, so that the next drag records a new home. For a card
            // resting on the altar that home is the altar slot, and a later miss sends it back
            // there.
            grip->lifted = false;
            if (over_target()) {
                // Moves the card by the gap between its drawn centre and the slot: a centre 30
                // units left of the slot shifts it 30 right. This works wherever the card's own
                // origin lies and whatever its scale.
                const QPointF centre = card->get_global_transform().mapRect(card->get_rect()).center();
                card->set_global_position(card->get_global_position() + DemoScene::ALTAR_SLOT - centre);
                card->set_z_index(RESTING_Z);
                if (status_ref) status_ref->set_text(QStringLiteral("%1 rests on the altar").arg(title));
            } else {
                put_back();
            }
            // Dimmed after either outcome, as the carry is over.
            light(false);
        } else if (!InputDispatcher::is_gesture_button(*e)) {
            // Events other than drags and gesture buttons are left unhandled for others to use.
            return;
        }
        e->set_handled();
    });
}

}  // namespace

// Composes each card on first use and keeps it for the life of the program. The index wraps, so 9
// gives entry 2, the Hooded Lantern, and the unsigned cast keeps a negative number within the
// table too.
std::shared_ptr<Picture> DemoScene::loot_card(int i) {
    static std::shared_ptr<Picture> cards[std::size(LOOT)];
    const size_t n = size_t(i) % std::size(LOOT);
    if (cards[n]) return cards[n];
    const LootCard& c = LOOT[n];
    CardFace::Description d;
    d.frame = art(QStringLiteral("cards/frames/loot_%1.svg").arg(QLatin1String(c.kind)));
    d.title = QLatin1String(c.title);
    d.rules = QLatin1String(c.rules);
    // A stat of -1 leaves the second badge unset, so none is drawn. The Sword sets stats[2],
    // Damage, to 2 and then Value to 3.
    if (c.stat >= 0) d.stats[size_t(c.stat)] = c.stat_value;
    d.stats[size_t(CardFace::Stat::Value)] = c.value;
    return cards[n] = CardFace::make(d);
}

std::shared_ptr<Picture> DemoScene::monster_card() {
    CardFace::Description d;
    d.frame = art(QStringLiteral("cards/frames/monster.svg"));
    d.title = QStringLiteral("Barrow Wight");
    d.rules = QStringLiteral("When it wounds a hero, that hero discards a potion.");
    // In the order of CardFace::Stat: health 6, armour 1, damage 3, value 4.
    d.stats = {6, 1, 3, 4};
    // Composed on the first call only; later calls return the same picture.
    static std::shared_ptr<Picture> p = CardFace::make(d);
    return p;
}

// Composes a new face on each call, unlike the loot and monster cards, so a caller that needs it
// often should keep the result. The colour must not be negative, because % keeps the sign and the
// result indexes ROOM_NAMES.
std::shared_ptr<Picture> DemoScene::room_card(int colour) {
    CardFace::Description d;
    d.frame = art(QStringLiteral("cards/frames/room_%1.svg").arg(QLatin1String(ROOM_NAMES[colour % 7])));
    d.title = QStringLiteral("The Flooded Crypt");
    d.rules =
        QStringLiteral("Each hero tests Dexterity; a failure costs 2 health. Whoever passes finds 3 gold.");
    return CardFace::make(d);
}

// Colours past 6 wrap round: 8 gives yellow, entry 1. As in room_card(), the colour must not be
// negative.
std::shared_ptr<Picture> DemoScene::room_back(int colour) {
    return Picture::load(
        art(QStringLiteral("cards/backs/room_%1.svg").arg(QLatin1String(ROOM_NAMES[colour % 7]))));
}

std::shared_ptr<Picture> DemoScene::board_texture() {
    // Stone tiles under a dark rim and a vignette, as a table in torchlight.
    static std::shared_ptr<Picture> p = Picture::from_painter(
        QSizeF(1880, 1040),
        [](QPainter& g) {
            const QRectF all(0, 0, 1880, 1040);
            // The painter's scale as the square root of the area factor: drawing at double size
            // has a determinant of 4 and gives 2. Rotation does not affect it.
            const double scale = std::sqrt(std::abs(g.transform().determinant()));
            const auto stone = Picture::load(art(QStringLiteral("common/textures/stone.svg")));
            // The tile is rendered at the painter's own scale and the brush shrinks it back by the
            // same factor, so the grain keeps its size and stays sharp at every zoom. The brush
            // must be undone this way because the painter would otherwise scale the pixels a
            // second time.
            const QImage& tile = stone->image(scale);
            g.save();
            g.setPen(Qt::NoPen);
            if (!tile.isNull()) {
                QBrush b(tile);
                b.setTransform(QTransform::fromScale(1 / scale, 1 / scale));
                g.setBrush(b);
            } else {
                // Plain dark brown stands in when the stone texture gives no image.
                g.setBrush(QColor(0x2a, 0x24, 0x20));
            }
            g.drawRoundedRect(all, 18, 18);
            // The radius of 1100 just passes the corners, which lie about 1074 from the centre, so
            // they come near the darkest stop, at an alpha of about 193 out of 255.
            QRadialGradient shade(all.center(), 1100);
            shade.setColorAt(0.0, QColor(0, 0, 0, 40));
            shade.setColorAt(0.7, QColor(0, 0, 0, 110));
            shade.setColorAt(1.0, QColor(0, 0, 0, 200));
            g.setBrush(shade);
            g.drawRoundedRect(all, 18, 18);
            g.setBrush(Qt::NoBrush);
            g.setPen(QPen(QColor(0x14, 0x11, 0x0f), 10));
            // A pen is centred on its path, so insetting by 5 puts the outer edge of the 10-wide
            // rim on the picture's edge instead of letting half of it be cut off.
            g.drawRoundedRect(all.adjusted(5, 5, -5, -5), 16, 16);
            g.setPen(QPen(QColor(0x8a, 0x6a, 0x3a), 2));
            // This 2-wide line covers 11 to 13 units from the edge, just inside the rim that ends
            // at 10.
            g.drawRoundedRect(all.adjusted(12, 12, -12, -12), 12, 12);
            g.restore();
        },
        QStringLiteral("board"));
    return p;
}

std::shared_ptr<Picture> DemoScene::parchment_texture() {
    // A parchment sheet with a dark leather rim, for NinePatch panels (margins of 24).
    static std::shared_ptr<Picture> p = Picture::from_painter(
        QSizeF(128, 128),
        [](QPainter& g) {
            const double scale = std::sqrt(std::abs(g.transform().determinant()));
            const auto sheet = Picture::load(art(QStringLiteral("common/textures/parchment.svg")));
            // Rendered at half the painter's scale but shrunk by the full scale below, so the
            // grain shows at half its natural size, which suits a sheet this small.
            const QImage& tile = sheet->image(scale * 0.5);
            g.setPen(QPen(QColor(0x2b, 0x1d, 0x12), 6));
            if (!tile.isNull()) {
                QBrush b(tile);
                b.setTransform(QTransform::fromScale(1 / scale, 1 / scale));
                g.setBrush(b);
            } else {
                g.setBrush(QColor(0xe8, 0xd9, 0xb5));
            }
            // The 6-wide rim fills the outermost 6 units, and the gold line below covers 9 to 11.
            // Both stay within the nine-patch margins of 20 and 24 that the panels use, so
            // stretching a panel does not thicken its sides.
            g.drawRoundedRect(QRectF(3, 3, 122, 122), 14, 14);
            g.setPen(QPen(QColor(0xb0, 0x84, 0x30), 2));
            g.setBrush(Qt::NoBrush);
            g.drawRoundedRect(QRectF(10, 10, 108, 108), 9, 9);
        },
        QStringLiteral("parchment"));
    return p;
}

// Returns the root, already added to the parent. Child order matters, since later siblings are
// drawn over earlier ones of equal z: the board goes in first to lie under the rest.
CanvasItem* DemoScene::build(Node* parent) {
    auto* root = new Control;
    root->set_name(QStringLiteral("Demo"));
    root->set_size(QSizeF(1920, 1080));
    // The root spans the whole scene and has nothing to click itself.
    root->set_mouse_filter(Control::MouseFilter::Ignore);
    parent->add_child(root);
    // Keeps the concrete type of the new node in its result, so the caller can go on with that
    // type's own setters.
    auto add = [](Node* p, auto* n, const QString& name) {
        n->set_name(name);
        p->add_child(n);
        return n;
    };

    auto* board = add(root, new NinePatch, QStringLiteral("Board"));
    board->set_texture(board_texture());
    board->set_position(QPointF(20, 20));
    board->set_size(QSizeF(1880, 1040));

    // A hand of loot along the top at the board's scale, one card of every kind.
    auto* row = add(root, new RowContainer, QStringLiteral("Hand"));
    row->set_position(QPointF(60, 44));
    row->set_size(QSizeF(1300, 240));
    row->set_separation(14);
    for (int i = 0; i < 7; ++i) {
        // add_play() looks these up as "Hand/Card0" to "Hand/Card6" and takes their titles from
        // the same index in LOOT.
        auto* s = add(row, new Sprite(loot_card(i)), QStringLiteral("Card%1").arg(i));
        s->set_scale(QPointF(BOARD_SCALE, BOARD_SCALE));
    }
    // Laid out at once, so the cards have their places before the rest of the scene is built.
    row->layout_children();

    // The decks' backs: map, loot and monster, and below them the seven room decks.
    const char* decks[] = {"map", "loot", "monster_level1"};
    const char* deck_names[] = {"MapBack", "LootBack", "MonsterBack"};
    for (int i = 0; i < 3; ++i) {
        // The three backs stand 180 apart, at x = 1420, 1600 and 1780.
        auto* s = add(
            root,
            new Sprite(Picture::load(art(QStringLiteral("cards/backs/%1.svg").arg(QLatin1String(decks[i]))))),
            QLatin1String(deck_names[i]));
        s->set_scale(QPointF(BOARD_SCALE, BOARD_SCALE));
        s->set_position(QPointF(1420 + i * 180, 160));
    }
    for (int i = 0; i < 7; ++i) {
        auto* s = add(root, new Sprite(room_back(i)), QStringLiteral("Back%1").arg(i));
        s->set_scale(QPointF(0.12, 0.12));
        s->set_position(QPointF(110 + i * 148, 782));
    }

    // A monster with its stats, lit by the torch; a defeated one burning away; a room gone grey;
    // a card turning over.
    auto* monster = add(root, new Sprite(monster_card()), QStringLiteral("Monster"));
    monster->set_position(QPointF(200, 500));
    monster->set_scale(QPointF(0.45, 0.45));
    CardFace::Description ghoul;
    ghoul.frame = art(QStringLiteral("cards/frames/monster.svg"));
    ghoul.title = QStringLiteral("Ghoul");
    ghoul.rules = QStringLiteral("Defeated: it burns away and leaves 2 gold behind.");
    // Armour is set to 0, which still draws a badge; only an unset stat has none.
    ghoul.stats = {4, 0, 2, 2};
    auto* burn = add(root, new Sprite(CardFace::make(ghoul)), QStringLiteral("Burning"));
    burn->set_position(QPointF(485, 500));
    burn->set_scale(QPointF(0.45, 0.45));
    auto dissolve = Material::make(QStringLiteral("burn_dissolve"));
    // Nothing here advances the time, so the card stays part way through burning; the turning card
    // below is held the same way.
    dissolve->set_param("time", 0.3);
    burn->set_material(dissolve);
    auto* grey = add(root, new Sprite(room_card(4)), QStringLiteral("Grey"));
    grey->set_position(QPointF(820, 500));
    grey->set_scale(QPointF(0.33, 0.33));
    grey->set_material(Material::make(QStringLiteral("greyscale")));
    auto* flip = add(root, new Sprite(Picture::load(art(QStringLiteral("cards/backs/loot.svg")))),
                     QStringLiteral("Turning"));
    flip->set_position(QPointF(1150, 500));
    flip->set_scale(QPointF(0.45, 0.45));
    auto turn = Material::make(QStringLiteral("flip"));
    turn->set_param("time", 0.3);
    flip->set_material(turn);

    // A legendary card flying along a curve into the hand.
    auto* path = add(root, new PathLine, QStringLiteral("Flight"));
    path->add_point(QPointF(110, 1015), {}, QPointF(320, -60));
    path->add_point(QPointF(960, 985), QPointF(-300, -60), {});
    path->set_line_width(3);
    path->set_line_color(QColor(0xd4, 0xa4, 0x3a, 150));
    auto* follower = add(path, new PathFollower, QStringLiteral("Follower"));
    CardFace::Description legend;
    legend.frame = art(QStringLiteral("cards/frames/loot_legendary.svg"));
    legend.title = QStringLiteral("Crown of Embers");
    legend.rules = QStringLiteral("Once per dungeon: every hero restores 2 health.");
    legend.stats[size_t(CardFace::Stat::Value)] = 12;
    auto* flyer = add(follower, new Sprite(CardFace::make(legend)), QStringLiteral("FlyingCard"));
    flyer->set_scale(QPointF(0.2, 0.2));
    // Puts the follower 60 percent of the way along the curve; the card, being its child, goes
    // with it.
    follower->set_unit_offset(0.6);

    // Torchlight on the cards of light layer 2 only; the grey room is not on it.
    monster->set_light_mask(1 | 2);
    burn->set_light_mask(1 | 2);
    flip->set_light_mask(1 | 2);
    // The cast is not checked, so the hand may hold only CanvasItems at this point.
    for (Node* c : row->get_children()) qobject_cast<CanvasItem*>(c)->set_light_mask(1 | 2);
    auto* light = add(root, new Light2D, QStringLiteral("Torch"));
    light->set_position(QPointF(330, 420));
    light->set_texture_scale(2.6);
    light->set_color(QColor(0xe0, 0x7a, 0x3a));
    light->set_energy(0.55);
    // A card is lit when its mask shares a bit with this one: 1 | 2 is 3, and 3 & 2 is not zero.
    light->set_range_item_cull_mask(2);

    auto* embers = add(root, new Particles, QStringLiteral("Embers"));
    // Level with the burning card's centre in x and 140 below it. As y grows downwards, the
    // negative gravity draws the embers up across the card.
    embers->set_position(QPointF(485, 640));
    embers->set_amount(40);
    embers->set_lifetime(1.4);
    embers->set_initial_velocity(80);
    embers->set_spread(35);
    embers->set_gravity(QPointF(0, -20));
    embers->set_particle_size(10);

    // Both dice, beside the room decks.
    auto* d6 = add(root, new DieView(DieKind::D6), QStringLiteral("D6"));
    d6->set_position(QPointF(1130, 735));
    d6->set_size(QSizeF(150, 150));
    d6->show_face(5);
    auto* d10 = add(root, new DieView(DieKind::D10), QStringLiteral("D10"));
    d10->set_position(QPointF(1045, 890));
    d10->set_size(QSizeF(140, 140));
    // Quaternion products apply the right-hand side first: the die is turned to show its 7 and
    // then tilted, so that neighbouring faces come into view.
    d10->set_pose(QQuaternion::fromEulerAngles(25, 40, 10) * d10->renderer().pose_for_face(7));

    // A popup panel with a title, formatted text and a button.
    auto* popup = add(root, new NinePatch, QStringLiteral("Popup"));
    popup->set_texture(parchment_texture());
    popup->set_patch_margins(QMarginsF(24, 24, 24, 24));
    popup->set_position(QPointF(1300, 280));
    popup->set_size(QSizeF(440, 440));
    // Above the other nodes of the scene, yet below LIFTED_Z, so a carried card passes over the
    // popup.
    popup->set_z_index(10);
    auto* title = add(popup, new Label(QStringLiteral("The Flooded Crypt")), QStringLiteral("Title"));
    title->set_position(QPointF(20, 24));
    title->set_size(QSizeF(400, 56));
    title->set_font_size(36);
    title->set_bold(true);
    title->set_font_color(QColor(0xe8, 0xb8, 0x4a));
    title->set_outline_size(4);
    title->set_outline_color(QColor(0x2b, 0x1d, 0x12));
    title->set_align(Label::Align::Center);
    auto* body = add(popup, new RichText, QStringLiteral("Body"));
    body->set_position(QPointF(38, 96));
    body->set_size(QSizeF(364, 230));
    // Registered under the name that the img tag in the text below refers to.
    body->add_image(QStringLiteral("coin"),
                    Picture::load(art(QStringLiteral("common/icons/loot_treasure.svg"))));
    body->set_text(QStringLiteral(
        "Water drips from the vaulted stone. Each hero tests <b>Dexterity</b>; a failure costs "
        "<font color='#8e1b1b'><b>2 health</b></font>. Whoever passes finds <font color='#8a6414'>"
        "<b>3 gold</b></font> <img src='coin' width='28' height='28'> in the silt."));
    auto* ok = add(popup, new Button, QStringLiteral("Accept"));
    ok->set_text(QStringLiteral("Accept"));
    ok->set_position(QPointF(120, 350));
    ok->set_size(QSizeF(200, 62));

    auto* end_turn = add(root, new Button, QStringLiteral("EndTurn"));
    end_turn->set_text(QStringLiteral("End Turn"));
    end_turn->set_position(QPointF(1640, 960));
    end_turn->set_size(QSizeF(220, 70));

    auto* check = add(root, new CheckBox, QStringLiteral("Sound"));
    check->set_text(QStringLiteral("Sound effects"));
    check->set_position(QPointF(1320, 730));
    check->set_size(QSizeF(300, 48));
    // Set before add_play() connects the signals, as is the slider's value below, so these
    // starting values do not replace the first message on the altar.
    check->set_pressed(true);
    auto* slider = add(root, new Slider, QStringLiteral("Volume"));
    slider->set_position(QPointF(1320, 792));
    slider->set_size(QSizeF(290, 36));
    slider->set_value(65);
    auto* progress = add(root, new ProgressBar, QStringLiteral("Loading"));
    progress->set_position(QPointF(1320, 845));
    progress->set_size(QSizeF(290, 40));
    progress->set_value(42);

    auto* tip = add(root, new TooltipBox, QStringLiteral("Tip"));
    tip->set_max_width(240);
    tip->set_text(QStringLiteral("Drag loot onto a hero to equip it."));
    tip->popup_at(QPointF(1640, 745));

    // A scrolling list of room backs, scrolled part way down.
    auto* list = add(root, new ScrollBox, QStringLiteral("List"));
    list->set_position(QPointF(1752, 280));
    list->set_size(QSizeF(136, 440));
    // The backs run from white to black, ROOM_NAMES 2 to 6. The last one starts at y = 544, beyond
    // the 440-high view, so there is something to scroll.
    for (int i = 0; i < 5; ++i) {
        auto* s = add(list, new Sprite(room_back(i + 2)), QStringLiteral("Item%1").arg(i));
        // Without centring, the position is the top left corner, which makes the 136 step a plain
        // row height.
        s->set_centered(false);
        s->set_scale(QPointF(0.11, 0.11));
        s->set_position(QPointF(6, i * 136.0));
    }
    list->set_scroll(QPointF(0, 90));

    // A room mark rendered once off screen.
    auto* icon = add(root, new SubViewport, QStringLiteral("Icon"));
    icon->set_position(QPointF(1680, 848));
    icon->set_size(QSizeF(100, 100));
    auto* icon_card =
        add(icon, new Sprite(Picture::load(art(QStringLiteral("common/marks/room_purple.svg")))),
            QStringLiteral("Mark"));
    icon_card->set_position(QPointF(50, 50));
    icon_card->set_scale(QPointF(0.65, 0.65));
    icon_card->set_rotation_degrees(-12);
    // Comes last, so the picture is taken with the mark already centred, scaled and turned.
    icon->render_now();

    // Called once every named node exists, because it finds cards and widgets by their paths.
    add_play(root);
    return root;
}

// Adds the altar and wires up the cards and widgets that build() made. Each lookup is tested, so a
// node that was renamed or left out just stays inactive.
void DemoScene::add_play(CanvasItem* root) {
    auto add = [](Node* p, auto* n, const QString& name) {
        n->set_name(name);
        p->add_child(n);
        return n;
    };
    // The drop target: a panel that lights up while a card is carried over it.
    auto* altar = add(root, new NinePatch, QStringLiteral("Altar"));
    altar->set_texture(parchment_texture());
    altar->set_patch_margins(QMarginsF(20, 20, 20, 20));
    altar->set_position(ALTAR_RECT.topLeft());
    altar->set_size(ALTAR_RECT.size());
    altar->set_modulate(ALTAR_DIM);
    altar->set_mouse_filter(Control::MouseFilter::Ignore);
    auto* target = add(altar, new Area, QStringLiteral("Target"));
    // In the altar's own coordinates, hence the corner at zero: the whole panel accepts a drop.
    target->set_rect(QRectF(QPointF(), ALTAR_RECT.size()));
    // The target can be found but looks for nothing, the reverse of the grab areas on the cards.
    target->set_collision_layer(DROP_LAYER);
    target->set_collision_mask(0);
    auto* status =
        add(altar, new Label(QStringLiteral("Drag a card onto the altar")), QStringLiteral("Status"));
    status->set_position(QPointF(16, 10));
    // The label starts 16 in and is 80 narrower than the slot's offset in the altar, so it ends 64
    // short of the slot's centre and leaves room for a resting card.
    status->set_size(QSizeF(ALTAR_SLOT.x() - ALTAR_RECT.left() - 80, ALTAR_RECT.height() - 20));
    status->set_font_size(26);
    status->set_bold(true);
    status->set_font_color(QColor(0x2b, 0x1d, 0x12));
    status->set_align(Label::Align::Center);
    status->set_valign(Label::Align::Center);
    status->set_autowrap(true);
    status->set_mouse_filter(Control::MouseFilter::Ignore);

    // The count must match both the hand made in build() and LOOT, whose titles name the cards in
    // the messages.
    for (int i = 0; i < 7; ++i)
        if (auto* card = root->get_node_as<Sprite>(QStringLiteral("Hand/Card%1").arg(i)))
            make_draggable(card, QLatin1String(LOOT[i].title), root, target, altar, status);
    // Node names with the words for the message, as in "The ghoul rests on the altar".
    const std::pair<const char*, const char*> big[] = {
        {"Burning", "The ghoul"}, {"Grey", "The crypt"}, {"Turning", "The turning card"}};
    for (const auto& [name, title] : big)
        if (auto* card = root->get_node_as<Sprite>(QLatin1String(name)))
            make_draggable(card, QLatin1String(title), root, target, altar, status);

    // The widgets say what they got.
    auto say = [status](const QString& text) { status->set_text(text); };
    // The label is the context of this and the following connections, so Qt drops them when it is
    // deleted and its plain pointer in say() is not used after that.
    if (auto* b = root->get_node_as<Button>(QStringLiteral("EndTurn")))
        QObject::connect(b, &Button::pressed, status, [say] { say(QStringLiteral("End Turn pressed")); });
    if (auto* b = root->get_node_as<Button>(QStringLiteral("Popup/Accept")))
        QObject::connect(b, &Button::pressed, status, [say] { say(QStringLiteral("Accepted")); });
    if (auto* c = root->get_node_as<CheckBox>(QStringLiteral("Sound")))
        QObject::connect(c, &Button::toggled, status, [say](bool on) {
            say(on ? QStringLiteral("Sound on") : QStringLiteral("Sound off"));
        });
    if (auto* v = root->get_node_as<Slider>(QStringLiteral("Volume")))
        QObject::connect(v, &Slider::value_changed, status,
                         [say](double x) { say(QStringLiteral("Volume %1").arg(x)); });
}

}  // namespace engine
