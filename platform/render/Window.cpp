/*
 * Opens an SDL window with an OpenGL context and owns both until the Window is destroyed. The
 * order in open is fixed: video subsystem, GL driver, attributes, window, context, swap interval,
 * because SDL reads the attributes when it creates the window and the context. A failed step
 * returns null, and the half-built Window's destructor frees what had been made. The size, id and
 * swap methods use the SDL handles unchecked, so they rely on a Window that open returned.
 */
#include "platform/render/Window.h"

#include "platform/render/Gl.h"

#include <SDL.h>

#include <cstdlib>

namespace engine {

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

// Judges from environment variables alone, without starting SDL. A non-empty SDL_VIDEODRIVER is
// enough whatever it names, and a variable set to an empty string counts as unset. The reason is
// written just on the false path.
bool Window::displayAvailable(std::string& reason) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && *driver) return true;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x && *x) || (wayland && *wayland)) return true;
    reason = "no display found (DISPLAY and WAYLAND_DISPLAY are unset)";
    return false;
}

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string& error) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start video: ") + SDL_GetError();
        return nullptr;
    }
    // The GL driver stays loaded for the whole run: SDL unloads it with the last GL window, and a
    // driver unloaded with its allocations still live reads as leaks to the leak checker, and
    // costs a reload when the next window opens.
    static const bool driverPinned = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)driverPinned;
#ifdef GAME_GL_CORE
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    // The constructor is private, so std::make_unique cannot reach it and the object is made with
    // new here.
    auto w = std::unique_ptr<Window>(new Window());
    w->impl_ = std::make_unique<Impl>();
    w->impl_->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        options.width, options.height, flags);
    if (!w->impl_->window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    w->impl_->context = SDL_GL_CreateContext(w->impl_->window);
    if (!w->impl_->context) {
        // Returning drops w, whose destructor destroys the window that already exists.
        error = std::string("cannot create an OpenGL ES 3.0 context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->impl_->window, w->impl_->context);
    // The result is not checked: a driver that refuses the interval still gives a usable window.
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    return w;
}

Window::~Window() {
    if (!impl_) return;
    // The context goes before the window it was created for.
    if (impl_->context) SDL_GL_DeleteContext(impl_->context);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
}

int Window::pixelWidth() const {
    int w = 0, h = 0;
    // Drawable pixels, not screen points: a window 1280 points wide on a display with a scale of 2
    // gives 2560.
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return w;
}

int Window::pixelHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return h;
}

uint32_t Window::id() const { return SDL_GetWindowID(impl_->window); }

void Window::swap() { SDL_GL_SwapWindow(impl_->window); }

std::string Window::describeContext() const {
    auto str = [](GLenum e) {
        // glGetString gives null when no context is current, and a std::string cannot be built
        // from null.
        const auto* s = reinterpret_cast<const char*>(glGetString(e));
        return std::string(s ? s : "?");
    };
    return str(GL_VERSION) + " (" + str(GL_RENDERER) + ")";
}

}  // namespace engine
