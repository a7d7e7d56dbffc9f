// A bridge for calling C functions of a library loaded at run time.
//
// `CallFunc` loads a library by its file name (the historical zlib names stand
// for the system's zlib, see ZlibLibrary.h), resolves a function by name and
// calls it with up to sixteen integer arguments, giving the result as a typed
// value; `CallPointer` calls a bare function address. The calls and the
// callback entry points go through libffi. Arguments are pointer-sized
// integers, so that addresses and handles pass whole; a function that takes a
// 32-bit integer reads the low half, as the platform's calling convention
// defines. Callback entry points are addresses that outside C code can call
// like a function: they lead to a C function or to a method of an object.
//
// Failures raise base::ErrorInfo with the numbers of the table below and the
// source "cCDECL." followed by the member's name.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <variant>

namespace pixmora {

// The kind of result a call gives.
enum CallReturnType : int32_t {
    retByte = 0,     // unsigned 8-bit
    retInteger = 1,  // signed 16-bit
    retLong = 2,     // signed 32-bit
    retCurrency = 3, // 64-bit fixed point (value x 10,000)
    retSingle = 4,   // single-precision float
    retDouble = 5,   // double-precision float
    retSub = 6,      // none
};

struct Currency {
    int64_t Scaled = 0; // the value times 10,000
    bool operator==(const Currency&) const = default;
};
using CallResult = std::variant<std::monostate, uint8_t, int16_t, int32_t, Currency, float, double>;

// An object that a callback entry point made by CallbackObj leads to. The
// entry point passes its arguments in order and the cell whose value it
// returns to the caller.
class ICallbackObject {
public:
    virtual ~ICallbackObject() = default;
    virtual void CallbackMethod(int32_t nOrdinal, std::span<const intptr_t> Arguments, int32_t& Result) = 0;
};

class cCDECL {
public:
    static constexpr int32_t ErrDllLoad = static_cast<int32_t>(0x80040000u);
    static constexpr int32_t ErrFunctionNotFound = static_cast<int32_t>(0x80040001u);
    static constexpr int32_t ErrTooManyParamsFunc = static_cast<int32_t>(0x80040002u);
    static constexpr int32_t ErrTooManyParamsPointer = static_cast<int32_t>(0x80040003u);
    static constexpr int32_t ErrUnknownReturnType = static_cast<int32_t>(0x80040004u);
    static constexpr int32_t ErrInvalidCdeclParam = static_cast<int32_t>(0x80040005u);
    static constexpr int32_t ErrInvalidObjParam = static_cast<int32_t>(0x80040006u);

    cCDECL();
    ~cCDECL();
    cCDECL(const cCDECL&) = delete;
    cCDECL& operator=(const cCDECL&) = delete;

    // Kept for its callers. The platform has one C calling convention, which
    // passes the first arguments in registers already, so the switch does not
    // change how a call is made.
    bool FastCall() const { return fastCall_; }
    void SetFastCall(bool bValue) { fastCall_ = bValue; }
    // errno as the latest call left it (0 when it set none).
    uint32_t LastError() const { return lastError_; }

    CallResult CallFunc(const std::string& strDLL, int32_t ReturnType, const std::string& strFunction,
                        std::span<const intptr_t> ParamLongs = {});
    CallResult CallPointer(int32_t ReturnType, intptr_t fnAddress, std::span<const intptr_t> ParamLongs = {});

    // Slot nIndex (1-60) becomes an entry point taking nParams integer
    // arguments that calls the C function at nModFuncAddr with them and
    // returns its 32-bit result. A later call with the same index replaces it.
    intptr_t CallbackCdecl(intptr_t nModFuncAddr, int32_t nParams, int32_t nIndex);
    // The same, leading to objCallback->CallbackMethod(nOrdinal, ...). objType
    // and bCDECL have no meaning here: objects are reached through their
    // interface, and callers always remove their own arguments.
    intptr_t CallbackObj(int32_t objType, ICallbackObject* objCallback, int32_t nParams, int32_t nOrdinal,
                         bool bCDECL, int32_t nIndex);

private:
    struct Slot;
    CallResult CallCommon(int32_t ReturnType, std::span<const intptr_t> args);
    intptr_t MakeCallback(std::unique_ptr<Slot> slot, int32_t nIndex);

    bool fastCall_ = false;
    uint32_t lastError_ = 0;
    void* Library = nullptr;
    std::string LibraryName;
    std::string FunctionName;
    void* target_ = nullptr;
    std::array<std::unique_ptr<Slot>, 61> slots_;
};

} // namespace pixmora
