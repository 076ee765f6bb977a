#pragma once
// Lets content move between scenes and leave the game: a button or an animation event names one
// of these operations. Loads happen at the end of the frame.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

#include <string>

namespace engine {

class SceneSwitch : public Component {
public:
    void LoadScene(int number);
    void LoadSceneNamed(const std::string& name);
    void OpenPage(const std::string& name);
    void Quit();

    static void reflect(TypeBuilder<SceneSwitch>& t);
};

}  // namespace engine
