/*
 * Defines the GL function pointers from the header's list and fills them through SDL; they are
 * null until load() runs with a context current.
 */
#include "engine/render/gl/gl_api.h"

#include <SDL2/SDL_video.h>

#include "engine/core/log.h"

namespace silk::gl {

#define SILK_GL_DEFINE(type, name) type name = nullptr;
SILK_GL_FUNCTIONS(SILK_GL_DEFINE)
#undef SILK_GL_DEFINE

namespace {
bool g_loaded = false;
}

bool load() {
    bool ok = true;
#define SILK_GL_LOAD(type, name)                                                               \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));                          \
    if (!name && ok) {                                                                         \
        log::error("GL: the context has no gl" #name " (", SDL_GetError(), ")");               \
        ok = false;                                                                            \
    }
    // A missing function does not stop the list, so the rest are still looked up; `ok` limits the
    // log to the first one.
    SILK_GL_FUNCTIONS(SILK_GL_LOAD)
#undef SILK_GL_LOAD
    g_loaded = ok;
    return ok;
}

bool loaded() { return g_loaded; }

}  // namespace silk::gl
