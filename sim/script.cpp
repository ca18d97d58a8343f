// The script runner: one command a line (docs/hosting.md lists them all).
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "module/tarvik_access.h"
#include "sim/sim.h"

namespace fs = std::filesystem;

namespace sim {

namespace {

// Runs one line of a script against the host. RunCommand splits the line into words and builds a
// Command for them, whose Run finds the first word in the Commands table and calls that row's
// member function. The member checks its words, looks up the vessel or display it needs, calls the
// host and prints a result line through it. A failure travels back as false with its reason in
// error, which RunCommand alone reports. A Command lasts for one line, so whatever must carry
// over, such as the selected display or an open input box, is kept by the Host.
typedef std::vector<std::string> Words;

// One command's run: its words, the host, and the reason it failed.
class Command {
public:
    // Both arguments are held by reference, so the word list must outlive the command; RunCommand
    // keeps it in a local beside it.
    Command(Host& host, const Words& words) : host(host), words(words) {}

    bool Run();

    Host& host;
    const Words& words;
    // Meaningful only after Run has returned false. Host calls that take an error string write
    // straight into it, so their callers here return false without Fail.
    std::string error;

private:
    // Returns false so that a command can store its reason and leave in one statement, return
    // Fail(...).
    bool Fail(const std::string& why)
    {
        error = why;
        return false;
    }
    bool Usage(const char* usage) { return Fail(std::string("usage: ") + usage); }
    // Both bounds are inclusive. The value is parsed before it is compared, so after a range
    // failure it may hold the refused number; use it only when this returns true. Callers choose
    // bounds that fit the type they cast to afterwards.
    bool Integer(const std::string& word, long long low, long long high, long long& value)
    {
        if (!ParseInteger(word, value)) return Fail(word + " is not an integer");
        if (value < low || value > high) return Fail(word + " is out of range");
        return true;
    }
    // Sets no range of its own; a command with a narrower domain tests the number itself, as Step
    // does.
    bool Number(const std::string& word, double& value)
    {
        if (!ParseNumber(word, value)) return Fail(word + " is not a number");
        return true;
    }
    // The commands that act on a display without naming it get it here, so a script must have one
    // selected before it uses them.
    bool Current(Display*& display)
    {
        display = host.CurrentDisplay();
        if (display == nullptr) return Fail("no display is selected");
        return true;
    }
    // Gives back the content and also the resolved path. The name is resolved through ConfigPath
    // first, so a name that leads out of the configuration folder fails before any file is opened.
    bool ReadFile(const std::string& name, std::string& content, std::string& path)
    {
        if (!host.ConfigPath(name, path)) return Fail("the name " + name + " leaves the configuration folder");
        if (!ReadWholeFile(path, content)) return Fail("no file " + name);
        return true;
    }

