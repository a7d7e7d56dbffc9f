// The shipped SQL scripts of data/ccdata read as text and built into
// in-memory databases, and the sample project's script, for tests and
// benchmarks alike.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "platform/base/Text.h"
#include "platform/db/Connection.h"
#include "platform/db/Factory.h"

namespace ferlan::test {

inline std::u16string ReadSqlFile(const std::string& name) {
    std::ifstream in(std::string(FERLAN_SOURCE_DIR) + "/data/ccdata/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return base::Utf8ToUtf16(text.str());
}

// The script the build makes the sample project from (data/sample).
inline std::u16string SampleProjectScript() {
    std::ifstream in(std::string(FERLAN_SOURCE_DIR) + "/data/sample/sample.sql", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return base::Utf8ToUtf16(text.str());
}

// An in-memory database made from one of the shipped SQL scripts.
inline db::Connection DatabaseFromSql(const std::string& name) {
    db::Connection conn = db::Factory().NewConnection();
    conn.CreateDatabase(u":memory:", u"");
    conn.Execute(ReadSqlFile(name));
    return conn;
}

} // namespace ferlan::test
