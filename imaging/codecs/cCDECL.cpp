/*
 * Calls C functions whose signatures are chosen at run time, and makes C entry points that lead
 * back to a function or an object. CallFunc and CallPointer settle target_ and pass on to
 * CallCommon, which runs it through libffi and converts the raw result. CallbackCdecl and
 * CallbackObj fill a Slot, and MakeCallback gives it a closure whose code address the caller can
 * hand to C code. The slots belong to the cCDECL object, so such an address dies with it, or when
 * its index is used again.
 */
#include "imaging/codecs/cCDECL.h"

#include <dlfcn.h>
#include <ffi.h>

#include <cerrno>
#include <vector>

#include "imaging/codecs/ZlibLibrary.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Text.h"

namespace pixmora {
namespace {

constexpr std::size_t MaxArguments = 16;
constexpr int32_t MaxCallbackParams = 60;
constexpr int32_t CallbackSlots = 60;

[[noreturn]] void Raise(int32_t number, const char16_t* description, const char16_t* member) {
    throw base::ErrorInfo(number, description, std::u16string(u"cCDECL.") + member);
}

ffi_type* ResultType(int32_t kind) {
    switch (kind) {
    case retByte:
        return &ffi_type_uint8;
    case retInteger:
        return &ffi_type_sint16;
    case retLong:
        return &ffi_type_sint32;
    case retCurrency:
        return &ffi_type_sint64;
    case retSingle:
        return &ffi_type_float;
    case retDouble:
        return &ffi_type_double;
    default:
        return &ffi_type_void;
    }
}

// Calls fn with pointer-sized integer arguments; the raw result lands in
// `result` (at least one ffi_arg wide).
bool FfiCall(void* fn, ffi_type* rtype, std::span<const intptr_t> args, void* result) {
    // libffi takes the address of each argument, so the values are first widened into an array of
    // their own, which must not grow once pointers into it are taken.
    std::vector<ffi_type*> types(args.size(), &ffi_type_sint64);
    std::vector<int64_t> values(args.begin(), args.end());
    std::vector<void*> pointers(args.size());
    for (std::size_t i = 0; i < args.size(); ++i)
        pointers[i] = &values[i];
    ffi_cif cif;
    if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, static_cast<unsigned>(args.size()), rtype, types.data()) !=
        FFI_OK)
        return false;
    ffi_call(&cif, reinterpret_cast<void (*)()>(fn), result, pointers.data());
    return true;
}

} // namespace

// One callback entry point: a libffi closure and what it leads to.
struct cCDECL::Slot {
    ffi_closure* Closure = nullptr;
    void* Code = nullptr;
    // The closure refers to this call description, and the description to ArgTypes, so both live
    // in the slot as long as the closure does.
    ffi_cif Cif{};
    std::vector<ffi_type*> ArgTypes;
    void* Function = nullptr;
    ICallbackObject* Object = nullptr;
    int32_t Ordinal = 0;

    ~Slot() {
        if (Closure)
            ffi_closure_free(Closure);
    }

    // libffi runs this when C code calls the closure's address; user is the slot given when the
    // closure was prepared. The result is written as a full ffi_sarg because libffi expects
    // integer results narrower than a register to be widened.
    static void Enter(ffi_cif* cif, void* ret, void** args, void* user) {
        auto* slot = static_cast<Slot*>(user);
        std::vector<intptr_t> values(cif->nargs);
        for (unsigned i = 0; i < cif->nargs; ++i)
            values[i] = static_cast<intptr_t>(*static_cast<int64_t*>(args[i]));
        // Stays 0 when the call to Function cannot be prepared.
        int32_t result = 0;
        try {
            if (slot->Object) {
                slot->Object->CallbackMethod(slot->Ordinal, values, result);
            } else {
                ffi_arg raw = 0;
                if (FfiCall(slot->Function, &ffi_type_sint32, values, &raw))
                    result = static_cast<int32_t>(raw);
            }
        } catch (...) {
            // Nothing may unwind into the C caller.
            result = 0;
        }
        *static_cast<ffi_sarg*>(ret) = result;
    }
};

cCDECL::cCDECL() = default;

cCDECL::~cCDECL() {
    // The closures are freed before the library is unloaded.
    for (auto& s : slots_)
        s.reset();
    if (Library)
        dlclose(Library);
}

