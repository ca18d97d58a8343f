// Scenarios: the vessels' states and each open display with the lines its
// SaveState wrote, in a text format of this simulator (docs/hosting.md).
#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "sim/sim.h"

namespace sim {

namespace {

const char* const ScenarioHeader = "TARVIK-SIM SCENARIO 1";

struct KeyField {
    const char* key;
    double VesselState::*field;
};

const KeyField NumberKeys[] = {
    {"lon", &VesselState::lon},         {"lat", &VesselState::lat},        {"alt", &VesselState::alt},
    {"cog", &VesselState::cog},         {"ve", &VesselState::ve},          {"vu", &VesselState::vu},
    {"vn", &VesselState::vn},           {"heading", &VesselState::heading}, {"pitch", &VesselState::pitch},
    {"bank", &VesselState::bank},       {"ae", &VesselState::thrust_e},    {"au", &VesselState::thrust_u},
    {"an", &VesselState::thrust_n},
};

}  // namespace

bool SetVesselKey(VesselState& state, const std::string& key, const std::string& value, std::string& error)
{
    if (key == "body") {
        static const char* const bodies[] = {"Earth", "Moon", "Mars", "Sun", "none"};
        for (const char* body : bodies) {
            if (value == body) {
                state.body = value;
                return true;
            }
        }
        error = "no body " + value + " (Earth, Moon, Mars, Sun or none)";
        return false;
    }
    for (const KeyField& entry : NumberKeys) {
        if (key != entry.key) continue;
        double number = 0;
        if (!ParseNumber(value, number)) {
            error = key + "=" + value + " is not a number";
            return false;
        }
        state.*entry.field = number;
        return true;
    }
    error = "no vessel key " + key;
    return false;
}

std::string VesselKeys(const VesselState& state)
{
    std::string text = "body=" + state.body;
    for (const KeyField& entry : NumberKeys) text += std::string(" ") + entry.key + "=" + FormatDouble(state.*entry.field);
    return text;
}

void Host::WriteScenarioLine(FILEHANDLE handle, const std::string& line)
{
    auto found = scenarios_.find(handle);
    if (found == scenarios_.end()) return Error("oapiWriteScenario_string outside a scenario save");
    found->second->lines.push_back(line);
}

bool Host::ReadScenarioLine(FILEHANDLE handle, char*& line)
{
    auto found = scenarios_.find(handle);
    if (found == scenarios_.end()) {
        Error("oapiReadScenario_nextline outside a scenario load");
        return false;
    }
    ScenarioState& scenario = *found->second;
    if (scenario.next >= scenario.lines.size()) return false;
    // At most 255 bytes, like any item this host hands out.
    const std::string bounded = BoundItemValue(scenario.lines[scenario.next++]);
    std::memcpy(scenario.line, bounded.data(), bounded.size());
    scenario.line[bounded.size()] = '\0';
    line = scenario.line;
    return true;
}

std::string Host::ScenarioName(FILEHANDLE handle) const
{
    if (handle == nullptr) return "null";
    auto found = scenarios_.find(handle);
    return found == scenarios_.end() ? "unknown" : "scenario " + std::to_string(found->second->display);
}

bool Host::SaveScenario(const std::string& file, std::string& error)
{
    std::ostringstream text;
    text << ScenarioHeader << '\n';
    for (Vessel* vessel : Vessels()) text << "VESSEL " << Quote(vessel->name) << ' ' << VesselKeys(vessel->state) << '\n';
    for (Display* display : Displays()) {
        // A display whose vessel is gone has nothing to come back to.
        if (!display->vessel->alive) continue;
        auto scenario = std::make_unique<ScenarioState>();
        scenario->display = display->number;
        ScenarioState* raw = scenario.get();
        scenarios_[raw] = std::move(scenario);
        {
            served.push_back(display->number);
            slot::WriteStatus(display->instance, raw);
            served.pop_back();
        }
        text << "DISPLAY " << display->number << ' ' << display->width << ' ' << display->height << ' '
             << Quote(display->vessel->name) << '\n';
        for (const std::string& line : raw->lines) text << "LINE " << Quote(line) << '\n';
        text << "END\n";
        scenarios_.erase(raw);
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text.str();
    out.close();
    if (!out) {
        error = "cannot write " + file;
        return false;
    }
    return true;
}

bool Host::LoadScenario(const std::string& file, std::string& error)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file;
        return false;
    }
    struct SavedVessel {
        std::string name;
        VesselState state;
    };
    struct SavedDisplay {
        int number = 0;
        DWORD width = 0, height = 0;
        std::string vessel;
        std::vector<std::string> lines;
    };
    std::vector<SavedVessel> saved_vessels;
    std::vector<SavedDisplay> saved_displays;
    bool header = false, in_display = false;
    std::string line;
    int line_number = 0;
    std::vector<std::string> words;
    while (std::getline(in, line)) {
        ++line_number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string where = file + ":" + std::to_string(line_number) + ": ";
        if (!header) {
            if (line != ScenarioHeader) {
                error = where + "not a scenario of this simulator";
                return false;
            }
            header = true;
            continue;
        }
        if (!SplitWords(line, words, error)) {
            error = where + error;
            return false;
        }
        if (words.empty() || words[0][0] == '#') continue;
        const std::string& kind = words[0];
        if (kind == "VESSEL" && !in_display && words.size() >= 2) {
            SavedVessel vessel;
            vessel.name = words[1];
            for (const char* body : {"Sun", "Earth", "Moon", "Mars"}) {
                if (vessel.name == body || vessel.name.empty()) {
                    error = where + "no vessel can be named " + Quote(vessel.name);
                    return false;
                }
            }
            for (size_t i = 2; i < words.size(); ++i) {
                const size_t equals = words[i].find('=');
                if (equals == std::string::npos ||
                    !SetVesselKey(vessel.state, words[i].substr(0, equals), words[i].substr(equals + 1), error)) {
                    if (equals == std::string::npos) error = "expected key=value, not " + words[i];
                    error = where + error;
                    return false;
                }
            }
            saved_vessels.push_back(vessel);
        } else if (kind == "DISPLAY" && !in_display && words.size() == 5) {
            SavedDisplay display;
            long long number = 0, width = 0, height = 0;
            if (!ParseInteger(words[1], number) || !ParseInteger(words[2], width) || !ParseInteger(words[3], height) ||
                number < 1 || number > 1000000 || width < 0 || width > 0xFFFF || height < 0 || height > 0xFFFF) {
                error = where + "bad display line";
                return false;
            }
            display.number = static_cast<int>(number);
            display.width = static_cast<DWORD>(width);
            display.height = static_cast<DWORD>(height);
            display.vessel = words[4];
            bool known = false;
            for (const SavedVessel& vessel : saved_vessels) known = known || vessel.name == display.vessel;
            for (const SavedDisplay& other : saved_displays) {
                if (other.number == display.number) {
                    error = where + "display " + words[1] + " twice";
                    return false;
                }
            }
            if (!known) {
                error = where + "display of an unknown vessel " + display.vessel;
                return false;
            }
            saved_displays.push_back(display);
            in_display = true;
        } else if (kind == "LINE" && in_display && words.size() == 2) {
            saved_displays.back().lines.push_back(words[1]);
        } else if (kind == "END" && in_display && words.size() == 1) {
            in_display = false;
        } else {
            error = where + "unexpected " + kind;
            return false;
        }
    }
    if (!header || in_display) {
        error = file + ": " + (header ? "a display without END" : "empty file");
        return false;
    }
    if (!saved_displays.empty() && !mode_) {
        error = "no mode is registered to show the saved displays";
        return false;
    }

