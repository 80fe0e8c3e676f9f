/*
 * Turns the text of a play script into a list of commands and a list of errors, without running
 * anything. load() reads a file and hands its text to parse(), which cuts it into numbered lines;
 * parseLine() then tokenizes each one, looks up its verb and lets that verb's parser fill the
 * command. A line with words on it ends up in exactly one of the two lists, while blank and
 * comment lines leave no trace. A bad line doesn't stop the ones after it from being checked.
 */
#include "engine/app/Script.h"

#include "engine/app/ScriptVerbs.h"
#include "engine/app/ScriptWords.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

namespace engine {

namespace {

std::string quote(std::string_view s) {
    return ScriptWords::quote(s);
}

} // namespace

// Keeps words and quoted the same length, one flag per word. On failure they may still hold the
// words read before the bad spot, so callers should use them only when this returns true.
bool Script::tokenize(std::string_view line, std::vector<std::string>& words, std::vector<bool>& quoted,
                      std::string& error) {
    words.clear();
    quoted.clear();
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#') break;
        std::string word;
        // A quoted word may be empty: "" still pushes a word, which is how a script passes an
        // empty text.
        if (c == '"') {
            size_t start = i++;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d == '\\') {
                    // i has already moved past the backslash, so as a number counted from 1 it is
                    // the backslash's own column: a backslash at index 4 is reported as column 5.
                    if (i >= line.size() || (line[i] != '"' && line[i] != '\\')) {
                        error = "expected \\\" or \\\\ after a backslash in a quoted word at column " +
                                std::to_string(i) + " but saw " +
                                (i >= line.size() ? std::string("the end of the line")
                                                  : quote(line.substr(i, 1)));
                        return false;
                    }
                    d = line[i++];
                }
                word += d;
            }
            if (!closed) {
                error = "expected a closing quote for the word that starts at column " +
                        std::to_string(start + 1) + " but saw the end of the line";
                return false;
            }
            // A '#' may directly follow the closing quote and starts a comment; any other
            // character glued to the quote is an error.
            if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') {
                error = "expected a space after the closing quote at column " + std::to_string(i) +
                        " but saw " + quote(line.substr(i, 1));
                return false;
            }
            words.push_back(std::move(word));
            quoted.push_back(true);
            continue;
        }
        // '#' is not a stop here, so it starts a comment only at the beginning of a word: a#b is
        // one word, while a #b is the word a and a comment.
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            if (line[i] == '"') {
                error = "expected a space before the quote at column " + std::to_string(i + 1) + " but saw " +
                        quote(word);
                return false;
            }
            word += line[i++];
        }
        words.push_back(std::move(word));
        quoted.push_back(false);
    }
    return true;
}

Script Script::parse(std::string_view text, std::string fileName, const ScriptVerbs& verbs) {
    Script script;
    script.fileName_ = std::move(fileName);
    int number = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        ++number;
        script.parseLine(text.substr(pos, eol - pos), number, verbs);
        pos = eol + 1;
    }
    return script;
}

Script Script::load(const std::filesystem::path& file, const ScriptVerbs& verbs) {
    auto unreadable = [&](const std::string& why) {
        Script script;
        script.fileName_ = file.string();
        script.errors_.push_back({0, "cannot read the script file (" + why + ")"});
        return script;
    };
    std::error_code ec;
    auto status = std::filesystem::status(file, ec);
    if (!std::filesystem::exists(status)) return unreadable("no such file");
    if (ec) return unreadable(ec.message());
    // A directory opens as a stream on Linux and then reads as empty.
    if (std::filesystem::is_directory(status)) return unreadable("it is a directory");
    std::ifstream in(file, std::ios::binary);
    if (!in) return unreadable(std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return unreadable("read error");
    Script script = parse(text.str(), file.string(), verbs);
    // Reported only when no line failed, so a script whose lines are all bad shows just their own
    // errors. parse() alone accepts an empty script.
    if (script.ok() && script.commands().empty())
        script.errors_.push_back({0, "the script holds no command"});
    return script;
}

std::string Script::describe(const Error& error) const {
    // Words from the file and log text come back in messages: control bytes are shown escaped so a
    // terminal or a test log reads one plain line.
    std::string text = fileName_;
    if (error.line > 0) text += ':' + std::to_string(error.line);
    text += ": ";
    text += error.message;
    std::string out = "script ";
    for (char c : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass the < 0x20
        // test; as unsigned they are copied unchanged. A tab becomes \x09.
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

void Script::parseLine(std::string_view line, int number, const ScriptVerbs& verbs) {
    std::vector<std::string> tokens;
    std::vector<bool> quoted;
    std::string error;
    if (!tokenize(line, tokens, quoted, error)) {
        errors_.push_back({number, error});
        return;
    }
    if (tokens.empty()) return;

    ScriptCommand cmd;
    cmd.line = number;
    cmd.source = std::string(line);
    while (!cmd.source.empty() && (cmd.source.back() == '\r' || cmd.source.back() == ' '))
        cmd.source.pop_back();
    size_t used = 0;
    cmd.verb = verbs.find(tokens, used, error);
    if (!cmd.verb) {
        errors_.push_back({number, error});
        return;
    }
    // Copied before the tokens are moved into words, which leaves the vector without its contents.
    std::string head = tokens.front();
    ScriptWords words(std::move(tokens), std::move(quoted), used, head);
    try {
        // The verb's parser may be null, for verbs without arguments. end() sits inside the try so
        // that a BadLine it throws is recorded against this line too, and the command is stored
        // only after both have passed.
        if (cmd.verb->parse) cmd.verb->parse(words, cmd);
        words.end();
    } catch (const ScriptWords::BadLine& bad) {
        errors_.push_back({number, bad.message});
        return;
    }
    commands_.push_back(std::move(cmd));
}

} // namespace engine
