// A reference field to a component type that the registering file only declares, as a child names the
// parent whose header includes the child's: it reads, checks its target's type and copies as any
// other reference. The parent type is registered in reference_elsewhere_owner_test.cpp, out of sight.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/data/scene_loader.h"

using namespace silk;

class FarParent;
SILK_COMPONENT_ELSEWHERE(FarParent);

namespace {

class NearChild : public Component {
public:
    Ref<FarParent> parent;
    static void describe(Describe<NearChild>& d) { d.field("parent", &NearChild::parent); }
};
SILK_COMPONENT(NearChild);

TEST(ReferenceElsewhere, ReadsChecksAndCopiesLikeAnyReference) {
    EXPECT_EQ(&TypeInfo::of<FarParent>(), TypeInfo::find("FarParent")) << "one registration, the owner's";

    LoadReport report;
    auto proto = loadTemplateText(R"({"root": {"id": "p", "name": "Parent", "components": [{"type": "FarParent"}],
        "children": [{"name": "Child", "components": [{"type": "NearChild", "fields": {"parent": "p"}}]}]}})",
                                  "family.json", report);
    ASSERT_TRUE(proto) << report.summary();
    World world;
    world.createScene("S");
    for (GameObject* copy : {world.instantiate(*proto), world.instantiate(*proto)}) {
        const auto* child = copy->transform().find("Child")->gameObject().getComponent<NearChild>();
        ASSERT_NE(child, nullptr);
        const Component* parent = copy->getComponent(TypeInfo::of<FarParent>());
        ASSERT_NE(parent, nullptr);
        EXPECT_EQ(Object::find(child->parent.id()), parent) << "each copy's child names its own parent";
    }

    LoadReport bad;
    EXPECT_FALSE(loadSceneText(R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "NearChild", "fields": {"parent": "a"}}]}]})",
                               "bad.json", "B", bad));
    EXPECT_NE(bad.summary().find("A: NearChild.parent: object \"a\" has no FarParent component"), std::string::npos) << bad.summary();
}

}  // namespace