CallResult cCDECL::CallFunc(const std::string& strDLL, int32_t ReturnType, const std::string& strFunction,
                            std::span<const intptr_t> ParamLongs) {
    bool changed = false;
    // Names are compared as the caller gave them, ignoring case. So "zlib1.dll" followed by
    // "zlib.dll" counts as a change, although both load the same system file.
    if (!Library || !base::EqualsNoCase(base::Utf8ToUtf16(strDLL), base::Utf8ToUtf16(LibraryName))) {
        // The new library is opened before the old one is closed, so a failed load leaves the
        // current library and function in place.
        void* handle = dlopen(codecs::SystemLibraryName(strDLL).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            Raise(ErrDllLoad, u"DLL failed load", u"CallFunc");
        if (Library)
            dlclose(Library);
        Library = handle;
        LibraryName = strDLL;
        changed = true;
    }
    if (changed || strFunction != FunctionName) {
        // Shared objects export by name only, so an ordinal ("#n") is never found.
        void* address =
            strFunction.empty() || strFunction[0] == '#' ? nullptr : dlsym(Library, strFunction.c_str());
        if (!address)
            Raise(ErrFunctionNotFound, u"Function not found", u"CallFunc");
        target_ = address;
        FunctionName = strFunction;
    }
    // Checked after loading and lookup, so a missing library or function is reported ahead of too
    // many arguments.
    if (ParamLongs.size() > MaxArguments)
        Raise(ErrTooManyParamsFunc, u"Too many parameters", u"CallFunc");
    return CallCommon(ReturnType, ParamLongs);
}

CallResult cCDECL::CallPointer(int32_t ReturnType, intptr_t fnAddress, std::span<const intptr_t> ParamLongs) {
    if (ParamLongs.size() > MaxArguments)
        Raise(ErrTooManyParamsPointer, u"Too many parameters", u"CallPointer");
    // With the cached name gone, a later CallFunc that names a function looks it up again instead
    // of calling this address.
    FunctionName.clear();
    target_ = reinterpret_cast<void*>(fnAddress);
    return CallCommon(ReturnType, ParamLongs);
}

CallResult cCDECL::CallCommon(int32_t ReturnType, std::span<const intptr_t> args) {
    if (ReturnType < retByte || ReturnType > retSub)
        Raise(ErrUnknownReturnType, u"Unknown return type", u"CallCommon");
    union {
        ffi_arg Integer;
        int64_t Wide;
        float Single;
        double Double;
    } raw{};
    // Cleared first and read straight after the call, so that lastError_ reflects the call and not
    // an earlier failure.
    errno = 0;
    const bool called = FfiCall(target_, ResultType(ReturnType), args, &raw);
    lastError_ = static_cast<uint32_t>(errno);
    if (!called)
        return {};
    // Integer results arrive widened to an ffi_arg and are cut back to their own width: for
    // retInteger, low bits of 0xFFFF give -1.
    switch (ReturnType) {
    case retByte:
        return static_cast<uint8_t>(raw.Integer);
    case retInteger:
        return static_cast<int16_t>(raw.Integer);
    case retLong:
        return static_cast<int32_t>(raw.Integer);
    case retCurrency:
        return Currency{raw.Wide};
    case retSingle:
        return raw.Single;
    case retDouble:
        return raw.Double;
    default:
        return {};
    }
}

// Takes ownership of the slot. If a step fails, the exception destroys the slot and its closure,
// and the callback already held at nIndex stays usable. On success that older callback is freed,
// so C code must no longer hold its address.
intptr_t cCDECL::MakeCallback(std::unique_ptr<Slot> slot, int32_t nIndex) {
    slot->Closure = static_cast<ffi_closure*>(ffi_closure_alloc(sizeof(ffi_closure), &slot->Code));
    if (!slot->Closure)
        throw std::bad_alloc();
    // The closure keeps the raw slot pointer; moving the unique_ptr into slots_ below does not
    // move the Slot itself, so the pointer stays good.
    if (ffi_prep_cif(&slot->Cif, FFI_DEFAULT_ABI, static_cast<unsigned>(slot->ArgTypes.size()),
                     &ffi_type_sint32, slot->ArgTypes.data()) != FFI_OK ||
        ffi_prep_closure_loc(slot->Closure, &slot->Cif, &Slot::Enter, slot.get(), slot->Code) != FFI_OK)
        throw std::bad_alloc();
    const auto address = reinterpret_cast<intptr_t>(slot->Code);
    slots_[static_cast<std::size_t>(nIndex)] = std::move(slot);
    return address;
}

intptr_t cCDECL::CallbackCdecl(intptr_t nModFuncAddr, int32_t nParams, int32_t nIndex) {
    // Indexes run from 1 to 60 and are used unshifted in slots_.
    if (nIndex < 1 || nIndex > CallbackSlots || nParams > MaxCallbackParams || nParams < 0)
        Raise(ErrInvalidCdeclParam, u"Invalid parameter", u"CallbackCdecl");
    auto slot = std::make_unique<Slot>();
    slot->ArgTypes.assign(static_cast<std::size_t>(nParams), &ffi_type_sint64);
    slot->Function = reinterpret_cast<void*>(nModFuncAddr);
    return MakeCallback(std::move(slot), nIndex);
}

intptr_t cCDECL::CallbackObj(int32_t /*objType*/, ICallbackObject* objCallback, int32_t nParams,
                             int32_t nOrdinal, bool /*bCDECL*/, int32_t nIndex) {
    if (nIndex < 1 || nIndex > CallbackSlots || nParams > MaxCallbackParams || nParams < 0 || !objCallback)
        Raise(ErrInvalidObjParam, u"Invalid parameter", u"CallbackObj");
    auto slot = std::make_unique<Slot>();
    slot->ArgTypes.assign(static_cast<std::size_t>(nParams), &ffi_type_sint64);
    // The object is not owned and must outlive the callback. Setting it makes Slot::Enter call the
    // object rather than Function, with the ordinal telling it which callback was entered.
    slot->Object = objCallback;
    slot->Ordinal = nOrdinal;
    return MakeCallback(std::move(slot), nIndex);
}

} // namespace pixmora
