// The host interface the module links to: every free function and the MFD,
// MFD2 and VESSEL members of host/host_api.h, each logged when the call log
// is on (formats in docs/hosting.md).
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "sim/sim.h"

// VESSEL's handle queries return `void* const`, as the host's names say.
#pragma GCC diagnostic ignored "-Wignored-qualifiers"

using sim::FormatDouble;
using sim::Host;
using sim::Quote;
using sim::RadiansPerDegree;

namespace {

std::string Bool(bool value)
{
    return value ? "true" : "false";
}

// Takes long long so that int, enum and the unsigned DWORD arguments all widen to it without
// changing value: a DWORD of 4294967295 is logged as that and not as -1.
std::string Int(long long value)
{
    return std::to_string(value);
}

// Logs the call when the call log is on; its texts are made only then.
template <typename Arguments, typename Result>
void LogWhenOn(const char* call, const Arguments& arguments, const Result& result)
{
    Host& host = Host::Get();
    // Both callables run at this point, so whatever they capture by reference is read as it stands
    // now. A caller that destroys something, such as oapiCloseFile with its handle, has to copy
    // the text it wants to log beforehand.
    if (host.Logging()) host.LogCall(call, arguments(), result());
}

// The vessel behind a VESSEL the host made; reports any other.
sim::Vessel* VesselFor(const VESSEL* vessel, const char* call)
{
    Host& host = Host::Get();
    sim::Vessel* found = host.VesselOf(vessel);
    // The error is recorded and the call goes on: callers test for null and fall back to a result
    // of their own, mostly zero, false or null.
    if (found == nullptr) host.Error(std::string(call) + " on a VESSEL the host never made");
    return found;
}

// A vessel's number: found, computed (0 for a VESSEL the host never made) and
// logged with the vessel's handle.
template <typename Compute>
double VesselValue(const VESSEL* self, OBJHANDLE handle, const char* call, const Compute& compute)
{
    const sim::Vessel* vessel = VesselFor(self, call);
    // compute runs only on a vessel that was found, so the lambdas passed in need no null test.
    // The call is logged in either case, with the value 0 after a reported error.
    const double value = vessel != nullptr ? compute(*vessel) : 0;
    LogWhenOn(call, [&] { return Host::Get().HandleName(handle); }, [&] { return FormatDouble(value); });
    return value;
}

}  // namespace

namespace sim {

void Host::NoteConstruction(const void* instance)
{
    // Keeps only the first instance built while a display is opening. OpenDisplay clears both
    // fields around the mode's messages, so an MFD constructed at another time is not recorded,
    // and a second one built during the same opening does not replace the first.
    if (opening_ != nullptr && constructing_ == nullptr) constructing_ = instance;
}

void Host::Invalidate(const void* instance, bool buttons)
{
    const char* const name = buttons ? "MFD::InvalidateButtons" : "MFD::InvalidateDisplay";
    // DisplayOf matches the instances of open displays, and also the one still under construction,
    // whose pointer OpenDisplay has not stored yet. A call from inside a mode's constructor
    // therefore finds its display here.
    sim::Display* display = DisplayOf(instance);
    if (display == nullptr) return Error(std::string(name) + " of an instance on no display");
    // A reference, so that the increment reaches the display's own counter and the log shows the
    // count with this call included: the first call logs "count 1".
    int& count = buttons ? display->invalidate_buttons : display->invalidate_display;
    ++count;
    LogWhenOn(name, [&] { return InstanceName(instance); }, [&] { return "count " + Int(count); });
}

}  // namespace sim

// ---- Start-up glue ---------------------------------------------------------------

void InitLib(HINSTANCE module)
{
    Host& host = Host::Get();
    // Logged before the host acts, unlike most calls here: the module's InitModule runs inside
    // host.InitLib, and the lines of the calls it makes have to come after this one.
    LogWhenOn("InitLib", [&] { return module != nullptr ? "handle" : "null"; }, [&] { return "void"; });
    host.InitLib(module);
}

int oapiGetOrbiterVersion()
{
    const int version = Host::Get().OrbiterVersion();
    LogWhenOn("oapiGetOrbiterVersion", [&] { return ""; }, [&] { return Int(version); });
    return version;
}

int Date2Int(char* date)
{
    // "Mmm DD YYYY" (the day may be blank-padded) as YYMMDD; 0 when unreadable.
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int result = 0;
    // With fewer than three characters date + 3 below would point past the terminator, so such a
    // text stays at 0 like any other unreadable one.
    if (date != nullptr && std::strlen(date) >= 3) {
        int month = 0;
        for (int i = 0; i < 12; ++i) {
            // The month's name is matched with its exact case, so "mar" leaves month at 0 and the
            // whole date is unreadable.
            if (std::strncmp(date, months[i], 3) == 0) month = i + 1;
        }
        int day = 0, year = 0;
        char rest = 0;
        // The %c catches anything after the year: sscanf then returns 3 instead of 2 and the date
        // is refused. %d skips leading blanks, which is what lets a padded day such as " 7"
        // through.
        if (month != 0 && std::sscanf(date + 3, "%d %d%c", &day, &year, &rest) == 2 && day >= 1 && day <= 31 &&
            year >= 1000 && year <= 9999) {
            // "Mar  7 2016" gives 16 * 10000 + 3 * 100 + 7 = 160307. Being a number it has no
            // leading zeros, so "Jan  5 2005" gives 50105, and the century is dropped.
            result = (year % 100) * 10000 + month * 100 + day;
        }
    }
    LogWhenOn("Date2Int", [&] { return Quote(date); }, [&] { return Int(result); });
    return result;
}

