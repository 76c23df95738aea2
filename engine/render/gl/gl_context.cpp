/*
 * Opens GL contexts through SDL. OffscreenSurface::open starts video, sets the attributes, makes a
 * hidden window and then a context; the order matters because SDL reads the attributes when it
 * creates the window and the context. A window whose context fails is destroyed again, but video
 * stays started.
 */
#include "engine/render/gl/gl_context.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/log.h"

namespace silk::gl {

void setContextAttributes(bool es) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

// `es` goes in as the wish and comes out as the kind tried last, so the caller can tell which API
// the context has.
void* createContext(SDL_Window* window, bool& es) {
#ifdef __ANDROID__
    es = true;
#endif
    setContextAttributes(es);
    SDL_GLContext ctx = SDL_GL_CreateContext(window);
    if (!ctx && !es) {
        log::warning("GL: no OpenGL 3.3 core context (", SDL_GetError(), "); trying OpenGL ES 3.0");
        es = true;
        setContextAttributes(true);
        ctx = SDL_GL_CreateContext(window);
    }
    if (!ctx) {
        log::error("GL: cannot create a context: ", SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(window, ctx);
    return ctx;
}

bool startOffscreenVideo(std::string* driverUsed) {
    // Video that is already running keeps its driver, which may not be the off-screen one;
    // driverUsed tells the caller.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        if (driverUsed) *driverUsed = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        return true;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log::warning("Video: the off-screen driver does not start (", SDL_GetError(),
                     "); using a hidden window instead");
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            log::error("Video: SDL video does not start: ", SDL_GetError());
            return false;
        }
    }
    if (driverUsed) *driverUsed = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    return true;
}

std::unique_ptr<OffscreenSurface> OffscreenSurface::open(int width, int height, bool es) {
    if (!startOffscreenVideo()) return nullptr;
    setContextAttributes(es);
    SDL_Window* w = SDL_CreateWindow("off-screen", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!w) {
        log::error("Video: cannot create an off-screen surface: ", SDL_GetError());
        return nullptr;
    }
    void* ctx = createContext(w, es);
    if (!ctx) {
        // No OffscreenSurface owns the window yet, so it is freed by hand.
        SDL_DestroyWindow(w);
        return nullptr;
    }
    // Swaps do not wait for the display's refresh, which would otherwise cap the frame rate.
    SDL_GL_SetSwapInterval(0);
    std::unique_ptr<OffscreenSurface> s(new OffscreenSurface());
    s->window_ = w;
    s->context_ = ctx;
    s->es_ = es;
    // Asks for the real size in pixels, which can differ from the size requested.
    SDL_GL_GetDrawableSize(w, &s->width_, &s->height_);
    return s;
}

OffscreenSurface::~OffscreenSurface() {
    // The context goes before the window it was made for.
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
}

void OffscreenSurface::swap() { SDL_GL_SwapWindow(window_); }

}  // namespace silk::gl
