#pragma once
// Stands for one part group of a rig model as a scene object: while the object is active the group's
// parts show. The skin switch shows and hides a suit's extra parts by activating objects; the rig
// builds those parts itself when it is created, so the scene cannot name them, but it can name this.

#include <string>

#include "engine/core/describe.h"

namespace silk {
class RigModel;
}

class RigPartGroup : public silk::Component {
public:
    silk::Ref<silk::RigModel> model;
    std::string group;

    static void describe(silk::Describe<RigPartGroup>& d);

    void onEnable() override;
    void onDisable() override;

private:
    void show(bool visible);
};