// ---- Mode registration -----------------------------------------------------------

int oapiRegisterMFDMode(MFDMODESPECEX& record)
{
    Host& host = Host::Get();
    // The host keeps its own copy of the record and of the name's text, so the caller's record may
    // go after the call. The id is 0 when the module registers a second mode while its first still
    // stands; an add-on being started may register several.
    const int id = host.RegisterMode(record);
    LogWhenOn("oapiRegisterMFDMode",
              [&] {
                  return Quote(record.name) + " " + Int(record.key) + " " +
                         (record.context != nullptr ? "context" : "null") + " " +
                         (record.msgproc != nullptr ? "msgproc" : "null");
              },
              [&] { return Int(id); });
    return id;
}

bool oapiUnregisterMFDMode(int mode)
{
    Host& host = Host::Get();
    // Add-on modes are searched before the module's own. Ids come from one counter for both, so an
    // id matches one mode at most, and an unknown one gives false.
    const bool done = host.UnregisterMode(mode);
    LogWhenOn("oapiUnregisterMFDMode", [&] { return Int(mode); }, [&] { return Bool(done); });
    return done;
}

int oapiGetMFDModeSpecEx(char* name, MFDMODESPECEX** record)
{
    Host& host = Host::Get();
    // On success *record points at the host's own copy, which lasts until the mode is
    // unregistered, and changes made through it act on the registered mode. With an unknown name
    // the id is 0 and *record is left as it was.
    const int id = host.ModeSpec(name, record);
    LogWhenOn("oapiGetMFDModeSpecEx", [&] { return Quote(name); }, [&] { return Int(id); });
    return id;
}

// ---- Objects -----------------------------------------------------------------------

OBJHANDLE oapiGetObjectByName(char* name)
{
    Host& host = Host::Get();
    OBJHANDLE handle = nullptr;
    if (name == nullptr) {
        host.Error("oapiGetObjectByName without a name");
    } else {
        // Bodies are searched first, so a vessel that shares a body's name cannot be reached by
        // this call. A name that matches neither gives a null handle without an error.
        if (const sim::Body* body = host.FindBody(name)) {
            // The handle is made from the Object base pointer, here and for vessels alike, so that
            // one handle type serves both and the object's kind tells them apart later.
            handle = const_cast<sim::Object*>(static_cast<const sim::Object*>(body));
        } else if (sim::Vessel* vessel = host.FindVessel(name)) {
            handle = static_cast<sim::Object*>(vessel);
        }
    }
    LogWhenOn("oapiGetObjectByName", [&] { return Quote(name); }, [&] { return host.HandleName(handle); });
    return handle;
}

bool oapiIsVessel(OBJHANDLE handle)
{
    Host& host = Host::Get();
    const sim::Object* object = host.ObjectOf(handle);
    // The kind is tested before the cast, since only a Vessel has alive. That flag is needed
    // because a vessel removed from the world stays in memory, where its object can still be
    // reached.
    const bool live = object != nullptr && object->kind == sim::ObjectKind::Vessel &&
                      static_cast<const sim::Vessel*>(object)->alive;
    LogWhenOn("oapiIsVessel", [&] { return host.HandleName(handle); }, [&] { return Bool(live); });
    return live;
}

double oapiGetSize(OBJHANDLE handle)
{
    Host& host = Host::Get();
    const sim::Object* object = host.ObjectOf(handle);
    double size = 0;
    // A handle the host does not know reports an error and gives 0, so a caller that divides by
    // the size has to allow for it.
    if (object == nullptr) {
        host.Error("oapiGetSize of " + host.HandleName(handle) + " handle");
    } else if (object->kind == sim::ObjectKind::Body) {
        size = static_cast<const sim::Body*>(object)->radius;
    } else {
        size = 10.0;  // a vessel's mean radius
    }
    LogWhenOn("oapiGetSize", [&] { return host.HandleName(handle); }, [&] { return FormatDouble(size); });
    return size;
}

int oapiGetHeading(OBJHANDLE handle, double* heading)
{
    Host& host = Host::Get();
    const sim::Object* object = host.ObjectOf(handle);
    // Stays false for a body, an unknown handle, a vessel that no longer exists or a null heading.
    // *heading is then not written, and the log line does not read it.
    bool found = false;
    if (object != nullptr && object->kind == sim::ObjectKind::Vessel && static_cast<const sim::Vessel*>(object)->alive) {
        if (heading == nullptr) {
            host.Error("oapiGetHeading without a place for the heading");
        } else {
            *heading = static_cast<const sim::Vessel*>(object)->state.heading * RadiansPerDegree;
            found = true;
        }
    }
    LogWhenOn("oapiGetHeading",
              [&] { return host.HandleName(handle); },
              [&] { return found ? "1 " + FormatDouble(*heading) : std::string("0"); });
    return found ? 1 : 0;
}

