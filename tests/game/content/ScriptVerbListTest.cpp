#include "engine/app/Script.h"
#include "engine/app/ScriptVerbs.h"
#include "game/GameScriptVerbs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

using namespace engine;

ScriptVerbs gameVerbs() {
    ScriptVerbs verbs = ScriptVerbs::engineVerbs();
    game::registerGameVerbs(verbs);
    return verbs;
}

// The README's list of script commands (the `...` spans of its paragraph) is the verb table:
// every verb is listed in its usage form, and nothing else is listed but words of a usage.
TEST(ScriptVerbListTest, TheReadmeListsEveryVerbOfTheTableAndNoOther) {
    std::ifstream in(std::filesystem::path(GAME_CONTENT_DIR).parent_path() / "README.md");
    ASSERT_TRUE(in) << "README.md not found";
    std::stringstream text;
    text << in.rdbuf();
    const std::string readme = text.str();
    size_t start = readme.find("A script is one command a line");
    ASSERT_NE(start, std::string::npos);
    start = readme.find(':', start);
    size_t end = readme.find("Objects are named by path", start);
    ASSERT_NE(end, std::string::npos);
    std::set<std::string> listed;
    for (size_t at = readme.find('`', start); at < end; at = readme.find('`', at + 1)) {
        size_t close = readme.find('`', at + 1);
        ASSERT_LT(close, end) << "unpaired ` in the README's command list";
        listed.insert(readme.substr(at + 1, close - at - 1));
        at = close;
    }
    std::set<std::string> usages, words;
    const ScriptVerbs verbs = gameVerbs();
    for (const auto& verb : verbs.all()) {
        SCOPED_TRACE(verb->name);
        EXPECT_FALSE(verb->help.empty());
        EXPECT_TRUE(verb->run);
        EXPECT_EQ(verb->usage.rfind(verb->name, 0), 0u)
            << "a usage starts with its verb's name: " << verb->usage;
        usages.insert(verb->usage);
        std::istringstream split(verb->usage);
        for (std::string w; split >> w;)
            words.insert(w.front() == '[' ? w.substr(1, w.size() - 2) : w);
    }
    for (const std::string& usage : usages)
        EXPECT_TRUE(listed.count(usage)) << "the README does not list `" << usage << "`";
    for (const std::string& item : listed)
        EXPECT_TRUE(usages.count(item) || words.count(item))
            << "the README lists `" << item << "`, no verb's usage";
}

// walk-to belongs to the game: the engine's table alone does not know it, the game's does,
// and a verb added under a name already taken replaces it.
TEST(ScriptVerbListTest, TheGameAddsItsOwnVerbsToTheEngines) {
    Script engineOnly = Script::parse("walk-to Gate", "t.script", ScriptVerbs::engineVerbs());
    ASSERT_EQ(engineOnly.errors().size(), 1u);
    EXPECT_NE(engineOnly.errors()[0].message.find("expected a command ("), std::string::npos);
    Script withGame = Script::parse("walk-to Gate run", "t.script", gameVerbs());
    ASSERT_TRUE(withGame.ok());
    EXPECT_EQ(withGame.commands()[0].verb->name, "walk-to");
    EXPECT_EQ(withGame.commands()[0].count, 1);

    ScriptVerbs verbs = ScriptVerbs::engineVerbs();
    size_t before = verbs.all().size();
    verbs.add({"mark", "mark", "a mark of the game's own", nullptr, nullptr});
    EXPECT_EQ(verbs.all().size(), before);
    Script marked = Script::parse("mark", "t.script", verbs);
    ASSERT_TRUE(marked.ok());
    EXPECT_EQ(marked.commands()[0].verb->help, "a mark of the game's own");
}

} // namespace
