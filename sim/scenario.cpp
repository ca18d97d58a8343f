// Scenarios in the host's layout (docs/hosting.md): a BEGIN_MFD block per
// display with the lines its SaveState wrote, then the vessels' blocks, each
// ended by END. A display's LoadState reads the file's stream itself, from
// just after its block's MODE line, as the host hands it over.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "sim/sim.h"

namespace sim {

namespace {

const char* const ScenarioHeader = "TARVIK-SIM SCENARIO 2";

}  // namespace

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
    const std::string text = HostLine(scenario.lines[scenario.next++]);
    // Only END stops the reader; END_MFD is a line like any other.
    if (EqualNoCase(text, "END")) return false;
    // A buffer of exactly the line's size, made anew for each line: a
    // reader that keeps the pointer past the next call, or reads beyond the
    // terminator, is caught by the sanitizers.
    scenario.line.assign(text.begin(), text.end());
    scenario.line.push_back('\0');
    line = scenario.line.data();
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
    std::string text = std::string(ScenarioHeader) + "\n";
    const std::string mode = mode_ ? mode_->name : "";
    for (Display* display : Displays()) {
        // A display whose vessel is gone has nothing to come back to.
        if (!display->vessel->alive) continue;
        auto scenario = std::make_unique<ScenarioState>();
        scenario->display = display->number;
        ScenarioState* raw = scenario.get();
        scenarios_[raw] = std::move(scenario);
        {
            Serving serving(*this, display->number);
            slot::WriteStatus(display->instance, raw);
        }
        text += "BEGIN_MFD " + std::to_string(display->number) + " " + std::to_string(display->width) + " " +
                std::to_string(display->height) + " " + Quote(display->vessel->name) + "\n";
        text += "  TYPE User\n  MODE " + mode + "\n";
        // As the host writes them: two blanks, the item, a blank, the value.
        for (const std::string& line : raw->lines) text += "  " + line + "\n";
        text += "END_MFD\n";
        scenarios_.erase(raw);
    }
    text += "BEGIN_SHIPS\n";
    for (Vessel* vessel : Vessels()) {
        text += "VESSEL " + Quote(vessel->name) + "\n  STATE " + VesselKeys(vessel->state) + "\nEND\n";
    }
    text += "END_SHIPS\n";
    if (!WriteWholeFile(file, text)) {
        error = "cannot write " + file;
        return false;
    }
    return true;
}

// ---- Loading: read, check, apply ---------------------------------------------------

// What a scenario file says, as read; each item with the index of the line
// that gave it, so that faults are reported in the file's order.
struct ScenarioFile {
    struct SavedDisplay {
        int number = 0;
        std::string number_text;  // as written
        DWORD width = 0, height = 0;
        std::string vessel;
        size_t line = 0;  // its BEGIN_MFD line
        bool has_mode = false;
        std::string mode;
        size_t mode_line = 0;
        size_t stream = 0;  // the line after MODE: where its LoadState reads from
    };
    struct SavedVessel {
        std::string name;
        VesselState state;
        size_t line = 0;  // its VESSEL line
    };

    std::string file;
    std::vector<std::string> lines;
    std::vector<SavedDisplay> displays;
    std::vector<SavedVessel> vessels;
    // The first fault of form, where the reading stopped; empty for none.
    std::string fault;
};

