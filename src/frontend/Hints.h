#pragma once
#include "engine/Node.h"
#include "engine/Value.h"

namespace frontend {

// The one-time hint texts, child "Hints" of the global object: `info` maps a hint key to its text.
// The texts are read from data/texts/hints.json.
class Hints : public engine::Node {
    Q_OBJECT
    Q_PROPERTY(engine::Value info MEMBER info)

public:
    static constexpr const char* TEXTS_FILE = "data/texts/hints.json";

    Hints();
    // Empty when the key has no text.
    QString text_for(const QString& key) const;
    // Reads a hints file (an object of key to text); a bad file leaves `info` as it was.
    bool load(const QString& file);

    engine::Value info;
};

}  // namespace frontend
