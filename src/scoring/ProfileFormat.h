#pragma once
#include <QString>
#include <QStringList>

#include "engine/Value.h"

namespace scoring {

// The player profile's shape and its reader: what player.dat holds once decrypted. Engine-only, so
// the fuzz target builds it on its own.
class ProfileFormat {
public:
    // Written into every profile; a profile of a later version is not read.
    static constexpr qint64 VERSION = 1;
    static constexpr int D10_COUNTS = 11;
    static constexpr int D6_COUNTS = 7;

    // "player_score", "d10", "d6", "games", "hints", "achievements", "version", in that order.
    static engine::Value defaults();

    struct Read {
        engine::Value profile;  // the defaults with every stored value that fits
        QStringList faults;     // one line per value that did not fit (kept at its default)
        bool usable = false;    // false: not a profile of a version we read; profile is the defaults
    };
    // Merges a stored value into the defaults: only known keys, each checked for its kind and shape.
    static Read merge(const engine::Value& stored);
    // Decodes the decrypted bytes of player.dat and merges them.
    static Read read(const QByteArray& plaintext);
};

}  // namespace scoring
