#include "engine/DemoScene.h"

#include <QHash>
#include <QPointer>
#include <QQuaternion>
#include <algorithm>

#include "engine/Area.h"
#include "engine/Button.h"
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

// The seven room shapes: diamond, triangle, circle, club, square, star, cross.
QString shape_path(int shape, double cx, double cy, double r) {
    switch (shape % 7) {
        case 0:
            return QStringLiteral("<path d='M%1 %2 L%3 %4 L%1 %5 L%6 %4 Z'/>")
                .arg(cx)
                .arg(cy - r)
                .arg(cx + r * 0.75)
                .arg(cy)
                .arg(cy + r)
                .arg(cx - r * 0.75);
        case 1:
            return QStringLiteral("<path d='M%1 %2 L%3 %4 L%5 %4 Z'/>")
                .arg(cx)
                .arg(cy - r)
                .arg(cx + r)
                .arg(cy + r * 0.8)
                .arg(cx - r);
        case 2:
            return QStringLiteral("<circle cx='%1' cy='%2' r='%3' fill='none' stroke-width='%4'/>")
                .arg(cx)
                .arg(cy)
                .arg(r * 0.8)
                .arg(r * 0.3);
        case 3:
            return QStringLiteral(
                       "<circle cx='%1' cy='%2' r='%4'/><circle cx='%3' cy='%5' r='%4'/><circle cx='%6' "
                       "cy='%5' r='%4'/><rect x='%7' y='%2' width='%8' height='%9'/>")
                .arg(cx)
                .arg(cy - r * 0.45)
                .arg(cx - r * 0.5)
                .arg(r * 0.42)
                .arg(cy + r * 0.15)
                .arg(cx + r * 0.5)
                .arg(cx - r * 0.12)
                .arg(r * 0.24)
                .arg(r);
        case 4:
            return QStringLiteral("<rect x='%1' y='%2' width='%3' height='%3'/>")
                .arg(cx - r * 0.75)
                .arg(cy - r * 0.75)
                .arg(r * 1.5);
        case 5:
            return QStringLiteral("<path d='M%1 %2 Q%1 %3 %4 %3 Q%1 %3 %1 %5 Q%1 %3 %6 %3 Q%1 %3 %1 %2 Z'/>")
                .arg(cx)
                .arg(cy - r)
                .arg(cy)
                .arg(cx + r)
                .arg(cy + r)
                .arg(cx - r);
        default:
            return QStringLiteral(
                       "<rect x='%1' y='%2' width='%3' height='%4'/><rect x='%2b' y='%1b' width='%4' "
                       "height='%3'/>")
                .replace(QStringLiteral("%2b"), QString::number(cx - r))
                .replace(QStringLiteral("%1b"), QString::number(cy - r * 0.28))
                .arg(cx - r * 0.28)
                .arg(cy - r)
                .arg(r * 0.56)
                .arg(r * 2);
    }
}

QString esc(QString s) {
    return s.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
}

const QColor ROOM_COLOURS[] = {QColor(0xb3, 0x36, 0x2c), QColor(0xd9, 0xb0, 0x2f), QColor(0xe9, 0xe4, 0xd8),
                               QColor(0x4c, 0x8a, 0x3f), QColor(0x38, 0x67, 0xa8), QColor(0x7b, 0x4b, 0x9a),
                               QColor(0x1d, 0x1a, 0x1a)};

// A carried card is lifted onto the scene's top level, in front of everything; a card resting on the
// altar stays there, above it.
constexpr int LIFTED_Z = 100;
constexpr int RESTING_Z = 1;
const QColor ALTAR_DIM(150, 150, 150);

