#pragma once
// The named values an animation controller reacts to. Setters and getters take names; a name the
// controller does not declare, or one used as the wrong kind, is logged once per name (not every frame)
// and otherwise ignored.

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace silk {

enum class ParamKind { Flag, Number, Integer, Trigger };

std::string_view paramKindName(ParamKind kind);

struct ParamInfo {
    std::string name;
    ParamKind kind = ParamKind::Flag;
    bool flag = false;  // default of a flag (triggers start unset)
    float number = 0;
    int integer = 0;
};

class Parameters {
public:
    Parameters() = default;
    // `owner` names the animator in warnings.
    Parameters(const std::vector<ParamInfo>* infos, std::string owner);

    void reset();  // every value back to its default, triggers unset
    int index(std::string_view name) const;
    const std::vector<ParamInfo>& infos() const;

    void setFlag(std::string_view name, bool value);
    void setNumber(std::string_view name, float value);
    void setInteger(std::string_view name, int value);
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    void resetAllTriggers();

    bool flag(std::string_view name) const;
    float number(std::string_view name) const;
    int integer(std::string_view name) const;
    bool trigger(std::string_view name) const;

    // Direct access by index, for the state machine (no checks, no warnings).
    bool flagAt(int i) const { return values_[i].flag; }
    float numberAt(int i) const { return values_[i].number; }
    int integerAt(int i) const { return values_[i].integer; }
    void clearTriggerAt(int i) { values_[i].flag = false; }

    void setOwner(std::string owner) { owner_ = std::move(owner); }

private:
    struct Value {
        bool flag = false;  // flags and triggers
        float number = 0;
        int integer = 0;
    };
    int find(std::string_view name, ParamKind kind, const char* action) const;

    const std::vector<ParamInfo>* infos_ = nullptr;
    std::vector<Value> values_;
    std::string owner_;
    mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace silk
