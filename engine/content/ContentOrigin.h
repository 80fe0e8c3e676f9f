#pragma once

#include <string>

namespace engine {

class GameObject;

// Where an object placed from another file was written: that file's content name
// and the JSON pointer of the object in it ("/object").
struct ContentOrigin {
    const GameObject* object = nullptr;
    std::string file;
    std::string where;
};

} // namespace engine
