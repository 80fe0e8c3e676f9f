/*
 * Compares two views of the same log: the history it keeps itself and the texts handed to a sink.
 * The fixture turns echo off and registers a sink that appends to a vector, so a test can log
 * lines and then check what was kept against what was passed on. Repeated warnings and errors are
 * thinned out in the history only.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

class LogTest : public ::testing::Test {
protected:
    LogTest() {
        log.setEcho(false);
        log.addSink([this](const LogLine& line) { seen.push_back(line.text); });
    }
    std::vector<std::string> kept() const {
        std::vector<std::string> texts;
        for (const LogLine& line : log.lines())
            texts.push_back(line.text);
        return texts;
    }
    Log log;
    std::vector<std::string> seen;
};

TEST_F(LogTest, ARepeatedWarningOrErrorIsKeptOnceThenWithItsCount) {
    for (int i = 0; i < 1000; ++i)
        log.error("Mover: Target is not set");
    // The count includes the first occurrence, so a summary appears on calls 10, 100 and 1000 and
    // the calls between add nothing.
    EXPECT_EQ(kept(), (std::vector<std::string>{"Mover: Target is not set",
                                                "Mover: Target is not set (repeated 10 times)",
                                                "Mover: Target is not set (repeated 100 times)",
                                                "Mover: Target is not set (repeated 1000 times)"}));
    EXPECT_EQ(seen.size(), 1000u) << "sinks see every line";
}

TEST_F(LogTest, OnlyIdenticalWarningsAndErrorsCountAsRepeats) {
    for (int i = 0; i < 3; ++i) {
        log.info("Level3 Activity Start");
        log.warning("same text");
        log.error("same text");
    }
    log.warning("same text, other words");
    // Info lines are kept on each of the three rounds. The warning and the error share a text but
    // are counted apart, so each is kept once.
    EXPECT_EQ(kept(), (std::vector<std::string>{"Level3 Activity Start", "same text", "same text",
                                                "Level3 Activity Start", "Level3 Activity Start",
                                                "same text, other words"}));
    log.clear();
    log.warning("same text");
    EXPECT_EQ(kept(), std::vector<std::string>{"same text"}) << "clear starts the counts over";
}

TEST_F(LogTest, TheHistoryKeepsTheMostRecentLines) {
    for (size_t i = 0; i < Log::HistoryLines + 5; ++i)
        log.info("line " + std::to_string(i));
    ASSERT_EQ(log.lines().size(), Log::HistoryLines);
    EXPECT_EQ(log.lines().front().text, "line 5");
    EXPECT_EQ(log.lines().back().text, "line " + std::to_string(Log::HistoryLines + 4));
    EXPECT_FALSE(log.contains("line 4"));
    EXPECT_EQ(seen.size(), Log::HistoryLines + 5);
}

TEST_F(LogTest, ManyDistinctErrorsKeepTheRepeatTableBounded) {
    for (size_t i = 0; i < 3 * Log::RepeatTableSize; ++i)
        log.error("error " + std::to_string(i));
    // Counted as a repeat, this second occurrence would not be kept and the last line would be
    // another error.
    log.error("error 0");
    // The table started over when it filled, so the old line counts as new again.
    EXPECT_EQ(log.lines().back().text, "error 0");
}

} // namespace
} // namespace engine
