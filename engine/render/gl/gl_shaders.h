#pragma once
// The backend's shader programs. Sources are written once for both GLSL 3.30 core and GLSL ES 3.00;
// only the first lines differ.

#include <string>
#include <utility>
#include <vector>

#include "engine/render/gl/gl_api.h"

namespace silk::gl {

struct ProgramSource {
    const char* name;
    const char* vertex;
    const char* fragment;
};

// Vertex attribute slots shared by every program and every vertex layout.
enum Attribute : GLuint {
    kPosition = 0,
    kNormal = 1,
    kUv = 2,
    kColor = 3,
    kWorld = 4,  // a mat4, slots 4 to 7
    kBones = 8,  // a skinned vertex's four bone numbers
    kWeights = 9,
};

class Program {
public:
    Program() = default;
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Compiles and links; on failure logs the driver's message with the program's name and stays unusable.
    bool build(const ProgramSource& source, bool es);
    bool ok() const { return id_ != 0; }
    void use() const { UseProgram(id_); }
    GLint uniform(const char* name);

private:
    GLuint id_ = 0;
    std::vector<std::pair<std::string, GLint>> uniforms_;
};

extern const ProgramSource kLitShader;
extern const ProgramSource kOutlineShader;
extern const ProgramSource kDepthShader;
extern const ProgramSource kSkinnedLitShader;
extern const ProgramSource kSkinnedDepthShader;
extern const ProgramSource kWorldShader;
extern const ProgramSource kParticleShader;
extern const ProgramSource kUiShader;
extern const ProgramSource kSkyShader;
extern const ProgramSource kFxaaShader;
extern const ProgramSource kFallbackShader;

}  // namespace silk::gl
