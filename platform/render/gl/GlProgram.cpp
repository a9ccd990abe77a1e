/*
 * Turns a vertex and a fragment source into a linked program and caches its uniform locations by
 * name. A successful build must come before use and uniform, which both work on the program it
 * stored.
 */
#include "GlProgram.h"

#include <vector>

#include "platform/runtime/Log.h"

namespace platform::render::gl {

namespace {

GLuint compile(const std::string& name, GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
        // The extra byte keeps the text terminated even when the driver reports an empty log.
        std::vector<char> text(static_cast<size_t>(length) + 1);
        glGetShaderInfoLog(s, length, nullptr, text.data());
        Log::error("shader " + name + (kind == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                   ": " + text.data());
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::build(const std::string& name, const char* vertex, const char* fragment) {
    const GLuint vs = compile(name, GL_VERTEX_SHADER, vertex);
    // Compiled even if the vertex stage failed, so one run logs the errors of both.
    const GLuint fs = compile(name, GL_FRAGMENT_SHADER, fragment);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are only marked here; GL frees them along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char text[1024] = {};
        glGetProgramInfoLog(p, sizeof text, nullptr, text);
        Log::error("shader " + name + ": cannot link: " + text);
        glDeleteProgram(p);
        return false;
    }
    id_ = p;
    // Locations belong to one linked program, so those of an earlier build would be stale.
    uniforms_.clear();
    return true;
}

GLint GlProgram::uniform(const char* name) {
    auto it = uniforms_.find(name);
    // A missing uniform's -1 is cached too, and glUniform calls ignore that location.
    if (it == uniforms_.end()) it = uniforms_.emplace(name, glGetUniformLocation(id_, name)).first;
    return it->second;
}

}  // namespace platform::render::gl