double oapiSurfaceElevation(OBJHANDLE body, double longitude, double latitude)
{
    Host& host = Host::Get();
    const sim::Object* object = host.ObjectOf(body);
    double elevation = 0;
    if (object == nullptr || object->kind != sim::ObjectKind::Body) {
        host.Error("oapiSurfaceElevation of " + host.HandleName(body) + " handle, no body's");
    } else {
        // The angles are in radians, longitude first, as GetAltitude also passes them after
        // converting the vessel's degrees.
        elevation = static_cast<const sim::Body*>(object)->GroundAt(longitude, latitude);
    }
    LogWhenOn("oapiSurfaceElevation",
              [&] { return host.HandleName(body) + " " + FormatDouble(longitude) + " " + FormatDouble(latitude); },
              [&] { return FormatDouble(elevation); });
    return elevation;
}

VESSEL* oapiGetVesselInterface(OBJHANDLE handle)
{
    Host& host = Host::Get();
    const sim::Object* object = host.ObjectOf(handle);
    // A body's handle and an unknown one both give null, without an error and without a log line.
    if (object == nullptr || object->kind != sim::ObjectKind::Vessel) return nullptr;
    return static_cast<const sim::Vessel*>(object)->object;
}

int oapiCockpitMode()
{
    Host& host = Host::Get();
    LogWhenOn("oapiCockpitMode", [&] { return ""; }, [&] { return Int(host.CockpitMode()); });
    return host.CockpitMode();
}

// ---- Configuration files -----------------------------------------------------------

FILEHANDLE oapiOpenFile(const char* name, FileAccessMode mode, PathRoot root)
{
    Host& host = Host::Get();
    FILEHANDLE file = host.OpenFile(name, mode, root);
    LogWhenOn("oapiOpenFile",
              [&] { return Quote(name) + " " + Int(mode) + " " + Int(root); },
              [&] { return host.FileName(file); });
    return file;
}

void oapiCloseFile(FILEHANDLE file, FileAccessMode mode)
{
    Host& host = Host::Get();
    // The name is taken while the file is still open; once CloseFile has run, the handle can no
    // longer be relied on to lead to it.
    const std::string name = host.FileName(file);
    host.CloseFile(file, mode);
    LogWhenOn("oapiCloseFile", [&] { return name + " " + Int(mode); }, [&] { return "void"; });
}

bool oapiReadItem_bool(FILEHANDLE file, char* key, bool& value)
{
    Host& host = Host::Get();
    std::string text;
    bool found = host.ReadItem(file, key, text);
    if (found) {
        // Read by the first letters: "True", "falsely" and "TRUE" all count;
        // any other value is no boolean item and leaves value alone.
        auto begins = [&text](const char* word) {
            const size_t length = std::strlen(word);
            // A text shorter than the word cannot begin with it: "tru" is neither true nor false.
            // This also keeps the loop below inside the text.
            if (text.size() < length) return false;
            for (size_t i = 0; i < length; ++i) {
                // Only the text's letter is folded, so word has to be given in lower case. The
                // cast matters because tolower is undefined for negative values, which a plain
                // char above 127 can have.
                if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
            }
            return true;
        };
        if (begins("true")) {
            value = true;
        } else if (begins("false")) {
            value = false;
        } else {
            // A value that is present but not boolean is answered like a missing key, so the
            // caller keeps the default it had put in value.
            found = false;
        }
    }
    LogWhenOn("oapiReadItem_bool",
              [&] { return host.FileName(file) + " " + Quote(key); },
              [&] { return found ? "true " + Bool(value) : std::string("false"); });
    return found;
}

// When the key is not found the caller's buffer is not touched, so a default placed there before
// the call survives.
bool oapiReadItem_string(FILEHANDLE file, char* key, char* value)
{
    Host& host = Host::Get();
    std::string text;
    const bool found = host.ReadItem(file, key, text);
    // Copied whole, with no bound, as the host copies it: up to 509 bytes
    // and the terminator.
    if (found) std::memcpy(value, text.c_str(), text.size() + 1);
    LogWhenOn("oapiReadItem_string",
              [&] { return host.FileName(file) + " " + Quote(key); },
              [&] { return found ? "true " + Quote(text) : std::string("false"); });
    return found;
}

void oapiWriteItem_bool(FILEHANDLE file, char* key, bool value)
{
    Host& host = Host::Get();
    // Written in capitals, which oapiReadItem_bool reads back because it folds the case of what it
    // finds.
    const bool written = host.WriteItem(file, key, value ? "TRUE" : "FALSE");
    LogWhenOn("oapiWriteItem_bool",
              [&] { return host.FileName(file) + " " + Quote(key) + " " + Bool(value); },
              [&] { return written ? "void" : "write failed"; });
}

void oapiWriteItem_string(FILEHANDLE file, char* key, char* value)
{
    Host& host = Host::Get();
    if (value == nullptr) host.Error("oapiWriteItem_string of " + Quote(key) + " without a value");
    // A null value is reported above and then written as an empty one, so the item's key still
    // goes to the file.
    const bool written = host.WriteItem(file, key, value != nullptr ? value : "");
    LogWhenOn("oapiWriteItem_string",
              [&] { return host.FileName(file) + " " + Quote(key) + " " + Quote(value); },
              [&] { return written ? "void" : "write failed"; });
}

// ---- Scenario state ----------------------------------------------------------------

