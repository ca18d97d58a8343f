// The host functions the module calls, seen through the linker's symbol
// wrapping: cmake/Bench.cmake links the program with --wrap=NAME for each
// NAME below, so the module's calls reach __wrap_NAME here and the simulator's
// function is __real_NAME. Each hook counts the call and runs the simulator's
// function as host code; the draw's queries can also answer from a record of
// an earlier answer (the replayed host).
//
// The names are the Itanium C++ ABI names of the declarations in
// host/host_api.h; a member function takes the object as its first argument.
// A name that no longer matches its declaration fails the link.
#include "bench/bench.h"

namespace {

bool Replaying = false;
// Bumped by ClearReplay: an answer recorded under an older value is stale.
unsigned Generation = 1;

// One recorded answer of a query: what it was asked (key, mode) and what it
// gave back (result, handle, values).
struct Answer {
    unsigned generation = 0;
    const void* key = nullptr;
    int mode = 0;
    bool result = false;
    const void* handle = nullptr;
    double values[3] = {0, 0, 0};

    bool Fits(const void* asked, int asked_mode = 0) const
    {
        return Replaying && generation == Generation && key == asked && mode == asked_mode;
    }
    void Keep(const void* asked, int asked_mode = 0)
    {
        generation = Generation;
        key = asked;
        mode = asked_mode;
    }
};

Answer IsVesselAnswer, SizeAnswer, HeadingAnswer, CockpitAnswer, SurfaceRefAnswer, GroundspeedAnswer, AltitudeAnswer,
    CogAnswer, EquPosAnswer, BankAnswer, PitchAnswer;

}  // namespace

namespace bench {

void SetReplay(bool on) { Replaying = on; }
void ClearReplay() { ++Generation; }

}  // namespace bench

// A hook that always hands on to the simulator.
#define PASS_THROUGH(result_type, name, params, args)     \
    extern "C" result_type __real_##name params;          \
    extern "C" result_type __wrap_##name params           \
    {                                                     \
        bench::NoteHostCall();                            \
        bench::HostScope host;                            \
        return __real_##name args;                        \
    }

// ---- The draw's queries, replayable ---------------------------------------------

extern "C" bool __real__Z12oapiIsVesselPv(OBJHANDLE handle);
extern "C" bool __wrap__Z12oapiIsVesselPv(OBJHANDLE handle)
{
    bench::NoteHostCall();
    Answer& a = IsVesselAnswer;
    if (a.Fits(handle)) return a.result;
    bench::HostScope host;
    a.result = __real__Z12oapiIsVesselPv(handle);
    a.Keep(handle);
    return a.result;
}

extern "C" double __real__Z11oapiGetSizePv(OBJHANDLE handle);
extern "C" double __wrap__Z11oapiGetSizePv(OBJHANDLE handle)
{
    bench::NoteHostCall();
    Answer& a = SizeAnswer;
    if (a.Fits(handle)) return a.values[0];
    bench::HostScope host;
    a.values[0] = __real__Z11oapiGetSizePv(handle);
    a.Keep(handle);
    return a.values[0];
}

extern "C" int __real__Z14oapiGetHeadingPvPd(OBJHANDLE handle, double* heading);
extern "C" int __wrap__Z14oapiGetHeadingPvPd(OBJHANDLE handle, double* heading)
{
    bench::NoteHostCall();
    Answer& a = HeadingAnswer;
    if (heading != nullptr && a.Fits(handle)) {
        if (a.result) *heading = a.values[0];
        return a.result;
    }
    bench::HostScope host;
    const int result = __real__Z14oapiGetHeadingPvPd(handle, heading);
    if (heading != nullptr) {
        a.result = result;
        a.values[0] = *heading;
        a.Keep(handle);
    }
    return result;
}

extern "C" int __real__Z15oapiCockpitModev();
extern "C" int __wrap__Z15oapiCockpitModev()
{
    bench::NoteHostCall();
    Answer& a = CockpitAnswer;
    if (a.Fits(nullptr)) return a.mode;
    bench::HostScope host;
    const int mode = __real__Z15oapiCockpitModev();
    a.Keep(nullptr, mode);
    return mode;
}

