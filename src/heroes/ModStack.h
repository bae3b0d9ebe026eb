#pragma once
#include <QString>
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace heroes {

// The durations of a hero's modifiers, which index the slots of its stacks. A monster's stacks
// have their own duration type (MonsterDuration: COMBAT 0, ROUND 1), so a hero's ROUND can never
// land in a monster's COMBAT slot or the other way round.
enum class HeroDuration : int { PASSIVE = 0, ROOM = 1, COMBAT = 2, ROUND = 3 };

// One slot: labelled values in the order they were first set. Setting a label again replaces its
// value in place.
class ModSlot {
public:
    void set(const QString& label, int value);
    // 0 when the label is not there.
    int value(const QString& label) const;
    bool contains(const QString& label) const;
    void erase(const QString& label);
    void clear() { entries_.clear(); }
    bool empty() const { return entries_.empty(); }
    int size() const { return int(entries_.size()); }
    const std::vector<std::pair<QString, int>>& entries() const { return entries_; }

private:
    std::vector<std::pair<QString, int>> entries_;
};

// A stack of N slots indexed by duration D. Only D indexes it: another enum type does not compile.
template <class D, int N>
class ModStack {
public:
    static constexpr int SLOTS = N;

    // A duration past the last slot (COMBAT on a two-slot ability stack) gets a scratch slot that
    // counts nowhere, so a bad caller cannot corrupt the stack.
    ModSlot& operator[](D d) {
        const int i = int(d);
        if (i < 0 || i >= N) {
            scratch_.clear();
            return scratch_;
        }
        return slots_[size_t(i)];
    }
    const ModSlot& operator[](D d) const {
        const int i = int(d);
        static const ModSlot none;
        return (i < 0 || i >= N) ? none : slots_[size_t(i)];
    }
    static bool has_slot(D d) { return int(d) >= 0 && int(d) < N; }
    void clear(D d) {
        if (has_slot(d)) slots_[size_t(int(d))].clear();
    }
    void clear_all() {
        for (ModSlot& s : slots_) s.clear();
    }
    const std::array<ModSlot, N>& all_slots() const { return slots_; }

    // Every value of every slot added up.
    int sum() const {
        int total = 0;
        for (const ModSlot& s : slots_)
            for (const auto& e : s.entries()) total += e.second;
        return total;
    }
    // The largest value over every slot; 0 when there is none or all are lower, so a negative
    // floor never lowers anything.
    int floor() const {
        int best = 0;
        for (const ModSlot& s : slots_)
            for (const auto& e : s.entries()) best = std::max(best, e.second);
        return best;
    }
    // Lines for the hero panel: slots in duration order, labels in the order they were set, each
    // line begun by a line break; "label +2", "label -1"; zero values are left out.
    QString list() const {
        QString out;
        for (const ModSlot& s : slots_)
            for (const auto& e : s.entries()) {
                if (e.second > 0)
                    out += QStringLiteral("\n%1 +%2").arg(e.first).arg(e.second);
                else if (e.second < 0)
                    out += QStringLiteral("\n%1 %2").arg(e.first).arg(e.second);
            }
        return out;
    }

private:
    std::array<ModSlot, N> slots_;
    ModSlot scratch_;
};

// Attack value and damage modifiers, and the attack-value floors per ability: every duration.
using HeroModStack = ModStack<HeroDuration, 4>;
// Ability modifiers and floors: PASSIVE and ROOM only.
using HeroAbilityStack = ModStack<HeroDuration, 2>;

}  // namespace heroes
