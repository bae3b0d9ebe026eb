/*
 * Reads a recipe into numbered lines of words, and supplies the number check and error prefix used
 * when parsing them.
 */
#include "Recipe.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace synth {

bool Recipe::load(const std::string& path, std::string* error) {
    path_ = path;
    lines_.clear();
    std::ifstream in(path);
    if (!in) {
        *error = path + ": cannot open";
        return false;
    }
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        const auto hash = text.find('#');
        if (hash != std::string::npos) text.erase(hash);
        std::istringstream words(text);
        RecipeLine line;
        line.number = number;
        for (std::string w; words >> w;) line.words.push_back(w);
        // Lines without words are dropped, so parsers may read words[0] unchecked; number still
        // counts them, which keeps error positions right.
        if (!line.words.empty()) lines_.push_back(std::move(line));
    }
    return true;
}

std::string Recipe::where(const RecipeLine& line, const std::string& message) const {
    return path_ + ":" + std::to_string(line.number) + ": " + message;
}

bool to_number(const std::string& word, double* out) {
    if (word.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    // strtod stops at the first character it cannot use, so '3k' is rejected while '1e3' passes.
    // On failure *out keeps its value.
    if (end != word.c_str() + word.size()) return false;
    *out = v;
    return true;
}

}  // namespace synth
