// The entry point of the database layer: makes connections, the file-system
// object and text comparers.
//
// `Factory()` returns the one constructor of the process (it holds no state of
// its own; every object it makes is independent).
#pragma once

#include <string>

#include "platform/db/Connection.h"
#include "platform/db/FileSystem.h"
#include "platform/db/StringComparer.h"

namespace db {

// The program object; `Path` is the program's folder.
class AppObject {
public:
    std::u16string Path() const;
};

class Constructor {
public:
    // A connection without a database.
    Connection NewConnection() const { return Connection(); }
    db::FileSystem NewFileSystem() const { return db::FileSystem(); }
    StringComparer NewStringComparer() const { return StringComparer(); }
    db::AppObject AppObject() const { return db::AppObject(); }
};

const Constructor& Factory();

} // namespace db
