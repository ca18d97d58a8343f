// The host simulator: the world, vessels, configuration folder, displays,
// surfaces, call log and script runner behind the host interface.
//
// One Host per process (Host::Get()). The plug-in calls the free functions
// and the MFD, MFD2 and VESSEL members of host/host_api.h, which this
// library implements on top of the Host; scripts, tests, the autopilot and
// the window drive the same Host through the members below.
#ifndef TARVIK_SIM_SIM_H
#define TARVIK_SIM_SIM_H

#include <cstddef>
#include <cstdio>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "drawing/drawing.h"
#include "host/host_api.h"

// Drawing resources the host hands out. Each kind is numbered from 1 in the
// order of creation in the run: fonts F1, F2, ..., pens P1, ..., brushes B1.
// The host's own font and pen, which it selects before every draw, have the
// number 0 and are named host.
namespace oapi {
class Font {
public:
    int id = 0;
    int height = 0;
    bool proportional = false;
    std::string face;
    int style = 0;
};
class Pen {
public:
    int id = 0;
    int style = 0;
    int width = 0;
    DWORD colour = 0;
};
class Brush {
public:
    int id = 0;
    DWORD colour = 0;
};
}  // namespace oapi

namespace sim {

// ---- Text helpers shared by the trace, the call log and the scripts --------

// A text's bytes as the trace writes them: 0x20 to 0x7E as they are except
// '"' and '\' (written \" and \\), every other byte \xHH (upper-case hex).
std::string Escape(const char* bytes, size_t length);
// "text" with the escapes above, or null for a null pointer.
std::string Quote(const char* text);
std::string Quote(const std::string& text);
// Shortest text that reads back as the same double.
std::string FormatDouble(double value);
// 0x and eight upper-case hex digits.
std::string FormatColour(DWORD colour);
// F1, P2, B3, or 0 for none.
std::string ResourceName(const oapi::Font* font);
std::string ResourceName(const oapi::Pen* pen);
std::string ResourceName(const oapi::Brush* brush);

// Splits a script line into words: blanks separate words; a double-quoted
// word may hold blanks and the escapes \" \\ \xHH. False, with a reason, on
// an unterminated quote or a bad escape.
bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& error);
// Decimal or 0x hex integer; false when the whole word is not one.
bool ParseInteger(const std::string& word, long long& value);
// A decimal number; false when the whole word is not one.
bool ParseNumber(const std::string& word, double& value);

// How the host reads its text files: a file's lines (a CR before a line
// feed goes with it, as in a text-mode stream); blanks and tabs off both
// ends, no other byte; a line as the host's item and scenario readers take
// it: a C string (up to a zero byte) without its `;` comment and outer
// blanks; and words compared without regard to case.
std::vector<std::string> SplitLines(const std::string& content);
std::string TrimBlanks(const std::string& text);
std::string HostLine(const std::string& line);
bool EqualNoCase(const std::string& a, const std::string& b);

// ---- The world --------------------------------------------------------------

enum class ObjectKind { Body, Vessel };

// What a host object handle points at. Objects are never freed during a run,
// so a handle the module keeps can always be told apart from a live one.
struct Object {
    explicit Object(ObjectKind object_kind) : kind(object_kind) {}
    virtual ~Object() {}
    ObjectKind kind;
    std::string name;
};

struct Body : Object {
    Body() : Object(ObjectKind::Body) {}
    double radius = 0;   // m
    double gravity = 0;  // surface gravity, m/s^2
    // The gravity altitude metres above the surface, m/s^2: it falls with the
    // square of the distance from the centre; 0 at or below the centre.
    double GravityAt(double altitude) const;
};

// A vessel's state: degrees, metres, m/s and m/s^2.
struct VesselState {
    std::string body = "Earth";  // Earth, Moon, Mars, Sun or none
    double lon = 0, lat = 0;
    double alt = 0;  // radar altitude of the centre of gravity's ground point
    double cog = 0;  // elevation of the centre of gravity above the touchdown points
    double ve = 0, vu = 0, vn = 0;  // ground-relative velocity east, up, north
    double heading = 0, pitch = 0, bank = 0;
    double thrust_e = 0, thrust_u = 0, thrust_n = 0;  // thrust acceleration
};

// The vessel keys of scripts and scenarios: body, lon, lat, alt, cog, ve,
// vu, vn, heading, pitch, bank and the thrust acceleration ae, au, an.
bool SetVesselKey(VesselState& state, const std::string& key, const std::string& value, std::string& error);
// Every key=value of a state, in the order above.
std::string VesselKeys(const VesselState& state);

