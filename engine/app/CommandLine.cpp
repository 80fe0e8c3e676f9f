/*
 * Reads the arguments in two stages. An optional first word picks the mode, and verbs and validate
 * are finished right there; the other modes go on to a loop over the options, some of which are
 * accepted only in certain modes. Once the loop ends, the rules that span several options are
 * applied: run must have a script, and a frame count still unset may get a default. A failure puts
 * its reason in error and returns false, leaving in out whatever was read up to then.
 */
#include "engine/app/CommandLine.h"

#include <charconv>

namespace engine {

bool CommandLine::parse(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
    // Starts from the defaults, so an object used for an earlier parse carries nothing over.
    out = CommandLine{};
    size_t i = 0;
    if (!args.empty() && args[0] == "run") {
        out.mode = Mode::Run;
        ++i;
    } else if (!args.empty() && args[0] == "view") {
        // A leading dash marks an option, so "view --watch" is refused here instead of taking
        // "--watch" as the model file.
        if (args.size() < 2 || args[1].starts_with("-")) {
            error = "view needs a model file (.glb)";
            return false;
        }
        out.mode = Mode::View;
        out.viewFile = args[1];
        i = 2;
    } else if (!args.empty() && args[0] == "verbs") {
        out.mode = Mode::Verbs;
        // Size 1 is the word itself. Returning before the option loop means that no option is
        // accepted after verbs, not even --help.
        if (args.size() > 1) {
            error = "verbs takes no arguments, saw \"" + args[1] + "\"";
            return false;
        }
        return true;
    } else if (!args.empty() && args[0] == "validate") {
        out.mode = Mode::Validate;
        if (args.size() > 2) {
            error = "validate takes at most one directory, saw \"" + args[2] + "\"";
            return false;
        }
        if (args.size() == 2) {
            if (args[1].starts_with("-")) {
                error = "validate takes a content directory, saw the option \"" + args[1] + "\"";
                return false;
            }
            out.validateDir = args[1];
        }
        return true;
    }

    // Takes the argument after the option and moves i onto it; the loop's own ++i then steps past
    // it. With {"--scene", "Town", "--fresh"}, i goes from 0 to 1 here and to 2 in the loop. An
    // empty value is refused like a missing one.
    auto value = [&](const std::string& option, std::string& into) {
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            error = option + " needs a value";
            return false;
        }
        into = args[++i];
        return true;
    };

    for (; i < args.size(); ++i) {
        // Stays bound to the option itself when value() moves i on.
        const std::string& a = args[i];
        std::string v;
        // Ends the parse at once: later arguments are not looked at and the script check below is
        // skipped, so "run --help" succeeds. A bad argument before it still fails first.
        if (a == "--help" || a == "-h") {
            out.mode = Mode::Help;
            return true;
        } else if (a == "--content") {
            if (!value(a, v)) return false;
            out.contentDir = v;
        } else if (a == "--data-dir") {
            if (!value(a, v)) return false;
            out.dataDir = v;
        } else if (a == "--fresh") {
            out.fresh = true;
        } else if (a == "--scene") {
            if (!value(a, out.scene)) return false;
        } else if (a == "--mobile") {
            out.mobile = true;
        } else if (a == "--online" || a == "--offline") {
            // When both are given the last one wins; with neither, online stays empty, which tells
            // "not asked for" apart from offline.
            out.online = a == "--online";
        } else if (a == "--headless" && out.mode == Mode::Run) {
            // The mode is part of the condition, so an option used in the wrong mode falls through
            // to the unknown argument error at the end of the chain.
            out.headless = true;
        } else if (a == "--script" && out.mode == Mode::Run) {
            if (!value(a, v)) return false;
            out.script = v;
        } else if (a == "--screenshot" && (out.mode == Mode::Play || out.mode == Mode::View)) {
            if (!value(a, v)) return false;
            out.screenshot = v;
        } else if (a == "--frames" && (out.mode == Mode::Play || out.mode == Mode::View)) {
            if (!value(a, v)) return false;
            long n = 0;
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            // from_chars stops at the first character that does not fit, so p must have reached
            // the end: "12x" parses 12 but is refused. ec catches text without digits and numbers
            // too large for a long, and the last test refuses 0 and negatives.
            if (ec != std::errc() || p != v.data() + v.size() || n < 1) {
                error = "--frames needs a whole number of frames of 1 or more, saw \"" + v + "\"";
                return false;
            }
            out.frames = n;
        } else if (a == "--frame-stats" && out.mode == Mode::Play) {
            out.frameStats = true;
        } else if (a == "--overlay" && out.mode == Mode::Play) {
            out.overlay = true;
        } else if (a == "--watch" && out.mode != Mode::Validate) {
            out.watch = true;
        } else {
            error = "unknown argument \"" + a + "\"";
            // Without a mode word these two are the likeliest slip, so the message also says where
            // they belong.
            if (out.mode == Mode::Play && (a == "--headless" || a == "--script"))
                error += " (it belongs after \"run\": game run --headless --script FILE)";
            return false;
        }
    }
    if (out.mode == Mode::Run && out.script.empty()) {
        error = "run needs --script FILE";
        return false;
    }
    // A screenshot without a frame count is taken after the first frame.
    if (!out.screenshot.empty() && out.frames < 0) out.frames = 1;
    // Runs after the screenshot default, which therefore wins: --screenshot with --frame-stats and
    // no --frames plays 1 frame, while --frame-stats alone plays 600. A count given with --frames
    // is kept in both cases.
    if (out.frameStats && out.frames < 0) out.frames = DefaultStatsFrames;
    return true;
}

std::string CommandLine::usage() {
    // The default counts 1 and 600 are typed into this text, so they must be changed together with
    // the defaults in parse() and DefaultStatsFrames.
    return "usage:\n"
           "  game [options]                      play in a window from the first scene\n"
           "  game --screenshot FILE [--frames N] play N frames (default 1), write the window as a PNG\n"
           "  game run --headless --script FILE [options]\n"
           "                                      play a script without a window; exit 0 when it passes\n"
           "  game run --script FILE [options]    play a script in the window\n"
           "  game validate [DIR]                 check the content; exit 1 when there are problems\n"
           "  game view FILE.glb                  show a model of the content turning; Left/Right play its "
           "clips\n"
           "                                      (with --watch it is shown again each time it is saved)\n"
           "  game verbs                          list the commands a play script may use\n"
           "  game --help\n"
           "options:\n"
           "  --content DIR    content directory (else $GAME_CONTENT_DIR, else the built-in one)\n"
           "  --data-dir DIR   where the saved progress lives (else $GAME_DATA_DIR, else the user's data "
           "dir)\n"
           "  --fresh          erase the saved progress first\n"
           "  --scene NAME     start in this scene instead of the first of the build list\n"
           "  --mobile         play the touch controls (the mouse acts as a finger)\n"
           "  --online, --offline  the internet connection the game sees (default: probed\n"
           "                   in a window, online headless)\n"
           "  --frames N       stop after N frames\n"
           "  --overlay        show the debug overlay from the start (F3 shows and hides it)\n"
           "  --frame-stats    after a warm-up, time N frames (default 600) and print their statistics\n"
           "  --watch          reload scene, level, template, timeline, controller, settings and model\n"
           "                   files in place as they are saved (F5 looks at once and starts watching);\n"
           "                   a file with problems reloads nothing and shows them on screen\n";
}

} // namespace engine