// Lets the mouse or a finger carry `card` about: it lifts to the front while dragged, lights the
// altar while over it, and comes to rest on the altar, or goes back where it was picked up.
void make_draggable(Sprite* card, const QString& title, CanvasItem* top, Area* target, CanvasItem* altar,
                    Label* status) {
    auto* grab = new Area;
    grab->set_name(QStringLiteral("Grab"));
    grab->set_rect(card->get_rect());
    grab->set_collision_layer(0);
    grab->set_collision_mask(DemoScene::DROP_LAYER);
    grab->set_input_pickable(true);
    card->add_child(grab);
    struct Grip {
        QPointer<Node> home_parent;
        int home_index = 0;
        QPointF home;
        int z = 0;
        bool lifted = false;
    };
    auto grip = std::make_shared<Grip>();
    const QPointer<CanvasItem> top_ref = top;
    const QPointer<Area> target_ref = target;
    const QPointer<CanvasItem> altar_ref = altar;
    const QPointer<Label> status_ref = status;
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
        grip->home_parent = card->get_parent();
        grip->home_index = card->get_index();
        grip->home = card->get_position();
        grip->z = card->get_z_index();
        grip->lifted = true;
        if (top_ref && card->get_parent() != top_ref) {
            const QPointF at = card->get_global_position();
            card->reparent(top_ref);
            card->set_global_position(at);
            // The hand closes up behind the card.
            if (auto* row = qobject_cast<RowContainer*>(grip->home_parent.data())) row->queue_layout();
        } else if (top_ref) {
            top_ref->move_child(card, top_ref->get_child_count() - 1);
        }
        card->set_z_index(LIFTED_Z);
    };
    auto put_back = [card, grip] {
        if (Node* home = grip->home_parent) {
            if (home != card->get_parent()) card->reparent(home);
            home->move_child(card, std::min(grip->home_index, home->get_child_count() - 1));
        }
        card->set_position(grip->home);
        card->set_z_index(grip->z);
    };
    QObject::connect(grab, &Area::input_event, grab, [=](InputEvent* e) {
        if (e->type == InputEvent::Type::Drag) {
            if (!grip->lifted) lift();
            card->set_global_position(card->get_global_position() + e->relative);
            light(over_target());
        } else if (InputDispatcher::is_gesture_button(*e) && !e->pressed && grip->lifted) {
            grip->lifted = false;
            if (over_target()) {
                const QPointF centre = card->get_global_transform().mapRect(card->get_rect()).center();
                card->set_global_position(card->get_global_position() + DemoScene::ALTAR_SLOT - centre);
                card->set_z_index(RESTING_Z);
                if (status_ref) status_ref->set_text(QStringLiteral("%1 rests on the altar").arg(title));
            } else {
                put_back();
            }
            light(false);
        } else if (!InputDispatcher::is_gesture_button(*e)) {
            return;
        }
        e->set_handled();
    });
}

}  // namespace

std::shared_ptr<Picture> DemoScene::card_face(const QString& title, const QString& kind, const QColor& accent,
                                              int shape) {
    const QString svg =
        QStringLiteral(
            "<svg xmlns='http://www.w3.org/2000/svg' width='250' height='350' viewBox='0 0 250 350'>"
            "<defs><linearGradient id='p' x1='0' y1='0' x2='0' y2='1'><stop offset='0' stop-color='#e8d9b5'/>"
            "<stop offset='1' stop-color='#c9b48a'/></linearGradient>"
            "<radialGradient id='a' cx='0.5' cy='0.4' r='0.7'><stop offset='0' stop-color='%3'/>"
            "<stop offset='1' stop-color='#2a2420'/></radialGradient></defs>"
            "<rect x='3' y='3' width='244' height='344' rx='16' fill='#2a2420' stroke='#14110f' "
            "stroke-width='6'/>"
            "<rect x='12' y='12' width='226' height='326' rx='10' fill='url(#p)' stroke='#d4a43a' "
            "stroke-width='3'/>"
            "<rect x='18' y='18' width='214' height='44' rx='6' fill='#2b1d12'/>"
            "<text x='125' y='49' font-family='EB Garamond, DejaVu Serif' font-size='26' font-weight='bold' "
            "text-anchor='middle' fill='#e8d9b5'>%1</text>"
            "<rect x='24' y='70' width='202' height='150' rx='6' fill='url(#a)' stroke='#2b1d12' "
            "stroke-width='3'/>"
            "<g fill='#d4a43a' stroke='#14110f' stroke-width='4'>%4</g>"
            "<text x='125' y='250' font-family='EB Garamond, DejaVu Serif' font-size='20' "
            "font-style='italic' "
            "text-anchor='middle' fill='#2b1d12'>%2</text>"
            "<circle cx='40' cy='312' r='20' fill='#8e1b1b' stroke='#14110f' stroke-width='3'/>"
            "<text x='40' y='320' font-family='DejaVu Sans' font-size='22' font-weight='bold' "
            "text-anchor='middle' "
            "fill='#e8d9b5' stroke='#14110f' stroke-width='1'>%5</text>"
            "<circle cx='210' cy='312' r='20' fill='#4a4038' stroke='#14110f' stroke-width='3'/>"
            "<text x='210' y='320' font-family='DejaVu Sans' font-size='22' font-weight='bold' "
            "text-anchor='middle' "
            "fill='#e8d9b5' stroke='#14110f' stroke-width='1'>%6</text></svg>")
            .arg(esc(title), esc(kind), accent.name(), shape_path(shape, 125, 145, 48))
            .arg(2 + shape % 5)
            .arg(1 + shape % 3);
    return Picture::from_svg_data(svg.toUtf8(), QStringLiteral("card ") + title);
}

