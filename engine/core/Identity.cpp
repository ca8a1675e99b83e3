/*
 * Fetches the program's names from the current context, making defaults if needed.
 */
#include "engine/core/Identity.hpp"

#include "engine/core/Context.hpp"

namespace engine {

Identity& Identity::current() { return Context::current().get<Identity>(); }

}  // namespace engine
