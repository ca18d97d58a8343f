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

namespace {

const double RadiansPerDegree = 0.017453292519943295;

std::string Bool(bool value)
{
    return value ? "true" : "false";
}

std::string Int(long long value)
{
    return std::to_string(value);
}

// The vessel behind a VESSEL the host made; reports any other.
sim::Vessel* VesselFor(const VESSEL* vessel, const char* call)
{
    Host& host = Host::Get();
    sim::Vessel* found = host.VesselOf(vessel);
    if (found == nullptr) host.Error(std::string(call) + " on a VESSEL the host never made");
    return found;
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
    if (Logging()) {
        LogCall(name, InstanceName(instance), "count " + Int(count));
    }
}

}  // namespace sim

// ---- Start-up glue ---------------------------------------------------------------

void InitLib(HINSTANCE module)
{
    Host& host = Host::Get();
    if (host.Logging()) {
        host.LogCall("InitLib", module != nullptr ? "handle" : "null", "void");
    }
    host.InitLib(module);
}

int oapiGetOrbiterVersion()
{
    const int version = Host::Get().OrbiterVersion();
    if (Host::Get().Logging()) {
        Host::Get().LogCall("oapiGetOrbiterVersion", "", Int(version));
    }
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
    if (Host::Get().Logging()) {
        Host::Get().LogCall("Date2Int", Quote(date), Int(result));
    }
    return result;
}

// ---- Mode registration -----------------------------------------------------------

int oapiRegisterMFDMode(MFDMODESPECEX& record)
{
    Host& host = Host::Get();
    const int id = host.RegisterMode(record);
    if (host.Logging()) {
        host.LogCall("oapiRegisterMFDMode",
                     Quote(record.name) + " " + Int(record.key) + " " +
                         (record.context != nullptr ? "context" : "null") + " " +
                         (record.msgproc != nullptr ? "msgproc" : "null"),
                     Int(id));
    }
    return id;
}

bool oapiUnregisterMFDMode(int mode)
{
    Host& host = Host::Get();
    const bool done = host.UnregisterMode(mode);
    if (host.Logging()) {
        host.LogCall("oapiUnregisterMFDMode", Int(mode), Bool(done));
    }
    return done;
}

int oapiGetMFDModeSpecEx(char* name, MFDMODESPECEX** record)
{
    Host& host = Host::Get();
    const int id = host.ModeSpec(name, record);
    if (host.Logging()) {
        host.LogCall("oapiGetMFDModeSpecEx", Quote(name), Int(id));
    }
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
    if (host.Logging()) {
        host.LogCall("oapiGetObjectByName", Quote(name), host.HandleName(handle));
    }
    return handle;
}

bool oapiIsVessel(OBJHANDLE handle)
{
    Host& host = Host::Get();
    const sim::Object* object = host.ObjectOf(handle);
    const bool live = object != nullptr && object->kind == sim::ObjectKind::Vessel &&
                      static_cast<const sim::Vessel*>(object)->alive;
    if (host.Logging()) {
        host.LogCall("oapiIsVessel", host.HandleName(handle), Bool(live));
    }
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
    if (host.Logging()) {
        host.LogCall("oapiGetSize", host.HandleName(handle), FormatDouble(size));
    }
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
    if (host.Logging()) {
        host.LogCall("oapiGetHeading", host.HandleName(handle),
                     found ? "1 " + FormatDouble(*heading) : std::string("0"));
    }
    return found ? 1 : 0;
}

int oapiCockpitMode()
{
    Host& host = Host::Get();
    if (host.Logging()) {
        host.LogCall("oapiCockpitMode", "", Int(host.CockpitMode()));
    }
    return host.CockpitMode();
}

// ---- Configuration files -----------------------------------------------------------

FILEHANDLE oapiOpenFile(const char* name, FileAccessMode mode, PathRoot root)
{
    Host& host = Host::Get();
    FILEHANDLE file = host.OpenFile(name, mode, root);
    if (host.Logging()) {
        host.LogCall("oapiOpenFile", Quote(name) + " " + Int(mode) + " " + Int(root), host.FileName(file));
    }
    return file;
}

