/*
 * Turns the JSON of an animation controller into a Controller whose names have been resolved to
 * indices and clip pointers, and answers name lookups on it. fromJson reads the skeleton and
 * parameters first, then the layers; within a layer the states come before the default state and
 * the transitions, because each step looks up names that the earlier ones stored. Mistakes go to
 * the shared Checker and reading mostly carries on with a placeholder value, so one pass can
 * report many of them. The placeholders never reach a caller, since fromJson returns null once the
 * Checker holds an error.
 */
#include "engine/anim/controller.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace silk {

using animfile::item;
using animfile::Json;

// Linear search for the first state of that name. The -1 for a miss is also what Transition::from
// uses for "any state", so callers must test the result before they store it.
int AnimLayer::stateIndex(std::string_view n) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == n) return static_cast<int>(i);
    }
    return -1;
}

// Conditions and speed parameters keep the index this returns, so `parameters` must not be
// reordered or shortened once layers have been read.
int Controller::parameterIndex(std::string_view n) const {
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == n) return static_cast<int>(i);
    }
    return -1;
}

int Controller::layerIndex(std::string_view n) const {
    for (size_t i = 0; i < layers.size(); ++i) {
        if (layers[i].name == n) return static_cast<int>(i);
    }
    return -1;
}

// Names come out in the order the states first use them, layer by layer. States without a clip add
// nothing.
std::vector<std::string> Controller::clipNames() const {
    std::vector<std::string> out;
    for (const AnimLayer& l : layers) {
        for (const AnimState& s : l.states) {
            if (!s.clipName.empty() && std::find(out.begin(), out.end(), s.clipName) == out.end()) out.push_back(s.clipName);
        }
    }
    return out;
}

// An empty name gives false even when some state has no clip, because such states are passed over
// before the comparison.
bool Controller::playsClip(std::string_view name) const {
    for (const AnimLayer& l : layers)
        for (const AnimState& s : l.states)
            if (!s.clipName.empty() && s.clipName == name) return true;
    return false;
}

