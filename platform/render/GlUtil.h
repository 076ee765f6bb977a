#pragma once
// Small owners of GL objects and the shader compiler. Renderer internals only.
#include "platform/core/Math.h"
#include "platform/render/Gl.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace engine::gl {

// A linked program; compile and link errors throw std::runtime_error with the driver's log.
class Program {
public:
    Program() = default;
    Program(const std::string& vertex, const std::string& fragment, const std::string& defines = "");
    ~Program();
    Program(Program&& o) noexcept;
    Program& operator=(Program&& o) noexcept;

    void use() const { glUseProgram(id_); }
    GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }
    GLuint id() const { return id_; }

private:
    GLuint id_ = 0;
};

// Every draw of the process goes through MeshBuffer::draw, which counts it here.
struct DrawCounts {
    int calls = 0;
    int64_t triangles = 0;
};
DrawCounts& drawCounts();

// Interleaved vertex buffer + index buffer + vertex array, with attribute 0..n as floats.
class MeshBuffer {
public:
    MeshBuffer() = default;
    ~MeshBuffer();
    MeshBuffer(const MeshBuffer&) = delete;
    MeshBuffer& operator=(const MeshBuffer&) = delete;

    // components: floats per attribute, e.g. {3, 3} for position and normal (a list, not a vector:
    // meshes are uploaded every frame).
    void upload(const std::vector<float>& vertices, const std::vector<uint32_t>& indices,
                std::initializer_list<int> components, GLenum usage = GL_STATIC_DRAW);
    void draw(GLenum mode = GL_TRIANGLES) const;
    bool empty() const { return count_ == 0; }

private:
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    GLsizei count_ = 0;
};

// A PNG (or any picture stb_image reads) as an RGBA texture with mipmaps; `repeat` tiles it,
// otherwise its edges are clamped. 0 with *why set when the file cannot be read.
GLuint loadTexture(const std::string& file, bool repeat, std::string* why);

void setUniform(GLint loc, const Mat4& m);
void setUniform(GLint loc, Vec3 v);
void setUniform(GLint loc, Vec4 v);

}  // namespace engine::gl