struct Vessel : Object {
    Vessel() : Object(ObjectKind::Vessel) {}
    VesselState state;
    bool alive = true;          // false after delete
    VESSEL* object = nullptr;   // the host's VESSEL; stays valid after delete
};

// ---- Displays ----------------------------------------------------------------

// The host's key code of the keyboard's key that carries a letter or digit
// (either case), numbered by its place on the keyboard row by row; 0 for
// any other.
DWORD HostKeyOf(char key);

// The host's one input box. It belongs to no display: it outlives the
// instance that opened it, and Enter then still calls its handler.
struct InputBox {
    bool open = false;
    std::string title;
    Input_Clbk handler = nullptr;
    int length = 0;  // the visible width the module asked for
    void* user_data = nullptr;
    int display = 0;  // the display being served when it opened, 0 for none
    int serial = 0;   // which opening of a box this is
};
// What the box lets a pilot type, whatever its visible width.
enum { InputBoxCharacters = 256 };

struct Display {
    int number = 0;  // from 1, in the order displays open
    DWORD width = 0, height = 0;
    Vessel* vessel = nullptr;
    // What the mode's message procedure made, owned by the host; its
    // operations are called through sim::slot only.
    MFD* instance = nullptr;
    // The host's dynamic_cast<MFD2*> of the instance succeeded: draws go to
    // its surface operation (slot 11), else to Update(HDC) (slot 1).
    bool draws_on_surface = false;
    int invalidate_display = 0;
    int invalidate_buttons = 0;
};

// The mode a plug-in registered: the record's values and the host's id.
struct RegisteredMode {
    int id = 0;
    std::string name;
    MFDMODESPECEX record = {};  // record.name points at name
};

struct ResourceCount {
    int created = 0;
    int released = 0;
};

class Host;

// The trace's line for one operation (docs/hosting.md): the operation's
// word, then its numbers; a text's bytes quoted with the escapes of Escape,
// exactly as many as the caller counted.
std::string TraceLine(const drawing::Op& op);

// The host's objections to an operation, which every surface of the host
// raises, reported with Host::Error: a font, pen or brush selected after its
// release, before the surface carries the operation out; a polygon that has
// a count but no points, after.
void ObjectToRelease(const drawing::Op& op);
void ObjectToMissingPoints(const drawing::Op& op);
template <typename CarryOut>
DWORD WithObjections(const drawing::Op& op, CarryOut carry_out)
{
    ObjectToRelease(op);
    const DWORD answer = carry_out();
    ObjectToMissingPoints(op);
    return answer;
}

// The surface whose every operation is one printed line, its TraceLine.
// Its GetCharSize answers for the font selected, the height of the font in
// the low word and half of it as the average width in the high word (the
// host's font when it selected it, else 0), unless a fixed answer is given.
class TraceSurface : public drawing::OpSurface {
public:
    TraceSurface() {}
    explicit TraceSurface(DWORD char_size) : fixed_char_size_(true), char_size_(char_size) {}
    // The surface a script's draw uses: the host's answer, or the script's.
    static TraceSurface ForHost(const Host& host);

protected:
    DWORD Take(const drawing::Op& op) override;

private:
    bool fixed_char_size_ = false;
    DWORD char_size_ = 0;
};

class ReplacingFile;

// A configuration file the module opened (its handle points at this).
struct OpenConfigFile {
    OpenConfigFile();
    ~OpenConfigFile();
    int number = 0;  // file1, file2 ... in the order of opening
    int mode = 0;
    bool open = true;
    std::string content;                    // read mode: the file's bytes
    std::unique_ptr<ReplacingFile> writer;  // write modes
};

// What a display's SaveState writes into (its lines, key, blank and value),
// or the stream its LoadState reads from (the file's lines, from next on).
struct ScenarioState {
    int display = 0;
    std::vector<std::string> lines;
    size_t next = 0;
    std::vector<char> line;  // the line handed out, valid until the next call
};

// A script command of the simulator's own (flights, recording, ...): gets
// the words after the command's name; returns false with a reason to fail.
typedef std::function<bool(const std::vector<std::string>& args, std::string& error)> CommandHandler;

// Draws the display on a raster surface and saves it as a PNG file.
typedef std::function<bool(Display& display, const std::string& file, std::string& error)> PngWriter;

class Host {
public:
    static Host& Get();

    // Back to a fresh world: no vessels or displays, the default release, sun on, cockpit 1,
    // charsize 0x10, log off, no faults, counters zero, default config
    // folder. Only when no module is started.
    void Reset();

