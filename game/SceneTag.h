#pragma once
#include <string_view>

#include "platform/engine/GameObject.h"

// The scene tags the game code sets and tests. The content's builders tag objects with textOf(tag); the game
// asks hasTag, so a misspelt tag does not compile.
enum class SceneTag {
    character,  // a fighter's root object
    cell,       // a grid cell
    enemygrid,  // the enemy's grid
    bullet,     // a projectile: any tag containing this text counts
};

constexpr std::string_view textOf(SceneTag tag) {
    switch (tag) {
        case SceneTag::character:
            return "character";
        case SceneTag::cell:
            return "cell";
        case SceneTag::enemygrid:
            return "enemygrid";
        case SceneTag::bullet:
            return "bullet";
    }
    return {};  // not reached: -Wswitch names any tag left out above
}

// Whether obj carries tag: the exact text, except for projectiles, whose tag only has to contain "bullet".
inline bool hasTag(const GameObject& obj, SceneTag tag) {
    if (tag == SceneTag::bullet) return obj.tag().find(textOf(tag)) != std::string::npos;
    return obj.tag() == textOf(tag);
}

inline void setTag(GameObject& obj, SceneTag tag) {
    obj.setTag(std::string(textOf(tag)));
}
