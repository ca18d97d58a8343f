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

std::string Int(long long value)
{
    return std::to_string(value);
}

// Logs the call when the call log is on; its texts are made only then.
template <typename Arguments, typename Result>
void LogWhenOn(const char* call, const Arguments& arguments, const Result& result)
{
    Host& host = Host::Get();
    if (host.Logging()) host.LogCall(call, arguments(), result());
}

// The vessel behind a VESSEL the host made; reports any other.
sim::Vessel* VesselFor(const VESSEL* vessel, const char* call)
{
    Host& host = Host::Get();
    sim::Vessel* found = host.VesselOf(vessel);
    if (found == nullptr) host.Error(std::string(call) + " on a VESSEL the host never made");
    return found;
}

// A vessel's number: found, computed (0 for a VESSEL the host never made) and
// logged with the vessel's handle.
template <typename Compute>
double VesselValue(const VESSEL* self, OBJHANDLE handle, const char* call, const Compute& compute)
{
    const sim::Vessel* vessel = VesselFor(self, call);
    const double value = vessel != nullptr ? compute(*vessel) : 0;
    LogWhenOn(call, [&] { return Host::Get().HandleName(handle); }, [&] { return FormatDouble(value); });
    return value;
}

}  // namespace

namespace sim {

void Host::NoteConstruction(const void* instance)
{
    if (opening_ != nullptr && constructing_ == nullptr) constructing_ = instance;
}

void Host::Invalidate(const void* instance, bool buttons)
{
    const char* const name = buttons ? "MFD::InvalidateButtons" : "MFD::InvalidateDisplay";
    sim::Display* display = DisplayOf(instance);
    if (display == nullptr) return Error(std::string(name) + " of an instance on no display");
    int& count = buttons ? display->invalidate_buttons : display->invalidate_display;
    ++count;
    LogWhenOn(name, [&] { return InstanceName(instance); }, [&] { return "count " + Int(count); });
}

}  // namespace sim

// ---- Start-up glue ---------------------------------------------------------------

void InitLib(HINSTANCE module)
{
    Host& host = Host::Get();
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
    if (date != nullptr && std::strlen(date) >= 3) {
        int month = 0;
        for (int i = 0; i < 12; ++i) {
            if (std::strncmp(date, months[i], 3) == 0) month = i + 1;
        }
        int day = 0, year = 0;
        char rest = 0;
        if (month != 0 && std::sscanf(date + 3, "%d %d%c", &day, &year, &rest) == 2 && day >= 1 && day <= 31 &&
            year >= 1000 && year <= 9999) {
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
    const bool done = host.UnregisterMode(mode);
    LogWhenOn("oapiUnregisterMFDMode", [&] { return Int(mode); }, [&] { return Bool(done); });
    return done;
}

int oapiGetMFDModeSpecEx(char* name, MFDMODESPECEX** record)
{
    Host& host = Host::Get();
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
        if (const sim::Body* body = host.FindBody(name)) {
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
            if (text.size() < length) return false;
            for (size_t i = 0; i < length; ++i) {
                if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
            }
            return true;
        };
        if (begins("true")) {
            value = true;
        } else if (begins("false")) {
            value = false;
        } else {
            found = false;
        }
    }
    LogWhenOn("oapiReadItem_bool",
              [&] { return host.FileName(file) + " " + Quote(key); },
              [&] { return found ? "true " + Bool(value) : std::string("false"); });
    return found;
}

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
    const bool written = host.WriteItem(file, key, value ? "TRUE" : "FALSE");
    LogWhenOn("oapiWriteItem_bool",
              [&] { return host.FileName(file) + " " + Quote(key) + " " + Bool(value); },
              [&] { return written ? "void" : "write failed"; });
}

void oapiWriteItem_string(FILEHANDLE file, char* key, char* value)
{
    Host& host = Host::Get();
    if (value == nullptr) host.Error("oapiWriteItem_string of " + Quote(key) + " without a value");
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
    host.WriteScenarioLine(scenario, std::string(key != nullptr ? key : "") + " " + (value != nullptr ? value : ""));
    LogWhenOn("oapiWriteScenario_string",
              [&] { return name + " " + Quote(key) + " " + Quote(value); },
              [&] { return "void"; });
}

bool oapiReadScenario_nextline(FILEHANDLE scenario, char*& line)
{
    Host& host = Host::Get();
    const std::string name = host.ScenarioName(scenario);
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
    LogWhenOn("VESSEL::GetHandle", [&] { return host.HandleName(handle_); }, [&] { return host.HandleName(handle_); });
    return handle_;
}

OBJHANDLE VESSEL::GetEquPos(double& longitude, double& latitude, double& radius) const
{
    Host& host = Host::Get();
    sim::Vessel* vessel = VesselFor(this, "VESSEL::GetEquPos");
    const sim::Body* body = vessel != nullptr ? host.ReferenceBody(*vessel) : nullptr;
    OBJHANDLE result = nullptr;
    if (body != nullptr) {
        longitude = vessel->state.lon * RadiansPerDegree;
        latitude = vessel->state.lat * RadiansPerDegree;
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
    // The ground is the mean radius everywhere, so both modes agree: the
    // centre of gravity's height, that is radar altitude plus its elevation.
    double altitude = 0;
    if (vessel != nullptr) altitude = vessel->state.alt + vessel->state.cog;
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

// ---- MFD and MFD2 ----------------------------------------------------------------------------

MFD::MFD(DWORD width, DWORD height, VESSEL* vessel)
    : DisplayWidth(width), DisplayHeight(height), cw(0), ch(0), pV(vessel), host_(nullptr)
{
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

void MFD2::Update(HDC) {}

bool MFD2::DrawDisplay(DrawSurface*)
{
    return false;
}
