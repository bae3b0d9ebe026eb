/*
 * Stores labelled integers in a small list searched from the front, where set overwrites a known
 * label and appends a new one.
 */
#include "heroes/ModStack.h"

namespace heroes {

void ModSlot::set(const QString& label, int value) {
    for (auto& e : entries_)
        if (e.first == label) {
            e.second = value;
            return;
        }
    entries_.emplace_back(label, value);
}

int ModSlot::value(const QString& label) const {
    for (const auto& e : entries_)
        if (e.first == label) return e.second;
    return 0;
}

bool ModSlot::contains(const QString& label) const {
    for (const auto& e : entries_)
        if (e.first == label) return true;
    return false;
}

void ModSlot::erase(const QString& label) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->first == label) {
            entries_.erase(it);
            // Erasing invalidates the iterator, so the loop must end here; set keeps labels
            // unique.
            return;
        }
}

}  // namespace heroes
