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

// Runs a host function as host code: what it allocates, and the host
// functions it calls, are the host's.
template <typename Call>
auto AsHost(Call call)
{
    bench::HostScope host;
    return call();
}

// One recorded answer of a query: what it was asked (key, mode) and what it
// gave back (result, and the values it wrote through its outputs).
template <typename Result>
struct Answer {
    unsigned generation = 0;
    const void* key = nullptr;
    int mode = 0;
    Result result{};
    double values[3] = {0, 0, 0};
};

// A query of the draw: counted as a host call, then answered from the
// answer recorded for the same key and mode while the replay is on, else by
// the simulator (and recorded when the call is recordable). A query writes
// its outputs only when its result is true or non-null; so does the replay.
template <typename Result, typename Ask, typename... Outputs>
Result Query(Answer<Result>& answer, const void* key, int mode, bool recordable, Ask ask, Outputs&... outputs)
{
    bench::NoteHostCall();
    if (recordable && Replaying && answer.generation == Generation && answer.key == key && answer.mode == mode) {
        int i = 0;
        if (answer.result) ((outputs = answer.values[i++]), ...);
        return answer.result;
    }
    const Result result = AsHost(ask);
    if (recordable) {
        answer.generation = Generation;
        answer.key = key;
        answer.mode = mode;
        answer.result = result;
        int i = 0;
        if (result) ((answer.values[i++] = outputs), ...);
    }
    return result;
}

}  // namespace

namespace bench {

void SetReplay(bool on) { Replaying = on; }
void ClearReplay() { ++Generation; }

}  // namespace bench

// ---- The draw's queries, replayable ---------------------------------------------

extern "C" bool __real__Z12oapiIsVesselPv(OBJHANDLE handle);
extern "C" bool __wrap__Z12oapiIsVesselPv(OBJHANDLE handle)
{
    static Answer<bool> answer;
    return Query(answer, handle, 0, true, [&] { return __real__Z12oapiIsVesselPv(handle); });
}

extern "C" double __real__Z11oapiGetSizePv(OBJHANDLE handle);
extern "C" double __wrap__Z11oapiGetSizePv(OBJHANDLE handle)
{
    static Answer<double> answer;
    return Query(answer, handle, 0, true, [&] { return __real__Z11oapiGetSizePv(handle); });
}

extern "C" int __real__Z14oapiGetHeadingPvPd(OBJHANDLE handle, double* heading);
extern "C" int __wrap__Z14oapiGetHeadingPvPd(OBJHANDLE handle, double* heading)
{
    static Answer<int> answer;
    double ignored = 0;
    return Query(answer, handle, 0, heading != nullptr, [&] { return __real__Z14oapiGetHeadingPvPd(handle, heading); },
                 heading != nullptr ? *heading : ignored);
}

extern "C" int __real__Z15oapiCockpitModev();
extern "C" int __wrap__Z15oapiCockpitModev()
{
    static Answer<int> answer;
    return Query(answer, nullptr, 0, true, [] { return __real__Z15oapiCockpitModev(); });
}

extern "C" OBJHANDLE __real__ZNK6VESSEL13GetSurfaceRefEv(const VESSEL* vessel);
extern "C" OBJHANDLE __wrap__ZNK6VESSEL13GetSurfaceRefEv(const VESSEL* vessel)
{
    static Answer<OBJHANDLE> answer;
    return Query(answer, vessel, 0, true, [&] { return __real__ZNK6VESSEL13GetSurfaceRefEv(vessel); });
}

extern "C" bool __real__ZNK6VESSEL20GetGroundspeedVectorE8REFFRAMER7VECTOR3(const VESSEL* vessel, REFFRAME frame,
                                                                             VECTOR3& velocity);
extern "C" bool __wrap__ZNK6VESSEL20GetGroundspeedVectorE8REFFRAMER7VECTOR3(const VESSEL* vessel, REFFRAME frame,
                                                                             VECTOR3& velocity)
{
    static Answer<bool> answer;
    return Query(
        answer, vessel, frame, true,
        [&] { return __real__ZNK6VESSEL20GetGroundspeedVectorE8REFFRAMER7VECTOR3(vessel, frame, velocity); },
        velocity.x, velocity.y, velocity.z);
}

extern "C" double __real__ZN6VESSEL11GetAltitudeE12AltitudeModePi(VESSEL* vessel, AltitudeMode mode,
                                                                    int* resolution);
extern "C" double __wrap__ZN6VESSEL11GetAltitudeE12AltitudeModePi(VESSEL* vessel, AltitudeMode mode,
                                                                    int* resolution)
{
    static Answer<double> answer;
    // Only the draw's form of the call, without a resolution to fill.
    return Query(answer, vessel, mode, resolution == nullptr,
                 [&] { return __real__ZN6VESSEL11GetAltitudeE12AltitudeModePi(vessel, mode, resolution); });
}

extern "C" double __real__ZNK6VESSEL11GetCOG_elevEv(const VESSEL* vessel);
extern "C" double __wrap__ZNK6VESSEL11GetCOG_elevEv(const VESSEL* vessel)
{
    static Answer<double> answer;
    return Query(answer, vessel, 0, true, [&] { return __real__ZNK6VESSEL11GetCOG_elevEv(vessel); });
}

extern "C" OBJHANDLE __real__ZNK6VESSEL9GetEquPosERdS0_S0_(const VESSEL* vessel, double& longitude, double& latitude,
                                                            double& radius);
extern "C" OBJHANDLE __wrap__ZNK6VESSEL9GetEquPosERdS0_S0_(const VESSEL* vessel, double& longitude, double& latitude,
                                                            double& radius)
{
    static Answer<OBJHANDLE> answer;
    return Query(
        answer, vessel, 0, true,
        [&] { return __real__ZNK6VESSEL9GetEquPosERdS0_S0_(vessel, longitude, latitude, radius); }, longitude,
        latitude, radius);
}

extern "C" double __real__ZNK6VESSEL7GetBankEv(const VESSEL* vessel);
extern "C" double __wrap__ZNK6VESSEL7GetBankEv(const VESSEL* vessel)
{
    static Answer<double> answer;
    return Query(answer, vessel, 0, true, [&] { return __real__ZNK6VESSEL7GetBankEv(vessel); });
}

extern "C" double __real__ZNK6VESSEL8GetPitchEv(const VESSEL* vessel);
extern "C" double __wrap__ZNK6VESSEL8GetPitchEv(const VESSEL* vessel)
{
    static Answer<double> answer;
    return Query(answer, vessel, 0, true, [&] { return __real__ZNK6VESSEL8GetPitchEv(vessel); });
}

// A hook that always hands on to the simulator.
#define PASS_THROUGH(result_type, name, params, args)                \
    extern "C" result_type __real_##name params;                     \
    extern "C" result_type __wrap_##name params                      \
    {                                                                \
        bench::NoteHostCall();                                       \
        return AsHost([&] { return __real_##name args; });           \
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
