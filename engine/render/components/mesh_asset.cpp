/*
 * Builds one mesh out of the primitive shapes listed in a JSON file and uploads it when a render
 * system first asks. parse() checks the list before it merges the parts into a single MeshData.
 * handle() finds the upload by the system's serial and compares no version, so a later change to
 * data does not reach a system that has its handle.
 */
#include "engine/render/components/mesh_asset.h"

#include "engine/core/describe.h"
#include "engine/render/components/asset_file.h"
#include "engine/render/components/mesh_shape.h"
#include "engine/render/render_system.h"

namespace silk {

namespace {

struct MeshPart {
    MeshShape shape = MeshShape::Box;
    Vector3 size{1, 1, 1};
    Vector3 position;
    Quaternion rotation;
    Color color = Color::white();

    static void describe(Describe<MeshPart>& d) {
        d.field("shape", &MeshPart::shape);
        d.field("size", &MeshPart::size);
        d.field("position", &MeshPart::position);
        d.field("rotation", &MeshPart::rotation);
        d.field("color", &MeshPart::color);
    }
};

struct MeshFile {
    std::vector<MeshPart> parts;
    static void describe(Describe<MeshFile>& d) { d.field("parts", &MeshFile::parts); }
};

}  // namespace

std::shared_ptr<MeshAsset> MeshAsset::parse(const std::string& text, const std::string& file, std::string& error) {
    std::optional<Json> parsed = parseAssetObject(text, file, error);
    if (!parsed) return nullptr;
    const Json& j = *parsed;
    AssetFileContext ctx(file);
    MeshFile f;
    recordFields<MeshFile>().read(&f, j, ctx);
    // Only without earlier errors, so a list that failed to read is not also reported as empty.
    if (ctx.errors.empty() && f.parts.empty()) {
        ctx.field = "parts";
        ctx.error("a mesh needs at least one part");
    }
    for (size_t i = 0; i < f.parts.size(); ++i) {
        // The enum's names include None, so a file can spell it.
        if (f.parts[i].shape == MeshShape::None) {
            ctx.field = "parts[" + std::to_string(i) + "].shape";
            ctx.error("a part needs a shape");
        }
    }
    if (!ctx.errors.empty()) {
        error = ctx.summary();
        return nullptr;
    }
    auto m = std::make_shared<MeshAsset>();
    // Size goes into the vertices and the matrix only turns and moves them: a box 12 high at y 6
    // spans 0 to 12.
    for (const MeshPart& p : f.parts)
        m->data.append(buildShape(p.shape, p.size), Matrix4::trs(p.position, p.rotation), p.color);
    return m;
}

MeshHandle MeshAsset::handle(RenderSystem& system) const {
    auto* e = uploads_.find(system.serial());
    if (!e) {
        e = &uploads_.claim(system.serial());
        e->handle = system.renderer().createMesh(data);
    }
    return e->handle;
}

}  // namespace silk