std::shared_ptr<Picture> DemoScene::card_back(const QColor& colour, int shape) {
    const QString svg =
        QStringLiteral(
            "<svg xmlns='http://www.w3.org/2000/svg' width='250' height='350' viewBox='0 0 250 350'>"
            "<defs><radialGradient id='b' cx='0.5' cy='0.5' r='0.7'><stop offset='0' stop-color='%1'/>"
            "<stop offset='1' stop-color='#14110f'/></radialGradient></defs>"
            "<rect x='3' y='3' width='244' height='344' rx='16' fill='url(#b)' stroke='#14110f' "
            "stroke-width='6'/>"
            "<rect x='16' y='16' width='218' height='318' rx='10' fill='none' stroke='#d4a43a' "
            "stroke-width='3'/>"
            "<g fill='%1' stroke='#e8d9b5' stroke-width='5'>%2</g></svg>")
            .arg(colour.name(), shape_path(shape, 125, 175, 60));
    return Picture::from_svg_data(svg.toUtf8(), QStringLiteral("card back"));
}

std::shared_ptr<Picture> DemoScene::board_texture() {
    static std::shared_ptr<Picture> p = Picture::from_svg_data(
        QByteArrayLiteral(
            "<svg xmlns='http://www.w3.org/2000/svg' width='96' height='96' viewBox='0 0 96 96'>"
            "<rect width='96' height='96' rx='12' fill='#2a2420' stroke='#14110f' stroke-width='6'/>"
            "<rect x='8' y='8' width='80' height='80' rx='8' fill='#2a2420' stroke='#4a4038' "
            "stroke-width='3'/></svg>"),
        QStringLiteral("board"));
    return p;
}

std::shared_ptr<Picture> DemoScene::parchment_texture() {
    static std::shared_ptr<Picture> p = Picture::from_svg_data(
        QByteArrayLiteral(
            "<svg xmlns='http://www.w3.org/2000/svg' width='96' height='96' viewBox='0 0 96 96'>"
            "<defs><radialGradient id='g' cx='0.5' cy='0.5' r='0.75'><stop offset='0' "
            "stop-color='#e8d9b5'/><stop offset='0.8' stop-color='#c9b48a'/><stop offset='1' "
            "stop-color='#8a7450'/></radialGradient></defs>"
            "<rect x='2' y='2' width='92' height='92' rx='10' fill='url(#g)' stroke='#2b1d12' "
            "stroke-width='4'/></svg>"),
        QStringLiteral("parchment"));
    return p;
}

