/*
 * Turns a figure's JSON file into a tree of bones with keyframe animations, and plays its idle,
 * death and collapse. set_figure takes a ready Rig from a cache or has build_rig make one, then
 * puts fresh nodes under the figure. The body hangs from the Rig child and is driven by the
 * figure's own player; the skeleton hangs from a hidden Skeleton child with a second player. When
 * the figure dies, death_animation reveals that skeleton while the body burns and afterwards lets
 * it collapse.
 */
#include "heroes/Animated.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <cmath>
#include <memory>
#include <vector>

#include "core/Global.h"
#include "engine/Animation.h"
#include "engine/AnimationPlayer.h"
#include "engine/AudioPlayer.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/SceneRegistry.h"
#include "engine/Sprite.h"
#include "engine/Storage.h"
#include "engine/Tween.h"
#include "heroes/Rendered.h"
#include "heroes/Skeleton.h"

namespace heroes {

GLOAM_REGISTER_CLASS(Animated, "figure", "death_stance", "collapse_anim");
GLOAM_REGISTER_SCENE("Heroes/HeroesAnimated/Animated", Animated);

namespace {

// Eased in-between keys per stretch between two poses: linear keys alone move like a robot.
constexpr int EASE_STEPS = 4;
// Node name of the body's root; build_rig also puts it in front of the body's track paths, so the
// two have to agree.
const QString RIG = QStringLiteral("Rig");
const QString ART = QStringLiteral("Art");

// Smoothstep: flat at both ends, so a bone speeds up and slows down between poses. A quarter of
// the way gives 0.15625, the middle 0.5.
double ease(double t) {
    return t * t * (3.0 - 2.0 * t);
}

QString figure_file(const QString& name) {
    return engine::Storage::data_path(QStringLiteral("data/figures/") + name + QStringLiteral(".json"));
}

QPointF point_of(const QJsonValue& v, QPointF fallback = {}) {
    const QJsonArray a = v.toArray();
    return a.size() == 2 ? QPointF(a[0].toDouble(), a[1].toDouble()) : fallback;
}

struct BonePose {
    double angle = 0;
    QPointF shift;
};

BonePose bone_pose(const QJsonValue& v) {
    // A pose gives a bone either a plain number, the angle, or an array of angle, x and y. Entries
    // missing from the array read as 0.
    if (v.isArray()) {
        const QJsonArray a = v.toArray();
        return {a.at(0).toDouble(), QPointF(a.at(1).toDouble(), a.at(2).toDouble())};
    }
    return {v.toDouble(), {}};
}

// A bone of a rig as its file gives it, checked once; its path from the rig root and rest position
// feed the animation tracks.
struct BoneSpec {
    QString name;
    QString parent;
    // Names joined with slashes from the rig root, such as hip/torso/arm for an arm whose parent
    // is a torso on the hip.
    QString path;
    QPointF at;
    bool behind = false;
    QString art;
    QPointF offset;
    // Below 1 the art is darkened by a grey tint; at 1 or above it is left as drawn.
    double shade = 1.0;
};

struct BuiltBone {
    QString path;
    QPointF rest;
};

// The valid bones of a table, in order; a bad bone is reported and left out.
std::vector<BoneSpec> read_bones(const QJsonArray& bones, const QString& file,
                                 QHash<QString, BuiltBone>* built) {
    std::vector<BoneSpec> specs;
    for (const QJsonValue& bv : bones) {
        const QJsonObject b = bv.toObject();
        BoneSpec spec;
        spec.name = b.value(QStringLiteral("name")).toString();
        spec.parent = b.value(QStringLiteral("parent")).toString();
        // built holds the bones accepted so far. A name may appear once, and a parent has to come
        // before its children in the table; a bone left out here takes its descendants with it,
        // since they no longer find their parent.
        if (spec.name.isEmpty() || built->contains(spec.name)) {
            engine::Log::error(
                QStringLiteral("%1: a bone without a name or named twice (\"%2\")").arg(file, spec.name));
            continue;
        }
        if (!spec.parent.isEmpty() && !built->contains(spec.parent)) {
            engine::Log::error(QStringLiteral("%1: bone \"%2\" names parent \"%3\" before it exists")
                                   .arg(file, spec.name, spec.parent));
            continue;
        }
        spec.at = point_of(b.value(QStringLiteral("at")));
        spec.behind = b.value(QStringLiteral("behind")).toBool();
        spec.art = b.value(QStringLiteral("art")).toString();
        spec.offset = point_of(b.value(QStringLiteral("offset")));
        spec.shade = b.value(QStringLiteral("shade")).toDouble(1.0);
        const QString ppath =
            spec.parent.isEmpty() ? QString() : built->value(spec.parent).path + QLatin1Char('/');
        spec.path = ppath + spec.name;
        built->insert(spec.name, {spec.path, spec.at});
        specs.push_back(std::move(spec));
    }
    return specs;
}

void build_bones(engine::CanvasItem* root, const std::vector<BoneSpec>& specs) {
    QHash<QString, engine::CanvasItem*> nodes;
    for (const BoneSpec& b : specs) {
        // read_bones let through just those bones whose parent came earlier, so the lookup finds a
        // node made in a previous turn of the loop.
        engine::CanvasItem* parent = b.parent.isEmpty() ? root : nodes.value(b.parent);
        auto* bone = new engine::CanvasItem;
        bone->set_name(b.name);
        bone->set_position(b.at);
        // A bone drawn under its parent's part goes just before that part among the siblings.
        parent->add_child(bone);
        if (b.behind)
            if (engine::Node* art = parent->get_node_or_null(ART)) parent->move_child(bone, art->get_index());
        if (!b.art.isEmpty()) {
            auto* art = new engine::Sprite;
            art->set_name(ART);
            art->set_centered(false);
            art->set_texture_path(b.art);
            art->set_offset(b.offset);
            if (b.shade < 1.0)
                art->set_self_modulate(QColor::fromRgbF(float(b.shade), float(b.shade), float(b.shade)));
            bone->add_child(art);
        }
        nodes.insert(b.name, bone);
    }
}

// The animations of a table: pose keys become eased rotation tracks (and a position track for a
// bone whose pose moves it); calls go on one method track on the figure.
void build_animations(std::vector<engine::Animation>* out, const QJsonObject& table, const QJsonObject& poses,
                      const QHash<QString, BuiltBone>& bones, const QString& prefix, const QString& caller,
                      const QString& file) {
    for (auto it = table.begin(); it != table.end(); ++it) {
        const QJsonObject a = it.value().toObject();
        const double length = a.value(QStringLiteral("length")).toDouble();
        engine::Animation anim(it.key(), length, a.value(QStringLiteral("loop")).toBool());
        struct Key {
            double time;
            QJsonObject pose;
        };
        std::vector<Key> keys;
        for (const QJsonValue& kv : a.value(QStringLiteral("keys")).toArray()) {
            const QJsonArray k = kv.toArray();
            const QString pose = k.at(1).toString();
            if (!poses.contains(pose)) {
                engine::Log::error(
                    QStringLiteral("%1: animation %2 uses unknown pose \"%3\"").arg(file, it.key(), pose));
                continue;
            }
            keys.push_back({k.at(0).toDouble(), poses.value(pose).toObject()});
        }
        // Bones named by a pose but unknown to this rig are dropped: body and skeleton share one
        // pose table, and each picks out its own. With no valid key the list stays empty, which is
        // what lets keys.front() be used below.
        QStringList names;
        for (const Key& k : keys)
            for (const QString& b : k.pose.keys())
                if (!names.contains(b) && bones.contains(b)) names << b;
        for (const QString& b : names) {
            const BuiltBone& bone = bones.value(b);
            const int rot = anim.add_property_track(prefix + bone.path, "rotation_degrees");
            int pos = -1;
            for (const Key& k : keys)
                if (k.pose.value(b).isArray()) pos = anim.add_property_track(prefix + bone.path, "position");
            // A bone the first pose leaves out starts at angle 0 without shift, as an undefined
            // value reads as 0.
            BonePose last = bone_pose(keys.front().pose.value(b));
            double last_t = keys.front().time;
            auto put = [&](double t, const BonePose& p) {
                anim.add_key(rot, t, p.angle);
                // The track holds absolute positions, so the pose's shift is added to where the
                // bone rests.
                if (pos >= 0) anim.add_key(pos, t, bone.rest + p.shift);
            };
            put(last_t, last);
            for (size_t i = 1; i < keys.size(); ++i) {
                // A bone a pose leaves out holds where it was.
                const BonePose next = keys[i].pose.contains(b) ? bone_pose(keys[i].pose.value(b)) : last;
                // Times step evenly and values follow the curve. From 0 to 40 degrees in one
                // second the keys are 6.25 at 0.25, 20 at 0.5, 33.75 at 0.75 and 40 at 1. The loop
                // starts at 1 because the previous key is already set.
                for (int s = 1; s <= EASE_STEPS; ++s) {
                    const double u = double(s) / EASE_STEPS, e = ease(u);
                    put(last_t + (keys[i].time - last_t) * u, {last.angle + (next.angle - last.angle) * e,
                                                               last.shift + (next.shift - last.shift) * e});
                }
                last = next;
                last_t = keys[i].time;
            }
        }
        const QJsonArray calls = a.value(QStringLiteral("calls")).toArray();
        if (!calls.isEmpty()) {
            const int track = anim.add_method_track(caller);
            for (const QJsonValue& cv : calls) {
                const QJsonArray c = cv.toArray();
                anim.add_call(track, c.at(0).toDouble(), c.at(1).toString().toLatin1(),
                              c.at(2).toArray().toVariantList());
            }
        }
        out->push_back(std::move(anim));
    }
}

// A figure file read once: its bones and built animations, shared by every figure that wears it.
// Each hero, double and panel figure sets one, and building the eased tracks anew each time costs
// more than the rest of a figure together.
struct Rig {
    // The file contents this rig was built from; set_figure compares them to notice a changed
    // file.
    QByteArray bytes;
    std::vector<BoneSpec> bones, skeleton;
    std::vector<engine::Animation> animations, skeleton_animations;
    QString death_stance, collapse_anim;
    // These tell a missing key from an empty one: without the key a figure keeps the value it
    // already has.
    bool has_death_stance = false, has_collapse_anim = false;
    QList<QPair<QString, QString>> sounds;
};

// Keyed by file path. The rigs are const because figures share them; replacing an entry leaves the
// old rig alive for whoever still holds it.
QHash<QString, std::shared_ptr<const Rig>>& rig_cache() {
    static QHash<QString, std::shared_ptr<const Rig>> cache;
    return cache;
}

std::shared_ptr<const Rig> build_rig(const QString& file, const QByteArray& bytes, const QJsonObject& root) {
    auto rig = std::make_shared<Rig>();
    rig->bytes = bytes;
    const QJsonObject poses = root.value(QStringLiteral("poses")).toObject();
    QHash<QString, BuiltBone> body, skel;
    rig->bones = read_bones(root.value(QStringLiteral("bones")).toArray(), file, &body);
    // Body paths start at the figure, hence the Rig prefix, and calls go to the figure itself.
    build_animations(&rig->animations, root.value(QStringLiteral("animations")).toObject(), poses, body,
                     RIG + QLatin1Char('/'), QStringLiteral("."), file);
    rig->skeleton = read_bones(root.value(QStringLiteral("skeleton")).toArray(), file, &skel);
    // Skeleton bones hang directly from the Skeleton node, so they need no prefix, and its calls
    // go one level up to the figure.
    build_animations(&rig->skeleton_animations, root.value(QStringLiteral("skeleton_animations")).toObject(),
                     poses, skel, QString(), QStringLiteral(".."), file);
    rig->has_death_stance = root.contains(QStringLiteral("death_stance"));
    rig->death_stance = root.value(QStringLiteral("death_stance")).toString();
    rig->has_collapse_anim = root.contains(QStringLiteral("collapse_anim"));
    rig->collapse_anim = root.value(QStringLiteral("collapse_anim")).toString();
    const QJsonObject sounds = root.value(QStringLiteral("sounds")).toObject();
    for (auto it = sounds.begin(); it != sounds.end(); ++it)
        rig->sounds.append({it.key(), it.value().toString()});
    rig_cache().insert(file, rig);
    return rig;
}

void use_parent_material_below(engine::Node* node) {
    for (engine::Node* c : node->get_children()) {
        // A node in this group is skipped with everything below it, so the whole branch keeps its
        // own material.
        if (c->is_in_group(QStringLiteral("noMaterial"))) continue;
        if (auto* item = qobject_cast<engine::CanvasItem*>(c)) item->set_use_parent_material(true);
        use_parent_material_below(c);
    }
}

}  // namespace

Animated::Animated() {
    set_name(QStringLiteral("Animated"));
    // set_figure and the death methods look up the player and the skeleton by name and use them
    // unchecked, so both have to exist from construction on.
    auto* player = new engine::AnimationPlayer;
    player->set_name(QStringLiteral("AnimationPlayer"));
    add_child(player);
    auto* skel = new Skeleton;
    skel->set_visible(false);
    add_child(skel);
}

Animated::~Animated() = default;

engine::AnimationPlayer* Animated::anim_player() const {
    return qobject_cast<engine::AnimationPlayer*>(get_node_or_null(QStringLiteral("AnimationPlayer")));
}

Skeleton* Animated::skeleton() const {
    return qobject_cast<Skeleton*>(get_node_or_null(QStringLiteral("Skeleton")));
}

void Animated::set_figure(const QString& name) {
    const QString file = figure_file(name);
    QByteArray bytes;
    const engine::Storage::Error err = engine::Storage::read_file(file, &bytes);
    // The same bytes build the same rig: a file changed on disk is read afresh.
    std::shared_ptr<const Rig> rig = rig_cache().value(file);
    // A cached rig serves when the file was read and its bytes match. Otherwise the file is
    // parsed, and a failure returns before anything on the figure is touched. A file that can't be
    // read counts as a failure even with a rig in the cache.
    if (!rig || err != engine::Storage::Error::Ok || rig->bytes != bytes) {
        QJsonParseError perr{};
        const QJsonDocument doc =
            err == engine::Storage::Error::Ok ? QJsonDocument::fromJson(bytes, &perr) : QJsonDocument();
        const QJsonObject root = doc.object();
        if (!doc.isObject() || !root.value(QStringLiteral("bones")).isArray()) {
            engine::Log::error(QStringLiteral("Figure %1: %2 cannot be read (%3); the figure stays as it was")
                                   .arg(name, file,
                                        err != engine::Storage::Error::Ok
                                            ? QLatin1String(engine::Storage::error_name(err))
                                            : perr.errorString()));
            return;
        }
        rig = build_rig(file, bytes, root);
    }
    figure_ = name;
    // A figure set again builds afresh.
    if (engine::Node* old = get_node_or_null(RIG)) old->free();
    engine::AnimationPlayer* player = anim_player();
    // The old animations go too, because their tracks point to bones just freed.
    for (const QString& a : player->get_animation_list()) player->remove_animation(a);
    Skeleton* skel = skeleton();
    for (engine::Node* c : skel->get_children())
        if (c != skel->anim_player()) c->free();
    for (const QString& a : skel->anim_player()->get_animation_list())
        skel->anim_player()->remove_animation(a);

    auto* body = new engine::CanvasItem;
    body->set_name(RIG);
    add_child(body);
    // First among the children, so the skeleton is drawn over the body.
    move_child(body, 0);
    build_bones(body, rig->bones);
    for (const engine::Animation& a : rig->animations) player->add_animation(a);
    build_bones(skel, rig->skeleton);
    skel->move_child(skel->anim_player(), skel->get_child_count() - 1);
    for (const engine::Animation& a : rig->skeleton_animations) skel->anim_player()->add_animation(a);
    if (rig->has_death_stance) death_stance = rig->death_stance;
    if (rig->has_collapse_anim) collapse_anim = rig->collapse_anim;

    for (const auto& [sound_name, stream] : rig->sounds) {
        // A player of that name from an earlier figure is reused with the new stream; one the new
        // file doesn't list stays as it was.
        auto* sound = qobject_cast<engine::AudioPlayer*>(get_node_or_null(sound_name));
        if (!sound) {
            sound = new engine::AudioPlayer;
            sound->set_name(sound_name);
            sound->set_bus(QStringLiteral("SFX"));
            add_child(sound);
        }
        sound->set_stream(engine::Storage::generated_dir() + QStringLiteral("/sound/") + stream);
    }
    // _enter_tree has already had its turn in this case, so the new bones need the flag set here.
    // Outside the tree it is left to _enter_tree.
    if (is_inside_tree()) use_parent_material_below(this);
    if (player->has_animation(QStringLiteral("IdleStance"))) player->play(QStringLiteral("IdleStance"));
}

void Animated::_enter_tree() {
    // A material set on the figure takes the whole body; the skeleton keeps its own.
    use_parent_material_below(this);
    if (Skeleton* s = skeleton()) s->set_visible(false);
    // The nearest Rendered ancestor, if there is one, is told which player to watch; those further
    // up are not.
    for (engine::Node* p = get_parent(); p; p = p->get_parent())
        if (auto* r = qobject_cast<Rendered*>(p)) {
            r->watch(anim_player());
            break;
        }
}

void Animated::attack() {
    emit attack_done();
}

engine::Task<> Animated::play(QString sfx) {
    core::Global* g = core::Global::of(this);
    // The output's own latency is part of the delay, so the wait is shortened by it and dropped
    // when the latency already covers the delay. Without the global object 0.1 stands in.
    const double latency = g ? g->AUDIO_LATENCY : 0.1;
    if (latency < SOUND_DELAY) co_await engine::wait(SOUND_DELAY - latency);
    if (auto* sound = qobject_cast<engine::AudioPlayer*>(get_node_or_null(sfx))) {
        if (g)
            g->sfx_request(sound);
        else
            sound->play();
    } else {
        engine::Log::error(QStringLiteral("Figure %1: no sound \"%2\" to play").arg(figure_, sfx));
    }
    // Sent even when the sound is missing, so that a listener waiting for it is not held up.
    emit backstab();
}

engine::Task<> Animated::deathStance() {
    engine::AnimationPlayer* player = anim_player();
    // Already standing in it (or taking it): a second call changes nothing.
    if (player->get_current_animation() == death_stance) co_return;
    if (!player->has_animation(death_stance)) {
        engine::Log::error(QStringLiteral("Figure %1: no death stance \"%2\"").arg(figure_, death_stance));
        co_return;
    }
    player->play(death_stance);
    co_await engine::wait(DEATH_STANCE_WAIT);
}

engine::Task<> Animated::death_animation() {
    Skeleton* skel = skeleton();
    engine::AnimationPlayer* bones = skel->anim_player();
    // Remembered for the end of the method: without a collapse the figure still burns and the
    // skeleton still shows, and the method returns after COLLAPSE_AFTER.
    const bool can_collapse = bones->has_animation(collapse_anim);
    if (can_collapse) {
        // The skeleton stands in the collapse's first pose while the body burns around it.
        bones->play(collapse_anim);
        bones->seek(0.0);
        bones->stop();
    } else {
        engine::Log::error(QStringLiteral("Figure %1: no collapse \"%2\"").arg(figure_, collapse_anim));
    }
    // Shown after the pose is set, so it does not appear in another one first.
    skel->set_visible(true);
    if (auto* burn = qobject_cast<engine::AudioPlayer*>(get_node_or_null(QStringLiteral("BurnSound")))) {
        if (core::Global* g = core::Global::of(this))
            g->sfx_request(burn);
        else
            burn->play();
    }
    if (core::Global* g = core::Global::of(this)) {
        g->Burn_Dissolve(this, BURN_SECONDS);
    } else {
        // Without the global object (a viewing panel, a test) the figure burns by itself alike.
        std::shared_ptr<engine::Material> material = engine::Material::make(QStringLiteral("burn_dissolve"));
        // Reaches the body because use_parent_material_below made its items take the figure's
        // material.
        set_material(material);
        auto* tween = new engine::Tween;
        add_child(tween);
        // Weak, so the callback doesn't keep the material alive; once it is gone, the remaining
        // steps do nothing.
        std::weak_ptr<engine::Material> weak = material;
        tween->interpolate_method(
            this,
            [weak](const QVariant& v) {
                if (auto m = weak.lock()) m->set_time(v.toDouble());
            },
            0.0, 1.0, BURN_SECONDS);
        tween->start();
    }
    // Counted from the start of the burn, so the bones stay still for that time before they fall.
    co_await engine::wait(COLLAPSE_AFTER);
    if (!can_collapse) co_return;
    const QPointer<engine::AnimationPlayer> guard(bones);
    bones->play(collapse_anim);
    const engine::Event fallen = bones->ended_event();
    const bool done = co_await engine::try_await(fallen);
    Q_UNUSED(done);
}

}  // namespace heroes