void oapiWriteScenario_string(FILEHANDLE scenario, char* key, char* value)
{
    Host& host = Host::Get();
    const std::string name = host.ScenarioName(scenario);
    if (key == nullptr || value == nullptr) host.Error("oapiWriteScenario_string without a key or a value");
    // The line is the key, one blank and the value: "ALT" and "12" make "ALT 12". A missing part
    // is reported above but the line is still written with that part empty, so a null value leaves
    // "ALT " with its blank.
    host.WriteScenarioLine(scenario, std::string(key != nullptr ? key : "") + " " + (value != nullptr ? value : ""));
    LogWhenOn("oapiWriteScenario_string",
              [&] { return name + " " + Quote(key) + " " + Quote(value); },
              [&] { return "void"; });
}

bool oapiReadScenario_nextline(FILEHANDLE scenario, char*& line)
{
    Host& host = Host::Get();
    const std::string name = host.ScenarioName(scenario);
    // On success line points into a buffer that belongs to the host's stream and is reused by the
    // next read, so a module copies whatever it wants to keep.
    const bool found = host.ReadScenarioLine(scenario, line);
    LogWhenOn("oapiReadScenario_nextline",
              [&] { return name; },
              [&] { return found ? "true " + Quote(line) : std::string("false"); });
    return found;
}

// ---- Drawing resources ----------------------------------------------------------------

oapi::Font* oapiCreateFont(int height, bool proportional, char* face, FontStyle style)
{
    Host& host = Host::Get();
    oapi::Font* font = host.CreateFont(height, proportional, face, style);
    LogWhenOn("oapiCreateFont",
              [&] { return Int(height) + " " + Bool(proportional) + " " + Quote(face) + " " + Int(style); },
              [&] { return sim::ResourceName(font); });
    return font;
}

oapi::Pen* oapiCreatePen(int style, int width, DWORD colour)
{
    Host& host = Host::Get();
    oapi::Pen* pen = host.CreatePen(style, width, colour);
    LogWhenOn("oapiCreatePen",
              [&] { return Int(style) + " " + Int(width) + " " + sim::FormatColour(colour); },
              [&] { return sim::ResourceName(pen); });
    return pen;
}

oapi::Brush* oapiCreateBrush(DWORD colour)
{
    Host& host = Host::Get();
    oapi::Brush* brush = host.CreateBrush(colour);
    LogWhenOn("oapiCreateBrush", [&] { return sim::FormatColour(colour); }, [&] { return sim::ResourceName(brush); });
    return brush;
}

void oapiReleaseFont(oapi::Font* font)
{
    Host& host = Host::Get();
    host.ReleaseFont(font);
    LogWhenOn("oapiReleaseFont", [&] { return sim::ResourceName(font); }, [&] { return "void"; });
}

void oapiReleasePen(oapi::Pen* pen)
{
    Host& host = Host::Get();
    host.ReleasePen(pen);
    LogWhenOn("oapiReleasePen", [&] { return sim::ResourceName(pen); }, [&] { return "void"; });
}

void oapiReleaseBrush(oapi::Brush* brush)
{
    Host& host = Host::Get();
    host.ReleaseBrush(brush);
    LogWhenOn("oapiReleaseBrush", [&] { return sim::ResourceName(brush); }, [&] { return "void"; });
}

// ---- Input box ---------------------------------------------------------------------------

void oapiOpenInputBox(char* title, Input_Clbk handler, char* initial, int length, void* user_data)
{
    Host& host = Host::Get();
    // The initial text is not passed on and appears in the log alone. What the handler later
    // receives is the text given to ConfirmInput, not a mixture of the two.
    host.OpenInputBox(title, handler, length, user_data);
    // Named even when the log is off: handlers and user data are numbered
    // in the order they are first named.
    host.LogCall("oapiOpenInputBox",
                 Quote(title) + " " + host.HandlerName(reinterpret_cast<const void*>(handler)) + " " + Quote(initial) +
                     " " + Int(length) + " " + host.PointerName(user_data),
                 "void");
}

// ---- VESSEL --------------------------------------------------------------------------------

VESSEL::VESSEL(OBJHANDLE handle) : handle_(handle) {}

VESSEL::~VESSEL() {}

const OBJHANDLE VESSEL::GetHandle() const
{
    Host& host = Host::Get();
    // Answered from the stored handle without VesselFor, so this call reports no error even for a
    // VESSEL the host did not make.
    LogWhenOn("VESSEL::GetHandle", [&] { return host.HandleName(handle_); }, [&] { return host.HandleName(handle_); });
    return handle_;
}