CanvasItem* DemoScene::build(Node* parent) {
    auto* root = new Control;
    root->set_name(QStringLiteral("Demo"));
    root->set_size(QSizeF(1920, 1080));
    root->set_mouse_filter(Control::MouseFilter::Ignore);
    parent->add_child(root);
    auto add = [](Node* p, auto* n, const QString& name) {
        n->set_name(name);
        p->add_child(n);
        return n;
    };

    auto* board = add(root, new NinePatch, QStringLiteral("Board"));
    board->set_texture(board_texture());
    board->set_patch_margins(QMarginsF(24, 24, 24, 24));
    board->set_position(QPointF(20, 20));
    board->set_size(QSizeF(1880, 1040));

    // A row of small cards along the top, as the decks show them.
    auto* row = add(root, new RowContainer, QStringLiteral("Hand"));
    row->set_position(QPointF(60, 50));
    row->set_size(QSizeF(1000, 340));
    row->set_separation(14);
    const char* titles[] = {"Sword", "Potion", "Torch", "Skeleton", "Wall", "Coin", "Scroll"};
    const char* kinds[] = {"Weapon", "Potion", "Equipment", "Monster", "Room", "Treasure", "Scroll"};
    for (int i = 0; i < 7; ++i) {
        auto* s = add(
            row, new Sprite(card_face(QLatin1String(titles[i]), QLatin1String(kinds[i]), ROOM_COLOURS[i], i)),
            QStringLiteral("Card%1").arg(i));
        s->set_scale(QPointF(0.45, 0.45));
    }
    row->layout_children();

    // Card backs of the seven room decks.
    for (int i = 0; i < 7; ++i) {
        auto* s = add(root, new Sprite(card_back(ROOM_COLOURS[i], i)), QStringLiteral("Back%1").arg(i));
        s->set_scale(QPointF(0.28, 0.28));
        s->set_position(QPointF(1140 + i * 76, 110));
    }

    // Cards with materials: burning, grey, turning over.
    auto* burn = add(
        root, new Sprite(card_face(QStringLiteral("Ghoul"), QStringLiteral("Monster"), ROOM_COLOURS[0], 3)),
        QStringLiteral("Burning"));
    burn->set_position(QPointF(200, 520));
    burn->set_scale(QPointF(0.75, 0.75));
    auto dissolve = Material::make(QStringLiteral("burn_dissolve"));
    dissolve->set_param("time", 0.45);
    burn->set_material(dissolve);
    auto* grey =
        add(root, new Sprite(card_face(QStringLiteral("Crypt"), QStringLiteral("Room"), ROOM_COLOURS[4], 4)),
            QStringLiteral("Grey"));
    grey->set_position(QPointF(420, 520));
    grey->set_scale(QPointF(0.75, 0.75));
    grey->set_material(Material::make(QStringLiteral("greyscale")));
    auto* flip = add(root, new Sprite(card_back(ROOM_COLOURS[5], 5)), QStringLiteral("Turning"));
    flip->set_position(QPointF(640, 520));
    flip->set_scale(QPointF(0.75, 0.75));
    auto turn = Material::make(QStringLiteral("flip"));
    turn->set_param("time", 0.55);
    flip->set_material(turn);

    // A card flying along a curve.
    auto* path = add(root, new PathLine, QStringLiteral("Flight"));
    path->add_point(QPointF(120, 960), {}, QPointF(200, -260));
    path->add_point(QPointF(820, 800), QPointF(-220, -120), {});
    path->set_line_width(3);
    path->set_line_color(QColor(0xd4, 0xa4, 0x3a, 150));
    auto* follower = add(path, new PathFollower, QStringLiteral("Follower"));
    auto* flyer =
        add(follower,
            new Sprite(card_face(QStringLiteral("Key"), QStringLiteral("Treasure"), ROOM_COLOURS[1], 1)),
            QStringLiteral("FlyingCard"));
    flyer->set_scale(QPointF(0.45, 0.45));
    follower->set_unit_offset(0.6);

    // Torchlight on the cards of light layer 2 only; the grey card is not on it.
    burn->set_light_mask(1 | 2);
    flip->set_light_mask(1 | 2);
    for (Node* c : row->get_children()) qobject_cast<CanvasItem*>(c)->set_light_mask(1 | 2);
    auto* light = add(root, new Light2D, QStringLiteral("Torch"));
    light->set_position(QPointF(520, 300));
    light->set_texture_scale(3.0);
    light->set_color(QColor(0xe0, 0x66, 0x2a));
    light->set_energy(0.7);
    light->set_range_item_cull_mask(2);

    auto* embers = add(root, new Particles, QStringLiteral("Embers"));
    embers->set_position(QPointF(330, 760));
    embers->set_amount(40);
    embers->set_lifetime(1.6);
    embers->set_initial_velocity(90);
    embers->set_spread(35);
    embers->set_gravity(QPointF(0, -20));
    embers->set_particle_size(12);

    // Both dice.
    auto* d6 = add(root, new DieView(DieKind::D6), QStringLiteral("D6"));
    d6->set_position(QPointF(900, 500));
    d6->set_size(QSizeF(170, 170));
    d6->show_face(5);
    auto* d10 = add(root, new DieView(DieKind::D10), QStringLiteral("D10"));
    d10->set_position(QPointF(900, 700));
    d10->set_size(QSizeF(170, 170));
    d10->set_pose(QQuaternion::fromEulerAngles(25, 40, 10) * d10->renderer().pose_for_face(7));

    // A popup panel with a title and formatted text.
    auto* popup = add(root, new NinePatch, QStringLiteral("Popup"));
    popup->set_texture(parchment_texture());
    popup->set_patch_margins(QMarginsF(20, 20, 20, 20));
    popup->set_position(QPointF(1140, 260));
    popup->set_size(QSizeF(440, 440));
    popup->set_z_index(10);
    auto* title = add(popup, new Label(QStringLiteral("The Sunken Crypt")), QStringLiteral("Title"));
    title->set_position(QPointF(30, 22));
    title->set_size(QSizeF(380, 60));
    title->set_font_size(40);
    title->set_bold(true);
    title->set_font_color(QColor(0xd4, 0xa4, 0x3a));
    title->set_outline_size(3);
    title->set_outline_color(QColor(0x2b, 0x1d, 0x12));
    title->set_align(Label::Align::Center);
    auto* body = add(popup, new RichText, QStringLiteral("Body"));
    body->set_position(QPointF(40, 96));
    body->set_size(QSizeF(370, 230));
    body->add_image(QStringLiteral("coin"), card_back(ROOM_COLOURS[1], 1));
    body->set_text(QStringLiteral(
        "Water drips from the vaulted stone. Each hero tests <b>Dexterity</b>; a failure costs "
        "<font color='#8e1b1b'><b>2 health</b></font>. Whoever passes finds <font color='#8a6414'>"
        "<b>3 gold</b></font> <img src='coin' width='22' height='31'> in the silt."));
    auto* ok = add(popup, new Button, QStringLiteral("Accept"));
    ok->set_text(QStringLiteral("Accept"));
    ok->set_position(QPointF(120, 350));
    ok->set_size(QSizeF(200, 64));

    auto* end_turn = add(root, new Button, QStringLiteral("EndTurn"));
    end_turn->set_text(QStringLiteral("End Turn"));
    end_turn->set_position(QPointF(1640, 960));
    end_turn->set_size(QSizeF(220, 70));

    auto* check = add(root, new CheckBox, QStringLiteral("Sound"));
    check->set_text(QStringLiteral("Sound effects"));
    check->set_position(QPointF(1140, 720));
    check->set_size(QSizeF(300, 48));
    check->set_pressed(true);
    auto* slider = add(root, new Slider, QStringLiteral("Volume"));
    slider->set_position(QPointF(1140, 790));
    slider->set_size(QSizeF(300, 36));
    slider->set_value(65);
    auto* progress = add(root, new ProgressBar, QStringLiteral("Loading"));
    progress->set_position(QPointF(1140, 850));
    progress->set_size(QSizeF(420, 40));
    progress->set_value(42);

    auto* tip = add(root, new TooltipBox, QStringLiteral("Tip"));
    tip->set_max_width(330);
    tip->set_text(QStringLiteral("Drag loot onto a hero to equip it."));
    tip->popup_at(QPointF(1500, 720));

    // A scrolling list of cards, scrolled part way down.
    auto* list = add(root, new ScrollBox, QStringLiteral("List"));
    list->set_position(QPointF(1620, 260));
    list->set_size(QSizeF(240, 420));
    for (int i = 0; i < 5; ++i) {
        auto* s = add(list, new Sprite(card_back(ROOM_COLOURS[(i + 2) % 7], i + 2)),
                      QStringLiteral("Item%1").arg(i));
        s->set_centered(false);
        s->set_scale(QPointF(0.45, 0.45));
        s->set_position(QPointF(64, i * 170.0));
    }
    list->set_scroll(QPointF(0, 90));

    // An icon rendered once off screen.
    auto* icon = add(root, new SubViewport, QStringLiteral("Icon"));
    icon->set_position(QPointF(1060, 920));
    icon->set_size(QSizeF(120, 120));
    auto* icon_card = add(icon, new Sprite(card_back(ROOM_COLOURS[6], 6)), QStringLiteral("Mark"));
    icon_card->set_position(QPointF(60, 60));
    icon_card->set_scale(QPointF(0.3, 0.3));
    icon_card->set_rotation_degrees(-12);
    icon->render_now();

    add_play(root);
    return root;
}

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
    target->set_rect(QRectF(QPointF(), ALTAR_RECT.size()));
    target->set_collision_layer(DROP_LAYER);
    target->set_collision_mask(0);
    auto* status =
        add(altar, new Label(QStringLiteral("Drag a card onto the altar")), QStringLiteral("Status"));
    status->set_position(QPointF(16, 10));
    status->set_size(QSizeF(ALTAR_SLOT.x() - ALTAR_RECT.left() - 80, ALTAR_RECT.height() - 20));
    status->set_font_size(26);
    status->set_bold(true);
    status->set_font_color(QColor(0x2b, 0x1d, 0x12));
    status->set_align(Label::Align::Center);
    status->set_valign(Label::Align::Center);
    status->set_autowrap(true);
    status->set_mouse_filter(Control::MouseFilter::Ignore);

    const char* titles[] = {"Sword", "Potion", "Torch", "Skeleton", "Wall", "Coin", "Scroll"};
    for (int i = 0; i < 7; ++i)
        if (auto* card = root->get_node_as<Sprite>(QStringLiteral("Hand/Card%1").arg(i)))
            make_draggable(card, QLatin1String(titles[i]), root, target, altar, status);
    const std::pair<const char*, const char*> big[] = {
        {"Burning", "The ghoul"}, {"Grey", "The crypt"}, {"Turning", "The turning card"}};
    for (const auto& [name, title] : big)
        if (auto* card = root->get_node_as<Sprite>(QLatin1String(name)))
            make_draggable(card, QLatin1String(title), root, target, altar, status);

    // The widgets say what they got.
    auto say = [status](const QString& text) { status->set_text(text); };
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