    // ---- Output: the trace, the call log and the commands' lines ----
    void SetOutput(std::ostream* out);  // null: standard output
    std::ostream& Out();
    void Print(const std::string& line);
    // "error: <why>", and the run fails (the module did something no host
    // allows, or a command could not be carried out).
    void Error(const std::string& why);
    bool Failed() const { return failed_; }
    void ClearFailed() { failed_ = false; }
    bool log = false;  // print every host call the module makes
    // Callers test `log` first, so that a call the log does not show costs
    // nothing to describe.
    void LogCall(const std::string& name, const std::string& args, const std::string& result);

    // ---- World ----
    const Body* FindBody(const std::string& name) const;  // null for "none", for Sun while off
    void SetSun(bool on) { sun_on_ = on; }
    bool SunOn() const { return sun_on_; }
    int cockpit_mode = 1;
    // The trace surface's GetCharSize result when set by a script (charsize
    // N); otherwise it answers for the font selected.
    bool char_size_set = false;
    DWORD char_size = 0;

    Vessel* FindVessel(const std::string& name);  // a live vessel, or null
    // The live vessel of that name, else the latest deleted one, else null.
    Vessel* FindVesselObject(const std::string& name);
    // The live vessel of that name, made (at the origin of Earth, at rest)
    // when there is none; false with a reason for a name taken by a body.
    Vessel* MakeVessel(const std::string& name, std::string& error);
    bool DeleteVessel(const std::string& name);
    std::vector<Vessel*> Vessels();  // live ones, in order of creation
    // The object behind a handle, or null for a handle the host never gave.
    Object* ObjectOf(const void* handle) const;
    Vessel* VesselOf(const VESSEL* vessel) const;
    // The body a vessel's state names, or null (none, or the Sun while off).
    const Body* ReferenceBody(const Vessel& vessel) const;
    // Advances every live vessel count steps of dt seconds: position over
    // the sphere from velocity, velocity from thrust and gravity, ground
    // contact at altitude 0 with the velocity zeroed.
    void Step(double dt, int count = 1);
    static void SetThrust(Vessel& vessel, double east, double up, double north);

    // ---- Configuration folder and files ----
    // Before start; the default is a fresh temporary folder, removed at exit.
    void SetConfigFolder(const std::string& folder);
    std::string ConfigFolder();
    // The real path of a host file name (backslashes as separators) below
    // the config folder; false for a name that leaves the folder.
    bool ConfigPath(const std::string& name, std::string& path);
    // Faults for reliability tests: oapiOpenFile(name, mode) fails; every
    // file opened for writing fails after bytes bytes (the old file stays).
    void FailOpen(const std::string& name, int mode) { fail_open_.insert({name, mode}); }
    void FailWrite(long long bytes) { fail_write_after_ = bytes; }
    void FailOff();
    bool OpenFails(const std::string& name, int mode) const { return fail_open_.count({name, mode}) != 0; }
    long long FailWriteAfter() const { return fail_write_after_; }  // -1: writes succeed

    // The host's configuration files (oapiOpenFile and the item calls).
    // Faults of the caller (unknown or closed handles, a mode that does not
    // match) are reported with Error.
    FILEHANDLE OpenFile(const char* name, int mode, int root);
    void CloseFile(FILEHANDLE file, int mode);
    bool ReadItem(FILEHANDLE file, const char* key, std::string& value);
    // False when the write failed (the file will not replace the old one).
    bool WriteItem(FILEHANDLE file, const char* key, const std::string& value);
    std::string FileName(FILEHANDLE file) const;  // file1, file2 ..., null or unknown
    // Files the module opened and has not closed.
    std::vector<std::string> OpenFileNames() const;

