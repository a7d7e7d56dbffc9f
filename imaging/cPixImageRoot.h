// The factory of image objects: its one method returns a new cPixImageEx.
#pragma once

#include <memory>

#include "imaging/cPixImageEx.h"

namespace pixmora {

class cPixImageRoot {
public:
    std::shared_ptr<::pixmora::cPixImageEx> cPixImageEx() const;
};

} // namespace pixmora
