/*
 * Defines the conversion of a Single to text; calling it throws.
 */
#include "console/number_format.h"

#include <stdexcept>

namespace vx {

Big5Text numberText(Single) { throw std::logic_error("numberText not built yet"); }

}  // namespace vx
