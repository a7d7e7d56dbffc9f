/*
 * Hands out default-constructed image objects under shared ownership.
 */
#include "imaging/cPixImageRoot.h"

namespace pixmora {

std::shared_ptr<::pixmora::cPixImageEx> cPixImageRoot::cPixImageEx() const {
    // Qualified, since the bare name finds this method here.
    return std::make_shared<pixmora::cPixImageEx>();
}

} // namespace pixmora