void oapiCloseFile(FILEHANDLE file, FileAccessMode mode)
{
    Host& host = Host::Get();
    const std::string name = host.FileName(file);
    host.CloseFile(file, mode);
    if (host.Logging()) {
        host.LogCall("oapiCloseFile", name + " " + Int(mode), "void");
    }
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
    if (host.Logging()) {
        host.LogCall("oapiReadItem_bool", host.FileName(file) + " " + Quote(key),
                     found ? "true " + Bool(value) : std::string("false"));
    }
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
    if (host.Logging()) {
        host.LogCall("oapiReadItem_string", host.FileName(file) + " " + Quote(key),
                     found ? "true " + Quote(text) : std::string("false"));
    }
    return found;
}

void oapiWriteItem_bool(FILEHANDLE file, char* key, bool value)
{
    Host& host = Host::Get();
    const bool written = host.WriteItem(file, key, value ? "TRUE" : "FALSE");
    if (host.Logging()) {
        host.LogCall("oapiWriteItem_bool", host.FileName(file) + " " + Quote(key) + " " + Bool(value),
                     written ? "void" : "write failed");
    }
}

void oapiWriteItem_string(FILEHANDLE file, char* key, char* value)
{
    Host& host = Host::Get();
    if (value == nullptr) host.Error("oapiWriteItem_string of " + Quote(key) + " without a value");
    const bool written = host.WriteItem(file, key, value != nullptr ? value : "");
    if (host.Logging()) {
        host.LogCall("oapiWriteItem_string", host.FileName(file) + " " + Quote(key) + " " + Quote(value),
                     written ? "void" : "write failed");
    }
}

// ---- Scenario state ----------------------------------------------------------------

void oapiWriteScenario_string(FILEHANDLE scenario, char* key, char* value)
{
    Host& host = Host::Get();
    const std::string name = host.ScenarioName(scenario);
    if (key == nullptr || value == nullptr) host.Error("oapiWriteScenario_string without a key or a value");
    host.WriteScenarioLine(scenario, std::string(key != nullptr ? key : "") + " " + (value != nullptr ? value : ""));
    if (host.Logging()) {
        host.LogCall("oapiWriteScenario_string", name + " " + Quote(key) + " " + Quote(value), "void");
    }
}

bool oapiReadScenario_nextline(FILEHANDLE scenario, char*& line)
{
    Host& host = Host::Get();
    const std::string name = host.ScenarioName(scenario);
    const bool found = host.ReadScenarioLine(scenario, line);
    if (host.Logging()) {
        host.LogCall("oapiReadScenario_nextline", name, found ? "true " + Quote(line) : std::string("false"));
    }
    return found;
}

// ---- Drawing resources ----------------------------------------------------------------

oapi::Font* oapiCreateFont(int height, bool proportional, char* face, FontStyle style)
{
    Host& host = Host::Get();
    oapi::Font* font = host.CreateFont(height, proportional, face, style);
    if (host.Logging()) {
        host.LogCall("oapiCreateFont", Int(height) + " " + Bool(proportional) + " " + Quote(face) + " " + Int(style),
                     sim::ResourceName(font));
    }
    return font;
}

oapi::Pen* oapiCreatePen(int style, int width, DWORD colour)
{
    Host& host = Host::Get();
    oapi::Pen* pen = host.CreatePen(style, width, colour);
    if (host.Logging()) {
        host.LogCall("oapiCreatePen", Int(style) + " " + Int(width) + " " + sim::FormatColour(colour),
                     sim::ResourceName(pen));
    }
    return pen;
}

oapi::Brush* oapiCreateBrush(DWORD colour)
{
    Host& host = Host::Get();
    oapi::Brush* brush = host.CreateBrush(colour);
    if (host.Logging()) {
        host.LogCall("oapiCreateBrush", sim::FormatColour(colour), sim::ResourceName(brush));
    }
    return brush;
}