OBJHANDLE VESSEL::GetEquPos(double& longitude, double& latitude, double& radius) const
{
    Host& host = Host::Get();
    sim::Vessel* vessel = VesselFor(this, "VESSEL::GetEquPos");
    // Null both for an unknown vessel and for one without a reference body, so the single test of
    // body below covers the two cases and vessel can be used inside it.
    const sim::Body* body = vessel != nullptr ? host.ReferenceBody(*vessel) : nullptr;
    OBJHANDLE result = nullptr;
    // On failure the three outputs keep their old values and only the null result tells the
    // caller; the log line avoids them for the same reason.
    if (body != nullptr) {
        longitude = vessel->state.lon * RadiansPerDegree;
        latitude = vessel->state.lat * RadiansPerDegree;
        // Distance from the body's centre, not a height: a body of radius 6371000 with the vessel
        // at altitude 200 gives 6371200.
        radius = body->radius + vessel->state.alt;
        result = const_cast<sim::Object*>(static_cast<const sim::Object*>(body));
    }
    LogWhenOn("VESSEL::GetEquPos",
              [&] { return host.HandleName(handle_); },
              [&] {
                  return result != nullptr ? host.HandleName(result) + " " + FormatDouble(longitude) + " " +
                                                 FormatDouble(latitude) + " " + FormatDouble(radius)
                                           : std::string("null");
              });
    return result;
}

const OBJHANDLE VESSEL::GetSurfaceRef() const
{
    Host& host = Host::Get();
    sim::Vessel* vessel = VesselFor(this, "VESSEL::GetSurfaceRef");
    const sim::Body* body = vessel != nullptr ? host.ReferenceBody(*vessel) : nullptr;
    OBJHANDLE result = body != nullptr ? const_cast<sim::Object*>(static_cast<const sim::Object*>(body)) : nullptr;
    LogWhenOn("VESSEL::GetSurfaceRef",
              [&] { return host.HandleName(handle_); },
              [&] { return host.HandleName(result); });
    return result;
}

double VESSEL::GetAltitude(AltitudeMode mode, int* resolution)
{
    Host& host = Host::Get();
    sim::Vessel* vessel = VesselFor(this, "VESSEL::GetAltitude");
    // The centre of gravity's height above the mean radius, or above the
    // ground straight below it (the host's ground altitude is measured at
    // the centre's own longitude and latitude).
    double altitude = 0;
    if (vessel != nullptr) altitude = vessel->state.alt + vessel->state.cog;
    const sim::Body* body = vessel != nullptr ? host.ReferenceBody(*vessel) : nullptr;
    // Any mode other than ALTMODE_GROUND is answered above the mean radius. With alt 100, cog 2
    // and ground at 30 the result is 102 there and 72 above the ground. Without a reference body
    // nothing is subtracted in either mode.
    if (body != nullptr && mode == ALTMODE_GROUND)
        altitude -= body->GroundAt(vessel->state.lon * RadiansPerDegree, vessel->state.lat * RadiansPerDegree);
    if (resolution != nullptr) *resolution = 0;
    LogWhenOn("VESSEL::GetAltitude",
              [&] { return host.HandleName(handle_) + " " + Int(mode); },
              [&] { return FormatDouble(altitude); });
    return altitude;
}

double VESSEL::GetCOG_elev() const
{
    return VesselValue(this, handle_, "VESSEL::GetCOG_elev", [](const sim::Vessel& vessel) { return vessel.state.cog; });
}

double VESSEL::GetPitch() const
{
    // The world keeps its angles in degrees and the interface gives radians: a pitch of 30 is
    // returned as about 0.5236.
    return VesselValue(this, handle_, "VESSEL::GetPitch",
                       [](const sim::Vessel& vessel) { return vessel.state.pitch * RadiansPerDegree; });
}

double VESSEL::GetBank() const
{
    return VesselValue(this, handle_, "VESSEL::GetBank",
                       [](const sim::Vessel& vessel) { return vessel.state.bank * RadiansPerDegree; });
}

bool VESSEL::GetGroundspeedVector(REFFRAME frame, VECTOR3& velocity) const
{
    Host& host = Host::Get();
    sim::Vessel* vessel = VesselFor(this, "VESSEL::GetGroundspeedVector");
    // Only the horizon frame is modelled: x east, y up, z north.
    const bool done = vessel != nullptr && frame == FRAME_HORIZON;
    // The order is east, up, north and not east, north, up: ve 3, vn 4 and vu -1 give (3, -1, 4).
    // For another frame velocity keeps its old contents and the call returns false.
    if (done) velocity = {{vessel->state.ve, vessel->state.vu, vessel->state.vn}};
    LogWhenOn("VESSEL::GetGroundspeedVector",
              [&] { return host.HandleName(handle_) + " " + Int(frame); },
              [&] {
                  return done ? "true " + FormatDouble(velocity.x) + " " + FormatDouble(velocity.y) + " " +
                                    FormatDouble(velocity.z)
                              : std::string("false");
              });
    return done;
}

// ---- A vessel's engines and rotation (the craft of sim/world.h) ----------------------------

namespace {

const sim::Craft* CraftOf(const VESSEL* self, const char* call)
{
    const sim::Vessel* vessel = VesselFor(self, call);
    // A known vessel has a craft record even when no craft was defined for it, so a non-null
    // result does not mean its values were set. Code that depends on that tests craft.defined as
    // well, as GetWeightVector does.
    return vessel != nullptr ? &vessel->craft : nullptr;
}

void SetVector(VECTOR3& out, double x, double y, double z)
{
    // Returns nothing, which lets void members write "return SetVector(...)" as their early exit
    // with a zeroed or copied result.
    out.x = x;
    out.y = y;
    out.z = z;
}

// A thruster handle the craft owns, or null.
const sim::Thruster* ThrusterOf(const sim::Craft* craft, THRUSTER_HANDLE handle)
{
    if (craft == nullptr) return nullptr;
    for (const sim::Thruster& thruster : craft->thrusters) {
        // A handle is the address of an entry in the craft's own list. It is compared and not
        // followed, so null or another craft's handle simply finds nothing. Whatever moves the
        // entries in memory makes the handles already given out useless.
        if (&thruster == handle) return &thruster;
    }
    return nullptr;
}

}  // namespace

