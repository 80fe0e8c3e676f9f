#pragma once

#include <optional>
#include <string>

namespace engine {

// One parsed line of a play script. Which fields are used depends on the kind;
// the parser has already checked their number and form.
struct ScriptCommand {
    enum class Kind {
        FrameTime,      // number: seconds per frame
        Scene,          // target: scene name
        WaitFrames,     // count
        WaitSeconds,    // number: game seconds
        WaitUntilLog,   // text; number: timeout in seconds of frame time
        Tap,            // target: object
        Press,          // target
        Release,        // target
        TapWorld,       // target: an object in the world, tapped where the drawing camera shows it
        KeyDown,        // name: key
        KeyUp,          // name
        KeyTap,         // name
        ButtonDown,     // name: button
        ButtonUp,       // name
        Axis,           // name: axis; number: value
        TouchBegin,     // count: finger; x, y
        TouchMove,      // count, x, y
        TouchEnd,       // count, x, y
        WalkTo,         // target, or none and x, y: the ground point (x, z); number: radius;
                        // count: 1 to run; timeout
        Type,           // text; target
        Call,           // target; name: "Type.Operation"; argument (optional)
        SetKey,         // name: store key; count: value
        TimeScale,      // number
        Connection,     // count: 1 online, 0 offline
        ExpectLog,      // text
        ExpectNoLog,    // text
        ExpectActive,   // target
        ExpectInactive, // target
        ExpectText,     // target; text
        ExpectKey,      // name: store key; count
        ExpectScene,    // name
        ExpectMoved,    // target; number: least distance since the last mark; most: the greatest
        ExpectAbove,    // target; number: least rise above its height at the last mark
        ExpectBelow,    // target; number: greatest rise above its height at the last mark
        Mark,
        Screenshot, // text: file
        Log,        // text
    };

    Kind kind = Kind::Mark;
    int line = 0;
    std::string source; // the line as written, for messages
    std::string target;
    std::string name;
    std::string text;
    std::optional<std::string> argument;
    bool argumentQuoted = false; // the argument was written in quotes: prefer a string
    long count = 0;
    double number = 0;
    float x = 0, y = 0;
    double timeout = 0;         // seconds of game time a command may take
    std::optional<double> most; // an upper bound a check allows
};

} // namespace engine
