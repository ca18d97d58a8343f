// The window under a virtual X server, as a pilot uses it: a click on the
// TGT button, a target typed into the box, Return; the window's own
// screenshots and its trace show the box, then the target line.
//
//   window-xvfb-test TARVIK_SIM WORK_FOLDER
//
// Exit status 0 when every check holds, 1 when one fails, 77 (skipped) when
// no X server can be started here.
#include <cairo.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "pictures/pictures.h"

namespace fs = std::filesystem;

namespace {

const int Skipped = 77;
const int DisplaySize = 512;
const char* const TypedTarget = "33.4375W 41.1184N";

int failures = 0;

void Check(bool holds, const std::string& what)
{
    std::cout << (holds ? "ok: " : "FAILED: ") << what << "\n";
    if (!holds) ++failures;
}

bool OnPath(const std::string& program)
{
    const char* path = getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

void Pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Waits up to seconds for the condition, checking it every 50 ms.
bool WaitFor(double seconds, const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        Pause(50);
    }
    return condition();
}

// Runs a program with its words; its standard output goes to out_fd (or is
// dropped) and the given descriptor stays open in the child.
pid_t Spawn(const std::vector<std::string>& words, int out_fd = -1, int keep_fd = -1, const std::string& folder = "")
{
    const pid_t pid = fork();
    if (pid != 0) return pid;
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
    const int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    dup2(out_fd >= 0 ? out_fd : null_fd, 1);
    for (int fd = 3; fd < 256; ++fd)
        if (fd != keep_fd) close(fd);
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

// The program's standard output, and whether it ran and exited with 0.
bool Capture(const std::vector<std::string>& words, std::string& output)
{
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return false;
    const pid_t pid = Spawn(words, pipe_fds[1]);
    close(pipe_fds[1]);
    output.clear();
    char buffer[4096];
    ssize_t count;
    while ((count = read(pipe_fds[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<size_t>(count));
    close(pipe_fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool Run(const std::vector<std::string>& words)
{
    std::string ignored;
    return Capture(words, ignored);
}

bool Exited(pid_t pid, int& status)
{
    return waitpid(pid, &status, WNOHANG) == pid;
}

void Stop(pid_t pid)
{
    if (pid <= 0) return;
    int status = 0;
    if (Exited(pid, status)) return;
    kill(pid, SIGTERM);
    if (!WaitFor(5, [&] { return Exited(pid, status); })) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

struct Picture {
    int width = 0, height = 0;
    std::vector<sim::Rgb> pixels;
    sim::Rgb At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height) return sim::Rgb{0, 0, 0};
        return pixels[static_cast<size_t>(y) * width + x];
    }
    // Pixels of the box x0 .. x1 - 1, y0 .. y1 - 1 that pass the test.
    int CountIn(int x0, int y0, int x1, int y1, const std::function<bool(sim::Rgb)>& test) const
    {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (test(At(x, y))) ++count;
        return count;
    }
};

bool ReadPng(const std::string& path, Picture& picture)
{
    cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return false;
    }
    cairo_surface_flush(image);
    picture.width = cairo_image_surface_get_width(image);
    picture.height = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    picture.pixels.clear();
    for (int y = 0; y < picture.height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < picture.width; ++x)
            picture.pixels.push_back(sim::Rgb{static_cast<uint8_t>(row[x] >> 16), static_cast<uint8_t>(row[x] >> 8),
                                              static_cast<uint8_t>(row[x])});
    }
    cairo_surface_destroy(image);
    return true;
}

bool Green(sim::Rgb c)
{
    return c.g > 150 && c.r < 100 && c.b < 100;
}

// The input box's panel colour (0x00402010 as the host writes colours).
bool BoxBlue(sim::Rgb c)
{
    return c.r == 0x10 && c.g == 0x20 && c.b == 0x40;
}

bool FieldYellow(sim::Rgb c)
{
    return c.r > 150 && c.g > 150 && c.b < 80;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: window-xvfb-test TARVIK_SIM WORK_FOLDER\n";
        return 2;
    }
    const std::string program = fs::absolute(argv[1]).string();
    const fs::path work = fs::absolute(argv[2]);
    for (const char* tool : {"Xvfb", "xdotool"}) {
        if (!OnPath(tool)) {
            std::cout << "SKIP: " << tool << " is not installed, so no X server can be driven here\n";
            return Skipped;
        }
    }
    std::error_code ignored;
    fs::remove_all(work, ignored);
    fs::create_directories(work / "config");

    // Xvfb picks a free display number and writes it to the pipe.
    int display_pipe[2];
    if (pipe(display_pipe) != 0) return 1;
    const pid_t xvfb = Spawn({"Xvfb", "-displayfd", std::to_string(display_pipe[1]), "-screen", "0", "1024x768x24",
                              "-nolisten", "tcp"},
                             -1, display_pipe[1]);
    close(display_pipe[1]);
    std::string number;
    {
        fcntl(display_pipe[0], F_SETFL, O_NONBLOCK);
        WaitFor(15, [&] {
            char buffer[32];
            const ssize_t count = read(display_pipe[0], buffer, sizeof buffer);
            if (count > 0) number.append(buffer, static_cast<size_t>(count));
            return number.find('\n') != std::string::npos || count == 0;
        });
        close(display_pipe[0]);
    }
    number.erase(std::remove_if(number.begin(), number.end(), [](char c) { return c < '0' || c > '9'; }),
                 number.end());
    int xvfb_status = 0;
    if (number.empty() || Exited(xvfb, xvfb_status)) {
        Stop(xvfb);
        std::cout << "SKIP: Xvfb could not start a virtual X server here\n";
        return Skipped;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // In a sanitizer build the window's X, SDL and D-Bus drivers keep memory
    // until the process ends, some of it from libraries already unloaded,
    // which no suppression can name; the window's own code has its leak
    // checks in the cockpit tests.
    if (const char* asan = getenv("ASAN_OPTIONS"))
        setenv("ASAN_OPTIONS", (std::string(asan) + ":detect_leaks=0").c_str(), 1);
    else
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    std::cout << "X server :" << number << "\n";

    const std::string shot = (work / "shot.png").string();
    const std::string output_path = (work / "window.out").string();
    const int output_fd = open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Paused: the readouts stay still, so only the entry changes the screen.
    const pid_t window =
        Spawn({program, "window", "--paused", "--size", std::to_string(DisplaySize), "--config",
               (work / "config").string(), "--screenshot", shot},
              output_fd, -1, work.string());
    close(output_fd);

    std::string window_id;
    WaitFor(20, [&] {
        std::string found;
        Capture({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(window)}, found);
        window_id = found.substr(0, found.find('\n'));
        int status = 0;
        return !window_id.empty() || Exited(window, status);
    });
    Check(!window_id.empty(), "the window opens");

    // The window's own picture, asked for by signal; n-th "screenshot" line.
    int shots = 0;
    auto screenshot = [&](Picture& picture) {
        fs::remove(shot, ignored);
        kill(window, SIGUSR1);
        ++shots;
        const bool written = WaitFor(10, [&] {
            return Count(ReadFile(output_path), "screenshot " + shot) >= static_cast<size_t>(shots);
        });
        return written && ReadPng(shot, picture);
    };
    // The X server hands xdotool's input to the window in its own time:
    // screenshots are taken until one shows what is awaited.
    auto screenshot_until = [&](Picture& picture, const std::function<bool(const Picture&)>& shows) {
        return WaitFor(10, [&] { return screenshot(picture) && shows(picture); });
    };

    const sim::FrameLayout frame = sim::LayoutFrame(DisplaySize, DisplaySize);
    // The landing display's target line is the second text row: the host
    // font's line is display height / 24.
    const int line = DisplaySize / 24;
    const int row_top = frame.screen_y + line, row_bottom = frame.screen_y + 2 * line;
    const int screen_left = frame.screen_x, screen_right = frame.screen_x + frame.screen_width;

    if (!window_id.empty()) {
        Picture before;
        Check(screenshot(before), "a screenshot on SIGUSR1");
        Check(before.width == frame.width && before.height > frame.height,
              "the screenshot holds the frame and the status below it");
        Check(before.CountIn(screen_left, row_top, screen_right, row_bottom, Green) == 0,
              "the welcome page has no green text in the target line's row");

        const int tgt_x = frame.ButtonX(0) + frame.button_width / 2;
        const int tgt_y = frame.ButtonY(0) + frame.button_height / 2;
        Run({"xdotool", "windowfocus", window_id});
        Run({"xdotool", "mousemove", "--window", window_id, std::to_string(tgt_x), std::to_string(tgt_y)});
        Pause(200);
        Run({"xdotool", "click", "1"});
        Pause(300);
        Run({"xdotool", "type", "--delay", "40", TypedTarget});
        Pause(300);

        const int screen_top = frame.screen_y, screen_bottom = frame.screen_y + frame.screen_height;
        auto box_pixels = [&](const Picture& picture) {
            return picture.CountIn(screen_left, screen_top, screen_right, screen_bottom, BoxBlue);
        };
        auto typed_pixels = [&](const Picture& picture) {
            return picture.CountIn(screen_left, screen_top, screen_right, screen_bottom, FieldYellow);
        };
        Picture typing;
        screenshot_until(typing, [&](const Picture& picture) { return typed_pixels(picture) > 200; });
        Check(box_pixels(typing) > 1000, "the input box is drawn over the screen after a click on TGT (" +
                                              std::to_string(box_pixels(typing)) + " pixels)");
        Check(typed_pixels(typing) > 200,
              "the typed text shows in the box (" + std::to_string(typed_pixels(typing)) + " pixels)");

        Run({"xdotool", "key", "Return"});
        Picture after;
        screenshot_until(after, [&](const Picture& picture) { return box_pixels(picture) == 0; });
        Check(box_pixels(after) == 0, "the box is gone after Return");
        const int green = after.CountIn(screen_left, row_top, screen_right, row_bottom, Green);
        Check(green > 100, "the target line's row is drawn in green (" + std::to_string(green) + " pixels)");

        kill(window, SIGUSR2);
        const bool traced = WaitFor(10, [&] { return ReadFile(output_path).find("\nend 1") != std::string::npos; });
        const std::string output = ReadFile(output_path);
        Check(traced && output.find("\"Target: 33.438\\xB0W 41.118\\xB0N\"") != std::string::npos,
              "the trace of the draw holds the typed target line");

        // F5 saves the flight in the working folder, target included.
        Run({"xdotool", "key", "F5"});
        const bool saved =
            WaitFor(10, [&] { return ReadFile(output_path).find("save tarvik-window-1.scn\n") != std::string::npos; });
        Check(saved && ReadFile((work / "tarvik-window-1.scn").string()).find("\n  LONLAT -33.437500 41.118400\n") !=
                           std::string::npos,
              "F5 saves a scenario with the target, and names it");

        Run({"xdotool", "key", "Escape"});
    }
    int window_status = -1;
    const bool closed = WaitFor(10, [&] { return Exited(window, window_status); });
    if (!closed) Stop(window);
    Check(closed && WIFEXITED(window_status) && WEXITSTATUS(window_status) == 0, "Esc closes the window with status 0");
    Stop(xvfb);
    if (failures != 0) std::cout << "window output:\n" << ReadFile(output_path);
    return failures == 0 ? 0 : 1;
}