double VESSEL::GetMass() const
{
    const sim::Craft* craft = CraftOf(this, "VESSEL::GetMass");
    return craft != nullptr ? craft->Mass() : 0;
}

double VESSEL::GetTotalPropellantMass() const
{
    const sim::Craft* craft = CraftOf(this, "VESSEL::GetTotalPropellantMass");
    return craft != nullptr ? craft->Propellant() : 0;
}

double VESSEL::GetPropellantMass(PROPELLANT_HANDLE handle) const
{
    const sim::Craft* craft = CraftOf(this, "VESSEL::GetPropellantMass");
    if (craft == nullptr) return 0;
    for (const sim::Tank& tank : craft->tanks) {
        // Matched by address, as ThrusterOf does. An unknown handle gives 0, which a caller cannot
        // tell from an empty tank.
        if (&tank == handle) return tank.mass;
    }
    return 0;
}

DWORD VESSEL::GetFlightStatus() const
{
    const sim::Vessel* vessel = VesselFor(this, "VESSEL::GetFlightStatus");
    if (vessel == nullptr) return 0;
    const sim::VesselState& s = vessel->state;
    // A defined craft carries its own landed flag. For any other vessel it is worked out from the
    // state: at or below altitude 0, not climbing and with no horizontal speed at all, so even ve
    // 0.1 at altitude 0 counts as flying.
    const bool landed = vessel->craft.defined ? vessel->craft.landed
                                              : s.alt <= 0 && s.vu <= 0 && s.ve == 0 && s.vn == 0;
    return landed ? DWORD(FLIGHTSTATUS_LANDED) : DWORD(0);
}

bool VESSEL::GetWeightVector(VECTOR3& weight) const
{
    Host& host = Host::Get();
    const sim::Vessel* vessel = VesselFor(this, "VESSEL::GetWeightVector");
    const sim::Body* body = vessel != nullptr ? host.ReferenceBody(*vessel) : nullptr;
    // A body is found only through a vessel, so once body is known not to be null, vessel may be
    // used without a test of its own.
    if (body == nullptr || !vessel->craft.defined) {
        SetVector(weight, 0, 0, 0);
        return false;
    }
    // Negative because the horizon frame's y points up. A mass of 1000 under a gravity of 9.8
    // gives -9800.
    const double down = -vessel->craft.Mass() * body->GravityAt(vessel->state.alt);
    VECTOR3 horizon;
    SetVector(horizon, 0, down, 0);
    // The weight is built in the horizon frame and handed to the caller in the vessel's own frame,
    // so it turns with the vessel's attitude.
    HorizonInvRot(horizon, weight);
    return true;
}

void VESSEL::GetPMI(VECTOR3& pmi) const
{
    const sim::Craft* craft = CraftOf(this, "VESSEL::GetPMI");
    if (craft == nullptr) return SetVector(pmi, 0, 0, 0);
    SetVector(pmi, craft->pmi[0], craft->pmi[1], craft->pmi[2]);
}

void VESSEL::GetAngularVel(VECTOR3& velocity) const
{
    const sim::Craft* craft = CraftOf(this, "VESSEL::GetAngularVel");
    if (craft == nullptr) return SetVector(velocity, 0, 0, 0);
    SetVector(velocity, craft->angular_velocity[0], craft->angular_velocity[1], craft->angular_velocity[2]);
}

void VESSEL::HorizonRot(const VECTOR3& vessel_frame, VECTOR3& horizon_frame) const
{
    const sim::Craft* craft = CraftOf(this, "VESSEL::HorizonRot");
    // Without a vessel there is no rotation to apply; the vector is copied unchanged, as if both
    // frames coincided.
    if (craft == nullptr) return SetVector(horizon_frame, vessel_frame.x, vessel_frame.y, vessel_frame.z);
    // All three sums are finished before anything is written, so a caller may pass the same vector
    // as input and output. Writing into horizon_frame directly would spoil the later components.
    double out[3];
    for (int i = 0; i < 3; ++i) {
        // Row i times the vector: the matrix leads from the vessel's frame to the horizon's, and
        // its first column is where the vessel's x axis points.
        out[i] = craft->rotation[i][0] * vessel_frame.x + craft->rotation[i][1] * vessel_frame.y +
                 craft->rotation[i][2] * vessel_frame.z;
    }
    SetVector(horizon_frame, out[0], out[1], out[2]);
}

void VESSEL::HorizonInvRot(const VECTOR3& horizon_frame, VECTOR3& vessel_frame) const
{
    const sim::Craft* craft = CraftOf(this, "VESSEL::HorizonInvRot");
    if (craft == nullptr) return SetVector(vessel_frame, horizon_frame.x, horizon_frame.y, horizon_frame.z);
    double out[3];
    for (int j = 0; j < 3; ++j) {
        // The indices are swapped against HorizonRot, which multiplies by the transpose. That
        // undoes HorizonRot only while the matrix is a pure rotation, without scale or skew.
        // GetWeightVector's (0, -9800, 0) comes out as -9800 times the matrix's middle row.
        out[j] = craft->rotation[0][j] * horizon_frame.x + craft->rotation[1][j] * horizon_frame.y +
                 craft->rotation[2][j] * horizon_frame.z;
    }
    SetVector(vessel_frame, out[0], out[1], out[2]);
}

