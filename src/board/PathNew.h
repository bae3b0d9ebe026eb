#pragma once
#include "board/PathBase.h"

namespace board {

// A shared corridor of a second-generation map card: a child of the card's "Paths", named by the
// two room names it joins in sorted order ("Room02_Room05"); its curve runs from the first to the
// second, in the card's coordinates.
class PathNew : public PathBase {
    Q_OBJECT

public:
    static constexpr const char* SCENE = "Global/Maps/PathNew";

    bool is_fwd_only() const override { return false; }

    // The name of the corridor between two rooms: the names sorted by character code, joined by "_".
    static QString name_for(const QString& a, const QString& b);
};

}  // namespace board