namespace {

// Strips spaces and tabs only; blank text gives an empty string. For "  speed " a is 2 and b is 6,
// so five characters are kept.
std::string trim(std::string_view s) {
    size_t a = s.find_first_not_of(" \t");
    // Past this return some character is neither space nor tab, so the search for the last one
    // below must succeed.
    if (a == std::string_view::npos) return {};
    size_t b = s.find_last_not_of(" \t");
    return std::string(s.substr(a, b - a + 1));
}

void readParameters(const Json& j, Controller& c, animfile::Checker& check) {
    if (!check.has(j, "parameters")) return;
    const Json& params = j["parameters"];
    if (!params.is_object()) {
        check.error("'parameters'", "must be an object of name to kind");
        return;
    }
    for (const auto& [name, v] : params.items()) {
        std::string where = item("parameter", name);
        ParamInfo p;
        p.name = name;
        std::string kind;
        // Points into the JSON being read and stays null for the short form, where the value is
        // just the kind name.
        const Json* def = nullptr;
        if (v.is_string()) {
            kind = v.get<std::string>();
        } else if (v.is_object()) {
            check.onlyKeys(v, {"type", "default"}, where);
            kind = check.string(v, "type", where);
            if (v.contains("default")) def = &v["default"];
        } else {
            check.error(where, "must be a kind name or { \"type\", \"default\" }");
            // With no kind to go by the entry is dropped, so conditions that name it are reported
            // as well.
            continue;
        }
        if (kind == "flag") {
            p.kind = ParamKind::Flag;
            if (def && !def->is_boolean()) check.error(where, "default of a flag must be true or false");
            if (def && def->is_boolean()) p.flag = def->get<bool>();
        } else if (kind == "number") {
            p.kind = ParamKind::Number;
            if (def && !animfile::Checker::finite(*def, p.number)) check.error(where, "default of a number must be a finite number");
        } else if (kind == "integer") {
            p.kind = ParamKind::Integer;
            if (def && !animfile::Checker::whole(*def, p.integer)) check.error(where, "default of an integer must be a whole number that fits an int");
        } else if (kind == "trigger") {
            p.kind = ParamKind::Trigger;
            if (def) check.error(where, "a trigger has no default");
        } else {
            check.error(where, "unknown kind '" + kind + "' (flag, number, integer, trigger)");
        }
        // Added even after a bad default or an unknown kind, so that conditions naming this
        // parameter do not also report it as unknown.
        c.parameters.push_back(std::move(p));
    }
}

// Splits the text at its operator, or takes all of it as a name when there is none, then resolves
// the parameter and checks that the operator suits its kind. Only on true is `out` complete, with
// `param` a valid index into the controller's parameters.
bool readCondition(const std::string& text, const Controller& c, Condition& out, const std::string& where,
                   animfile::Checker& check) {
    out.text = text;
    std::string name, value;
    size_t at = std::string::npos;
    size_t opLength = 0;
    // The first operator in this list that occurs anywhere in the text wins, not the leftmost one.
    // There is no ">=": "speed >= 2" splits at ">" and leaves "= 2", which is then refused as not
    // a number.
    for (auto [op, code] : {std::pair{"==", CondOp::Equals}, {"!=", CondOp::NotEquals}, {">", CondOp::Greater},
                            {"<", CondOp::Less}}) {
        size_t p = text.find(op);
        if (p != std::string::npos) {
            at = p;
            opLength = std::string_view(op).size();
            out.op = code;
            break;
        }
    }
    std::string cw = where + " / condition '" + text + "'";
    if (at != std::string::npos) {
        name = trim(std::string_view(text).substr(0, at));
        value = trim(std::string_view(text).substr(at + opLength));
        char* end = nullptr;
        out.value = std::strtof(value.c_str(), &end);
        // strtof takes "inf" and "nan" and turns 1e400 into infinity; a condition compares with a number.
        if (value.empty() || end != value.c_str() + value.size() || !std::isfinite(out.value)) {
            check.error(cw, "'" + value + "' is not a number");
            return false;
        }
    } else {
        name = trim(text);
        out.op = CondOp::IsSet;
        // "!=" was caught by the operator search, so a leading "!" here negates a flag. The second
        // trim lets "! isDead" mean the same as "!isDead".
        if (!name.empty() && name[0] == '!') {
            out.op = CondOp::IsFalse;
            name = trim(std::string_view(name).substr(1));
        }
    }
    out.param = c.parameterIndex(name);
    if (out.param < 0) {
        check.error(cw, "unknown parameter '" + name + "'");
        return false;
    }
    ParamKind kind = c.parameters[out.param].kind;
    // A trigger can only be tested for being set, and equality is kept to integers; a number can
    // only be compared with ">" or "<".
    bool fits = false;
    switch (out.op) {
        case CondOp::IsSet: fits = kind == ParamKind::Flag || kind == ParamKind::Trigger; break;
        case CondOp::IsFalse: fits = kind == ParamKind::Flag; break;
        case CondOp::Greater:
        case CondOp::Less: fits = kind == ParamKind::Number || kind == ParamKind::Integer; break;
        case CondOp::Equals:
        case CondOp::NotEquals: fits = kind == ParamKind::Integer; break;
    }
    if (!fits) {
        check.error(cw, "does not apply to " + std::string(paramKindName(kind)) + " '" + name + "'");
        return false;
    }
    // An integer may still be ordered against a fraction: "count > 1.5" passes, while "count ==
    // 1.5" is refused because no integer could equal it.
    if (kind == ParamKind::Integer && out.op != CondOp::IsSet && std::floor(out.value) != out.value &&
        (out.op == CondOp::Equals || out.op == CondOp::NotEquals)) {
        check.error(cw, "an integer compares with a whole number");
        return false;
    }
    return true;
}

// Appends one state to the layer. The parameters and the controller's skeleton must have been read
// already, since the speed parameter and the clip are checked against them.
void readState(const Json& s, AnimLayer& layer, const Controller& c, const std::string& layerItem,
               const Controller::Refs& refs, animfile::Checker& check) {
    // The label is built before the entry is known to be an object, so each test guards the next:
    // indexing a constant JSON value with a missing key is undefined.
    std::string where = item(layerItem, "state", s.is_object() && s.contains("name") && s["name"].is_string()
                                                     ? s["name"].get<std::string>() : "?");
    if (!check.isObject(s, where)) return;
    check.onlyKeys(s, {"name", "clip", "speed", "speedParameter", "loop"}, where);
    AnimState st;
    st.name = check.string(s, "name", where);
    // readTransition treats "any" as the wildcard before it looks up states, so no transition
    // could name a state called that as its source.
    if (st.name == "any") check.error(where, "'any' is reserved for transitions from any state");
    // Must run before the state is appended, or it would find itself.
    if (layer.stateIndex(st.name) >= 0) check.error(where, "defined twice");
    // An absent or null clip is allowed and leaves the clip name empty, which marks a state that
    // plays nothing.
    if (s.contains("clip") && !s["clip"].is_null()) {
        st.clipName = check.string(s, "clip", where);
        // Without a clip lookup every named clip counts as unknown. This differs from the bone
        // lookup in readLayer, whose absence merely skips the check.
        st.clip = refs.clip ? refs.clip(st.clipName) : nullptr;
        if (!st.clip) {
            check.error(where, "unknown clip '" + st.clipName + "'");
        } else if (st.clip->skeleton != c.skeleton) {
            check.error(where, "clip '" + st.clipName + "' is for skeleton '" + st.clip->skeleton + "', not '" +
                                   c.skeleton + "'");
        }
    }
    st.speed = check.number(s, "speed", where, 1.0f);
    if (s.contains("speedParameter")) {
        std::string p = check.string(s, "speedParameter", where);
        st.speedParam = c.parameterIndex(p);
        if (st.speedParam < 0) {
            check.error(where, "unknown speed parameter '" + p + "'");
        } else if (c.parameters[st.speedParam].kind != ParamKind::Number) {
            // Conditions accept integers and numbers alike for ordering, but a speed multiplier
            // has to be of the number kind.
            check.error(where, "speed parameter '" + p + "' must be a number");
            st.speedParam = -1;
        }
    }
    // Absent keeps -1, so the clip's own setting applies; an explicit false stores 0 and stops a
    // looping clip from looping in this state.
    if (s.contains("loop")) st.loop = check.boolean(s, "loop", where) ? 1 : 0;
    // Appended despite errors, so that transitions to and from this state still resolve and are
    // not reported for no reason of their own.
    layer.states.push_back(std::move(st));
}

// Appends one transition. All of the layer's states must have been read, which lets a transition
// name states that stand anywhere in the array.
void readTransition(const Json& t, int index, AnimLayer& layer, const Controller& c, const std::string& layerItem,
                    animfile::Checker& check) {
    // The position serves as label until both ends are known; later messages name the transition
    // as "from -> to".
    std::string where = item(layerItem, "transition", animfile::ordinal(index));
    if (!check.isObject(t, where)) return;
    check.onlyKeys(t, {"from", "to", "when", "exitTime", "duration", "offset", "restart"}, where);
    Transition tr;
    std::string from = check.string(t, "from", where);
    std::string to = check.string(t, "to", where);
    where = item(layerItem, "transition", from + " -> " + to);
    // "any" leaves `from` at its default of -1. An unknown name yields -1 too, but the error
    // logged for it keeps the controller from being returned.
    if (from != "any") {
        tr.from = layer.stateIndex(from);
        if (tr.from < 0) check.error(where, "unknown state '" + from + "'");
    }
    tr.to = layer.stateIndex(to);
    if (tr.to < 0) {
        check.error(where, "unknown state '" + to + "'");
        // Keeps `to` from being negative while the remaining fields are checked.
        tr.to = 0;
    }
    if (t.contains("when")) {
        if (!t["when"].is_array()) {
            check.error(where, "'when' must be an array of conditions");
        } else {
            for (const auto& w : t["when"]) {
                if (!w.is_string()) {
                    check.error(where, "each condition must be a string");
                    continue;
                }
                Condition cond;
                // Only conditions that resolved are kept, so the trigger test further down can
                // index the parameters with `param` unchecked.
                if (readCondition(w.get<std::string>(), c, cond, where, check)) tr.conditions.push_back(cond);
            }
        }
    }
    if (t.contains("exitTime")) {
        tr.hasExitTime = true;
        tr.exitTime = check.number(t, "exitTime", where);
        // There is no upper limit: 2.5 asks for two and a half plays of the clip.
        if (tr.exitTime < 0) check.error(where, "exit time must not be negative");
    }
    tr.duration = check.number(t, "duration", where, 0.1f);
    if (tr.duration < 0) check.error(where, "duration must not be negative");
    tr.offset = check.number(t, "offset", where, 0.0f);
    if (tr.offset < 0 || tr.offset > 1) check.error(where, "offset must lie in [0, 1]");
    tr.restart = check.boolean(t, "restart", where, false);
    // A transition with a named source leaves that state, so re-entry has meaning only for the
    // wildcard source.
    if (tr.restart && tr.from >= 0) check.error(where, "'restart' only applies to transitions from any state");
    bool triggered = std::any_of(tr.conditions.begin(), tr.conditions.end(), [&](const Condition& cond) {
        return c.parameters[cond.param].kind == ParamKind::Trigger;
    });
    // Without a trigger to consume, a restarting transition would re-enter its state on every update.
    if (tr.restart && !triggered) check.error(where, "'restart' needs a trigger condition");
    if (!tr.hasExitTime && !t.contains("when")) check.error(where, "needs conditions or an exit time");
    layer.transitions.push_back(std::move(tr));
}

// Reads one layer and appends it once its transitions are sorted. The sort keeps file order within
// both groups: idle -> walk, any -> hit, walk -> idle, any -> die becomes any -> hit, any -> die,
// idle -> walk, walk -> idle.
void readLayer(const Json& l, Controller& c, const Controller::Refs& refs, animfile::Checker& check) {
    std::string where = item("layer", l.is_object() && l.contains("name") && l["name"].is_string()
                                          ? l["name"].get<std::string>() : animfile::ordinal(c.layers.size()));
    if (!check.isObject(l, where)) return;
    check.onlyKeys(l, {"name", "weight", "blend", "mask", "default", "states", "transitions"}, where);
    AnimLayer layer;
    layer.name = check.string(l, "name", where);
    if (c.layerIndex(layer.name) >= 0) check.error(where, "defined twice");
    layer.weight = check.number(l, "weight", where, 1.0f);
    if (layer.weight < 0 || layer.weight > 1) check.error(where, "weight must lie in [0, 1]");
    std::string blend = check.string(l, "blend", where, std::string("override"));
    if (blend == "additive") {
        layer.blend = LayerBlend::Additive;
    } else if (blend != "override") {
        check.error(where, "blend must be 'override' or 'additive'");
    }
    if (l.contains("mask")) {
        if (!l["mask"].is_array()) check.error(where, "'mask' must be an array of bone names");
        // Falls back to an empty array because iterating a JSON string or number visits the value
        // itself once, which would report the same mistake twice.
        for (const auto& b : l["mask"].is_array() ? l["mask"] : Json::array()) {
            if (!b.is_string()) {
                check.error(where, "'mask' must be an array of bone names");
                continue;
            }
            std::string bone = b.get<std::string>();
            // Bones are checked only when the caller supplied a bone lookup; without one any name
            // is accepted.
            if (refs.bone && !refs.bone(c.skeleton, bone)) check.error(where, "mask names unknown bone '" + bone + "'");
            layer.mask.push_back(bone);
        }
    }
    if (!l.contains("states") || !l["states"].is_array() || l["states"].empty()) {
        check.error(where, "'states' must be a non-empty array");
        // Nothing further can be checked without states, so the layer is given up here, while the
        // layers after it are still read.
        return;
    }
    for (const auto& s : l["states"]) readState(s, layer, c, where, refs, check);
    // The first state is the default when none is named. The list can be empty even here, if no
    // entry of the array was an object.
    std::string def = check.string(l, "default", where, layer.states.empty() ? std::string() : layer.states[0].name);
    // Clamps a failed lookup from -1 to 0; the next line logs the error.
    layer.defaultState = std::max(0, layer.stateIndex(def));
    if (layer.stateIndex(def) < 0) check.error(where, "unknown default state '" + def + "'");
    if (l.contains("transitions")) {
        if (!l["transitions"].is_array()) check.error(where, "'transitions' must be an array");
        int index = 0;
        for (const auto& t : l["transitions"].is_array() ? l["transitions"] : Json::array()) {
            // The index advances for refused entries too, so labels match positions in the file.
            readTransition(t, index++, layer, c, where, check);
        }
    }
    // Any-state transitions win over the current state's own, whatever their order in the file.
    std::stable_partition(layer.transitions.begin(), layer.transitions.end(),
                          [](const Transition& t) { return t.from < 0; });
    c.layers.push_back(std::move(layer));
}

}  // namespace

// The skeleton and parameters must be filled in before the loop over the layers, which reads both
// through the controller. Without a usable `layers` array it gives up at once.
std::shared_ptr<const Controller> Controller::fromJson(const Json& j, std::string name, animfile::Checker& check,
                                                       const Refs& refs) {
    if (!check.isObject(j, "")) return nullptr;
    check.onlyKeys(j, {"skeleton", "parameters", "layers"}, "");
    auto c = std::make_shared<Controller>();
    c->name = std::move(name);
    c->skeleton = check.string(j, "skeleton", "");
    readParameters(j, *c, check);
    if (!check.has(j, "layers") || !j["layers"].is_array() || j["layers"].empty()) {
        check.error("'layers'", "must be a non-empty array");
        return nullptr;
    }
    for (const auto& l : j["layers"]) readLayer(l, *c, refs, check);
    // Tested only after the last layer, so mistakes in several layers are reported together. One
    // error in any of them discards the whole controller.
    if (!check.ok()) return nullptr;
    return c;
}

}  // namespace silk
