// Error numbers raised by the database layer.
//
// Every failure of the layer throws base::ErrorInfo. Failures reported by the
// engine carry `Base` plus the engine's primary result code, with the engine's
// message as description; the layer's own failures use the numbers below.
// No description ever contains a database key.
#pragma once

#include <cstdint>

#include "platform/base/ErrorInfo.h"

namespace db::Err {

inline constexpr int32_t Base = base::Err::ObjectErrorBase + 0x2000;
// Engine result codes as error numbers.
inline constexpr int32_t Sql = Base + 1;  // SQL error or missing database
inline constexpr int32_t Busy = Base + 5; // the file is locked by another connection
inline constexpr int32_t Locked = Base + 6;
inline constexpr int32_t NoMemory = Base + 7;
inline constexpr int32_t ReadOnly = Base + 8;
inline constexpr int32_t IoError = Base + 10;
inline constexpr int32_t Corrupt = Base + 11; // the file is damaged
inline constexpr int32_t Full = Base + 13;    // the disk or the database is full
inline constexpr int32_t CantOpen = Base + 14;
inline constexpr int32_t Constraint = Base + 19;
inline constexpr int32_t Mismatch = Base + 20;
inline constexpr int32_t Misuse = Base + 21;
inline constexpr int32_t NotADatabase = Base + 26; // not a database, or another key
// The layer's own failures.
inline constexpr int32_t NotOpen = Base + 0x100;      // the connection has no database
inline constexpr int32_t NoCurrentRow = Base + 0x101; // EOF, or an empty record set
inline constexpr int32_t NotUpdatable = Base + 0x102; // the rows do not come from one table
inline constexpr int32_t NoTransaction = Base + 0x103;
inline constexpr int32_t AlreadyExists = Base + 0x104;
inline constexpr int32_t UnknownField = base::Err::SubscriptOutOfRange;

// The number for an engine result code (extended codes are reduced to their
// primary code).
int32_t FromEngineCode(int code);

} // namespace db::Err