    // A new scenario: new vessels (new objects, as a host makes them) and
    // the saved displays under their numbers.
    CloseAllDisplays();
    for (Vessel* vessel : Vessels()) vessel->alive = false;
    for (const SavedVessel& saved : saved_vessels) {
        Vessel* vessel = MakeVessel(saved.name, error);
        if (vessel == nullptr) return false;
        vessel->state = saved.state;
    }
    std::sort(saved_displays.begin(), saved_displays.end(),
              [](const SavedDisplay& a, const SavedDisplay& b) { return a.number < b.number; });
    for (const SavedDisplay& saved : saved_displays) {
        Display* display = OpenDisplay(saved.width, saved.height, *FindVessel(saved.vessel), error, saved.number);
        if (display == nullptr) return false;
        LoadDisplayState(*display, saved.lines);
    }
    return true;
}

void Host::LoadDisplayState(Display& display, const std::vector<std::string>& lines)
{
    auto scenario = std::make_unique<ScenarioState>();
    scenario->display = display.number;
    scenario->lines = lines;
    ScenarioState* raw = scenario.get();
    scenarios_[raw] = std::move(scenario);
    served.push_back(display.number);
    slot::ReadStatus(display.instance, raw);
    served.pop_back();
    scenarios_.erase(raw);
}

}  // namespace sim
