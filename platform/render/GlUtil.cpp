/*
 * Turns shader text, vertex and index arrays and picture files into GL objects. Program and
 * MeshBuffer own their GL names and delete them when destroyed, so a context must be current then
 * too. A texture from loadTexture is a bare name that the caller has to delete. A MeshBuffer shows
 * nothing until upload has given it indices; draw then adds to one process-wide counter, which a
 * caller can read before and after a frame.
 */
#include "platform/render/GlUtil.h"

#include <glm/gtc/type_ptr.hpp>
#include <stb_image.h>

#include <stdexcept>
#include <utility>

namespace engine::gl {
namespace {

GLuint compile(GLenum type, const std::string& source) {
    GLuint s = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        // The log has to be read before the shader is deleted, as it goes with it.
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw std::runtime_error(std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                                 " shader does not compile: " + log);
    }
    return s;
}

}  // namespace

Program::Program(const std::string& vertex, const std::string& fragment, const std::string& defines) {
    // GLSL wants #version ahead of other code, so the header comes first, then the defines, then
    // the source they switch.
    std::string head = std::string(kShaderHeader) + defines;
    GLuint vs = compile(GL_VERTEX_SHADER, head + vertex);
    GLuint fs = compile(GL_FRAGMENT_SHADER, head + fragment);
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // Deleting an attached shader only marks it; GL frees it when the program goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(id_, sizeof log, nullptr, log);
        throw std::runtime_error(std::string("shader program does not link: ") + log);
    }
}

Program::~Program() {
    if (id_) glDeleteProgram(id_);
}

// The source is left with 0, so its destructor deletes nothing.
Program::Program(Program&& o) noexcept : id_(std::exchange(o.id_, 0)) {}

Program& Program::operator=(Program&& o) noexcept {
    if (this != &o) {
        if (id_) glDeleteProgram(id_);
        id_ = std::exchange(o.id_, 0);
    }
    return *this;
}

MeshBuffer::~MeshBuffer() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
}

void MeshBuffer::upload(const std::vector<float>& vertices, const std::vector<uint32_t>& indices,
                        std::initializer_list<int> components, GLenum usage) {
    // The names are made at the first upload, so a default-built buffer needs no context. Later
    // uploads keep the names and replace the contents.
    if (!vao_) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ibo_);
    }
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), usage);
    // The vertex array remembers this binding, so it must be bound first; draw then binds only the
    // vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(), usage);
    int stride = 0;
    // For {3, 2, 4} the stride is 9 floats, 36 bytes, and the attributes start at bytes 0, 12 and
    // 20.
    for (int c : components) stride += c;
    int offset = 0;
    GLuint attribute = 0;
    for (int c : components) {
        glEnableVertexAttribArray(attribute);
        glVertexAttribPointer(attribute, c, GL_FLOAT, GL_FALSE, GLsizei(stride * sizeof(float)),
                              reinterpret_cast<const void*>(uintptr_t(offset) * sizeof(float)));
        offset += c;
        ++attribute;
    }
    glBindVertexArray(0);
    count_ = GLsizei(indices.size());
}

DrawCounts& drawCounts() {
    static DrawCounts counts;
    return counts;
}

void MeshBuffer::draw(GLenum mode) const {
    // Covers both an empty upload and no upload yet; neither is counted as a call.
    if (!count_) return;
    DrawCounts& counts = drawCounts();
    ++counts.calls;
    if (mode == GL_TRIANGLES) counts.triangles += count_ / 3;
    glBindVertexArray(vao_);
    glDrawElements(mode, count_, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}

void setUniform(GLint loc, const Mat4& m) { glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(m)); }
void setUniform(GLint loc, Vec3 v) { glUniform3f(loc, v.x, v.y, v.z); }
void setUniform(GLint loc, Vec4 v) { glUniform4f(loc, v.x, v.y, v.z, v.w); }

GLuint loadTexture(const std::string& file, bool repeat, std::string* why) {
    int w = 0, h = 0, n = 0;
    // The 4 asks for RGBA whatever the file holds, which matches the upload format below; n only
    // reports the file's own channel count.
    unsigned char* data = stbi_load(file.c_str(), &w, &h, &n, 4);
    if (!data) {
        if (why) *why = stbi_failure_reason();
        return 0;
    }
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    stbi_image_free(data);
    return tex;
}

}  // namespace engine::gl
