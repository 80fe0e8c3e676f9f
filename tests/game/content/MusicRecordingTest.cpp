#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Plays the real game in a window with SDL's disk audio driver, which writes
// everything the mixer outputs (16-bit stereo) to a file, and listens to it.
TEST(MusicRecording, TheSplashStartsMusicThatIsHeardAndNeverClips) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    const fs::path dir = fs::temp_directory_path() / ("music-recording-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path recording = dir / "out.raw";

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "SDL_AUDIODRIVER=", 16) != 0 && std::strncmp(*e, "SDL_DISKAUDIOFILE=", 18) != 0)
            env.emplace_back(*e);
    env.push_back("SDL_AUDIODRIVER=disk");
    env.push_back("SDL_DISKAUDIOFILE=" + recording.string());
    std::vector<std::string> args{GAME_EXECUTABLE,
                                  "--content",
                                  GAME_CONTENT_DIR,
                                  "--data-dir",
                                  (dir / "data").string(),
                                  "--fresh",
                                  "--screenshot",
                                  (dir / "shot.png").string(),
                                  "--frames",
                                  "300"};
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(0, posix_spawn(&pid, GAME_EXECUTABLE, nullptr, nullptr, argv.data(), envp.data()));
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::ifstream in(recording, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    fs::remove_all(dir);
    const size_t count = bytes.size() / 2;
    // The disk driver writes as the sound thread runs: on a busy machine it gets
    // less than the five seconds played, but never less than half a second.
    ASSERT_GT(count, 44100u) << "less than half a second was recorded";
    size_t loud = 0;
    int peak = 0;
    for (size_t i = 0; i < count; ++i) {
        int16_t s;
        std::memcpy(&s, bytes.data() + 2 * i, 2);
        int a = std::abs(int{s});
        peak = std::max(peak, a);
        if (a > 1000) ++loud;
    }
    EXPECT_GT(loud, count / 10) << "mostly silent";
    EXPECT_LT(peak, 32767 * 9 / 10) << "clips";
}

} // namespace
