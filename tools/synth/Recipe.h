#pragma once
#include <map>
#include <string>
#include <vector>

namespace synth {

// A recipe file as lines of words: '#' starts a comment, blank lines are skipped. Each line keeps
// its number so that errors can point at it.
struct RecipeLine {
    int number = 0;
    std::vector<std::string> words;
};

class Recipe {
public:
    // False with a message in `error` ("file: cannot open").
    bool load(const std::string& path, std::string* error);
    const std::vector<RecipeLine>& lines() const { return lines_; }
    const std::string& path() const { return path_; }
    // "path:line: message".
    std::string where(const RecipeLine& line, const std::string& message) const;

private:
    std::string path_;
    std::vector<RecipeLine> lines_;
};

// Parses a number; false when the word is not one.
bool to_number(const std::string& word, double* out);

}  // namespace synth