namespace {

std::string Where(const std::string& file, size_t index)
{
    return file + ":" + std::to_string(index + 1) + ": ";
}

// Reads the file's blocks as the host reads them. False when there is
// nothing to read (no file, or not a scenario); a fault of form further on
// stops the reading and is left in scenario.fault.
bool ReadScenario(const std::string& file, ScenarioFile& scenario, std::string& error)
{
    std::string content;
    if (!ReadWholeFile(file, content)) {
        error = "cannot read " + file;
        return false;
    }
    scenario.file = file;
    scenario.lines = SplitLines(content);
    const std::vector<std::string>& lines = scenario.lines;
    if (lines.empty() || lines[0] != ScenarioHeader) {
        error = file + ":1: not a scenario of this simulator";
        return false;
    }
    // Where the host's own reading of the file stands.
    enum class Part { Top, DisplayType, DisplayMode, DisplayLines, Ships, Vessel };
    Part part = Part::Top;
    std::vector<std::string> words;
    std::string why;
    for (size_t index = 1; index < lines.size(); ++index) {
        const std::string where = Where(file, index);
        const std::string line = HostLine(lines[index]);
        // The mode's lines are its own: the host skips to END_MFD.
        if (part == Part::DisplayLines) {
            if (EqualNoCase(line, "END_MFD")) part = Part::Top;
            continue;
        }
        if (!SplitWords(line, words, why)) {
            scenario.fault = where + why;
            return true;
        }
        if (words.empty()) continue;
        const std::string& kind = words[0];
        if (part == Part::Top && kind == "BEGIN_MFD" && words.size() == 5) {
            ScenarioFile::SavedDisplay display;
            long long number = 0, width = 0, height = 0;
            if (!ParseInteger(words[1], number) || !ParseInteger(words[2], width) || !ParseInteger(words[3], height) ||
                number < 1 || number > 1000000 || width < 0 || width > 0xFFFF || height < 0 || height > 0xFFFF) {
                scenario.fault = where + "bad BEGIN_MFD line";
                return true;
            }
            display.number = static_cast<int>(number);
            display.number_text = words[1];
            display.width = static_cast<DWORD>(width);
            display.height = static_cast<DWORD>(height);
            display.vessel = words[4];
            display.line = index;
            scenario.displays.push_back(display);
            part = Part::DisplayType;
        } else if (part == Part::DisplayType && kind == "TYPE" && words.size() == 2 && words[1] == "User") {
            part = Part::DisplayMode;
        } else if (part == Part::DisplayMode && kind == "MODE" && words.size() == 2) {
            ScenarioFile::SavedDisplay& display = scenario.displays.back();
            display.has_mode = true;
            display.mode = words[1];
            display.mode_line = index;
            display.stream = index + 1;
            part = Part::DisplayLines;
        } else if (part == Part::Top && kind == "BEGIN_SHIPS" && words.size() == 1) {
            part = Part::Ships;
        } else if (part == Part::Ships && kind == "VESSEL" && words.size() == 2) {
            ScenarioFile::SavedVessel vessel;
            vessel.name = words[1];
            vessel.line = index;
            scenario.vessels.push_back(vessel);
            part = Part::Vessel;
        } else if (part == Part::Vessel && kind == "STATE") {
            for (size_t i = 1; i < words.size(); ++i) {
                const size_t equals = words[i].find('=');
                if (equals == std::string::npos ||
                    !SetVesselKey(scenario.vessels.back().state, words[i].substr(0, equals),
                                  words[i].substr(equals + 1), why)) {
                    if (equals == std::string::npos) why = "expected key=value, not " + words[i];
                    scenario.fault = where + why;
                    return true;
                }
            }
        } else if (part == Part::Vessel && kind == "END" && words.size() == 1) {
            part = Part::Ships;
        } else if (part == Part::Ships && kind == "END_SHIPS" && words.size() == 1) {
            part = Part::Top;
        } else {
            scenario.fault = where + "unexpected " + kind;
            return true;
        }
    }
    if (part != Part::Top) scenario.fault = file + ": ends inside a block";
    return true;
}

// The first fault of the scenario in the file's order: of meaning (a
// display number given twice, a display of a mode that is not registered,
// a vessel named as a body or not at all), then of form where the reading
// stopped, then a display of a vessel the file does not have.
bool CheckScenario(const ScenarioFile& scenario, const RegisteredMode* mode, std::string& error)
{
    size_t first_line = 0;
    std::string first;
    auto note = [&](size_t line, const std::string& why) {
        if (first.empty() || line < first_line) {
            first_line = line;
            first = Where(scenario.file, line) + why;
        }
    };
    const auto& displays = scenario.displays;
    for (size_t i = 0; i < displays.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            if (displays[j].number == displays[i].number) {
                note(displays[i].line, "display " + displays[i].number_text + " twice");
                break;
            }
        }
        if (displays[i].has_mode && (mode == nullptr || displays[i].mode != mode->name)) {
            note(displays[i].mode_line, "display of the mode " + displays[i].mode + ", which is not registered");
        }
    }
    for (const ScenarioFile::SavedVessel& vessel : scenario.vessels) {
        for (const char* body : {"Sun", "Earth", "Moon", "Mars"}) {
            if (vessel.name == body || vessel.name.empty()) {
                note(vessel.line, "no vessel can be named " + Quote(vessel.name));
                break;
            }
        }
    }
    if (first.empty()) first = scenario.fault;
    if (!first.empty()) {
        error = first;
        return false;
    }
    for (const ScenarioFile::SavedDisplay& display : displays) {
        bool known = false;
        for (const ScenarioFile::SavedVessel& vessel : scenario.vessels) known = known || vessel.name == display.vessel;
        if (!known) {
            error = scenario.file + ": display " + std::to_string(display.number) + " of an unknown vessel " +
                    display.vessel;
            return false;
        }
    }
    return true;
}

}  // namespace

bool Host::LoadScenario(const std::string& file, std::string& error)
{
    ScenarioFile scenario;
    return ReadScenario(file, scenario, error) && CheckScenario(scenario, Mode(), error) &&
           ApplyScenario(scenario, error);
}

bool Host::ApplyScenario(const ScenarioFile& scenario, std::string& error)
{
    // A new scenario: new vessels (new objects, as a host makes them) and
    // the saved displays under their numbers.
    CloseAllDisplays();
    EndVessels();
    for (const ScenarioFile::SavedVessel& saved : scenario.vessels) {
        if (PlaceVessel(saved.name, saved.state, error) == nullptr) return false;
    }
    std::vector<ScenarioFile::SavedDisplay> displays = scenario.displays;
    std::sort(displays.begin(), displays.end(),
              [](const ScenarioFile::SavedDisplay& a, const ScenarioFile::SavedDisplay& b) {
                  return a.number < b.number;
              });
    for (const ScenarioFile::SavedDisplay& saved : displays) {
        Display* display =
            OpenDisplay(saved.width, saved.height, *FindVessel(saved.vessel), error, saved.number, OpenedBy::Scenario);
        if (display == nullptr) return false;
        ReadDisplayState(*display, scenario.lines, saved.stream);
    }
    return true;
}

void Host::ReadDisplayState(Display& display, const std::vector<std::string>& lines, size_t from)
{
    auto scenario = std::make_unique<ScenarioState>();
    scenario->display = display.number;
    scenario->lines = lines;
    scenario->next = from;
    ScenarioState* raw = scenario.get();
    scenarios_[raw] = std::move(scenario);
    {
        Serving serving(*this, display.number);
        slot::ReadStatus(display.instance, raw);
    }
    scenarios_.erase(raw);
}

void Host::LoadDisplayState(Display& display, const std::vector<std::string>& lines)
{
    ReadDisplayState(display, lines, 0);
}

}  // namespace sim
