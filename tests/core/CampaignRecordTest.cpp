#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "campaign/Campaign.h"
#include "campaign/CampaignSlot.h"
#include "campaign/DungeonDescriptions.h"
#include "core/Global.h"
#include "engine/Storage.h"
#include "support/RunInPlay.h"
#include "support/World.h"

namespace {

using campaign::Campaign;

// Every gold display hears of a change of the treasury.
class GoldListener : public engine::Node {
    Q_OBJECT
public:
    QStringList heard;
    Q_INVOKABLE void _update_gold(QObject* record, int amt, const QString& desc) {
        if (record) heard << QStringLiteral("%1 %2").arg(desc).arg(amt);
    }
};

class CampaignRecordTest : public testing_support::World {
protected:
    void SetUp() override {
        World::SetUp();
        ASSERT_NE(testing_support::start_run(root(), global), nullptr);
        record = add<Campaign>(global, "campaign");
        gold = add<GoldListener>(root(), "Gold");
        gold->add_to_group("update_gold");
    }
    QVariantMap entry(const QString& quest) const { return record->quests_unlocked.value(quest).toMap(); }

    core::Global* global = nullptr;
    Campaign* record = nullptr;
    GoldListener* gold = nullptr;
};

TEST_F(CampaignRecordTest, AFreshRecordOpensTheFirstQuestOnly) {
    EXPECT_EQ(record->quests_unlocked.keys(), QStringList{"0A"});
    EXPECT_EQ(entry("0A").value("Unlocked").toInt(), Campaign::VISIBLE);
    EXPECT_EQ(entry("0A").value("Highscore").toInt(), 0);
    EXPECT_EQ(record->gold, 100);
    EXPECT_EQ(record->heroBudget, 100);
    EXPECT_TRUE(record->availHeroes.isEmpty());
    EXPECT_TRUE(record->partyHeroes.isEmpty());
    EXPECT_EQ(record->music_track, 0);
    EXPECT_FALSE(record->inProgress);
    EXPECT_EQ(record->quest.value("Name").toString(), QStringLiteral("0A"));
    EXPECT_EQ(record->quest.value("Title").toString(), QStringLiteral("The Sewer"));
    EXPECT_TRUE(record->datetime.contains("weekday"));
}

// One quest played again and again: marks only ever add up, a new best pays its gain, every
// score pays its bonus by the difficulty.
TEST_F(CampaignRecordTest, QuestResultsPayHighScoreGainsAndBonuses) {
    const struct {
        QString quest;
        int marks, score, difficulty;
        int gold_after, best_after, marks_after;
        QStringList heard;
    } rows[] = {
        {"0A", 1, 0, 0, 100, 0, 1, {}},      // the opening call changes nothing
        {"1A", 1, 100, 1, 100, 100, 1, {}},  // a new entry: its score is the best, nothing paid
        {"1A", 7, 250, 1, 262, 250, 7, {"Achieved high score 150", "Quest score bonus 12"}},
        {"1A", 15, 200, 0, 282, 250, 15, {"Quest score bonus 20"}},
        {"1A", 3, 100, 2, 285, 250, 15, {"Quest score bonus 3"}},  // an Easy finish keeps gold
        {"0A", 3, 29, 2, 314, 29, 3, {"Achieved high score 29"}},  // 29 / 30 pays no bonus
        {"0A", 1, -50, 0, 314, 29, 3, {}},                         // never a negative bonus
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.quest.toStdString() << " " << r.score);
        global->difficulty = r.difficulty;
        gold->heard.clear();
        record->update_quest(r.quest, r.marks, r.score);
        EXPECT_EQ(record->gold, r.gold_after);
        EXPECT_EQ(entry(r.quest).value("Highscore").toInt(), r.best_after);
        EXPECT_EQ(entry(r.quest).value("Unlocked").toInt(), r.marks_after);
        EXPECT_EQ(gold->heard, r.heard);
    }
    EXPECT_EQ(prints().filter(QStringLiteral("You earned 150 gold for achieving a new high score")).size(),
              1);
    EXPECT_EQ(prints().filter(QStringLiteral("You earned 12 gold for achieving a score of 250")).size(), 1);
}

