// The Host: world, module, displays, resources and the names the call log
// gives to what the module passes.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <system_error>

#include "sim/sim.h"

namespace fs = std::filesystem;

namespace sim {

namespace {

const double DegreesPerRadian = 57.29577951308232;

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

// Marks a display as the one whose instance the host is calling.
class Serving {
public:
    Serving(Host& host, int number) : host_(host) { host_.served.push_back(number); }
    ~Serving() { host_.served.pop_back(); }
    Serving(const Serving&) = delete;
    Serving& operator=(const Serving&) = delete;

private:
    Host& host_;
};

}  // namespace

Host& Host::Get()
{
    static Host host;
    return host;
}

Host::Host()
{
    MakeBodies();
    display_pen_.id = 0;  // the host's own
    display_pen_.style = 1;
    display_pen_.width = 1;
    display_pen_.colour = 0x00FF00;
}

Host::~Host()
{
    RemoveTemporaryFolder();
}

void Host::MakeBodies()
{
    struct Known {
        const char* name;
        double radius;
        double gravity;
    };
    const Known known[] = {
        {"Sun", 696340000.0, 274.0},
        {"Earth", 6371000.0, 9.81},
        {"Moon", 1737400.0, 1.62},
        {"Mars", 3389500.0, 3.71},
    };
    for (const Known& k : known) {
        auto body = std::make_unique<Body>();
        body->name = k.name;
        body->radius = k.radius;
        body->gravity = k.gravity;
        objects_[body.get()] = body.get();
        bodies_.push_back(std::move(body));
    }
}

void Host::Reset()
{
    if (started_) {
        Error("reset while the module is started");
        return;
    }
    CloseAllDisplays();
    mode_.reset();  // registered by a test without a start
    scenarios_.clear();
    files_.clear();
    served.clear();
    box = InputBox();
    opening = nullptr;
    constructing = nullptr;
    next_display_ = 1;
    current_display_ = 0;
    // Vessels stay in memory (the module may hold their VESSEL pointers);
    // they only cease to exist.
    for (auto& vessel : vessels_) vessel->alive = false;
    sun_on_ = true;
    PlayRelease(DefaultRelease);
    cockpit_mode = 1;
    char_size_set = false;
    char_size = 0;
    log = false;
    FailOff();
    fonts = pens = brushes = ResourceCount();
    RemoveTemporaryFolder();
    config_folder_.clear();
    file_counter_ = 0;
    handlers_.clear();
    data_pointers_.clear();
    next_mode_id_ = FirstModeId;
    failed_ = false;
}

// ---- Output -------------------------------------------------------------------

void Host::SetOutput(std::ostream* out)
{
    out_ = out;
}

std::ostream& Host::Out()
{
    return out_ != nullptr ? *out_ : std::cout;
}

void Host::Print(const std::string& line)
{
    std::ostream& out = Out();
    out << line << '\n';
    out.flush();
}

void Host::Error(const std::string& why)
{
    Print("error: " + why);
    failed_ = true;
}

void Host::LogCall(const std::string& name, const std::string& args, const std::string& result)
{
    if (!log) return;
    std::string line = "call " + name;
    if (!args.empty()) line += " " + args;
    line += " -> " + result;
    Print(line);
}

// ---- World ----------------------------------------------------------------------

double Body::GravityAt(double altitude) const
{
    const double r = radius + altitude;
    return r > 0 ? gravity * (radius / r) * (radius / r) : 0;
}

const Body* Host::FindBody(const std::string& name) const
{
    if (name == "Sun" && !sun_on_) return nullptr;
    for (const auto& body : bodies_) {
        if (body->name == name) return body.get();
    }
    return nullptr;
}

Vessel* Host::FindVessel(const std::string& name)
{
    for (auto& vessel : vessels_) {
        if (vessel->alive && vessel->name == name) return vessel.get();
    }
    return nullptr;
}

Vessel* Host::FindVesselObject(const std::string& name)
{
    if (Vessel* live = FindVessel(name)) return live;
    for (auto it = vessels_.rbegin(); it != vessels_.rend(); ++it) {
        if ((*it)->name == name) return it->get();
    }
    return nullptr;
}

Vessel* Host::MakeVessel(const std::string& name, std::string& error)
{
    if (Vessel* vessel = FindVessel(name)) return vessel;
    for (const auto& body : bodies_) {
        if (body->name == name) {
            error = "the name " + name + " is a body's";
            return nullptr;
        }
    }
    if (name.empty()) {
        error = "a vessel needs a name";
        return nullptr;
    }
    auto vessel = std::make_unique<Vessel>();
    vessel->name = name;
    Vessel* raw = vessel.get();
    vessels_.push_back(std::move(vessel));
    objects_[raw] = raw;
    // Never freed during the run: the module may keep the pointer.
    made_vessel_objects_.push_back(std::make_unique<VESSEL>(static_cast<Object*>(raw)));
    raw->object = made_vessel_objects_.back().get();
    vessel_objects_[raw->object] = raw;
    return raw;
}

bool Host::DeleteVessel(const std::string& name)
{
    Vessel* vessel = FindVessel(name);
    if (vessel == nullptr) return false;
    vessel->alive = false;
    return true;
}

std::vector<Vessel*> Host::Vessels()
{
    std::vector<Vessel*> live;
    for (auto& vessel : vessels_) {
        if (vessel->alive) live.push_back(vessel.get());
    }
    return live;
}

Object* Host::ObjectOf(const void* handle) const
{
    auto found = objects_.find(handle);
    return found == objects_.end() ? nullptr : found->second;
}

Vessel* Host::VesselOf(const VESSEL* vessel) const
{
    auto found = vessel_objects_.find(vessel);
    return found == vessel_objects_.end() ? nullptr : found->second;
}

const Body* Host::ReferenceBody(const Vessel& vessel) const
{
    if (vessel.state.body == "none") return nullptr;
    return FindBody(vessel.state.body);
}

void Host::SetThrust(Vessel& vessel, double east, double up, double north)
{
    vessel.state.thrust_e = east;
    vessel.state.thrust_u = up;
    vessel.state.thrust_n = north;
}

void Host::Step(double dt, int count)
{
    for (int i = 0; i < count; ++i) {
        for (auto& vessel : vessels_) {
            if (!vessel->alive) continue;
            const Body* body = ReferenceBody(*vessel);
            if (body == nullptr) continue;
            VesselState& s = vessel->state;
            const double r = body->radius + s.alt;
            const double g = body->GravityAt(s.alt);
            // Semi-implicit Euler: velocity first, then position from it.
            s.ve += s.thrust_e * dt;
            s.vn += s.thrust_n * dt;
            s.vu += (s.thrust_u - g) * dt;
            s.alt += s.vu * dt;
            const double lat = s.lat / DegreesPerRadian;
            s.lat += s.vn * dt / r * DegreesPerRadian;
            const double c = std::cos(lat);
            if (std::fabs(c) > 1e-12) s.lon += s.ve * dt / (r * c) * DegreesPerRadian;
            if (s.lat > 90 || s.lat < -90) {  // over a pole: the local frame turns round
                s.lat = s.lat > 0 ? 180 - s.lat : -180 - s.lat;
                s.lon += 180;
                s.ve = -s.ve + 0.0;  // + 0.0: no negative zero
                s.vn = -s.vn + 0.0;
                s.heading = std::fmod(s.heading + 180, 360);
            }
            s.lon = std::fmod(s.lon + 180, 360);
            if (s.lon < 0) s.lon += 360;
            s.lon -= 180;
            if (s.alt <= 0 && s.vu <= 0) {  // ground contact
                s.alt = 0;
                s.ve = s.vu = s.vn = 0;
            }
        }
    }
}

// ---- Configuration folder ---------------------------------------------------------

void Host::SetConfigFolder(const std::string& folder)
{
    config_folder_ = folder;
    std::error_code ignored;
    fs::create_directories(folder, ignored);
}

std::string Host::ConfigFolder()
{
    if (config_folder_.empty()) {
        std::error_code ec;
        fs::path base = fs::temp_directory_path(ec);
        if (ec) base = ".";
        for (int attempt = 0;; ++attempt) {
            fs::path candidate = base / ("tarvik-sim-" + std::to_string(ProcessId()) + "-" + std::to_string(attempt));
            if (fs::create_directory(candidate, ec) && !ec) {
                temporary_folder_ = candidate.string();
                break;
            }
            if (attempt > 1000) {
                temporary_folder_ = candidate.string();
                fs::create_directories(candidate, ec);
                break;
            }
        }
        config_folder_ = temporary_folder_;
    }
    return config_folder_;
}

void Host::RemoveTemporaryFolder()
{
    if (temporary_folder_.empty()) return;
    std::error_code ignored;
    fs::remove_all(temporary_folder_, ignored);
    if (config_folder_ == temporary_folder_) config_folder_.clear();
    temporary_folder_.clear();
}

bool Host::ConfigPath(const std::string& name, std::string& path)
{
    std::string relative = name;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    if (relative.empty() || relative[0] == '/' || relative.find(':') != std::string::npos) return false;
    for (const auto& part : fs::path(relative)) {
        if (part == "..") return false;
    }
    path = (fs::path(ConfigFolder()) / relative).string();
    return true;
}

void Host::FailOff()
{
    fail_open_.clear();
    fail_write_after_ = -1;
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

void Host::InitLib(HINSTANCE module)
{
    if (module == nullptr) return Error("InitLib without the module's handle");
    if (auto date = reinterpret_cast<ModuleDateFunc>(FindSymbol(module, "ModuleDate"))) {
        const char* text = date();
        module_date = text != nullptr ? text : "";
    }
    if (auto version = reinterpret_cast<GetModuleVersionFunc>(FindSymbol(module, "GetModuleVersion"))) {
        module_version = version();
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
    for (const std::string& file : OpenFileNames()) Error(file + " was left open by the module");
    files_.clear();
    return true;
}

int Host::RegisterMode(const MFDMODESPECEX& record)
{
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
    if (!mode_ || mode_->id != id) return false;
    mode_.reset();
    return true;
}

int Host::ModeSpec(const char* name, MFDMODESPECEX** record)
{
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

Display* Host::OpenDisplay(DWORD width, DWORD height, Vessel& vessel, std::string& error, int number, OpenedBy by)
{
    if (!mode_ || mode_->record.msgproc == nullptr) {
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
    Display* raw = display.get();
    displays_[number] = std::move(display);

    // The display's index as the host counts it, from 0.
    const UINT index = static_cast<UINT>(number - 1);
    OAPI_MSGTYPE made = 0;
    {
        Serving serving(*this, number);
        opening = raw;
        constructing = nullptr;
        // First the extended message; only when the mode does not answer it
        // the plain one, with the size packed into wparam.
        OpenedExtended extended = {width, height, &mode_->record};
        made = mode_->record.msgproc(OAPI_MSG_MFD_OPENEDEX, index, reinterpret_cast<WPARAM>(&extended),
                                     reinterpret_cast<LPARAM>(vessel.object));
        if (made == 0) {
            const WPARAM size = static_cast<WPARAM>(width) | (static_cast<WPARAM>(height) << 16);
            made = mode_->record.msgproc(OAPI_MSG_MFD_OPENED, index, size, reinterpret_cast<LPARAM>(vessel.object));
        }
        opening = nullptr;
        constructing = nullptr;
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
        mode_->record.msgproc(OAPI_MSG_MFD_CLOSED, static_cast<UINT>(number - 1), 0, 0);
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
    if (opening != nullptr && constructing == instance) return opening;
    return nullptr;
}

Display* Host::ServedDisplay()
{
    if (!served.empty()) return FindDisplay(served.back());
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

oapi::Font* Host::DisplayFont(DWORD height)
{
    const int font_height = -static_cast<int>(height * 9) / 200;
    std::unique_ptr<oapi::Font>& font = display_fonts_[font_height];
    if (!font) {
        font = std::make_unique<oapi::Font>();
        font->id = 0;  // the host's own: not numbered with the module's
        font->height = font_height;
        font->proportional = false;
    }
    return font.get();
}

void Host::OpenInputBox(const char* title, Input_Clbk handler, int length, void* user_data)
{
    // One box for the whole host: an open one is closed first, without a
    // call of its handler.
    static int serial = 0;
    const Display* display = ServedDisplay();
    box = InputBox();
    box.open = true;
    box.title = title != nullptr ? title : "";
    box.handler = handler;
    box.length = length;
    box.user_data = user_data;
    box.display = display != nullptr ? display->number : 0;
    box.serial = ++serial;
}

bool Host::ConfirmInput(const std::string& text, bool& accepted)
{
    if (!box.open) return false;
    const InputBox confirmed = box;
    if (confirmed.handler == nullptr) {
        Error("the input box has no handler");
        box = InputBox();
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
        if (there) served.push_back(confirmed.display);
        accepted = confirmed.handler(&box, buffer.data(), confirmed.user_data);
        if (there) served.pop_back();
    }
    // A refused entry leaves the box open for another try.
    if (accepted && box.open && box.serial == confirmed.serial) box = InputBox();
    return true;
}

// ---- Resources -------------------------------------------------------------------------

oapi::Font* Host::CreateFont(int height, bool proportional, const char* face, int style)
{
    auto font = std::make_unique<oapi::Font>();
    font->id = ++fonts.created;
    font->height = height;
    font->proportional = proportional;
    font->face = face != nullptr ? face : "";
    font->style = style;
    Print("create font " + ResourceName(font.get()) + " " + std::to_string(height) + " " + (proportional ? "1" : "0") +
          " " + Quote(face) + " " + std::to_string(style));
    all_fonts_.push_back(std::move(font));
    return all_fonts_.back().get();
}

oapi::Pen* Host::CreatePen(int style, int width, DWORD colour)
{
    auto pen = std::make_unique<oapi::Pen>();
    pen->id = ++pens.created;
    pen->style = style;
    pen->width = width;
    pen->colour = colour;
    Print("create pen " + ResourceName(pen.get()) + " " + std::to_string(style) + " " + std::to_string(width) + " " +
          FormatColour(colour));
    all_pens_.push_back(std::move(pen));
    return all_pens_.back().get();
}

oapi::Brush* Host::CreateBrush(DWORD colour)
{
    auto brush = std::make_unique<oapi::Brush>();
    brush->id = ++brushes.created;
    brush->colour = colour;
    Print("create brush " + ResourceName(brush.get()) + " " + FormatColour(colour));
    all_brushes_.push_back(std::move(brush));
    return all_brushes_.back().get();
}

namespace {

template <class Resource>
bool MadeHere(const std::vector<std::unique_ptr<Resource>>& all, const Resource* resource)
{
    for (const auto& made : all) {
        if (made.get() == resource) return true;
    }
    return false;
}

}  // namespace

void Host::ReleaseFont(oapi::Font* font)
{
    if (font == nullptr) return;
    if (!MadeHere(all_fonts_, font)) return Error("release of a font the host never made");
    if (!released_fonts_.insert(font).second) return Error("font " + ResourceName(font) + " released twice");
    ++fonts.released;
    Print("release font " + ResourceName(font));
}

void Host::ReleasePen(oapi::Pen* pen)
{
    if (pen == nullptr) return;
    if (!MadeHere(all_pens_, pen)) return Error("release of a pen the host never made");
    if (!released_pens_.insert(pen).second) return Error("pen " + ResourceName(pen) + " released twice");
    ++pens.released;
    Print("release pen " + ResourceName(pen));
}

void Host::ReleaseBrush(oapi::Brush* brush)
{
    if (brush == nullptr) return;
    if (!MadeHere(all_brushes_, brush)) return Error("release of a brush the host never made");
    if (!released_brushes_.insert(brush).second) return Error("brush " + ResourceName(brush) + " released twice");
    ++brushes.released;
    Print("release brush " + ResourceName(brush));
}

// ---- Names in the call log ---------------------------------------------------------------

std::string Host::HandleName(const void* handle) const
{
    if (handle == nullptr) return "null";
    const Object* object = ObjectOf(handle);
    return object != nullptr ? object->name : "unknown";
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

std::string Host::HandlerName(const void* handler)
{
    if (handler == nullptr) return "null";
    auto found = handlers_.find(handler);
    if (found == handlers_.end()) {
        const int number = static_cast<int>(handlers_.size()) + 1;
        found = handlers_.emplace(handler, number).first;
    }
    return "handler" + std::to_string(found->second);
}

const CommandHandler* Host::FindCommand(const std::string& name) const
{
    auto found = commands_.find(name);
    return found == commands_.end() ? nullptr : &found->second;
}

}  // namespace sim
