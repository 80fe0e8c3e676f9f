/*
 * Turns a JSON document into an AnimatorController in which states, parameters and clips are
 * referred to by list index instead of by name. loadFile reads the text and hands the document to
 * parse, which runs a ControllerParser over it. The parser writes straight into the controller and
 * collects problems in a Diagnostics list instead of stopping at the first one, so a single load
 * can show many mistakes. Model sources and parameters have to be read before the layers, because
 * states and transitions look names up in them. One error is enough for parse to throw the
 * half-filled controller away, while warnings let it through.
 */
#include "engine/animation/AnimatorController.h"

#include "engine/animation/ModelAsset.h"
#include "engine/animation/StateHook.h"
#include "engine/assets/AssetCache.h"
#include "engine/assets/Diagnostics.h"
#include "engine/assets/JsonFile.h"
#include "engine/core/Engine.h"
#include "engine/reflect/TypeRegistry.h"

#include <cmath>
#include <initializer_list>

namespace engine {

using nlohmann::json;

// Linear search for an exact match; the first one wins and -1 means none. An empty name would
// match an entry whose own name was missing or not a string, so callers in this parser rule out
// empty names first.
int AnimatorController::Layer::findState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

// Gives the index that conditions, speed parameters and blend trees store. These indices stay
// right during parsing because parameters_ is only appended to. Returns -1 for an unknown name,
// which must be tested before the result is used as a subscript.
int AnimatorController::findParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

// Reads one controller document, reporting each problem with its JSON path.
class ControllerParser {
public:
    // Keeps references to all five arguments, so they have to outlive the parser. parse uses it as
    // a temporary within one statement, which meets that.
    ControllerParser(AnimatorController& out, const std::string& file, AssetCache& assets,
                     const TypeRegistry& types, Diagnostics& diagnostics)
        : out_(out), file_(file), assets_(assets), types_(types), diagnostics_(diagnostics) {}

    // Stops early only where nothing further can be read: no object, no "layers", or a "layers"
    // that is not a filled list. Problems below that level are reported and reading goes on with
    // the next item.
    void run(const json& doc) {
        if (!doc.is_object()) {
            error("", "expected an object with \"layers\", found " + JsonFile::describe(doc));
            return;
        }
        keys(doc, "", {"clips", "parameters", "layers"});
        sources(doc);
        parameters(doc);
        const json* layers = member(doc, "layers", "");
        if (!layers) {
            error("", "missing \"layers\"");
            return;
        }
        if (!layers->is_array() || layers->empty()) {
            error("/layers", "expected a list of at least one layer, found " + JsonFile::describe(*layers));
            return;
        }
        // State names first, so transitions may name states further down.
        out_.layers_.resize(layers->size());
        for (size_t l = 0; l < layers->size(); ++l)
            stateNames((*layers)[l], out_.layers_[l], at("/layers", l));
        for (size_t l = 0; l < layers->size(); ++l)
            layer((*layers)[l], out_.layers_[l], at("/layers", l));
    }

private:
    // Builds the path that a problem is reported under, one step at a time. Starting from
    // "/layers", index 1 gives "/layers/1" and the key "states" then gives "/layers/1/states".
    // Keys pass through escapeKey because they may hold characters that have a meaning in a path;
    // indices need no escaping.
    static std::string at(const std::string& path, size_t i) { return path + "/" + std::to_string(i); }
    static std::string at(const std::string& path, const char* key) {
        return path + "/" + JsonFile::escapeKey(key);
    }
    void error(const std::string& path, std::string message) {
        diagnostics_.error(file_, path, std::move(message));
    }
    void warning(const std::string& path, std::string message) {
        diagnostics_.warning(file_, path, std::move(message));
    }

