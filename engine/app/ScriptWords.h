#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The words of one script line after its verb, read in order by the verb's parser,
// which reports what it expected where: a failed read throws BadLine with the message.
class ScriptWords {
public:
    struct BadLine {
        std::string message;
    };

    // `usage`: the words already read (the verb's name), for "expected the end of the line".
    ScriptWords(std::vector<std::string> words, std::vector<bool> quoted, size_t next, std::string usage)
        : words_(std::move(words)), quoted_(std::move(quoted)), next_(next), usage_(std::move(usage)) {}

    bool more() const { return next_ < words_.size(); }
    const std::string& peek() const { return words_[next_]; }
    bool peekQuoted() const { return quoted_[next_]; }
    bool lastQuoted() const { return quoted_[next_ - 1]; }

    std::string word(const char* what);
    long integer(const char* what, long min, long max);
    double number(const char* what, double min, double max);
    void keyword(std::string_view expected);
    // A key name as Input knows it, normalised ("Space" -> "space").
    std::string keyName();
    void end();
    [[noreturn]] void fail(const std::string& message) const { throw BadLine{message}; }

    static std::string quote(std::string_view s);

private:
    std::vector<std::string> words_;
    std::vector<bool> quoted_;
    size_t next_ = 0;
    std::string usage_;
};

} // namespace engine