DWORD VESSEL::GetGroupThrusterCount(THGROUP_TYPE group) const
{
    const sim::Craft* craft = CraftOf(this, "VESSEL::GetGroupThrusterCount");
    DWORD count = 0;
    if (craft != nullptr) {
        for (const sim::Thruster& thruster : craft->thrusters) count += thruster.group == group ? 1 : 0;
    }
    return count;
}

THRUSTER_HANDLE VESSEL::GetGroupThruster(THGROUP_TYPE group, DWORD index) const
{
    const sim::Craft* craft = CraftOf(this, "VESSEL::GetGroupThruster");
    if (craft == nullptr) return nullptr;
    DWORD seen = 0;
    for (const sim::Thruster& thruster : craft->thrusters) {
        if (thruster.group != group) continue;
        // Counts only the group's own thrusters, in list order: in main, hover, main, index 1 of
        // the main group is the third entry. Valid indices run from 0 to GetGroupThrusterCount
        // minus 1, and a higher one ends in null.
        if (seen++ == index) return const_cast<sim::Thruster*>(&thruster);
    }
    return nullptr;
}

double VESSEL::GetThrusterGroupLevel(THGROUP_TYPE group) const
{
    const sim::Craft* craft = CraftOf(this, "VESSEL::GetThrusterGroupLevel");
    return craft != nullptr ? sim::GroupLevel(*craft, group) : 0;
}

void VESSEL::SetThrusterGroupLevel(THGROUP_TYPE group, double level) const
{
    // The member is const yet changes the flight: the levels live in the host's Vessel, and the
    // VESSEL object only leads to it.
    sim::Vessel* vessel = VesselFor(this, "VESSEL::SetThrusterGroupLevel");
    if (vessel == nullptr) return;
    // The host keeps levels within 0 to 1.
    if (!(level > 0)) level = 0;
    // The negated test above turns a NaN into 0 too, since comparisons with it are false. Here 1.5
    // becomes 1.
    if (level > 1) level = 1;
    // Each thruster of the group gets the same level, whatever it had before; a group without
    // thrusters changes nothing and reports nothing.
    for (sim::Thruster& thruster : vessel->craft.thrusters) {
        if (thruster.group == group) thruster.level = level;
    }
}

double VESSEL::GetThrusterMax0(THRUSTER_HANDLE handle) const
{
    // CraftOf's null can go straight in, because ThrusterOf accepts a null craft. An unknown
    // VESSEL and an unknown handle therefore both end in 0, though only the first is reported as
    // an error.
    const sim::Thruster* thruster = ThrusterOf(CraftOf(this, "VESSEL::GetThrusterMax0"), handle);
    return thruster != nullptr ? thruster->max_thrust : 0;
}

double VESSEL::GetThrusterIsp0(THRUSTER_HANDLE handle) const
{
    const sim::Thruster* thruster = ThrusterOf(CraftOf(this, "VESSEL::GetThrusterIsp0"), handle);
    return thruster != nullptr ? thruster->isp : 0;
}

void VESSEL::GetThrusterRef(THRUSTER_HANDLE handle, VECTOR3& position) const
{
    const sim::Thruster* thruster = ThrusterOf(CraftOf(this, "VESSEL::GetThrusterRef"), handle);
    if (thruster == nullptr) return SetVector(position, 0, 0, 0);
    SetVector(position, thruster->position[0], thruster->position[1], thruster->position[2]);
}

void VESSEL::GetThrusterDir(THRUSTER_HANDLE handle, VECTOR3& direction) const
{
    const sim::Thruster* thruster = ThrusterOf(CraftOf(this, "VESSEL::GetThrusterDir"), handle);
    if (thruster == nullptr) return SetVector(direction, 0, 0, 0);
    SetVector(direction, thruster->direction[0], thruster->direction[1], thruster->direction[2]);
}

void VESSEL::GetThrusterMoment(THRUSTER_HANDLE handle, VECTOR3& force, VECTOR3& torque) const
{
    // As the host: what the thruster makes at its level now, nothing once
    // its propellant is gone.
    const sim::Craft* craft = CraftOf(this, "VESSEL::GetThrusterMoment");
    const sim::Thruster* thruster = ThrusterOf(craft, handle);
    // A thruster is found only in a craft, so craft needs no test of its own here.
    const sim::Tank* tank = thruster != nullptr ? craft->TankOf(*thruster) : nullptr;
    // A thruster with no tank counts as one whose tank is empty: both outputs are zeroed, whatever
    // its level is set to.
    if (tank == nullptr || !(tank->mass > 0)) {
        SetVector(force, 0, 0, 0);
        return SetVector(torque, 0, 0, 0);
    }
    const double thrust = thruster->max_thrust * thruster->level;
    const double* d = thruster->direction;
    const double* r = thruster->position;
    const double f[3] = {d[0] * thrust, d[1] * thrust, d[2] * thrust};
    SetVector(force, f[0], f[1], f[2]);
    // The cross product with the force first; the other order would flip the sign of each
    // component. A force of (0, 0, 100) at position (2, 0, 0) gives a torque of (0, 200, 0).
    SetVector(torque, f[1] * r[2] - f[2] * r[1], f[2] * r[0] - f[0] * r[2], f[0] * r[1] - f[1] * r[0]);
}