void oapiReleaseFont(oapi::Font* font)
{
    Host& host = Host::Get();
    host.ReleaseFont(font);
    if (host.Logging()) {
        host.LogCall("oapiReleaseFont", sim::ResourceName(font), "void");
    }
}

void oapiReleasePen(oapi::Pen* pen)
{
    Host& host = Host::Get();
    host.ReleasePen(pen);
    if (host.Logging()) {
        host.LogCall("oapiReleasePen", sim::ResourceName(pen), "void");
    }
}

void oapiReleaseBrush(oapi::Brush* brush)
{
    Host& host = Host::Get();
    host.ReleaseBrush(brush);
    if (host.Logging()) {
        host.LogCall("oapiReleaseBrush", sim::ResourceName(brush), "void");
    }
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
    if (host.Logging()) {
        host.LogCall("VESSEL::GetHandle", host.HandleName(handle_), host.HandleName(handle_));
    }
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
    if (host.Logging()) {
        host.LogCall("VESSEL::GetEquPos", host.HandleName(handle_),
                     result != nullptr ? host.HandleName(result) + " " + FormatDouble(longitude) + " " +
                                             FormatDouble(latitude) + " " + FormatDouble(radius)
                                       : std::string("null"));
    }
    return result;
}

const OBJHANDLE VESSEL::GetSurfaceRef() const
{
    Host& host = Host::Get();
    sim::Vessel* vessel = VesselFor(this, "VESSEL::GetSurfaceRef");
    const sim::Body* body = vessel != nullptr ? host.ReferenceBody(*vessel) : nullptr;
    OBJHANDLE result = body != nullptr ? const_cast<sim::Object*>(static_cast<const sim::Object*>(body)) : nullptr;
    if (host.Logging()) {
        host.LogCall("VESSEL::GetSurfaceRef", host.HandleName(handle_), host.HandleName(result));
    }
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
    if (host.Logging()) {
        host.LogCall("VESSEL::GetAltitude", host.HandleName(handle_) + " " + Int(mode), FormatDouble(altitude));
    }
    return altitude;
}

double VESSEL::GetCOG_elev() const
{
    Host& host = Host::Get();
    sim::Vessel* vessel = VesselFor(this, "VESSEL::GetCOG_elev");
    const double cog = vessel != nullptr ? vessel->state.cog : 0;
    if (host.Logging()) {
        host.LogCall("VESSEL::GetCOG_elev", host.HandleName(handle_), FormatDouble(cog));
    }
    return cog;
}

double VESSEL::GetPitch() const
{
    Host& host = Host::Get();
    sim::Vessel* vessel = VesselFor(this, "VESSEL::GetPitch");
    const double pitch = vessel != nullptr ? vessel->state.pitch * RadiansPerDegree : 0;
    if (host.Logging()) {
        host.LogCall("VESSEL::GetPitch", host.HandleName(handle_), FormatDouble(pitch));
    }
    return pitch;
}

double VESSEL::GetBank() const
{
    Host& host = Host::Get();
    sim::Vessel* vessel = VesselFor(this, "VESSEL::GetBank");
    const double bank = vessel != nullptr ? vessel->state.bank * RadiansPerDegree : 0;
    if (host.Logging()) {
        host.LogCall("VESSEL::GetBank", host.HandleName(handle_), FormatDouble(bank));
    }
    return bank;
}

bool VESSEL::GetGroundspeedVector(REFFRAME frame, VECTOR3& velocity) const
{
    Host& host = Host::Get();
    sim::Vessel* vessel = VesselFor(this, "VESSEL::GetGroundspeedVector");
    // Only the horizon frame is modelled: x east, y up, z north.
    const bool done = vessel != nullptr && frame == FRAME_HORIZON;
    if (done) velocity = {{vessel->state.ve, vessel->state.vu, vessel->state.vn}};
    if (host.Logging()) {
        host.LogCall("VESSEL::GetGroundspeedVector", host.HandleName(handle_) + " " + Int(frame),
                     done ? "true " + FormatDouble(velocity.x) + " " + FormatDouble(velocity.y) + " " +
                                FormatDouble(velocity.z)
                          : std::string("false"));
    }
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
