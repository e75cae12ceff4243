/*
 * Turns a type's mangled name into a bare class name, or strips the mangled text itself when
 * demangling fails.
 */
#include "util/MonoSingleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Util {

std::string DemangledClassName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> raw(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string full = status == 0 && raw ? std::string(raw.get()) : std::string(type.name());
    // Strip namespaces, but not inside template arguments.
    size_t angle = full.find('<');
    // For a::Box<b::Item> the backward search starts at '<', giving Box<b::Item>.
    size_t colon = full.rfind("::", angle == std::string::npos ? std::string::npos : angle);
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

}  // namespace Util
