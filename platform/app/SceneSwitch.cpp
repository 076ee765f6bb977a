/*
 * Forwards scene, page and quit requests from content to the world's Application, dropping the
 * returned success flags, so the caller is not told of a refusal.
 */
#include "platform/app/SceneSwitch.h"

#include "platform/app/Application.h"

namespace engine {

void SceneSwitch::LoadScene(int number) { app(world()).loadScene(number); }
void SceneSwitch::LoadSceneNamed(const std::string& name) { app(world()).loadScene(name); }
void SceneSwitch::OpenPage(const std::string& name) { app(world()).openPage(name); }
void SceneSwitch::Quit() { app(world()).quit(); }

void SceneSwitch::reflect(TypeBuilder<SceneSwitch>& t) {
    // Content refers to the operations by these strings, so renaming one breaks content that uses
    // it.
    t.op("LoadScene", &SceneSwitch::LoadScene);
    t.op("LoadSceneNamed", &SceneSwitch::LoadSceneNamed);
    t.op("OpenPage", &SceneSwitch::OpenPage);
    t.op("Quit", &SceneSwitch::Quit);
}

REGISTER_COMPONENT(SceneSwitch)

}  // namespace engine