    // Returns a pointer into the document, valid as long as the document is. Null means the key is
    // absent or obj is not an object. A key written with the value null still counts as present,
    // so the readers report it as a wrong type and do not treat it as left out.
    static const json* member(const json& obj, const char* key, const std::string&) {
        if (!obj.is_object()) return nullptr;
        auto it = obj.find(key);
        return it == obj.end() ? nullptr : &*it;
    }
    // Unknown keys are only warnings, so a misspelt optional key does not fail the load but does
    // show up in the log. The list of known keys must grow along with what the calling method
    // reads, or valid files will draw warnings.
    void keys(const json& obj, const std::string& path, std::initializer_list<const char*> known) {
        if (!obj.is_object()) return;
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool ok = false;
            for (const char* k : known)
                ok = ok || it.key() == k;
            if (!ok) warning(at(path, it.key().c_str()), "unknown key \"" + it.key() + "\" is ignored");
        }
    }
    // True only if out was given a new value. A missing key is an error only when required, but a
    // value that is present and empty or not a string is an error either way. On false, out keeps
    // what it had, so the caller's default survives.
    bool readString(const json& obj, const char* key, const std::string& path, std::string& out,
                    bool required) {
        const json* v = member(obj, key, path);
        if (!v) {
            if (required) error(path, std::string("missing \"") + key + "\"");
            return false;
        }
        if (!v->is_string() || v->get<std::string>().empty()) {
            error(at(path, key), "expected a non-empty string, found " + JsonFile::describe(*v));
            return false;
        }
        out = v->get<std::string>();
        return true;
    }
    // Both limits are inclusive. A missing key returns false without an error and leaves the
    // default in out, so callers that insist on the number check for the key themselves.
    bool readNumber(const json& obj, const char* key, const std::string& path, float& out, float lo,
                    float hi) {
        const json* v = member(obj, key, path);
        if (!v) return false;
        // NaN compares false with both limits and would slip through the range test, hence the
        // separate check for a finite value.
        if (!v->is_number() || !std::isfinite(v->get<double>()) || v->get<double>() < lo ||
            v->get<double>() > hi) {
            error(at(path, key), "expected a number from " + num(lo) + " to " + num(hi) + ", found " +
                                     JsonFile::describe(*v));
            return false;
        }
        out = v->get<float>();
        return true;
    }
    bool readBool(const json& obj, const char* key, const std::string& path, bool& out) {
        const json* v = member(obj, key, path);
        if (!v) return false;
        if (!v->is_boolean()) {
            error(at(path, key), "expected true or false, found " + JsonFile::describe(*v));
            return false;
        }
        out = v->get<bool>();
        return true;
    }
    // Makes limits readable in messages by trimming what to_string pads on: 0.5 comes out as
    // "0.500000" and ends as "0.5", while 100 becomes "100." and then loses the point. The
    // trimming stops at the point, so the zeros of 100 itself are kept. Limits of 1e9 and up stand
    // for no real limit.
    static std::string num(float v) {
        if (v >= 1e9f) return "any size";
        std::string s = std::to_string(v);
        while (s.size() > 1 && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }
    // Null for both a missing key and a value that is not a list, but only the second is reported.
    // An empty list is returned as it is; callers that need an entry test for that.
    const json* list(const json& obj, const char* key, const std::string& path) {
        const json* v = member(obj, key, path);
        if (!v) return nullptr;
        if (!v->is_array()) {
            error(at(path, key), "expected a list, found " + JsonFile::describe(*v));
            return nullptr;
        }
        return v;
    }

    // Loads the models whose clips the states may name. Their order matters, since clip() searches
    // them front to back. An entry that fails to load is reported and left out, so positions in
    // sources_ need not match those in the file.
    void sources(const json& doc) {
        const json* clips = list(doc, "clips", "");
        if (!clips) return;
        for (size_t i = 0; i < clips->size(); ++i) {
            std::string path = at("/clips", i);
            const json& v = (*clips)[i];
            if (!v.is_string()) {
                error(path, "expected the content path of a model, found " + JsonFile::describe(v));
                continue;
            }
            std::string problem;
            auto model = assets_.load<ModelAsset>(v.get<std::string>(), problem);
            if (!model) {
                error(path, problem);
                continue;
            }
            out_.sources_.push_back(model);
        }
    }

    void parameters(const json& doc) {
        const json* params = list(doc, "parameters", "");
        if (!params) return;
        for (size_t i = 0; i < params->size(); ++i) {
            std::string path = at("/parameters", i);
            const json& p = (*params)[i];
            if (!p.is_object()) {
                error(path, "expected a parameter object, found " + JsonFile::describe(p));
                continue;
            }
            keys(p, path, {"name", "type", "default"});
            AnimatorController::Parameter out;
            if (!readString(p, "name", path, out.name, true)) continue;
            // Checked against the parameters read so far, so the first declaration stays and the
            // later one is reported. Without this, findParameter would never reach the second.
            if (out_.findParameter(out.name) >= 0) {
                error(at(path, "name"), "parameter \"" + out.name + "\" is declared twice");
                continue;
            }
            std::string type;
            if (!readString(p, "type", path, type, true)) continue;
            const json* def = member(p, "default", path);
            if (type == "float") {
                out.type = AnimatorController::ParameterType::Float;
                readNumber(p, "default", path, out.defaultFloat, -1e9f, 1e9f);
            } else if (type == "int") {
                out.type = AnimatorController::ParameterType::Int;
                // Only numbers written as integers pass: 2 is taken, while 1.5 and 2.0 are both
                // refused, as the JSON library stores those as floating point.
                if (def && !def->is_number_integer())
                    error(at(path, "default"), "expected a whole number, found " + JsonFile::describe(*def));
                else if (def)
                    out.defaultInt = def->get<int>();
            } else if (type == "bool") {
                out.type = AnimatorController::ParameterType::Bool;
                readBool(p, "default", path, out.defaultBool);
            } else if (type == "trigger") {
                out.type = AnimatorController::ParameterType::Trigger;
                if (def) warning(at(path, "default"), "a trigger has no default; it starts unset");
            } else {
                error(at(path, "type"),
                      "expected \"float\", \"int\", \"bool\" or \"trigger\", found \"" + type + "\"");
                continue;
            }
            out_.parameters_.push_back(std::move(out));
        }
    }

    // First pass over a layer. It adds one entry for each element of "states", even one that is
    // malformed or has no name, so that entry s here is element s in the file. layer() relies on
    // this when it fills the entries in, and it also reports the malformed ones, which is why this
    // pass stays quiet about them.
    void stateNames(const json& l, AnimatorController::Layer& out, const std::string& path) {
        if (!l.is_object()) return;
        const json* states = member(l, "states", path);
        if (!states || !states->is_array()) return;
        for (size_t s = 0; s < states->size(); ++s) {
            AnimatorController::State state;
            const json& st = (*states)[s];
            if (st.is_object())
                if (auto it = st.find("name"); it != st.end() && it->is_string())
                    state.name = it->get<std::string>();
            // Entries without a name are exempt; otherwise two of them would be reported as
            // duplicates of each other on top of the missing names.
            if (!state.name.empty() && out.findState(state.name) >= 0)
                error(at(at(at(path, "states"), s), "name"),
                      "state \"" + state.name + "\" is declared twice in this layer");
            out.states.push_back(std::move(state));
        }
    }

    // Second pass over a layer, filling the entries that stateNames made. Optional keys that are
    // absent leave the defaults of Layer in place.
    void layer(const json& l, AnimatorController::Layer& out, const std::string& path) {
        if (!l.is_object()) {
            error(path, "expected a layer object, found " + JsonFile::describe(l));
            return;
        }
        keys(l, path, {"name", "weight", "blending", "mask", "defaultState", "states", "anyState"});
        readString(l, "name", path, out.name, true);
        readNumber(l, "weight", path, out.weight, 0, 1);
        std::string blending;
        if (readString(l, "blending", path, blending, false)) {
            if (blending == "override")
                out.blending = AnimatorController::Blending::Override;
            else if (blending == "additive")
                out.blending = AnimatorController::Blending::Additive;
            else
                error(at(path, "blending"),
                      "expected \"override\" or \"additive\", found \"" + blending + "\"");
        }
        if (const json* mask = list(l, "mask", path))
            for (size_t i = 0; i < mask->size(); ++i) {
                if ((*mask)[i].is_string())
                    out.mask.push_back((*mask)[i].get<std::string>());
                else
                    error(at(at(path, "mask"), i),
                          "expected a node name, found " + JsonFile::describe((*mask)[i]));
            }
        const json* states = member(l, "states", path);
        if (!states || !states->is_array() || states->empty()) {
            error(states ? at(path, "states") : path, "a layer needs a list of at least one state");
            return;
        }
        std::string def;
        // An unknown name is an error, yet the index is put back to 0 so that it still points at a
        // state; the list is known to have at least one by now.
        if (readString(l, "defaultState", path, def, false)) {
            out.defaultState = out.findState(def);
            if (out.defaultState < 0) {
                error(at(path, "defaultState"), "no state \"" + def + "\" in this layer");
                out.defaultState = 0;
            }
        }
        // states was sized by the first pass and must not grow in this loop: out.states[s] is
        // passed by reference, and adding to the vector could move its elements.
        for (size_t s = 0; s < states->size(); ++s)
            state((*states)[s], out, out.states[s], at(at(path, "states"), s));
        if (const json* any = list(l, "anyState", path))
            for (size_t t = 0; t < any->size(); ++t) {
                AnimatorController::Transition tr;
                if (transition((*any)[t], out, tr, at(at(path, "anyState"), t), true))
                    out.anyState.push_back(tr);
            }
    }

    void state(const json& s, AnimatorController::Layer& layer, AnimatorController::State& out,
               const std::string& path) {
        if (!s.is_object()) {
            error(path, "expected a state object, found " + JsonFile::describe(s));
            return;
        }
        keys(s, path,
             {"name", "clip", "blendTree", "speed", "speedParameter", "loop", "transitions", "events",
              "hooks"});
        readString(s, "name", path, out.name, true);
        // These test whether the keys are present, not whether their values are usable. If both
        // are given, the conflict is reported and only the clip is read.
        bool hasClip = member(s, "clip", path), hasTree = member(s, "blendTree", path);
        if (hasClip && hasTree) error(path, "a state plays either \"clip\" or \"blendTree\", not both");
        if (!hasClip && !hasTree) error(path, "a state needs a \"clip\" or a \"blendTree\"");
        if (hasClip) {
            std::string name;
            if (readString(s, "clip", path, name, true)) out.motion.clip = clip(name, at(path, "clip"));
        } else if (hasTree) {
            blendTree(*member(s, "blendTree", path), out.motion, at(path, "blendTree"));
        }
        // A negative speed is accepted, down to -100.
        readNumber(s, "speed", path, out.speed, -100, 100);
        std::string speedParam;
        if (readString(s, "speedParameter", path, speedParam, false))
            out.speedParameter = parameter(speedParam, at(path, "speedParameter"), true);
        readBool(s, "loop", path, out.loop);
        if (const json* trs = list(s, "transitions", path))
            for (size_t t = 0; t < trs->size(); ++t) {
                AnimatorController::Transition tr;
                if (transition((*trs)[t], layer, tr, at(at(path, "transitions"), t), false))
                    out.transitions.push_back(tr);
            }
        if (const json* events = list(s, "events", path))
            for (size_t e = 0; e < events->size(); ++e)
                event((*events)[e], out, at(at(path, "events"), e));
        if (const json* hooks = list(s, "hooks", path))
            for (size_t h = 0; h < hooks->size(); ++h)
                hook((*hooks)[h], out, at(at(path, "hooks"), h));
    }

    // Maps a clip name to an index in clips_, adding the clip on first use. If two states name
    // "walk", the first call appends it at, say, index 3 and the second finds 3 again. When
    // several models have a clip of that name, the first model listed supplies it.
    int clip(const std::string& name, const std::string& path) {
        for (size_t i = 0; i < out_.clips_.size(); ++i)
            if (out_.clips_[i]->name == name) return static_cast<int>(i);
        for (const auto& model : out_.sources_)
            if (const AnimationClip* c = model->findClip(name)) {
                // clips_ and clipSources_ are parallel, so they must be appended to together. Both
                // get plain pointers, which depend on sources_ holding on to the models.
                out_.clips_.push_back(c);
                out_.clipSources_.push_back(model.get());
                return static_cast<int>(out_.clips_.size() - 1);
            }
        error(path, out_.sources_.empty()
                        ? "clip \"" + name + "\" cannot be found: the file lists no \"clips\" models"
                        : "no clip \"" + name + "\" in the models listed under \"clips\"");
        return -1;
    }

    // Returns the index even when the type is wrong; the error reported here is what keeps such a
    // controller from being used. An unknown name gives -1.
    int parameter(const std::string& name, const std::string& path, bool mustBeFloat) {
        int p = out_.findParameter(name);
        if (p < 0)
            error(path, "no parameter \"" + name + "\"");
        else if (mustBeFloat &&
                 out_.parameters_[static_cast<size_t>(p)].type != AnimatorController::ParameterType::Float)
            error(path, "parameter \"" + name + "\" must be a float");
        return p;
    }

    // Reads the type first because it decides which keys a child must have: a "1D" tree takes one
    // parameter and a threshold per child, a "2D" tree two parameters and a position per child.
    // With an unusable type the children are not looked at.
    void blendTree(const json& t, AnimatorController::Motion& out, const std::string& path) {
        if (!t.is_object()) {
            error(path, "expected a blend tree object, found " + JsonFile::describe(t));
            return;
        }
        keys(t, path, {"type", "parameter", "parameters", "children"});
        std::string type;
        if (!readString(t, "type", path, type, true)) return;
        if (type == "1D") {
            out.kind = AnimatorController::MotionKind::Blend1D;
            std::string p;
            if (readString(t, "parameter", path, p, true))
                out.parameterX = parameter(p, at(path, "parameter"), true);
        } else if (type == "2D") {
            out.kind = AnimatorController::MotionKind::Blend2D;
            const json* ps = member(t, "parameters", path);
            if (!ps || !ps->is_array() || ps->size() != 2 || !(*ps)[0].is_string() || !(*ps)[1].is_string()) {
                error(ps ? at(path, "parameters") : path,
                      "a 2D blend tree needs \"parameters\": [x, y], two float names");
            } else {
                // The index is spelled size_t{0} because a bare 0 also converts to a null const
                // char*, which would make the call to at() ambiguous.
                out.parameterX =
                    parameter((*ps)[0].get<std::string>(), at(at(path, "parameters"), size_t{0}), true);
                out.parameterY =
                    parameter((*ps)[1].get<std::string>(), at(at(path, "parameters"), size_t{1}), true);
            }
        } else {
            error(at(path, "type"), "expected \"1D\" or \"2D\", found \"" + type + "\"");
            return;
        }
        const json* children = list(t, "children", path);
        if (!children || children->empty()) {
            error(children ? at(path, "children") : path, "a blend tree needs a list of at least one child");
            return;
        }
        for (size_t c = 0; c < children->size(); ++c) {
            std::string cp = at(at(path, "children"), c);
            const json& ch = (*children)[c];
            if (!ch.is_object()) {
                error(cp, "expected a child object, found " + JsonFile::describe(ch));
                continue;
            }
            keys(ch, cp, {"clip", "threshold", "position"});
            AnimatorController::BlendChild child;
            std::string name;
            if (readString(ch, "clip", cp, name, true)) child.clip = clip(name, at(cp, "clip"));
            if (out.kind == AnimatorController::MotionKind::Blend1D) {
                if (!member(ch, "threshold", cp)) error(cp, "missing \"threshold\"");
                readNumber(ch, "threshold", cp, child.threshold, -1e9f, 1e9f);
                // Thresholds must strictly increase, compared with the last child kept: 0, 1.5, 4
                // passes, while 0, 1.5, 1.5 is reported at the third child. 2D positions have no
                // order to check.
                if (!out.children.empty() && child.threshold <= out.children.back().threshold)
                    error(at(cp, "threshold"), "thresholds must go up from child to child");
            } else {
                const json* pos = member(ch, "position", cp);
                if (!pos || !pos->is_array() || pos->size() != 2 || !(*pos)[0].is_number() ||
                    !(*pos)[1].is_number())
                    error(pos ? at(cp, "position") : cp, "a 2D child needs \"position\": [x, y]");
                else
                    child.position = {(*pos)[0].get<float>(), (*pos)[1].get<float>()};
            }
            out.children.push_back(child);
        }
    }

    // Fills out and returns true only if nothing in it was an error, so the caller adds complete
    // transitions only. anyState tells which list it comes from, as the two follow different rules
    // for "exitTime" and "canTransitionToSelf".
    bool transition(const json& t, const AnimatorController::Layer& layer,
                    AnimatorController::Transition& out, const std::string& path, bool anyState) {
        if (!t.is_object()) {
            error(path, "expected a transition object, found " + JsonFile::describe(t));
            return false;
        }
        keys(t, path, {"to", "conditions", "exitTime", "duration", "offset", "canTransitionToSelf"});
        // Comparing the error count at the end also catches errors reported by condition() and the
        // readers, which do not pass a result back. Warnings do not count.
        size_t before = diagnostics_.errorCount();
        std::string to;
        if (readString(t, "to", path, to, true)) {
            // Works for states declared later in the file too, since the first pass has already
            // named them all. A transition cannot lead into another layer.
            out.target = layer.findState(to);
            if (out.target < 0) error(at(path, "to"), "no state \"" + to + "\" in this layer");
        }
        readNumber(t, "exitTime", path, out.exitTime, 0, 1e9f);
        readNumber(t, "duration", path, out.duration, 0, 1e9f);
        readNumber(t, "offset", path, out.offset, 0, 1);
        // readBool returns whether a valid value was read, not the value itself, so the warning
        // also appears for false.
        if (readBool(t, "canTransitionToSelf", path, out.canTransitionToSelf) && !anyState)
            warning(at(path, "canTransitionToSelf"), "only any-state transitions can restart their state");
        if (anyState && member(t, "exitTime", path))
            error(at(path, "exitTime"),
                  "an any-state transition has no source state to take an exit time from");
        if (const json* conds = list(t, "conditions", path))
            for (size_t c = 0; c < conds->size(); ++c)
                condition((*conds)[c], out, at(at(path, "conditions"), c));
        // A value from the file is at least 0, so a negative exitTime means none was read. An exit
        // time of 0 therefore counts as given and is enough without conditions.
        if (out.conditions.empty() && out.exitTime < 0)
            error(
                path,
                "a transition needs \"conditions\" or an \"exitTime\"; without either it would fire at once");
        return diagnostics_.errorCount() == before;
    }

    // Adds a condition only when its mode suits the type of its parameter, which is why the
    // parameter is looked up before the mode is judged.
    void condition(const json& c, AnimatorController::Transition& out, const std::string& path) {
        if (!c.is_object()) {
            error(path, "expected a condition object, found " + JsonFile::describe(c));
            return;
        }
        keys(c, path, {"parameter", "mode", "threshold"});
        AnimatorController::Condition cond;
        std::string name, mode;
        if (!readString(c, "parameter", path, name, true) || !readString(c, "mode", path, mode, true)) return;
        cond.parameter = out_.findParameter(name);
        if (cond.parameter < 0) {
            error(at(path, "parameter"), "no parameter \"" + name + "\"");
            return;
        }
        using Mode = AnimatorController::ConditionMode;
        using Type = AnimatorController::ParameterType;
        Type type = out_.parameters_[static_cast<size_t>(cond.parameter)].type;
        struct Named {
            const char* name;
            Mode mode;
        };
        static const Named modes[] = {{"true", Mode::True},       {"false", Mode::False},
                                      {"greater", Mode::Greater}, {"less", Mode::Less},
                                      {"equals", Mode::Equals},   {"notEqual", Mode::NotEqual}};
        bool found = false;
        for (const Named& m : modes)
            if (mode == m.name) cond.mode = m.mode, found = true;
        if (!found) {
            error(
                at(path, "mode"),
                "expected \"true\", \"false\", \"greater\", \"less\", \"equals\" or \"notEqual\", found \"" +
                    mode + "\"");
            return;
        }
        bool flag = type == Type::Bool || type == Type::Trigger;
        bool flagMode = cond.mode == Mode::True || cond.mode == Mode::False;
        // Flags go with true and false, numbers with the comparing modes. An int tested with
        // "greater" has both values false and passes; a float tested with "true" has flag false
        // and flagMode true and is refused.
        if (flag != flagMode) {
            error(
                at(path, "mode"),
                flag ? "bool and trigger parameters are tested with \"true\" or \"false\""
                     : "number parameters are tested with \"greater\", \"less\", \"equals\" or \"notEqual\"");
            return;
        }
        if (type == Type::Trigger && cond.mode == Mode::False) {
            error(at(path, "mode"), "a trigger can only be tested with \"true\"");
            return;
        }
        if (type == Type::Float && (cond.mode == Mode::Equals || cond.mode == Mode::NotEqual))
            warning(at(path, "mode"),
                    "comparing a float for equality rarely holds; use \"greater\" or \"less\"");
        if (!flag) {
            // A missing key is reported here because readNumber says nothing about it; readNumber
            // then only complains about a value that is present but bad. Conditions on flags do
            // not read a threshold.
            if (!member(c, "threshold", path)) error(path, "missing \"threshold\"");
            readNumber(c, "threshold", path, cond.threshold, -1e9f, 1e9f);
        }
        out.conditions.push_back(cond);
    }

    // Time is a fraction from 0 to 1, both ends allowed. Without a valid time or operation the
    // event is dropped; the argument may be left out.
    void event(const json& e, AnimatorController::State& out, const std::string& path) {
        if (!e.is_object()) {
            error(path, "expected an event object, found " + JsonFile::describe(e));
            return;
        }
        keys(e, path, {"time", "call", "arg"});
        AnimatorController::Event ev;
        if (!member(e, "time", path)) error(path, "missing \"time\"");
        if (!readNumber(e, "time", path, ev.time, 0, 1)) return;
        if (!readString(e, "call", path, ev.operation, true)) return;
        if (const json* arg = member(e, "arg", path)) {
            // The order of the tests matters: is_number is also true for integers, so integers
            // must be caught first. 3 is stored as an Int and 3.5 as a Float.
            if (arg->is_boolean())
                ev.argument = arg->get<bool>(), ev.argumentKind = ParamKind::Bool;
            else if (arg->is_number_integer())
                ev.argument = arg->get<int32_t>(), ev.argumentKind = ParamKind::Int;
            else if (arg->is_number())
                ev.argument = arg->get<float>(), ev.argumentKind = ParamKind::Float;
            else if (arg->is_string())
                ev.argument = arg->get<std::string>(), ev.argumentKind = ParamKind::String;
            else
                error(at(path, "arg"),
                      "expected a bool, number or string, found " + JsonFile::describe(*arg));
        }
        out.events.push_back(std::move(ev));
    }

    // Does not call keys(), since the valid field names depend on the hook's type. Each key other
    // than "type" is taken as a field, and applyFields reports those that do not fit.
    void hook(const json& h, AnimatorController::State& out, const std::string& path) {
        if (!h.is_object()) {
            error(path, "expected a hook object with a \"type\", found " + JsonFile::describe(h));
            return;
        }
        AnimatorController::Hook entry;
        if (!readString(h, "type", path, entry.type, true)) return;
        const TypeInfo* type = types_.find(entry.type);
        const TypeInfo* base = types_.find(typeid(StateHook));
        // Each test protects a later step: create must be callable for the trial below, and the
        // cast to StateHook& is valid only because isA has confirmed the base type.
        if (!type || !base || !type->isA(*base) || !type->create) {
            error(at(path, "type"), "\"" + entry.type + "\" is not a registered state hook type");
            return;
        }
        for (auto it = h.begin(); it != h.end(); ++it)
            if (it.key() != "type") entry.fields[it.key()] = it.value();
        // Trying the fields on a throwaway hook finds every bad name and value now.
        auto trial = type->create();
        StateHook::applyFields(static_cast<StateHook&>(*trial), entry.fields,
                               [&](const std::string& key, const std::string& message) {
                                   error(at(path, key.c_str()), message);
                               });
        out.hooks.push_back(std::move(entry));
    }

    AnimatorController& out_;
    const std::string& file_;
    AssetCache& assets_;
    const TypeRegistry& types_;
    Diagnostics& diagnostics_;
};

// Returns null if reading the document added an error, otherwise the finished controller, with any
// warnings left in diagnostics for the caller.
std::shared_ptr<AnimatorController> AnimatorController::parse(const json& doc, const std::string& file,
                                                              AssetCache& assets, const TypeRegistry& types,
                                                              Diagnostics& diagnostics) {
    auto out = std::make_shared<AnimatorController>();
    // The caller's list may already hold errors from elsewhere, so only an increase counts. With 2
    // errors before and 2 after, the controller is returned.
    size_t before = diagnostics.errorCount();
    ControllerParser(*out, file, assets, types, diagnostics).run(doc);
    if (diagnostics.errorCount() > before) return nullptr;
    return out;
}

// Needs a current Engine, which supplies the asset cache, the type registry and the log. On
// failure it returns null with the reason in error: a read problem as readText gives it, a syntax
// problem with the file name in front, or the collected errors of the document.
std::shared_ptr<Asset> AnimatorController::loadFile(const std::filesystem::path& file, std::string& error) {
    std::string text;
    json doc;
    if (!JsonFile::readText(file, text, error)) return nullptr;
    if (!JsonFile::parse(text, doc, error)) {
        error = file.string() + ": " + error;
        return nullptr;
    }
    Engine& engine = Engine::current();
    Diagnostics diagnostics;
    auto controller = parse(doc, file.string(), engine.get<AssetCache>(), engine.types(), diagnostics);
    // Warnings of a usable file go to the log; errors make the load fail with all of them.
    if (controller) {
        diagnostics.writeTo(engine.log());
        return controller;
    }
    // Joins the errors into one text, one to a line, with no newline before the first if error was
    // empty. Warnings of a failed file are not included.
    for (const Diagnostic& d : diagnostics.all()) {
        if (d.severity != Severity::Error) continue;
        if (!error.empty()) error += "\n";
        error += d.text();
    }
    return nullptr;
}

} // namespace engine
