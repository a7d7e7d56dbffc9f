/*
 * Supplies the program's folder and one shared, stateless constructor, built on first use.
 */
#include "platform/db/Factory.h"

#include "platform/base/Files.h"

namespace db {

std::u16string AppObject::Path() const {
    return base::FromPath(base::AppPath());
}

const Constructor& Factory() {
    static const Constructor constructor;
    return constructor;
}

} // namespace db
