// The SDL window around the cockpit: events in, the picture out through a
// streaming texture, screenshots read back from the renderer.
#include <cairo.h>
#include <signal.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "window/window.h"

namespace sim {
namespace window {

namespace {

// Set by signals, so that a test (or a pilot's script) can ask for a picture
// or a trace of the display without keyboard focus.
volatile sig_atomic_t ScreenshotSignalled = 0;
volatile sig_atomic_t TraceSignalled = 0;

extern "C" void OnScreenshotSignal(int)
{
    // The handler only stores a flag, which is what a signal handler may do at any moment. The
    // frame loop does the file work later, so several signals within one frame give one picture.
    ScreenshotSignalled = 1;
}

extern "C" void OnTraceSignal(int)
{
    TraceSignalled = 1;
}

// What the renderer shows now, as a PNG file.
bool WriteScreenshot(SDL_Renderer* renderer, const std::string& file, std::string& error)
{
    int width = 0, height = 0;
    // The output size is in real pixels, not the logical size set by Fit, so a scaled window is
    // saved as large as it is shown.
    if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0 || width < 1 || height < 1) {
        error = std::string("cannot read the window back: ") + SDL_GetError();
        return false;
    }
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
    // Widening the stride first makes the product a size_t, not an int. Cairo does not copy this
    // buffer, so it has to outlive the surface made over it below.
    std::vector<unsigned char> pixels(static_cast<size_t>(stride) * height);
    // ARGB8888 and Cairo's RGB24 both keep a pixel in one 32-bit word with red, green and blue in
    // the same bits. Cairo ignores the top byte, so no conversion is needed.
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), stride) != 0) {
        error = std::string("cannot read the window back: ") + SDL_GetError();
        return false;
    }
    cairo_surface_t* image =
        cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_RGB24, width, height, stride);
    // A surface that could not be created carries its error into this status, so one check covers
    // both creating and writing.
    const cairo_status_t status = cairo_surface_write_to_png(image, file.c_str());
    cairo_surface_destroy(image);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + file;
        return false;
    }
    return true;
}

// The window, its renderer and texture, released in order.
struct Screen {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int texture_width = 0, texture_height = 0;
    ~Screen()
    {
        // The texture belongs to the renderer and the renderer to the window, so they go in
        // reverse order of creation. The null tests allow for a setup that stopped halfway.
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }
    // Makes texture and window follow the picture's size and costs nothing while that size stays
    // the same. The first call always creates the texture.
    bool Fit(int width, int height, double scale, std::string& error)
    {
        if (texture && texture_width == width && texture_height == height) return true;
        if (texture) SDL_DestroyTexture(texture);
        // On failure this leaves null in place of the destroyed texture, so the destructor does
        // not free it twice.
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (texture == nullptr) {
            error = std::string("cannot make the window's texture: ") + SDL_GetError();
            return false;
        }
        texture_width = width;
        texture_height = height;
        // Drawing stays in picture coordinates and SDL stretches it to the window. A 600 by 700
        // picture at scale 1.5 gets a 900 by 1050 window.
        SDL_RenderSetLogicalSize(renderer, width, height);
        SDL_SetWindowSize(window, static_cast<int>(std::lround(width * scale)),
                          static_cast<int>(std::lround(height * scale)));
        return true;
    }
};

}  // namespace

