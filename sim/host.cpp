// The Host: the module, the displays and the input box, and the names the
// call log gives to the instances and data the module passes.
#include <algorithm>
#include <cstring>
#include <string>

#include "sim/sim.h"

namespace sim {

namespace {

// The keyboard's rows as the host numbers them: each row's keys count up
// from its first key's code.
struct KeyRow {
    const char* keys;
    DWORD first;
};
const KeyRow KeyRows[] = {
    {"1234567890", OAPI_KEY_1},
    {"QWERTYUIOP", OAPI_KEY_Q},
    {"ASDFGHJKL", OAPI_KEY_A},
    {"ZXCVBNM", OAPI_KEY_Z},
};

}  // namespace

Host& Host::Get()
{
    static Host host;
    return host;
}

Host::Host() : ConfigFiles(static_cast<CallLog&>(*this)), Resources(static_cast<CallLog&>(*this)) {}

Host::~Host() {}

void Host::Reset()
{
    if (started_) {
        Error("reset while the module is started");
        return;
    }
    CloseAllDisplays();
    StopAddons();
    mode_.reset();  // registered by a test without a start
    simulated_time_ = 0;
    scenarios_.clear();
    served_.clear();
    box_ = InputBox();
    opening_ = nullptr;
    constructing_ = nullptr;
    next_display_ = 1;
    current_display_ = 0;
    // Vessels stay in memory (the module may hold their VESSEL pointers);
    // they only cease to exist.
    ResetWorld();
    PlayRelease(DefaultRelease);
    char_size_set_ = false;
    char_size_ = 0;
    ResetCounts();
    ResetFiles();
    data_pointers_.clear();
    next_mode_id_ = FirstModeId;
    ResetLog();
}

// ---- The module --------------------------------------------------------------------

bool Host::Start(const std::string& path, int& result, std::string& error)
{
    if (started_) {
        error = "the module is already started";
        return false;
    }
    ConfigFolder();
    // The plug-in's entry point runs while it loads, and its call of InitLib
    // starts the module.
    initialised_ = false;
    init_result_ = 0;
    started_ = true;
    void* library = LoadLibraryFile(path, error);
    if (library == nullptr) {
        started_ = false;
        return false;
    }
    library_ = library;
    if (!initialised_) Error("the module's entry point did not start it: no InitLib, or no InitModule export");
    result = init_result_;
    return true;
}

bool Host::StartAddon(const std::string& path, std::string& error)
{
    starting_addon_ = true;
    addon_pre_step_ = nullptr;
    void* library = LoadLibraryFile(path, error);
    starting_addon_ = false;
    if (library == nullptr) return false;
    // A plug-in loaded already is not started again: its entry point did
    // not run a second time.
    bool loaded = library == library_;
    for (const Addon& addon : addons_) loaded = loaded || library == addon.library;
    if (loaded) {
        UnloadLibrary(library);  // only the count this load added
        error = "the plug-in is started already";
        return false;
    }
    Addon addon;
    addon.library = library;
    addon.pre_step = reinterpret_cast<PreStepFunc>(FindSymbol(library, "opcPreStep"));
    addons_.push_back(addon);
    return true;
}

void Host::StartLinkedAddon(InitModuleFunc init, ExitModuleFunc exit, PreStepFunc pre_step)
{
    starting_addon_ = true;
    init(nullptr);
    starting_addon_ = false;
    Addon addon;
    addon.exit = exit;
    addon.pre_step = pre_step;
    addons_.push_back(addon);
}

void Host::StopAddons()
{
    // Their displays close first, while their code is there to run.
    std::vector<int> addon_displays;
    for (auto& entry : displays_) {
        if (entry.second->mode != nullptr) addon_displays.push_back(entry.first);
    }
    for (int number : addon_displays) CloseDisplay(number);
    for (auto addon = addons_.rbegin(); addon != addons_.rend(); ++addon) {
        if (addon->library != nullptr) {
            UnloadLibrary(addon->library);  // its detach unregisters its modes
        } else if (addon->exit != nullptr) {
            addon->exit(nullptr);
        }
    }
    addons_.clear();
    addon_modes_.clear();
}

const RegisteredMode* Host::AddonMode(const std::string& name) const
{
    for (const auto& mode : addon_modes_) {
        if (mode->name == name) return mode.get();
    }
    return nullptr;
}

void Host::Step(double dt, int count)
{
    if (addons_.empty()) {
        World::Step(dt, count);
        simulated_time_ += dt * count;
        return;
    }
    for (int i = 0; i < count; ++i) {
        // The modified Julian date the host's clock starts at, plus the run.
        const double mjd = 51544.5 + simulated_time_ / 86400;
        for (const Addon& addon : addons_) {
            if (addon.pre_step != nullptr) addon.pre_step(simulated_time_, dt, mjd);
        }
        World::Step(dt, 1);
        simulated_time_ += dt;
    }
}

void Host::InitLib(HINSTANCE module)
{
    if (module == nullptr) return Error("InitLib without the module's handle");
    if (starting_addon_) {
        // An add-on's start: its own InitModule, nothing of the module's.
        auto init = reinterpret_cast<InitModuleFunc>(FindSymbol(module, "InitModule"));
        if (init != nullptr) init(module);
        return;
    }
    if (auto date = reinterpret_cast<ModuleDateFunc>(FindSymbol(module, "ModuleDate"))) {
        const char* text = date();
        module_date_ = text != nullptr ? text : "";
    }
    if (auto version = reinterpret_cast<GetModuleVersionFunc>(FindSymbol(module, "GetModuleVersion"))) {
        version();  // the interface it was built for: the stand-in has one
    }
    auto init = reinterpret_cast<InitModuleFunc>(FindSymbol(module, "InitModule"));
    if (init == nullptr) init = reinterpret_cast<InitModuleFunc>(FindSymbol(module, "opcDLLInit"));
    if (init == nullptr) return;
    initialised_ = true;
    init_result_ = init(module);
}

bool Host::StartLinked(InitModuleFunc init, ExitModuleFunc exit, int& result, std::string& error)
{
    if (started_) {
        error = "the module is already started";
        return false;
    }
    ConfigFolder();
    linked_exit_ = exit;
    started_ = true;
    result = init(nullptr);
    return true;
}

int Host::StartLinked(InitModuleFunc init, ExitModuleFunc exit)
{
    int result = 0;
    std::string error;
    if (!StartLinked(init, exit, result, error)) Error(error);
    return result;
}

bool Host::Stop(std::string& error)
{
    if (!started_) {
        error = "the module is not started";
        return false;
    }
    // As a host does: the displays go first, while the module's code is
    // still there to run their destructors.
    CloseAllDisplays();
    StopAddons();
    if (library_ != nullptr) {
        UnloadLibrary(library_);  // the entry point's detach runs ExitModule
        library_ = nullptr;
    } else if (linked_exit_ != nullptr) {
        linked_exit_(nullptr);
    }
    linked_exit_ = nullptr;
    started_ = false;
    if (mode_) {
        Error("the mode " + Quote(mode_->name) + " is still registered after the module's unload");
        mode_.reset();
    }
    ReportFilesLeftOpen();
    return true;
}

int Host::RegisterMode(const MFDMODESPECEX& record)
{
    if (starting_addon_) {
        auto mode = std::make_unique<RegisteredMode>();
        mode->id = next_mode_id_++;
        mode->name = record.name != nullptr ? record.name : "";
        mode->record = record;
        mode->record.name = mode->name.c_str();
        addon_modes_.push_back(std::move(mode));
        return addon_modes_.back()->id;
    }
    if (mode_) {
        Error("a second mode registered while " + Quote(mode_->name) + " is");
        return 0;
    }
    mode_ = std::make_unique<RegisteredMode>();
    mode_->id = next_mode_id_++;
    mode_->name = record.name != nullptr ? record.name : "";
    mode_->record = record;
    mode_->record.name = mode_->name.c_str();
    return mode_->id;
}

bool Host::UnregisterMode(int id)
{
    for (auto mode = addon_modes_.begin(); mode != addon_modes_.end(); ++mode) {
        if ((*mode)->id == id) {
            addon_modes_.erase(mode);
            return true;
        }
    }
    if (!mode_ || mode_->id != id) return false;
    mode_.reset();
    return true;
}

int Host::ModeSpec(const char* name, MFDMODESPECEX** record)
{
    if (name != nullptr) {
        for (auto& mode : addon_modes_) {
            if (mode->name != name) continue;
            if (record != nullptr) *record = &mode->record;
            return mode->id;
        }
    }
    if (!mode_ || name == nullptr || mode_->name != name) return 0;
    if (record != nullptr) *record = &mode_->record;
    return mode_->id;
}

// ---- Displays ------------------------------------------------------------------------

namespace {

// What message 4's wparam points at.
struct OpenedExtended {
    DWORD width;
    DWORD height;
    MFDMODESPECEX* spec;
};

}  // namespace

Display* Host::OpenDisplay(DWORD width, DWORD height, Vessel& vessel, std::string& error, int number, OpenedBy by,
                          const RegisteredMode* addon_mode)
{
    const RegisteredMode* mode = addon_mode != nullptr ? addon_mode : mode_.get();
    if (mode == nullptr || mode->record.msgproc == nullptr) {
        error = "no mode is registered";
        return nullptr;
    }
    if (width > 0xFFFF || height > 0xFFFF) {
        error = "a display is at most 65535 pixels wide and high";
        return nullptr;
    }
    if (number <= 0) number = next_display_;
    if (displays_.count(number) != 0) {
        error = "display " + std::to_string(number) + " is open";
        return nullptr;
    }
    auto display = std::make_unique<Display>();
    display->number = number;
    display->width = width;
    display->height = height;
    display->vessel = &vessel;
    display->mode = addon_mode;
    Display* raw = display.get();
    displays_[number] = std::move(display);

    // The display's index as the host counts it, from 0.
    const UINT index = static_cast<UINT>(number - 1);
    OAPI_MSGTYPE made = 0;
    {
        Serving serving(*this, number);
        opening_ = raw;
        constructing_ = nullptr;
        // First the extended message; only when the mode does not answer it
        // the plain one, with the size packed into wparam.
        OpenedExtended extended = {width, height, const_cast<MFDMODESPECEX*>(&mode->record)};
        made = mode->record.msgproc(OAPI_MSG_MFD_OPENEDEX, index, reinterpret_cast<WPARAM>(&extended),
                                    reinterpret_cast<LPARAM>(vessel.object));
        if (made == 0) {
            const WPARAM size = static_cast<WPARAM>(width) | (static_cast<WPARAM>(height) << 16);
            made = mode->record.msgproc(OAPI_MSG_MFD_OPENED, index, size, reinterpret_cast<LPARAM>(vessel.object));
        }
        opening_ = nullptr;
        constructing_ = nullptr;
    }
    if (made == 0) {
        displays_.erase(number);
        error = "the mode made no instance";
        return nullptr;
    }
    raw->instance = reinterpret_cast<MFD*>(made);
    // The character size of the host's display font (its height, and half
    // that as the average width), then the host's own record.
    const DWORD font_height = static_cast<DWORD>(-DisplayFont(height)->height);
    slot::SetHostFields(raw->instance, font_height / 2, font_height, raw);
    raw->draws_on_surface = slot::IsMFD2(raw->instance);
    next_display_ = std::max(next_display_, number + 1);
    current_display_ = number;
    // A display opened afresh recalls what it stored; one made by a
    // scenario load reads its state instead.
    if (by == OpenedBy::Pilot) {
        Serving serving(*this, number);
        slot::RecallStatus(raw->instance);
    }
    return raw;
}

bool Host::CloseDisplay(int number)
{
    auto found = displays_.find(number);
    if (found == displays_.end()) return false;
    Display& display = *found->second;
    // The input box is the host's, not the display's: it stays open, and a
    // later Enter still calls its handler with the same user data.
    {
        Serving serving(*this, number);
        slot::StoreStatus(display.instance);
        const RegisteredMode* mode = display.mode != nullptr ? display.mode : mode_.get();
        if (mode != nullptr) mode->record.msgproc(OAPI_MSG_MFD_CLOSED, static_cast<UINT>(number - 1), 0, 0);
        slot::Destroy(display.instance);
    }
    displays_.erase(found);
    if (current_display_ == number) current_display_ = 0;
    return true;
}

void Host::CloseAllDisplays()
{
    while (!displays_.empty()) CloseDisplay(displays_.begin()->first);
}

Display* Host::FindDisplay(int number)
{
    auto found = displays_.find(number);
    return found == displays_.end() ? nullptr : found->second.get();
}

std::vector<Display*> Host::Displays()
{
    std::vector<Display*> open;
    for (auto& entry : displays_) open.push_back(entry.second.get());
    return open;
}

Display* Host::DisplayOf(const void* instance)
{
    if (instance == nullptr) return nullptr;
    for (auto& entry : displays_) {
        if (static_cast<const void*>(entry.second->instance) == instance) return entry.second.get();
    }
    if (opening_ != nullptr && constructing_ == instance) return opening_;
    return nullptr;
}

Display* Host::ServedDisplay()
{
    if (!served_.empty()) return FindDisplay(served_.back());
    return CurrentDisplay();
}

DWORD HostKeyOf(char key)
{
    const char upper = key >= 'a' && key <= 'z' ? static_cast<char>(key - 'a' + 'A') : key;
    if (upper == '\0') return 0;
    for (const KeyRow& row : KeyRows) {
        const char* place = std::strchr(row.keys, upper);
        if (place != nullptr) return row.first + static_cast<DWORD>(place - row.keys);
    }
    return 0;
}

bool Host::PressKey(Display& display, DWORD key)
{
    Serving serving(*this, display.number);
    return slot::ConsumeKeyBuffered(display.instance, key);
}

bool Host::PressButton(Display& display, int button, int event)
{
    Serving serving(*this, display.number);
    return slot::ConsumeButton(display.instance, button, event);
}

bool Host::Draw(Display& display, DrawSurface& surface)
{
    Serving serving(*this, display.number);
    if (!display.draws_on_surface) {
        slot::UpdateDc(display.instance, nullptr);
        return false;
    }
    // What the host selects before every draw; no brush.
    surface.SetFont(DisplayFont(display.height));
    surface.SetTextColor(0x00FF00);
    surface.SetPen(DisplayPen());
    return slot::UpdateSurface(display.instance, surface);
}

const char* Host::ButtonLabel(Display& display, int button)
{
    Serving serving(*this, display.number);
    return slot::ButtonLabel(display.instance, button);
}

int Host::ButtonMenu(Display& display, const ButtonMenuEntry** menu)
{
    Serving serving(*this, display.number);
    return slot::ButtonMenu(display.instance, menu);
}

void Host::OpenInputBox(const char* title, Input_Clbk handler, int length, void* user_data)
{
    // One box for the whole host: an open one is closed first, without a
    // call of its handler.
    static int serial = 0;
    const Display* display = ServedDisplay();
    box_ = InputBox();
    box_.open = true;
    box_.title = title != nullptr ? title : "";
    box_.handler = handler;
    box_.length = length;
    box_.user_data = user_data;
    box_.display = display != nullptr ? display->number : 0;
    box_.serial = ++serial;
}

bool Host::ConfirmInput(const std::string& text, bool& accepted)
{
    if (!box_.open) return false;
    const InputBox confirmed = box_;
    if (confirmed.handler == nullptr) {
        Error("the input box has no handler");
        box_ = InputBox();
        accepted = false;
        return true;
    }
    // The box's own buffer: at most InputBoxCharacters typed, whatever its
    // visible width, zero-filled.
    std::vector<char> buffer(InputBoxCharacters + 1, '\0');
    std::copy(text.begin(), text.begin() + std::min(text.size(), static_cast<size_t>(InputBoxCharacters)),
              buffer.begin());
    {
        // Served as the display that opened the box while it is there; the
        // handler runs all the same when it is gone.
        const bool there = FindDisplay(confirmed.display) != nullptr;
        if (there) served_.push_back(confirmed.display);
        accepted = confirmed.handler(&box_, buffer.data(), confirmed.user_data);
        if (there) served_.pop_back();
    }
    // A refused entry leaves the box open for another try.
    if (accepted && box_.open && box_.serial == confirmed.serial) box_ = InputBox();
    return true;
}

std::string Host::InstanceName(const void* instance)
{
    if (instance == nullptr) return "null";
    const Display* display = DisplayOf(instance);
    return display != nullptr ? "display " + std::to_string(display->number) : "unknown";
}

std::string Host::PointerName(const void* pointer)
{
    if (pointer == nullptr) return "null";
    if (const Display* display = DisplayOf(pointer)) return "display " + std::to_string(display->number);
    auto found = data_pointers_.find(pointer);
    if (found == data_pointers_.end()) {
        const int number = static_cast<int>(data_pointers_.size()) + 1;
        found = data_pointers_.emplace(pointer, number).first;
    }
    return "data" + std::to_string(found->second);
}

}  // namespace sim