    // ---- The host release it plays ----
    // The release whose build date oapiGetOrbiterVersion answers (2016:
    // 160828; 2024: 240901, from which on the 2024 surface slots hold) and
    // whose slot order the drawing surface handed to the module has. Set
    // before the start. surface_release alone differs only in the test that
    // shows a module drawing through the wrong release's slots is caught.
#if defined(_WIN64)
    static constexpr int DefaultRelease = 2024;  // the one release with a 64-bit build
#else
    static constexpr int DefaultRelease = 2016;
#endif
    int release = DefaultRelease;
    int surface_release = DefaultRelease;
    void PlayRelease(int year) { release = surface_release = year; }
    int OrbiterVersion() const { return release >= 2024 ? 240901 : 160828; }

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
    // The host's InitLib: notes the module's date and version, then calls
    // its InitModule (or opcDLLInit), as the host's start-up glue does.
    void InitLib(HINSTANCE module);
    std::string module_date;  // what the module's ModuleDate gave
    int module_version = 0;   // what its GetModuleVersion gave
    std::string module_path;  // what `start` loads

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
                         OpenedBy by = OpenedBy::Pilot);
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
    // selects the host's font for the display's height, the text colour
    // 0x00FF00 and the host's green pen on the surface.
    bool PressKey(Display& display, DWORD key);
    bool PressButton(Display& display, int button, int event);
    // Draws as the host does: the surface operation when the instance is an
    // MFD2, else Update(HDC), which leaves the surface untouched (false).
    bool Draw(Display& display, DrawSurface& surface);
    const char* ButtonLabel(Display& display, int button);
    int ButtonMenu(Display& display, const ButtonMenuEntry** menu);
    // The host's own MFD font for a display height H: made with the height
    // -(H * 9) / 200; and its solid green pen, 1 pixel wide.
    oapi::Font* DisplayFont(DWORD height);
    oapi::Pen* DisplayPen() { return &display_pen_; }

    // The one input box.
    InputBox box;
    // Enter: calls the open box's handler with text (cut to what the box
    // takes) and its user data, whether or not the instance that opened it
    // still exists; false when no box is open. An accepted entry closes the
    // box, a refused one leaves it open.
    bool ConfirmInput(const std::string& text, bool& accepted);
    // Escape: closes the box without a call.
    void CancelInput() { box = InputBox(); }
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

    // ---- Resources ----
    oapi::Font* CreateFont(int height, bool proportional, const char* face, int style);
    oapi::Pen* CreatePen(int style, int width, DWORD colour);
    oapi::Brush* CreateBrush(DWORD colour);
    void ReleaseFont(oapi::Font* font);
    void ReleasePen(oapi::Pen* pen);
    void ReleaseBrush(oapi::Brush* brush);
    bool Released(const oapi::Font* font) const { return released_fonts_.count(font) != 0; }
    bool Released(const oapi::Pen* pen) const { return released_pens_.count(pen) != 0; }
    bool Released(const oapi::Brush* brush) const { return released_brushes_.count(brush) != 0; }
    ResourceCount fonts, pens, brushes;

    // ---- Names in the call log ----
    std::string HandleName(const void* handle) const;  // object name, null or unknown
    std::string InstanceName(const void* instance);    // display N, null or unknown
    std::string PointerName(const void* pointer);      // display N, null, or data1, data2 ...
    std::string HandlerName(const void* handler);      // handler1, handler2 ... or null

    // ---- Program hooks ----
    PngWriter png;  // set when a raster surface is built in
    void RegisterCommand(const std::string& name, CommandHandler handler) { commands_[name] = handler; }
    const CommandHandler* FindCommand(const std::string& name) const;

    // Every display the host is serving now (innermost last).
    std::vector<int> served;
    // The display whose instance the mode's constructor is building, and
    // the address of that instance once MFD's constructor has run.
    Display* opening = nullptr;
    const void* constructing = nullptr;

    ~Host();

private:
    Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;
    void MakeBodies();
    // LoadState of the display's instance on the stream of lines, from the
    // line at index from.
    void ReadDisplayState(Display& display, const std::vector<std::string>& lines, size_t from);
    void RemoveTemporaryFolder();

    std::ostream* out_ = nullptr;
    bool failed_ = false;
    bool sun_on_ = true;
    std::vector<std::unique_ptr<Body>> bodies_;
    std::vector<std::unique_ptr<Vessel>> vessels_;  // live and deleted, never freed
    std::map<const void*, Object*> objects_;
    std::map<const VESSEL*, Vessel*> vessel_objects_;
    std::vector<std::unique_ptr<VESSEL>> made_vessel_objects_;  // freed with the host only

    std::string config_folder_;
    std::string temporary_folder_;
    std::set<std::pair<std::string, int>> fail_open_;
    long long fail_write_after_ = -1;

    bool started_ = false;
    void* library_ = nullptr;
    bool initialised_ = false;  // InitLib has called the module's InitModule
    int init_result_ = 0;
    ExitModuleFunc linked_exit_ = nullptr;
    std::unique_ptr<RegisteredMode> mode_;
    // The built-in modes take the ids below; ids are never given twice.
    enum { FirstModeId = 11 };
    int next_mode_id_ = FirstModeId;

    std::map<int, std::unique_ptr<Display>> displays_;
    int next_display_ = 1;
    int current_display_ = 0;

    std::map<const void*, std::unique_ptr<OpenConfigFile>> files_;
    int file_counter_ = 0;

    std::map<const void*, std::unique_ptr<ScenarioState>> scenarios_;

    std::map<int, std::unique_ptr<oapi::Font>> display_fonts_;  // by height
    oapi::Pen display_pen_;
    std::vector<std::unique_ptr<oapi::Font>> all_fonts_;
    std::vector<std::unique_ptr<oapi::Pen>> all_pens_;
    std::vector<std::unique_ptr<oapi::Brush>> all_brushes_;
    std::set<const void*> released_fonts_, released_pens_, released_brushes_;

    std::map<const void*, int> handlers_, data_pointers_;
    std::map<std::string, CommandHandler> commands_;
};

