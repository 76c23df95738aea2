#pragma once
// Making a GL context with SDL: the attributes we ask for, the fallback from desktop GL 3.3 core to
// GLES 3.0, and a hidden off-screen surface for tests, benchmarks and screenshots without a display.

#include <memory>
#include <string>

struct SDL_Window;

namespace silk::gl {

// Desktop: GL 3.3 core. Phone (or when `es`): GLES 3.0. Depth 24, stencil 8, double-buffered.
void setContextAttributes(bool es);
// Creates and makes current a context for `window` (which must have been created with SDL_WINDOW_OPENGL
// after setContextAttributes). Tries GL 3.3 core first, then GLES 3.0. Null with the reason logged.
void* createContext(SDL_Window* window, bool& es);

// Starts SDL video on the off-screen driver (an EGL pbuffer with Mesa; no display needed), falling
// back to a hidden window on the default driver. Returns false with the reason logged.
bool startOffscreenVideo(std::string* driverUsed = nullptr);

// A hidden surface of a fixed size with a current context; `es` asks for GLES 3.0 straight away (to
// check, on the desktop, what a phone will run).
class OffscreenSurface {
public:
    static std::unique_ptr<OffscreenSurface> open(int width, int height, bool es = false);
    ~OffscreenSurface();
    OffscreenSurface(const OffscreenSurface&) = delete;
    OffscreenSurface& operator=(const OffscreenSurface&) = delete;

    int width() const { return width_; }
    bool es() const { return es_; }
    int height() const { return height_; }
    void swap();

private:
    OffscreenSurface() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int width_ = 0, height_ = 0;
    bool es_ = false;
};

}  // namespace silk::gl
