// What the inventory bar looks like: a card of every loot type, the weapons stacked, then the
// weapon slot expanded. Set GLOAM_TEST_PNG_DIR to keep the pictures.
#include <gtest/gtest.h>

#include "board/InventoryBar.h"
#include "core/Deck.h"
#include "core/Game.h"
#include "core/Global.h"
#include "engine/SceneRegistry.h"
#include "heroes/Hero.h"
#include "loot/Loot.h"
#include "scoring/PlayerData.h"
#include "support/DrawWorld.h"
#include "support/RunInPlay.h"

namespace {

class InventoryLook : public testing_support::DrawWorld {
protected:
    void SetUp() override {
        DrawWorld::SetUp();
        game = testing_support::start_run(root(), global);
        ASSERT_NE(game, nullptr);
        hero = qobject_cast<heroes::Hero*>(
            engine::SceneRegistry::instance(QStringLiteral("Global/Heroes/Rogue")));
        game->hero_deck()->add_child(hero);
        global->Heroes = {hero};
        global->active_hero = 0;
    }
    core::Global* global = nullptr;
    core::Game* game = nullptr;
    heroes::Hero* hero = nullptr;
};

TEST_F(InventoryLook, EveryLootTypeAndAnExpandedSlot) {
    auto* bar = qobject_cast<board::InventoryBar*>(engine::SceneRegistry::instance("GameBoard/InventoryBar"));
    ASSERT_NE(bar, nullptr);
    bar->fresh_run = false;
    bar->set_position(QPointF(80, 830));
    root()->add_child(bar);
    const QList<std::pair<QString, QString>> cards{
        {"Weapon", "Notched Sword"}, {"Weapon", "Short Bow"},  {"Weapon", "War Axe"},
        {"Weapon", "Dagger"},        {"Armor", "Chain Mail"},  {"Armor", "Buckler"},
        {"Henchmen", "Hired Sword"}, {"Potion", "Tonic"},      {"Scroll", "Ward"},
        {"Equipment", "Rope"},       {"Treasure", "Gold Idol"}};
    for (const auto& [type, title] : cards) {
        auto* c = new loot::Loot;
        c->type = type;
        c->title = title;
        hero->inventory()->add_child(c);
    }
    for (const bool expanded : {false, true}) {
        bar->slot_for("Weapon")->set_selected(expanded);
        const engine::Task<> t = bar->size_inventory(false);
        ASSERT_TRUE(run_until([&] { return !t.is_pending(); }, 2.0));
        for (engine::Node* c : std::vector<engine::Node*>(global->get_children()))
            if (c->inherits("core::ScrollPopup")) c->free();
        advance(0.1);
        const QImage img = render();
        keep(img, expanded ? QStringLiteral("inventory_expanded") : QStringLiteral("inventory_bar"));
        // Collapsed, every slot shows its first card, lit parchment on its title band; expanded,
        // the four weapons lie side by side and the other slots keep their icons only.
        auto titles = [&](double x) {
            int n = 0;
            for (int y = 835; y < 860; ++y)
                for (int dx = 40; dx < 110; ++dx)
                    if (img.pixelColor(int(x) + dx, y).red() > 200) ++n;
            return n;
        };
        // Where each slot's top card lies, its title band is lit; the other slots, when one is
        // expanded, show their icons only.
        for (board::InventorySlot* s : bar->Slots()) {
            if (expanded && s->get_name() != "Weapon") {
                EXPECT_EQ(s->get_size().width(), 84) << s->get_name().toStdString();
                continue;
            }
            ASSERT_FALSE(s->cards.isEmpty());
            EXPECT_GT(titles(s->cards.last()->get_global_position().x()), 300) << s->get_name().toStdString();
        }
        if (expanded) {
            for (int c = 0; c < 4; ++c)
                EXPECT_GT(titles(bar->slot_for("Weapon")->get_global_position().x() + 84 - 9 + c * 153), 300)
                    << c;
        }
    }
}

}  // namespace
