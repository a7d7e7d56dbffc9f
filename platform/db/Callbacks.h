// User functions, aggregates and collations that the application adds to a
// connection.
//
// The application implements `iFunction`, `IAggregateFunction` or `ICollation`
// and registers an object with `Connection::AddUserFunctions`,
// `AddUserAggregates` or `AddUserCollations`. `DefinedNames` lists the SQL
// names the object serves, joined by ","; the engine calls back with the
// zero-based position of the name in that list. The connection keeps the object
// alive as long as it is open.
//
// During a call, `UDF` reads the arguments (counted from 1) and sets the result.
// A callback that throws fails the statement with the exception's description.
#pragma once

#include <cstdint>
#include <string>

#include "platform/db/Value.h"

namespace db {

class UDF {
public:
    virtual ~UDF() = default;
    virtual int ParamCount() const = 0;
    // The engine's type code of argument i (1-based): 1 integer, 2 real,
    // 3 text, 4 blob, 5 NULL; 5 also for an argument that does not exist.
    virtual int ArgType(int i) const = 0;
    virtual double ArgDouble(int i) const = 0;
    virtual int64_t ArgLong(int i) const = 0;
    virtual std::u16string ArgText(int i) const = 0;
    virtual Value ArgValue(int i) const = 0;

    virtual void SetResultDouble(double value) = 0;
    virtual void SetResultText(const std::u16string& value) = 0;
    virtual void SetResultLong(int32_t value) = 0;
    virtual void SetResultValue(const Value& value) = 0;
    // Fails the statement with this message.
    virtual void SetResultError(const std::u16string& message) = 0;
    // Code 1 makes the result NULL; any other code fails the statement with
    // that engine result code.
    virtual void SetResultCode(int code) = 0;
};

class iFunction {
public:
    virtual ~iFunction() = default;
    virtual std::u16string DefinedNames() = 0;
    // A call that sets no result returns NULL.
    virtual void Callback(int ZeroBasedNameIndex, int ParamCount, UDF& udf) = 0;
};

class IAggregateFunction {
public:
    virtual ~IAggregateFunction() = default;
    virtual std::u16string DefinedNames() = 0;
    // Once per row of the group.
    virtual void CallbackStep(int ZeroBasedNameIndex, int ParamCount, UDF& udf) = 0;
    // Once at the end of every group, also of an empty one. The object keeps
    // its own state between the steps and the final call.
    virtual void CallbackFinal(int ZeroBasedNameIndex, UDF& udf) = 0;
};

class ICollation {
public:
    virtual ~ICollation() = default;
    virtual std::u16string DefinedNames() = 0;
    // Negative when text1 sorts first, 0 when equal, positive otherwise.
    virtual int CallbackCollate(int ZeroBasedNameIndex, const std::u16string& text1,
                                const std::u16string& text2) = 0;
};

} // namespace db