// ---- What the host's MFD members do, for either ABI ----------------------------
// The MFD constructor's note of the instance being built for the display
// that is opening; InvalidateDisplay (buttons false) and InvalidateButtons.
void NoteConstruction(const void* instance);
void Invalidate(const void* instance, bool buttons);

// ---- The host's calls into a mode's instance ----------------------------------
// Each operation by the vtable slot the host calls it through, named as the
// host names it. sim/instance.cpp makes them as virtual calls of this
// build's C++ ABI; the Windows build, whose plug-in is built for the
// Microsoft ABI, reads the slots itself (sim/msabi/).
namespace slot {
void Destroy(MFD* instance);                                        // 0, freeing the memory
void UpdateDc(MFD* instance, HDC dc);                               // 1
bool ConsumeKeyBuffered(MFD* instance, DWORD key);                  // 2
bool ConsumeKeyImmediate(MFD* instance, char* keystate);            // 3
bool ConsumeButton(MFD* instance, int button, int event);           // 4
const char* ButtonLabel(MFD* instance, int button);                 // 5
int ButtonMenu(MFD* instance, const ButtonMenuEntry** menu);        // 6
void WriteStatus(MFD* instance, FILEHANDLE scenario);               // 7
void ReadStatus(MFD* instance, FILEHANDLE scenario);                // 8
void StoreStatus(MFD* instance);                                    // 9
void RecallStatus(MFD* instance);                                   // 10
bool UpdateSurface(MFD* instance, DrawSurface& surface);            // 11
// What the host sets in a new instance once its constructor has returned:
// the character size of its display font and its own record.
void SetHostFields(MFD* instance, DWORD char_width, DWORD char_height, void* host_record);
// The host's dynamic_cast<MFD2*> of a new instance, read from the
// instance's run-time type information; false (never a crash) for an
// instance whose image carries none.
bool IsMFD2(MFD* instance);
}  // namespace slot

// ---- Platform: the one place with OS-specific code --------------------------

// Loads a plug-in (its entry point runs); null with a reason on failure.
void* LoadLibraryFile(const std::string& path, std::string& error);
void* FindSymbol(void* library, const char* name);
void UnloadLibrary(void* library);
// The plug-in beside the program: ../plugin/NAME, else NAME in its folder.
std::string DefaultModulePath(const std::string& file_name);
// Output bytes exactly as written (no newline translation on Windows).
void SetBinaryStdout();
int ProcessId();

// ---- Files ----
// The host's item reader over a file's bytes: the value of the first line
// whose key matches the key in any case, `;` comments and the blanks and
// tabs at both ends dropped; false when the key is not found, its value is
// empty, or a line of ItemLineSize bytes or more or END_PARSE comes first.
// A value is at most ItemLineSize - 3 bytes: a module's buffer for it needs
// ItemLineSize.
bool FindItem(const std::string& content, const std::string& key, std::string& value);
enum { ItemLineSize = 512 };
// The line end of an item written: the host writes a text-mode stream, so
// CR LF on Windows.
extern const char* const ItemLineEnd;

// A file written anew: beside the old one, renamed over it at close only
// when every write succeeded.
class ReplacingFile {
public:
    // fail_after: bytes accepted before writes fail; -1 for no limit.
    ReplacingFile(const std::string& path, bool append, long long fail_after);
    ~ReplacingFile();
    bool Write(const std::string& bytes);
    // Renames over the old file; false (old file intact) when any write failed.
    bool Close();
    bool Good() const { return good_; }

private:
    std::string path_, temporary_;
    std::FILE* file_ = nullptr;
    bool good_ = true;
    long long written_ = 0, fail_after_;
};

// ---- Script runner ----
// Runs one command line; false when it failed. Lines that are blank or
// begin with # are skipped (true).
bool RunCommand(Host& host, const std::string& line);
// Runs every line; 1 when any command failed, else 0.
int RunScript(Host& host, std::istream& in);

}  // namespace sim

#endif
