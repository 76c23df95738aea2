/*
 * Stores the current values of a controller's parameters in a vector that runs parallel to the
 * declared ParamInfo list. Access by name goes through find(), which turns a name and an expected
 * kind into an index or -1, and a refused setter leaves the values alone. The declared list is
 * only pointed to, so it must outlive this object and keep its size.
 */
#include "engine/anim/parameters.h"

#include "engine/core/log.h"

namespace silk {

std::string_view paramKindName(ParamKind kind) {
    switch (kind) {
        case ParamKind::Flag: return "flag";
        case ParamKind::Number: return "number";
        case ParamKind::Integer: return "integer";
        case ParamKind::Trigger: return "trigger";
    }
    return "flag";
}

Parameters::Parameters(const std::vector<ParamInfo>* infos, std::string owner) : infos_(infos), owner_(std::move(owner)) {
    reset();
}

const std::vector<ParamInfo>& Parameters::infos() const {
    static const std::vector<ParamInfo> kNone;
    return infos_ ? *infos_ : kNone;
}

// With no declared list, values_ becomes empty and the loop never reaches the infos_ pointer.
void Parameters::reset() {
    values_.assign(infos().size(), Value{});
    for (size_t i = 0; i < values_.size(); ++i) {
        const ParamInfo& p = (*infos_)[i];
        // Flags and triggers share this field. The kind test makes a trigger start unset even if
        // its info carries a true flag.
        values_[i].flag = p.kind == ParamKind::Flag && p.flag;
        values_[i].number = p.number;
        values_[i].integer = p.integer;
    }
}

int Parameters::index(std::string_view name) const {
    const auto& all = infos();
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

int Parameters::find(std::string_view name, ParamKind kind, const char* action) const {
    int i = index(name);
    if (i >= 0 && infos()[i].kind == kind) return i;
    // Game code sets parameters every frame; one line per name is enough to find the mistake.
    if (warned_.insert(std::string(name)).second) {
        if (i < 0) {
            log::warning("anim: ", owner_, ": ", action, " unknown parameter '", name, "'");
        } else {
            auto article = [](ParamKind k) { return k == ParamKind::Integer ? "an " : "a "; };
            log::warning("anim: ", owner_, ": ", action, " parameter '", name, "': it is ",
                         article(infos()[i].kind), paramKindName(infos()[i].kind), ", not ", article(kind),
                         paramKindName(kind));
        }
    }
    return -1;
}

void Parameters::setFlag(std::string_view name, bool value) {
    if (int i = find(name, ParamKind::Flag, "set"); i >= 0) values_[i].flag = value;
}

void Parameters::setNumber(std::string_view name, float value) {
    if (int i = find(name, ParamKind::Number, "set"); i >= 0) values_[i].number = value;
}

void Parameters::setInteger(std::string_view name, int value) {
    if (int i = find(name, ParamKind::Integer, "set"); i >= 0) values_[i].integer = value;
}

// The flag stays up across updates until a transition consumes it or one of the resets clears it.
void Parameters::setTrigger(std::string_view name) {
    if (int i = find(name, ParamKind::Trigger, "set"); i >= 0) values_[i].flag = true;
}

void Parameters::resetTrigger(std::string_view name) {
    if (int i = find(name, ParamKind::Trigger, "reset"); i >= 0) values_[i].flag = false;
}

void Parameters::resetAllTriggers() {
    const auto& all = infos();
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].kind == ParamKind::Trigger) values_[i].flag = false;
    }
}

// A refused name reads as false, and as 0 in the numeric getters, just like a real value; index()
// tells whether the name is declared.
bool Parameters::flag(std::string_view name) const {
    int i = find(name, ParamKind::Flag, "read");
    return i >= 0 && values_[i].flag;
}

float Parameters::number(std::string_view name) const {
    int i = find(name, ParamKind::Number, "read");
    return i >= 0 ? values_[i].number : 0.0f;
}

int Parameters::integer(std::string_view name) const {
    int i = find(name, ParamKind::Integer, "read");
    return i >= 0 ? values_[i].integer : 0;
}

bool Parameters::trigger(std::string_view name) const {
    int i = find(name, ParamKind::Trigger, "read");
    return i >= 0 && values_[i].flag;
}

}  // namespace silk
