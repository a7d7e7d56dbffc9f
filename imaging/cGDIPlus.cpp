/*
 * Keeps one program-wide factory in a function-local static, built on first use, so even early
 * static initialisers can install it.
 */
#include "imaging/cGDIPlus.h"

#include <utility>

namespace pixmora {

namespace {
GDIPlusFactory& Factory() {
    static GDIPlusFactory factory;
    return factory;
}
} // namespace

void SetGDIPlusFactory(GDIPlusFactory factory) {
    Factory() = std::move(factory);
}

std::unique_ptr<cGDIPlus> NewGDIPlus() {
    const GDIPlusFactory& factory = Factory();
    return factory ? factory() : nullptr;
}

} // namespace pixmora
