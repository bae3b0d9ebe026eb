/*
 * Keeps one slot's campaign record as a child node, matched to the slot's file. update_slot builds
 * the path from the slot number and loads the record if the file exists; set_campaign swaps it in
 * and frees the one before. _ready skips the read when a record was already set.
 */
#include "campaign/CampaignSlot.h"

#include "campaign/Campaign.h"
#include "engine/SceneRegistry.h"
#include "engine/Storage.h"

namespace campaign {

GLOAM_REGISTER_CLASS(CampaignSlot);
GLOAM_REGISTER_SCENE("GameMenu/CampaignSlot", CampaignSlot);

CampaignSlot::CampaignSlot() = default;

QString CampaignSlot::folder(int n) {
    return QStringLiteral("Campaign%1").arg(n);
}

QString CampaignSlot::record_file(int n) {
    return folder(n) + QLatin1Char('/') + QLatin1String(Campaign::FILE_NAME);
}

QObject* CampaignSlot::get_campaign_object() const {
    return campaign_.data();
}

void CampaignSlot::set_campaign(Campaign* record) {
    if (campaign_ == record) return;
    if (campaign_) campaign_->free();
    campaign_ = record;
    if (record) {
        // The record leaves any other parent first, since a node hangs under one parent.
        if (record->get_parent()) record->get_parent()->remove_child(record);
        add_child(record);
    }
}

void CampaignSlot::update_slot() {
    const QString path = engine::Storage::user_path(record_file(num));
    // An unreadable record leaves the slot empty, and the file as it was.
    set_campaign(engine::Storage::exists(path) ? Campaign::load(path) : nullptr);
}

void CampaignSlot::_ready() {
    if (!campaign_) update_slot();
}

}  // namespace campaign