extern "C" OBJHANDLE __real__ZNK6VESSEL13GetSurfaceRefEv(const VESSEL* vessel);
extern "C" OBJHANDLE __wrap__ZNK6VESSEL13GetSurfaceRefEv(const VESSEL* vessel)
{
    bench::NoteHostCall();
    Answer& a = SurfaceRefAnswer;
    if (a.Fits(vessel)) return const_cast<void*>(a.handle);
    bench::HostScope host;
    a.handle = __real__ZNK6VESSEL13GetSurfaceRefEv(vessel);
    a.Keep(vessel);
    return const_cast<void*>(a.handle);
}

extern "C" bool __real__ZNK6VESSEL20GetGroundspeedVectorE8REFFRAMER7VECTOR3(const VESSEL* vessel, REFFRAME frame,
                                                                             VECTOR3& velocity);
extern "C" bool __wrap__ZNK6VESSEL20GetGroundspeedVectorE8REFFRAMER7VECTOR3(const VESSEL* vessel, REFFRAME frame,
                                                                             VECTOR3& velocity)
{
    bench::NoteHostCall();
    Answer& a = GroundspeedAnswer;
    if (a.Fits(vessel, frame)) {
        velocity.x = a.values[0];
        velocity.y = a.values[1];
        velocity.z = a.values[2];
        return a.result;
    }
    bench::HostScope host;
    a.result = __real__ZNK6VESSEL20GetGroundspeedVectorE8REFFRAMER7VECTOR3(vessel, frame, velocity);
    a.values[0] = velocity.x;
    a.values[1] = velocity.y;
    a.values[2] = velocity.z;
    a.Keep(vessel, frame);
    return a.result;
}

extern "C" double __real__ZN6VESSEL11GetAltitudeE12AltitudeModePi(VESSEL* vessel, AltitudeMode mode,
                                                                    int* resolution);
extern "C" double __wrap__ZN6VESSEL11GetAltitudeE12AltitudeModePi(VESSEL* vessel, AltitudeMode mode,
                                                                    int* resolution)
{
    bench::NoteHostCall();
    Answer& a = AltitudeAnswer;
    // Only the draw's form of the call, without a resolution to fill.
    if (resolution == nullptr && a.Fits(vessel, mode)) return a.values[0];
    bench::HostScope host;
    const double altitude = __real__ZN6VESSEL11GetAltitudeE12AltitudeModePi(vessel, mode, resolution);
    if (resolution == nullptr) {
        a.values[0] = altitude;
        a.Keep(vessel, mode);
    }
    return altitude;
}

extern "C" double __real__ZNK6VESSEL11GetCOG_elevEv(const VESSEL* vessel);
extern "C" double __wrap__ZNK6VESSEL11GetCOG_elevEv(const VESSEL* vessel)
{
    bench::NoteHostCall();
    Answer& a = CogAnswer;
    if (a.Fits(vessel)) return a.values[0];
    bench::HostScope host;
    a.values[0] = __real__ZNK6VESSEL11GetCOG_elevEv(vessel);
    a.Keep(vessel);
    return a.values[0];
}

extern "C" OBJHANDLE __real__ZNK6VESSEL9GetEquPosERdS0_S0_(const VESSEL* vessel, double& longitude, double& latitude,
                                                            double& radius);
extern "C" OBJHANDLE __wrap__ZNK6VESSEL9GetEquPosERdS0_S0_(const VESSEL* vessel, double& longitude, double& latitude,
                                                            double& radius)
{
    bench::NoteHostCall();
    Answer& a = EquPosAnswer;
    if (a.Fits(vessel)) {
        // The host writes the three values only when it has a position.
        if (a.handle != nullptr) {
            longitude = a.values[0];
            latitude = a.values[1];
            radius = a.values[2];
        }
        return const_cast<void*>(a.handle);
    }
    bench::HostScope host;
    a.handle = __real__ZNK6VESSEL9GetEquPosERdS0_S0_(vessel, longitude, latitude, radius);
    a.values[0] = longitude;
    a.values[1] = latitude;
    a.values[2] = radius;
    a.Keep(vessel);
    return const_cast<void*>(a.handle);
}