// The nested blocks fix the teardown order: Screen ends before SDL_Quit, and Cockpit, which holds
// a reference to the host, before host.Stop. Once the host has started, failures set status and
// fall through instead of returning, so that this cleanup runs.
int RunWindow(Host& host, const WindowOptions& options, std::string& error)
{
    if (options.size < 64 || options.size > 4096) {
        error = "the display size must be 64 to 4096 pixels";
        return 1;
    }
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too.
    if (!(options.scale >= 0.25 && options.scale <= 8)) {
        error = "the scale must be 0.25 to 8";
        return 1;
    }
    if (!options.config.empty()) host.SetConfigFolder(options.config);
    int init_result = 0;
    if (!host.Start(host.module_path, init_result, error)) return 1;

    int status = 0;
    {
        Cockpit cockpit(host);
        const bool begun = cockpit.Begin(options.scenario, options.size, error);
        cockpit.SetPaused(options.paused);
        if (!begun) {
            status = 1;
        } else if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            status = 1;
        } else {
            // SDL reads this hint when a texture is created, so it has to come before the first
            // Fit.
            SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
            signal(SIGUSR1, OnScreenshotSignal);
            signal(SIGUSR2, OnTraceSignal);
            {
                Screen screen;
                // Rendered once before the window exists, because its width and height decide the
                // window's first size.
                RasterSurface* picture = &cockpit.Render();
                std::string title = "Tarvik - " + (cockpit.Pilot() ? cockpit.Pilot()->name : std::string("no vessel"));
                screen.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                                 static_cast<int>(std::lround(picture->Width() * options.scale)),
                                                 static_cast<int>(std::lround(picture->Height() * options.scale)), 0);
                if (screen.window != nullptr) {
                    // Without an accelerated renderer the software one is tried, which has no
                    // vsync; the delay at the end of the loop then sets the pace.
                    screen.renderer = SDL_CreateRenderer(screen.window, -1,
                                                         SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
                    if (screen.renderer == nullptr)
                        screen.renderer = SDL_CreateRenderer(screen.window, -1, SDL_RENDERER_SOFTWARE);
                }
                if (screen.window == nullptr || screen.renderer == nullptr) {
                    error = std::string("cannot open a window: ") + SDL_GetError();
                    status = 1;
                }
                SDL_StartTextInput();
                const bool fixed_frames = options.frames > 0;
                int frame = 0;
                Uint64 last = SDL_GetPerformanceCounter();
                const double ticks_per_second = static_cast<double>(SDL_GetPerformanceFrequency());
                // A failed setup has already set status to 1, so the loop is skipped and the
                // normal cleanup follows.
                while (status == 0) {
                    SDL_Event event;
                    while (SDL_PollEvent(&event)) cockpit.HandleEvent(event);
                    if (cockpit.QuitRequested()) break;
                    cockpit.RepeatHeldButton();

                    const Uint64 now = SDL_GetPerformanceCounter();
                    const double elapsed = (now - last) / ticks_per_second;
                    last = now;
                    // With a fixed frame count the clock is ignored: 120 frames move the world on
                    // by 2 s however long they take to draw.
                    cockpit.Advance(fixed_frames ? 1.0 / 60 : elapsed);

                    picture = &cockpit.Render();
                    if (!screen.Fit(picture->Width(), picture->Height(), options.scale, error)) {
                        status = 1;
                        break;
                    }
                    SDL_UpdateTexture(screen.texture, nullptr, picture->Data(), picture->Stride());
                    SDL_SetRenderDrawColor(screen.renderer, 0, 0, 0, 255);
                    SDL_RenderClear(screen.renderer);
                    SDL_RenderCopy(screen.renderer, screen.texture, nullptr, nullptr);
                    ++frame;

                    const bool last_frame = fixed_frames && frame >= options.frames;
                    // The cockpit's request stands on the left of the || so that it is taken in
                    // every frame, even when a signal has also asked.
                    const bool asked = cockpit.TakeScreenshotRequest() || ScreenshotSignalled;
                    ScreenshotSignalled = 0;
                    // A request in the last frame and the closing screenshot share one file. With
                    // a file name given, each later picture overwrites the one before.
                    if (asked || (last_frame && !options.screenshot.empty())) {
                        const std::string file =
                            options.screenshot.empty() ? FreeFileName("tarvik-window", "png") : options.screenshot;
                        std::string why;
                        // A failed write is only printed; the flight goes on and the exit status
                        // is unchanged.
                        if (WriteScreenshot(screen.renderer, file, why))
                            host.Print("screenshot " + file);
                        else
                            host.Print("error: " + why);
                    }
                    if (cockpit.TakeSaveRequest()) {
                        const std::string file = FreeFileName("tarvik-window", "scn");
                        std::string why;
                        if (cockpit.SaveScenario(file, why))
                            host.Print("save " + file);
                        else
                            host.Print("error: " + why);
                    }
                    if (TraceSignalled) {
                        // Cleared before printing, so a signal that arrives during the trace is
                        // kept for the next frame.
                        TraceSignalled = 0;
                        cockpit.PrintTrace();
                    }
                    host.Out().flush();
                    // Presented only after the screenshot, because the back buffer's contents are
                    // undefined once it has been shown.
                    SDL_RenderPresent(screen.renderer);
                    if (last_frame) break;
                    // Vsync may be promised and not kept (virtual X servers):
                    // the frame rate is held near 60 either way.
                    if (!fixed_frames) {
                        // Counts from the clock reading above, including any vsync wait in the
                        // present. After 10 ms of work, 6.67 ms remain, cut to a delay of 6 ms.
                        const double spent = (SDL_GetPerformanceCounter() - now) / ticks_per_second;
                        if (spent < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000));
                    }
                }
                SDL_StopTextInput();
            }
            signal(SIGUSR1, SIG_DFL);
            signal(SIGUSR2, SIG_DFL);
            SDL_Quit();
        }
    }
    // A separate string keeps an earlier reason in error from being overwritten by the stop.
    std::string stop_error;
    host.Stop(stop_error);
    host.Out().flush();
    // A fault of the module (printed as an error line when it happened)
    // fails the run, as it fails a script.
    if (status == 0 && host.Failed()) {
        error = "the module did what no host allows (see the error lines above)";
        status = 1;
    }
    return status;
}

}  // namespace window
}  // namespace sim
