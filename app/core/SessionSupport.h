// Helpers shared by the files of ProjectSession: the failure trap of the
// command procedures, the reading of stored numbers and the grid's bulk
// append.
#pragma once

#include <cmath>
#include <cstdint>
#include <exception>
#include <new>
#include <optional>
#include <string_view>

#include "app/core/MessageService.h"
#include "gridlib/nodes/SuperNodes.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/db/Value.h"

namespace ferlan::session {

inline constexpr const char16_t* Source = u"ProjectSession";
inline constexpr const char16_t* NoticeTitle = u"提示消息";

// Runs a command procedure and shows its failure in the error box with the
// procedure's label; false when it failed.
template <class F>
bool Trapped(MessageService& messages, std::u16string_view label, F&& command) {
    try {
        command();
        return true;
    } catch (const base::ErrorInfo& e) {
        messages.ShowError(e, label);
    } catch (const std::bad_alloc&) {
        messages.ShowError(base::Err::OutOfMemory, u"Out of memory", Source, label);
    } catch (const std::exception& e) {
        messages.ShowError(base::Err::InvalidProcedureCall, base::Utf8ToUtf16(e.what()), Source, label);
    }
    return false;
}

// The number a stored value holds: numbers, and text that reads as one.
inline std::optional<double> NumberOf(const db::Value& v) {
    switch (v.Type()) {
    case db::ValueType::Integer:
    case db::ValueType::Real:
        return v.AsDouble();
    case db::ValueType::Text:
        return base::ParseNumber(v.TextView());
    default:
        return std::nullopt;
    }
}

// The stored value as a 32-bit integer; 0 for no number or one out of range.
inline int32_t ToLongOrZero(const db::Value& v) {
    const double d = NumberOf(v).value_or(0);
    return std::isfinite(d) && std::fabs(d) < 2147483647.0 ? base::CLng(d) : 0;
}

// Appends `count` blank nodes at the end of the store; the index of the first.
inline int32_t AppendNodes(tavorin::SuperNodes& nodes, int32_t count) {
    const int32_t first = nodes.AppendBlankNodes(count);
    if (first < 1)
        throw base::ErrorInfo(base::Err::OutOfMemory, u"No more rows can be added to the grid", Source);
    return first;
}

} // namespace ferlan::session
