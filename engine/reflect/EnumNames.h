#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine {

// Names of an enum's values, for fields and operation parameters of enum type.
// Specialise for each enum a component exposes:
//   template <> struct EnumNames<FadingMode> { static std::vector<std::pair<std::string,int>> get(); };
template <class E> struct EnumNames;

} // namespace engine
