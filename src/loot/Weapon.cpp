/*
 * Lets weapon cards bring up the "Weapon" hint and carries out the uses of three special weapons.
 * The use methods follow one pattern: with check set they just answer, otherwise they act, or
 * refuse and end the drag. A card whose holder still offers it is passed on to the inherited use
 * method, so that it is taken before its own rules apply. Longer work runs in coroutines that the
 * use methods start without waiting, which is why heroes and tokens are held there through
 * QPointer.
 */
#include "loot/Weapon.h"

#include <QPointer>

#include "core/Deck.h"
#include "core/Game.h"
#include "core/Global.h"
#include "core/ScrollPopup.h"
#include "engine/AudioPlayer.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"
#include "engine/Storage.h"
#include "heroes/DamageToken.h"
#include "heroes/Hero.h"
#include "heroes/HeroChecks.h"
#include "heroes/LootSelection.h"

namespace loot {

GLOAM_REGISTER_CLASS(Weapon, "title", "type", "value");
GLOAM_REGISTER_CLASS(GauntletOfPower, "title", "type", "value");
GLOAM_REGISTER_CLASS(InertWeapon, "title", "type", "value");
GLOAM_REGISTER_CLASS(BookOfSpells, "title", "type", "value");
GLOAM_REGISTER_SCENE("Global/Loot/Weapon", Weapon);
GLOAM_REGISTER_SCENE("Global/Loot/GauntletOfPower", GauntletOfPower);
// This scene builds an InertWeapon, so it has no Damage use and refuses monsters and rooms.
GLOAM_REGISTER_SCENE("Global/Loot/GauntletOfPowerMonk", InertWeapon);
GLOAM_REGISTER_SCENE("Global/Loot/BookOfSpells", BookOfSpells);

namespace {

// Null while the node is outside the tree or the root has no GameBoard; _check_hint then gives up.
engine::Node* board_of(const engine::Node* n) {
    return n->get_tree() ? n->get_tree()->root()->get_node_or_null(QStringLiteral("GameBoard")) : nullptr;
}

}  // namespace

Weapon::Weapon() {
    type = QStringLiteral("Weapon");
    add_to_group(QStringLiteral("Weapon"));
}

// The name is kept even when there is no UseSound child yet. An empty name leaves the player's
// present stream alone; "hit_slash" loads /sound/hit_slash.wav below the generated directory.
void Weapon::set_use_sound(const QString& sound) {
    use_sound_ = sound;
    auto* player = qobject_cast<engine::AudioPlayer*>(get_node_or_null(QStringLiteral("UseSound")));
    if (player && !sound.isEmpty())
        player->set_stream(engine::Storage::generated_dir() + QStringLiteral("/sound/") + sound +
                           QStringLiteral(".wav"));
}

engine::Task<> Weapon::draw_card_to_room(QPointF pos, QPointF scale) {
    // Not awaited: the flight goes on while the hint popup may still be open.
    _check_hint();
    co_await Loot::draw_card_to_room(pos, scale);
}

engine::Task<> Weapon::place_card(QPointF pos, QPointF scale, bool reset_face, double dur, int z_index_start,
                                  int z_index_end) {
    _check_hint();
    co_await Loot::place_card(pos, scale, reset_face, dur, z_index_start, z_index_end);
}

engine::Task<> Weapon::enlarge_card(QPointF offset) {
    // True lets the hint open for a card already held, since here the player is looking at it.
    _check_hint(true);
    co_await Loot::enlarge_card(offset);
}

engine::Task<> Weapon::_check_hint(bool inventory) {
    engine::Node* board = board_of(this);
    auto* hero = qobject_cast<heroes::Hero*>(active_hero());
    core::Global* g = global();
    if (!board || !hero || !g) co_return;
    if (!inventory && in_active_inventory()) co_return;
    // With weapon damage 2 and a lowest ability of 4 the hint may open; at 4 and 4 another weapon
    // is not needed.
    if (hero->get_weapon_damage() >= hero->get_lowest_ability()) co_return;
    // Asked after the other tests, so a card that does not qualify never requests the hint. An
    // empty text means there is nothing to show.
    const QString text = g->do_hint(QStringLiteral("Weapon"));
    if (text.isEmpty()) co_return;
    const QPointer<heroes::Hero> h(hero);
    // Marks the first ability of the hero's order while the popup is open; value(0) yields a
    // default instead of failing on an empty list.
    heroes::HeroChecks::set_checking_ability(*hero, hero->ability_order.value(0));
    engine::Node* dmg = board->get_node_or_null(QStringLiteral("Heroes/Stats/DMG"));
    const QPointer<engine::Node> dmg_box(dmg);
    if (dmg && dmg->has_method("glow")) dmg->call("glow", {true});
    auto* popup = new core::ScrollPopup;
    popup->set_text(text, HINT_WIDTH);
    popup->popup_exclusive = true;
    g->add_child(popup);
    // Centred across the view: 1920 / 2 - 900 / 2 puts the left edge at 510, and 1080 / 2 - 300
    // the top at 240.
    popup->set_global_position(QPointF(VIEW_WIDTH / 2 - HINT_WIDTH / 2, VIEW_HEIGHT / 2 - HINT_RISE));
    // The popup may stay open for long. What follows uses only the guarded hero and damage box,
    // not the card, and undoes the mark and the glow.
    co_await engine::try_await(engine::signal(popup, &engine::Node::tree_exiting));
    if (h) heroes::HeroChecks::set_checking_ability(*h);
    if (dmg_box && dmg_box->has_method("glow")) dmg_box->call("glow", {false});
}

// ---- Gauntlet of Power ----

bool GauntletOfPower::use_on_Damage(engine::Node* node, bool check) {
    if (check) return true;
    const QPointer<heroes::DamageTokenBase> token = qobject_cast<heroes::DamageTokenBase*>(node);
    // The token is guarded before this call because using the card runs other code. The use is not
    // awaited, so the damage drops at once while the sound still waits its 0.2 seconds.
    use_Default(true, USE_SFX_DELAY, 0.0);
    // A token of 5 becomes 2.
    if (token) token->set_damage(token->get_amount() - BLOCK);
    return true;
}

// ---- A weapon with no use ----

namespace {
// A check must leave the drag untouched, as it is also asked while the card hovers over a target.
// A real drop ends the drag, and false tells the caller that the card was not used.
bool refuse(Loot* card, bool check) {
    if (!check) card->stop_dragging();
    return false;
}
}  // namespace

bool InertWeapon::use_on_HeroTab(engine::Node* tab, bool check) {
    // Only an offered card is taken through a tab; a held one is never used, not even given away.
    engine::Node* owner = holder();
    // The holder shows that it is offering the card by having this method; a hero's own card falls
    // through to the refusal.
    if (owner && owner->has_method("use_Loot_on_HeroTab")) return Weapon::use_on_HeroTab(tab, check);
    return refuse(this, check);
}
bool InertWeapon::use_on_HeroSlot(engine::Node* slot, bool check) {
    // An offered card is still taken; a held one has nothing to do there.
    engine::Node* owner = holder();
    if (owner && owner->has_method("use_Loot_on_HeroSlot")) return Weapon::use_on_HeroSlot(slot, check);
    return refuse(this, check);
}
bool InertWeapon::use_on_Inventory(engine::Node* bar, bool check) {
    engine::Node* owner = holder();
    if (owner && owner->has_method("use_Loot_on_Inventory")) return Weapon::use_on_Inventory(bar, check);
    return refuse(this, check);
}
// No holder test here: even an offered card does nothing on a room.
bool InertWeapon::use_on_Room(engine::Node*, bool check) {
    return refuse(this, check);
}
bool InertWeapon::use_on_Monster(engine::Node*, bool check) {
    return refuse(this, check);
}
bool InertWeapon::use_on_LootSlot(engine::Node* slot, bool check) {
    // Giving it up to a toll is no use of it; a toll that asks for a weapon must be payable with it.
    return Weapon::use_on_LootSlot(slot, check);
}

// ---- Book of Spells ----

bool BookOfSpells::use_on_HeroSlot(engine::Node* slot, bool check) {
    // Still offered: it is taken first, and only used once held.
    engine::Node* owner = holder();
    // Must come before the discard pile test, or the book could not be taken while no scroll lies
    // there.
    if (owner && owner->has_method("use_Loot_on_HeroSlot")) return Weapon::use_on_HeroSlot(slot, check);
    core::Global* g = global();
    auto* game = g ? qobject_cast<core::Game*>(g->get_game()) : nullptr;
    core::Deck* pile = game ? game->discard() : nullptr;
    bool any = false;
    if (pile)
        for (engine::Node* c : pile->get_children())
            if (c->is_in_group(QStringLiteral("Scroll"))) any = true;
    // Without a scroll to fetch the book would be spent for nothing, so it is refused before
    // fetch_scroll discards it.
    if (!any || !in_active_inventory()) return refuse(this, check);
    if (check) return true;
    // Runs on by itself; the drop is answered with true before the player has chosen.
    fetch_scroll();
    return true;
}

// Skips this class's own use_on_HeroSlot, which would spend the book.
bool BookOfSpells::use_on_Inventory(engine::Node* bar, bool check) {
    // Laid back on its own bar, a held book is only put down.
    return Weapon::use_on_HeroSlot(bar, check);
}

engine::Task<> BookOfSpells::fetch_scroll() {
    core::Global* g = global();
    auto* game = g ? qobject_cast<core::Game*>(g->get_game()) : nullptr;
    core::Deck* pile = game ? game->discard() : nullptr;
    const QPointer<heroes::Hero> hero = qobject_cast<heroes::Hero*>(active_hero());
    if (!pile || !hero || !get_tree()) co_return;
    auto* sel = new heroes::LootSelection;
    // The choices are collected before the book is used, so they are the scrolls that lay in the
    // pile at that moment.
    for (engine::Node* c : pile->get_children())
        if (c->is_in_group(QStringLiteral("Scroll")))
            if (auto* l = qobject_cast<Loot*>(c)) sel->loots.append(l);
    const QPointer<heroes::LootSelection> guard(sel);
    // Turns the selection's done signal into something the coroutine can await; the lambda stores
    // the answer before firing, so it is set when the wait ends.
    engine::Event chosen(this);
    bool cancelled = false;
    connect(sel, &heroes::LootSelection::done, this, [chosen, &cancelled](bool c) mutable {
        cancelled = c;
        chosen.fire();
    });
    // The book is used up first and the selection enters the tree afterwards, so it does not open
    // while the use is still running.
    co_await use_Default();
    get_tree()->root()->add_child(sel);
    const bool ended = co_await engine::try_await(chosen);
    // After a real choice the book stays spent. The hero is tested again because it may have gone
    // during the wait.
    if (ended && cancelled && hero) {
        // Nothing was chosen: the book goes back to its hero.
        play_sound(QStringLiteral("DropSFX"));
        // Not awaited: the card is shown without waiting for the steps that adding it may start.
        const engine::Task<> back = hero->add_to_inventory(this);
        Q_UNUSED(back);
        core::show_card(this);
        if (core::Global* gl = global()) gl->change_active_hero(gl->active_hero);
    }
}

}  // namespace loot
