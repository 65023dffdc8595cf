#pragma once
// The root of a screen's node tree.

#include "engine/Node.h"

namespace engine {

/// A scene spans the visible window; the Director runs one at a time.
class Scene : public Node {
public:
    /// A new empty scene the size of the window.
    static Scene* create();

protected:
    Scene();
};

}  // namespace engine
