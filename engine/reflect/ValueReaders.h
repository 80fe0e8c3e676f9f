#pragma once

#include "engine/reflect/DataValue.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct Color;

// Conversions from content values shared by the field kinds, the loader and the
// operation binder. Each returns false and sets `problem` ("expected ..., found ...").
namespace ValueReaders {

bool readBool(const DataValue& v, bool& out, std::string& problem);
// `what` names the value in the message: "an integer", "a layer number".
bool readInt32(const DataValue& v, int32_t& out, std::string& problem, const char* what);
// Finite numbers within the range of float.
bool readFloat(const DataValue& v, float& out, std::string& problem, const char* what);
// An array of exactly `n` numbers; `badElement` is the index of a wrong element,
// or n when the array itself is wrong.
bool readFloats(const DataValue& v, float* out, size_t n, std::string& problem, size_t& badElement,
                const char* what);
bool readString(const DataValue& v, std::string& out, std::string& problem);
// An enum value by name or number.
bool readEnum(const DataValue& v, const std::vector<std::pair<std::string, int>>& names, int& out,
              std::string& problem);
// [r, g, b], [r, g, b, a], "#RRGGBB" or "#RRGGBBAA".
bool readColor(const DataValue& v, Color& out, std::string& problem, size_t& badElement);

} // namespace ValueReaders

} // namespace engine