TEST_F(CampaignRecordTest, ARecordSavedToItsSlotComesBackWhole) {
    record->inProgress = true;
    record->gold = 321;
    record->availHeroes = {"Crusader", "Monk Alt"};
    record->partyHeroes = {QVariantMap{{"name", "Crusader"}, {"portrait", "assets/art/heroes/crusader.svg"}}};
    record->music_pos = 12.5;
    record->update_quest("2A", 3, 90);
    const QString path = engine::Storage::user_path(campaign::CampaignSlot::record_file(2));
    EXPECT_EQ(record->save(path).toString(), path);  // the folder is made on the way
    EXPECT_EQ(record->filename, path);

    auto* slot = new campaign::CampaignSlot;
    slot->num = 2;
    slot->set_name("Slot2");
    global->add_child(slot);  // a slot reads its record when it is ready
    Campaign* back = slot->get_campaign();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->to_value(), record->to_value());
    EXPECT_EQ(slot->property("campaign").value<QObject*>(), back);
    EXPECT_EQ(back->get_parent(), slot);
    // The entries read back are live dictionaries: marks go on adding up.
    back->update_quest("2A", Campaign::GOLD, 0);
    EXPECT_EQ(back->quests_unlocked.value("2A").toMap().value("Unlocked").toInt(), 3 | Campaign::GOLD);
}

TEST_F(CampaignRecordTest, FailuresToSaveOrReadSayWhyAndKeepTheRecord) {
    // A file where the slot folder should be.
    const QString blocker = engine::Storage::user_path("Campaign5");
    {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    const QVariant r = record->save(blocker + "/campaign");
    EXPECT_EQ(r.typeId(), QMetaType::Int);
    EXPECT_NE(r.toInt(), 0);
    QStringList errors = take_errors();
    EXPECT_TRUE(errors.contains(QStringLiteral("Error creating directory ") + blocker))
        << errors.join('\n').toStdString();
    EXPECT_EQ(record->gold, 100);

    // A damaged file and a file of the wrong shape leave the slot empty; the file stays.
    QDir().mkpath(engine::Storage::user_path("Campaign6"));
    const QString bad = engine::Storage::user_path("Campaign6/campaign");
    for (const QByteArray& bytes : {QByteArray("\xff\x00garbage", 9), engine::Value(3).to_cbor()}) {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        auto* slot = new campaign::CampaignSlot;
        slot->num = 6;
        global->add_child(slot);
        EXPECT_EQ(slot->get_campaign(), nullptr);
        EXPECT_EQ(take_errors().filter(bad).size(), 1);
        EXPECT_TRUE(QFile::exists(bad));
        slot->free();
    }
    // A field of the wrong kind keeps its default; the rest is read.
    engine::Value v = record->to_value();
    v.insert("gold", "lots");
    v.insert("heroBudget", 55);
    auto* fresh = new Campaign;
    EXPECT_TRUE(fresh->apply_value(v, "test"));
    EXPECT_EQ(fresh->gold, 100);
    EXPECT_EQ(fresh->heroBudget, 55);
    fresh->free();
    EXPECT_EQ(take_errors().filter(QStringLiteral("gold")).size(), 1);
}

TEST_F(CampaignRecordTest, TheQuestDataLimitsWhoMayEnter) {
    const QVariantMap& info = campaign::DungeonDescriptions::shared_info();
    EXPECT_EQ(info.size(), 17);
    const struct {
        QString quest;
        QStringList party;
        bool ok;
    } rows[] = {
        {"0A", {"Monk"}, true},
        {"0A", {"Monk", "Rogue"}, false},
        {"5A", {"Monk", "Rogue", "Crusader"}, true},
        {"3B", {"Crusader"}, true},
        {"3B", {"Rogue"}, false},
        {"6B", {"Sorceress"}, true},
        {"9A", {"Monk", "Rogue", "Crusader", "Aristocrat"}, true},
        {"Z9", {"Monk", "Rogue", "Crusader", "Aristocrat"}, true},  // unknown: the party limit only
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.quest.toStdString());
        EXPECT_EQ(campaign::DungeonDescriptions::party_may_enter(info, r.quest, r.party), r.ok);
    }
    EXPECT_EQ(campaign::DungeonDescriptions::max_heroes(info, "8A"), 4);
}

}  // namespace

#include "CampaignRecordTest.moc"
