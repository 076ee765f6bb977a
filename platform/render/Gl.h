#pragma once
// The one place that chooses the OpenGL flavour. The renderer is written in the OpenGL ES 3.0
// subset so that the same code serves a browser build over WebGL2; defining GAME_GL_CORE builds
// it against desktop GL 3.3 core instead (the shader header is the only difference in the code).
#ifdef GAME_GL_CORE
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#else
#include <GLES3/gl3.h>
#endif

namespace engine::gl {

// Prepended to every shader source.
#ifdef GAME_GL_CORE
inline constexpr const char* kShaderHeader = "#version 330 core\n";
#else
inline constexpr const char* kShaderHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#endif

}  // namespace engine::gl