    bool OnOff(bool& value);

public:
    // The commands, each a row of the table below.
    bool Config();
    bool Start();
    bool Addon();
    bool Stop();
    bool Log();
    bool Sun();
    bool Cockpit();
    bool CharSize();
    bool Vessel();
    bool MakeCraft();
    bool Touchdown();
    bool Terrain();
    bool Ground();
    bool Delete();
    bool Select();
    bool Cancel();
    bool Save();
    bool Load();
    bool Open();
    bool Close();
    bool Key();
    bool Button();
    bool Input();
    bool Labels();
    bool Draw();
    bool Slots();
    bool Png();
    bool Access();
    bool Step();
    bool File();
    bool Cat();
    bool FailFiles();
    bool State();
    bool Resources();
};

// The commands: each name with the number of words it takes after it (or
// AnyArguments, where the command checks them itself) and its usage line.
enum { AnyArguments = -1 };
struct CommandRow {
    const char* name;
    int arguments;
    const char* usage;
    // A pointer to member, so Run needs an object to call it on: (this->*row.action)().
    bool (Command::*action)();
};
// A row with a fixed count must have a usage text, since Run passes it to Usage when the count
// differs. The rows with nullptr are the AnyArguments ones, whose functions give their own usage.
// Names must be unique: Run stops at the first match, so a second row of the same name would not
// be reached.
const CommandRow Commands[] = {
    {"config", AnyArguments, nullptr, &Command::Config},
    {"start", 0, "start", &Command::Start},
    {"addon", 1, "addon NAME|PATH", &Command::Addon},
    {"stop", 0, "stop", &Command::Stop},
    {"log", AnyArguments, nullptr, &Command::Log},
    {"sun", AnyArguments, nullptr, &Command::Sun},
    {"cockpit", 1, "cockpit N", &Command::Cockpit},
    {"charsize", 1, "charsize N|font", &Command::CharSize},
    {"vessel", AnyArguments, nullptr, &Command::Vessel},
    {"craft", AnyArguments, nullptr, &Command::MakeCraft},
    {"touchdown", 3, "touchdown NAME LON LAT", &Command::Touchdown},
    {"terrain", AnyArguments, nullptr, &Command::Terrain},
    {"ground", 1, "ground NAME", &Command::Ground},
    {"delete", 1, "delete NAME", &Command::Delete},
    {"open", AnyArguments, nullptr, &Command::Open},
    {"close", AnyArguments, nullptr, &Command::Close},
    {"select", 1, "select N", &Command::Select},
    {"key", AnyArguments, nullptr, &Command::Key},
    {"button", AnyArguments, nullptr, &Command::Button},
    {"input", AnyArguments, nullptr, &Command::Input},
    {"cancel", 0, "cancel", &Command::Cancel},
    {"labels", 0, "labels", &Command::Labels},
    {"draw", 0, "draw", &Command::Draw},
    {"slots", 0, "slots", &Command::Slots},
    {"png", AnyArguments, nullptr, &Command::Png},
    {"access", AnyArguments, nullptr, &Command::Access},
    {"save", 1, "save FILE", &Command::Save},
    {"load", 1, "load FILE", &Command::Load},
    {"step", AnyArguments, nullptr, &Command::Step},
    {"file", AnyArguments, nullptr, &Command::File},
    {"cat", AnyArguments, nullptr, &Command::Cat},
    {"fail", AnyArguments, nullptr, &Command::FailFiles},
    {"state", AnyArguments, nullptr, &Command::State},
    {"resources", 0, "resources", &Command::Resources},
};

// Needs at least one word, which RunCommand makes sure of. The command's own name is not counted:
// "touchdown A 10 20" is four words and so three arguments, as its row asks, while "touchdown A
// 10" gives two and gets the usage line without the function being called.
bool Command::Run()
{
    const std::string& name = words[0];
    const int args = static_cast<int>(words.size()) - 1;
    for (const CommandRow& row : Commands) {
        if (name != row.name) continue;
        if (row.arguments != AnyArguments && args != row.arguments) return Usage(row.usage);
        return (this->*row.action)();
    }
    return Fail("unknown command " + name);
}

bool Command::Log()
{
    bool on = host.Logging();
    if (!OnOff(on)) return false;
    host.SetLogging(on);
    return true;
}

bool Command::Sun()
{
    bool on = host.SunOn();
    if (!OnOff(on)) return false;
    host.SetSun(on);
    return true;
}

// The bounds are those of a 32-bit int, so the cast loses nothing.
bool Command::Cockpit()
{
    long long value = 0;
    if (!Integer(words[1], -2147483647LL - 1, 2147483647LL, value)) return false;
    host.SetCockpitMode(static_cast<int>(value));
    return true;
}

// The word "font" is tested before the number is parsed, since Integer would refuse it. The upper
// bound is the largest 32-bit value, which keeps the cast to DWORD exact.
bool Command::CharSize()
{
    if (words[1] == "font") {
        host.CharSizeOfFont();
        return true;
    }
    long long value = 0;
    if (!Integer(words[1], 0, 0xFFFFFFFFLL, value)) return false;
    host.SetCharSize(static_cast<DWORD>(value));
    return true;
}

bool Command::Delete()
{
    if (!host.DeleteVessel(words[1])) return Fail("no vessel " + words[1]);
    return true;
}

// The range is the one ReadScenario allows for a display's number, so a display restored from a
// scenario can be selected too. The display is looked up first, so an unknown number leaves the
// selection as it was.
bool Command::Select()
{
    long long number = 0;
    if (!Integer(words[1], 1, 1000000, number)) return false;
    if (host.FindDisplay(static_cast<int>(number)) == nullptr) return Fail("no display " + words[1]);
    host.SelectDisplay(static_cast<int>(number));
    return true;
}

bool Command::Cancel()
{
    if (!host.Box().open) return Fail("no input box is open");
    host.CancelInput();
    return true;
}

// The file name is used as given, not resolved in the configuration folder as those of file and
// cat are.
bool Command::Save()
{
    if (!host.SaveScenario(words[1], error)) return false;
    host.Print("save " + words[1]);
    return true;
}

// A file that cannot be read or fails its checks is refused before the host changes.
// ApplyScenario, though, closes the displays and ends the vessels first, so a failure while it
// places or opens the saved ones does not bring the old ones back.
bool Command::Load()
{
    if (!host.LoadScenario(words[1], error)) return false;
    host.Print("load " + words[1]);
    return true;
}

// Refused once the host has started, so the folder is settled before the module's entry into the
// host.
bool Command::Config()
{
    if (words.size() != 2) return Usage("config DIR");
    if (host.Started()) return Fail("config comes before start");
    host.SetConfigFolder(words[1]);
    return true;
}

// The result is printed, not judged: the command fails only when the host's Start itself returns
// false.
bool Command::Start()
{
    int result = 0;
    if (!host.Start(host.ModulePath(), result, error)) return false;
    host.Print("start -> " + std::to_string(result));
    return true;
}

// A bare name is a plug-in beside the module, of the module's kind (its
// file extension added when the name has none); a path is taken as given,
// as the module's own --module path is.
std::string AddonPath(const std::string& module_path, const std::string& word)
{
    const fs::path given(word);
    // Any folder part counts as a path, so "./extra" is taken from the working folder while
    // "extra" is looked for beside the module.
    if (given.has_parent_path()) return word;
    const fs::path module(module_path);
    fs::path beside = module.parent_path() / given;
    // The += appends to the file name without a separator, where / would start a new path
    // component. With the module at "m/main.dll", "extra" becomes "m/extra.dll", while "extra.bin"
    // keeps its own extension and becomes "m/extra.bin".
    if (!given.has_extension()) beside += module.extension();
    return beside.string();
}

bool Command::Addon()
{
    // As the host does, add-ons start beside the module, and stop with it.
    if (!host.Started()) return Fail("addon comes after start");
    if (!host.StartAddon(AddonPath(host.ModulePath(), words[1]), error)) return false;
    host.Print("addon " + words[1]);
    return true;
}

bool Command::Stop()
{
    if (!host.Stop(error)) return false;
    host.Print("stop");
    return true;
}

// Shared by the switches log, sun and terrain; the usage text is built from the command's own
// name. The value is written only once the word is known to be on or off, so the callers' starting
// values do not reach the host. Usage copies the temporary string before it goes away.
bool Command::OnOff(bool& value)
{
    if (words.size() != 2 || (words[1] != "on" && words[1] != "off")) return Usage((words[0] + " on|off").c_str());
    value = words[1] == "on";
    return true;
}

// Creates the vessel or changes an existing one. For an existing vessel the work starts from a
// copy of its state, so keys that are not given keep their values; a new vessel starts from the
// defaults. The type is written sim::Vessel because inside Command the plain name means this
// function.
bool Command::Vessel()
{
    if (words.size() < 2) return Usage("vessel NAME key=value ...");
    // All keys are checked before anything changes.
    sim::Vessel* existing = host.FindVessel(words[1]);
    VesselState state = existing != nullptr ? existing->state : VesselState();
    for (size_t i = 2; i < words.size(); ++i) {
        // The split is at the first equals sign, as for a scenario's STATE line, so any further
        // one belongs to the value.
        const size_t equals = words[i].find('=');
        if (equals == std::string::npos) return Fail("expected key=value, not " + words[i]);
        if (!SetVesselKey(state, words[i].substr(0, equals), words[i].substr(equals + 1), error)) return false;
    }
    return host.PlaceVessel(words[1], state, error) != nullptr;
}

// The keys of a vessel's configuration file that make its craft, with the
// host's names.
struct CraftKey {
    const char* key;
    // Which double of the configuration the key sets; SetCraftKey writes it with
    // config.*entry.field.
    double CraftConfig::*field;
};
// The keys that take a single number. Inertia and TouchdownPoints are handled apart in
// SetCraftKey. A key added here also belongs in the list in that function's last error message.
const CraftKey CraftKeys[] = {
    {"Size", &CraftConfig::size},
    {"Mass", &CraftConfig::mass},
    {"PropellantResource1", &CraftConfig::propellant},
    {"PropellantResource2", &CraftConfig::second_tank},
    {"Isp", &CraftConfig::isp},
    {"MaxHoverThrust", &CraftConfig::max_hover_thrust},
    {"MaxAttitudeThrust", &CraftConfig::max_attitude_thrust},
};

// Applies one Key=value word to config. Giving a key twice lets the later word win. A key of
// several numbers is stored as it is read, so a failure can leave it half written; the caller must
// then discard config, as MakeCraft does with its local one.
bool SetCraftKey(CraftConfig& config, const std::string& word, std::string& error)
{
    const size_t equals = word.find('=');
    if (equals == std::string::npos) {
        error = "expected Key=value, not " + word;
        return false;
    }
    const std::string key = word.substr(0, equals), value = word.substr(equals + 1);
    // The keys of several numbers take them separated by commas (a word
    // has no blanks): Inertia=x,y,z, TouchdownPoints=x1,y1,z1,...,z3.
    if (key == "Inertia" || key == "TouchdownPoints") {
        const bool points = key == "TouchdownPoints";
        // The points are filled as one run of nine doubles, x, y, z of the first point, then of
        // the second and the third.
        double* out = points ? &config.touchdown_points[0][0] : config.inertia;
        const size_t count = points ? 9 : 3;
        size_t start = 0;
        for (size_t i = 0; i < count; ++i) {
            const size_t comma = value.find(',', start);
            // A comma must follow every number but the last, which catches both too few and too
            // many. For Inertia, "1,2" fails at i = 1, where no comma is found although a third
            // number is due, and "1,2,3,4" fails at i = 2, where one is found after the last.
            if ((comma == std::string::npos) != (i + 1 == count)) {
                error = word + " needs " + std::to_string(count) + " numbers separated by commas";
                return false;
            }
            double number = 0;
            // For the last number comma is npos, and the huge length that results makes substr
            // take the rest of the word. Moments of inertia must be above zero, while a touchdown
            // point's coordinates may have either sign.
            if (!ParseNumber(value.substr(start, comma - start), number) || !std::isfinite(number) ||
                (!points && number <= 0)) {
                error = word + " is out of range";
                return false;
            }
            out[i] = number;
            // After the last number this wraps round to 0, which does no harm because the loop
            // ends there.
            start = comma + 1;
        }
        // Set only after all nine numbers have been accepted.
        if (points) config.has_touchdown_points = true;
        return true;
    }
    for (const CraftKey& entry : CraftKeys) {
        if (key != entry.key) continue;
        double number = 0;
        if (!ParseNumber(value, number) || !std::isfinite(number)) {
            error = word + " is not a number";
            return false;
        }
        // Without size or mass nothing could turn or move it.
        const bool positive = entry.field == &CraftConfig::size || entry.field == &CraftConfig::mass;
        // Zero is allowed except for size and mass: Isp=0 is stored, Mass=0 is refused.
        if (number < 0 || (number == 0 && positive)) {
            error = word + " is out of range";
            return false;
        }
        config.*entry.field = number;
        return true;
    }
    error = "no craft key " + key +
            " (Size, Mass, PropellantResource1, PropellantResource2, Isp, MaxHoverThrust, MaxAttitudeThrust, Inertia, "
            "TouchdownPoints)";
    return false;
}

// Unlike vessel, this does not start from what the vessel already has: config begins with its
// defaults, so a second craft line for the same vessel must repeat every key it wants to keep.
bool Command::MakeCraft()
{
    if (words.size() < 2) return Usage("craft NAME Key=value ...");
    sim::Vessel* vessel = host.FindVessel(words[1]);
    if (vessel == nullptr) return Fail("no vessel " + words[1]);
    // All keys are checked before the vessel changes.
    CraftConfig config;
    for (size_t i = 2; i < words.size(); ++i) {
        if (!SetCraftKey(config, words[i], error)) return false;
    }
    // SetCraftKey refuses Mass=0, so a zero here means that no Mass was given on the line.
    if (config.mass == 0) return Fail("a craft needs its Mass");
    host.MakeCraft(*vessel, ConfiguredCraft(config));
    return true;
}

// Reports only and changes nothing. The distance is measured from where the vessel is now, and is
// printed whether or not the craft has touched down.
bool Command::Touchdown()
{
    double lon = 0, lat = 0;
    if (!Number(words[2], lon) || !Number(words[3], lat)) return false;
    sim::Vessel* vessel = host.FindVessel(words[1]);
    if (vessel == nullptr) return Fail("no vessel " + words[1]);
    if (!vessel->craft.defined) return Fail("the vessel " + words[1] + " has no craft");
    const Body* body = host.ReferenceBody(*vessel);
    if (body == nullptr) return Fail("the vessel " + words[1] + " is on no body");
    // The great circle from the vessel's ground point to LON LAT.
    const double distance = SurfaceDistance(vessel->state.lon, vessel->state.lat, lon, lat, body->radius);
    const Craft& craft = vessel->craft;
    char text[256];
    if (!craft.touched_down) {
        std::snprintf(text, sizeof text, "touchdown %s none distance %.1f propellant %.0f", vessel->name.c_str(),
                      distance, craft.Propellant());
    } else {
        // Element 1 is the vertical part, positive upwards, so its sign is turned to print a
        // descent as a positive number; the other two are horizontal. A velocity of (0.3, -1.5,
        // 0.4) prints as down 1.50 across 0.50.
        const double* v = craft.touchdown_velocity;
        std::snprintf(text, sizeof text,
                      "touchdown %s %s distance %.1f down %.2f across %.2f tilt %.1f propellant %.0f",
                      vessel->name.c_str(), craft.landed ? "landed" : "moving", distance, -v[1],
                      std::sqrt(v[0] * v[0] + v[2] * v[2]), craft.touchdown_tilt, craft.Propellant());
    }
    host.Print(text);
    return true;
}

bool Command::Terrain()
{
    bool on = true;
    if (!OnOff(on)) return false;
    host.SetProjectTerrain(on);
    return true;
}

bool Command::Ground()
{
    sim::Vessel* vessel = host.FindVessel(words[1]);
    if (vessel == nullptr) return Fail("no vessel " + words[1]);
    if (!vessel->craft.defined) return Fail("the vessel " + words[1] + " has no craft");
    const Body* body = host.ReferenceBody(*vessel);
    if (body == nullptr) return Fail("the vessel " + words[1] + " is on no body");
    // The ground under the centre, its slope, and the craft's tilt from
    // the ground's normal there.
    const VesselState& s = vessel->state;
    // The state holds degrees, while GroundAt and cos take radians.
    const double lon = s.lon * RadiansPerDegree, lat = s.lat * RadiansPerDegree;
    // d is the distance in metres to each side at which the ground is sampled.
    const double r = body->radius, d = 1;
    const double c = std::cos(lat);
    // Central differences: the rise between two points 2 * d apart, over that distance. Dividing
    // by the radius turns metres into an angle, and a degree of longitude shrinks with the cosine
    // of the latitude, hence r * c here and r alone for north.
    const double east = (body->GroundAt(lon + d / (r * c), lat) - body->GroundAt(lon - d / (r * c), lat)) / (2 * d);
    const double north = (body->GroundAt(lon, lat + d / r) - body->GroundAt(lon, lat - d / r)) / (2 * d);
    // The ground's normal is (-east, 1, -north) scaled to length 1, in the order east, up, north.
    // Ground rising 1 m in 10 to the east has east = 0.1 and north = 0, so length is about 1.005
    // and the slope, acos(1 / length), prints as 5.7.
    const double length = std::sqrt(east * east + 1 + north * north);
    const double normal[3] = {-east / length, 1 / length, -north / length};
    const Craft& craft = vessel->craft;
    // The second column of the rotation is the craft's own up axis; its dot product with the
    // normal is the cosine of the tilt.
    const double up = craft.rotation[0][1] * normal[0] + craft.rotation[1][1] * normal[1] + craft.rotation[2][1] * normal[2];
    const double speed = std::sqrt(s.ve * s.ve + s.vu * s.vu + s.vn * s.vn);
    char text[256];
    // The cosine is held to -1..1 because rounding can carry it just past 1 for a craft standing
    // square on the ground, and acos would then give NaN.
    std::snprintf(text, sizeof text, "ground %s at %.1f m slope %.1f tilt from its normal %.1f %s speed %.2f",
                  vessel->name.c_str(), body->GroundAt(lon, lat), std::acos(1 / length) * DegreesPerRadian,
                  std::acos(std::max(-1.0, std::min(1.0, up))) * DegreesPerRadian, craft.landed ? "landed" : "moving",
                  speed);
    host.Print(text);
    return true;
}

bool Command::Open()
{
    long long width = 0, height = 0;
    if (words.size() != 4 && words.size() != 5) return Usage("open W H NAME [MODE]");
    if (!Integer(words[1], 0, 0xFFFF, width) || !Integer(words[2], 0, 0xFFFF, height)) return false;
    sim::Vessel* vessel = host.FindVessel(words[3]);
    if (vessel == nullptr) return Fail("no vessel " + words[3]);
    // The module's mode, or the one of that name (an add-on's).
    const RegisteredMode* addon_mode = nullptr;
    // A fifth word that names the module's own mode leaves addon_mode null, which stands for that
    // mode. When the module has registered none, the first test also keeps the second from reading
    // through a null pointer.
    if (words.size() == 5 && (host.Mode() == nullptr || words[4] != host.Mode()->name)) {
        addon_mode = host.AddonMode(words[4]);
        if (addon_mode == nullptr) return Fail("no mode " + Quote(words[4]) + " is registered");
    } else if (host.Mode() == nullptr) {
        return Fail("no mode is registered");
    }
    // Printed before the display is opened, so that whatever the host prints while opening it
    // follows its number. The line therefore appears even when OpenDisplay then fails.
    host.Print("display " + std::to_string(host.NextDisplayNumber()));
    // The 0 stands where ApplyScenario passes a saved number: a display opened by this command has
    // none to ask for.
    return host.OpenDisplay(static_cast<DWORD>(width), static_cast<DWORD>(height), *vessel, error, 0,
                            Host::OpenedBy::Pilot, addon_mode) != nullptr;
}

// Without N it closes the selected display. The line is printed first, so anything printed during
// the closing comes after it.
bool Command::Close()
{
    long long number = 0;
    if (words.size() > 2) return Usage("close [N]");
    if (words.size() == 2) {
        if (!Integer(words[1], 1, 1000000, number)) return false;
    } else {
        Display* display = nullptr;
        if (!Current(display)) return false;
        number = display->number;
    }
    if (host.FindDisplay(static_cast<int>(number)) == nullptr) return Fail("no display " + std::to_string(number));
    host.Print("close " + std::to_string(number));
    host.CloseDisplay(static_cast<int>(number));
    return true;
}

bool Command::Key()
{
    Display* display = nullptr;
    if (words.size() != 2) return Usage("key K");
    long long code = -1;
    const std::string& key = words[1];
    // One letter is translated by HostKeyOf; anything else must be a key code, so "key 5" sends
    // code 5 and not the key labelled 5. The cast is needed because isalpha is undefined for a
    // negative char.
    if (key.size() == 1 && std::isalpha(static_cast<unsigned char>(key[0]))) {
        code = HostKeyOf(key[0]);
    } else if (!Integer(key, 0, 0xFFFFFFFFLL, code)) {
        return false;
    }
    if (!Current(display)) return false;
    // A key the display does not take is a result, printed as 0, and not a failure of the command.
    const bool taken = host.PressKey(*display, static_cast<DWORD>(code));
    host.Print("key " + std::to_string(code) + " -> " + (taken ? "1" : "0"));
    return true;
}

bool Command::Button()
{
    Display* display = nullptr;
    // The event is a left press unless a third word gives another.
    long long button = 0, event = PANEL_MOUSE_LBDOWN;
    if (words.size() != 2 && words.size() != 3) return Usage("button N [EVENT]");
    if (!Integer(words[1], -2147483647LL - 1, 2147483647LL, button)) return false;
    if (words.size() == 3 && !Integer(words[2], -2147483647LL - 1, 2147483647LL, event)) return false;
    if (!Current(display)) return false;
    const bool taken = host.PressButton(*display, static_cast<int>(button), static_cast<int>(event));
    host.Print("button " + std::to_string(button) + " " + std::to_string(event) + " -> " + (taken ? "1" : "0"));
    return true;
}

bool Command::Input()
{
    if (words.size() != 2) return Usage("input \"TEXT\"");
    if (!host.Box().open) return Fail("no input box is open");
    // Copied before the input is confirmed, so that the printed line names the box that was
    // answered, whatever ConfirmInput leaves in its place.
    const std::string title = host.Box().title;
    bool accepted = false;
    host.ConfirmInput(words[1], accepted);
    host.Print("input " + Quote(title) + " -> " + (accepted ? "1" : "0"));
    return true;
}

bool Command::Labels()
{
    Display* display = nullptr;
    if (!Current(display)) return false;
    for (int button = 0; button < 12; ++button) {
        host.Print("label " + std::to_string(button) + " " + Quote(host.ButtonLabel(*display, button)));
    }
    const ButtonMenuEntry* menu = nullptr;
    const int count = host.ButtonMenu(*display, &menu);
    host.Print("menu " + std::to_string(count));
    // The count and the pointer come from the plug-in, so both are checked before the loop reads
    // an entry. An empty menu with a null pointer is valid and prints just "menu 0".
    if (count < 0 || count > 12) return Fail("a menu of " + std::to_string(count) + " entries for 12 buttons");
    if (count > 0 && menu == nullptr) return Fail("a menu of " + std::to_string(count) + " entries without entries");
    for (int i = 0; i < count; ++i) {
        const ButtonMenuEntry& entry = menu[i];
        std::string selchar = "0";
        if (entry.selchar != 0) selchar = Escape(&entry.selchar, 1);
        host.Print("menu " + std::to_string(i) + " " + Quote(entry.line1) + " " + Quote(entry.line2) + " " + selchar);
    }
    return true;
}

bool Command::Draw()
{
    Display* display = nullptr;
    if (!Current(display)) return false;
    host.Print("draw " + std::to_string(display->number));
    // The surface is handed to the draw between the "draw" and "end" lines, so output made while
    // drawing stands between them.
    TraceSurface surface = TraceSurface::ForHost(host);
    const bool result = host.Draw(*display, surface);
    host.Print(std::string("end ") + (result ? "1" : "0"));
    return true;
}

// Calls the current display's instance through each vtable slot in turn,
// with arguments whose answers tell the operations apart.
bool Command::Slots()
{
    Display* display = nullptr;
    if (!Current(display)) return false;
    MFD* instance = display->instance;
    auto flag = [](bool value) { return std::string(value ? "1" : "0"); };
    {
        // The block ends Serving before Host::Draw is called below. Slots 0, 7 and 8 are not
        // called here; the last two are what saving and loading a scenario use.
        Host::Serving serving(host, display->number);
        slot::UpdateDc(instance, nullptr);
        host.Print("slot 1 Update(HDC) -> void");
        host.Print("slot 2 ConsumeKeyBuffered M -> " + flag(slot::ConsumeKeyBuffered(instance, OAPI_KEY_M)));
        // All zeros, so that no key is down.
        char keystate[256] = {};
        host.Print("slot 3 ConsumeKeyImmediate -> " + flag(slot::ConsumeKeyImmediate(instance, keystate)));
        host.Print("slot 5 ButtonLabel 1 -> " + Quote(slot::ButtonLabel(instance, 1)));
        const ButtonMenuEntry* menu = nullptr;
        const int count = slot::ButtonMenu(instance, &menu);
        // The second entry is printed, so there must be more than one.
        host.Print("slot 6 ButtonMenu -> " + std::to_string(count) + " " +
                   (count > 1 && menu != nullptr ? Quote(menu[1].line1) : std::string("null")));
        // Called out of number order on purpose: ButtonLabel is asked for the same button before
        // and after the press, which shows whether the press changed the label.
        host.Print("slot 4 ConsumeButton 1 1 -> " + flag(slot::ConsumeButton(instance, 1, PANEL_MOUSE_LBDOWN)));
        host.Print("slot 5 ButtonLabel 1 -> " + Quote(slot::ButtonLabel(instance, 1)));
        slot::StoreStatus(instance);
        host.Print("slot 9 StoreStatus -> void");
        slot::RecallStatus(instance);
        host.Print("slot 10 RecallStatus -> void");
    }
    host.Print("slot 11 Update(Sketchpad)");
    TraceSurface surface = TraceSurface::ForHost(host);
    host.Print(std::string("end ") + (host.Draw(*display, surface) ? "1" : "0"));
    return true;
}

bool Command::Png()
{
    Display* display = nullptr;
    if (words.size() != 2) return Usage("png FILE");
    if (!host.CanWritePng()) return Fail("no raster surface");
    if (!Current(display)) return false;
    if (!host.WritePng(*display, words[1], error)) return false;
    host.Print("png " + words[1]);
    return true;
}

bool Command::Access()
{
    const bool get = words.size() == 3 && words[2] == "get";
    const bool set = words.size() == 5 && words[2] == "set";
    if (!get && !set) return Usage("access NAME get | access NAME set LON LAT");
    double lon = 0, lat = 0;
    if (set && (!Number(words[3], lon) || !Number(words[4], lat))) return false;
    // A deleted vessel's object still exists, and so may its entry.
    sim::Vessel* vessel = host.FindVesselObject(words[1]);
    if (vessel == nullptr) return Fail("no vessel " + words[1]);
    // As another add-on in the process reaches it: the mode's record.
    const RegisteredMode* mode = host.Mode();
    // The name is checked before the context is used, because the cast below holds only for the
    // mode that stores its access function there.
    if (mode == nullptr || mode->name != TARVIK_MODE_NAME) return Fail("no mode " TARVIK_MODE_NAME " is registered");
    if (mode->record.context == nullptr) return Fail("the mode has no context");
    TarvikAccessFunc access = reinterpret_cast<TarvikAccessFunc>(mode->record.context);
    // For get, lon and lat go in as 0 and are there for the function to fill. Its result is
    // printed and not tested, so a refusal by the module still counts as a command that ran.
    const int result = access(vessel->object, set ? 1 : 0, &lon, &lat);
    char text[128];
    // Seventeen significant digits are enough to give back the same double when read again.
    std::snprintf(text, sizeof text, "access %d %.17g %.17g", result, lon, lat);
    host.Print(text);
    return true;
}

bool Command::Step()
{
    double dt = 0;
    long long count = 1;
    if (words.size() != 2 && words.size() != 3) return Usage("step DT [N]");
    if (!Number(words[1], dt)) return false;
    // Written as !(dt > 0) so that NaN, for which every comparison is false, is refused as well;
    // isfinite then refuses infinity.
    if (!(dt > 0) || !std::isfinite(dt)) return Fail("the time step must be positive");
    if (words.size() == 3 && !Integer(words[2], 1, 100000000, count)) return false;
    host.Step(dt, static_cast<int>(count));
    return true;
}

bool Command::File()
{
    if (words.size() != 3) return Usage("file NAME \"CONTENT\"");
    std::string path;
    if (!host.ConfigPath(words[1], path)) return Fail("the name " + words[1] + " leaves the configuration folder");
    std::error_code ignored;
    // A failure here is left to show itself in the write below, which cannot succeed without the
    // folder.
    fs::create_directories(fs::path(path).parent_path(), ignored);
    if (!WriteWholeFile(path, words[2])) return Fail("cannot write " + words[1]);
    return true;
}

bool Command::Cat()
{
    if (words.size() != 2) return Usage("cat NAME");
    std::string content, path;
    if (!ReadFile(words[1], content, path)) return false;
    host.Print("file " + words[1]);
    // Without their line ends, LF or CR LF: the Windows build's items end
    // in CR LF, and the output is the same on every platform. A last line
    // without its end is a line; an end at the end of the file starts none.
    size_t start = 0;
    // With "a\r\nb\n", the first end is at 2, "a\r" loses its CR and start becomes 3; the next end
    // is at 4, "b" is printed, and start 5 equals the size, which ends the loop without an empty
    // third line.
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        std::string line = content.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        host.Print(line);
        start = end + 1;
    }
    return true;
}

bool Command::FailFiles()
{
    // The number of words and the first of them choose the form together, so "fail off" with a
    // further word gets the usage line and switches nothing off.
    const size_t args = words.size() - 1;
    long long value = 0;
    if (args == 1 && words[1] == "off") {
        host.FailOff();
        return true;
    }
    if (args == 3 && words[1] == "open") {
        if (!Integer(words[3], 1, 3, value)) return false;
        host.FailOpen(words[2], static_cast<int>(value));
        return true;
    }
    if (args == 2 && words[1] == "write") {
        if (!Integer(words[2], 0, 1LL << 40, value)) return false;
        host.FailWrite(value);
        return true;
    }
    return Usage("fail open NAME MODE | fail write N | fail off");
}

bool Command::State()
{
    if (words.size() != 2) return Usage("state NAME");
    sim::Vessel* vessel = host.FindVessel(words[1]);
    if (vessel == nullptr) return Fail("no vessel " + words[1]);
    host.Print("state " + vessel->name + " " + VesselKeys(vessel->state));
    return true;
}

bool Command::Resources()
{
    auto count = [](const char* kind, const ResourceCount& c) {
        return std::string(" ") + kind + " " + std::to_string(c.created) + " " + std::to_string(c.released);
    };
    host.Print("resources" + count("fonts", host.Fonts()) + count("pens", host.Pens()) + count("brushes", host.Brushes()));
    return true;
}

}  // namespace

// Blank lines and lines whose first visible character is # count as success. A # further on is not
// treated as a comment here. The failure is reported to the host once, and false tells the caller
// that the line did not run to its end.
bool RunCommand(Host& host, const std::string& line)
{
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') return true;
    Words words;
    std::string error;
    if (!SplitWords(line, words, error)) {
        host.Error(error);
        return false;
    }
    // Run reads words[0] without a check of its own.
    if (words.empty()) return true;
    Command command(host, words);
    if (command.Run()) return true;
    host.Error(command.error);
    return false;
}

}  // namespace sim