extern "C" double __real__ZNK6VESSEL7GetBankEv(const VESSEL* vessel);
extern "C" double __wrap__ZNK6VESSEL7GetBankEv(const VESSEL* vessel)
{
    bench::NoteHostCall();
    Answer& a = BankAnswer;
    if (a.Fits(vessel)) return a.values[0];
    bench::HostScope host;
    a.values[0] = __real__ZNK6VESSEL7GetBankEv(vessel);
    a.Keep(vessel);
    return a.values[0];
}

extern "C" double __real__ZNK6VESSEL8GetPitchEv(const VESSEL* vessel);
extern "C" double __wrap__ZNK6VESSEL8GetPitchEv(const VESSEL* vessel)
{
    bench::NoteHostCall();
    Answer& a = PitchAnswer;
    if (a.Fits(vessel)) return a.values[0];
    bench::HostScope host;
    a.values[0] = __real__ZNK6VESSEL8GetPitchEv(vessel);
    a.Keep(vessel);
    return a.values[0];
}

// ---- Everything else the module calls ------------------------------------------------

PASS_THROUGH(void, _Z7InitLibP11HINSTANCE__, (HINSTANCE module), (module))
PASS_THROUGH(int, _Z8Date2IntPc, (char* date), (date))
PASS_THROUGH(int, _Z19oapiRegisterMFDModeR13MFDMODESPECEX, (MFDMODESPECEX & record), (record))
PASS_THROUGH(bool, _Z21oapiUnregisterMFDModei, (int mode), (mode))
PASS_THROUGH(OBJHANDLE, _Z19oapiGetObjectByNamePc, (char* name), (name))
PASS_THROUGH(OBJHANDLE, _ZNK6VESSEL9GetHandleEv, (const VESSEL* vessel), (vessel))
PASS_THROUGH(FILEHANDLE, _Z12oapiOpenFilePKc14FileAccessMode8PathRoot,
             (const char* name, FileAccessMode mode, PathRoot root), (name, mode, root))
PASS_THROUGH(void, _Z13oapiCloseFilePv14FileAccessMode, (FILEHANDLE file, FileAccessMode mode), (file, mode))
PASS_THROUGH(bool, _Z17oapiReadItem_boolPvPcRb, (FILEHANDLE file, char* key, bool& value), (file, key, value))
PASS_THROUGH(bool, _Z19oapiReadItem_stringPvPcS0_, (FILEHANDLE file, char* key, char* value),
             (file, key, value))
PASS_THROUGH(void, _Z18oapiWriteItem_boolPvPcb, (FILEHANDLE file, char* key, bool value), (file, key, value))
PASS_THROUGH(void, _Z20oapiWriteItem_stringPvPcS0_, (FILEHANDLE file, char* key, char* value),
             (file, key, value))
PASS_THROUGH(void, _Z24oapiWriteScenario_stringPvPcS0_, (FILEHANDLE scenario, char* key, char* value),
             (scenario, key, value))
PASS_THROUGH(bool, _Z25oapiReadScenario_nextlinePvRPc, (FILEHANDLE scenario, char*& line), (scenario, line))
PASS_THROUGH(oapi::Font*, _Z14oapiCreateFontibPc9FontStyle, (int height, bool proportional, char* face, FontStyle style),
             (height, proportional, face, style))
PASS_THROUGH(oapi::Pen*, _Z13oapiCreatePeniij, (int style, int width, DWORD colour), (style, width, colour))
PASS_THROUGH(oapi::Brush*, _Z15oapiCreateBrushj, (DWORD colour), (colour))
PASS_THROUGH(void, _Z15oapiReleaseFontPN4oapi4FontE, (oapi::Font * font), (font))
PASS_THROUGH(void, _Z14oapiReleasePenPN4oapi3PenE, (oapi::Pen * pen), (pen))
PASS_THROUGH(void, _Z16oapiReleaseBrushPN4oapi5BrushE, (oapi::Brush * brush), (brush))
PASS_THROUGH(void, _Z16oapiOpenInputBoxPcPFbPvS_S0_ES_iS0_,
             (char* title, Input_Clbk handler, char* initial, int length, void* user_data),
             (title, handler, initial, length, user_data))
PASS_THROUGH(void, _ZN3MFD17InvalidateDisplayEv, (MFD * instance), (instance))
PASS_THROUGH(void, _ZN3MFD17InvalidateButtonsEv, (MFD * instance), (instance))
