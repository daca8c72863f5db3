#pragma once

#include "toolkit/geometry.h"

namespace testing_support {

// The toolkit's own places and areas serve tests, benchmarks and fuzz targets too.
using toolkit::Point;
using toolkit::Rect;

}  // namespace testing_support
