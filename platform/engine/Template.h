#pragma once
#include <functional>
#include <map>
#include <string>

#include "platform/engine/Vec3.h"

class GameObject;
class Scene;

// A named builder of an object tree (a prefab). The content registers templates; game code keeps a
// `const Template*` in its fields and builds copies with Scene::instantiate. `markers` holds the local
// positions of named children the game needs to know without building a copy (a background's "top").
struct Template {
    std::string name;
    std::function<GameObject*(Scene&)> build;
    std::map<std::string, Vec3> markers;
};
