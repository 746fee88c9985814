#include "engine/services/Services.h"

namespace engine {

Services::Services() = default;
Services::~Services() = default;

}  // namespace engine
