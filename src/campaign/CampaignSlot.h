#pragma once
#include <QPointer>
#include <QString>

#include "engine/CanvasItem.h"

namespace campaign {

class Campaign;

// One numbered campaign slot, "/root/Global/CampaignMenu/CampaignSlots/Slot<num>": it holds the
// slot's campaign record (as its child), read from the slot folder, or none while the slot is
// empty. The global object finds the active campaign's record here.
class CampaignSlot : public engine::Control {
    Q_OBJECT
    Q_PROPERTY(int num MEMBER num)
    Q_PROPERTY(QObject* campaign READ get_campaign_object)

public:
    CampaignSlot();

    // The slot folder ("Campaign<num>") and its record file, relative to the user folder.
    static QString folder(int num);
    static QString record_file(int num);

    Campaign* get_campaign() const { return campaign_.data(); }
    QObject* get_campaign_object() const;
    // Holds the record (freeing the one held before); null empties the slot.
    void set_campaign(Campaign* record);
    // Reads the slot's record file again, if there is one.
    Q_INVOKABLE void update_slot();

    int num = 1;

protected:
    void _ready() override;

private:
    QPointer<Campaign> campaign_;
};

}  // namespace campaign
