// Part of sim/sim.h: the Host, the one object behind the host interface.
#ifndef TARVIK_SIM_HOST_H
#define TARVIK_SIM_HOST_H

#ifndef TARVIK_SIM_SIM_H
#error "include sim/sim.h, which includes this part in its place"
#endif

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sim {

// What a display's SaveState writes into (its lines, key, blank and value),
// or the stream its LoadState reads from (the file's lines, from next on).
struct ScenarioState {
    int display = 0;
    std::vector<std::string> lines;
    size_t next = 0;
    std::vector<char> line;  // the line handed out, valid until the next call
};

struct ScenarioFile;  // a scenario file as read (sim/scenario.cpp)

// Draws the display on a raster surface and saves it as a PNG file.
typedef std::function<bool(Display& display, const std::string& file, std::string& error)> PngWriter;

// The host: the world, its files, resources and call log (the parts
// above), and on them the module it loads, the displays that show the
// module's mode and the scenarios that save and restore them.
class Host : public CallLog, public World, public ConfigFiles, public Resources {
public:
    static Host& Get();

    // Back to a fresh world: no vessels or displays, the default release, sun on, cockpit 1,
    // charsize 0x10, log off, no faults, counters zero, default config
    // folder. Only when no module is started.
    void Reset();

    // The trace surface's GetCharSize result when a script sets one
    // (charsize N); otherwise (CharSizeOfFont) it answers for the font
    // selected. False when it answers for the font.
    void SetCharSize(DWORD size)
    {
        char_size_set_ = true;
        char_size_ = size;
    }
    void CharSizeOfFont() { char_size_set_ = false; }
    bool FixedCharSize(DWORD& size) const
    {
        size = char_size_;
        return char_size_set_;
    }

    // ---- The host release it plays ----
    // The release whose build date oapiGetOrbiterVersion answers (2016:
    // 160828; 2024: 240901, from which on the 2024 surface slots hold) and
    // whose slot order the drawing surface handed to the module has. Set
    // before the start. HandSurfacesOf alone sets another surface release,
    // only in the test that shows a module drawing through the wrong
    // release's slots is caught.
#if defined(_WIN64)
    static constexpr int DefaultRelease = 2024;  // the one release with a 64-bit build
#else
    static constexpr int DefaultRelease = 2016;
#endif
    void PlayRelease(int year) { release_ = surface_release_ = year; }
    void HandSurfacesOf(int year) { surface_release_ = year; }
    int SurfaceRelease() const { return surface_release_; }
    int OrbiterVersion() const { return release_ >= 2024 ? 240901 : 160828; }

    // ---- The module ----
    // Loads the plug-in: its entry point runs, and calls InitLib, which
    // calls the module's InitModule; result is InitModule's.
    bool Start(const std::string& module_path, int& result, std::string& error);
    // The same sequence with a module linked into the program.
    bool StartLinked(InitModuleFunc init, ExitModuleFunc exit, int& result, std::string& error);
    int StartLinked(InitModuleFunc init, ExitModuleFunc exit);
    // Closes the displays, then unloads the plug-in (its detach unregisters).
    bool Stop(std::string& error);
    bool Started() const { return started_; }
    // The host's InitLib: notes the module's date, asks its version, then calls
    // its InitModule (or opcDLLInit), as the host's start-up glue does.
    void InitLib(HINSTANCE module);
    const std::string& ModuleDate() const { return module_date_; }  // what the module's ModuleDate gave
    // What `start` loads.
    void SetModulePath(const std::string& path) { module_path_ = path; }
    const std::string& ModulePath() const { return module_path_; }

    // ---- Add-ons: other plug-ins beside the module ----
    // Loads one (its entry point runs and calls InitLib, which calls its
    // InitModule), or starts one linked into the program. Its display modes
    // register beside the module's; its opcPreStep, when it has one, runs
    // before every time step. They stop with the module (Stop).
    bool StartAddon(const std::string& path, std::string& error);
    void StartLinkedAddon(InitModuleFunc init, ExitModuleFunc exit, PreStepFunc pre_step);
    // Every add-on stopped: their displays closed, then each one's exit or
    // unload. Stop and Reset do it.
    void StopAddons();
    // An add-on's registered mode by name, or null.
    const RegisteredMode* AddonMode(const std::string& name) const;
    // Advances the world as World::Step does, each step after the add-ons'
    // opcPreStep with the simulated time and the step.
    void Step(double dt, int count = 1);
    double SimulatedTime() const { return simulated_time_; }

    const RegisteredMode* Mode() const { return mode_.get(); }
    int RegisterMode(const MFDMODESPECEX& record);
    bool UnregisterMode(int id);
    int ModeSpec(const char* name, MFDMODESPECEX** record);

    // ---- Displays ----
    // Opens the mode on a new display; it becomes the current one. Opened by
    // the pilot, the instance then recalls its status; made by a scenario
    // load, it reads its state instead.
    enum class OpenedBy { Pilot, Scenario };
    Display* OpenDisplay(DWORD width, DWORD height, Vessel& vessel, std::string& error, int number = 0,
                         OpenedBy by = OpenedBy::Pilot, const RegisteredMode* mode = nullptr);
    bool CloseDisplay(int number);
    void CloseAllDisplays();
    Display* FindDisplay(int number);
    int NextDisplayNumber() const { return next_display_; }
    Display* CurrentDisplay() { return FindDisplay(current_display_); }
    void SelectDisplay(int number) { current_display_ = number; }
    std::vector<Display*> Displays();  // open ones, by number
    Display* DisplayOf(const void* instance);

    // The host's calls into an instance; each one marks the display as the
    // one being served, so that its counters are its own. A draw first
    // selects the host's font for the display's height (DisplayFont), the
    // text colour 0x00FF00 and the host's green pen on the surface.
    bool PressKey(Display& display, DWORD key);
    bool PressButton(Display& display, int button, int event);
    // Draws as the host does: the surface operation when the instance is an
    // MFD2, else Update(HDC), which leaves the surface untouched (false).
    bool Draw(Display& display, DrawSurface& surface);
    const char* ButtonLabel(Display& display, int button);
    int ButtonMenu(Display& display, const ButtonMenuEntry** menu);
    // The one input box.
    const InputBox& Box() const { return box_; }
    // Enter: calls the open box's handler with text (cut to what the box
    // takes) and its user data, whether or not the instance that opened it
    // still exists; false when no box is open. An accepted entry closes the
    // box, a refused one leaves it open.
    bool ConfirmInput(const std::string& text, bool& accepted);
    // Escape: closes the box without a call.
    void CancelInput() { box_ = InputBox(); }
    void OpenInputBox(const char* title, Input_Clbk handler, int length, void* user_data);
    // The display whose instance the host is calling now, else the current one.
    Display* ServedDisplay();

    // ---- Scenarios (format in docs/hosting.md) ----
    bool SaveScenario(const std::string& file, std::string& error);
    bool LoadScenario(const std::string& file, std::string& error);
    // One display's LoadState reading a stream of these lines, which then
    // ends as the file would, without recreating the world (fault tests,
    // fuzzing).
    void LoadDisplayState(Display& display, const std::vector<std::string>& lines);
    // What the instance being saved writes, and what the one being loaded reads.
    void WriteScenarioLine(FILEHANDLE scenario, const std::string& line);
    bool ReadScenarioLine(FILEHANDLE scenario, char*& line);
    std::string ScenarioName(FILEHANDLE scenario) const;

    // ---- Names in the call log ----
    // (HandleName and HandlerName are the world's and the call log's.)
    std::string InstanceName(const void* instance);  // display N, null or unknown
    std::string PointerName(const void* pointer);    // display N, null, or data1, data2 ...

    // ---- Program hooks ----
    // Set when a raster surface is built in.
    void SetPngWriter(PngWriter writer) { png_ = writer; }
    bool CanWritePng() const { return static_cast<bool>(png_); }
    bool WritePng(Display& display, const std::string& file, std::string& error) { return png_(display, file, error); }

    // Marks a display as the one whose instance the host is calling, for
    // the life of the object; they nest.
    class Serving {
    public:
        Serving(Host& host, int number) : host_(host) { host_.served_.push_back(number); }
        ~Serving() { host_.served_.pop_back(); }
        Serving(const Serving&) = delete;
        Serving& operator=(const Serving&) = delete;

    private:
        Host& host_;
    };

    // What the host's MFD members do, for either ABI: the MFD constructor's
    // note of the instance being built for the display that is opening, so
    // that its constructor already counts as that display's; and
    // InvalidateDisplay (buttons false) and InvalidateButtons.
    void NoteConstruction(const void* instance);
    void Invalidate(const void* instance, bool buttons);

    ~Host();

private:
    Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;
    // A read and checked scenario made the world: its vessels and displays
    // in place of the ones there were.
    bool ApplyScenario(const ScenarioFile& scenario, std::string& error);
    // LoadState of the display's instance on the stream of lines, from the
    // line at index from.
    void ReadDisplayState(Display& display, const std::vector<std::string>& lines, size_t from);

    bool char_size_set_ = false;
    DWORD char_size_ = 0;
    int release_ = DefaultRelease;
    int surface_release_ = DefaultRelease;

    bool started_ = false;
    std::string module_path_;
    std::string module_date_;
    void* library_ = nullptr;
    bool initialised_ = false;  // InitLib has called the module's InitModule
    int init_result_ = 0;
    ExitModuleFunc linked_exit_ = nullptr;
    std::unique_ptr<RegisteredMode> mode_;
    struct Addon {
        void* library = nullptr;
        ExitModuleFunc exit = nullptr;
        PreStepFunc pre_step = nullptr;
    };
    std::vector<Addon> addons_;
    bool starting_addon_ = false;  // InitLib and registrations are an add-on's
    PreStepFunc addon_pre_step_ = nullptr;  // what InitLib found in the add-on starting
    std::vector<std::unique_ptr<RegisteredMode>> addon_modes_;
    double simulated_time_ = 0;
    // The built-in modes take the ids below; ids are never given twice.
    enum { FirstModeId = 11 };
    int next_mode_id_ = FirstModeId;

    std::map<int, std::unique_ptr<Display>> displays_;
    int next_display_ = 1;
    int current_display_ = 0;
    std::vector<int> served_;  // every display the host is serving now, innermost last
    // The display whose instance the mode's constructor is building, and
    // the address of that instance once MFD's constructor has run.
    Display* opening_ = nullptr;
    const void* constructing_ = nullptr;
    InputBox box_;
    PngWriter png_;

    std::map<const void*, std::unique_ptr<ScenarioState>> scenarios_;

    std::map<const void*, int> data_pointers_;
};

}  // namespace sim

#endif