double VESSEL::GetThrusterLevel(THRUSTER_HANDLE handle) const
{
    const sim::Thruster* thruster = ThrusterOf(CraftOf(this, "VESSEL::GetThrusterLevel"), handle);
    return thruster != nullptr ? thruster->level : 0;
}

PROPELLANT_HANDLE VESSEL::GetThrusterResource(THRUSTER_HANDLE handle) const
{
    const sim::Craft* craft = CraftOf(this, "VESSEL::GetThrusterResource");
    const sim::Thruster* thruster = ThrusterOf(craft, handle);
    // The tank's address serves as the handle, the same form GetPropellantMass compares against
    // the craft's tanks.
    return thruster != nullptr ? const_cast<sim::Tank*>(craft->TankOf(*thruster)) : nullptr;
}

bool VESSEL::GetThrustVector(VECTOR3& thrust) const
{
    const sim::Craft* craft = CraftOf(this, "VESSEL::GetThrustVector");
    if (craft == nullptr) {
        SetVector(thrust, 0, 0, 0);
        return false;
    }
    SetVector(thrust, craft->thrust[0], craft->thrust[1], craft->thrust[2]);
    // True only when some component is not exactly zero, so false can mean either an unknown
    // vessel or engines that give no thrust; thrust is filled in both cases.
    return craft->thrust[0] != 0 || craft->thrust[1] != 0 || craft->thrust[2] != 0;
}

DWORD VESSEL::GetTouchdownPointCount() const
{
    const sim::Vessel* vessel = VesselFor(this, "VESSEL::GetTouchdownPointCount");
    // Counted from the same ContactPoints list that GetTouchdownPoint indexes, so the two have to
    // keep using it together. A VESSEL the host did not make is answered with 3.
    return vessel != nullptr ? DWORD(sim::ContactPoints(vessel->craft, vessel->state).size()) : 3;
}

bool VESSEL::GetTouchdownPoint(TOUCHDOWNVTX& point, DWORD index) const
{
    const sim::Vessel* vessel = VesselFor(this, "VESSEL::GetTouchdownPoint");
    // Cleared before any test, so a failed call leaves zeros in point and not what the caller had
    // there.
    point = TOUCHDOWNVTX{};
    if (vessel == nullptr) return false;
    const std::vector<std::array<double, 3>> points = sim::ContactPoints(vessel->craft, vessel->state);
    if (index >= points.size()) return false;
    SetVector(point.pos, points[index][0], points[index][1], points[index][2]);
    // As the host gives it: a copy of its own record of the point, which has
    // the suspension's equilibrium compression (m per newton of weight; for
    // three like legs a third of the spring's give) before mu, so that mu
    // reads that and mu_lng the point's mu; its mu_lng is not given.
    point.stiffness = vessel->craft.stiffness;
    point.damping = vessel->craft.damping;
    // For a stiffness of 100000 this is 1 / 300000, about 0.0000033.
    point.mu = 1 / (3 * vessel->craft.stiffness);
    point.mu_lng = vessel->craft.mu;
    return true;
}

// ---- MFD and MFD2 ----------------------------------------------------------------------------

MFD::MFD(DWORD width, DWORD height, VESSEL* vessel)
    : DisplayWidth(width), DisplayHeight(height), cw(0), ch(0), pV(vessel), host_(nullptr)
{
    // The base constructor runs before the mode's own constructor body, so an InvalidateDisplay
    // made there already finds its display. cw and ch are still 0 at that time, because
    // OpenDisplay sets the character size only once the instance has been made.
    Host::Get().NoteConstruction(this);
}

MFD::~MFD() {}

bool MFD::ConsumeKey(DWORD)
{
    return false;
}

bool MFD::ConsumeKeyImmediate(char*)
{
    return false;
}

bool MFD::ButtonPressed(int, int)
{
    return false;
}

const char* MFD::GetButtonLabel(int)
{
    return nullptr;
}

int MFD::GetButtonMenu(const ButtonMenuEntry**) const
{
    return 0;
}

void MFD::SaveState(FILEHANDLE) {}

void MFD::LoadState(FILEHANDLE) {}

// CloseDisplay calls for this just before the instance is destroyed, and a display opened by the
// pilot then calls for RecallStatus. A mode that overrides neither starts afresh each time.
void MFD::StoreStatus() const {}

void MFD::RecallStatus() {}

void MFD::InvalidateDisplay()
{
    Host::Get().Invalidate(this, false);
}

void MFD::InvalidateButtons()
{
    Host::Get().Invalidate(this, true);
}

MFD2::MFD2(DWORD width, DWORD height, VESSEL* vessel) : MFD(width, height, vessel) {}

MFD2::~MFD2() {}

// Host::Draw sends an MFD2 down the surface path, so the HDC form has nothing to do here.
void MFD2::Update(HDC) {}

bool MFD2::DrawDisplay(DrawSurface*)
{
    return false;
}
